// The virtual printer into one PDF file: each 11-inch page of paper a page of
// the document, its dots at 180 dots per inch, ready for a print system.
#pragma once

#include <memory>
#include <string>

#include "hosts/printer_sinks.h"
#include "platform/printer.h"

namespace hosts {

// The document is written whenever the program waits for a key after bytes
// arrived (each HardCopy ends so) and when the run ends, with every page so
// far; the pages that are done are kept compressed in memory meanwhile.
// `stopped` is told when the printer stops on bytes it cannot follow.
std::unique_ptr<VirtualPrinterSink> MakePdfPrinter(const std::string& path, PrinterStopped stopped);

}  // namespace hosts
