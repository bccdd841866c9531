// The outputs' writer: a regular file replaced only when complete, links
// written through, devices and FIFOs written where they are, every failure
// one message with its reason, and nothing that was there destroyed.
#include "hosts/output_file.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using std::string;

string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void Put(const fs::path& path, const string& text) { std::ofstream(path, std::ios::binary) << text; }

bool Root() { return geteuid() == 0; }

class OutputFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(testing::TempDir()) /
               ("kurvix_output_" + string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        hosts::ResetLostOutputs();
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
        hosts::ResetLostOutputs();
    }

    // The names in the folder, sorted (a stray temporary file shows here).
    std::vector<string> Names() const {
        std::vector<string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Writes `text` and returns what was said on standard error.
    static string Write(const string& path, const string& text, bool& written) {
        testing::internal::CaptureStderr();
        written = hosts::WriteOutputText(path, "text dump", text);
        return testing::internal::GetCapturedStderr();
    }

    fs::path dir_;
};

TEST_F(OutputFileTest, NewAndReplacedFilesLeaveNothingElseBehind) {
    const fs::path path = dir_ / "t.txt";
    bool written = false;
    EXPECT_EQ(Write(path.string(), "first", written), "");
    EXPECT_TRUE(written);
    EXPECT_EQ(Read(path), "first");
    // A file that is there is replaced whole and keeps its permissions.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const string big(300000, 'b');   // more than one buffer
    EXPECT_EQ(Write(path.string(), big, written), "");
    EXPECT_TRUE(written);
    EXPECT_EQ(Read(path), big);
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(Names(), std::vector<string>{"t.txt"});
    EXPECT_FALSE(hosts::OutputsLost());
}

// A symbolic link stays a link: the file it names gets the output, also when
// that file is not there yet, through a chain of links and a relative one.
TEST_F(OutputFileTest, LinksAreWrittenThrough) {
    fs::create_directories(dir_ / "real");
    Put(dir_ / "real" / "old.txt", "old");
    fs::create_symlink("real/old.txt", dir_ / "relative");
    fs::create_symlink(dir_ / "relative", dir_ / "chain");
    fs::create_symlink(dir_ / "real" / "new.txt", dir_ / "dangling");
    const struct {
        const char* link;
        const char* target;
    } cases[] = {{"relative", "real/old.txt"}, {"chain", "real/old.txt"}, {"dangling", "real/new.txt"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        bool written = false;
        EXPECT_EQ(Write((dir_ / c.link).string(), string("via ") + c.link, written), "");
        EXPECT_TRUE(written);
        EXPECT_TRUE(fs::is_symlink(dir_ / c.link));
        EXPECT_EQ(Read(dir_ / c.target), string("via ") + c.link);
    }
    std::vector<string> real;
    for (const auto& e : fs::directory_iterator(dir_ / "real")) real.push_back(e.path().filename().string());
    std::sort(real.begin(), real.end());
    EXPECT_EQ(real, (std::vector<string>{"new.txt", "old.txt"}));

    fs::create_symlink("loop", dir_ / "loop");
    bool written = true;
    const string err = Write((dir_ / "loop").string(), "x", written);
    EXPECT_FALSE(written);
    EXPECT_NE(err.find("Too many levels of symbolic links"), string::npos) << err;
}

// Every failure: false, one line naming the output, the path and the
// system's reason, the outputs lost, and the folder as it was.
TEST_F(OutputFileTest, FailuresSayWhyAndChangeNothing) {
    Put(dir_ / "old.txt", "old contents");
    Put(dir_ / "readonly.txt", "read only");
    fs::permissions(dir_ / "readonly.txt", fs::perms::owner_read);
    fs::create_directories(dir_ / "locked");
    Put(dir_ / "locked" / "in.txt", "locked in");
    fs::permissions(dir_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    const struct {
        string path;
        const char* reason;
        bool asRootToo;   // root may write where the permissions say no
    } cases[] = {
        {(dir_ / "missing" / "t.txt").string(), "No such file or directory", true},
        {dir_.string(), "Is a directory", true},
        {(dir_ / "old.txt" / "t.txt").string(), "Not a directory", true},
        {(dir_ / "readonly.txt").string(), "Permission denied", false},
        {(dir_ / "locked" / "in.txt").string(), "Permission denied", false},
        {"/proc/version", "", true},
        {"/proc/kurvix-output-test", "", true},
    };
    const std::vector<string> before = Names();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        if (Root() && !c.asRootToo) {
            std::cout << "[ SKIPPED  ] " << c.path << ": running as root, which may write it\n";
            continue;
        }
        hosts::ResetLostOutputs();
        bool written = true;
        const string err = Write(c.path, "new contents", written);
        EXPECT_FALSE(written);
        EXPECT_TRUE(hosts::OutputsLost());
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(err.rfind("kurvix: cannot write the text dump " + c.path + ": ", 0), 0u) << err;
        EXPECT_NE(err.find(c.reason), string::npos) << err;
        EXPECT_EQ(Names(), before);
    }
    EXPECT_EQ(Read(dir_ / "old.txt"), "old contents");
    EXPECT_EQ(Read(dir_ / "readonly.txt"), "read only");
    EXPECT_EQ(Read(dir_ / "locked" / "in.txt"), "locked in");
    EXPECT_EQ(fs::directory_iterator(dir_ / "locked")->path().filename(), "in.txt");
    fs::permissions(dir_ / "locked", fs::perms::owner_all);
}

// A device is written where it is and never removed or replaced; a device
// that refuses the bytes is a failure like any other.
TEST_F(OutputFileTest, DevicesAreWrittenDirectly) {
    bool written = false;
    EXPECT_EQ(Write("/dev/null", "nothing", written), "");
    EXPECT_TRUE(written);
    EXPECT_TRUE(fs::is_character_file("/dev/null"));

    // A full device: our own node as root, the system's otherwise (which no
    // one but root could remove).
    string full = "/dev/full";
    if (Root()) {
        full = (dir_ / "full").string();
        ASSERT_EQ(mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0) << std::strerror(errno);
    }
    if (!fs::exists(full)) GTEST_SKIP() << "no " << full << " on this machine";
    const string err = Write(full, "bytes", written);
    EXPECT_FALSE(written);
    EXPECT_NE(err.find(full + ": No space left on device"), string::npos) << err;
    EXPECT_TRUE(fs::is_character_file(full));
    EXPECT_TRUE(hosts::OutputsLost());
}

// A FIFO that nobody reads is refused at once; one with a reader gets the
// bytes, and stays a FIFO.
TEST_F(OutputFileTest, FifosAreWrittenDirectly) {
    const string fifo = (dir_ / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    bool written = true;
    string err = Write(fifo, "unread", written);
    EXPECT_FALSE(written);
    EXPECT_EQ(err, "kurvix: cannot write the text dump " + fifo + ": no reader\n");

    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    err = Write(fifo, "read at last", written);
    EXPECT_TRUE(written) << err;
    char buffer[64] = {};
    const ssize_t n = read(reader, buffer, sizeof buffer);
    close(reader);
    EXPECT_EQ(string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0), "read at last");
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(Names(), std::vector<string>{"fifo"});
}

// A mount namespace of the process's own: as root directly, otherwise inside
// a user namespace where the process is root (where the system allows it).
bool OwnMounts() {
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWNS) != 0) {
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
        Put("/proc/self/setgroups", "deny");
        Put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
        Put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
    }
    return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// On a full file system the old file stays byte for byte and no temporary
// file is left.  The file system is a small one of the test's own, mounted
// in a mount namespace of a child process.
TEST_F(OutputFileTest, FullFileSystemLeavesTheOldFile) {
    const string small = (dir_ / "small").string();
    fs::create_directories(small);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // In the child: its own mounts, a file system of 64 KiB, an old file.
        if (!OwnMounts() || mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0) _exit(2);
        const string old(20000, 'o');
        const string path = small + "/t.txt";
        Put(path, old);
        testing::internal::CaptureStderr();
        const bool written = hosts::WriteOutputText(path, "text dump", string(60000, 'n'));
        const string err = testing::internal::GetCapturedStderr();
        int names = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(small)) ++names;
        const bool ok = !written && Read(path) == old && names == 1 &&
                        err == "kurvix: cannot write the text dump " + path + ": No space left on device\n";
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2) {
        GTEST_SKIP() << "cannot mount a small file system of the test's own here "
                        "(no mount namespace for this user)";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(OutputFile, PathsAreShownOnOneLine) {
    const struct {
        string path;
        string shown;
    } cases[] = {
        {"a.png", "a.png"},
        {"two\nlines.png", "two\\nlines.png"},
        {"tab\there\r\x01\x7F", "tab\\there\\r\\x01\\x7F"},
        {"日本語.png", "日本語.png"},
        {string(200, 'a'), string(60, 'a') + "..." + string(60, 'a')},
        {string(40, 'a') + string(100, 'x') + "終わり",
         string(40, 'a') + string(20, 'x') + "..." + string(51, 'x') + "終わり"},
        {string(59, 'a') + "日本" + string(100, 'b'), string(59, 'a') + "..." + string(60, 'b')},
    };
    for (const auto& c : cases) EXPECT_EQ(hosts::ShownPath(c.path), c.shown) << c.path;
}

}  // namespace
