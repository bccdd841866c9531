// Print files to pictures: a file of ESC/P bytes (an old KURVIX.PRN, another
// program's print file) run through the virtual printer into PNG pages or
// one PDF.
#pragma once

#include <string>

namespace hosts {

// IN is a regular file, or "-" for standard input; OUT ends in .png (pages
// OUT, OUT-2.png, ...) or .pdf.  Returns the exit status: 0 when the whole
// stream was printed; 1 when IN cannot be read, or when the printer could
// not follow the stream to its end (the message names the byte offset; the
// pages printed until then are written); 4, before the others, when the
// pictures could not be written.
int RunPrintFile(const std::string& in, const std::string& out);

}  // namespace hosts
