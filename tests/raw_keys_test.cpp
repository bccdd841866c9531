// The raw notations of keystrokes: raw-key strings of scripts made in code,
// and the fuzzers' input.
#include "hosts/raw_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using hosts::Keystroke;

Keystroke Byte(std::uint8_t b) { return Keystroke::Of(b); }
Keystroke Ext(std::uint8_t scan) { return Keystroke::Ext(scan); }
Keystroke Double(std::uint8_t lead, std::uint8_t trail) { return {Keystroke::Kind::DoubleByte, lead, trail}; }

// The bytes are a std::string because zero bytes are part of the notation. A plain literal would
// end at its first zero, so the cases that hold one pass their length as well.
struct Case {
    const char* name;
    std::string bytes;
    std::vector<Keystroke> keys;
};

// A zero takes the byte after it as a scan code, and a lead byte takes the next one as its trail,
// even a zero. In 00 82 'a' the zero claims 82h, so 'a' stays a keystroke of its own. With nothing
// after it, a zero or a lead byte stands as a plain byte.
TEST(RawKeys, RawKeyStrings) {
    const Case cases[] = {
        {"empty", "", {}},
        {"bytes", "a\r\x1b", {Byte('a'), Byte('\r'), Byte(0x1B)}},
        {"extended", std::string("\0H\0P", 4), {Ext(0x48), Ext(0x50)}},
        {"extended zero", std::string("\0\0", 2), {Ext(0)}},
        {"lone zero at the end", std::string("x\0", 2), {Byte('x'), Byte(0)}},
        {"double-byte", "\x82\xA0\x8A\xD6", {Double(0x82, 0xA0), Double(0x8A, 0xD6)}},
        {"E0h leads a pair", "\xE0\x40", {Double(0xE0, 0x40)}},
        {"lone lead byte at the end", "a\x82", {Byte('a'), Byte(0x82)}},
        {"half-width katakana", "\xB1\xDE", {Byte(0xB1), Byte(0xDE)}},
        {"lead before a zero", std::string("\x82\0", 2), {Double(0x82, 0)}},
        {"zero before a lead", std::string("\0\x82" "a", 3), {Ext(0x82), Byte('a')}},
    };
    for (const Case& c : cases) EXPECT_EQ(hosts::RawKeystrokes(c.bytes), c.keys) << c.name;
}

// Unlike script strings, fuzz input pairs only the zero: 82 A0 gives two keystrokes here, not one.
// The cap of 100 is beyond every case's length.
TEST(RawKeys, FuzzInput) {
    const Case cases[] = {
        {"empty", "", {}},
        {"bytes", "ab", {Byte('a'), Byte('b')}},
        {"extended", std::string("\0H", 2), {Ext(0x48)}},
        {"lone zero at the end", std::string("x\0", 2), {Byte('x'), Byte(0)}},
        {"lead bytes are single keystrokes", "\x82\xA0", {Byte(0x82), Byte(0xA0)}},
        {"E0h is a byte", "\xE0K", {Byte(0xE0), Byte('K')}},
    };
    for (const Case& c : cases) EXPECT_EQ(hosts::FuzzKeystrokes(c.bytes, 100), c.keys) << c.name;
}

// The cap counts keystrokes, not bytes: with 3, four of the six bytes are used, since 00 48h is
// one keystroke.
TEST(RawKeys, FuzzInputStopsAtTheCap) {
    const std::string bytes("ab\0Hcd", 6);
    EXPECT_EQ(hosts::FuzzKeystrokes(bytes, 0), std::vector<Keystroke>{});
    EXPECT_EQ(hosts::FuzzKeystrokes(bytes, 3), (std::vector<Keystroke>{Byte('a'), Byte('b'), Ext(0x48)}));
    EXPECT_EQ(hosts::FuzzKeystrokes(bytes, 4).size(), 4u);
    EXPECT_EQ(hosts::FuzzKeystrokes(std::string(100000, 'x'), 400).size(), 400u);
}

}  // namespace
