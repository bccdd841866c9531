// Settings files as Linux editors write them: UTF-8, LF line ends.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/dos_process.h"
#include "platform/files.h"
#include "platform/machine.h"
#include "platform/text.h"
#include "settings/plot_settings.h"
#include "settings/settings_file.h"
#include "support.h"

namespace console = platform::console;
namespace files = platform::files;
namespace process = platform::process;
using support::Sj;

namespace {

const settings::LoadedSettings& loaded = settings::FileSettings();

struct Load {
    platform::RunResult result{};
    int beeps = 0;
    std::vector<std::string> rows;   // UTF-8, up to the last one written
};

// The start-up reading of `contents` as the file `name`, named on the
// command line.
Load RunLoad(const std::string& name, const std::string& contents) {
    support::Boot({name});
    files::Provide(name, contents);
    Load load;
    load.result = platform::RunProgram([] {
        settings::SetVersionText("Ver2.4");
        settings::LoadSettingsFile();
    });
    load.beeps = support::Beeps();
    for (int r = 0; r < console::kRows; ++r) load.rows.push_back(support::Row(r));
    while (!load.rows.empty() && load.rows.back().empty()) load.rows.pop_back();
    return load;
}

std::string Example(const char* name) {
    std::ifstream in(std::string(KURVIX_SOURCE_DIR) + "/examples/" + name, std::ios::binary);
    std::stringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

std::string WithLineFeeds(std::string text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out.push_back(text[i]);
    }
    return out;
}

// What a load gave, every byte of it.
std::string Bytes(const settings::LoadedSettings& s) {
    std::string out = std::string(s.formula.View()) + '\0';
    for (const settings::AxisSettings* a : {&s.xAxis, &s.yAxis}) {
        out.append(reinterpret_cast<const char*>(&a->high), sizeof(double) * 3);
        out += std::string(a->name.View()) + '\0';
    }
    for (const settings::Coefficient& c : s.coefficients) {
        out += std::string(c.name.View()) + '=' + std::string(c.expression.View()) + '\0';
    }
    return out + std::to_string(static_cast<int>(s.status));
}

// The UTF-8 and LF twins of every example read as the example: the same
// settings, the same progress on the screen.  (tests/scripts/settings_encodings.sh
// draws them and compares the pages.)
TEST(SettingsFileEncodingTest, TwinsOfEveryExampleReadAsTheExample) {
    for (const char* name : {"damped.fx", "erf.fx", "pole.fx", "throw.fx"}) {
        const std::string original = Example(name);
        ASSERT_FALSE(original.empty()) << name;
        const Load expected = RunLoad(name, original);
        ASSERT_EQ(expected.result.kind, process::EndKind::Quit) << name;
        const std::string expectedBytes = Bytes(loaded);

        const std::string utf8 = platform::SjisToUtf8(original);
        const struct {
            const char* kind;
            std::string contents;
        } twins[] = {
            {"UTF-8 LF", WithLineFeeds(utf8)},
            {"UTF-8 CR LF", utf8},
            {"Shift-JIS LF", WithLineFeeds(original)},
            {"UTF-8 LF with a byte-order mark", "\xEF\xBB\xBF" + WithLineFeeds(utf8)},
        };
        for (const auto& twin : twins) {
            ASSERT_NE(twin.contents, original) << name << " " << twin.kind;
            const Load load = RunLoad(name, twin.contents);
            EXPECT_EQ(load.result.kind, process::EndKind::Quit) << name << " " << twin.kind;
            EXPECT_EQ(Bytes(loaded), expectedBytes) << name << " " << twin.kind;
            EXPECT_EQ(load.rows, expected.rows) << name << " " << twin.kind;
            EXPECT_EQ(load.beeps, expected.beeps) << name << " " << twin.kind;
        }
    }
}

// Every example is Shift-JIS with CR LF and opens byte for byte as it is.
TEST(SettingsFileEncodingTest, ExamplesOpenByteForByte) {
    for (const char* name : {"damped.fx", "erf.fx", "pole.fx", "throw.fx"}) {
        const std::string original = Example(name);
        support::Boot();
        files::Provide(name, original);
        const int h = files::Open(name);
        ASSERT_GE(h, 0) << name;
        std::string read;
        bool eof = false;
        for (std::uint8_t c = files::ReadByte(h, eof); !eof; c = files::ReadByte(h, eof)) read.push_back(static_cast<char>(c));
        EXPECT_EQ(read, original) << name;
    }
}

// A character that the program cannot hold stops the start with a message
// that names the file, the line and the column, like the other errors of
// the settings file.
TEST(SettingsFileEncodingTest, CharacterWithoutShiftJisFormEndsTheStart) {
    const std::string file = "' 軸の名前\nSin(X)\n1 0 1 'é軸'\n1 -1 1 'Y'\nA=1\n";
    const struct {
        std::vector<std::string> params;
        const char* provided;
        const char* shown;
    } cases[] = {
        {{"data.fx"}, "data.fx", "data.fx"},
        {{}, "KURVIX.FX", "KURVIX.FX"},
    };
    for (const auto& c : cases) {
        support::Boot(c.params);
        files::Provide(c.provided, file);
        const platform::RunResult r = platform::RunProgram([] {
            settings::SetVersionText("Ver2.4");
            settings::LoadSettingsFile();
        });
        EXPECT_EQ(r.kind, process::EndKind::Error) << c.shown;
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(support::Row(0), std::string("Kurvix Ver2.4   ") + c.shown + " 3行 8文字目 U+00E9: Shift-JIS に無い文字");
        EXPECT_EQ(support::Row(1), "");
        EXPECT_EQ(support::Beeps(), 1);
    }
    // The whole program stops there, before the form.
    support::Boot({"data.fx"});
    files::Provide("data.fx", "' 😀\n2*X\n");
    const platform::RunResult r = support::RunMain();
    EXPECT_EQ(r.kind, process::EndKind::Error);
    EXPECT_EQ(support::Row(0), "Kurvix Ver2.4   data.fx 1行 3文字目 U+1F600: Shift-JIS に無い文字");
}

// An old file of half-width katakana that happens to be well-formed UTF-8
// (ﾃｽ is C3 BD, the UTF-8 of ý) is still read as Shift-JIS.
TEST(SettingsFileEncodingTest, HalfWidthKatakanaStayShiftJis) {
    const Load load = RunLoad("kana.fx", "\xC3\xBD*X\r\n1 0 1 '\xC3\xBD\xC4\xB1'\r\n1 0 1 'y'\r\nA=1\r\n");
    ASSERT_EQ(load.result.kind, process::EndKind::Quit);
    EXPECT_EQ(loaded.formula, "\xC3\xBD*X");
    EXPECT_EQ(loaded.xAxis.name, "\xC3\xBD\xC4\xB1");
    EXPECT_EQ(load.rows[0], " 関数=ﾃｽ*X");
}

// A UTF-8 file with Japanese axis names and LF line ends, as an editor
// writes it: the names reach the form as Shift-JIS.
TEST(SettingsFileEncodingTest, Utf8AxisNamesReachTheFormAsShiftJis) {
    support::Boot({"u.fx"});
    files::Provide("u.fx", "' 試し\nA*X\n10 -10 1 '時間 [秒]'\n4 -2 1 \"変位\"\nA=2\n");
    EXPECT_EQ(support::RunMain().kind, process::EndKind::Keys);
    EXPECT_EQ(settings::Plot().xName, Sj("時間 [秒]"));
    EXPECT_EQ(settings::Plot().yName, Sj("変位"));
    EXPECT_EQ(settings::Plot().coefficients[0].expression, "2");
}

}  // namespace
