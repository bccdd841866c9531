/*
 * Starts the program and keeps it running: Main initialises the modules, sets the graphics mode,
 * loads the settings file, builds the form, reads the command line and enters the main loop. There
 * the form takes the keyboard, leaves its result in shellState.selection, and the matching command
 * runs before the next pass. shellState is private to this code; the commands reach its flags
 * through the small accessors. Start-up errors show a message, wait for a key and end the program.
 */
#include "shell/shell.h"

#include <cstring>
#include <string>

#include "shell/commands.h"

#include "calc/expression.h"
#include "graph/graph.h"
#include "platform/console.h"
#include "platform/mouse.h"
#include "platform/dos_process.h"
#include "platform/text.h"
#include "platform/vga.h"
#include "settings/settings_file.h"
#include "settings/main_form.h"
#include "settings/plot_settings.h"
#include "form/form_display.h"
#include "form/form_keys.h"
#include "form/screen_control.h"
#include "form/status_line.h"
#include "form/window_table.h"

namespace shell {

namespace {

ShellState shellState;

using platform::Sj;
namespace console = platform::console;

constexpr int kVideoMode = 18;   // 640 x 480, 16 colours

void StatusLine(std::string_view tail) {
    form::ShowStatusLine(Title(), tail, shellState.statusHead, sizeof shellState.statusHead);
}

// An error at start-up: the message is on the screen; wait for a key, end.
[[noreturn]] void ErrorEnd() {
    platform::process::MarkErrorEnd();
    form::WaitKey();
    platform::process::End();
}

// Accepts a driver result below 3, negative values included; anything else prints the value and
// ends the program, so a return from here means the mouse is in use.
void SetUpMouse() {
    std::int16_t buttons = platform::mouse::ResetDriver();
    if (buttons < 3) {
        platform::mouse::ShowCursor();
        platform::mouse::SetPosition(400, 50);   // vertical, horizontal
        shellState.mouseEnabled = true;
        return;
    }
    console::WriteString(Title());
    console::WriteLineEnd();
    console::WriteString("  Mouse Type: ");
    console::WriteInt(platform::mouse::ResetDriver(), 5);
    console::WriteString("  no mouse driver!    hit any key");
    ErrorEnd();
}

void FirstScreen() {
    form::ClearScreen();
    StatusLine("");
    console::WriteString("  ");
    console::WriteString("Kurvix for Linux");
    // Layout, settings and message position are set before the form is first drawn.
    form::SetFormLayout(0, 2, 27, 26, 1);
    settings::CollectSettings();
    StatusLineWithName();
    form::SetMessagePosition(10, 26);
    form::SelectWindow(settings::kNameLine);
    form::DrawForm(false);
}

}  // namespace

const ShellState& Shell() { return shellState; }
bool MouseEnabled() { return shellState.mouseEnabled; }
bool NameMessageShown() { return shellState.nameMessageShown; }
void SetNameMessageShown(bool shown) { shellState.nameMessageShown = shown; }

std::string_view Title() {
    // Built on the first call and kept, so the returned view stays valid after the call.
    static const std::string title =
        std::string(Sj(" 関数グラフ Kurvix ")) + std::string(settings::kVersionText) + " ";
    return title;
}

void StatusLineWithName() { StatusLine(settings::Plot().name.View()); }

// Replaces the whole state, so the mouse flag, the message flag, the last selection and the status
// head go back to their defaults together.
void InitShell() { shellState = ShellState{}; }

void StartModules() {
    form::InitWindows();
    calc::InitExpressionEngine();
    graph::InitGraphState();
    settings::InitPlotSettings();
    settings::InitLoadedSettings();
    InitShell();
}

void Main() {
    StartModules();

    // The mode is set before the form is built or drawn; if it is refused, ErrorEnd does not
    // return and no settings are loaded.
    if (!platform::vga::SetVideoMode(kVideoMode)) {
        console::WriteString(Sj("VideoMode 18 が使えない"));
        ErrorEnd();
    }
    settings::SetVersionText(settings::kVersionText);
    settings::LoadSettingsFile();
    settings::BuildMainForm(true);
    settings::CollectSettings();
    ReadCommandLine();
    MainLoop();
}

void ReadCommandLine() {
    shellState.mouseEnabled = false;
    // Goes from the last parameter down to the first; parameter 0 is not looked at.
    for (int n = platform::process::ParamCount(); n >= 1; --n) {
        char parameter[56] = {};
        platform::process::Param(n, parameter, sizeof parameter);
        // Only one-character parameters count as options, so a file name such as KURVIX.FX is
        // passed over.
        if (platform::TextLength(parameter, sizeof parameter) != 1) continue;
        char option = parameter[0];
        // Lower case is accepted too: 'm' becomes 'M'.
        if (option >= 'a' && option <= 'z') option = static_cast<char>(option - 'a' + 'A');
        if (option == 'M') SetUpMouse();
    }
}

void MainLoop() {
    FirstScreen();
    for (;;) {
        form::HideCursor();
        // Shown again on each pass, since the Name may have changed during the last one.
        StatusLineWithName();
        if (shellState.mouseEnabled) {
            // Keep the mouse cursor where it is.
            platform::mouse::MouseState m = platform::mouse::Status();
            platform::mouse::SetPosition(m.vertical, m.horizontal);
        }
        form::RunForm(shellState.selection);

        switch (shellState.selection.window) {
        case settings::kDrawLine: DrawCommand(); break;
        case settings::kEraseLine: EraseCommand(); break;
        case settings::kGuideLine: GuideCommand(); break;
        case settings::kPrinterLine:
            // The printer line has several entries; only Init runs a command here, the others just
            // go back to the form.
            if (shellState.selection.subWindow == settings::kInitEntry) InitCommand();
            break;
        case settings::kHardCopyLine: HardCopyCommand(); break;
        // The only way out of the loop; Main then returns as well.
        case settings::kQuitLine: return;
        default: break;
        }
    }
}

}  // namespace shell
