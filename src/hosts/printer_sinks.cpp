/*
 * Chooses the sink for a printer path and holds two of the kinds: FileSink, which passes raw bytes
 * to an output file, and PngSink, which draws them as numbered pictures. Both do their work in
 * Byte and Flush, and their destructors finish what is still open or pending. A failed write ends
 * in ReportLostOutput, after which FileSink stays silent for good while PngSink goes on trying.
 */
#include "hosts/printer_sinks.h"

#include <cstring>
#include <utility>

#include "hosts/messages.h"
#include "hosts/output_file.h"
#include "hosts/page_formats.h"
#include "hosts/png_file.h"
#include "hosts/print_command.h"
#include "hosts/printer_pdf.h"
#include "hosts/virtual_printer.h"
#include "platform/vga.h"

namespace hosts {

namespace {

constexpr char kPngSuffix[] = ".png";
constexpr std::size_t kPngSuffixSize = sizeof kPngSuffix - 1;

// Compares without regard to ASCII case, so x.PNG matches as well; the length test keeps the index
// from running below zero on short paths.
bool EndsWithPng(const std::string& s) {
    if (s.size() < kPngSuffixSize) return false;
    for (std::size_t i = 0; i < kPngSuffixSize; ++i) {
        char c = s[s.size() - kPngSuffixSize + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != kPngSuffix[i]) return false;
    }
    return true;
}

constexpr const char* kDropped = TrMark("; the printer's bytes are dropped");

// A file or a device: begun at the first byte of the run and kept open, so
// that the later prints of the run follow.  After a failure the bytes are
// dropped and nothing more is said.
class FileSink : public platform::printer::Sink {
public:
    explicit FileSink(std::string path) : path_(std::move(path)) {}
    // A run that sent no byte never opened the file, so nothing is created or replaced. A failure
    // to finish is still reported here.
    ~FileSink() override {
        if (out_.IsOpen() && !out_.Finish()) Fail();
    }

    void Byte(std::uint8_t b) override {
        if (failed_) return;
        if (!out_.IsOpen() && !out_.Open(path_)) {
            Fail();
            return;
        }
        pending_ = true;
        if (!out_.Write(&b, 1)) Fail();
    }

    void Flush() override {
        // Without new bytes since the last flush there is nothing to sync, so repeated waits for a
        // key cost nothing.
        if (failed_ || !pending_) return;
        pending_ = false;
        if (!out_.Sync()) Fail();
    }

private:
    // Sets the latch that makes Byte and Flush return at once, so this message comes once from
    // them. The reason is fetched before Abandon gives the file up.
    void Fail() {
        failed_ = true;
        const std::string reason = out_.Reason();
        out_.Abandon();
        ReportLostOutput(TrMark("printer output"), path_, reason + Tr(kDropped));
    }

    std::string path_;
    OutputFile out_;
    bool pending_ = false;
    bool failed_ = false;
};

// The virtual printer: each page as a black-on-white PNG, written when it is
// done and, while it is being printed on, whenever the program waits for a
// key after bytes arrived.
class PngSink : public VirtualPrinterSink {
public:
    PngSink(std::string path, PrinterStopped stopped) : VirtualPrinterSink(std::move(stopped)), path_(std::move(path)) {
        printer_.SetPageDone([this](const VirtualPrinter& p) { WritePage(p); });
    }
    // The flush has to happen in this destructor: by the time the base's runs, Write has no body
    // to call.
    ~PngSink() override { Flush(); }

private:
    void Write() override {
        if (printer_.PageBegun()) WritePage(printer_);
    }

    // Reached from the page-done function and from Write, so one page may be written several times
    // to the same path, each time with all its dots so far.
    void WritePage(const VirtualPrinter& p) {
        // Indexed by the dot values of Row: 0 is white paper, 1 a black dot.
        static const platform::vga::Rgb kPaper[2] = {{255, 255, 255}, {0, 0, 0}};
        const std::string path = PrinterPagePath(path_, p.Page());
        // The picture is drawn straight from the printer's current page, so `p` must stay
        // unchanged until the PNG is written.
        const PngRows rows = [&p](int y, std::uint8_t* row) { p.Row(y, row); };
        // One message for each page that cannot be written.
        const bool quiet = p.Page() == reportedPage_;
        OutputFile out;
        if (out.Open(path) &&
            WriteIndexedPng(out, p.Width(), p.Height(), rows, kPaper, 2, VirtualPrinter::kDotsPerInch) &&
            out.Finish()) {
            return;
        }
        const std::string reason = out.Reason();
        out.Abandon();
        if (quiet) return;
        reportedPage_ = p.Page();
        ReportLostOutput(TrMark("printed page"), path, reason);
    }

    std::string path_;
    // The last page a failure was reported for; pages count from 1, so 0 matches none. A page
    // failing again at a later flush stays quiet, while the next page gets its own message.
    int reportedPage_ = 0;
};

}  // namespace

// The number goes before the suffix, whose case is kept: page 3 of x.PNG is x-3.PNG. A path
// without that suffix gets the number at its end.
std::string PrinterPagePath(const std::string& path, int page) {
    if (page <= 1) return path;
    const std::size_t cut = EndsWithPng(path) ? path.size() - kPngSuffixSize : path.size();
    return path.substr(0, cut) + "-" + std::to_string(page) + path.substr(cut);
}

void ReportPrinterStop(const std::string& path, const VirtualPrinter& printer) {
    ReportLost(Format(Tr("the virtual printer %s cannot follow the printer's bytes: %s; the rest is not printed"),
                      {ShownPath(path), printer.Fault()}));
}

// Any path that is not a PDF is taken as PNG, so the caller must have checked the suffix.
std::unique_ptr<VirtualPrinterSink> MakeVirtualPrinter(const std::string& path, PrinterStopped stopped) {
    if (ExtensionOf(path) == "pdf") return MakePdfPrinter(path, std::move(stopped));
    return std::make_unique<PngSink>(path, std::move(stopped));
}

std::unique_ptr<platform::printer::Sink> MakePrinterSink(const std::string& path) {
    // The bar is tested before the suffixes, so "|cat > a.png" is a command and not a picture
    // path.
    if (!path.empty() && path[0] == '|') return MakePrintCommand(path.substr(1));
    if (EndsWithPng(path) || ExtensionOf(path) == "pdf") {
        // The path is captured by value because the sink keeps this function after the argument
        // may be gone.
        return MakeVirtualPrinter(path, [path](const VirtualPrinter& p) { ReportPrinterStop(path, p); });
    }
    return std::make_unique<FileSink>(path);
}

}  // namespace hosts
