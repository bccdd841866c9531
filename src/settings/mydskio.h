// Reading items from an open text file: a whole line, or one real number.
#pragma once

#include <cstddef>

namespace mydskio {

// Reads one line into text (n bytes, zero-filled first).  False at the end of
// the file or on a read error.
bool ReadLine(int file, char* text, std::size_t n);
// The next number of the file: skips to a sign, point or digit, reads to a
// separator.  ok false: text of 30 characters or more.  atEnd: the end of the
// file came first.  A text that does not convert ends the program.
void ReadRealNum(int file, double& value, bool& ok, bool& atEnd);
void ReadNumberToken(int file, char text[30], bool& ok, bool& atEnd);

}  // namespace mydskio
