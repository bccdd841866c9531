// The formats of a page written to a file (--screenshot, --render, {shot}),
// chosen by the path's extension, in any case: .png the indexed image of the
// pixels, .svg and .pdf vector pages of what was drawn.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "hosts/output_file.h"

namespace hosts {

enum class PageFormat { Png, Svg, Pdf };

// The format a path names.  A path with another extension, or none, names
// none; but a device or FIFO that is there (/dev/stdout) takes a PNG, as it
// always did.
std::optional<PageFormat> PageFormatOf(const std::string& path);

// Whether a path may take a page: false with the fault for a message.
bool CheckPagePath(const std::string& path, std::string& fault);

bool IsVectorFormat(PageFormat format);

// The page (its pixels or, for a vector format, the page record's items) into
// an open output.
bool WritePage(OutputFile& out, PageFormat format);

// The extension of a path's last name, in lower case, without its point
// ("" when it has none).
std::string ExtensionOf(const std::string& path);

}  // namespace hosts
