#include "hosts/scripted_host.h"

#include <utility>

#include "hosts/session.h"
#include "platform/dos_process.h"
#include "platform/keyboard.h"

namespace hosts {

ScriptedHost& ScriptedHost::Script(KeyScript script) {
    const auto keysBefore = static_cast<std::uint32_t>(groupKeys_.size());
    const auto pathsBefore = static_cast<std::uint32_t>(paths_.size());
    for (ScriptItem item : script.items) {
        if (item.kind == ScriptItem::Kind::Group) item.at += keysBefore;
        if (item.kind == ScriptItem::Kind::Shot || item.kind == ScriptItem::Kind::Dump) item.at += pathsBefore;
        steps_.push_back(Step{item, false});
    }
    groupKeys_.insert(groupKeys_.end(), script.groupKeys.begin(), script.groupKeys.end());
    for (std::string& path : script.paths) paths_.push_back(std::move(path));
    return *this;
}

ScriptedHost& ScriptedHost::Keys(const std::vector<Keystroke>& keys) {
    for (const Keystroke& key : keys) Key(key);
    return *this;
}

ScriptedHost& ScriptedHost::Key(const Keystroke& key, long count) {
    if (count <= 0) return *this;
    Step step;
    step.item.key = key;
    step.item.count = static_cast<std::uint32_t>(count);
    steps_.push_back(step);
    return *this;
}

ScriptedHost& ScriptedHost::Do(std::function<void()> code) {
    codes_.push_back(std::move(code));
    steps_.push_back(Step{{}, true});
    return *this;
}

void ScriptedHost::Clear() {
    steps_.clear();
    groupKeys_.clear();
    paths_.clear();
    codes_.clear();
    typed_ = 0;
}

std::size_t ScriptedHost::KeystrokesLeft() const {
    std::size_t left = 0;
    for (const Step& step : steps_) {
        if (step.code) continue;
        if (step.item.kind == ScriptItem::Kind::Key || step.item.kind == ScriptItem::Kind::Group)
            left += step.item.count;
    }
    return left - static_cast<std::size_t>(typed_);
}

void ScriptedHost::Idle() {
    if (atEveryWait_) atEveryWait_();
    // Directives first: they see the screen as the program left it for this wait.
    while (!steps_.empty() && !steps_.front().code) {
        const ScriptItem& item = steps_.front().item;
        if (item.kind == ScriptItem::Kind::Shot) {
            WriteScreenshot(paths_[item.at]);
        } else if (item.kind == ScriptItem::Kind::Dump) {
            WriteTextDump(paths_[item.at]);
        } else if (item.kind == ScriptItem::Kind::Key && item.count == 0) {
            // nothing to type
        } else {
            break;
        }
        steps_.pop_front();
    }
    if (!platform::keyboard::BufferEmpty()) return;
    if (steps_.empty()) platform::process::EndRun(platform::process::EndKind::Keys);

    const Step& step = steps_.front();
    if (step.code) {
        // The step may add to the script: it leaves it first.
        const std::function<void()> code = std::move(codes_.front());
        codes_.pop_front();
        steps_.pop_front();
        code();
        return;
    }
    const ScriptItem& item = step.item;
    if (item.kind == ScriptItem::Kind::Group) {
        for (std::uint32_t i = 0; i < item.count; ++i) platform::keyboard::Type(groupKeys_[item.at + i]);
        steps_.pop_front();
        return;
    }
    platform::keyboard::Type(item.key);
    if (++typed_ >= static_cast<long>(item.count)) {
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
