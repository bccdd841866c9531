/*
 * Writes the program's outputs so that a regular file gets its new contents in one step.
 * OutputFile collects bytes in a buffer and writes them to a temporary file beside the target,
 * which Sync renames over it; devices and FIFOs are written directly. The calls run Open, then
 * Write with Sync in between as wanted, then Finish, or Abandon to give up. The first error is
 * kept and makes later writes fail. WriteOutput wraps that sequence and reports a failure, which
 * the shared state remembers for the exit status.
 */
#include "hosts/output_file.h"

#include "hosts/messages.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <random>

namespace hosts {

namespace {

struct OutputsState {
    bool lost = false;
    // Random suffixes keep runs that write to the same folder from choosing the same temporary
    // names; a clash costs only another attempt.
    std::mt19937 names{std::random_device{}()};
};
OutputsState outputs;

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr int kMaxLinks = 40;   // as the system follows them

// Gives "." for "out.png", "/" for "/out.png" and "a/b" for "a/b/out.png", so the result can be
// opened as a folder and joined with "/".
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a path ends in, symbolic links followed (also a link to a file
// that is not there yet).  False with errno set.
bool FollowLinks(const std::string& path, std::string& target) {
    std::string p = path;
    for (int i = 0; i < kMaxLinks; ++i) {
        struct stat st {};
        // A failed lstat also ends the search, because a file that does not exist yet is a valid
        // target. Open looks at the target again and reports other errors.
        if (lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            target = p;
            return true;
        }
        char link[PATH_MAX];
        const ssize_t n = readlink(p.c_str(), link, sizeof link);
        if (n < 0) return false;
        // readlink cuts silently and adds no terminating zero, so a completely filled buffer may
        // hold only part of the link and is refused.
        if (static_cast<std::size_t>(n) >= sizeof link) {
            errno = ENAMETOOLONG;
            return false;
        }
        const std::string to(link, static_cast<std::size_t>(n));
        // A relative link counts from the folder of the link itself: "out/cur.png" pointing to
        // "../a.png" gives "out/../a.png".
        p = (!to.empty() && to[0] == '/') ? to : FolderOf(p) + "/" + to;
    }
    errno = ELOOP;
    return false;
}

// A temporary file of the program's own beside `target`, created here and
// so no one else's: ".NAME.kurvix-XXXXXX".
int CreateTemporary(const std::string& target, std::string& name) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string base = NameOf(target);
    if (base.size() > 100) base.resize(100);   // room for the rest within a name's 255 bytes
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix;
        for (int i = 0; i < 6; ++i) suffix += kLetters[outputs.names() % (sizeof kLetters - 1)];
        name = FolderOf(target) + "/." + base + ".kurvix-" + suffix;
        // O_EXCL makes the open fail if the name exists, even as a symbolic link, so no other file
        // is overwritten. The umask reduces 0666, which gives a new output the usual mode.
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// A folder is made safe after a file was renamed in it.
void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

OutputFile::~OutputFile() {
    if (fd_ >= 0) Abandon();
}

bool OutputFile::Fail(int error) {
    // The first error stays: after a full disk the next Write fails with EBADF, but Reason still
    // tells of the disk. Zero becomes EIO, so a failure leaves error_ set.
    if (error_ == 0) error_ = error != 0 ? error : EIO;
    return false;
}

bool OutputFile::Open(const std::string& path) {
    if (!FollowLinks(path, target_)) return Fail(errno);
    struct stat st {};
    if (stat(target_.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return Fail(EISDIR);
        if (!S_ISREG(st.st_mode)) {
            // A device or FIFO: written where it is.  Opened without waiting,
            // so that a FIFO nobody reads is found at once.
            const int fd = open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            if (fd < 0) {
                noReader_ = errno == ENXIO && S_ISFIFO(st.st_mode);
                return Fail(errno);
            }
            const int flags = fcntl(fd, F_GETFL);
            // Waiting is switched on again, since WriteOut would take the EAGAIN of a slow reader
            // for a failed write.
            if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
            fd_ = fd;
            direct_ = true;
            return true;
        }
        // A file that may not be written is not replaced either.
        if (access(target_.c_str(), W_OK) != 0) return Fail(errno);
        // The rename puts a new file in the old one's place, so the old mode and owner are noted
        // here and given to the temporary file below.
        keepMode_ = true;
        mode_ = st.st_mode & 07777;
        owner_ = st.st_uid;
        group_ = st.st_gid;
    } else if (errno != ENOENT) {
        return Fail(errno);
    }
    const int fd = CreateTemporary(target_, temporary_);
    if (fd < 0) return Fail(errno);
    fd_ = fd;
    if (keepMode_) {
        if (owner_ != geteuid() || group_ != getegid()) {
            [[maybe_unused]] const int ignored = fchown(fd_, owner_, group_);   // possible for root only
        }
        // The mode is set after the owner, because a change of owner can clear the set-user-ID and
        // set-group-ID bits.
        fchmod(fd_, static_cast<mode_t>(mode_));
    }
    return true;
}

bool OutputFile::Write(const void* data, std::size_t size) {
    if (fd_ < 0 || error_ != 0) return Fail(EBADF);
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const std::size_t room = kBufferSize - buffer_.size();
        const std::size_t n = size < room ? size : room;
        buffer_.insert(buffer_.end(), bytes, bytes + n);
        bytes += n;
        size -= n;
        // Emptying a full buffer at once leaves room for the next round, without which the loop
        // would not advance. With 65000 bytes held, a write of 1000 adds 536, writes out 65536 and
        // keeps 464.
        if (buffer_.size() >= kBufferSize && !WriteOut()) return false;
    }
    return true;
}

bool OutputFile::WriteOut() {
    std::size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t n = write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write may take only part of the bytes, and the loop goes on from there. A result of
        // zero counts as an error, as repeating it might never end.
        if (n <= 0) {
            buffer_.clear();
            return Fail(n < 0 ? errno : EIO);
        }
        done += static_cast<std::size_t>(n);
        written_ += static_cast<std::uint64_t>(n);
    }
    buffer_.clear();
    return true;
}

bool OutputFile::Sync() {
    if (fd_ < 0 || error_ != 0) return Fail(EBADF);
    if (!WriteOut()) return false;
    if (direct_) return true;   // a device keeps what it was given its own way
    // The data must reach the disk before the rename; otherwise a crash could leave the target's
    // name on an incomplete file.
    if (fsync(fd_) != 0) return Fail(errno);
    // Only the first Sync renames. The descriptor stays with the file, so later writes go straight
    // into the target.
    if (!replaced_) {
        if (rename(temporary_.c_str(), target_.c_str()) != 0) return Fail(errno);
        replaced_ = true;
        temporary_.clear();
        SyncFolder(FolderOf(target_));
    }
    synced_ = written_;
    return true;
}

bool OutputFile::Finish() {
    if (!Sync()) {
        Abandon();
        return false;
    }
    const int fd = fd_;
    // Cleared before the close, so that the destructor does not close the same number again, which
    // may by then belong to another file.
    fd_ = -1;
    // What was synced is on disk: a file loses nothing by a failed close,
    // while a device may only tell of a failed write here.
    if (close(fd) != 0 && direct_ && errno != EINTR) return Fail(errno);
    return true;
}

void OutputFile::Abandon() {
    // After a failed Open, temporary_ may hold the name of a file that was not created here.
    // Without a descriptor nothing is unlinked.
    if (fd_ < 0) return;
    buffer_.clear();
    // The target already has its new contents, so it is cut back to the last Sync: with 5000 bytes
    // synced and 8000 written, 5000 remain. Before the first Sync the target is untouched and only
    // the temporary file goes.
    if (!direct_ && replaced_ && written_ > synced_) {
        [[maybe_unused]] const int ignored = ftruncate(fd_, static_cast<off_t>(synced_));
        fsync(fd_);
    }
    close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) {
        unlink(temporary_.c_str());
        temporary_.clear();
    }
}

bool OutputFile::FailBecause(std::string reason) {
    if (error_ == 0 && reason_.empty()) reason_ = std::move(reason);
    return Fail(EIO);
}

std::string OutputFile::Reason() const {
    if (noReader_) return Tr("no reader");
    if (!reason_.empty()) return reason_;
    return SystemReason(error_ != 0 ? error_ : EIO);
}

bool WriteOutput(const std::string& path, const char* what, const std::function<bool(OutputFile&)>& write) {
    OutputFile out;
    if (out.Open(path) && write(out) && out.Finish()) return true;
    // A callback that returns false without an error recorded in out is reported as lack of
    // memory.
    const std::string reason = out.Error() != 0 ? out.Reason() : SystemReason(ENOMEM);
    out.Abandon();
    ReportLostOutput(what, path, reason);
    return false;
}

bool WriteOutputText(const std::string& path, const char* what, std::string_view text) {
    return WriteOutput(path, what, [text](OutputFile& out) { return out.Write(text); });
}

void ReportLostOutput(const char* what, const std::string& path, const std::string& reason) {
    outputs.lost = true;
    std::fprintf(stderr, "kurvix: %s\n",
                 Format(Tr("cannot write the %s %s: %s"), {Tr(what), ShownPath(path), reason}).c_str());
    std::fflush(stderr);
}

void ReportLost(const std::string& message) {
    outputs.lost = true;
    std::fprintf(stderr, "kurvix: %s\n", message.c_str());
    std::fflush(stderr);
}

void ResetLostOutputs() { outputs.lost = false; }
bool OutputsLost() { return outputs.lost; }
// A lost output overrides any status, also one that already tells of a failure.
int StatusWithOutputs(int status) { return outputs.lost ? 4 : status; }

std::string ShownPath(std::string_view path) {
    constexpr std::size_t kHead = 60, kTail = 60;
    std::string shown;
    for (char c : path) {
        const auto b = static_cast<unsigned char>(c);
        if (b == '\n') shown += "\\n";
        else if (b == '\t') shown += "\\t";
        else if (b == '\r') shown += "\\r";
        else if (b == '\\') shown += "\\\\";
        else if (b < 0x20 || b == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            shown += hex;
        } else {
            shown += c;
        }
    }
    // The cut applies to the escaped text. Up to 123 bytes are shown whole, as 60 + 3 + 60 would
    // save nothing; of 200 plain bytes, the first 60 and those from 140 on remain.
    if (shown.size() <= kHead + kTail + 3) return shown;
    // Cut at character boundaries: never inside a UTF-8 sequence.
    std::size_t head = kHead;
    while (head > 0 && (static_cast<unsigned char>(shown[head]) & 0xC0) == 0x80) --head;
    std::size_t tail = shown.size() - kTail;
    while (tail < shown.size() && (static_cast<unsigned char>(shown[tail]) & 0xC0) == 0x80) ++tail;
    return shown.substr(0, head) + "..." + shown.substr(tail);
}

}  // namespace hosts
