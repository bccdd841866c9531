#include "hosts/vector_page.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "platform/font.h"
#include "platform/text.h"
#include "platform/vga.h"

namespace hosts {

namespace {

using platform::page_record::Item;
using platform::page_record::Kind;

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

VectorShape Rect(double x, double y, double w, double h, int colour, int clipBottom) {
    VectorShape s;
    s.kind = VectorShape::Kind::Rect;
    s.colour = static_cast<std::uint8_t>(colour);
    s.clipBottom = clipBottom;
    s.x = x;
    s.y = y;
    s.w = w;
    s.h = h;
    return s;
}

// What a cell shows: nothing, a character, or a pattern that no character
// stands for.
struct CellShow {
    enum class What { Blank, Character, Pattern } what = What::Blank;
    std::string utf8;
    std::uint8_t pattern[32] = {};
};

bool Empty(const std::uint8_t* pattern, int size) {
    for (int i = 0; i < size; ++i)
        if (pattern[i] != 0) return false;
    return true;
}

CellShow ShowOf(const Item& cell) {
    CellShow show;
    const bool single = cell.width == 8;
    std::string sjis;
    if (single) {
        const auto code = static_cast<std::uint8_t>(cell.code);
        const std::uint8_t* glyph = platform::font::AnkGlyph(code);
        std::copy(glyph, glyph + 16, show.pattern);
        sjis.push_back(static_cast<char>(code));
    } else {
        if (!platform::font::KanjiGlyph(cell.code, show.pattern)) return show;   // blank
        sjis.push_back(static_cast<char>(cell.code >> 8));
        sjis.push_back(static_cast<char>(cell.code & 0xFF));
    }
    if (Empty(show.pattern, single ? 16 : 32)) return show;
    const auto first = static_cast<std::uint8_t>(sjis[0]);
    const bool control = single && (first < 0x20 || first == 0x7F || (first >= 0x80 && first < 0xA1) || first > 0xDF);
    std::string utf8 = control ? std::string() : platform::SjisToUtf8(sjis);
    if (utf8.empty() || utf8.find(kReplacement) != std::string::npos) {
        show.what = CellShow::What::Pattern;
        return show;
    }
    show.what = CellShow::What::Character;
    show.utf8 = std::move(utf8);
    return show;
}

// The set bits of a cell's pattern as rectangles, one per run of a row.
void AddPattern(const Item& cell, const std::uint8_t* pattern, std::vector<VectorShape>& shapes) {
    const int bytesPerRow = cell.width / 8;
    for (int r = 0; r < 16; ++r) {
        int run = -1;
        for (int b = 0; b <= cell.width; ++b) {
            const bool set = b < cell.width && (pattern[r * bytesPerRow + b / 8] & (0x80u >> (b % 8)));
            if (set && run < 0) run = b;
            if (!set && run >= 0) {
                shapes.push_back(Rect(cell.x1 + run, cell.y1 + r, b - run, 1, cell.colour, cell.clipBottom));
                run = -1;
            }
        }
    }
}

// Cells drawn one after the other: their background, then their characters
// as one text.
void AddCells(const std::vector<Item>& run, std::vector<VectorShape>& shapes) {
    // The background of each stretch of cells on the same row.
    std::size_t from = 0;
    for (std::size_t i = 1; i <= run.size(); ++i) {
        if (i < run.size() && run[i].y1 == run[from].y1) continue;
        const Item& last = run[i - 1];
        shapes.push_back(Rect(run[from].x1, run[from].y1, last.x1 + last.width - run[from].x1, 16, 0,
                              run[from].clipBottom));
        from = i;
    }
    VectorShape text;
    text.kind = VectorShape::Kind::Text;
    text.colour = run.front().colour;
    text.clipBottom = run.front().clipBottom;
    text.y = run.front().y1;
    // Blanks between characters stay in the text, so that it reads (and is
    // copied) as it stands on the page; those at either end are left out.
    std::string blanks;
    std::vector<const Item*> blankCells;
    const auto add = [&text](const Item& cell, const std::string& utf8) {
        text.text += utf8;
        text.xs.push_back(cell.x1);
        text.ys.push_back(cell.y1);
        text.widths.push_back(cell.width);
    };
    for (const Item& cell : run) {
        CellShow show = ShowOf(cell);
        if (show.what == CellShow::What::Pattern) AddPattern(cell, show.pattern, shapes);
        if (show.what != CellShow::What::Character) {
            if (!text.text.empty()) blankCells.push_back(&cell);
            continue;
        }
        for (const Item* blank : blankCells) add(*blank, " ");
        blankCells.clear();
        add(cell, show.utf8);
    }
    if (!text.text.empty()) shapes.push_back(std::move(text));
}

// Whether a cell goes on with the cells before it: of their colour, right
// after the last, at most a few pixels above or below the first.
bool Continues(const std::vector<Item>& run, const Item& cell) {
    constexpr int kRise = 3;
    const Item& last = run.back();
    return cell.colour == last.colour && cell.clipBottom == last.clipBottom && cell.x1 == last.x1 + last.width &&
           std::abs(cell.y1 - run.front().y1) <= kRise;
}

// A patterned line: its steps (pixels) as dashes along the line from half a
// step before the first pixel's centre to half a step after the last.
VectorShape PatternedLine(const Item& line) {
    VectorShape s;
    s.kind = VectorShape::Kind::Polyline;
    s.colour = line.colour;
    s.clipBottom = line.clipBottom;
    const double x1 = line.x1 + 0.5, y1 = line.y1 + 0.5, x2 = line.x2 + 0.5, y2 = line.y2 + 0.5;
    const int steps = std::max(std::abs(line.x2 - line.x1), std::abs(line.y2 - line.y1)) + 1;
    const double length = std::hypot(x2 - x1, y2 - y1);
    const double step = length / (steps - 1);
    const double ux = (x2 - x1) / length, uy = (y2 - y1) / length;
    s.points.push_back({x1 - ux * step / 2, y1 - uy * step / 2});
    s.points.push_back({x2 + ux * step / 2, y2 + uy * step / 2});
    // The runs of the pattern from a bit that starts a run of set bits.
    const auto bit = [&](int i) { return (line.pattern & (0x8000u >> (i & 15))) != 0; };
    int start = 0;
    while (start < 16 && !(bit(start) && !bit(start + 15))) ++start;
    if (start == 16) start = 0;
    int i = 0;
    while (i < 16) {
        const bool on = bit(start + i);
        int n = 0;
        while (i < 16 && bit(start + i) == on) {
            ++n;
            ++i;
        }
        s.dashes.push_back(n * step);
    }
    if (s.dashes.size() % 2 != 0) s.dashes.push_back(0);
    s.dashOffset = ((16 - start) % 16) * step;
    return s;
}

void AddLine(const Item& line, std::vector<VectorShape>& shapes) {
    const bool solid = line.pattern == 0xFFFF;
    const bool point = line.x1 == line.x2 && line.y1 == line.y2;
    if (solid && !shapes.empty()) {
        VectorShape& last = shapes.back();
        if (last.kind == VectorShape::Kind::Polyline && last.dashes.empty() && last.colour == line.colour &&
            last.clipBottom == line.clipBottom && last.points.back().x == line.x1 + 0.5 &&
            last.points.back().y == line.y1 + 0.5) {
            if (!point) last.points.push_back({line.x2 + 0.5, line.y2 + 0.5});
            return;
        }
    }
    if (point) {
        // A line of one step is its pixel (when its pattern shows it: the
        // record keeps only lines that painted something).
        shapes.push_back(Rect(line.x1, line.y1, 1, 1, line.colour, line.clipBottom));
        return;
    }
    if (!solid) {
        shapes.push_back(PatternedLine(line));
        return;
    }
    VectorShape s;
    s.kind = VectorShape::Kind::Polyline;
    s.colour = line.colour;
    s.clipBottom = line.clipBottom;
    s.points.push_back({line.x1 + 0.5, line.y1 + 0.5});
    s.points.push_back({line.x2 + 0.5, line.y2 + 0.5});
    shapes.push_back(std::move(s));
}

VectorPage EmptyPage() {
    VectorPage page;
    for (int i = 0; i < 16; ++i) {
        const platform::vga::Rgb& c = platform::vga::kPalette[i];
        page.palette[i] = VectorRgb{c.r, c.g, c.b};
    }
    return page;
}

VectorPage PageOfPixels() {
    VectorPage page = EmptyPage();
    const platform::vga::Page& pixels = platform::vga::page();
    for (int y = 0; y < platform::vga::kHeight; ++y) {
        int x = 0;
        while (x < platform::vga::kWidth) {
            const std::uint8_t colour = pixels.pixels[y][x];
            int end = x + 1;
            while (end < platform::vga::kWidth && pixels.pixels[y][end] == colour) ++end;
            if (colour != 0) page.shapes.push_back(Rect(x, y, end - x, 1, colour, 480));
            x = end;
        }
    }
    return page;
}

}  // namespace

VectorPage CurrentVectorPage() {
    if (!platform::page_record::Enabled()) return PageOfPixels();
    return BuildVectorPage(platform::page_record::Items());
}

VectorPage BuildVectorPage(const std::vector<Item>& items) {
    VectorPage page = EmptyPage();
    std::vector<Item> run;
    const auto endRun = [&] {
        if (!run.empty()) AddCells(run, page.shapes);
        run.clear();
    };
    for (const Item& item : items) {
        if (item.kind == Kind::Cell) {
            if (!run.empty() && !Continues(run, item)) endRun();
            run.push_back(item);
            continue;
        }
        endRun();
        switch (item.kind) {
        case Kind::Line:
            AddLine(item, page.shapes);
            break;
        case Kind::Pixel:
            page.shapes.push_back(Rect(item.x1, item.y1, 1, 1, item.colour, item.clipBottom));
            break;
        case Kind::Fill:
            page.shapes.push_back(
                Rect(item.x1, item.y1, item.x2 - item.x1, item.y2 - item.y1, item.colour, item.clipBottom));
            break;
        case Kind::Cell:
            break;
        }
    }
    endRun();
    return page;
}

}  // namespace hosts
