/*
 * Pipes the printer's bytes into a shell command. The first byte starts the command, so a run that
 * prints nothing starts none; bytes then gather in a buffer that is written out when full, on
 * Flush and on Close. Close ends the command's input, waits for its exit and reports at most one
 * lost output. A failed start is reported at once, and later bytes are dropped.
 */
#include "hosts/print_command.h"

#include "hosts/messages.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "hosts/output_file.h"

extern char** environ;

namespace hosts {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

class PrintCommand : public platform::printer::Sink {
public:
    explicit PrintCommand(std::string command) : command_(std::move(command)) {}
    ~PrintCommand() override { Close(); }

    void Byte(std::uint8_t b) override {
        if (failed_ || closed_) return;
        if (pid_ < 0 && !Start()) return;
        buffer_.push_back(b);
        // After a failed write pid_ stays set while fd_ is -1, so the command is not started again
        // and WriteOut merely empties the buffer.
        if (buffer_.size() >= kBufferSize) WriteOut();
    }

    void Flush() override { WriteOut(); }

    void Close() override {
        if (closed_) return;
        closed_ = true;
        // Nothing was started, or the start failed and Fail has already reported it.
        if (pid_ < 0) return;
        WriteOut();
        // This must come before the wait: a command that reads to the end of its input would
        // otherwise never exit, and waitpid would block for good.
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
        int status = 0;
        pid_t done;
        do done = waitpid(pid_, &status, 0);
        while (done < 0 && errno == EINTR);
        pid_ = -1;
        std::string end;
        if (done < 0) {
            end = Format(Tr("could not be waited for: %s"), {SystemReason(errno)});
        } else if (WIFSIGNALED(status)) {
            end = Format(Tr("was ended by signal %s (%s)"),
                         {std::to_string(WTERMSIG(status)), strsignal(WTERMSIG(status))});
        } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
            end = Format(Tr("ended with exit status %s"), {std::to_string(WEXITSTATUS(status))});
        }
        // One message covers both faults: a command that exits with status 1 after a broken pipe
        // gets the last form, with its status in place of the write error.
        if (!end.empty() || !writeFault_.empty()) {
            const std::string shown = ShownPath(command_);
            if (end.empty())
                ReportLost(Format(Tr("the print command %s did not take all of the printer's bytes (%s)"),
                                  {shown, writeFault_}));
            else if (writeFault_.empty())
                ReportLost(Format(Tr("the print command %s %s"), {shown, end}));
            else
                ReportLost(Format(Tr("the print command %s %s, before it took all of the printer's bytes"),
                                  {shown, end}));
        }
    }

private:
    bool Start() {
        // A reader that goes away must not end the program: the write fails
        // instead, and is reported.
        signal(SIGPIPE, SIG_IGN);
        int pipeFds[2];
        // Close-on-exec keeps the command from inheriting the write end, which would hold its own
        // input open; the copy made on standard input doesn't carry the flag.
        if (pipe2(pipeFds, O_CLOEXEC) != 0) return Fail(SystemReason(errno));
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);   // the command's own children see a broken pipe as usual
        // An ignored signal stays ignored across exec, so the default has to be restored
        // explicitly.
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        std::string shell = "sh", dashC = "-c";
        char* argv[] = {shell.data(), dashC.data(), command_.data(), nullptr};
        pid_t pid = -1;
        // The error is the return value, not errno. A command the shell can't find still counts as
        // started here; it shows up in Close as exit status 127.
        const int error = posix_spawn(&pid, "/bin/sh", &actions, &attributes, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        close(pipeFds[0]);
        if (error != 0) {
            close(pipeFds[1]);
            return Fail(SystemReason(error));
        }
        pid_ = pid;
        fd_ = pipeFds[1];
        return true;
    }

    bool Fail(const std::string& reason) {
        failed_ = true;
        ReportLost(Format(Tr("cannot start the print command %s: %s; the printer's bytes are dropped"),
                          {ShownPath(command_), reason}));
        return false;
    }

    void WriteOut() {
        std::size_t done = 0;
        // A pipe may take only part: if 4096 of 65536 bytes go, the next write begins at offset
        // 4096.
        while (fd_ >= 0 && done < buffer_.size()) {
            const ssize_t n = write(fd_, buffer_.data() + done, buffer_.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                // The command stopped reading: the rest is dropped; its end says more.
                writeFault_ = SystemReason(n < 0 ? errno : EIO);
                close(fd_);
                fd_ = -1;
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        buffer_.clear();
    }

    std::string command_;
    pid_t pid_ = -1;
    int fd_ = -1;
    bool failed_ = false;
    bool closed_ = false;
    std::string writeFault_;
    std::vector<std::uint8_t> buffer_;
};

}  // namespace

std::unique_ptr<platform::printer::Sink> MakePrintCommand(const std::string& command) {
    return std::make_unique<PrintCommand>(command);
}

}  // namespace hosts
