#include "platform/text.h"

#include <unordered_map>

#include "platform/sjis_conversion.h"

#if !KURVIX_SJIS_TABLES
#include <iconv.h>

#include <cerrno>
#endif

namespace platform {

namespace {

constexpr auto kToSjis = SjisDirection::ToSjis;
constexpr auto kToUtf8 = SjisDirection::ToUtf8;

#if KURVIX_SJIS_TABLES
// The C library has no Shift-JIS converter: the tables made from one at
// build time convert.
bool Convert(SjisDirection direction, std::string_view in, std::string& out, bool strict,
             std::string_view replacement, std::size_t* stoppedAt = nullptr) {
    return ConvertByTables(direction, in, out, strict, replacement, stoppedAt);
}
#else
// Converts in, stopping at the first character iconv cannot convert when
// strict (stoppedAt: its offset in `in`), or replacing it with `replacement`
// otherwise.
bool Convert(SjisDirection direction, std::string_view in, std::string& out,
             bool strict, std::string_view replacement, std::size_t* stoppedAt = nullptr) {
    out.clear();
    const char* to = direction == kToSjis ? "CP932" : "UTF-8";
    const char* from = direction == kToSjis ? "UTF-8" : "CP932";
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char buffer[256];
    bool ok = true;
    while (srcLeft > 0) {
        char* dst = buffer;
        std::size_t dstLeft = sizeof buffer;
        std::size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer, static_cast<std::size_t>(dst - buffer));
        if (r != static_cast<std::size_t>(-1)) continue;
        if (errno == E2BIG) continue;
        // EILSEQ or EINVAL: an unconvertible or incomplete sequence.
        ok = false;
        if (strict) {
            if (stoppedAt) *stoppedAt = static_cast<std::size_t>(src - in.data());
            break;
        }
        out.append(replacement);
        // Skip one byte of the input (a whole lead/trail pair for Shift-JIS
        // would be nicer, but one byte keeps the rest readable).
        ++src;
        --srcLeft;
    }
    iconv_close(cd);
    return ok;
}
#endif

}  // namespace

std::string_view Sj(const char* utf8) {
    static std::unordered_map<const char*, std::string> cache;
    auto it = cache.find(utf8);
    if (it != cache.end()) return it->second;
    std::string sjis;
    Convert(kToSjis, utf8, sjis, false, "?");
    return cache.emplace(utf8, std::move(sjis)).first->second;
}

bool Utf8ToSjis(std::string_view utf8, std::string& sjis) {
    return Convert(kToSjis, utf8, sjis, true, "");
}

bool Utf8ToSjis(std::string_view utf8, std::string& sjis, std::size_t& failedAt) {
    failedAt = utf8.size();
    return Convert(kToSjis, utf8, sjis, true, "", &failedAt);
}

bool SjisToUtf8(std::string_view sjis, std::string& utf8) {
    return Convert(kToUtf8, sjis, utf8, true, "");
}

std::string SjisToUtf8(std::string_view sjis) {
    std::string out;
    Convert(kToUtf8, sjis, out, false, "\xEF\xBF\xBD");
    return out;
}

}  // namespace platform
