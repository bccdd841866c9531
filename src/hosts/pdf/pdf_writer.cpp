// libkurvix_pdf.so: PDF pages drawn with cairo.  Loaded by the program only
// when it writes a PDF (hosts/pdf_pages.h); it uses nothing of the program
// but the types it is handed.
#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "hosts/pdf/japanese_font.h"
#include "hosts/pdf_pages.h"

namespace hosts::pdf {

namespace {

// Cairo measures PDF surfaces in points of 1/72 inch, so dots become points as dots * 72 /
// dotsPerInch.
constexpr double kPointsPerInch = 72;

// Cairo calls this for each piece of output, with the sink as closure. A false from the sink
// becomes an error status that stays in the surface, where Finish picks it up.
cairo_status_t WriteBytes(void* closure, const unsigned char* data, unsigned int size) {
    auto* sink = static_cast<PdfSink*>(closure);
    return sink->write(data, size) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// Only the low four bits of the index count, so 17 picks entry 1 and a negative index cannot reach
// before the palette.
void SetColour(cairo_t* cr, const VectorPage& page, int index) {
    const VectorRgb& c = page.palette[index & 0x0F];
    cairo_set_source_rgb(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0);
}

// The number of UTF-8 characters in bytes [0, n).
int Characters(const char* text, int n) {
    int count = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx. Counting the other bytes counts the
    // characters, without checking that the text is well formed.
    for (int i = 0; i < n; ++i) count += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    return count;
}

// A text with each character at its cell: cairo's glyphs for the text,
// moved to the cells, shown with the text itself so that the PDF knows
// which characters they are.
void ShowText(cairo_t* cr, const VectorShape& s) {
    // The code below reads ys.front() and xs.size() - 1, which need at least one cell. ys is read
    // at the same indices as xs, so it must be at least as long.
    if (s.xs.empty()) return;
    cairo_scaled_font_t* font = cairo_get_scaled_font(cr);
    const double baseline = s.ys.front() + kTextBaseline;
    cairo_glyph_t* glyphs = nullptr;
    int glyphCount = 0;
    cairo_text_cluster_t* clusters = nullptr;
    int clusterCount = 0;
    cairo_text_cluster_flags_t flags{};
    const char* text = s.text.c_str();
    const int length = static_cast<int>(s.text.size());
    // The glyphs are laid out from x 0 because only their distances within a cluster are used; the
    // loop below gives them their places on the page.
    if (cairo_scaled_font_text_to_glyphs(font, 0, baseline, text, length, &glyphs, &glyphCount, &clusters,
                                         &clusterCount, &flags) != CAIRO_STATUS_SUCCESS) {
        return;
    }
    // Three positions advance together, since a cluster can join several bytes, characters and
    // glyphs: the next glyph, the next byte of the text and the next character, which selects the
    // cell.
    int glyph = 0, byte = 0, character = 0;
    for (int c = 0; c < clusterCount; ++c) {
        const cairo_text_cluster_t& cluster = clusters[c];
        const std::size_t at = static_cast<std::size_t>(character);
        // Characters beyond the last cell share that cell: with 3 cells, character 4 goes to cell
        // 2.
        const std::size_t cell = at < s.xs.size() ? at : s.xs.size() - 1;
        // Taken before the inner loop overwrites it. Glyphs of one cluster keep their distances:
        // glyphs at 20 and 23 in a cell at 100 land at 100 and 103.
        const double startX = glyph < glyphCount ? glyphs[glyph].x : 0;
        for (int g = 0; g < cluster.num_glyphs && glyph + g < glyphCount; ++g) {
            glyphs[glyph + g].x = s.xs[cell] + (glyphs[glyph + g].x - startX);
            glyphs[glyph + g].y = s.ys[cell] + kTextBaseline;
        }
        // A cluster of several characters uses up as many cells, so the following cluster still
        // starts at the cell of its own first character.
        character += Characters(text + byte, cluster.num_bytes);
        byte += cluster.num_bytes;
        glyph += cluster.num_glyphs;
    }
    cairo_show_text_glyphs(cr, text, length, glyphs, glyphCount, clusters, clusterCount, flags);
    cairo_glyph_free(glyphs);
    cairo_text_cluster_free(clusters);
}

void DrawShape(cairo_t* cr, const VectorPage& page, const VectorShape& s) {
    SetColour(cr, page, s.colour);
    switch (s.kind) {
    case VectorShape::Kind::Rect:
        cairo_rectangle(cr, s.x, s.y, s.w, s.h);
        cairo_fill(cr);
        return;
    case VectorShape::Kind::Polyline:
        if (s.points.empty()) return;
        cairo_set_line_width(cr, 1);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        if (s.dashes.empty()) {
            // Square caps lengthen the line by half its width, 0.5 units, at each end, so that the
            // end points are covered.
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
            // The dash pattern is state of the context, so one left by an earlier shape would
            // otherwise carry over to this solid line.
            cairo_set_dash(cr, nullptr, 0, 0);
        } else {
            // Square caps would add 0.5 units to both ends of every dash, making a dash of 2 units
            // 3 long and its gap 1 shorter.
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
            cairo_set_dash(cr, s.dashes.data(), static_cast<int>(s.dashes.size()), s.dashOffset);
        }
        cairo_move_to(cr, s.points[0].x, s.points[0].y);
        for (std::size_t i = 1; i < s.points.size(); ++i) cairo_line_to(cr, s.points[i].x, s.points[i].y);
        cairo_stroke(cr);
        return;
    case VectorShape::Kind::Text:
        ShowText(cr, s);
        return;
    }
}

// Ends the document and releases both objects. The order matters: the context's status is read
// before it is destroyed, and the surface's only after cairo_surface_finish, which writes the
// remaining bytes through WriteBytes and can still fail. A reason already in the sink is kept.
bool Finish(cairo_t* cr, cairo_surface_t* surface, PdfSink* sink) {
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS && sink->error.empty()) sink->error = cairo_status_to_string(status);
    return status == CAIRO_STATUS_SUCCESS;
}

// Cairo returns an error surface rather than null on failure, so nothing is checked here and
// Finish reports it. The surface keeps the sink pointer, so the sink must live until Finish.
cairo_surface_t* NewDocument(PdfSink* sink, double width, double height) {
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(WriteBytes, sink, width, height);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Kurvix");
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, "Kurvix");
    return surface;
}

// Row y of a printer page into an A1 image: cairo keeps the first pixel of a
// word in its lowest bit on a little-endian machine, in its highest
// otherwise.
void FillRow(const std::uint8_t* indices, int width, std::uint32_t* words) {
    for (int x = 0; x < width; ++x) {
        // Bits are only set, never cleared, so the caller must hand over zeroed words. Column 33
        // is bit 1 of words[1]: the mask is 2 on a little-endian machine and 0x40000000 otherwise.
        if (indices[x] == 0) continue;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        words[x / 32] |= 1u << (x % 32);
#else
        words[x / 32] |= 0x80000000u >> (x % 32);
#endif
    }
}

bool DrawBitmapPage(cairo_t* cr, const PdfBitmapPage& page) {
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_A1, page.width, page.height);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return false;
    }
    // Cairo requires a flush before the pixels are touched directly, and cairo_surface_mark_dirty
    // afterwards, so that it does not use stale contents.
    cairo_surface_flush(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(page.width));
    for (int y = 0; y < page.height; ++y) {
        // Entries that the page's function leaves alone come out white instead of repeating the
        // row before.
        std::fill(row.begin(), row.end(), 0);
        page.rows(y, row.data());
        // The stride is in bytes and can exceed the bits of the width, because cairo pads each row
        // to whole words.
        auto* words = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        std::memset(words, 0, static_cast<std::size_t>(stride));
        FillRow(row.data(), page.width, words);
    }
    cairo_surface_mark_dirty(image);
    // The context is shared by all pages of the document; without save and restore the scale would
    // multiply from page to page.
    cairo_save(cr);
    // At 180 dots per inch this is 72 / 180 = 0.4 points per dot.
    const double scale = kPointsPerInch / page.dotsPerInch;
    cairo_scale(cr, scale, scale);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_pattern_t* mask = cairo_pattern_create_for_surface(image);
    // Scaling must not blend neighbouring dots into greys, so each sample takes the nearest dot.
    cairo_pattern_set_filter(mask, CAIRO_FILTER_NEAREST);
    // The image serves as a mask: set bits let the black source through, and clear bits leave the
    // paper unpainted.
    cairo_mask(cr, mask);
    cairo_pattern_destroy(mask);
    cairo_restore(cr);
    cairo_surface_destroy(image);
    return true;
}

}  // namespace

}  // namespace hosts::pdf

// C linkage keeps the name unmangled, so that dlsym finds it by the string kVectorPdfEntry; the
// two must stay the same. The page's units are used directly as points.
extern "C" __attribute__((visibility("default"))) bool kurvix_pdf_vector_page(const hosts::VectorPage* page,
                                                                              hosts::PdfSink* sink) {
    using namespace hosts::pdf;
    cairo_surface_t* surface = NewDocument(sink, page->width, page->height);
    cairo_t* cr = cairo_create(surface);
    cairo_font_face_t* face = JapaneseFontFace(sink->warning);
    if (face) cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, hosts::kTextSize);
    // Palette entry 0 is the ground, painted over the whole page before any shape.
    SetColour(cr, *page, 0);
    cairo_paint(cr);
    for (const hosts::VectorShape& s : page->shapes) {
        // A shape shows only above its clipBottom: with 300 on a page 480 high, rows from 300 down
        // are cut off, and 0 or less hides it entirely. A cairo clip can only shrink, so restoring
        // the saved state is what removes it for the next shape.
        const bool clipped = s.clipBottom < page->height;
        if (clipped) {
            cairo_save(cr);
            cairo_rectangle(cr, 0, 0, page->width, s.clipBottom > 0 ? s.clipBottom : 0);
            cairo_clip(cr);
        }
        DrawShape(cr, *page, s);
        if (clipped) cairo_restore(cr);
    }
    cairo_show_page(cr);
    const bool ok = Finish(cr, surface, sink);
    // This gives back the reference that JapaneseFontFace handed to the caller; the context held
    // its own.
    if (face) cairo_font_face_destroy(face);
    return ok;
}

extern "C" __attribute__((visibility("default"))) bool kurvix_pdf_bitmap_pages(
    const std::vector<hosts::PdfBitmapPage>* pages, hosts::PdfSink* sink) {
    using namespace hosts::pdf;
    // The page's width or height in points. The paper's height counts when it exceeds the image's:
    // 1000 dot rows on paper of 1980 at 180 dots per inch give 1980 * 72 / 180 = 792 points.
    const auto size = [](const hosts::PdfBitmapPage& p, bool wide) {
        return (wide ? p.width : std::max(p.height, p.paperHeight)) * kPointsPerInch / p.dotsPerInch;
    };
    if (pages->empty()) {
        sink->error = "no page";
        return false;
    }
    cairo_surface_t* surface = NewDocument(sink, size(pages->front(), true), size(pages->front(), false));
    cairo_t* cr = cairo_create(surface);
    bool drawn = true;
    for (const hosts::PdfBitmapPage& page : *pages) {
        // Pages may differ in size, and cairo takes a new size only before anything is drawn on
        // the page.
        cairo_pdf_surface_set_size(surface, size(page, true), size(page, false));
        drawn = drawn && DrawBitmapPage(cr, page);
        cairo_show_page(cr);
    }
    // Set before Finish, which fills in an error only when there is none.
    if (!drawn && sink->error.empty()) sink->error = "out of memory";
    // Finish stands first so that it runs, and frees the context and surface, even when a page
    // could not be drawn.
    return Finish(cr, surface, sink) && drawn;
}
