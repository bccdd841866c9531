// The printer sinks: the file or device, and the virtual 24-pin printer.
#include "hosts/printer_sinks.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/output_file.h"
#include "hosts/printed_pages.h"
#include "hosts/virtual_printer.h"

namespace {

using hosts::VirtualPrinter;
using std::string;

string Bytes(std::initializer_list<int> bytes) {
    string s;
    for (int b : bytes) s += static_cast<char>(b);
    return s;
}

// ESC * m with the given columns (three bytes each).
string Image(int mode, const std::vector<string>& columns) {
    string s = Bytes({0x1B, 0x2A, mode, static_cast<int>(columns.size() % 256),
                      static_cast<int>(columns.size() / 256)});
    for (const string& c : columns) s += c;
    return s;
}

const string kFull = Bytes({0xFF, 0xFF, 0xFF});
const string kTop = Bytes({0x80, 0x00, 0x00});
const string kBlank = Bytes({0x00, 0x00, 0x00});

// The dot columns that are black in row y, as a string of '#' and '.'.
string RowOf(const VirtualPrinter& p, int y, int width) {
    string s;
    for (int x = 0; x < width; ++x) s += p.Dot(x, y) ? '#' : '.';
    return s;
}

TEST(PrinterSinksVirtual, BandOfTheProgram) {
    VirtualPrinter p;
    p.Receive(Bytes({0x0A, 0x0A, 0x1B, 0x40, 0x1B, 0x33, 0x18}));
    EXPECT_EQ(p.HeadY(), 60);   // two lines of 1/6 inch before the set-up
    p.Receive("  ");
    p.Receive(Image(39, {kTop, Bytes({0x01, 0x80, 0x01}), kBlank}));
    p.Receive("\n");
    EXPECT_EQ(p.HeadX(), 0);
    EXPECT_EQ(p.HeadY(), 84);   // 24/180 inch
    EXPECT_EQ(p.Width(), VirtualPrinter::kPageWidth);
    EXPECT_EQ(p.Height(), 84);
    EXPECT_EQ(RowOf(p, 60, 40), string(36, '.') + "#...");
    EXPECT_EQ(RowOf(p, 67, 40), string(37, '.') + "#..");
    EXPECT_EQ(RowOf(p, 68, 40), string(37, '.') + "#..");
    EXPECT_EQ(RowOf(p, 83, 40), string(37, '.') + "#..");
    int dots = 0;
    for (int y = 0; y < p.Height(); ++y)
        for (int x = 0; x < p.Width(); ++x) dots += p.Dot(x, y);
    EXPECT_EQ(dots, 4);

    const std::vector<std::uint8_t> image = p.Image();
    ASSERT_EQ(image.size(), static_cast<std::size_t>(p.Width()) * p.Height());
    EXPECT_EQ(image[60 * p.Width() + 36], 1);
    EXPECT_EQ(image[60 * p.Width() + 37], 0);
    EXPECT_EQ(image[83 * p.Width() + 37], 1);
}

TEST(PrinterSinksVirtual, HorizontalDensities) {
    const struct {
        int mode;
        const char* row;    // two full columns, a blank one, a full one
        int headX;
    } cases[] = {
        {32, "######...###.", 12},
        {33, "###.##......", 6},     // 120 dpi: columns one and two dots wide in turn
        {38, "####..##.....", 8},
        {39, "##.#.", 4},
        {40, "##....", 2},           // 360 dpi: pairs of columns share a dot
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        VirtualPrinter p;
        p.Receive(Image(c.mode, {kFull, kFull, kBlank, kFull}));
        const string row = c.row;
        EXPECT_EQ(RowOf(p, 0, static_cast<int>(row.size())), row);
        EXPECT_EQ(RowOf(p, 23, static_cast<int>(row.size())), row);
        EXPECT_EQ(RowOf(p, 24, static_cast<int>(row.size())), string(row.size(), '.'));
        EXPECT_EQ(p.HeadX(), c.headX);
    }
}

TEST(PrinterSinksVirtual, SpacingBlanksAndCarriageReturn) {
    VirtualPrinter p;
    p.Receive("abc\r");                       // text moves the head, CR brings it back
    p.Receive(Image(39, {kTop}));
    p.Receive("\x1B" "3" "\x05" "\n");        // 5/180 inch
    p.Receive("\x1B" "A" "\x02" "\n");        // 2/60 inch
    p.Receive("\x1B" "+" "\x0A" "\n");        // 10/360 inch
    p.Receive("\x1B" "J" "\x07");             // feed 7/180 inch, head stays
    EXPECT_EQ(p.HeadY(), 5 + 6 + 5 + 7);
    p.Receive("\x1B" "@" "  \x1B" "2");
    EXPECT_EQ(p.HeadX(), 36);                 // two blanks of 18 dots
    p.Receive(Image(39, {kTop}) + "\n");
    EXPECT_TRUE(p.Dot(0, 0));
    EXPECT_TRUE(p.Dot(36, 23));
    EXPECT_EQ(p.HeadY(), 23 + 30);            // ESC @ and ESC 2: 1/6 inch again
    EXPECT_EQ(p.Height(), 53);
}

TEST(PrinterSinksVirtual, OtherSequencesAreSkippedWithTheirData) {
    VirtualPrinter p;
    p.Receive(Bytes({0x1B, '(', 'U', 0x01, 0x00, 0x0A}));                 // length-prefixed
    p.Receive(Bytes({0x1B, '(', 'i', 0x01, 0x00, 0x1B}));
    p.Receive(Bytes({0x1B, '^', 0x01, 0x02, 0x00, 0x1B, 0x2A, 0x27, 0x0A}));   // 9-pin data
    p.Receive(Bytes({0x1B, 'D', 0x08, 0x0A, 0x10, 0x00}));                // tab list
    p.Receive(Bytes({0x1B, '!', 0x0A, 0x1B, 'x', 0x0D, 0x1B, 'C', 0x00, 0x0A}));
    p.Receive(Bytes({0x1B, '&', 0x00, 'A', 'B', 0, 2, 0, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A,
                     0, 1, 0, 0x0A, 0x0A, 0x0A}));                         // two user characters
    p.Receive(Bytes({0x1C, '2', 0x30, 0x21}) + string(72, '\x0A'));      // a user kanji
    p.Receive(Bytes({0x07, 0x11, 0x13, 0x18, 0x7F}));                     // nothing
    EXPECT_EQ(p.HeadX(), 0);
    EXPECT_EQ(p.HeadY(), 0);
    p.Receive(Image(39, {kTop}));
    EXPECT_TRUE(p.Dot(0, 0));
    EXPECT_EQ(p.HeadX(), 1);
    EXPECT_FALSE(p.Stopped());
}

TEST(PrinterSinksVirtual, WideBandWidensThePage) {
    VirtualPrinter p;
    p.Receive(string(10, ' '));
    p.Receive(Image(39, std::vector<string>(1400, kBlank)));
    EXPECT_EQ(p.Width(), 180 + 1400);
    EXPECT_EQ(p.Height(), 24);
}

// A page as the page-done function saw it.
struct DonePage {
    int page, width, height;
    std::vector<int> rows;   // the rows with a dot in column `column`
};

void KeepDonePages(VirtualPrinter& p, std::vector<DonePage>& done, int column) {
    p.SetPageDone([&done, column](const VirtualPrinter& page) {
        DonePage d{page.Page(), page.Width(), page.Height(), {}};
        for (int y = 0; y < page.Height(); ++y)
            if (page.Dot(column, y)) d.rows.push_back(y);
        done.push_back(d);
    });
}

// The paper is cut into pages of 11 inches: each page is handed over whole
// when the paper is fed past its end; every dot is on its page.
TEST(PrinterSinksVirtual, PagesOfElevenInches) {
    std::vector<DonePage> done;
    VirtualPrinter p;
    KeepDonePages(p, done, 0);
    p.Receive(Bytes({0x1B, 0x33, 0xFF}));   // 255/180 inch a line
    const int lines = 200;
    std::vector<std::vector<int>> expected(lines * 255 / VirtualPrinter::kPageLength + 1);
    for (int i = 0; i < lines; ++i) {
        p.Receive(Image(39, {i % 2 ? kTop : kFull}) + "\n");
        for (int pin = 0; pin < (i % 2 ? 1 : 24); ++pin) {
            const int y = 255 * i + pin;
            expected[static_cast<std::size_t>(y / VirtualPrinter::kPageLength)].push_back(
                y % VirtualPrinter::kPageLength);
        }
    }
    EXPECT_EQ(p.HeadY(), 255LL * lines);
    ASSERT_EQ(done.size(), expected.size() - 1);
    for (std::size_t i = 0; i < done.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(done[i].page, static_cast<int>(i) + 1);
        EXPECT_EQ(done[i].width, VirtualPrinter::kPageWidth);
        EXPECT_EQ(done[i].height, VirtualPrinter::kPageLength);
        EXPECT_EQ(done[i].rows, expected[i]);
    }
    // The page being printed on: as high as the paper was fed on it.
    EXPECT_EQ(p.Page(), static_cast<int>(expected.size()));
    EXPECT_EQ(p.Height(), 255 * lines % VirtualPrinter::kPageLength);
    std::vector<int> last;
    for (int y = 0; y < p.Height(); ++y)
        if (p.Dot(0, y)) last.push_back(y);
    EXPECT_EQ(last, expected.back());
}

// A band that runs over the end of a page goes on at the top of the next
// one, which is as wide as the band made it; the paper never goes back onto
// a page that is done.
TEST(PrinterSinksVirtual, BandOverTheEndOfAPage) {
    std::vector<DonePage> done;
    VirtualPrinter p;
    KeepDonePages(p, done, 1599);
    p.Receive(Bytes({0x1B, 0x33, 0xC5}) + string(10, '\n'));   // 10 lines of 197/180 inch: row 1970
    p.Receive(Image(39, std::vector<string>(1599, kBlank)) + Image(39, {kFull}));
    EXPECT_TRUE(done.empty());
    EXPECT_EQ(p.Height(), VirtualPrinter::kPageLength);
    EXPECT_EQ(p.Width(), 1600);
    p.Receive("\n");   // row 2167: past the end of the page
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].rows, (std::vector<int>{1970, 1971, 1972, 1973, 1974, 1975, 1976, 1977, 1978, 1979}));
    EXPECT_EQ(p.Page(), 2);
    EXPECT_EQ(p.Width(), 1600);
    EXPECT_EQ(p.Height(), 2167 - VirtualPrinter::kPageLength);
    for (int y = 0; y < 14; ++y) EXPECT_TRUE(p.Dot(1599, y)) << y;
    EXPECT_FALSE(p.Dot(1599, 14));

    p.Receive(Bytes({0x1B, 'j', 0xFF}));   // back 255/180 inch: only to the top of the page
    EXPECT_EQ(p.HeadY(), VirtualPrinter::kPageLength);
}

TEST(PrinterSinksVirtual, TheRightEdgeIsBounded) {
    // A band at the right edge: the dots beyond it are lost.
    VirtualPrinter q;
    q.Receive(Bytes({0x1B, '$', 0x9F, 0x05}));   // 1439/60 inch
    q.Receive(Image(32, std::vector<string>(3, kFull)));
    EXPECT_EQ(q.Width(), VirtualPrinter::kMaxWidth);
    EXPECT_TRUE(q.Dot(VirtualPrinter::kMaxWidth - 1, 0));
    EXPECT_FALSE(q.Dot(VirtualPrinter::kMaxWidth, 0));
    q.Receive(Bytes({0x1B, '$', 0xFF, 0xFF}) + Image(40, {kFull}));
    EXPECT_EQ(q.Width(), VirtualPrinter::kMaxWidth);
}

TEST(PrinterSinksVirtual, AnyByteStream) {
    std::mt19937 random(7);
    for (int run = 0; run < 20; ++run) {
        VirtualPrinter p;
        for (int i = 0; i < 50000; ++i) {
            // Mostly ESC and small numbers, so that commands and their counts come often.
            const unsigned r = random();
            std::uint8_t b = static_cast<std::uint8_t>(r >> 8);
            if (r % 5 == 0) b = 0x1B;
            else if (r % 5 == 1) b = static_cast<std::uint8_t>(r % 48);
            p.Receive(b);
        }
        EXPECT_LE(p.Width(), VirtualPrinter::kMaxWidth);
        EXPECT_LE(p.Height(), VirtualPrinter::kPageLength);
        EXPECT_GE(p.Height(), 1);
        EXPECT_EQ(p.Image().size(), static_cast<std::size_t>(p.Width()) * p.Height());
    }
}

// --- the sinks ---

class PrinterSinksFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("kurvix_printer_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    static string Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void Send(platform::printer::Sink& sink, const string& bytes) {
        for (char c : bytes) sink.Byte(static_cast<std::uint8_t>(c));
    }

    std::filesystem::path dir_;
};

TEST_F(PrinterSinksFile, TruncatedAtTheFirstByteThenAppended) {
    const std::filesystem::path path = dir_ / "KURVIX.PRN";
    std::ofstream(path) << "an older print";
    {
        auto sink = hosts::MakePrinterSink(path.string());
        sink->Flush();
        EXPECT_EQ(Read(path), "an older print");   // nothing arrived yet
        Send(*sink, Bytes({0x0A, 0x1B, 0x40}));
        sink->Flush();
        EXPECT_EQ(Read(path), Bytes({0x0A, 0x1B, 0x40}));
        Send(*sink, string("\x00\xFF", 2));
        sink->Flush();
        EXPECT_EQ(Read(path), Bytes({0x0A, 0x1B, 0x40, 0x00, 0xFF}));
        Send(*sink, "x");
    }
    EXPECT_EQ(Read(path), Bytes({0x0A, 0x1B, 0x40, 0x00, 0xFF, 'x'}));
    // The next run starts the file again.
    auto sink = hosts::MakePrinterSink(path.string());
    Send(*sink, "y");
    sink->Flush();
    EXPECT_EQ(Read(path), "y");
}

TEST_F(PrinterSinksFile, UnopenablePathGivesOneMessage) {
    const string path = (dir_ / "no such folder" / "KURVIX.PRN").string();
    auto sink = hosts::MakePrinterSink(path);
    testing::internal::CaptureStderr();
    Send(*sink, string(1000, 'a'));
    sink->Flush();
    Send(*sink, "b");
    sink->Flush();
    const string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(path), string::npos) << err;
    EXPECT_NE(err.find("No such file or directory"), string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(PrinterSinksFile, PngPathIsTheVirtualPrinter) {
    const std::filesystem::path path = dir_ / "out.png";
    auto sink = hosts::MakePrinterSink(path.string());
    sink->Flush();
    EXPECT_FALSE(std::filesystem::exists(path));   // nothing printed yet
    Send(*sink, Bytes({0x1B, 0x40, 0x1B, 0x33, 0x18}) + string(3, ' ') + Image(39, {kTop, kBlank}) + "\n");
    sink->Flush();
    ASSERT_TRUE(std::filesystem::exists(path));

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.string().c_str()));
    image.format = PNG_FORMAT_GRAY;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    EXPECT_EQ(image.width, 1440u);
    EXPECT_EQ(image.height, 24u);
    EXPECT_EQ(pixels[54], 0);        // the dot, black
    EXPECT_EQ(pixels[55], 255);      // white paper
    EXPECT_EQ(pixels[1440 + 54], 255);
    EXPECT_EQ(pixels[0], 255);

    // A second print arrives: the file is rewritten at the next flush.
    Send(*sink, "\n\n");
    sink->Flush();
    png_image again{};
    again.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&again, path.string().c_str()));
    EXPECT_EQ(again.height, 24u + 48u);
    png_image_free(&again);
}

TEST_F(PrinterSinksFile, UnwritablePngGivesOneMessage) {
    const string path = (dir_ / "no such folder" / "out.png").string();
    auto sink = hosts::MakePrinterSink(path);
    testing::internal::CaptureStderr();
    Send(*sink, "\n");
    sink->Flush();
    Send(*sink, "\n");
    sink->Flush();
    const string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(path), string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

// The printer file is a spool: the old file stays until the first flush (the
// program waits for a key after each HardCopy), which puts what arrived in
// its place, on disk; later prints of the run follow it.  No file of the
// program's own is left beside it.
TEST_F(PrinterSinksFile, SpoolPutsEachPrintOnDiskAtItsFlush) {
    const std::filesystem::path path = dir_ / "KURVIX.PRN";
    std::ofstream(path) << "an older print";
    auto sink = hosts::MakePrinterSink(path.string());
    Send(*sink, "first");
    EXPECT_EQ(Read(path), "an older print");
    sink->Flush();
    EXPECT_EQ(Read(path), "first");
    Send(*sink, " second");
    sink->Flush();
    EXPECT_EQ(Read(path), "first second");
    int names = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_)) ++names;
    EXPECT_EQ(names, 1);
}

TEST_F(PrinterSinksFile, FifoWithNoReaderIsReportedAtOnce) {
    const string fifo = (dir_ / "lp").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    hosts::ResetLostOutputs();
    auto sink = hosts::MakePrinterSink(fifo);
    testing::internal::CaptureStderr();
    Send(*sink, "\n\n");
    sink->Flush();
    const string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "kurvix: cannot write the printer output " + fifo +
                       ": no reader; the printer's bytes are dropped\n");
    EXPECT_TRUE(hosts::OutputsLost());
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    hosts::ResetLostOutputs();
}

// The height of a PNG file, or 0.
png_uint_32 PngHeight(const std::filesystem::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.string().c_str())) return 0;
    const png_uint_32 height = image.height;
    png_image_free(&image);
    return height;
}

// The virtual printer writes page 1 to PATH and page n to PATH-n before the
// suffix (in the suffix's own case), each as tall as what was printed on it.
TEST_F(PrinterSinksFile, PagesGoToFilesOfTheirOwn) {
    for (const char* name : {"out.png", "OUT.PNG"}) {
        SCOPED_TRACE(name);
        const std::filesystem::path path = dir_ / name;
        auto sink = hosts::MakePrinterSink(path.string());
        // 41 lines of 100/180 inch, a dot on each: 2 pages and 140 rows of paper.
        Send(*sink, Bytes({0x1B, 0x33, 0x64}));
        for (int i = 0; i < 41; ++i) Send(*sink, Image(39, {kTop}) + "\n");
        EXPECT_EQ(PngHeight(path), static_cast<png_uint_32>(VirtualPrinter::kPageLength));   // done: written at once
        sink->Flush();
        const string stem = string(name).substr(0, 3), suffix = string(name).substr(3);
        EXPECT_EQ(PngHeight(dir_ / (stem + "-2" + suffix)), static_cast<png_uint_32>(VirtualPrinter::kPageLength));
        EXPECT_EQ(PngHeight(dir_ / (stem + "-3" + suffix)), 4100u - 2 * VirtualPrinter::kPageLength);
        EXPECT_FALSE(std::filesystem::exists(dir_ / (stem + "-4" + suffix)));
    }
    const struct {
        const char* path;
        int page;
        const char* file;
    } names[] = {{"x.png", 1, "x.png"},   {"x.png", 2, "x-2.png"},         {"a/b.c.PNG", 12, "a/b.c-12.PNG"},
                 {"X.Png", 3, "X-3.Png"}, {"dir.png/x.png", 2, "dir.png/x-2.png"}};
    for (const auto& n : names) EXPECT_EQ(hosts::PrinterPagePath(n.path, n.page), n.file);
}

// The pages a host keeps for the person (the web page's downloads) are the
// images a .png printer path writes, page for page, and the bytes are the
// printer file's.
TEST_F(PrinterSinksFile, KeptPagesAreThoseOfAPngPrinter) {
    hosts::PrintedPages kept;
    EXPECT_EQ(kept.PageCount(), 0);   // nothing printed: no page
    string bytes = Bytes({0x1B, 0x40, 0x1B, 0x33, 0x64});
    for (int i = 0; i < 41; ++i) bytes += string(static_cast<std::size_t>(i % 7), ' ') + Image(39, {kTop, kFull}) + "\n";
    // A band wider than the paper's 8 inches on the last page.
    bytes += Image(33, std::vector<string>(1200, kFull)) + "\n";
    const std::filesystem::path path = dir_ / "out.png";
    {
        auto sink = hosts::MakePrinterSink(path.string());
        Send(*sink, bytes);
        sink->Flush();
    }
    Send(kept, bytes);
    EXPECT_EQ(kept.Bytes(), bytes);
    ASSERT_EQ(kept.PageCount(), 3);
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const hosts::PrintedPage page = kept.Page(n);
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&image, hosts::PrinterPagePath(path.string(), n).c_str()));
        image.format = PNG_FORMAT_GRAY;
        std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
        ASSERT_EQ(page.width, static_cast<int>(image.width));
        ASSERT_EQ(page.height, static_cast<int>(image.height));
        std::vector<std::uint8_t> expected(pixels.size());
        std::transform(pixels.begin(), pixels.end(), expected.begin(), [](png_byte g) { return g == 0 ? 1 : 0; });
        EXPECT_EQ(page.indices, expected);
    }
    EXPECT_GT(kept.Page(3).width, VirtualPrinter::kPageWidth);
    EXPECT_TRUE(kept.Page(0).indices.empty());
    EXPECT_TRUE(kept.Page(4).indices.empty());
}

}  // namespace
