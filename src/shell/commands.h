// The commands of the main form: Draw, Erase, Guide, Init and HardCopy.
#pragma once

namespace shell {

void DrawCommand();
void EraseCommand();
void GuideCommand();
void InitCommand();
void HardCopyCommand();
// The guide's fifteen lines, from row 4 at column 25.
void ShowGuide();

}  // namespace shell
