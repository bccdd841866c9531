// PDF files: the vector page, and the printer's pages as images at their
// resolution.  cairo and fontconfig, with their many libraries, are loaded
// only when a PDF is written: the writer is the library libkurvix_pdf.so
// beside the program (src/hosts/pdf/), reached through the entries below.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "hosts/output_file.h"
#include "hosts/vector_page.h"

namespace hosts {

// A page of the printer: width x height dots at `dotsPerInch`, on paper of
// `paperHeight` dots (the image at its top).  Row y as width palette
// indices: 0 white paper, 1 a black dot.
struct PdfBitmapPage {
    int width = 0;
    int height = 0;
    int paperHeight = 0;
    int dotsPerInch = 180;
    std::function<void(int y, std::uint8_t* row)> rows;
};

// The page drawn so far (the page record's items) as a one-page PDF of 640 x
// 480 points, its texts in a Japanese font found through fontconfig.
bool WritePagePdf(OutputFile& out);
bool WriteVectorPdf(OutputFile& out, const VectorPage& page);
// Pages of the printer as a PDF, one image a page, dots at their size.
bool WriteBitmapPdf(OutputFile& out, const std::vector<PdfBitmapPage>& pages);

// The interface of libkurvix_pdf.so: the writer hands its bytes to `write`,
// and says why it failed in `error`.
struct PdfSink {
    std::function<bool(const unsigned char* data, unsigned size)> write;
    std::string error;
    std::string warning;   // something the user should know (no Japanese font)
};
using VectorPdfEntry = bool (*)(const VectorPage* page, PdfSink* sink);
using BitmapPdfEntry = bool (*)(const std::vector<PdfBitmapPage>* pages, PdfSink* sink);
constexpr char kPdfLibrary[] = "libkurvix_pdf.so";
constexpr char kVectorPdfEntry[] = "kurvix_pdf_vector_page";
constexpr char kBitmapPdfEntry[] = "kurvix_pdf_bitmap_pages";

}  // namespace hosts
