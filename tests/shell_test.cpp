/*
 * Runs the whole program on a simulated machine and checks what a user would see, hear or print. A
 * test boots the machine, provides settings files, queues keystrokes mixed with steps of code, and
 * calls RunMain, which comes back when the program ends or the queue runs dry. It then looks at
 * screen rows, pixels, printer bytes, beeps, the trace and the settings. Screen, form, settings
 * and shell state are shared by the process, so Boot comes first in a test. Key sequences count
 * windows from the Name window, which ties them to the order of the form's lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/printer.h"
#include "platform/dos_process.h"
#include "platform/text.h"
#include "platform/trace.h"
#include "platform/vga.h"
#include "settings/settings_file.h"
#include "settings/plot_settings.h"
#include "shell/commands.h"
#include "shell/shell.h"
#include "support.h"
#include "hosts/key_script.h"
#include "form/window_table.h"

using hosts::RawKeystrokes;
using platform::process::EndKind;
using support::Sj;

namespace {

// The two files differ only in the formula on their first line, so the formula found after a run
// tells which of them was read. In an axis row the first number is the high end, here 2.8 for X.
const char kDefaultFile[] = "DEFAULT*X\r\n2.8 0 1 'X'\r\n4 -2 1 'Y'\r\nA=2.0\r\n";
const char kDataFile[] = "DATA*X\r\n2.8 0 1 'X'\r\n4 -2 1 'Y'\r\nA=2.0\r\n";

// A count of zero gives an empty string, so Choose(1) is Enter alone and Choose(19) is 18 Downs
// and Enter.
std::string Repeat(const std::string& key, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += key;
    return s;
}

// From the Name window (selected on the first screen) to window w, and Enter.
std::string Choose(int window) { return Repeat(support::kDown, window - 1) + support::kEnter; }

// Returns the row's Shift-JIS bytes, where a full-width character takes two bytes and two cells,
// so a byte offset is also a screen column. support::Row gives UTF-8, where that does not hold.
std::string SjRow(int row) { return platform::console::RowText(row); }

class ShellTest : public ::testing::Test {
protected:
    // Boots the machine with an empty script, for keystrokes and steps of
    // code (one each time the program waits with an empty keyboard buffer)
    // to be added; when they run out the run ends.
    void BootSteps(std::vector<std::string> params = {}, std::int16_t mouseButtons = 2) {
        support::BootOptions o;
        o.params = std::move(params);
        o.mouseButtons = mouseButtons;
        support::Boot(o);
    }
    // Bound when the fixture is built, before Boot has run, so the tests rely on Boot going on
    // with this same host object.
    support::KeyHost& host = support::Keys();

    // Window 0 is the formula and window 1 the Name. The later ones follow down the form, window i
    // on row i + 2, so window 24, HardCopy, is on row 26.
    static form::WindowRecord& W(int i) { return *form::Window(static_cast<std::uint16_t>(i)); }
    static int RowOf(const std::string& utf8Start) {
        // rfind with position 0 can match only at the start of the row, which makes it a prefix
        // test. The first matching row wins, and -1 means none.
        for (int r = 0; r < platform::console::kRows; ++r)
            if (support::Row(r).rfind(utf8Start, 0) == 0) return r;
        return -1;
    }
};

// ---- start-up ----

TEST_F(ShellTest, RefusedVideoModeEndsBeforeAnythingElse) {
    support::BootOptions o;
    o.params = {"M"};
    o.refuseVideoMode = true;
    support::Boot(o);
    // The file is there to be read, so a status other than Loaded below shows that the run ended
    // before it got that far.
    platform::files::Provide("KURVIX.FX", kDefaultFile);
    const platform::RunResult r = support::RunMain();
    EXPECT_EQ(r.kind, EndKind::Error);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(support::Row(0), "VideoMode 18 が使えない");
    // Thirty line ends stand for the 30 rows: the message and 29 blank ones.
    EXPECT_EQ(support::Screen(), "VideoMode 18 が使えない\n" + std::string(29, '\n'));
    // 13 half-width cells and five full-width characters of two cells each put the cursor at 13 +
    // 10 = 23.
    EXPECT_EQ(platform::console::CursorColumn(), 23);   // no line end
    EXPECT_NE(settings::FileSettings().status, settings::LoadStatus::Loaded);
    EXPECT_TRUE(settings::Plot().versionText.Empty());
    // M was given, yet the driver stays untouched, because the video mode is checked first.
    EXPECT_FALSE(platform::mouse::Used());
    EXPECT_EQ(platform::trace::Lines().back(), "end error");
}

TEST_F(ShellTest, RefusedVideoModeWaitsForAKeyThenEnds) {
    support::BootOptions o;
    o.refuseVideoMode = true;
    // Two keys are queued so that the count left can tell one key read from none or both.
    o.keys = "xy";
    support::Boot(o);
    const platform::RunResult r = support::RunMain();
    EXPECT_EQ(r.kind, EndKind::Error);
    EXPECT_EQ(support::Keys().Remaining(), 1u);   // one key read, then the end
}

TEST_F(ShellTest, StartUpStoresTheVersionAndCollectsTheForm) {
    // With no keys queued the run ends at the first wait, so what is checked below was done during
    // start-up.
    support::Boot();
    platform::files::Provide("KURVIX.FX", kDefaultFile);
    support::RunMain();
    EXPECT_EQ(settings::Plot().versionText, "Ver2.4");
    EXPECT_EQ(settings::FileSettings().status, settings::LoadStatus::Loaded);
    EXPECT_EQ(settings::Plot().formula, "DEFAULT*X");
    EXPECT_EQ(settings::MutablePlot().coefficients[0].name, "A");
}

struct CommandLineCase {
    std::vector<std::string> params;
    const char* formula;   // tells which file was read
    bool mouse;
};

TEST_F(ShellTest, CommandLineNamesTheFileFirstAndTakesOneCharacterOptions) {
    // Only the first parameter can name a file: M followed by data.fx still reads KURVIX.FX. M
    // counts in first or second place and in either case, but only as a single character, so MM
    // turns nothing on, and an unknown x is passed over.
    const CommandLineCase cases[] = {
        {{}, "DEFAULT*X", false},
        {{"m"}, "DEFAULT*X", true},
        {{"M"}, "DEFAULT*X", true},
        {{"data.fx", "M"}, "DATA*X", true},
        {{"M", "data.fx"}, "DEFAULT*X", true},
        {{"data.fx"}, "DATA*X", false},
        {{"data.fx", "x"}, "DATA*X", false},
        {{"data.fx", "MM"}, "DATA*X", false},
    };
    for (const CommandLineCase& c : cases) {
        const std::string what = ::testing::PrintToString(c.params);
        support::Boot(c.params, "");
        platform::files::Provide("KURVIX.FX", kDefaultFile);
        platform::files::Provide("data.fx", kDataFile);
        const platform::RunResult r = support::RunMain();
        EXPECT_NE(r.kind, EndKind::Error) << what;
        EXPECT_EQ(settings::Plot().formula, c.formula) << what;
        EXPECT_EQ(shell::Shell().mouseEnabled, c.mouse) << what;
        // Without M the driver is never touched.
        EXPECT_EQ(platform::mouse::Used(), c.mouse) << what;
        EXPECT_EQ(platform::mouse::CursorShown(), c.mouse) << what;
    }
}

TEST_F(ShellTest, MouseIsShownAndPlacedAtStartUp) {
    support::Boot({"M"}, "");
    support::RunMain();
    EXPECT_TRUE(platform::mouse::CursorShown());
    EXPECT_EQ(platform::mouse::Current().horizontal, 50);
    EXPECT_EQ(platform::mouse::Current().vertical, 400);
}

struct MouseCase {
    std::int16_t buttons;
    bool accepted;
    const char* count;   // right-aligned in 5
};

TEST_F(ShellTest, MouseDriverWithThreeButtonsOrNoneIsRefused) {
    // The limit lies between 2 and 3 buttons. 0 and -1 pass as well, while kNoDriver, which prints
    // as 32767, falls on the refused side.
    const MouseCase cases[] = {
        {2, true, ""}, {1, true, ""}, {0, true, ""}, {-1, true, ""},
        {3, false, "    3"}, {4, false, "    4"},
        {platform::mouse::kNoDriver, false, "32767"},
    };
    for (const MouseCase& c : cases) {
        support::BootOptions o;
        o.params = {"M"};
        o.mouseButtons = c.buttons;
        support::Boot(o);
        const platform::RunResult r = support::RunMain();
        if (c.accepted) {
            EXPECT_NE(r.kind, EndKind::Error) << c.buttons;
            EXPECT_TRUE(shell::Shell().mouseEnabled) << c.buttons;
            continue;
        }
        EXPECT_EQ(r.kind, EndKind::Error) << c.buttons;
        EXPECT_FALSE(shell::Shell().mouseEnabled) << c.buttons;
        // The message is looked for relative to the title. The ASSERT is needed because a missing
        // title gives -1, and title + 1 would then read row 0.
        const int title = RowOf(" 関数グラフ Kurvix Ver2.4");
        ASSERT_GE(title, 0) << c.buttons;
        EXPECT_EQ(support::Row(title), " 関数グラフ Kurvix Ver2.4") << c.buttons;
        EXPECT_EQ(support::Row(title + 1),
                  std::string("  Mouse Type: ") + c.count + "  no mouse driver!    hit any key")
            << c.buttons;
        EXPECT_EQ(platform::trace::Lines().back(), "end error") << c.buttons;
    }
}

// The program's own error message at an error end, as a host copies it out:
// the last line the screen shows.
TEST_F(ShellTest, ErrorEndKeepsTheProgramsMessage) {
    // The text before the name takes 29 cells without its leading blank, so 29 + 54 = 83 cells run
    // past an 80-column row.
    const std::string longName(54, 'n');
    const struct {
        const char* name;
        std::vector<std::string> params;
        std::int16_t mouseButtons;
        bool refuseVideoMode;
        std::string message;
    } cases[] = {
        {"missing named file", {"nosuch.fx"}, 2, false, "Kurvix Ver2.4   指定ファイル:nosuch.fx  オープンエラー"},
        {"a name that runs on to the next row", {longName}, 2, false,
         "Kurvix Ver2.4   指定ファイル:" + longName + "  オープンエラー"},
        {"video mode", {}, 2, true, "VideoMode 18 が使えない"},
        {"mouse", {"M"}, 3, false, "Mouse Type:     3  no mouse driver!    hit any key"},
        {"read error", {"bad.fx"}, 2, false, "Kurvix Ver2.4   bad.fx リードエラー"},
        {"no error", {}, 2, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        support::BootOptions o;
        o.params = c.params;
        o.mouseButtons = c.mouseButtons;
        o.refuseVideoMode = c.refuseVideoMode;
        support::Boot(o);
        // Provided for every case, but only the read error case names it. nosuch.fx and the long
        // name are not provided, which is what makes opening them fail.
        platform::files::Provide("bad.fx", "Sin(X)\r\n1 0 1 \"a\"\r\n");
        const platform::RunResult r = support::RunMain();
        // A run without an error stops because its keys run out, hence Keys for the empty message.
        EXPECT_EQ(r.kind, c.message.empty() ? EndKind::Keys : EndKind::Error);
        // Leading blanks are dropped from the copied message: the mouse line starts with two
        // blanks on the screen and with none here.
        EXPECT_EQ(platform::process::ErrorMessage(), c.message);
    }
}

TEST_F(ShellTest, MainResetsTheShellOnEveryRun) {
    // A first run leaves a refused Draw and the mouse behind.
    support::Boot({"M"}, Choose(19) + "x");
    support::RunMain();
    // Both flags have to be true here, or finding them false after the second run would prove
    // nothing.
    ASSERT_TRUE(shell::Shell().nameMessageShown);
    ASSERT_TRUE(shell::Shell().mouseEnabled);
    // The second run resets only the machine: Main itself starts afresh.
    bool shown = true, mouse = true;
    platform::MachineConfig config;
    config.host = &host;
    platform::ResetMachine(config);
    // This step runs when Main first waits for a key, after its own start-up and before any
    // command. Both variables start as true, so a step that never ran would fail the checks too.
    host.Do([&] {
        shown = shell::Shell().nameMessageShown;
        mouse = shell::Shell().mouseEnabled;
    });
    support::RunMain();
    EXPECT_FALSE(shown);
    EXPECT_FALSE(mouse);
    // No settings file was provided, so this is the built-in formula.
    EXPECT_EQ(settings::Plot().formula, "2*Sin(x)*Cos(y)^2");
}

// ---- main loop ----

TEST_F(ShellTest, FirstScreenShowsTheStatusLineAndTheCredit) {
    support::Boot();
    const platform::RunResult r = support::RunMain();
    EXPECT_EQ(r.kind, EndKind::Keys);
    EXPECT_EQ(support::Row(0), " 関数グラフ Kurvix Ver2.4 '26-12-19 09:05    Kurvix for Linux");
    // The settings-file messages are gone, the form is in its column.
    EXPECT_EQ(support::Row(2), " 数式 2*Sin(x)*Cos(y)^2");
    // The Name window is where Choose starts counting. Another starting window would shift the key
    // sequences of most tests here.
    EXPECT_EQ(form::Form().currentWindow, 1);
    EXPECT_EQ(form::Form().messageX, 10);
    // The refused Draw test reads its message from this place, column 10 of row 26.
    EXPECT_EQ(form::Form().messageY, 26);
    EXPECT_EQ(form::Form().rowsPerColumn, 27);
    EXPECT_TRUE(platform::console::CursorHidden());
}

TEST_F(ShellTest, StatusLineShowsTheNameOnceCollected) {
    // Typing the Name changes the form only; Erase collects it.
    BootSteps();
    std::string before;
    // Keys and steps are taken in the order they are queued, so the step sees the row after the
    // Name is typed and before Erase is chosen.
    host.Keys(RawKeystrokes(support::kEnter + "plot1" + support::kEnter))
        .Do([&] { before = support::Row(0); })
        .Keys(RawKeystrokes(Choose(20)));
    support::RunMain();
    EXPECT_EQ(before, " 関数グラフ Kurvix Ver2.4 '26-12-19 09:05    Kurvix for Linux");
    EXPECT_EQ(support::Row(0), " 関数グラフ Kurvix Ver2.4 '26-12-19 09:05  plot1");
}

TEST_F(ShellTest, QuitEndsTheProgram) {
    // 24 Downs lead from window 1 to window 25, the Quit line on row 27.
    support::Boot({}, Choose(25));
    const platform::RunResult r = support::RunMain();
    EXPECT_EQ(r.kind, EndKind::Quit);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(platform::trace::Lines().back(), "end quit");
}

// Kept in UTF-8 and converted with Sj before comparing. Entry i belongs on row 4 + i, so the
// fifteen entries fill rows 4 to 18.
const char* const kGuide[] = {
    " 関数グラフ Kurvix Ver2.4 ",
    " 起動：KURVIX <file_name> <M>",
    "    デフォールト指示ファイル名 KURVIX.FX",
    " まず Name をセットすること",
    " Enter をタイプの後,変更出来る",
    " 数式: 2*A*X*X のように X の関数として表わす",
    " Sin, Cos, Ln, Log, Exp, Sqrt, Tan, ATan, ACos, ASin,",
    "   Sinh, Cosh, Tanh, ^  が使える、大/小文字は問わない",
    " 係数 A,B,C,D,E,F 等(16個) の名前は変えられる",
    "   A,B,C,D,E,F は X,A,B,C,D,E,F の関数であっても良い",
    "   ただし 変数 A,B,C,D,E は 上方で定義されていること",
    "   評価順は上からである",
    " 現在 'Sin((x' は 'Sin(0+(' と書くこと",
    " HardCopy:    Printer は ESC/P を使う",
    " PrintrOfset: 用紙左マージン指定",
};

TEST_F(ShellTest, ShowGuideWritesFifteenLinesFromColumn25) {
    support::Boot();
    // Called directly, without RunMain, so no form is drawn and the rows just above and below the
    // guide must be empty.
    shell::ShowGuide();
    for (int i = 0; i < 15; ++i) {
        // Rows are read without their trailing blanks, so these are taken off the expected text as
        // well; the first guide line ends in one.
        std::string expected = std::string(25, ' ') + Sj(kGuide[i]);
        while (!expected.empty() && expected.back() == ' ') expected.pop_back();
        EXPECT_EQ(SjRow(4 + i), expected) << 4 + i;
    }
    EXPECT_EQ(SjRow(3), "");
    EXPECT_EQ(SjRow(19), "");
    // One blank after the last line.
    EXPECT_EQ(platform::console::CursorRow(), 18);
    // The last line is 32 cells long, which puts the cursor at 25 + 32 + 1 = 58.
    EXPECT_EQ(platform::console::CursorColumn(), 25 + static_cast<int>(Sj(kGuide[14]).size()) + 1);
}

TEST_F(ShellTest, GuideWritesOverTheScreenWithoutClearing) {
    BootSteps();
    // The pixel lies in row 18, column 78, beside the last guide line but past its end, so it
    // survives only if the guide leaves the rest of the screen alone.
    host.Do([] { platform::vga::PlotPixel(630, 300, 12); }).Keys(RawKeystrokes(Choose(22)));
    support::RunMain();
    EXPECT_EQ(support::Pixel(630, 300), 12);
    for (int i = 0; i < 15; ++i) {
        const std::string row = SjRow(4 + i);
        // substr(25) throws on a shorter row, so the length is checked first.
        ASSERT_GE(row.size(), 25u) << 4 + i;
        std::string expected = Sj(kGuide[i]);
        while (!expected.empty() && expected.back() == ' ') expected.pop_back();
        EXPECT_EQ(row.substr(25), expected) << 4 + i;
    }
    // The form lines under the guide are still there.
    EXPECT_EQ(SjRow(4).substr(1, 4), "Area");
    EXPECT_EQ(SjRow(5).substr(1, 7), "Para C0");
    EXPECT_EQ(support::Row(2), " 数式 2*Sin(x)*Cos(y)^2");
}

TEST_F(ShellTest, EraseClearsTheWholeScreenAndRedrawsTheForm) {
    BootSteps();
    // Guide leaves window 22 selected, so two Ups reach Erase, window 20.
    host.Keys(RawKeystrokes(Choose(22)))   // the guide over the form
        .Do([] { platform::vga::PlotPixel(400, 200, 14); })
        .Keys(RawKeystrokes(support::kUp + support::kUp + support::kEnter));   // Erase
    support::RunMain();
    EXPECT_EQ(support::Pixel(400, 200), 0);
    // The form keeps to the first 24 cells, so a longer row would still hold guide text.
    for (int r = 4; r <= 18; ++r) EXPECT_LT(SjRow(r).size(), 25u) << r;   // guide gone
    EXPECT_EQ(support::Row(2), " 数式 2*Sin(x)*Cos(y)^2");
    EXPECT_EQ(SjRow(27).substr(1, 4), "Quit");
    // The credit of the first screen went with the rest.
    EXPECT_EQ(support::Row(0), " 関数グラフ Kurvix Ver2.4 '26-12-19 09:05");
}

TEST_F(ShellTest, InitRestoresTheFormButTheNameAndSelectsTheFormula) {
    BootSteps();
    // Name, formula and curve color are changed straight in the window records. Choose(23) then
    // opens the Printer panel, where three Downs reach the Init line. Of the three changes only
    // the Name may survive: the color goes from 3 back to 14.
    host.Do([] {
            form::SetWindowText(W(1).text, "keep");
            form::SetWindowText(W(0).text, "X");
            W(21).intValue = 3;
        })
        .Keys(RawKeystrokes(Choose(23) + Repeat(support::kDown, 3) + support::kEnter));
    support::RunMain();
    // Init selects the formula, unlike a refused Draw or HardCopy, which go back to window 1.
    EXPECT_EQ(form::Form().currentWindow, 0);
    EXPECT_EQ(form::Form().level, 0);
    EXPECT_EQ(settings::Plot().name, "keep");
    EXPECT_EQ(settings::Plot().formula, "2*Sin(x)*Cos(y)^2");
    EXPECT_EQ(settings::Plot().curveColor, 14);
}

// One Down selects Area, window 2, and eight more inside its panel reach the Quit line. Closing
// the panel leaves window 2 selected, so 21 Downs lead to Printer, window 23, whose Quit line is
// four Downs in.
TEST_F(ShellTest, PanelQuitLinesAreNotCommands) {
    // Opening and closing both panels runs no command: the loop goes on.
    support::Boot({}, Repeat(support::kDown, 1) + support::kEnter +
                          Repeat(support::kDown, 8) + support::kEnter + Repeat(support::kDown, 21) +
                          support::kEnter + Repeat(support::kDown, 4) + support::kEnter);
    const platform::RunResult r = support::RunMain();
    // Choosing Quit on the form itself would have ended the run with EndKind::Quit.
    EXPECT_EQ(r.kind, EndKind::Keys);
    EXPECT_EQ(form::Form().level, 0);
    EXPECT_EQ(support::Row(0), " 関数グラフ Kurvix Ver2.4 '26-12-19 09:05    Kurvix for Linux");
}

// ---- Draw and HardCopy ----

TEST_F(ShellTest, DrawIsRefusedWhileTheNameIsEmpty) {
    BootSteps();
    std::string message;
    int beeps = 0;
    // The count is taken at the first wait, so beeps made during start-up do not enter the
    // difference.
    host.Do([&] { beeps = support::Beeps(); })
        .Keys(RawKeystrokes(Choose(19)))
        .Do([&] { message = SjRow(26); })
        .Keys(RawKeystrokes("x"));
    support::RunMain();
    ASSERT_GE(message.size(), 10u);
    EXPECT_EQ(message.substr(10), Sj("まず Name をセットすること、Enter をタイプの後,変更出来る"));
    EXPECT_TRUE(shell::Shell().nameMessageShown);
    EXPECT_EQ(SjRow(26).substr(1, 8), "HardCopy");   // the message is cleared, the form drawn
    EXPECT_EQ(form::Form().currentWindow, 1);
    EXPECT_EQ(support::Beeps() - beeps, 2);   // the message's beep and the one after the command
    // No graph: the plot area stays empty.
    for (int x = 240; x <= 600; x += 40) EXPECT_EQ(support::Pixel(x, 80), 0) << x;
}

TEST_F(ShellTest, DrawAfterARefusedOneClearsTheMessageRows) {
    BootSteps();
    host.Keys(RawKeystrokes(Choose(19) + "x"))
        .Do([] { form::SetWindowText(W(1).text, "test"); })
        .Keys(RawKeystrokes(Choose(19)));
    support::RunMain();
    // The refused Draw left this flag set; the accepted one has to take it back.
    EXPECT_FALSE(shell::Shell().nameMessageShown);
    EXPECT_EQ(settings::Plot().name, "test");
    // These rows hold the Printer and HardCopy lines while the form is complete. Here they must be
    // empty, with neither form text nor message left.
    EXPECT_EQ(SjRow(25), "");
    EXPECT_EQ(SjRow(26), "");
}

// ---- the panels ----

// The 21 cells of a panel line (from its mark column to its value's last
// column), as UTF-8.
std::string PanelCells(int row) {
    // The row is padded or cut to 36 bytes first, so a short row cannot make substr throw and
    // blanks at the end are compared too. It is cut before the conversion, because columns match
    // bytes only in Shift-JIS.
    std::string cells = SjRow(row);
    cells.resize(15 + 21, ' ');
    return platform::SjisToUtf8(cells.substr(15, 21));
}

// A panel line shows its value alone, whatever it showed before and whatever
// the form line under the panel holds.
TEST_F(ShellTest, PanelLinesShowTheirValuesAlone) {
    std::string coefficients;
    // A to K make eleven rows, so L is the twelfth. Coefficient rows start at row 5, which puts L
    // on row 5 + 11 = 16, the row the panel uses for X high.
    for (char name = 'A'; name <= 'K'; ++name) coefficients += std::string(1, name) + "=1\r\n";
    // The twelfth coefficient's row is the row of X high, which is 0.
    const std::string longRow = "X\r\n0 -2.8 1 'X'\r\n4 -2 1 'Y'\r\n" + coefficients +
                                "L=123456789012345678901234567890\r\n";
    const struct {
        const char* name;
        // Null starts the program without parameters, so it runs on its built-in settings even
        // though long.fx is provided.
        const char* file;   // the settings file, or none
        const char* keys;
        int row;
        const char* cells;
    } cases[] = {
        {"X high 2.80 set to 0", nullptr, "{Down}{Enter}{Enter}0{Enter}", 16, "#X 範囲 high        0"},
        {"a long coefficient row under the panel as it opens", "long.fx", "{Down}{Enter}", 16,
         "#X 範囲 high        0"},
        {"the same row, X high set to 1", "long.fx", "{Down}{Enter}{Enter}1{Enter}", 16, "#X 範囲 high     1.00"},
        {"the same row, X high set back to 0", "long.fx", "{Down}{Enter}{Enter}1{Enter}{Enter}0{Enter}", 16,
         "#X 範囲 high        0"},
        {"Offset 100 set to 7", nullptr, "{Down*22}{Enter}{Down}{Enter}100{Enter}{Enter}7{Enter}", 23,
         "#Offset             7"},
        {"an axis name ABC set to D", nullptr,
         "{Down}{Enter}{Down*3}{Enter}{Del*20}ABC{Enter}{Enter}{Del*20}D{Enter}", 19, "#     名前          D"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BootSteps(c.file ? std::vector<std::string>{c.file} : std::vector<std::string>{});
        platform::files::Provide("long.fx", longRow);
        hosts::KeyScript script;
        std::string error;
        // A mistake in the key text stops the test here rather than letting it run on other keys
        // than intended.
        ASSERT_TRUE(hosts::ParseKeyScript(c.keys, script, error)) << error;
        host.Script(std::move(script));
        // None of the scripts closes its panel, so it is still on the screen when the run ends.
        support::RunMain();
        EXPECT_EQ(PanelCells(c.row), c.cells);
    }
}

TEST_F(ShellTest, HardCopyPrintsTheScreenAndRedrawsTheForm) {
    BootSteps({"M"});
    int beeps = 0;
    host.Do([&] { beeps = support::Beeps(); }).Keys(RawKeystrokes(Choose(24)));
    support::RunMain();
    const std::string& sent = support::Printed();
    ASSERT_GE(sent.size(), 7u);
    // Two line feeds, then the ESC/P commands for reset (ESC @) and for a line spacing of 24 units
    // (ESC 3), the height of one band of pins.
    EXPECT_EQ(sent.substr(0, 7), std::string("\n\n\x1b@\x1b\x33\x18"));
    // Factor 2, margin 5, rows 0 to 455 as 38 bands.
    EXPECT_EQ(sent.size(), 146345u);
    // The count in the band header is low byte first: 0 + 5 * 256 = 1280 columns, twice the 640
    // pixels. A band is then 5 blanks, 5 header bytes, 1280 * 3 data bytes and a line end, 3851 in
    // all, and 7 + 38 * 3851 = 146345. The explicit length keeps the zero byte in the string.
    EXPECT_EQ(sent.substr(7, 10), std::string(5, ' ') + std::string("\x1b*\x27\x00\x05", 5));
    EXPECT_EQ(support::Beeps() - beeps, 2);
    EXPECT_EQ(SjRow(25).substr(1, 7), "Printer");
    EXPECT_EQ(SjRow(26).substr(1, 8), "HardCopy");
    EXPECT_EQ(SjRow(27).substr(1, 4), "Quit");
    EXPECT_EQ(form::Form().currentWindow, 1);
    // Start-up puts the mouse at 50, 400, so this position can only come from the command.
    EXPECT_EQ(platform::mouse::Current().horizontal, 10);
    EXPECT_EQ(platform::mouse::Current().vertical, 470);
}

TEST_F(ShellTest, HardCopyTakesThePrinterSettingsOfTheForm) {
    BootSteps();
    host.Do([] {
            // Entry 2 of the Printer panel is the doubling and entry 1 the left margin.
            W(23).subWindows->entries[2].yes = false;
            W(23).subWindows->entries[1].intValue = 0;
        })
        .Keys(RawKeystrokes(Choose(24)));
    support::RunMain();
    const std::string& sent = support::Printed();
    // Factor 1, no margin: 19 bands of 1920 bytes.
    EXPECT_EQ(sent.size(), 7u + 19u * (5u + 1920u + 1u));
    // 128 + 2 * 256 = 640 columns, one for each pixel, and no blanks before the header.
    EXPECT_EQ(sent.substr(7, 5), std::string("\x1b*\x27\x80\x02", 5));
    // The panel entry reaches the settings because the command collects the form before it prints.
    EXPECT_FALSE(settings::Plot().printerX2);
    // Without M the mouse stays where it was.
    EXPECT_FALSE(platform::mouse::Used());
}

// The last three form lines (rows 25 to 27, 24 cells each) are blanked before
// the screen is read, so the print shows the form without them; the lines
// above them are printed.
TEST_F(ShellTest, HardCopyLeavesTheBottomThreeFormLinesOutOfThePrint) {
    BootSteps();
    host.Do([] {
            W(23).subWindows->entries[2].yes = false;
            W(23).subWindows->entries[1].intValue = 0;
        })
        .Keys(RawKeystrokes(Choose(24)));
    support::RunMain();
    const std::string& sent = support::Printed();
    // The lambdas below index into the bytes, so the exact length is a precondition and not just a
    // check.
    ASSERT_EQ(sent.size(), 7u + 19u * 1926u);
    // Factor 1, no margin: pixel (x, y) is pin y % 24 of column x in band y / 24.
    auto printed = [&](int x, int y) {
        // Skips the 7 opening bytes, the bands above and the 5 header bytes, then goes 3 bytes per
        // column. Pixel (8, 400) is in band 16, third byte of column 8: 7 + 30816 + 5 + 24 + 2 =
        // 30854.
        const std::size_t at = 7 + static_cast<std::size_t>(y / 24) * 1926 + 5 +
                               static_cast<std::size_t>(x) * 3 + static_cast<std::size_t>(y % 24 / 8);
        // The top pin of each byte is its highest bit. y % 8 is enough, because 24 is a multiple
        // of 8.
        return (static_cast<std::uint8_t>(sent[at]) >> (7 - y % 8)) & 1;
    };
    // Counts the dots in character cells of 8 by 16 pixels, with lastColumn included. Row 25 and
    // columns 0 to 23 cover y 400 to 415 and x 0 to 191.
    auto inked = [&](int row, int firstColumn, int lastColumn) {
        int dots = 0;
        for (int y = 16 * row; y < 16 * row + 16; ++y)
            for (int x = 8 * firstColumn; x < 8 * lastColumn + 8; ++x) dots += printed(x, y);
        return dots;
    };
    // Finding dots here shows that the lookup works; without it the zeros below could come from a
    // wrong offset.
    EXPECT_GT(inked(24, 0, 23), 0);   // "Guide  案内" is printed
    for (int row = 25; row <= 27; ++row) EXPECT_EQ(inked(row, 0, 23), 0) << row;
}

}  // namespace
