/*
 * Defines the shared shellState; the functions have empty bodies, so Main returns at once.
 */
#include "shell/kurvix24.h"
// TODO(stub)
namespace kurvix24 {
ShellState shellState;
void Main() {}
void ReadCommandLine() {}
void MainLoop() {}
void ShowGuide() {}
void DrawCommand() {}
void HardCopyCommand() {}
}
