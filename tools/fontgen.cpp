// Build-time generator of the character pattern tables.
//
//   fontgen <unifont hex file> <output .cpp>
//
// Reads a unifont hex file (lines "CODE:HEX", 32 hex digits for an 8 x 16
// glyph, 64 for a 16 x 16 one) and writes the tables declared in
// src/platform/font_tables.h:
//   - 256 single-byte glyphs of 8 x 16: 20h-7Eh the ASCII glyphs, A1h-DFh the
//     half-width katakana U+FF61-U+FF9F, every other code blank;
//   - every Shift-JIS double-byte code (lead 81h-9Fh or E0h-FCh, trail
//     40h-7Eh or 80h-FCh) that the C library's CP932 converter maps to one
//     character with a glyph in the file, as a sorted code array and a
//     parallel array of 32-byte 16 x 16 patterns (an 8 x 16 glyph fills the
//     left half).  Codes without a mapping or a glyph are left out.
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

struct Glyph {
    int width = 0;                 // 8 or 16
    std::vector<std::uint8_t> bytes;  // 16 or 32 bytes
};

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool ParseLine(const std::string& line, std::uint32_t& code, Glyph& glyph) {
    std::size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0 || colon > 8) return false;
    code = 0;
    for (std::size_t i = 0; i < colon; ++i) {
        int v = HexValue(line[i]);
        if (v < 0) return false;
        code = code << 4 | static_cast<std::uint32_t>(v);
    }
    std::string hex = line.substr(colon + 1);
    while (!hex.empty() && (hex.back() == '\r' || hex.back() == ' ')) hex.pop_back();
    if (hex.size() != 32 && hex.size() != 64) return false;
    glyph.width = hex.size() == 32 ? 8 : 16;
    glyph.bytes.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int hi = HexValue(hex[i]);
        int lo = HexValue(hex[i + 1]);
        if (hi < 0 || lo < 0) return false;
        glyph.bytes.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
    }
    return true;
}

// The 16 x 16 pattern of a glyph: two bytes per row, left byte first.
void WidePattern(const Glyph& g, std::uint8_t out[32]) {
    for (int row = 0; row < 16; ++row) {
        if (g.width == 16) {
            out[2 * row] = g.bytes[2 * row];
            out[2 * row + 1] = g.bytes[2 * row + 1];
        } else {
            out[2 * row] = g.bytes[row];
            out[2 * row + 1] = 0;
        }
    }
}

// The one character CP932 maps the double-byte code to, or 0 for none.
std::uint32_t MapCp932(iconv_t cd, std::uint8_t lead, std::uint8_t trail) {
    char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    unsigned char out[16] = {};
    char* inPtr = in;
    std::size_t inLeft = 2;
    char* outPtr = reinterpret_cast<char*>(out);
    std::size_t outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);  // initial state
    std::size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    if (r == static_cast<std::size_t>(-1) || inLeft != 0) return 0;
    if (sizeof out - outLeft != 4) return 0;  // none, or more than one character
    return static_cast<std::uint32_t>(out[0]) | static_cast<std::uint32_t>(out[1]) << 8 |
           static_cast<std::uint32_t>(out[2]) << 16 | static_cast<std::uint32_t>(out[3]) << 24;
}

void WriteBytes(std::FILE* f, const std::uint8_t* bytes, int n) {
    for (int i = 0; i < n; ++i) std::fprintf(f, "0x%02X,", bytes[i]);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fontgen <unifont.hex> <out.cpp>\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "fontgen: cannot read %s\n", argv[1]);
        return 1;
    }
    std::map<std::uint32_t, Glyph> glyphs;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty() || line[0] == '#') continue;
        std::uint32_t code;
        Glyph g;
        if (!ParseLine(line, code, g)) {
            std::fprintf(stderr, "fontgen: %s:%d: bad line\n", argv[1], lineNo);
            return 1;
        }
        glyphs[code] = std::move(g);
    }

    // Single-byte font.
    std::uint8_t ank[256][16] = {};
    auto narrow = [&](std::uint32_t unicode, std::uint8_t out[16]) {
        auto it = glyphs.find(unicode);
        if (it == glyphs.end() || it->second.width != 8) {
            std::fprintf(stderr, "fontgen: no 8 x 16 glyph for U+%04X\n", unicode);
            return false;
        }
        std::memcpy(out, it->second.bytes.data(), 16);
        return true;
    };
    for (int c = 0x20; c <= 0x7E; ++c)
        if (!narrow(static_cast<std::uint32_t>(c), ank[c])) return 1;
    for (int c = 0xA1; c <= 0xDF; ++c)
        if (!narrow(0xFF61u + static_cast<std::uint32_t>(c - 0xA1), ank[c])) return 1;

    // Double-byte patterns.
    iconv_t cd = iconv_open("UTF-32LE", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        std::fprintf(stderr, "fontgen: iconv cannot convert CP932: %s\n", std::strerror(errno));
        return 1;
    }
    std::vector<std::uint16_t> codes;
    std::vector<std::uint8_t> patterns;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead > 0x9F && lead < 0xE0) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F) continue;
            std::uint32_t unicode = MapCp932(cd, static_cast<std::uint8_t>(lead),
                                             static_cast<std::uint8_t>(trail));
            if (unicode == 0) continue;
            auto it = glyphs.find(unicode);
            if (it == glyphs.end()) continue;
            std::uint8_t pattern[32];
            WidePattern(it->second, pattern);
            codes.push_back(static_cast<std::uint16_t>(lead << 8 | trail));
            patterns.insert(patterns.end(), pattern, pattern + 32);
        }
    }
    iconv_close(cd);

    std::FILE* out = std::fopen(argv[2], "w");
    if (!out) {
        std::fprintf(stderr, "fontgen: cannot write %s\n", argv[2]);
        return 1;
    }
    std::fprintf(out,
                 "// Generated by tools/fontgen from %s; do not edit.\n"
                 "#include \"platform/font_tables.h\"\n\n"
                 "namespace platform::font::tables {\n\n"
                 "const std::uint8_t kAnk[256][16] = {\n",
                 argv[1]);
    for (int c = 0; c < 256; ++c) {
        std::fprintf(out, "{");
        WriteBytes(out, ank[c], 16);
        std::fprintf(out, "},\n");
    }
    std::fprintf(out, "};\n\nconst std::size_t kKanjiCount = %zu;\n\n", codes.size());
    std::fprintf(out, "const std::uint16_t kKanjiCodes[%zu] = {\n", codes.size());
    for (std::size_t i = 0; i < codes.size(); ++i)
        std::fprintf(out, "0x%04X,%s", codes[i], (i % 16 == 15) ? "\n" : "");
    std::fprintf(out, "\n};\n\nconst std::uint8_t kKanjiPatterns[%zu][32] = {\n", codes.size());
    for (std::size_t i = 0; i < codes.size(); ++i) {
        std::fprintf(out, "{");
        WriteBytes(out, &patterns[i * 32], 32);
        std::fprintf(out, "},\n");
    }
    std::fprintf(out, "};\n\n}  // namespace platform::font::tables\n");
    if (std::fclose(out) != 0) {
        std::fprintf(stderr, "fontgen: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
