// The one way every output of a run is written (screenshots, text dumps, the
// trace, the batch report and page, the printer's file and pages): nothing
// that was there before is ever destroyed.
//
// A regular file (or a new one) is written into a temporary file of the
// program's own beside it, in the same folder, which replaces the target
// only when everything is written and on disk; a failure removes the
// temporary file and leaves the target as it was.  A symbolic link is
// followed to the file it names, so the link stays.  A device or FIFO is
// written directly and never removed; a FIFO that nobody reads is refused at
// once ("no reader").
//
// A failure is one message on standard error, "kurvix: cannot write the
// WHAT PATH: REASON", with the path fit for one line, and the run's outputs
// count as lost (exit status 4).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hosts {

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();   // what is not finished is abandoned
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Opens the output for `path`.  False when it cannot be written at all.
    bool Open(const std::string& path);
    // Appends bytes (kept in a buffer).  False once anything failed.
    bool Write(const void* data, std::size_t size);
    bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
    // Everything written so far is put on disk; the first time, the
    // temporary file then replaces the target and later writes go on at its
    // end.  On a device or FIFO: the buffer is written out.
    bool Sync();
    // Sync and close.
    bool Finish();
    // Gives up: a temporary file is removed; a target that was already
    // replaced is cut back to what the last Sync put on disk.
    void Abandon();

    bool IsOpen() const { return fd_ >= 0; }
    // The system's error of the first failure (0: none).
    int Error() const { return error_; }
    // Why it failed, for a message: the system's reason, "no reader", or
    // the reason given to FailBecause.
    std::string Reason() const;
    // The writer of the contents failed for this reason: the output fails.
    bool FailBecause(std::string reason);

private:
    bool Fail(int error);
    bool WriteOut();

    int fd_ = -1;
    int error_ = 0;
    bool noReader_ = false;
    std::string reason_;       // a writer's own reason
    bool direct_ = false;      // a device or FIFO
    bool replaced_ = false;    // the temporary file has become the target
    std::string target_;       // the file the output ends in (links followed)
    std::string temporary_;    // while it is not replaced
    unsigned long mode_ = 0;   // the target's permissions, when it was there
    bool keepMode_ = false;
    unsigned owner_ = 0, group_ = 0;
    std::uint64_t synced_ = 0;    // bytes on disk at the last Sync
    std::uint64_t written_ = 0;   // bytes handed to the system
    std::vector<char> buffer_;
};

// A whole output at once: opens `path`, lets `write` fill it, finishes it.
// On any failure (the output's, or `write` returning false) the output is
// abandoned and the message given.  `what` names the output in the message
// ("screenshot", "text dump", ...).
bool WriteOutput(const std::string& path, const char* what, const std::function<bool(OutputFile&)>& write);
bool WriteOutputText(const std::string& path, const char* what, std::string_view text);

// The message of a failed output; the run's outputs count as lost.
void ReportLostOutput(const char* what, const std::string& path, const std::string& reason);
// The same for a message of its own: "kurvix: " and the message.
void ReportLost(const std::string& message);

// Whether an output of the run was lost (since the last ResetLostOutputs),
// and the exit status that says so: 4, whatever else happened.
void ResetLostOutputs();
bool OutputsLost();
int StatusWithOutputs(int status);

// A path (or any text from the command line) fit for a one-line message:
// control characters escaped (\n, \t, \xHH), cut in the middle to a readable
// length.
std::string ShownPath(std::string_view path);

}  // namespace hosts
