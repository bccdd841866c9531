/*
 * Collects the virtual printer's pages and writes them all as one PDF, anew at each write. A page
 * the paper has left goes through Keep, which packs and compresses its dots into `kept_`; Write
 * then lists the kept pages in order, adds the page still in the printer, and hands WriteBitmapPdf
 * a row function for each. Rows are thus produced only as the document is drawn.
 */
#include "hosts/printer_pdf.h"

#include "hosts/messages.h"

#include <zlib.h>

#include <memory>
#include <vector>

#include "hosts/output_file.h"
#include "hosts/pdf_pages.h"
#include "hosts/printer_sinks.h"
#include "hosts/virtual_printer.h"

namespace hosts {

namespace {

// A page that is done: its dots, eight to a byte, compressed.
struct KeptPage {
    int width = 0, height = 0;
    std::vector<unsigned char> packed;
};

// Rounds up to whole bytes: 1440 dots take 180 bytes, 1441 take 181.
std::size_t RowBytes(int width) { return static_cast<std::size_t>(width + 7) / 8; }

class PdfPrinter : public VirtualPrinterSink {
public:
    PdfPrinter(std::string path, PrinterStopped stopped) : VirtualPrinterSink(std::move(stopped)), path_(std::move(path)) {
        printer_.SetPageDone([this](const VirtualPrinter& p) { Keep(p); });
    }
    // Write is pure virtual in the base class, so the final document has to be written while this
    // part of the object still exists.
    ~PdfPrinter() override { Close(); }

private:
    // Called by the printer as a page ends; its dots are copied now because the printer goes on to
    // the next page afterwards.
    void Keep(const VirtualPrinter& p) {
        KeptPage page;
        page.width = p.Width();
        page.height = p.Height();
        const std::size_t rowBytes = RowBytes(page.width);
        std::vector<unsigned char> bits(rowBytes * static_cast<std::size_t>(page.height), 0);
        std::vector<std::uint8_t> row(static_cast<std::size_t>(page.width));
        for (int y = 0; y < page.height; ++y) {
            p.Row(y, row.data());
            // The leftmost dot is the highest bit of its byte: x = 10 sets 0x20 in byte 1 of the
            // row. Write's row function reads the bits back in the same order.
            for (int x = 0; x < page.width; ++x)
                if (row[static_cast<std::size_t>(x)]) bits[y * rowBytes + x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
        }
        // compressBound gives the worst case; compress2 lowers `size` to the bytes really used,
        // and the resize after it trims the buffer to that. Level 1 favours speed over size.
        uLongf size = compressBound(static_cast<uLong>(bits.size()));
        page.packed.resize(size);
        if (compress2(page.packed.data(), &size, bits.data(), static_cast<uLong>(bits.size()), 1) != Z_OK) {
            page.packed.clear();   // drawn blank; not to be expected
        }
        page.packed.resize(size);
        kept_.push_back(std::move(page));
    }

    void Write() override {
        std::vector<PdfBitmapPage> pages;
        // The pages that are done, each unpacked while it is drawn.
        auto unpacked = std::make_shared<std::vector<unsigned char>>();
        for (const KeptPage& kept : kept_) {
            PdfBitmapPage page;
            page.width = kept.width;
            page.height = kept.height;
            page.paperHeight = VirtualPrinter::kPageLength;
            page.dotsPerInch = VirtualPrinter::kDotsPerInch;
            // Row 0 unpacks the whole page into the one buffer all kept pages share, so a page's
            // rows must be asked for from row 0 on and finished before another page is begun.
            // `kept` is a reference into `kept_`, which must not change meanwhile.
            page.rows = [&kept, unpacked](int y, std::uint8_t* row) {
                const std::size_t rowBytes = RowBytes(kept.width);
                if (y == 0) {
                    uLongf size = static_cast<uLongf>(rowBytes * static_cast<std::size_t>(kept.height));
                    unpacked->assign(size, 0);
                    if (uncompress(unpacked->data(), &size, kept.packed.data(), static_cast<uLong>(kept.packed.size())) != Z_OK)
                        std::fill(unpacked->begin(), unpacked->end(), 0);
                }
                for (int x = 0; x < kept.width; ++x)
                    row[x] = ((*unpacked)[y * rowBytes + x / 8] >> (7 - x % 8)) & 1;
            };
            pages.push_back(std::move(page));
        }
        if (printer_.PageBegun()) {
            PdfBitmapPage page;
            page.width = printer_.Width();
            page.height = printer_.Height();
            page.paperHeight = VirtualPrinter::kPageLength;
            page.dotsPerInch = VirtualPrinter::kDotsPerInch;
            page.rows = [this](int y, std::uint8_t* row) { printer_.Row(y, row); };
            pages.push_back(std::move(page));
        }
        if (pages.empty()) return;
        OutputFile out;
        if (out.Open(path_) && WriteBitmapPdf(out, pages) && out.Finish()) return;
        const std::string reason = out.Reason();
        out.Abandon();
        // Later writes still try the whole document again; only the message is held back.
        if (reported_) return;   // one message a run
        reported_ = true;
        ReportLostOutput(TrMark("printed pages"), path_, reason);
    }

    std::string path_;
    std::vector<KeptPage> kept_;
    bool reported_ = false;
};

}  // namespace

std::unique_ptr<VirtualPrinterSink> MakePdfPrinter(const std::string& path, PrinterStopped stopped) {
    return std::make_unique<PdfPrinter>(path, std::move(stopped));
}

}  // namespace hosts
