#include "hosts/printer_sinks.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "hosts/messages.h"
#include "hosts/png_file.h"
#include "hosts/virtual_printer.h"
#include "platform/vga.h"

namespace hosts {

namespace {

constexpr const char* kCannotOpen =
    TrMark("cannot open the printer output %s: %s; the printer's bytes are dropped");
constexpr const char* kCannotWrite =
    TrMark("cannot write to the printer output %s: %s; the printer's bytes are dropped");

bool EndsWith(const std::string& s, const char* end) {
    const std::size_t n = std::strlen(end);
    return s.size() >= n && s.compare(s.size() - n, n, end) == 0;
}

// A file or a device.  Opened and truncated at the first byte of the run and
// kept open, so that the later prints of the run follow.  After the first
// failure the bytes are dropped and nothing more is said.
class FileSink : public platform::printer::Sink {
public:
    explicit FileSink(std::string path) : path_(std::move(path)) {}
    ~FileSink() override {
        if (file_) std::fclose(file_);
    }

    void Byte(std::uint8_t b) override {
        if (failed_) return;
        if (!file_) {
            file_ = std::fopen(path_.c_str(), "wb");
            if (!file_) {
                Fail(kCannotOpen);
                return;
            }
        }
        if (std::fputc(b, file_) == EOF) Fail(kCannotWrite);
    }

    void Flush() override {
        if (file_ && !failed_ && std::fflush(file_) != 0) Fail(kCannotWrite);
    }

private:
    void Fail(const char* what) {
        const int error = errno;
        std::fprintf(stderr, "kurvix: %s\n", Format(Tr(what), {path_, std::strerror(error)}).c_str());
        std::fflush(stderr);
        failed_ = true;
        if (file_) {
            std::fclose(file_);
            file_ = nullptr;
        }
    }

    std::string path_;
    std::FILE* file_ = nullptr;
    bool failed_ = false;
};

// The virtual printer: the page is written as a black-on-white PNG whenever
// the program waits for a key after bytes arrived.
class PngSink : public platform::printer::Sink {
public:
    explicit PngSink(std::string path) : path_(std::move(path)) {}
    ~PngSink() override { Flush(); }

    void Byte(std::uint8_t b) override {
        printer_.Receive(b);
        pending_ = true;
    }

    void Flush() override {
        if (!pending_) return;
        pending_ = false;
        static const platform::vga::Rgb kPaper[2] = {{255, 255, 255}, {0, 0, 0}};
        const std::vector<std::uint8_t> image = printer_.Image();
        if (!WriteIndexedPng(path_, printer_.Width(), printer_.Height(), image.data(), kPaper, 2) &&
            !reported_) {
            std::fprintf(stderr, "kurvix: %s\n",
                         Format(Tr("cannot write the printed page to %s"), {path_}).c_str());
            std::fflush(stderr);
            reported_ = true;
        }
    }

private:
    std::string path_;
    VirtualPrinter printer_;
    bool pending_ = false;
    bool reported_ = false;
};

}  // namespace

std::unique_ptr<platform::printer::Sink> MakePrinterSink(const std::string& path) {
    if (EndsWith(path, ".png")) return std::make_unique<PngSink>(path);
    return std::make_unique<FileSink>(path);
}

}  // namespace hosts
