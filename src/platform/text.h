// Fixed-size byte texts and the program's one conversion point between the
// UTF-8 of the source files and the Shift-JIS the program works in.
//
// A text lives in a fixed array of N bytes.  It ends at its first zero byte,
// or fills the whole array when it has none.  Every copy into a text is cut to
// the array's size and gets a terminating zero only when there is room for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace platform {

// Length of the text in an array of n bytes: bytes up to the first zero, or n.
inline std::size_t TextLength(const char* bytes, std::size_t n) {
    const void* zero = std::memchr(bytes, 0, n);
    return zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - bytes) : n;
}

template <std::size_t N>
struct Text {
    static_assert(N > 0);
    static constexpr std::size_t capacity = N;
    char bytes[N] = {};

    Text() = default;
    Text(std::string_view s) { Assign(s); }  // NOLINT: implicit on purpose

    std::size_t Length() const { return TextLength(bytes, N); }
    bool Empty() const { return bytes[0] == 0; }
    std::string_view View() const { return std::string_view(bytes, Length()); }
    operator std::string_view() const { return View(); }  // NOLINT

    void Clear() { std::memset(bytes, 0, N); }

    // Copies s, cut to N bytes; a zero follows when there is room.
    void Assign(std::string_view s) {
        std::size_t n = s.size() < N ? s.size() : N;
        std::memmove(bytes, s.data(), n);
        if (n < N) bytes[n] = 0;
    }
    Text& operator=(std::string_view s) { Assign(s); return *this; }
    template <std::size_t M>
    Text& operator=(const Text<M>& other) { Assign(other.View()); return *this; }

    // Appends s after the current text, cut to the array.
    void Append(std::string_view s) {
        std::size_t len = Length();
        std::size_t room = N - len;
        std::size_t n = s.size() < room ? s.size() : room;
        std::memmove(bytes + len, s.data(), n);
        if (len + n < N) bytes[len + n] = 0;
    }
    void Append(char c) { Append(std::string_view(&c, 1)); }

    char& operator[](std::size_t i) { return bytes[i]; }
    char operator[](std::size_t i) const { return bytes[i]; }
    bool operator==(std::string_view s) const { return View() == s; }
};

// A text held in a view that may run on past it: the bytes up to the first
// zero byte, or the whole view.
inline std::string_view UpToZero(std::string_view s) {
    const std::size_t zero = s.find('\0');
    return zero == std::string_view::npos ? s : s.substr(0, zero);
}

// True for a byte that starts a Shift-JIS double-byte character.
inline bool IsSjisLead(std::uint8_t c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// The Shift-JIS bytes of s up to max, cut so that no double-byte character is
// split.
inline std::string_view CutAtCharacter(std::string_view s, std::size_t max) {
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t w = IsSjisLead(static_cast<std::uint8_t>(s[i])) ? 2 : 1;
        if (i + w > max) break;
        i += w;
    }
    return s.substr(0, i < s.size() ? i : s.size());
}

// Shift-JIS bytes of a UTF-8 text written in the source.  The result is kept
// for the whole run, so the returned view stays valid.  Characters with no
// Shift-JIS form become '?'.
std::string_view Sj(const char* utf8);

// Conversions used by the hosts (key scripts, text dumps, reports) and by the
// file service for text files written on Linux.
// Utf8ToSjis fails (returns false) when a character has no Shift-JIS form;
// failedAt is then the byte offset of that character in utf8.
bool Utf8ToSjis(std::string_view utf8, std::string& sjis);
bool Utf8ToSjis(std::string_view utf8, std::string& sjis, std::size_t& failedAt);
// Fails at a byte or pair of bytes that is no Shift-JIS character.
bool SjisToUtf8(std::string_view sjis, std::string& utf8);
// Invalid or unmapped bytes become U+FFFD.
std::string SjisToUtf8(std::string_view sjis);

}  // namespace platform
