/*
 * Turns a vector page into the text of an SVG document, built whole in memory and then written in
 * one call. PageSvg first collects the clip heights that the shapes use and defines a clipPath for
 * each, then paints the background and appends the shapes in page order, so later ones cover
 * earlier ones. AppendShape refers to the clips by the ids that ClipId makes, so both places must
 * use the same limit of 480.
 */
#include "hosts/page_svg.h"

#include <cstdio>
#include <set>

#include "platform/page_record.h"
#include "platform/vga.h"

namespace hosts {

namespace {

// A coordinate with at most three decimals and no trailing zeros.
std::string Num(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", v);
    // There are always three decimals, so the trimming stops at the point at the latest: "2.500"
    // becomes "2.5" and "100.000" becomes "100".
    std::string s = text;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    // A tiny negative value such as -0.0001 prints as "-0.000" and would end as "-0".
    if (s == "-0") s = "0";
    return s;
}

std::string Colour(int index) {
    // The mask keeps the index within 0 to 15: 16 reads entry 0.
    const platform::vga::Rgb& c = platform::vga::kPalette[index & 0x0F];
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

// Apostrophes pass unchanged, which is fine in element text and in attributes set in double
// quotes, the two uses here.
void AppendEscaped(std::string& out, const std::string& text) {
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
}

std::string ClipId(int bottom) {
    std::string id = "b";
    id += std::to_string(bottom);
    return id;
}

void AppendShape(std::string& out, const VectorShape& s) {
    const std::string clip = s.clipBottom < 480 ? " clip-path=\"url(#" + ClipId(s.clipBottom) + ")\"" : "";
    switch (s.kind) {
    case VectorShape::Kind::Rect:
        out += "<rect x=\"" + Num(s.x) + "\" y=\"" + Num(s.y) + "\" width=\"" + Num(s.w) + "\" height=\"" +
               Num(s.h) + "\" fill=\"" + Colour(s.colour) + "\"" + clip + "/>\n";
        return;
    case VectorShape::Kind::Polyline: {
        std::string stroke = " fill=\"none\" stroke=\"" + Colour(s.colour) + "\" stroke-width=\"1\"";
        if (s.dashes.empty()) {
            // A square cap adds half the stroke width at each end, so a line from 0 to 10 covers
            // 11 units.
            stroke += " stroke-linecap=\"square\" stroke-linejoin=\"round\"";
        } else {
            // Square caps would lengthen the dashes too: with dashes and gaps of 1 the gaps would
            // close.
            stroke += " stroke-linecap=\"butt\" stroke-dasharray=\"";
            for (std::size_t i = 0; i < s.dashes.size(); ++i) {
                if (i) stroke += ' ';
                stroke += Num(s.dashes[i]);
            }
            stroke += "\" stroke-dashoffset=\"" + Num(s.dashOffset) + "\"";
        }
        if (s.points.size() == 2) {
            out += "<line x1=\"" + Num(s.points[0].x) + "\" y1=\"" + Num(s.points[0].y) + "\" x2=\"" +
                   Num(s.points[1].x) + "\" y2=\"" + Num(s.points[1].y) + "\"" + stroke + clip + "/>\n";
            return;
        }
        out += "<polyline points=\"";
        for (std::size_t i = 0; i < s.points.size(); ++i) {
            if (i) out += ' ';
            out += Num(s.points[i].x) + "," + Num(s.points[i].y);
        }
        out += "\"" + stroke + clip + "/>\n";
        return;
    }
    case VectorShape::Kind::Text: {
        out += "<text x=\"";
        for (std::size_t i = 0; i < s.xs.size(); ++i) {
            if (i) out += ' ';
            // SVG gives each x in the list to the next character, so the positions do not depend
            // on the widths of the font found.
            out += std::to_string(s.xs[i]);
        }
        out += "\" y=\"";
        // One y for the text, or one for each character when they differ.
        bool level = true;
        for (int y : s.ys) level = level && y == s.ys.front();
        // Heights 16, 16, 16 need one y, which the following characters keep; 16, 16, 20 need all
        // three.
        for (std::size_t i = 0; i < (level ? 1 : s.ys.size()); ++i) {
            if (i) out += ' ';
            out += Num(s.ys[i] + kTextBaseline);
        }
        // Without "preserve" runs of spaces would collapse, and the characters after them would
        // take the wrong x values.
        out += "\" fill=\"" + Colour(s.colour) + "\"" + clip +
               " xml:space=\"preserve\">";
        AppendEscaped(out, s.text);
        out += "</text>\n";
        return;
    }
    }
}

}  // namespace

std::string PageSvg(const VectorPage& page) {
    std::string out;
    const std::string w = std::to_string(page.width), h = std::to_string(page.height);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + w + "\" height=\"" + h +
           "\" viewBox=\"0 0 " + w + " " + h + "\">\n";
    out += "<title>Kurvix</title>\n";
    // A set, because several shapes may share a bottom while an id may be defined only once.
    std::set<int> clips;
    for (const VectorShape& s : page.shapes)
        if (s.clipBottom < 480) clips.insert(s.clipBottom);
    if (!clips.empty()) {
        out += "<defs>\n";
        for (int bottom : clips) {
            // A negative height is not valid in SVG; zero clips the shape away entirely.
            out += "<clipPath id=\"" + ClipId(bottom) + "\" clipPathUnits=\"userSpaceOnUse\"><rect x=\"0\" y=\"0\" "
                   "width=\"" + w + "\" height=\"" + std::to_string(bottom > 0 ? bottom : 0) + "\"/></clipPath>\n";
        }
        out += "</defs>\n";
    }
    out += "<rect x=\"0\" y=\"0\" width=\"" + w + "\" height=\"" + h + "\" fill=\"" + Colour(0) + "\"/>\n";
    out += "<g font-family=\"";
    AppendEscaped(out, kVectorFontFamilies);
    out += "\" font-size=\"" + Num(kTextSize) + "\">\n";
    for (const VectorShape& s : page.shapes) AppendShape(out, s);
    out += "</g>\n</svg>\n";
    return out;
}

bool WritePageSvg(OutputFile& out) {
    return out.Write(PageSvg(CurrentVectorPage()));
}

}  // namespace hosts
