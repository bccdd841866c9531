#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graph/axes.h"
#include "graph/graph.h"
#include "graph/graph_testing.h"
#include "graph/graphics_text.h"
#include "graph/tick_labels.h"
#include "platform/console.h"
#include "platform/font.h"
#include "platform/vga.h"
#include "graph_model.h"
#include "support.h"

namespace {

// The graph's state, as the drawing reads it.
graph::GraphState& graphState = graph::GraphStateForTesting();
using support::Pixel;
using support::Sj;

class GraphTest : public ::testing::Test {
protected:
    void SetUp() override { support::Boot(); }

    static void Fill(int x1, int y1, int x2, int y2, int colour) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) platform::vga::PlotPixel(x, y, colour);
    }
    static int CountSet(int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) n += Pixel(x, y) != 0;
        return n;
    }
    static int CountColour(int x1, int y1, int x2, int y2, int colour) {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) n += Pixel(x, y) == colour;
        return n;
    }

    // The opaque 8 x 16 cell of byte c at (x, y): how many pixels differ.
    static int AnkCellMismatches(int x, int y, std::uint8_t c, int colour) {
        const std::uint8_t* glyph = platform::font::AnkGlyph(c);
        int bad = 0;
        for (int r = 0; r < 16; ++r)
            for (int b = 0; b < 8; ++b) {
                const int want = (glyph[r] & (0x80 >> b)) ? colour : 0;
                bad += Pixel(x + b, y + r) != want;
            }
        return bad;
    }
    static int AnkTextMismatches(int x, int y, const std::string& text, int colour) {
        int bad = 0;
        for (std::size_t i = 0; i < text.size(); ++i)
            bad += AnkCellMismatches(x + 8 * static_cast<int>(i), y,
                                     static_cast<std::uint8_t>(text[i]), colour);
        return bad;
    }
    // The opaque 16 x 16 cell of a double-byte character (a blank pattern
    // when pattern is null).
    static int KanjiCellMismatches(int x, int y, const std::uint8_t* pattern, int colour) {
        int bad = 0;
        for (int r = 0; r < 16; ++r)
            for (int b = 0; b < 16; ++b) {
                const unsigned row = pattern ? (pattern[2 * r] << 8 | pattern[2 * r + 1]) : 0;
                const int want = (row & (0x8000u >> b)) ? colour : 0;
                bad += Pixel(x + b, y + r) != want;
            }
        return bad;
    }
    static std::string KanjiPattern(const char* utf8, std::uint8_t out[32]) {
        const std::string s = Sj(utf8);
        const auto code = static_cast<std::uint16_t>(static_cast<std::uint8_t>(s[0]) << 8 |
                                                     static_cast<std::uint8_t>(s[1]));
        EXPECT_TRUE(platform::font::KanjiGlyph(code, out)) << utf8;
        return s;
    }

    // The drawing of the plot computation's plot area with these ranges.
    static void Prepare(double xLow, double xHigh, double xTick, double yLow, double yHigh, double yTick,
                        std::string_view xName = "", std::string_view yName = "") {
        graph::SetPlotArea(240, 600, 400, 80);
        graph::SetWorldRanges(xLow, xHigh, xTick, yLow, yHigh, yTick);
        graph::SetAxisNames(xName, yName);
    }
    static double Xs(double v) { return graphState.scaleX * v + graphState.offsetX; }
    static double Ys(double v) { return graphState.offsetY - graphState.scaleY * v; }
    static int RoundI(double v) { return v >= 0 ? static_cast<int>(v + 0.5) : static_cast<int>(v - 0.5); }
};

// --- labels ------------------------------------------------------------------

struct LabelCase {
    double v;
    const char* tick;
    const char* integer;
};

TEST_F(GraphTest, LabelFormatsOfEveryTableRow) {
    const LabelCase cases[] = {
        {0, "0", "0"},
        {2.5, "2.5", "3"},
        {-2.5, "-2.5", "-3"},
        {0.25, "0.25", "0"},
        {-0.3, "-0.3", "-0"},
        {0.05, "50m", "0"},
        {0.0125, "12.5m", "0"},
        {-0.002, "-2m", "-0"},
        {0.1, "0.1", "0"},
        {99.9, "99.9", "100"},
        {100, "100", "100"},
        {150.25, "150.25", "150"},
        {-150.5, "-150.5", "-151"},
        {1000, "1k", "1000"},
        {1500, "1500", "1500"},
        {12000, "12k", "12000"},
        {-2000, "-2k", "-2000"},
        {1.23456, "1.23456", "1"},
        {-102.5, "-102.5", "-103"},
        {0.123456, "0.12346", "0"},
        {0.0999, "99.9m", "0"},
        {0.09999, "0.09999", "0"},
    };
    for (const LabelCase& c : cases) {
        for (std::size_t size : {std::size_t{11}, std::size_t{9}}) {
            char text[11];
            std::memset(text, 'x', sizeof text);
            graph::FormatTickLabel(c.v, text, size);
            EXPECT_STREQ(text, c.tick) << c.v << " in " << size;
            std::memset(text, 'x', sizeof text);
            graph::FormatIntegerLabel(c.v, text, size);
            EXPECT_STREQ(text, c.integer) << c.v << " in " << size;
        }
    }
}

TEST_F(GraphTest, TickLabelDecimalsFollowTheAboveAWholeNumberTest) {
    // 0.57 * 100 lies a hair below 57, so two decimals fail and three pass.
    const LabelCase cases[] = {
        {0.57, "0.57", ""},
        {-0.0005, "-0.5m", ""},
        {10000, "10k", ""},
        {-10000.25, "-10000.25", ""},
        {32767, "32767", ""},
        {20000.5, "20000.5", ""},
        {0.5, "0.5", ""},
        {1.5, "1.5", ""},
        {4100, "4100", ""},
    };
    for (const LabelCase& c : cases) {
        char text[11];
        graph::FormatTickLabel(c.v, text, sizeof text);
        EXPECT_STREQ(text, c.tick) << c.v;
    }
}

TEST_F(GraphTest, IntegerLabelSignFollowsTheValue) {
    char text[11];
    graph::FormatIntegerLabel(-0.0005, text, sizeof text);
    EXPECT_STREQ(text, "-0");
    graph::FormatIntegerLabel(0.4999, text, sizeof text);
    EXPECT_STREQ(text, "0");
    graph::FormatIntegerLabel(-32767, text, sizeof text);
    EXPECT_STREQ(text, "-32767");
    // The runs' tolerances can reach a little past 16 bits; the digits stay right.
    graph::FormatIntegerLabel(32770, text, sizeof text);
    EXPECT_STREQ(text, "32770");
}

// --- mapping -------------------------------------------------------------------

TEST_F(GraphTest, PlotAreaIsPutInOrder) {
    graph::SetPlotArea(600, 240, 80, 400);
    EXPECT_EQ(graphState.plotLeft, 240);
    EXPECT_EQ(graphState.plotRight, 600);
    EXPECT_EQ(graphState.plotBottom, 400);
    EXPECT_EQ(graphState.plotTop, 80);
    EXPECT_EQ(graphState.offsetX, 240);
    EXPECT_EQ(graphState.offsetY, 400);
}

TEST_F(GraphTest, InitialStateHoldsThePlaceholders) {
    graphState.xHigh = 5;
    graph::InitGraphState();
    EXPECT_EQ(graphState.xHigh, 100);
    EXPECT_EQ(graphState.plotLeft, 180);
    EXPECT_EQ(graphState.plotRight, 560);
    EXPECT_EQ(graphState.plotBottom, 350);
    EXPECT_EQ(graphState.plotTop, 40);
    EXPECT_EQ(graphState.xAxisName, "xxxxx");
    EXPECT_EQ(graphState.yAxisName, "yyyyy");
}

struct MappingCase {
    double low, high;
    double v, screen;
};

TEST_F(GraphTest, MappingOfXWithTheOriginSnap) {
    const MappingCase cases[] = {
        {0, 10, 2.5, 330},       // scale 36
        {0.05, 10, 0, 240},      // snap: X = 0 on the left edge
        {0.05, 10, 0.05, 241.8},
        {0.05, 10, 10, 600},
        {0.5, 10, 0.5, 240},     // ratio 0.05: no snap
        {0, 10, 0, 240},
        {-0.001, 10, -0.001, 240},  // a negative low end never snaps
        {-10, -5, -5, 600},
    };
    for (const MappingCase& c : cases) {
        Prepare(c.low, c.high, 1, -2, 4, 1);
        graph::ComputeMappingX();
        EXPECT_NEAR(Xs(c.v), c.screen, 1e-9) << c.low << ".." << c.high << " at " << c.v;
    }
    Prepare(0, 10, 1, -2, 4, 1);
    graph::ComputeMappingX();
    EXPECT_DOUBLE_EQ(graphState.scaleX, 36);
}

TEST_F(GraphTest, MappingOfYWithTheOriginSnap) {
    const MappingCase cases[] = {
        {-2, 4, 0, 293.3333333333},
        {-2, 4, 4, 80},
        {-2, 4, -2, 400},
        {0.05, 10, 0, 400},      // snap
        {0.5, 10, 0.5, 400},     // no snap
        {-10, -5, -5, 80},
    };
    for (const MappingCase& c : cases) {
        Prepare(0, 10, 1, c.low, c.high, 1);
        graph::ComputeMappingY();
        EXPECT_NEAR(Ys(c.v), c.screen, 1e-9) << c.low << ".." << c.high << " at " << c.v;
    }
    Prepare(0, 10, 1, -2, 4, 1);
    graph::ComputeMappingY();
    EXPECT_NEAR(graphState.scaleY, 53.333333333, 1e-8);
}

TEST_F(GraphTest, AxisNamesAreCopiedUpToTheirZeroAndCut) {
    graph::SetAxisNames("", std::string_view("ab\0cd", 5));
    EXPECT_TRUE(graphState.xAxisName.Empty());
    EXPECT_EQ(graphState.yAxisName, "ab");
    const std::string longName(60, 'n');
    graph::SetAxisNames(longName, Sj("あ") + std::string(49, 'k'));
    EXPECT_EQ(graphState.xAxisName.View(), std::string(50, 'n'));
    EXPECT_EQ(graphState.xAxisName[50], 0);
    // 51 bytes: the last character would be split, so it is left out whole.
    const std::string sj = std::string(49, 'k') + Sj("あ");
    graph::SetAxisNames(sj, "y");
    EXPECT_EQ(graphState.xAxisName.View(), std::string(49, 'k'));
}

// --- text ------------------------------------------------------------------------

TEST_F(GraphTest, AnkTextCellsAreOpaque) {
    Fill(200, 270, 260, 320, 9);
    graph::DrawAnkText(220, 286, "-2", 7);
    EXPECT_EQ(AnkCellMismatches(220, 286, '-', 7), 0);
    EXPECT_EQ(AnkCellMismatches(228, 286, '2', 7), 0);
    EXPECT_GT(CountColour(220, 286, 235, 301, 7), 0);
    EXPECT_EQ(CountColour(220, 286, 235, 301, 9), 0);
    // Nothing outside the two cells.
    EXPECT_EQ(CountColour(200, 270, 260, 320, 9), 61 * 51 - 16 * 16);
}

TEST_F(GraphTest, EmptyAnkTextDrawsNothing) {
    Fill(0, 0, 20, 20, 9);
    graph::DrawAnkText(0, 0, "", 7);
    graph::DrawText(0, 0, "", 7);
    graph::DrawText(0, 0, std::string_view("\0\x82\x9f", 3), 7);
    EXPECT_EQ(CountColour(0, 0, 20, 20, 9), 21 * 21);
}

TEST_F(GraphTest, TextPastTheRightEdgeIsClippedNotWrapped) {
    graph::DrawAnkText(636, 100, "HH", 7);
    const std::uint8_t* glyph = platform::font::AnkGlyph('H');
    int bad = 0;
    for (int r = 0; r < 16; ++r)
        for (int b = 0; b < 4; ++b) bad += Pixel(636 + b, 100 + r) != ((glyph[r] & (0x80 >> b)) ? 7 : 0);
    EXPECT_EQ(bad, 0);
    EXPECT_EQ(CountSet(0, 100, 20, 132), 0);
}

TEST_F(GraphTest, DoubleByteCharacterIsOneSixteenBySixteenCell) {
    std::uint8_t pattern[32];
    const std::string x = KanjiPattern("Ｘ", pattern);
    Fill(400, 410, 440, 440, 9);
    graph::DrawText(412, 420, x, 7);
    EXPECT_EQ(KanjiCellMismatches(412, 420, pattern, 7), 0);
    EXPECT_EQ(CountColour(400, 410, 440, 440, 9), 41 * 31 - 16 * 16);
}

TEST_F(GraphTest, SingleByteCharactersOfATextStandThreePixelsLower) {
    std::uint8_t pattern[32];
    const std::string x = KanjiPattern("Ｘ", pattern);
    graph::DrawText(100, 50, x + "1", 7);
    EXPECT_EQ(KanjiCellMismatches(100, 50, pattern, 7), 0);
    EXPECT_EQ(AnkCellMismatches(116, 53, '1', 7), 0);
    EXPECT_EQ(CountSet(116, 50, 123, 52), 0);
}

TEST_F(GraphTest, HalfWidthKatakanaAreSingleByteCells) {
    const std::string kana = Sj("ｱｲ");
    ASSERT_EQ(kana.size(), 2u);
    graph::DrawText(100, 50, kana + "2", 7);
    EXPECT_EQ(AnkCellMismatches(100, 53, static_cast<std::uint8_t>(kana[0]), 7), 0);
    EXPECT_EQ(AnkCellMismatches(108, 53, static_cast<std::uint8_t>(kana[1]), 7), 0);
    EXPECT_EQ(AnkCellMismatches(116, 53, '2', 7), 0);
    EXPECT_EQ(support::Row(0), "");
}

TEST_F(GraphTest, LeadByteAtTheEndOfItsArrayDrawsABlankCell) {
    Fill(90, 40, 140, 80, 9);
    const char array[3] = {'A', '\x82', '\xa0'};   // the array ends after the lead byte
    graph::DrawText(100, 50, std::string_view(array, 2), 7);
    EXPECT_EQ(AnkCellMismatches(100, 53, 'A', 7), 0);
    EXPECT_EQ(KanjiCellMismatches(108, 50, nullptr, 7), 0);
    EXPECT_EQ(Pixel(124, 50), 9);
    EXPECT_EQ(support::Row(0), "");   // no glyph was asked for
}

TEST_F(GraphTest, RefusedCodeWaitsForEAndDrawsABlankCell) {
    support::Boot({}, "xqE");
    std::uint8_t pattern[32];
    const std::string x = KanjiPattern("Ｘ", pattern);
    // Ｘ, then a lead byte whose trail is the terminating zero of the array.
    const std::string text = x + std::string("\x82\0", 2);
    Fill(90, 40, 160, 80, 9);
    graph::DrawText(100, 50, text, 7);
    EXPECT_EQ(KanjiCellMismatches(100, 50, pattern, 7), 0);
    EXPECT_EQ(KanjiCellMismatches(116, 50, nullptr, 7), 0);   // not the previous pattern
    EXPECT_EQ(platform::console::RowText(0), " error Kanji code");
    EXPECT_EQ(support::Keys().Remaining(), 0u);
}

// --- curve -----------------------------------------------------------------------

TEST_F(GraphTest, LineToRoundsBothEndsOfTheSegment) {
    Prepare(0, 10, 1, -2, 4, 1);
    graph::ComputeMappingX();
    graph::ComputeMappingY();
    graph::MovePen(0, 0);
    graph::DrawLineTo(2.5, 1, 14);
    EXPECT_EQ(Pixel(240, 293), 14);
    EXPECT_EQ(Pixel(330, 240), 14);
    EXPECT_EQ(CountColour(0, 0, 639, 479, 14), 91);
    EXPECT_EQ(graphState.penX, 2.5);
    EXPECT_EQ(graphState.penY, 1);
}

TEST_F(GraphTest, LineToAnExactHalfRoundsAwayFromZeroAndToThePenIsOnePixel) {
    Prepare(0, 360, 1, 0, 320, 1);   // one pixel per unit
    graph::ComputeMappingX();
    graph::ComputeMappingY();
    graph::MovePen(0.5, 0.5);     // 240.5 across, 399.5 down
    graph::DrawLineTo(0.5, 0.5, 12);
    EXPECT_EQ(Pixel(241, 400), 12);
    EXPECT_EQ(CountSet(0, 0, 639, 479), 1);
}

TEST_F(GraphTest, SegmentsChainAndMovePenForgetsThePreviousPosition) {
    Prepare(0, 360, 1, 0, 320, 1);
    graph::ComputeMappingX();
    graph::ComputeMappingY();
    graph::MovePen(10, 10);
    graph::DrawLineTo(20, 10, 2);   // (250, 390) to (260, 390)
    graph::DrawLineTo(20, 30, 4);   // (260, 390) to (260, 370)
    EXPECT_EQ(Pixel(250, 390), 2);
    EXPECT_EQ(Pixel(260, 380), 4);
    EXPECT_EQ(Pixel(260, 390), 4);     // the shared end, drawn again by the second
    EXPECT_EQ(CountSet(0, 0, 639, 479), 11 + 20);
    graph::MovePen(100, 100);
    graph::DrawLineTo(100, 101, 5);
    EXPECT_EQ(Pixel(340, 300), 5);
    EXPECT_EQ(Pixel(340, 299), 5);
    EXPECT_EQ(CountColour(0, 0, 639, 479, 5), 2);
}

// --- axes --------------------------------------------------------------------

TEST_F(GraphTest, DefaultAxes) {
    Prepare(0, 2.8, 1, -2, 4, 1, Sj("Ｘ"), Sj("Ｙ"));
    graph::DrawAxes(false);
    // The frame, one pixel wide.
    for (int y = 80; y <= 400; ++y) {
        ASSERT_EQ(Pixel(240, y), 7) << y;
        ASSERT_EQ(Pixel(600, y), 7) << y;
    }
    for (int x = 240; x <= 600; ++x) {
        ASSERT_EQ(Pixel(x, 80), 7) << x;
        ASSERT_EQ(Pixel(x, 400), 7) << x;
    }
    EXPECT_EQ(Pixel(239, 200), 0);
    EXPECT_EQ(Pixel(300, 79), 0);
    // X ticks 1 and 2: 5-pixel marks up from the bottom edge.
    for (int v = 1; v <= 2; ++v) {
        const int xs = static_cast<int>(Xs(v));
        EXPECT_EQ(CountSet(xs, 395, xs, 399), 5) << v;
        EXPECT_EQ(Pixel(xs, 394), 0) << v;
        EXPECT_EQ(Pixel(xs, 401), 0) << v;
    }
    // Labels 0, 1, 2 below the frame.
    EXPECT_EQ(AnkCellMismatches(237, 406, '0', 7), 0);
    EXPECT_EQ(AnkCellMismatches(RoundI(Xs(1)) - 4 + 2, 404, '1', 7), 0);
    EXPECT_EQ(AnkCellMismatches(RoundI(Xs(2)) - 4 + 2, 404, '2', 7), 0);
    // Y ticks 5 pixels into the area, the zero line on row 293.
    const graph_model::Mapping m = graph_model::Map(0, 2.8, -2, 4);
    const int y1 = static_cast<int>(Ys(1));   // 239.99999999999997: row 239
    EXPECT_EQ(y1, 239);
    EXPECT_EQ(graph_model::Trunc(m.Ys(1)), 239);
    // -2 maps to 399.99999999999994: its mark on row 399, inside the frame;
    // 4 maps to 80, its mark on the top edge (none on row 79 above it).
    EXPECT_EQ(graph_model::Trunc(m.Ys(-2)), 399);
    EXPECT_EQ(CountSet(241, 399, 250, 399), 5);
    EXPECT_EQ(graph_model::Trunc(m.Ys(4)), 80);
    EXPECT_EQ(CountSet(240, 79, 250, 79), 0);
    EXPECT_EQ(CountSet(241, y1, 250, y1), 5);
    EXPECT_EQ(Pixel(246, y1), 0);
    for (int x = 240; x <= 600; ++x) ASSERT_EQ(Pixel(x, 293), 7) << x;
    EXPECT_EQ(CountSet(250, 292, 590, 292), 0);
    EXPECT_EQ(CountSet(250, 294, 590, 294), 0);
    // Labels right-aligned against the frame; -2 starts at 220.
    EXPECT_EQ(AnkTextMismatches(220, 393, "-2", 7), 0);
    EXPECT_EQ(AnkTextMismatches(220, RoundI(Ys(-1)) - 7, "-1", 7), 0);
    EXPECT_EQ(AnkTextMismatches(228, 286, "0", 7), 0);
    EXPECT_EQ(AnkTextMismatches(228, 73, "4", 7), 0);
    // The names: Ｘ centred under the area, Ｙ above its top-left corner.
    std::uint8_t px[32], py[32];
    KanjiPattern("Ｘ", px);
    KanjiPattern("Ｙ", py);
    EXPECT_EQ(KanjiCellMismatches(412, 420, px, 7), 0);
    EXPECT_EQ(KanjiCellMismatches(240 - 1 - 18, 54, py, 7), 0);
    EXPECT_EQ(platform::vga::ReadPixel(241, 300), 0);
}

TEST_F(GraphTest, GridDoublesFrameAndZeroLinesAndDrawsFullLines) {
    Prepare(0, 2.8, 1, -2, 4, 1);
    graph::DrawAxes(true);
    for (int x = 239; x <= 600; ++x) {
        ASSERT_EQ(Pixel(x, 79), 7) << x;
        ASSERT_EQ(Pixel(x, 80), 7) << x;
        ASSERT_EQ(Pixel(x, 399), 7) << x;
        ASSERT_EQ(Pixel(x, 400), 7) << x;
    }
    for (int y = 79; y <= 400; ++y) {
        ASSERT_EQ(Pixel(239, y), 7) << y;
        ASSERT_EQ(Pixel(240, y), 7) << y;
        ASSERT_EQ(Pixel(599, y), 7) << y;
        ASSERT_EQ(Pixel(600, y), 7) << y;
    }
    // The zero line Y = 0 two rows thick, grid lines one pixel across the area.
    EXPECT_EQ(CountSet(241, 292, 598, 293), 2 * 358);
    const int y1 = static_cast<int>(Ys(1));
    EXPECT_EQ(CountSet(241, y1, 598, y1), 358);
    EXPECT_EQ(CountSet(241, y1 - 1, 598, y1 - 1), 2);   // crossed by the grid lines X = 1, 2
    const int xs = static_cast<int>(Xs(1));
    EXPECT_EQ(CountSet(xs, 81, xs, 398), 318);
}

TEST_F(GraphTest, WholeXStepAtHalvesIsLabelledRounded) {
    Prepare(0.5, 10, 1, -2, 4, 1);
    graph::DrawAxes(false);
    for (int k = 0; k <= 9; ++k) {
        const double v = 0.5 + k;
        const std::string label = std::to_string(k + 1);
        const int x = RoundI(Xs(v)) - 4 * static_cast<int>(label.size()) + 2;
        EXPECT_EQ(AnkTextMismatches(x, 404, label, 7), 0) << v;
        EXPECT_EQ(Pixel(static_cast<int>(Xs(v)), 396), 7) << v;
    }
    EXPECT_EQ(Pixel(static_cast<int>(Xs(1)), 396), 0);   // no tick at 1
    EXPECT_EQ(CountSet(240, 402, 600, 403), 0);
}

TEST_F(GraphTest, HalfXStepIsLabelledWithTickLabels) {
    Prepare(0.5, 10, 0.5, -2, 4, 4);   // Y labels 0 and 4 only, away from the X labels
    graph::DrawAxes(false);
    EXPECT_EQ(AnkTextMismatches(240 - 12 + 2, 406, "0.5", 7), 0);
    EXPECT_EQ(AnkTextMismatches(RoundI(Xs(1)) - 4 + 2, 406, "1", 7), 0);
    EXPECT_EQ(AnkTextMismatches(RoundI(Xs(1.5)) - 12 + 2, 406, "1.5", 7), 0);
    EXPECT_EQ(AnkTextMismatches(600 - 8 + 2, 406, "10", 7), 0);
    EXPECT_EQ(Pixel(static_cast<int>(Xs(1)), 396), 7);
}

TEST_F(GraphTest, TickRunsAccumulateWithTheirSumsCutTowardZero) {
    // 0.1 + 0.1 + 0.1 cut toward zero is 0.3, not a hair above: the tick at
    // the right edge is drawn.
    Prepare(0, 0.3, 0.1, -2, 4, 4);
    graph::DrawAxes(false);
    EXPECT_EQ(AnkTextMismatches(RoundI(Xs(0.3)) - 12 + 2, 406, "0.3", 7), 0);
    EXPECT_EQ(AnkTextMismatches(RoundI(Xs(0.2)) - 12 + 2, 406, "0.2", 7), 0);
}

// X 0 to 2 by 0.1: 180 pixels a unit.  The tick values are sums of tenths
// cut toward zero, at or a hair below the multiples of 0.1, and their
// products with 180 are cut toward zero as well, so from 0.3 on each mark
// falls on the column before the multiple's: 293, 311, 329, ... (to nearest
// 180 * 0.3 rounds up to 54, column 294).  The run reaches 2 as
// 1.9999999999999984 and draws its tick on column 599.
TEST_F(GraphTest, TenthTicksStandOnTheColumnsOfTheirSumsCutTowardZero) {
    Prepare(0, 2, 0.1, -2, 4, 4);
    graph::DrawAxes(false);
    const graph_model::Mapping m = graph_model::Map(0, 2, -2, 4);
    const std::vector<double> ticks = graph_model::UpwardRun(0, 0.1, 2);
    ASSERT_EQ(ticks.size(), 21u);
    std::vector<int> columns;
    for (double v : ticks) columns.push_back(graph_model::Trunc(m.Xs(v)));
    EXPECT_EQ(std::vector<int>(columns.begin() + 3, columns.begin() + 6), (std::vector<int>{293, 311, 329}));
    EXPECT_EQ(columns.back(), 599);
    for (std::size_t i = 1; i < columns.size(); ++i) {
        const int x = columns[i];
        EXPECT_EQ(CountSet(x, 395, x, 399), 5) << ticks[i];
        EXPECT_EQ(CountSet(x + 1, 395, x + 1, 399), x + 1 == 600 ? 5 : 0) << ticks[i];
    }
}

TEST_F(GraphTest, YRangeAboveZeroHasNoZeroLineNorExtraZero) {
    Prepare(0, 10, 1, 5, 10, 1);
    graph::DrawAxes(false);
    // scale 64, Y = 0 at row 720: a zero line would be bent onto row 479.
    EXPECT_EQ(CountSet(0, 404, 639, 479), CountSet(0, 404, 639, 421));   // only the X labels
    EXPECT_EQ(CountSet(0, 430, 639, 479), 0);
    for (int v = 5; v <= 10; ++v) {
        const std::string label = std::to_string(v);
        EXPECT_EQ(AnkTextMismatches(240 - 8 * static_cast<int>(label.size()) - 4, RoundI(Ys(v)) - 7,
                                    label, 7), 0) << v;
    }
    EXPECT_EQ(CountSet(241, 81, 245, 399), 4 * 5);   // the ticks 6 to 9
}

TEST_F(GraphTest, YRangeBelowZeroIsDrawnByTheDownwardRunOnly) {
    Prepare(0, 10, 1, -10, -5, 1);
    graph::DrawAxes(false);
    for (int v = -10; v <= -5; ++v) {
        const std::string label = std::to_string(v);
        EXPECT_EQ(AnkTextMismatches(240 - 8 * static_cast<int>(label.size()) - 4, RoundI(Ys(v)) - 7,
                                    label, 7), 0) << v;
    }
    // Y = -4 would be at row 16; nothing was drawn above the frame but the name.
    EXPECT_EQ(CountSet(0, 0, 639, 50), 0);
    EXPECT_EQ(CountSet(241, 81, 245, 399), 4 * 5);
    // 1.001 * -10 stops the run before -11 (row 464).
    EXPECT_EQ(CountSet(200, 440, 239, 479), 0);
}

TEST_F(GraphTest, XRangeBelowZeroIsDrawnByTheDownwardRunOnly) {
    Prepare(-10, -5, 1, -2, 4, 4);
    graph::DrawAxes(false);
    for (int v = -10; v <= -5; ++v) {
        const std::string label = std::to_string(v);
        const int x = RoundI(Xs(v)) - 4 * static_cast<int>(label.size()) + 2;
        EXPECT_EQ(AnkTextMismatches(x, 404, label, 7), 0) << v;
    }
    // X = -4 would be at 672, bent onto column 639; X = 0 likewise.
    EXPECT_EQ(CountSet(612, 0, 639, 479), 0);
}

TEST_F(GraphTest, WholeStepTestsDifferBetweenTheAxes) {
    Prepare(0, 1.999, 0.9995, 0, 1.999, 0.9995);
    graph::DrawAxes(false);
    // Y: |0.9995 - 1| < 0.001, labelled as the integer 1.
    EXPECT_EQ(AnkTextMismatches(240 - 8 - 4, RoundI(Ys(0.9995)) - 7, "1", 7), 0);
    // X: 0.9995 - 0 is not below 0.001, labelled 0.9995.
    EXPECT_EQ(AnkTextMismatches(RoundI(Xs(0.9995)) - 24 + 2, 406, "0.9995", 7), 0);
}

TEST_F(GraphTest, TinyWholeYStepLabelsZeroAndMinusZero) {
    Prepare(0, 10, 1, -0.01, 0.01, 0.0005);
    graph::DrawAxes(false);
    // Labels 8 pixels apart overlap; the last of each run stays whole.
    EXPECT_EQ(AnkTextMismatches(240 - 8 - 4, 73, "0", 7), 0);
    EXPECT_EQ(AnkTextMismatches(240 - 16 - 4, 393, "-0", 7), 0);
}

TEST_F(GraphTest, NegativeXRangeWithZeroTickVisitedByBothRuns) {
    Prepare(-2, 2, 1, -2, 4, 1);
    graph::DrawAxes(false);
    EXPECT_EQ(AnkTextMismatches(RoundI(Xs(0)) - 3, 406, "0", 7), 0);
    EXPECT_EQ(AnkTextMismatches(RoundI(Xs(-1)) - 8 + 2, 404, "-1", 7), 0);
    EXPECT_EQ(AnkTextMismatches(RoundI(Xs(1)) - 4 + 2, 404, "1", 7), 0);
    const int xs = static_cast<int>(Xs(0));
    EXPECT_EQ(CountSet(xs, 81, xs, 399), 319);   // the zero line X = 0
}

TEST_F(GraphTest, TickLabelsOfTheDownwardXRunStandTwoPixelsLeftOfTheUpwardOnes) {
    Prepare(-1, 1, 0.5, -2, 4, 4);
    graph::DrawAxes(false);
    // Run C: x = ROUND(xs) - 4 L; run D: x = ROUND(xs) - 4 L + 2.
    EXPECT_EQ(AnkTextMismatches(RoundI(Xs(-0.5)) - 16, 406, "-0.5", 7), 0);
    EXPECT_EQ(AnkTextMismatches(RoundI(Xs(-1)) - 8, 406, "-1", 7), 0);
    EXPECT_EQ(AnkTextMismatches(RoundI(Xs(0.5)) - 12 + 2, 406, "0.5", 7), 0);
    EXPECT_EQ(AnkTextMismatches(RoundI(Xs(1)) - 4 + 2, 406, "1", 7), 0);
    EXPECT_EQ(AnkTextMismatches(RoundI(Xs(0)) - 3, 406, "0", 7), 0);
}

TEST_F(GraphTest, UpwardRunFarAboveZeroStartsNearItsRange) {
    // 200,000 ticks below yLow: the run starts just below 20000 by
    // multiplication, at 199999 steps of 0.1 (cut toward zero 19999.899...97),
    // and goes on by additions.  Cut toward zero, the sum that reaches 20000
    // stays a hair below it, as it does counting from 0: the first tick drawn
    // is 20000.1.
    Prepare(0, 10, 1, 20000, 20001, 0.1);
    graph::DrawAxes(false);
    EXPECT_EQ(CountSet(0, 393, 239, 399), 0);   // no label 20k at the bottom edge
    EXPECT_EQ(CountSet(241, 399, 245, 399), 0);
    EXPECT_EQ(AnkTextMismatches(240 - 56 - 3, RoundI(Ys(20000.1)) - 7, "20000.1", 7), 0);
    EXPECT_EQ(AnkTextMismatches(240 - 56 - 3, RoundI(Ys(20000.5)) - 7, "20000.5", 7), 0);
    EXPECT_EQ(Pixel(243, static_cast<int>(Ys(20000.5))), 7);
}

TEST_F(GraphTest, NoRunHangsOnNarrowRangesOrBadSteps) {
    struct Case { double xLow, xHigh, xTick, yLow, yHigh, yTick; };
    const Case cases[] = {
        {-32767, -32766.99999, 1e-7, -32767, -32766.99999, 1e-7},
        {0, 1, 1, 32766.99999, 32767, 1e-7},
        {1, 1 + 1e-15, 1e-17, 32000, 32000 + 1e-11, 1e-13},   // steps lost in the additions
        {0, 10, -1, -5, 5, 0},
        {-10, 10, 0, -5, 5, -2},
        {-10, 10, 1e-300, 9999.9999, 10000, 1e-6},
    };
    for (const Case& c : cases) {
        support::Boot();
        Prepare(c.xLow, c.xHigh, c.xTick, c.yLow, c.yHigh, c.yTick);
        graph::DrawAxes(false);
        EXPECT_EQ(Pixel(240, 200), 7);
    }
}

TEST_F(GraphTest, AxesSetTheLinePatternSolid) {
    platform::vga::SetLinePattern(0x0F0F);
    Prepare(0, 2.8, 1, -2, 4, 1);
    graph::DrawAxes(false);
    for (int x = 240; x <= 600; ++x) ASSERT_EQ(Pixel(x, 80), 7) << x;
}

}  // namespace
