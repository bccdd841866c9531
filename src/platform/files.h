// DOS file reading: the program only ever reads.  A failed operation is found
// through LastError; with the automatic stop on (the default) a file error
// ends the program instead.
//
// A file opens as the program expects its text: Shift-JIS with CR LF line
// ends.  One that Linux editors wrote, in UTF-8 or with LF line ends, is
// presented so (text_file_encoding.h) when it opens; a UTF-8 character with
// no Shift-JIS form makes the open fail (kNoShiftJisForm).  Its first byte
// 1Ah is the end of the file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text_file_encoding.h"

namespace platform::files {

constexpr std::uint8_t kEndByte = 0x1A;

// The settings file read when none is named, from the current folder; the
// hosts save the form's settings under this name too.
constexpr const char* kDefaultSettingsFile = "KURVIX.FX";
// The error of an open that failed on a character with no Shift-JIS form.
constexpr int kNoShiftJisForm = 0x7F;

void Reset();
// For tests: a file that exists only in memory, opened by this name.
void Provide(std::string_view name, std::string_view contents);

// Opens for reading only; -1 when it fails.  Only a regular file opens (or
// a provided one): a folder, a device or a FIFO fails like a missing file.
int Open(const char* name);
void Close(int handle);
// One byte.  At the end of the file, at its first byte 1Ah and at every read
// after either, and on a failed read: returns 1Ah with eof set (a failed read
// also keeps the error).
std::uint8_t ReadByte(int handle, bool& eof);
// The rest of the line into 101 bytes: stops after a line feed, skips
// carriage returns, zero-terminated when shorter than the buffer.
void ReadRestOfLine(int handle, char buffer[101]);
// 0 when the last file operation succeeded.
int LastError();
// Where the character stands that made the last open fail with
// kNoShiftJisForm.
const text_file::Unconvertible& LastUnconvertible();
void SetAutoStop(bool on);

}  // namespace platform::files
