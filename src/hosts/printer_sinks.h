// Printer sinks: a file or device; a virtual 24-pin printer that renders what
// it receives as PNG pages at 180 dots per inch (a path ending in ".png", in
// any case) or as one PDF (".pdf", printer_pdf.h); a print command (a path
// beginning with "|", print_command.h).
#pragma once

#include <functional>
#include <memory>
#include <string>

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
class VirtualPrinter;
void ReportPrinterStop(const std::string& path, const VirtualPrinter& printer);

// The virtual printer for a .png or .pdf path, telling `stopped` (once) when
// it stops on bytes it cannot follow.
using PrinterStopped = std::function<void(const VirtualPrinter&)>;
class VirtualPrinterSink : public platform::printer::Sink {
public:
    virtual const VirtualPrinter& Printer() const = 0;
};
std::unique_ptr<VirtualPrinterSink> MakeVirtualPrinter(const std::string& path, PrinterStopped stopped);

}  // namespace hosts
