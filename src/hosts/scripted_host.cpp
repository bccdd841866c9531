#include "hosts/scripted_host.h"

#include <utility>

#include "hosts/session.h"
#include "platform/dos_process.h"
#include "platform/keyboard.h"

namespace hosts {

ScriptedHost& ScriptedHost::Script(KeyScript script) {
    for (ScriptItem& item : script.items) steps_.push_back(Step{std::move(item), {}});
    return *this;
}

ScriptedHost& ScriptedHost::Keys(const std::vector<Keystroke>& keys) {
    for (const Keystroke& key : keys) Key(key);
    return *this;
}

ScriptedHost& ScriptedHost::Key(const Keystroke& key, long count) {
    Step step;
    step.item.key = key;
    step.item.count = count;
    steps_.push_back(std::move(step));
    return *this;
}

ScriptedHost& ScriptedHost::Do(std::function<void()> code) {
    steps_.push_back(Step{{}, std::move(code)});
    return *this;
}

void ScriptedHost::Clear() {
    steps_.clear();
    typed_ = 0;
}

std::size_t ScriptedHost::KeystrokesLeft() const {
    std::size_t left = 0;
    for (const Step& step : steps_) {
        if (step.code) continue;
        if (step.item.kind == ScriptItem::Kind::Key && step.item.count > 0)
            left += static_cast<std::size_t>(step.item.count);
        if (step.item.kind == ScriptItem::Kind::Group) left += step.item.group.size();
    }
    return left - static_cast<std::size_t>(typed_);
}

void ScriptedHost::Idle() {
    if (atEveryWait_) atEveryWait_();
    // Directives first: they see the screen as the program left it for this wait.
    while (!steps_.empty() && !steps_.front().code) {
        const ScriptItem& item = steps_.front().item;
        if (item.kind == ScriptItem::Kind::Shot) {
            WriteScreenshot(item.path);
        } else if (item.kind == ScriptItem::Kind::Dump) {
            WriteTextDump(item.path);
        } else if (item.kind == ScriptItem::Kind::Key && item.count <= 0) {
            // nothing to type
        } else {
            break;
        }
        steps_.pop_front();
    }
    if (!platform::keyboard::BufferEmpty()) return;
    if (steps_.empty()) platform::process::EndRun(platform::process::EndKind::Keys);

    Step& step = steps_.front();
    if (step.code) {
        // The step may add to the script: it leaves it first.
        const std::function<void()> code = std::move(step.code);
        steps_.pop_front();
        code();
        return;
    }
    const ScriptItem& item = step.item;
    if (item.kind == ScriptItem::Kind::Group) {
        for (const Keystroke& key : item.group) platform::keyboard::Type(key);
        steps_.pop_front();
        return;
    }
    platform::keyboard::Type(item.key);
    if (++typed_ >= item.count) {
        typed_ = 0;
        steps_.pop_front();
    }
}

void ScriptedHost::ToneOn(int /*frequency_hz*/) {
    if (atEveryTone_) atEveryTone_();
}

bool ScriptedHost::ReadPointer(platform::PointerState& state) {
    if (!pointer_) return false;
    state = *pointer_;
    return true;
}

}  // namespace hosts
