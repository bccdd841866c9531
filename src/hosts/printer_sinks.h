// Printer sinks: a file or device; a virtual 24-pin printer that renders what
// it receives as PNG pages at 180 dots per inch (a path ending in ".png", in
// any case) or as one PDF (".pdf", printer_pdf.h); a print command (a path
// beginning with "|", print_command.h).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "hosts/virtual_printer.h"
#include "platform/printer.h"

namespace hosts {

// A file is a spool: it is begun when the first byte of the run arrives, and
// at every flush (the program waits for a key, as it does after each
// HardCopy) what arrived is put on disk; the first flush puts the file in the
// place of the old one (output_file.h).  A device or FIFO gets the bytes
// directly.  A path that cannot be written gives one message on standard
// error, the run's outputs count as lost, and further bytes are dropped.
//
// The virtual printer writes each page when the paper is fed past its end,
// and the page it is on at every flush: page 1 is PATH, page n PATH with -n
// before the suffix (x.png, x-2.png, x-3.png, ...).
std::unique_ptr<platform::printer::Sink> MakePrinterSink(const std::string& path);

// The file of page n of the virtual printer at `path`.
std::string PrinterPagePath(const std::string& path, int page);

// What the virtual printer of `path` says when it stopped on bytes it cannot
// follow: one message, and the run's outputs count as lost (the print is not
// complete).
void ReportPrinterStop(const std::string& path, const VirtualPrinter& printer);

// The virtual printer for a .png or .pdf path, telling `stopped` (once) when
// it stops on bytes it cannot follow.
using PrinterStopped = std::function<void(const VirtualPrinter&)>;
// The bytes go to the virtual printer; a flush with bytes since the last one
// writes the pages (Write, each kind its own).
class VirtualPrinterSink : public platform::printer::Sink {
public:
    explicit VirtualPrinterSink(PrinterStopped stopped) : stopped_(std::move(stopped)) {}

    void Byte(std::uint8_t b) override {
        printer_.Receive(b);
        pending_ = true;
        if (printer_.Stopped() && !stopReported_) {
            stopReported_ = true;
            if (stopped_) stopped_(printer_);
        }
    }
    void Flush() override {
        if (!pending_) return;
        pending_ = false;
        Write();
    }
    const VirtualPrinter& Printer() const { return printer_; }

protected:
    virtual void Write() = 0;
    VirtualPrinter printer_;

private:
    PrinterStopped stopped_;
    bool pending_ = false;
    bool stopReported_ = false;
};

std::unique_ptr<VirtualPrinterSink> MakeVirtualPrinter(const std::string& path, PrinterStopped stopped);

}  // namespace hosts
