// Printer sinks: a file or device, or a virtual 24-pin printer that renders
// what it receives as a PNG at 180 dots per inch (a path ending in ".png").
#pragma once

#include <memory>
#include <string>

#include "platform/printer.h"

namespace hosts {

// The file is opened (and truncated) when the first byte arrives; a path that
// cannot be opened gives one message on standard error and the bytes are
// dropped.
std::unique_ptr<platform::printer::Sink> MakePrinterSink(const std::string& path);

}  // namespace hosts
