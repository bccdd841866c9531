// The page as vector shapes, made from the record of what was drawn on it
// (platform/page_record.h): the writers of SVG and PDF pages draw these.
//
// Coordinates are the page's pixels: (0, 0) the top-left corner of the top
// left pixel, pixel (x, y) the unit square from (x, y).  Lines run through
// the centres of their end pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/page_record.h"

namespace hosts {

struct VectorPoint {
    double x, y;
};

struct VectorShape {
    enum class Kind : std::uint8_t {
        Rect,       // x, y, w, h filled
        Polyline,   // points, one pixel wide
        Text,       // text at the cells: one character per entry of xs
    };
    Kind kind = Kind::Rect;
    std::uint8_t colour = 0;   // palette index
    int clipBottom = 480;      // nothing of the shape at or below this row
    double x = 0, y = 0, w = 0, h = 0;
    // Polyline: squared ends (a solid line covers its end pixels whole), or
    // with `dashes` (lengths on, off, on, ... starting `dashOffset` into
    // them) and plain ends, the points then reaching half a step beyond the
    // end pixels' centres.
    std::vector<VectorPoint> points;
    std::vector<double> dashes;
    double dashOffset = 0;
    // Text: UTF-8; character i stands in the cell from (xs[i], ys[i]) with
    // width widths[i] (8 or 16), 16 pixels high.
    std::string text;
    std::vector<int> xs;
    std::vector<int> ys;
    std::vector<int> widths;
};

struct VectorRgb {
    std::uint8_t r, g, b;
};

struct VectorPage {
    int width = 640;
    int height = 480;
    VectorRgb palette[16] = {};        // the colours of the palette indices
    std::vector<VectorShape> shapes;   // in drawing order, over a page of colour 0
};

// The page drawn by these items.  Cells of a colour drawn one right after the
// other are one text (also when they stand a little higher or lower, as the
// single-byte characters of a graphics text do); characters without a text form (a glyph that
// no Unicode character stands for) are drawn from their pattern as
// rectangles; blank cells are only their background.
VectorPage BuildVectorPage(const std::vector<platform::page_record::Item>& items);

// The page as it stands: from the record of what was drawn, or, when the
// run kept no record, from its pixels (rectangles of the runs of a colour in
// each row, no texts).
VectorPage CurrentVectorPage();

// The text size: 16 pixels to the em, the baseline 14 pixels below the
// cell's top.
constexpr double kTextSize = 16;
constexpr double kTextBaseline = 14;

}  // namespace hosts
