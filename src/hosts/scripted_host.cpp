/*
 * Keeps a queue of segments, each a key script or a step of code, and works through it from the
 * front as the program calls Idle. Script, Keys, Key and Do add at the back. In a script segment
 * next marks the item to come, and typed_ counts how often the front segment's current key has
 * been typed; Idle advances both.
 */
#include "hosts/scripted_host.h"

#include <utility>

#include "hosts/session.h"
#include "platform/dos_process.h"
#include "platform/keyboard.h"

namespace hosts {

ScriptedHost& ScriptedHost::Script(KeyScript script) {
    if (!script.items.empty()) segments_.push_back(Segment{std::move(script), 0, false, {}});
    return *this;
}

ScriptedHost& ScriptedHost::Keys(const std::vector<Keystroke>& keys) {
    for (const Keystroke& key : keys) Key(key);
    return *this;
}

ScriptedHost& ScriptedHost::Key(const Keystroke& key, long count) {
    if (count <= 0) return *this;
    // Keys join the last segment unless it is code, even one that is used up: the new item makes
    // it not done again.
    if (segments_.empty() || segments_.back().isCode) segments_.push_back(Segment{});
    ScriptItem item;
    item.key = key;
    item.count = static_cast<std::uint32_t>(count);
    KeyScript& script = segments_.back().script;
    script.items.push_back(item);
    script.keystrokes += count;
    return *this;
}

ScriptedHost& ScriptedHost::Do(std::function<void()> code) {
    segments_.push_back(Segment{{}, 0, true, std::move(code)});
    return *this;
}

void ScriptedHost::Clear() {
    segments_.clear();
    // typed_ belongs to the front item; left over, it would shorten the next repeated key.
    typed_ = 0;
}

bool ScriptedHost::ScriptDone() const {
    for (const Segment& segment : segments_)
        if (!segment.Done()) return false;
    return true;
}

std::size_t ScriptedHost::KeystrokesLeft() const {
    std::size_t left = 0;
    for (const Segment& segment : segments_) {
        if (segment.isCode) continue;
        for (std::size_t i = segment.next; i < segment.script.items.size(); ++i) {
            const ScriptItem& item = segment.script.items[i];
            if (item.kind == ScriptItem::Kind::Key || item.kind == ScriptItem::Kind::Group) left += item.count;
        }
    }
    // Only the front item can be partly typed: with a count of 5 and typed_ at 2, 3 are left.
    return left - static_cast<std::size_t>(typed_);
}

void ScriptedHost::Idle() {
    if (atEveryWait_) atEveryWait_();
    // Directives first: they see the screen as the program left it for this wait.
    while (!segments_.empty() && !segments_.front().isCode) {
        Segment& segment = segments_.front();
        if (segment.Done()) {
            segments_.pop_front();
            continue;
        }
        const ScriptItem& item = segment.script.items[segment.next];
        if (item.kind == ScriptItem::Kind::Shot) {
            WriteScreenshot(segment.script.Path(item));
        } else if (item.kind == ScriptItem::Kind::Dump) {
            WriteTextDump(segment.script.Path(item));
        } else if (!(item.kind == ScriptItem::Kind::Key && item.count == 0)) {
            // Directives run even with keys in the buffer; a key or group stops here until it is
            // empty.
            break;
        }
        ++segment.next;
    }
    if (!platform::keyboard::BufferEmpty()) return;
    // The lines below need a front segment, so they rely on EndRun not returning.
    if (segments_.empty()) platform::process::EndRun(platform::process::EndKind::Keys);

    Segment& segment = segments_.front();
    if (segment.isCode) {
        // The step may add to the script: it leaves it first.
        const std::function<void()> code = std::move(segment.code);
        // This destroys the segment, so the step runs from the moved function; it may then even
        // call Clear.
        segments_.pop_front();
        if (code) code();
        return;
    }
    const ScriptItem& item = segment.script.items[segment.next];
    if (item.kind == ScriptItem::Kind::Group) {
        for (const Keystroke& key : segment.script.Group(item)) platform::keyboard::Type(key);
        ++segment.next;
        return;
    }
    platform::keyboard::Type(item.key);
    // With a count of 3, three waits type the same key, and the third moves on to the next item.
    if (++typed_ >= static_cast<long>(item.count)) {
        typed_ = 0;
        ++segment.next;
    }
}

void ScriptedHost::ToneOn(int /*frequency_hz*/) {
    if (atEveryTone_) atEveryTone_();
}

bool ScriptedHost::ReadPointer(platform::PointerState& state) {
    // Without a placed pointer, state is left as it was.
    if (!pointer_) return false;
    state = *pointer_;
    return true;
}

}  // namespace hosts
