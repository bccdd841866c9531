// Value entry: editing a window or sub-window by its kind.  A number is typed
// on a prompt line under the help line (when shown) and stored when it lies
// in the field's range, otherwise the program beeps; a text goes through the
// line editor and is kept unless Escape ends it; a Yes/No flips; a pair is
// edited as one line "name text" and split again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "form/window_table.h"

namespace form {

void EditWindow(std::uint16_t index);
// A sub-window: numbers, texts (cut to 31 bytes) and Yes/No; a pair is not
// edited.  The marks are drawn again afterwards.
void EditSubWindow(SubWindow& e);
// Reads a line typed at the message row after the label (the help line
// above it when shown); both rows are cleared afterwards.
void PromptLine(const SubWindow& w, char* line, std::size_t size);
// A number typed on the prompt line; false when the line is empty (value
// untouched) or not taken (value 0).  An integer entry takes a number beyond
// the 16-bit range clamped to it, and otherwise only an unsigned whole number.
bool ReadRealEntry(const SubWindow& w, double& value);
bool ReadIntegerEntry(const SubWindow& w, std::int16_t& value);
// Splits "name text" at the first blank, comma, colon or semicolon: the name
// before it, the text from it on with leading blanks skipped (a comma, colon
// or semicolon stays in front); no separator, the whole line is the name.
// True when the text part is a number (its value in `value`, otherwise 0); an
// empty line changes nothing.
bool SplitPair(std::string_view line, Text<81>& name, Text<81>& textPart, double& value);

}  // namespace form
