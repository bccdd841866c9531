/*
 * Reads lines and real numbers from an open file one byte at a time, so each call carries on where
 * the last one stopped. ReadRealNum collects a token through ReadNumberToken and converts it; text
 * that will not convert ends in an error message and the process's error end.
 */
#include "settings/file_items.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/dos_process.h"
#include "platform/text.h"

namespace settings {

namespace files = platform::files;

namespace {

constexpr std::uint8_t kLineFeed = 0x0A;
constexpr std::uint8_t kReturn = 0x0D;
constexpr std::uint8_t kRecordEnd = 0x1E;   // a line end like the carriage return

// A byte that can start a number.
bool StartsNumber(std::uint8_t c) {
    return c == '-' || c == '+' || c == '.' || (c >= '0' && c <= '9');
}

// A byte that ends a number; it is consumed with it.
bool EndsNumber(std::uint8_t c) {
    return c == '\'' || c == '/' || c == ' ' || c == ',' || c == kReturn || c == kRecordEnd;
}

}  // namespace

bool ReadLine(int file, char* text, std::size_t n) {
    if (n == 0) return false;
    std::memset(text, 0, n);
    std::size_t length = 0;
    for (;;) {
        bool eof = false;
        const std::uint8_t c = files::ReadByte(file, eof);
        if (c == kRecordEnd) return true;
        // Characters read before the end stay in text, so a last line without a line end is there
        // although the result is false.
        if (c == files::kEndByte || c == 0 || eof || files::LastError() != 0) return false;
        // Skipping line feeds drops the one left over from the previous line's CR LF.
        if (c == kLineFeed) continue;
        if (c == kReturn) return true;
        if (length + 1 < n) text[length++] = static_cast<char>(c);
        // One byte is kept for the closing zero: with n = 4, "ABCD" returns "ABC" and the next
        // call starts at D.
        if (length + 1 >= n) return true;   // the rest of the line stays unread
    }
}

void ReadNumberToken(int file, char text[kNumberTextSize], bool& ok, bool& atEnd) {
    atEnd = false;
    ok = true;
    std::memset(text, 0, kNumberTextSize);

    bool eof = false;
    std::uint8_t c = 0;
    do {
        c = files::ReadByte(file, eof);
        if (eof || c == files::kEndByte) {
            atEnd = true;
            return;
        }
    } while (!StartsNumber(c));

    std::size_t length = 0;
    text[length++] = static_cast<char>(c);
    for (;;) {
        c = files::ReadByte(file, eof);
        if (eof || c == files::kEndByte) {
            atEnd = true;
            return;
        }
        if (EndsNumber(c)) return;
        if (c == kLineFeed) continue;
        text[length++] = static_cast<char>(c);
        // A full buffer has no closing zero and counts as a failure.
        if (length == kNumberTextSize) {
            ok = false;
            return;
        }
    }
}

void ReadRealNum(int file, double& value, bool& ok, bool& atEnd) {
    char text[kNumberTextSize];
    atEnd = false;
    ReadNumberToken(file, text, ok, atEnd);
    // value keeps its old content when the file ends or the token is too long.
    if (atEnd || !ok) return;

    const std::string_view number(text, platform::TextLength(text, kNumberTextSize));
    double converted = 0;
    if (platform::numbers::TextToReal(number, converted)) {
        value = converted;
        ok = true;
        return;
    }
    platform::console::WriteString(" MyDskIO.ReadRealNum error! ");
    platform::console::WriteString(number);
    platform::process::MarkErrorEnd();
    platform::process::End();
}

}  // namespace settings
