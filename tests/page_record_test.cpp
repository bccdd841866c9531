// The page record: drawn again item by item onto a blank page, it gives the
// page pixel for pixel, whatever was drawn, erased, covered or scrolled; and
// it stays small in a long run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "hosts/key_script.h"
#include "platform/console.h"
#include "platform/font.h"
#include "platform/page_record.h"
#include "platform/vga.h"
#include "support.h"

namespace {

namespace vga = platform::vga;
namespace record = platform::page_record;
using record::Item;
using record::Kind;

constexpr std::uint8_t kUntouched = 0xFF;

struct Box {
    int x0, y0, x1, y1;   // x1, y1 exclusive
};

Box BoxOf(const Item& item) {
    switch (item.kind) {
    case Kind::Line:
        return {std::min(item.x1, item.x2), std::min(item.y1, item.y2), std::max(item.x1, item.x2) + 1,
                std::max(item.y1, item.y2) + 1};
    case Kind::Pixel: return {item.x1, item.y1, item.x1 + 1, item.y1 + 1};
    case Kind::Cell: return {item.x1, item.y1, item.x1 + item.width, item.y1 + 16};
    case Kind::Fill: return {item.x1, item.y1, item.x2, item.y2};
    }
    return {0, 0, 0, 0};
}

// One item drawn by the page's own operations onto a page of kUntouched.
void DrawAlone(const Item& item) {
    std::memset(vga::page().pixels, kUntouched, sizeof vga::page().pixels);
    switch (item.kind) {
    case Kind::Line:
        vga::SetLinePattern(item.pattern);
        vga::DrawLine(static_cast<std::int16_t>(item.x1), static_cast<std::int16_t>(item.y1),
                      static_cast<std::int16_t>(item.x2), static_cast<std::int16_t>(item.y2), item.colour);
        vga::SetLinePattern(0xFFFF);
        return;
    case Kind::Pixel: vga::PlotPixel(item.x1, item.y1, item.colour); return;
    case Kind::Cell: {
        std::uint8_t pattern[32] = {};
        if (item.width == 8) {
            std::memcpy(pattern, platform::font::AnkGlyph(static_cast<std::uint8_t>(item.code)), 16);
        } else {
            platform::font::KanjiGlyph(item.code, pattern);
        }
        vga::DrawGlyphCell(item.x1, item.y1, pattern, item.width / 8, item.colour, item.code);
        return;
    }
    case Kind::Fill: vga::FillRect(item.x1, item.y1, item.x2, item.y2, item.colour); return;
    }
}

// The page the record draws, on colour 0; the record is switched off (and
// the page overwritten) on the way.
std::vector<std::uint8_t> Replay() {
    const std::vector<Item> items = record::Items();
    record::SetEnabled(false);
    std::vector<std::uint8_t> page(vga::kWidth * vga::kHeight, 0);
    for (const Item& item : items) {
        DrawAlone(item);
        const Box b = BoxOf(item);
        for (int y = std::max(b.y0, 0); y < std::min({b.y1, vga::kHeight, item.clipBottom}); ++y)
            for (int x = std::max(b.x0, 0); x < std::min(b.x1, vga::kWidth); ++x)
                if (vga::page().pixels[y][x] != kUntouched) page[y * vga::kWidth + x] = vga::page().pixels[y][x];
    }
    return page;
}

std::vector<std::uint8_t> Page() {
    const vga::Page& p = vga::page();
    return std::vector<std::uint8_t>(&p.pixels[0][0], &p.pixels[0][0] + vga::kWidth * vga::kHeight);
}

int Differences(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

// The program run with the record on, from a settings file (or the
// defaults) through a key script.
void RunRecorded(const std::vector<std::string>& params, const std::string& keys) {
    support::Boot(params, "");
    hosts::KeyScript script;
    std::string error;
    ASSERT_TRUE(hosts::ParseKeyScript(keys, script, error)) << error;
    support::Keys().Script(std::move(script));
    record::SetEnabled(true);
    support::RunMain();
}

// Keys from the Name line: the Name typed and Draw chosen, or the formula
// replaced first; and from the Draw line, where a Draw leaves the selection:
// another formula drawn, Erase, Guide, HardCopy.
const std::string kDraw = "{Enter}test{Enter}{Down*18}{Enter}";
std::string DrawFormula(const std::string& formula) {
    return "{Enter}test{Enter}{Up}{Enter}{Del*40}" + formula + "{Enter}{Down*19}{Enter}";
}
std::string DrawAnother(const std::string& formula) {
    return "{Up*19}{Enter}{Del*40}" + formula + "{Enter}{Down*19}{Enter}";
}
const std::string kErase = "{Down}{Enter}{Up}";
const std::string kGuide = "{Down*3}{Enter}{Up*3}";
const std::string kHardCopy = "{Down*5}{Enter}";
// From the Name line back to it: colour 12 and the grid on; a Japanese name
// of the X axis.
const std::string kColourAndGrid = "{Down*20}{Enter}12{Enter}{Down*2}{Enter}{Enter}{Down*4}{Enter}{Up*22}";
const std::string kAxisName = "{Down}{Enter}{Down*3}{Enter}時間{Enter}{Down*4}{Enter}{Up}";

class PageRecordTest : public ::testing::Test {
protected:
    void TearDown() override { record::SetEnabled(false); }
};

TEST_F(PageRecordTest, ProgramRunsDrawnAgainGiveTheirPages) {
    const std::string examples = std::string(KURVIX_SOURCE_DIR) + "/examples/";
    const struct {
        const char* name;
        std::vector<std::string> params;
        std::string keys;
    } runs[] = {
        {"damped", {examples + "damped.fx"}, kDraw},
        {"erf", {examples + "erf.fx"}, kDraw + "EEEE"},
        {"pole", {examples + "pole.fx"}, kDraw + "EEEE"},
        {"throw", {examples + "throw.fx"}, kDraw},
        // a grid, a Japanese axis name, a second curve over the first, then
        // HardCopy (which blanks the form's last lines)
        {"grid, name, two curves, hardcopy", {},
         kColourAndGrid + kAxisName + DrawFormula("Sin(X)") + DrawAnother("Cos(X)*2") + kHardCopy},
        // Erase, Guide over the graph, a refused formula
        {"erase, guide, refused", {},
         DrawFormula("X^2-1") + kErase + DrawAnother("X") + kGuide + DrawAnother("Sin(X")},
    };
    for (const auto& run : runs) {
        RunRecorded(run.params, run.keys);
        const std::vector<std::uint8_t> page = Page();
        EXPECT_GT(record::ItemCount(), 100u) << run.name;
        EXPECT_EQ(Differences(Replay(), page), 0) << run.name;
    }
}

TEST_F(PageRecordTest, ErasuresScrollsAndCoveredItems) {
    // Lines and cells under each other; a patterned line; single pixels.
    const auto layers = [] {
        vga::DrawLine(0, 8, 639, 8, 4);
        vga::SetLinePattern(0xF0F0);
        vga::DrawLine(3, 0, 200, 470, 9);
        vga::SetLinePattern(0xFFFF);
        vga::PlotPixel(5, 9, 14);
        platform::console::WriteString("\x1b[1;1fabc \x93\xfa\x96\x7b");   // "abc 日本" at the top
        vga::DrawLine(-50, 20, 700, 2, 12);                              // over the text, off the page
        platform::console::WriteString("\x1b[1;3f\x1b[K");                // erased from column 3
    };
    // Rows written past the last one scroll the page up: what was drawn
    // below the page does not come up with it.
    const auto scrolled = [&] {
        layers();
        vga::DrawLine(10, 300, 600, 700, 11);
        platform::console::WriteString("\x1b[28;1f");
        for (int i = 0; i < 5; ++i) platform::console::WriteString("row\r\n");
        vga::DrawLine(100, 470, 300, 479, 10);
    };
    const struct {
        const char* name;
        std::function<void()> draw;
    } cases[] = {{"layers", layers}, {"scrolled", scrolled}};
    for (const auto& c : cases) {
        support::Boot();
        record::SetEnabled(true);
        c.draw();
        const std::vector<std::uint8_t> page = Page();
        EXPECT_EQ(Differences(Replay(), page), 0) << c.name;
    }
}

TEST_F(PageRecordTest, RandomDrawingDrawnAgainGivesThePage) {
    support::Boot();
    std::mt19937 random(20261220);
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int round = 0; round < 4; ++round) {
        record::SetEnabled(true);
        for (int op = 0; op < 3000; ++op) {
            switch (pick(0, 9)) {
            case 0: case 1: case 2:
                vga::SetLinePattern(pick(0, 3) == 0 ? static_cast<std::uint16_t>(pick(1, 0xFFFF)) : 0xFFFF);
                vga::DrawLine(static_cast<std::int16_t>(pick(-100, 740)), static_cast<std::int16_t>(pick(-100, 580)),
                              static_cast<std::int16_t>(pick(-100, 740)), static_cast<std::int16_t>(pick(-100, 580)),
                              pick(0, 15));
                break;
            case 3: vga::PlotPixel(pick(-2, 641), pick(-2, 481), pick(0, 15)); break;
            case 4: {   // a character cell anywhere, even half off the page
                const bool wide = pick(0, 1);
                std::uint8_t pattern[32] = {};
                std::uint16_t code = static_cast<std::uint16_t>(pick(0x20, 0xDF));
                if (wide) {
                    code = static_cast<std::uint16_t>(pick(0x889F, 0x9872));
                    platform::font::KanjiGlyph(code, pattern);
                } else {
                    std::memcpy(pattern, platform::font::AnkGlyph(static_cast<std::uint8_t>(code)), 16);
                }
                vga::DrawGlyphCell(pick(-20, 650), pick(-20, 490), pattern, wide ? 2 : 1, pick(0, 15), code);
                break;
            }
            case 5: vga::FillRect(pick(-10, 640), pick(-10, 480), pick(0, 650), pick(0, 490), pick(0, 15)); break;
            case 6: case 7: {   // the console: text, erase to the end of a row
                char at[32];
                std::snprintf(at, sizeof at, "\x1b[%d;%df", pick(1, 30), pick(1, 80));
                platform::console::WriteString(at);
                platform::console::WriteString(pick(0, 2) ? "Kurvix \x8e\x9e\x8a\xd4" : "\x1b[K");
                break;
            }
            case 8:
                if (pick(0, 5) == 0) {
                    platform::console::WriteString("\x1b[30;1f\n\n");   // two scrolls
                }
                break;
            case 9:
                if (pick(0, 200) == 0) platform::console::WriteString("\x1b[2J");
                break;
            }
        }
        vga::SetLinePattern(0xFFFF);
        const std::vector<std::uint8_t> page = Page();
        EXPECT_LE(record::ItemCount(), 3000u);
        EXPECT_EQ(Differences(Replay(), page), 0) << "round " << round;
    }
}

TEST_F(PageRecordTest, AFullClearDropsEverythingAndOffLeavesNothing) {
    support::Boot();
    record::SetEnabled(true);
    vga::DrawLine(0, 0, 100, 100, 7);
    platform::console::WriteString("text");
    EXPECT_EQ(record::ItemCount(), 5u);
    vga::DrawLine(-10, -10, -1, -20, 7);   // nothing of it on the page
    EXPECT_EQ(record::ItemCount(), 5u);
    platform::console::WriteString("\x1b[2J");
    EXPECT_EQ(record::ItemCount(), 0u);
    vga::DrawLine(0, 0, 100, 100, 7);
    vga::DrawLine(0, 0, 100, 100, 3);   // the same pixels: the first is gone
    ASSERT_EQ(record::ItemCount(), 1u);
    EXPECT_EQ(record::Items()[0].colour, 3);
    record::SetEnabled(false);
    vga::DrawLine(0, 0, 100, 100, 7);
    EXPECT_EQ(record::ItemCount(), 0u);
    EXPECT_TRUE(record::Items().empty());
}

// A long run keeps only what can be seen: the form redrawn thousands of
// times, curves drawn and erased, the guide shown again and again.
TEST_F(PageRecordTest, ALongRunStaysSmall) {
    std::string keys = DrawFormula("X");
    for (int i = 0; i < 40; ++i) {
        keys += DrawAnother(i % 2 ? "Sin(X*3)" : "X*X-1");   // drawn over the last curve
        keys += kGuide;
        if (i % 4 == 3) keys += kErase;
    }
    support::Boot({}, "");
    hosts::KeyScript script;
    std::string error;
    ASSERT_TRUE(hosts::ParseKeyScript(keys, script, error)) << error;
    support::Keys().Script(std::move(script));
    std::size_t most = 0;
    support::Keys().AtEveryWait([&] { most = std::max(most, record::ItemCount()); });
    record::SetEnabled(true);
    support::RunMain();
    support::Keys().AtEveryWait(nullptr);
    // A page of text and two curves is a few thousand items.
    EXPECT_LT(most, 6000u);
    EXPECT_LT(record::Slots(), 6000u);
    const std::vector<std::uint8_t> page = Page();
    EXPECT_EQ(Differences(Replay(), page), 0);
}

}  // namespace
