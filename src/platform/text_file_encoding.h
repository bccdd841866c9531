// A text file as Linux editors write it (UTF-8, LF line ends), presented to
// the program as the Shift-JIS text with CR LF line ends that it reads.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::text_file {

// What was done to a file's bytes.
struct Presented {
    bool fromUtf8 = false;        // converted from UTF-8 (a byte-order mark dropped)
    bool lineEndsAdded = false;   // its LF line ends made CR LF
};

// A character of a UTF-8 file that has no Shift-JIS form: its line and
// column, both from 1 (the column counted in characters), and its code.
struct Unconvertible {
    int line = 0;
    int column = 0;
    std::uint32_t codePoint = 0;
};

// The bytes of a whole file as the program reads them:
//  - a file that is valid UTF-8, holds a character other than ASCII and shows
//    that it is UTF-8, by a byte-order mark or by a character of three or
//    more bytes, is converted to Shift-JIS and its byte-order mark dropped
//    (text of two-byte UTF-8 characters alone is also what Shift-JIS
//    half-width katakana can look like: it stays as it is);
//  - a file with LF line ends and no CR gets CR LF;
//  - anything else stays byte for byte.
// False, with `where` filled and `out` unspecified, when a character of a
// UTF-8 file has no Shift-JIS form.
bool AsShiftJisCrLf(std::string_view raw, std::string& out, Presented& done, Unconvertible& where);

}  // namespace platform::text_file
