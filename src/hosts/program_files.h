// Where the program finds its own files: the window module, the PDF writer
// and the message catalogues.  In the build tree they lie beside the executable; installed,
// they are in the places fixed when the program was built, found relative to
// the executable first (so an installation under another root, a DESTDIR or a
// moved prefix, finds its own files) and at their absolute place last.
#pragma once

#include <string>
#include <vector>

namespace hosts {

// The folder of the running executable (from /proc/self/exe), or "." when it
// cannot be known.
std::string ExecutableDir();

// The paths tried for the window module, in order.
std::vector<std::string> WindowModuleCandidates();
// The same for the PDF writer (libkurvix_pdf.so).
std::vector<std::string> PdfModuleCandidates();

// The folder holding the message catalogues (<dir>/<lang>/LC_MESSAGES/
// kurvix.mo): the build tree's, else the installed one.
std::string LocaleDir();

}  // namespace hosts
