// The program: start-up of the modules, the graphics mode, the settings file
// and the form, the command line with its mouse option, and the main loop that
// hands the keyboard to the form and runs the command chosen.
#pragma once

#include <string_view>

#include "form/form_keys.h"

namespace shell {

struct ShellState {
    // Option M was given and a usable mouse driver answered.
    bool mouseEnabled = false;
    // A refused Draw left its Name message; its rows are cleared by the next
    // Draw that goes ahead.
    bool nameMessageShown = false;
    // What the form reported last.
    form::FormSelection selection;
    // Head part of the status line, filled by ShowStatusLine.
    char statusHead[81] = {};
};
const ShellState& Shell();

// Back to the state at program start (also for tests).
void InitShell();
// Start-up of the modules that have their own (the window table, the
// expression engine, the graph state, the settings and the shell).
void StartModules();

// The program's entry: module start-up, then the start-up steps and the main
// loop; returns when Quit is chosen.
void Main();

void ReadCommandLine();
void MainLoop();

// The program's title, " 関数グラフ Kurvix Ver2.4 " in Shift-JIS.
std::string_view Title();
// The status line with the plot's Name as its tail.
void StatusLineWithName();
// For the commands: the mouse driver is in use; a refused Draw's message.
bool MouseEnabled();
bool NameMessageShown();
void SetNameMessageShown(bool shown);

}  // namespace shell
