// UTF-8 to Shift-JIS and back through the generated tables (sjis_tables.h),
// for a C library without a Shift-JIS converter (the web build's): the same
// bytes as iconv's CP932 gives for every input, also where it fails.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

enum class SjisDirection { ToSjis, ToUtf8 };

// Converts `in` into `out` character by character.  At a character that does
// not convert (a byte sequence that is no character of the source encoding,
// or a character the other has no form for), strict stops there (stoppedAt:
// its offset in `in`); otherwise `replacement` is written for it and the
// conversion goes on after its first byte.  True when every character
// converted.
bool ConvertByTables(SjisDirection direction, std::string_view in, std::string& out, bool strict,
                     std::string_view replacement, std::size_t* stoppedAt = nullptr);

}  // namespace platform
