// DOS file reading: the program only ever reads.  A failed operation is found
// through LastError; with the automatic stop on (the default) a file error
// ends the program instead.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::files {

constexpr std::uint8_t kEndByte = 0x1A;

void Reset();
// For tests: a file that exists only in memory, opened by this name.
void Provide(std::string_view name, std::string_view contents);

// Opens for reading only; -1 when it fails.  Only a regular file opens (or
// a provided one): a folder, a device or a FIFO fails like a missing file.
int Open(const char* name);
void Close(int handle);
// One byte.  At the end of the file, for a byte 1Ah in the file, and on a
// failed read: returns 1Ah with eof set (a failed read also keeps the error).
std::uint8_t ReadByte(int handle, bool& eof);
// The rest of the line into 101 bytes: stops after a line feed, skips
// carriage returns, zero-terminated when shorter than the buffer.
void ReadRestOfLine(int handle, char buffer[101]);
// 0 when the last file operation succeeded.
int LastError();
void SetAutoStop(bool on);

}  // namespace platform::files
