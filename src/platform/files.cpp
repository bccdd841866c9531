#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <vector>

#include "platform/console.h"
#include "platform/dos_process.h"

namespace platform::files {

namespace {

constexpr int kAccessDenied = 5;   // DOS: access denied
constexpr int kBadHandle = 6;   // DOS: invalid handle
constexpr int kReadFault = 30;  // DOS: read fault

struct OpenFile {
    bool inUse = false;
    std::FILE* file = nullptr;      // a real file, or
    const std::string* memory = nullptr;   // a provided one
    std::size_t position = 0;
};

struct FilesState {
    std::map<std::string, std::string, std::less<>> provided;
    std::vector<OpenFile> open;
    int lastError = 0;
    bool autoStop = true;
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
    state.lastError = 0;
    for (std::size_t i = 0; i < state.open.size(); ++i) {
        if (!state.open[i].inUse) {
            state.open[i] = f;
            return static_cast<int>(i);
        }
    }
    state.open.push_back(f);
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
    int c;
    if (f->memory) {
        c = f->position < f->memory->size() ? static_cast<std::uint8_t>((*f->memory)[f->position++]) : EOF;
    } else {
        c = std::fgetc(f->file);
        if (c == EOF && std::ferror(f->file)) {
            eof = true;
            std::clearerr(f->file);
            Fail(kReadFault);
            return kEndByte;
        }
    }
    state.lastError = 0;
    if (c == EOF || c == kEndByte) {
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
void SetAutoStop(bool on) { state.autoStop = on; }

}  // namespace platform::files
