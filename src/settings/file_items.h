// Reading items from an open text file: a whole line, or one real number.
//
// Both readers take the file one byte at a time.  The byte 1Ah and the end of
// the file are the same thing to them; a failed read delivers 1Ah as well and
// is found through the last error.  The byte 1Eh ends a line like a carriage
// return.  The caller switches the automatic stop on file errors off.
#pragma once

#include <cstddef>

namespace settings {

constexpr std::size_t kNumberTextSize = 30;   // at most 29 characters of a number

// Reads one line into text (n bytes, zero-filled first), up to a carriage
// return or 1Eh; line feeds are ignored.  When n - 1 bytes have been taken the
// line is cut there and the rest is left for the next read.  True when a line
// (possibly empty or cut short) was read; false at the end of the file, on a
// zero byte or on a read error.
bool ReadLine(int file, char* text, std::size_t n);

// The next number of the file: skips to a sign, point or digit, reads to a
// separator (apostrophe, slash, blank, comma, carriage return, 1Eh), which is
// consumed; line feeds inside are skipped.  ok false: a text of 30 characters
// or more.  atEnd: the end of the file came before the separator.  In both
// cases value is unchanged.  A text that does not convert ends the program.
void ReadRealNum(int file, double& value, bool& ok, bool& atEnd);

// The text of the next number, as ReadRealNum finds it (not converted).  The
// text has no terminating zero when it is 30 characters long (ok false).
void ReadNumberToken(int file, char text[kNumberTextSize], bool& ok, bool& atEnd);

}  // namespace settings
