// The page as an SVG file: plain XML of rectangles, lines, polylines and
// texts, the texts as real text in a Japanese font family (the first of
// kVectorFontFamilies the viewer has).
#pragma once

#include <string>

#include "hosts/output_file.h"
#include "hosts/vector_page.h"

namespace hosts {

// The font families of the texts of vector pages, best first, as CSS lists
// them: half-width characters half as wide as the others, as on the page.
constexpr char kVectorFontFamilies[] =
    "'Noto Sans Mono CJK JP', 'Noto Sans CJK JP', 'IPAGothic', 'IPAexGothic', monospace";

std::string PageSvg(const VectorPage& page);

// The page drawn so far (the page record's items) as SVG, into an output.
bool WritePageSvg(OutputFile& out);

}  // namespace hosts
