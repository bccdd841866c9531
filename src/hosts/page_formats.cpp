/*
 * Derives a page's format from its path and passes an open output to the writer of that format;
 * CheckPagePath applies the same choice beforehand, so a bad path can be refused with a message.
 */
#include "hosts/page_formats.h"

#include <sys/stat.h>

#include "hosts/page_svg.h"
#include "hosts/pdf_pages.h"
#include "hosts/png_file.h"

namespace hosts {

std::string ExtensionOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    // A point before the last slash belongs to a folder: "a.b/page" has no extension. "page."
    // gives an empty one as well.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string extension = path.substr(dot + 1);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return extension;
}

std::optional<PageFormat> PageFormatOf(const std::string& path) {
    const std::string extension = ExtensionOf(path);
    if (extension == "png") return PageFormat::Png;
    if (extension == "svg") return PageFormat::Svg;
    if (extension == "pdf") return PageFormat::Pdf;
    struct stat st {};
    // Asked only after the extension, so a FIFO named "x.svg" takes SVG and not PNG. For a path
    // that is not there stat fails, and no format results.
    if (stat(path.c_str(), &st) == 0 && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))) return PageFormat::Png;
    return std::nullopt;
}

bool CheckPagePath(const std::string& path, std::string& fault) {
    if (PageFormatOf(path)) return true;
    const std::string extension = ExtensionOf(path);
    fault = extension.empty() ? ShownPath(path) + " has no extension: a page is written as .png, .svg or .pdf"
                              : ShownPath(path) + ": ." + ShownPath(extension) +
                                    " is no page format (a page is written as .png, .svg or .pdf)";
    return false;
}

bool IsVectorFormat(PageFormat format) { return format != PageFormat::Png; }

bool WritePage(OutputFile& out, PageFormat format) {
    switch (format) {
    case PageFormat::Png: return WritePagePng(out);
    case PageFormat::Svg: return WritePageSvg(out);
    case PageFormat::Pdf: return WritePagePdf(out);
    }
    // Reached only with a value outside the enumeration.
    return false;
}

}  // namespace hosts
