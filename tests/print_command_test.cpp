// Printing through the system: the print command (a printer path "|..."),
// the PDF printer, and the resolution the printer's PNG pages carry.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "hosts/output_file.h"
#include "hosts/printer_sinks.h"
#include "hosts/session.h"
#include "platform/vga.h"

namespace {

namespace fs = std::filesystem;
using std::string;

// Each test gets its own directory, named by process id and test name, so that test processes
// running at the same time do not share files. The record of lost outputs outlives a sink, so it
// is reset on both sides of a test.
class PrintCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("kurvix_print_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A directory left by an earlier process with the same id would break the checks that a
        // file does not exist.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        hosts::ResetLostOutputs();
    }
    void TearDown() override {
        fs::remove_all(dir_);
        hosts::ResetLostOutputs();
    }
    static string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void Send(platform::printer::Sink& sink, const string& bytes) {
        for (char c : bytes) sink.Byte(static_cast<std::uint8_t>(c));
    }
    // The tests put this path between single quotes in shell commands, so it must not contain one
    // itself.
    string In(const char* name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

TEST_F(PrintCommandTest, TheBytesReachTheCommandStartedOnceAtTheFirstByte) {
    string all;
    // 76800 bytes with every byte value 300 times, zero and newline included, so a changed or lost
    // byte shows in the comparison.
    for (int i = 0; i < 256 * 300; ++i) all += static_cast<char>(i % 256);   // more than a pipe holds
    // The echo appends, so a second start of the command would leave a second line in the file.
    auto sink = hosts::MakePrinterSink("|echo started >>'" + In("starts") + "'; cat >'" + In("out") + "'");
    sink->Flush();
    EXPECT_FALSE(fs::exists(In("starts")));   // nothing printed, nothing started
    Send(*sink, all);
    sink->Flush();
    Send(*sink, "and more");
    // The output is read straight after this, so Close must not return before the command has
    // ended.
    sink->Close();
    EXPECT_EQ(Read(In("out")), all + "and more");
    EXPECT_EQ(Read(In("starts")), "started\n");
    EXPECT_FALSE(hosts::OutputsLost());
}

TEST_F(PrintCommandTest, ARunWithoutBytesStartsNothing) {
    auto sink = hosts::MakePrinterSink("|touch '" + In("started") + "'");
    sink->Flush();
    sink->Close();
    EXPECT_FALSE(fs::exists(In("started")));
    EXPECT_FALSE(hosts::OutputsLost());
}

TEST_F(PrintCommandTest, ACommandThatFailsIsAMessageAndALostOutput) {
    // The head command exits with status 0, so the bytes it left unread are the only sign of its
    // failure; the other cases are told by how the shell ended.
    const struct {
        string command;
        string message;
    } cases[] = {
        {"exit 3", "kurvix: the print command exit 3 ended with exit status 3"},
        {"cat >/dev/null; kill -9 $$", "was ended by signal 9 (Killed)"},
        {"head -c 1 >/dev/null", "did not take all of the printer's bytes (Broken pipe)"},
        {"no-such-command-here 2>/dev/null", "ended with exit status 127"},
    };
    for (const auto& c : cases) {
        hosts::ResetLostOutputs();
        auto sink = hosts::MakePrinterSink("|" + c.command);
        testing::internal::CaptureStderr();
        // More than a pipe usually holds, so a command that stops reading makes the writing itself
        // fail.
        Send(*sink, string(200000, 'x'));
        sink->Flush();
        sink->Close();
        const string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.message), string::npos) << c.command << ": " << err;
        // The failure may be met in sending, flushing and closing, yet must give one line only.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_TRUE(hosts::OutputsLost()) << c.command;
    }
}

// The command's own pipelines see a closed pipe as usual: the program
// ignores SIGPIPE for itself only.
TEST_F(PrintCommandTest, TheCommandKeepsTheUsualSignals) {
    // $$ is the shell that runs the command, so grep reads that shell's ignored signals and not
    // its own.
    auto sink = hosts::MakePrinterSink("|grep SigIgn /proc/$$/status >'" + In("ignored") + "'; cat >/dev/null");
    Send(*sink, "x");
    sink->Close();
    const string line = Read(In("ignored"));
    ASSERT_EQ(line.rfind("SigIgn:", 0), 0u) << line;
    // Skips the seven characters of "SigIgn:"; stoul passes over the tab and reads the hexadecimal
    // mask.
    const unsigned long mask = std::stoul(line.substr(7), nullptr, 16);
    // Signal n is bit n - 1 of the mask, so SIGPIPE, 13, is bit 12, 0x1000.
    EXPECT_EQ(mask & (1ul << (13 - 1)), 0u) << line;
}

// The .pdf printer: every 11-inch page a page of one document, rewritten at
// each flush; the pages at 180 dpi.
TEST_F(PrintCommandTest, ThePdfPrinterWritesItsPagesAsOneDocument) {
    const string path = In("print.PDF");
    auto sink = hosts::MakePrinterSink(path);
    sink->Flush();
    EXPECT_FALSE(fs::exists(path));
    // ESC * mode 39 with 2 columns of three bytes, then a line feed. The length 12 is given
    // because the count's high byte is zero and would end a plain C string.
    const string band("\x1b*\x27\x02\x00\xff\xff\xff\xff\xff\xff\n", 12);
    Send(*sink, band);
    sink->Flush();
    const auto pages = [](const string& pdf) {
        // The [^s] keeps the page tree's "/Type /Pages" out of the count.
        const std::regex page("/Type /Page[^s]");
        return std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator());
    };
    string pdf = Read(path);
    ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
    EXPECT_EQ(pages(pdf), 1);
    Send(*sink, "\x0c" + band + "\x0c" + band);   // two form feeds: a band on each of three pages
    sink->Close();
    pdf = Read(path);
    EXPECT_EQ(pages(pdf), 3);
    // PDF units are 1/72 inch: 576 / 72 = 8 and 792 / 72 = 11.
    EXPECT_NE(pdf.find("0 0 576 792"), string::npos);   // 8 x 11 inches
    EXPECT_FALSE(hosts::OutputsLost());
}

// The printer's images carry 180 dpi (a pHYs chunk of 7087 dots a metre);
// page screenshots none.
TEST_F(PrintCommandTest, PrinterImagesCarryTheirResolution) {
    auto sink = hosts::MakePrinterSink(In("print.png"));
    Send(*sink, string("\x1b*\x27\x01\x00\xff\xff\xff\n", 9));
    sink->Close();
    const string printed = Read(In("print.png"));
    // 180 dots / 0.0254 m is about 7087, 0x1BAF, once for each axis; the last byte, 1, says the
    // unit is the metre.
    EXPECT_NE(printed.find(string("pHYs\x00\x00\x1b\xaf\x00\x00\x1b\xaf\x01", 13)), string::npos);
    platform::vga::Reset();
    ASSERT_TRUE(hosts::WriteScreenshot(In("page.png")));
    EXPECT_EQ(Read(In("page.png")).find("pHYs"), string::npos);
}

}  // namespace
