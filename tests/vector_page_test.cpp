// Vector pages from the page record: texts as text at their cells, lines
// joined into polylines, patterns as dashes, and the SVG's XML.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "hosts/page_svg.h"
#include "hosts/vector_page.h"
#include "platform/console.h"
#include "platform/font.h"
#include "platform/page_record.h"
#include "platform/vga.h"
#include "support.h"

namespace {

namespace vga = platform::vga;
namespace record = platform::page_record;
using hosts::VectorShape;

class VectorPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        support::Boot();
        record::SetEnabled(true);
    }
    void TearDown() override { record::SetEnabled(false); }
    static hosts::VectorPage Page() { return hosts::BuildVectorPage(record::Items()); }
    static std::vector<const VectorShape*> Of(const hosts::VectorPage& page, VectorShape::Kind kind) {
        std::vector<const VectorShape*> shapes;
        for (const VectorShape& s : page.shapes)
            if (s.kind == kind) shapes.push_back(&s);
        return shapes;
    }
};

TEST_F(VectorPageTest, CellsOfARowAreOneTextAtTheirCells) {
    // "  Name 日本  " at row 2, column 3: the blanks at the ends are only
    // background, the one inside stays.
    platform::console::WriteString("\x1b[3;4f  Name \x93\xfa\x96\x7b  ");
    const hosts::VectorPage page = Page();
    const auto texts = Of(page, VectorShape::Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, "Name 日本");
    EXPECT_EQ(texts[0]->xs, (std::vector<int>{40, 48, 56, 64, 72, 80, 96}));
    EXPECT_EQ(texts[0]->widths, (std::vector<int>{8, 8, 8, 8, 8, 16, 16}));
    EXPECT_EQ(texts[0]->ys, std::vector<int>(7, 32));
    EXPECT_EQ(texts[0]->colour, platform::console::kTextColour);
    const auto rects = Of(page, VectorShape::Kind::Rect);
    ASSERT_EQ(rects.size(), 1u);   // the cells' background, the blanks included
    EXPECT_EQ(rects[0]->x, 24);
    EXPECT_EQ(rects[0]->w, 13 * 8);
    EXPECT_EQ(rects[0]->colour, 0);
}

TEST_F(VectorPageTest, ATextGoesOnAcrossARiseAndStopsAtAGapOrAnotherColour) {
    std::uint8_t blank[32] = {};
    const std::uint8_t* a = platform::font::AnkGlyph('a');
    vga::DrawGlyphCell(100, 200, blank, 2, 7, 0x8E9E);                 // 時 (pattern left out: blank)
    vga::DrawGlyphCell(116, 203, a, 1, 7, 'a');                        // 3 pixels lower
    vga::DrawGlyphCell(124, 203, a, 1, 7, 'a');
    vga::DrawGlyphCell(140, 203, a, 1, 7, 'a');                        // after a gap
    vga::DrawGlyphCell(148, 203, a, 1, 12, 'a');                       // another colour
    const hosts::VectorPage page = Page();
    const auto texts = Of(page, VectorShape::Kind::Text);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0]->text, "時aa");
    EXPECT_EQ(texts[0]->ys, (std::vector<int>{200, 203, 203}));
    EXPECT_EQ(texts[1]->text, "a");
    EXPECT_EQ(texts[2]->colour, 12);
}

TEST_F(VectorPageTest, CellsWithoutACharacterAreOnlyTheirBackground) {
    std::uint8_t pattern[32] = {};
    pattern[0] = 0xF0;   // four pixels at the top left
    vga::DrawGlyphCell(0, 0, platform::font::AnkGlyph(0x01), 1, 7, 0x01);   // a control code: blank glyph
    vga::DrawGlyphCell(8, 0, platform::font::AnkGlyph(' '), 1, 7, ' ');
    vga::DrawGlyphCell(16, 0, pattern, 2, 7, 0xFFFF);                     // no such character
    const hosts::VectorPage page = Page();
    EXPECT_TRUE(Of(page, VectorShape::Kind::Text).empty());
    const auto rects = Of(page, VectorShape::Kind::Rect);
    ASSERT_EQ(rects.size(), 1u);   // only the background: 0xFFFF has no glyph, so it shows nothing
    EXPECT_EQ(rects[0]->w, 32);
}

TEST_F(VectorPageTest, ACurveIsOnePolylineThroughThePixelCentres) {
    vga::DrawLine(10, 10, 20, 15, 14);
    vga::DrawLine(20, 15, 20, 15, 14);   // a step of no length changes nothing
    vga::DrawLine(20, 15, 30, 5, 14);
    vga::DrawLine(30, 5, 40, 5, 9);      // another colour starts another line
    vga::DrawLine(50, 50, 50, 50, 9);    // a line of one pixel is that pixel
    const hosts::VectorPage page = Page();
    const auto lines = Of(page, VectorShape::Kind::Polyline);
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(lines[0]->points.size(), 3u);
    EXPECT_EQ(lines[0]->points[0].x, 10.5);
    EXPECT_EQ(lines[0]->points[2].y, 5.5);
    EXPECT_TRUE(lines[0]->dashes.empty());
    EXPECT_EQ(lines[1]->colour, 9);
    const auto rects = Of(page, VectorShape::Kind::Rect);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0]->x, 50);
    EXPECT_EQ(rects[0]->w, 1);
}

TEST_F(VectorPageTest, APatternIsDashesOfItsSteps) {
    const struct {
        std::uint16_t pattern;
        std::vector<double> dashes;   // in steps
        double offset;                // in steps
    } cases[] = {
        {0xF0F0, {4, 4, 4, 4}, 0},
        {0x0FF0, {8, 8}, 12},        // the runs from the first set bit after a clear one
        {0x8001, {2, 14}, 1},        // a run across the pattern's ends
    };
    for (const auto& c : cases) {
        record::SetEnabled(true);
        vga::SetLinePattern(c.pattern);
        vga::DrawLine(100, 100, 200, 150, 7);   // 101 steps of 1.118 pixels
        vga::SetLinePattern(0xFFFF);
        const hosts::VectorPage page = Page();
        const auto lines = Of(page, VectorShape::Kind::Polyline);
        ASSERT_EQ(lines.size(), 1u) << c.pattern;
        const double step = std::hypot(100.0, 50.0) / 100;
        ASSERT_EQ(lines[0]->dashes.size(), c.dashes.size()) << c.pattern;
        for (std::size_t i = 0; i < c.dashes.size(); ++i)
            EXPECT_NEAR(lines[0]->dashes[i], c.dashes[i] * step, 1e-9) << c.pattern;
        EXPECT_NEAR(lines[0]->dashOffset, c.offset * step, 1e-9) << c.pattern;
        // from half a step before the first pixel's centre to half a step after the last
        EXPECT_NEAR(lines[0]->points[0].x, 100.5 - step / 2 * 100 / std::hypot(100.0, 50.0), 1e-9);
    }
}

TEST_F(VectorPageTest, WhatAScrollBroughtUpIsClipped) {
    vga::DrawLine(300, 400, 300, 479, 7);
    vga::ScrollUp(16);
    const hosts::VectorPage page = Page();
    const auto lines = Of(page, VectorShape::Kind::Polyline);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->clipBottom, 464);
    EXPECT_EQ(lines[0]->points[0].y, 384.5);
    const std::string svg = hosts::PageSvg(Page());
    EXPECT_NE(svg.find("<clipPath id=\"b464\""), std::string::npos);
    EXPECT_NE(svg.find("clip-path=\"url(#b464)\""), std::string::npos);
}

TEST_F(VectorPageTest, TheSvgEscapesItsTexts) {
    platform::console::WriteString("a<b & \"c\">d");
    const std::string svg = hosts::PageSvg(Page());
    EXPECT_NE(svg.find(">a&lt;b &amp; &quot;c&quot;&gt;d</text>"), std::string::npos) << svg;
    EXPECT_NE(svg.find("font-family=\"'Noto Sans Mono CJK JP'"), std::string::npos);
    EXPECT_EQ(svg.rfind("</svg>\n"), svg.size() - 7);
}

TEST_F(VectorPageTest, WithoutARecordThePageIsItsPixels) {
    record::SetEnabled(false);
    vga::DrawLine(0, 0, 9, 0, 4);
    vga::DrawLine(0, 2, 3, 2, 5);
    const hosts::VectorPage page = hosts::CurrentVectorPage();
    ASSERT_EQ(page.shapes.size(), 2u);
    EXPECT_EQ(page.shapes[0].w, 10);
    EXPECT_EQ(page.shapes[1].colour, 5);
    EXPECT_EQ(page.shapes[1].y, 2);
}

}  // namespace
