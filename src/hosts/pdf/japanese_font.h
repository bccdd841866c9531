// The font of the texts of PDF pages: a Japanese font found through
// fontconfig, the families of kVectorFontFamilies first.
#pragma once

#include <cairo.h>

#include <string>

namespace hosts::pdf {

// The font face (owned by the caller: cairo_font_face_destroy), or null with
// `warning` saying why when no font with Japanese characters is there (the
// texts are then drawn in whatever font cairo has).
cairo_font_face_t* JapaneseFontFace(std::string& warning);

}  // namespace hosts::pdf
