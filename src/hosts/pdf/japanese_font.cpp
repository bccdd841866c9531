#include "hosts/pdf/japanese_font.h"

#include "hosts/messages.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <strings.h>

namespace hosts::pdf {

namespace {

// Families with Japanese characters and half-width characters half as wide
// as the others, best first (the same as the SVG pages name).
constexpr const char* kFamilies[] = {
    "Noto Sans Mono CJK JP", "Noto Sans CJK JP", "IPAGothic", "IPAexGothic",
};

// Characters a font must have: a kanji, a kana and a Latin letter.
bool HasJapanese(FcPattern* font) {
    FcCharSet* chars = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch) return false;
    return FcCharSetHasChar(chars, 0x6642) && FcCharSetHasChar(chars, 0x3042) && FcCharSetHasChar(chars, 'A');
}

// The best match for a family (or any Japanese font for null), when it has
// Japanese characters and, for a family, is that family.
FcPattern* Match(const char* family) {
    FcPattern* pattern = FcPatternCreate();
    if (family) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* font = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (font == nullptr) return nullptr;
    FcChar8* found = nullptr;
    const bool named = family == nullptr ||
                       (FcPatternGetString(font, FC_FAMILY, 0, &found) == FcResultMatch &&
                        strcasecmp(reinterpret_cast<const char*>(found), family) == 0);
    if (named && HasJapanese(font)) return font;
    FcPatternDestroy(font);
    return nullptr;
}

}  // namespace

cairo_font_face_t* JapaneseFontFace(std::string& warning) {
    if (!FcInit()) {
        warning = hosts::TrMark("fontconfig could not be started: the PDF's texts have no Japanese font");
        return nullptr;
    }
    FcPattern* font = nullptr;
    for (const char* family : kFamilies) {
        if ((font = Match(family)) != nullptr) break;
    }
    if (font == nullptr) font = Match(nullptr);
    if (font == nullptr) {
        warning = hosts::TrMark(
            "no font with Japanese characters found through fontconfig (Debian: fonts-noto-cjk "
            "or fonts-ipaexfont): the PDF's Japanese texts cannot be shown");
        return nullptr;
    }
    cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(font);
    FcPatternDestroy(font);
    return face;
}

}  // namespace hosts::pdf
