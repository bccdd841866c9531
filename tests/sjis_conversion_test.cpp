// The Shift-JIS conversions (through the tables made at build time) against
// the C library's iconv (CP932) they were made from: the same bytes, the
// same failures at the same offsets, for every byte, every pair of bytes,
// every character and random texts, strict and with replacements.
#include "platform/text.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <random>
#include <string>

namespace {

enum class SjisDirection { ToSjis, ToUtf8 };

struct Outcome {
    bool ok = false;
    std::string out;
    std::size_t stoppedAt = 0;
    bool operator==(const Outcome&) const = default;
};

// The conversion the program made before the tables, through iconv.
Outcome ByIconv(SjisDirection direction, std::string_view in, bool strict, std::string_view replacement) {
    // One converter each way for the whole test, put back to its initial
    // state for every text.
    static const iconv_t toSjis = iconv_open("CP932", "UTF-8"), toUtf8 = iconv_open("UTF-8", "CP932");
    iconv_t cd = direction == SjisDirection::ToSjis ? toSjis : toUtf8;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    Outcome r;
    r.ok = true;
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    while (srcLeft > 0) {
        char buffer[256];
        char* dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        const std::size_t n = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        r.out.append(buffer, static_cast<std::size_t>(dst - buffer));
        if (n != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
        r.ok = false;
        if (strict) {
            r.stoppedAt = static_cast<std::size_t>(src - in.data());
            break;
        }
        r.out.append(replacement);
        ++src;
        --srcLeft;
    }
    return r;
}

// The program's conversions: to Shift-JIS strict (stopping at a character of
// no Shift-JIS form), to UTF-8 strict and with U+FFFD for what is no
// character.
Outcome ByTables(SjisDirection direction, std::string_view in, bool strict, std::string_view) {
    Outcome r;
    if (direction == SjisDirection::ToSjis) {
        r.ok = platform::Utf8ToSjis(in, r.out, r.stoppedAt);
        if (r.ok) r.stoppedAt = 0;   // the text's length when it all converted
    } else if (strict) {
        r.ok = platform::SjisToUtf8(in, r.out);
    } else {
        r.out = platform::SjisToUtf8(in);
        r.ok = r.out.find("\xEF\xBF\xBD") == std::string::npos;
    }
    return r;
}

// Counts the texts the two convert differently, showing the first few.
struct Compare {
    long differences = 0;
    void operator()(SjisDirection direction, const std::string& in) {
        for (const bool strict : {true, false}) {
            if (direction == SjisDirection::ToSjis && !strict) continue;   // the program's are strict
            const std::string_view replacement = strict ? "" : (direction == SjisDirection::ToSjis ? "?" : "\xEF\xBF\xBD");
            Outcome mine = ByTables(direction, in, strict, replacement);
            Outcome theirs = ByIconv(direction, in, strict, replacement);
            if (direction == SjisDirection::ToUtf8) mine.stoppedAt = theirs.stoppedAt = 0;   // not reported
            if (mine == theirs) continue;
            if (++differences > 5) continue;
            std::string hex;
            for (unsigned char c : in) hex += " " + std::to_string(c);
            ADD_FAILURE() << (direction == SjisDirection::ToSjis ? "to Shift-JIS" : "to UTF-8")
                          << (strict ? " strict:" : ":") << hex;
        }
    }
};

std::string Utf8(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

TEST(SjisConversion, EveryByteAndPairToUtf8AsIconv) {
    Compare compare;
    for (int a = 0; a < 256; ++a) {
        compare(SjisDirection::ToUtf8, std::string(1, static_cast<char>(a)));
        for (int b = 0; b < 256; ++b) {
            std::string s{static_cast<char>(a), static_cast<char>(b)};
            compare(SjisDirection::ToUtf8, s);
            // What follows a pair does not change it.
            if (b % 37 == 0) compare(SjisDirection::ToUtf8, s + "A\x82");
        }
    }
    EXPECT_EQ(compare.differences, 0);
}

TEST(SjisConversion, EveryCharacterAndShortSequenceToSjisAsIconv) {
    Compare compare;
    for (char32_t c = 0; c < 0x110000; ++c) {
        if (c >= 0xD800 && c < 0xE000) continue;
        compare(SjisDirection::ToSjis, Utf8(c));
        if (c % 97 == 0) compare(SjisDirection::ToSjis, "a" + Utf8(c) + "\xE6\x97\xA5");
    }
    // Every two bytes, and three-byte sequences of every lead: malformed,
    // overlong, cut short, surrogates.
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            compare(SjisDirection::ToSjis, std::string{static_cast<char>(a), static_cast<char>(b)});
            if (a >= 0xE0)
                for (int c : {0x00, 0x41, 0x7F, 0x80, 0x9F, 0xA0, 0xBF, 0xC0})
                    compare(SjisDirection::ToSjis,
                            std::string{static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)});
        }
    EXPECT_EQ(compare.differences, 0);
}

TEST(SjisConversion, RandomTextsAsIconv) {
    Compare compare;
    std::mt19937 random(932);
    for (int i = 0; i < 20000; ++i) {
        std::string bytes;
        const int n = static_cast<int>(random() % 12);
        for (int k = 0; k < n; ++k) bytes += static_cast<char>(random() % 256);
        compare(SjisDirection::ToUtf8, bytes);
        compare(SjisDirection::ToSjis, bytes);
        // Japanese text with a stray byte or a character of no Shift-JIS form.
        std::string text = "日本語の軸名";
        text.insert(random() % text.size(), 1, static_cast<char>(random() % 256));
        if (random() % 2) text += "\xF0\x9F\x98\x80";
        compare(SjisDirection::ToSjis, text);
    }
    EXPECT_EQ(compare.differences, 0);
}

}  // namespace
