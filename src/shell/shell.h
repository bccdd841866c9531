// The application shell: start-up, command line, main loop and commands.
#pragma once

#include "form/window_table.h"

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
extern ShellState shellState;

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
void ShowGuide();
void DrawCommand();
void HardCopyCommand();

}  // namespace shell
