#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "platform/dos_process.h"
#include "platform/text_file_encoding.h"

namespace platform::files {

namespace {

constexpr int kAccessDenied = 5;   // DOS: access denied
constexpr int kBadHandle = 6;   // DOS: invalid handle
constexpr int kReadFault = 30;  // DOS: read fault

struct OpenFile {
    bool inUse = false;
    std::FILE* file = nullptr;      // a real file, or
    const std::string* memory = nullptr;   // a provided one
    std::size_t position = 0;       // in the provided one
    // What the program reads first: the file's start as the file service
    // presents it (the whole file, unless it is too long to be read whole).
    std::string start;
    std::size_t startPosition = 0;
    bool startIsWhole = false;      // nothing comes after `start`
    bool readFault = false;         // reading the start failed there
    bool ended = false;             // the end (or a byte 1Ah) was met
};

struct FilesState {
    std::map<std::string, std::string, std::less<>> provided;
    std::vector<OpenFile> open;
    int lastError = 0;
    bool autoStop = true;
    text_file::Unconvertible unconvertible;
};
FilesState state;

void Fail(int error) {
    state.lastError = error;
    if (state.autoStop) {
        console::WriteString("File error ");
        console::WriteInt(error, 0);
        console::WriteLineEnd();
        process::MarkErrorEnd();
        process::End();
    }
}

OpenFile* Lookup(int handle) {
    if (handle < 0 || static_cast<std::size_t>(handle) >= state.open.size()) return nullptr;
    OpenFile& f = state.open[static_cast<std::size_t>(handle)];
    return f.inUse ? &f : nullptr;
}

// A file of the disk, for reading.  Only a regular file opens: a folder, a
// device or a FIFO is refused as DOS refuses what is not a file, and never
// waited on.
std::FILE* OpenRegularFile(const char* name, int& error) {
    const int fd = open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = errno != 0 ? errno : 2;
        return nullptr;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        error = kAccessDenied;
        return nullptr;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* file = fdopen(fd, "rb");
    if (!file) {
        error = errno != 0 ? errno : kAccessDenied;
        close(fd);
    }
    return file;
}

// ---- Text files as Linux editors write them: the bytes the program reads.

// A file up to this size is read whole when it opens and presented as
// Shift-JIS with CR LF; a longer one is read as it is.
constexpr std::size_t kWholeFileLimit = std::size_t{1} << 20;

// The next byte of the file itself (not of its start); EOF at its end.
int NextRawByte(OpenFile& f, bool& failed) {
    failed = false;
    if (f.memory) return f.position < f.memory->size() ? static_cast<std::uint8_t>((*f.memory)[f.position++]) : EOF;
    const int c = std::fgetc(f.file);
    if (c == EOF && std::ferror(f.file)) {
        std::clearerr(f.file);
        failed = true;
    }
    return c;
}

// Reads the file's start, up to its end, its first byte 1Ah (where the file
// ends for the program) or the limit, and presents it.  False, with the
// character kept for LastUnconvertible, when a UTF-8 character has no
// Shift-JIS form.
bool ReadStart(OpenFile& f) {
    std::string raw;
    for (;;) {
        if (raw.size() > kWholeFileLimit) {
            f.start = std::move(raw);   // too long: as it is, the rest follows
            return true;
        }
        bool failed = false;
        const int c = NextRawByte(f, failed);
        if (failed) {
            f.start = std::move(raw);   // the read fault comes where it came
            f.readFault = true;
            return true;
        }
        if (c == EOF || c == kEndByte) break;
        raw.push_back(static_cast<char>(c));
    }
    f.startIsWhole = true;
    text_file::Presented done;
    return text_file::AsShiftJisCrLf(raw, f.start, done, state.unconvertible);
}

}  // namespace

void Reset() {
    for (OpenFile& f : state.open)
        if (f.file) std::fclose(f.file);
    state = FilesState{};
}

void Provide(std::string_view name, std::string_view contents) {
    state.provided[std::string(name)] = std::string(contents);
}

int Open(const char* name) {
    OpenFile f;
    f.inUse = true;
    auto it = state.provided.find(std::string_view(name));
    if (it != state.provided.end()) {
        f.memory = &it->second;
    } else {
        int error = 0;
        f.file = OpenRegularFile(name, error);
        if (!f.file) {
            Fail(error);
            return -1;
        }
    }
    if (!ReadStart(f)) {
        if (f.file) std::fclose(f.file);
        Fail(kNoShiftJisForm);
        return -1;
    }
    state.lastError = 0;
    for (std::size_t i = 0; i < state.open.size(); ++i) {
        if (!state.open[i].inUse) {
            state.open[i] = std::move(f);
            return static_cast<int>(i);
        }
    }
    state.open.push_back(std::move(f));
    return static_cast<int>(state.open.size() - 1);
}

void Close(int handle) {
    OpenFile* f = Lookup(handle);
    if (!f) {
        Fail(kBadHandle);
        return;
    }
    if (f->file) std::fclose(f->file);
    *f = OpenFile{};
    state.lastError = 0;
}

std::uint8_t ReadByte(int handle, bool& eof) {
    eof = false;
    OpenFile* f = Lookup(handle);
    if (!f) {
        eof = true;
        Fail(kBadHandle);
        return kEndByte;
    }
    // The end of the file is its end for good: every read after it reports
    // the end again.
    int c = EOF;
    if (f->ended) {
        c = EOF;
    } else if (f->startPosition < f->start.size()) {
        c = static_cast<std::uint8_t>(f->start[f->startPosition++]);
    } else if (f->readFault) {
        eof = true;
        Fail(kReadFault);
        return kEndByte;
    } else if (!f->startIsWhole) {
        bool failed = false;
        c = NextRawByte(*f, failed);
        if (failed) {
            eof = true;
            Fail(kReadFault);
            return kEndByte;
        }
    }
    state.lastError = 0;
    if (c == EOF || c == kEndByte) {
        f->ended = true;
        eof = true;
        return kEndByte;
    }
    return static_cast<std::uint8_t>(c);
}

void ReadRestOfLine(int handle, char buffer[101]) {
    std::size_t n = 0;
    while (n < 101) {
        bool eof = false;
        const std::uint8_t c = ReadByte(handle, eof);
        if (eof) break;
        if (c == 0x0D) continue;
        buffer[n++] = static_cast<char>(c);
        if (c == 0x0A) break;
    }
    if (n < 101) buffer[n] = 0;
}

int LastError() { return state.lastError; }
const text_file::Unconvertible& LastUnconvertible() { return state.unconvertible; }
void SetAutoStop(bool on) { state.autoStop = on; }

}  // namespace platform::files
