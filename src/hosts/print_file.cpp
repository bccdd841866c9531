/*
 * Feeds printer bytes from a file or standard input through a virtual printer sink and turns the
 * outcome into an exit status. OpenInput gives a readable descriptor, or -1 with its message
 * already said. RunPrintFile then passes the bytes on one at a time until the input ends, a read
 * fails or the sink's stop callback sets `stopped`.
 */
#include "hosts/print_file.h"

#include "hosts/messages.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "hosts/output_file.h"
#include "hosts/printer_sinks.h"
#include "hosts/virtual_printer.h"

namespace hosts {

namespace {

void Say(const std::string& message) {
    std::fprintf(stderr, "kurvix: %s\n", message.c_str());
    std::fflush(stderr);
}

// The input: a regular file (a FIFO or device could be endless), or
// standard input.  -1 with the message said.
int OpenInput(const std::string& in, const std::string& shown) {
    if (in == "-") return STDIN_FILENO;
    // O_NONBLOCK keeps the open of a FIFO that has no writer from waiting; the type check below
    // then refuses it, and for a regular file the flag is cleared again.
    const int fd = open(in.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0) {
        Say(Format(Tr("cannot read the print file %s: %s"), {shown, SystemReason(errno)}));
        if (fd >= 0) close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        Say(Format(Tr("the print file %s is not a regular file"), {shown}));
        close(fd);
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

}  // namespace

int RunPrintFile(const std::string& in, const std::string& out) {
    ResetLostOutputs();
    const std::string shown = in == "-" ? std::string(Tr("standard input")) : ShownPath(in);
    const int fd = OpenInput(in, shown);
    if (fd < 0) return 1;
    bool stopped = false;
    // A stop met here gives status 1 and does not go through ReportPrinterStop, which counts an
    // output as lost. The lambda refers to `stopped` and `shown`, so both must outlive the sink.
    const PrinterStopped onStop = [&](const VirtualPrinter& p) {
        stopped = true;
        Say(Format(Tr("%s: %s; the rest is not printed"), {shown, p.Fault()}));
    };
    std::unique_ptr<VirtualPrinterSink> sink = MakeVirtualPrinter(out, onStop);
    bool readFailed = false;
    unsigned char buffer[64 * 1024];
    while (!stopped) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            Say(Format(Tr("cannot read the print file %s: %s"), {shown, SystemReason(errno)}));
            readFailed = true;
            break;
        }
        if (n == 0) break;
        // `stopped` can change inside Byte, so it is tested for each byte and the rest of the
        // buffer is skipped.
        for (ssize_t i = 0; i < n && !stopped; ++i) sink->Byte(buffer[i]);
    }
    if (fd != STDIN_FILENO) close(fd);
    const std::string open = sink->Printer().OpenSequence();
    if (!stopped && !readFailed && !open.empty()) {
        Say(Format(Tr("%s ends inside %s; what came before it is printed"), {shown, open}));
    }
    // The last pages may be written as late as the sink's destruction, so it is gone before
    // StatusWithOutputs looks for lost outputs.
    sink->Close();
    sink.reset();
    const int status = stopped || readFailed || !open.empty() ? 1 : 0;
    return StatusWithOutputs(status);
}

}  // namespace hosts
