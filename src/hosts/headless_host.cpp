#include "hosts/headless_host.h"

#include <cstdio>
#include <string_view>
#include <utility>

#include "hosts/session.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/dos_process.h"

namespace hosts {

namespace {

using platform::keyboard::Type;

}  // namespace

HeadlessHost::HeadlessHost(KeyScript script) : script_(std::move(script)) {}

void HeadlessHost::Idle() {
    // Directives first: they see the screen as the program left it for this wait.
    while (next_ < script_.items.size()) {
        const ScriptItem& item = script_.items[next_];
        if (item.kind == ScriptItem::Kind::Shot) {
            WriteScreenshot(item.path);
        } else if (item.kind == ScriptItem::Kind::Dump) {
            WriteTextDump(item.path);
        } else if (item.kind == ScriptItem::Kind::Key && item.count <= 0) {
            // nothing to type
        } else {
            break;
        }
        ++next_;
    }
    if (!platform::keyboard::BufferEmpty()) return;
    if (next_ >= script_.items.size()) platform::process::EndRun(platform::process::EndKind::Keys);

    const ScriptItem& item = script_.items[next_];
    if (item.kind == ScriptItem::Kind::Group) {
        for (const Keystroke& key : item.group) Type(key);
        ++next_;
        return;
    }
    Type(item.key);
    if (++typed_ >= item.count) {
        typed_ = 0;
        ++next_;
    }
}

bool LoadKeyScripts(const Options& options, KeyScript& script, std::string& error) {
    KeyScript all;
    for (const std::string& text : options.keyScripts) {
        if (!ParseKeyScript(text, all, error)) return false;
    }
    script = std::move(all);
    return true;
}

int RunHeadless(const Options& options, ProgramEntry entry) {
    KeyScript script;
    std::string error;
    if (!LoadKeyScripts(options, script, error)) {
        std::fprintf(stderr, "kurvix: %s\n", error.c_str());
        return 2;
    }
    HeadlessHost host(std::move(script));
    return RunSession(options, host, entry).status;
}

}  // namespace hosts
