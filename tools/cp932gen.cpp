// Build-time generator of the Shift-JIS (CP932) conversion tables
// (src/platform/cp932_tables.h), taken from the C library's CP932 converter
// so that the program converts exactly as it did through iconv, without
// loading the converter's module at run time.
//
//   cp932gen <output .cpp>
//
// The tables: what every single byte is (a character, a lead byte, or no
// character), the character of every lead and trail byte pair, and the
// Shift-JIS code of every character of the Basic Multilingual Plane.  The
// generator then checks the way the program reads with them (one character
// at a time, a failure at the first byte of the character that fails)
// against iconv itself: every input of one and two bytes in both
// directions, every three-byte UTF-8 sequence from E0h to EFh, every
// character beyond the Basic Multilingual Plane (none has a code; the tag
// characters E0000h-E007Fh are dropped), and UTF-8 sequences of three and
// four bytes built from bytes at the edges of the ranges.  Any difference
// fails the build.
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr std::uint16_t kNoCharacter = 0xFFFF;
constexpr std::uint16_t kLeadByte = 0xFFFE;

// One conversion through iconv: the output, and where it stopped (the
// input's length when it converted everything).
struct Converted {
    std::string out;
    std::size_t stopped = 0;
};

Converted Iconv(iconv_t cd, const std::string& in) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    Converted r;
    char* src = const_cast<char*>(in.data());
    std::size_t left = in.size();
    char buffer[64];
    while (left > 0) {
        char* dst = buffer;
        std::size_t room = sizeof buffer;
        const std::size_t n = iconv(cd, &src, &left, &dst, &room);
        r.out.append(buffer, static_cast<std::size_t>(dst - buffer));
        if (n == static_cast<std::size_t>(-1) && errno != E2BIG) break;
    }
    r.stopped = static_cast<std::size_t>(src - in.data());
    return r;
}

std::string Utf8(std::uint32_t c) {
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

// The one character of a UTF-8 text, or none.
bool OneCharacter(const std::string& utf8, std::uint32_t& c) {
    const auto* b = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    if (n == 1 && b[0] < 0x80) c = b[0];
    else if (n == 2) c = (b[0] & 0x1Fu) << 6 | (b[1] & 0x3Fu);
    else if (n == 3) c = (b[0] & 0x0Fu) << 12 | (b[1] & 0x3Fu) << 6 | (b[2] & 0x3Fu);
    else return false;
    return true;
}

struct Tables {
    std::uint16_t single[256];
    std::uint16_t pair[256][256];   // by lead byte; kNoCharacter for none
    std::uint16_t code[0x10000];    // Shift-JIS code of each character, kNoCharacter for none
};
Tables t;

// The reading the program does with the tables, as in src/platform/text.cpp.
Converted ModelFromSjis(const std::string& in) {
    Converted r;
    std::size_t i = 0;
    while (i < in.size()) {
        const auto b = static_cast<unsigned char>(in[i]);
        std::uint32_t c = t.single[b];
        std::size_t n = 1;
        if (c == kLeadByte) {
            c = i + 1 < in.size() ? t.pair[b][static_cast<unsigned char>(in[i + 1])] : kNoCharacter;
            n = 2;
        }
        if (c == kNoCharacter) break;
        r.out += Utf8(c);
        i += n;
    }
    r.stopped = i;
    return r;
}

// A character of UTF-8 at s (n bytes): its length and value, or 0 (none).
std::size_t DecodeUtf8(const unsigned char* s, std::size_t n, std::uint32_t& c) {
    const unsigned char b = s[0];
    std::size_t len;
    std::uint32_t min;
    if (b < 0x80) {
        c = b;
        return 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
        len = 2, c = b & 0x1Fu, min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3, c = b & 0x0Fu, min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4, c = b & 0x07u, min = 0x10000;
    } else {
        return 0;
    }
    if (n < len) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        if ((s[k] & 0xC0) != 0x80) return 0;
        c = c << 6 | (s[k] & 0x3Fu);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) return 0;
    return len;
}

Converted ModelToSjis(const std::string& in) {
    Converted r;
    std::size_t i = 0;
    const auto* s = reinterpret_cast<const unsigned char*>(in.data());
    while (i < in.size()) {
        std::uint32_t c = 0;
        const std::size_t len = DecodeUtf8(s + i, in.size() - i, c);
        if (len > 0 && c >= 0xE0000 && c < 0xE0080) {   // a tag character: dropped
            i += len;
            continue;
        }
        if (len == 0 || c > 0xFFFF || t.code[c] == kNoCharacter) break;
        const std::uint16_t code = t.code[c];
        if (code >= 0x100) r.out += static_cast<char>(code >> 8);
        r.out += static_cast<char>(code & 0xFF);
        i += len;
    }
    r.stopped = i;
    return r;
}

int failures = 0;
void Check(iconv_t cd, Converted (*model)(const std::string&), const std::string& in, const char* what) {
    const Converted a = Iconv(cd, in), b = model(in);
    if (a.out == b.out && a.stopped == b.stopped) return;
    if (++failures <= 10) {
        std::fprintf(stderr, "cp932gen: %s differs for", what);
        for (unsigned char c : in) std::fprintf(stderr, " %02X", c);
        std::fprintf(stderr, " (iconv stops at %zu, the tables at %zu)\n", a.stopped, b.stopped);
    }
}

void Write(std::FILE* out, const char* name, const std::uint16_t* v, std::size_t n) {
    std::fprintf(out, "const std::uint16_t %s = {", name);
    for (std::size_t i = 0; i < n; ++i) std::fprintf(out, "%s0x%04X,", i % 16 ? "" : "\n    ", v[i]);
    std::fprintf(out, "\n};\n\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: cp932gen <output .cpp>\n");
        return 2;
    }
    iconv_t fromSjis = iconv_open("UTF-8", "CP932");
    iconv_t toSjis = iconv_open("CP932", "UTF-8");
    if (fromSjis == reinterpret_cast<iconv_t>(-1) || toSjis == reinterpret_cast<iconv_t>(-1)) {
        std::fprintf(stderr, "cp932gen: the C library has no CP932 converter\n");
        return 1;
    }
    // Single bytes: a character, a lead byte (iconv waits for more), or none.
    for (int b = 0; b < 256; ++b) {
        const std::string in(1, static_cast<char>(b));
        const Converted r = Iconv(fromSjis, in);
        std::uint32_t c;
        if (r.stopped == 1 && OneCharacter(r.out, c)) t.single[b] = static_cast<std::uint16_t>(c);
        else if (r.stopped == 0 && errno == EINVAL) t.single[b] = kLeadByte;
        else t.single[b] = kNoCharacter;
        for (int x = 0; x < 256; ++x) t.pair[b][x] = kNoCharacter;
    }
    for (int b = 0; b < 256; ++b) {
        if (t.single[b] != kLeadByte) continue;
        for (int x = 0; x < 256; ++x) {
            const std::string in{static_cast<char>(b), static_cast<char>(x)};
            const Converted r = Iconv(fromSjis, in);
            std::uint32_t c;
            if (r.stopped == 2 && OneCharacter(r.out, c) && c != kNoCharacter && c != kLeadByte)
                t.pair[b][x] = static_cast<std::uint16_t>(c);
        }
    }
    for (std::uint32_t c = 0; c < 0x10000; ++c) {
        t.code[c] = kNoCharacter;
        if (c >= 0xD800 && c < 0xE000) continue;
        const Converted r = Iconv(toSjis, Utf8(c));
        if (r.stopped == Utf8(c).size() && (r.out.size() == 1 || r.out.size() == 2)) {
            const auto hi = static_cast<unsigned char>(r.out[0]);
            t.code[c] = static_cast<std::uint16_t>(r.out.size() == 1 ? hi : hi << 8 | static_cast<unsigned char>(r.out[1]));
        }
    }

    // The tables read as the program reads them, against iconv.
    for (int a = 0; a < 256; ++a) {
        const std::string one(1, static_cast<char>(a));
        Check(fromSjis, ModelFromSjis, one, "Shift-JIS");
        Check(toSjis, ModelToSjis, one, "UTF-8");
        for (int b = 0; b < 256; ++b) {
            const std::string two{static_cast<char>(a), static_cast<char>(b)};
            Check(fromSjis, ModelFromSjis, two, "Shift-JIS");
            Check(toSjis, ModelToSjis, two, "UTF-8");
        }
    }
    for (int a = 0xE0; a <= 0xEF; ++a)
        for (int b = 0x80; b <= 0xBF; ++b)
            for (int c = 0x80; c <= 0xBF; ++c)
                Check(toSjis, ModelToSjis, std::string{static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)},
                      "UTF-8");
    const int edges[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC2, 0xDF, 0xE0, 0xED, 0xEF,
                         0xF0, 0xF4, 0xF5, 0xF8, 0xFF};
    for (int a = 0xE0; a <= 0xFF; ++a)
        for (int b : edges)
            for (int c : edges) {
                const std::string three{static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)};
                Check(toSjis, ModelToSjis, three, "UTF-8");
                if (a < 0xF0) continue;
                for (int d : edges) Check(toSjis, ModelToSjis, three + static_cast<char>(d), "UTF-8");
            }
    for (std::uint32_t c = 0x10000; c <= 0x10FFFF; ++c) Check(toSjis, ModelToSjis, Utf8(c), "UTF-8");
    iconv_close(fromSjis);
    iconv_close(toSjis);
    if (failures > 0) {
        std::fprintf(stderr, "cp932gen: %d inputs convert otherwise than through iconv\n", failures);
        return 1;
    }

    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out, "// Generated by tools/cp932gen.cpp from the C library's CP932 converter.\n");
    std::fprintf(out, "#include \"platform/cp932_tables.h\"\n\nnamespace platform::cp932 {\n\n");
    Write(out, "kSingle[256]", t.single, 256);
    Write(out, "kPair[256][256]", &t.pair[0][0], 256 * 256);
    Write(out, "kCode[0x10000]", t.code, 0x10000);
    std::fprintf(out, "}  // namespace platform::cp932\n");
    return std::fclose(out) == 0 ? 0 : 1;
}
