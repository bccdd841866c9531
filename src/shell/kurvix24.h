// The application shell: start-up, command line, main loop and commands.
#pragma once

namespace kurvix24 {

struct ShellState {
    bool mouseEnabled = false;
    bool nameMessageShown = false;
};
extern ShellState shellState;

// The program's entry: module start-up, then the start-up steps and the main
// loop; returns when Quit is chosen.
void Main();

void ReadCommandLine();
void MainLoop();
void ShowGuide();
void DrawCommand();
void HardCopyCommand();

}  // namespace kurvix24
