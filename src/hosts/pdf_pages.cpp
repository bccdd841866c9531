#include "hosts/pdf_pages.h"
#include "hosts/messages.h"
#include "hosts/program_files.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/page_record.h"

namespace hosts {

namespace {

struct PdfLibrary {
    bool tried = false;
    VectorPdfEntry vector = nullptr;
    BitmapPdfEntry bitmap = nullptr;
    std::string error;
    bool warned = false;
};
PdfLibrary library;

// The library beside the program (the build tree), else in its installed
// place.
const PdfLibrary& Library() {
    if (library.tried) return library;
    library.tried = true;
    void* handle = nullptr;
    std::string path, why;
    for (const std::string& candidate : PdfModuleCandidates()) {
        struct stat st {};
        if (stat(candidate.c_str(), &st) != 0) continue;
        path = candidate;
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle != nullptr) break;
        const char* error = dlerror();
        why = error ? error : path;
    }
    if (handle == nullptr) {
        library.error = Format(Tr("the PDF writer cannot be loaded (%s)"), {why.empty() ? std::string(kPdfLibrary) : why});
        return library;
    }
    library.vector = reinterpret_cast<VectorPdfEntry>(dlsym(handle, kVectorPdfEntry));
    library.bitmap = reinterpret_cast<BitmapPdfEntry>(dlsym(handle, kBitmapPdfEntry));
    if (library.vector == nullptr || library.bitmap == nullptr) library.error = path + " has no PDF entries";
    return library;
}

// The sink that hands the writer's bytes to the output; the fault, when
// there was one, is the output's (its error) or set as a failed write.
PdfSink SinkFor(OutputFile& out) {
    PdfSink sink;
    sink.write = [&out](const unsigned char* data, unsigned size) { return out.Write(data, size); };
    return sink;
}

// A warning once a run; a failure of the writer (not of the output, which
// knows its own) as the output's reason.
bool Done(OutputFile& out, bool ok, const PdfSink& sink) {
    if (!sink.warning.empty() && !library.warned) {
        library.warned = true;
        // The writer's warnings are English texts of the catalogue.
        std::fprintf(stderr, "kurvix: %s\n", Tr(sink.warning.c_str()));
        std::fflush(stderr);
    }
    if (!ok && out.Error() == 0) return out.FailBecause("the PDF writer failed: " + sink.error);
    return ok;
}

}  // namespace

bool WriteVectorPdf(OutputFile& out, const VectorPage& page) {
    const PdfLibrary& lib = Library();
    if (lib.vector == nullptr) return out.FailBecause(lib.error);
    PdfSink sink = SinkFor(out);
    return Done(out, lib.vector(&page, &sink), sink);
}

bool WritePagePdf(OutputFile& out) {
    return WriteVectorPdf(out, CurrentVectorPage());
}

bool WriteBitmapPdf(OutputFile& out, const std::vector<PdfBitmapPage>& pages) {
    const PdfLibrary& lib = Library();
    if (lib.bitmap == nullptr) return out.FailBecause(lib.error);
    PdfSink sink = SinkFor(out);
    return Done(out, lib.bitmap(&pages, &sink), sink);
}

}  // namespace hosts
