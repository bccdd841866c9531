// The calculation notice: a text at the top-left corner of the screen, a beep,
// a wait for a key, and the text blanked again.
#pragma once

#include <cstdint>
#include <string_view>

namespace winatf {

void ShowCalcMessage(std::string_view text);
void PlainLocate(std::uint16_t column, std::uint16_t row);
void PlainWriteText(std::string_view text);

}  // namespace winatf
