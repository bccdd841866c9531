/*
 * Builds the main form, changes its fields as a user would, and checks what is collected into the
 * plot settings. Values flow one way: loaded settings or built-in defaults go into the windows
 * through BuildMainForm, and CollectSettings copies the windows into the shared plotSettings. A
 * test must therefore prepare loaded values before building, and collect again after changing a
 * field. BuildMainForm(true) is the first build, while false is the Init that resets the form but
 * keeps the Name.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "settings/settings_file.h"
#include "settings/settings_file_testing.h"
#include "settings/main_form.h"
#include "settings/plot_settings.h"
#include "support.h"
#include "form/window_table.h"

using namespace form;
// The plot document, as the program modules read it.
settings::PlotSettings& plotSettings = settings::MutablePlot();
using support::Sj;

namespace {

class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override { support::Boot(); }

    // Gives direct access to a window by its number. The pointer is not checked, so the form must
    // be built and the number valid.
    static WindowRecord& W(int i) { return *Window(static_cast<std::uint16_t>(i)); }
    // Works just for windows that own a panel, which in this form are 2 and 23; the index is not
    // checked either.
    static SubWindow& Sub(int window, int i) { return W(window).subWindows->entries[i]; }

    // The settings of a file that was read.
    static void LoadFile() {
        // Has to run before BuildMainForm, which takes these values over. Two coefficients are
        // filled in, so that tests can see what happens to the rest.
        settings::LoadedSettings& l = settings::LoadedSettingsForTesting();
        l.status = settings::LoadStatus::Loaded;
        l.formula = "A*X+B";
        l.xAxis.high = 5;
        l.xAxis.low = -5;
        l.xAxis.tick = 0.5;
        l.xAxis.name = "time";
        l.yAxis.high = 100;
        l.yAxis.low = 10;
        l.yAxis.tick = 10;
        l.yAxis.name = Sj("高さ");
        l.coefficients[0].name = "A";
        l.coefficients[0].expression = "2.0";
        l.coefficients[1].name = "B";
        l.coefficients[1].expression = "A*X";
    }
};

// What a main window must look like after the first build. In each row of the table exactly one of
// editable, action and hasSubWindows is true: a window is typed into, carries out something, or
// opens a panel.
struct WindowCase {
    int window;
    const char* label;
    std::uint8_t kind;
    bool editable;
    bool action;
    bool hasSubWindows;
};

TEST_F(MainFormTest, MainFormWindowsHaveTheirLabelsKindsAndFlags) {
    settings::BuildMainForm(true);
    // Windows 3 to 18 hold the sixteen coefficients. The first one carries the label "Para " and
    // the others a blank label of the same length, so 4 and 18 stand for the rest.
    const WindowCase cases[] = {
        {0, "数式 ", TextField, true, false, false},
        {1, "Name", TextField, true, false, false},
        {2, "Area  X,Y 軸設定", TextField, false, false, true},
        {3, "Para ", PairField, true, false, false},
        {4, "     ", PairField, true, false, false},
        {18, "     ", PairField, true, false, false},
        {19, "Draw   図を描く", TextField, false, true, false},
        {20, "Erase  図を消す", TextField, false, true, false},
        {21, "Color  色", IntegerField, true, false, false},
        {22, "Guide  案内", TextField, false, true, false},
        {23, "Printer 設定等", TextField, false, false, true},
        {24, "HardCopy", TextField, false, true, false},
        {25, "Quit  終了", TextField, false, true, false},
    };
    for (const WindowCase& c : cases) {
        const WindowRecord& w = W(c.window);
        EXPECT_EQ(std::string(w.label.View()), Sj(c.label)) << c.window;
        EXPECT_EQ(w.kind, c.kind) << c.window;
        EXPECT_EQ(w.editable, c.editable) << c.window;
        EXPECT_EQ(w.action, c.action) << c.window;
        EXPECT_EQ(w.hasSubWindows, c.hasSubWindows) << c.window;
        EXPECT_EQ(w.width, 17) << c.window;
    }
    // This is the highest index, not a count: windows 0 to 25 are 26 windows.
    EXPECT_EQ(Form().lastWindow, 25);
    EXPECT_EQ(W(21).intMin, 0);
    EXPECT_EQ(W(21).intMax, 15);
}

TEST_F(MainFormTest, PanelsHaveTheirLayoutAndLines) {
    settings::BuildMainForm(true);
    // A fatal check, because the block is dereferenced right below and a null pointer would crash
    // the test.
    ASSERT_NE(W(2).subWindows, nullptr);
    ASSERT_NE(W(23).subWindows, nullptr);
    const SubWindowBlock& area = *W(2).subWindows;
    EXPECT_EQ(area.x, 15);
    EXPECT_EQ(area.y, 16);
    EXPECT_EQ(area.rowsPerColumn, 9);
    EXPECT_EQ(area.columnWidth, 19);
    // The last valid index of nine entries, 0 to 8. With 9 rows per column they fit into a single
    // column.
    EXPECT_EQ(area.lastIndex, 8);
    const SubWindowBlock& printer = *W(23).subWindows;
    EXPECT_EQ(printer.x, 15);
    EXPECT_EQ(printer.y, 22);
    EXPECT_EQ(printer.rowsPerColumn, 5);
    EXPECT_EQ(printer.columnWidth, 19);
    EXPECT_EQ(printer.lastIndex, 4);

    // The closes flag is set for the two Quit entries. Init in panel 23 is an action as well, but
    // it leaves the flag false.
    struct SubCase { int window, sub; const char* label; std::uint8_t kind; bool editable, action, closes; };
    const SubCase cases[] = {
        {2, 0, "X 範囲 high", RealField, true, false, false},
        {2, 1, "        low", RealField, true, false, false},
        {2, 2, "     目盛り", RealField, true, false, false},
        {2, 3, "     名前", TextField, true, false, false},
        {2, 4, "Y 範囲 high", RealField, true, false, false},
        {2, 5, "        low", RealField, true, false, false},
        {2, 6, "     目盛り", RealField, true, false, false},
        {2, 7, "     名前", TextField, true, false, false},
        {2, 8, "Quit  終わり", TextField, false, true, true},
        {23, 0, "Grid   格子", YesNoField, true, false, false},
        {23, 1, "Offset", IntegerField, true, false, false},
        {23, 2, "Printer x2", YesNoField, true, false, false},
        {23, 3, "Init", TextField, false, true, false},
        {23, 4, "Quit  終わり", TextField, false, true, true},
    };
    for (const SubCase& c : cases) {
        const SubWindow& e = Sub(c.window, c.sub);
        EXPECT_EQ(std::string(e.label.View()), Sj(c.label)) << c.window << "/" << c.sub;
        EXPECT_EQ(e.kind, c.kind) << c.window << "/" << c.sub;
        EXPECT_EQ(e.editable, c.editable) << c.window << "/" << c.sub;
        EXPECT_EQ(e.action, c.action) << c.window << "/" << c.sub;
        EXPECT_EQ(e.closesSubLevel, c.closes) << c.window << "/" << c.sub;
        EXPECT_EQ(e.width, 20) << c.window << "/" << c.sub;
    }
    // An action entry can show a text beside its label, here the explanation of Init.
    EXPECT_EQ(std::string(Sub(23, 3).text.View()), Sj("データを初期化"));
    // Range and tick limits.
    for (int i : {0, 1, 4, 5}) {
        EXPECT_EQ(Sub(2, i).realMin, -10000) << i;
        EXPECT_EQ(Sub(2, i).realMax, 10000) << i;
    }
    // A tick has 0 as its lower limit, where the range ends above go down to -10000.
    for (int i : {2, 6}) {
        EXPECT_EQ(Sub(2, i).realMin, 0) << i;
        EXPECT_EQ(Sub(2, i).realMax, 10000) << i;
    }
    EXPECT_EQ(Sub(23, 1).intMin, 0);
    EXPECT_EQ(Sub(23, 1).intMax, 100);
}

TEST_F(MainFormTest, DefaultsWithoutSettingsFile) {
    settings::BuildMainForm(true);
    // Building fills in the windows alone; plotSettings shows the defaults after this call.
    settings::CollectSettings();
    EXPECT_EQ(plotSettings.formula, "2*Sin(x)*Cos(y)^2");
    EXPECT_EQ(plotSettings.xHigh, 2.8);
    EXPECT_EQ(plotSettings.xLow, 0);
    EXPECT_EQ(plotSettings.xTick, 1);
    EXPECT_EQ(plotSettings.yHigh, 4);
    EXPECT_EQ(plotSettings.yLow, -2);
    EXPECT_EQ(plotSettings.yTick, 1);
    EXPECT_EQ(std::string(plotSettings.xName.View()), Sj("Ｘ"));
    EXPECT_EQ(std::string(plotSettings.yName.View()), Sj("Ｙ"));
    EXPECT_EQ(plotSettings.curveColor, 14);
    EXPECT_FALSE(plotSettings.grid);
    EXPECT_EQ(plotSettings.printerOffset, 5);
    EXPECT_TRUE(plotSettings.printerX2);
    EXPECT_TRUE(plotSettings.name.Empty());
    // The second character is '0' plus the index, so the names run on through ASCII after '9':
    // index 10 gives ':' and index 15 gives '?'.
    const char* names[] = {"C0", "C1", "C2", "C3", "C4", "C5", "C6", "C7",
                           "C8", "C9", "C:", "C;", "C<", "C=", "C>", "C?"};
    for (int k = 0; k < settings::kCoefficientCount; ++k) {
        const settings::Coefficient& c = plotSettings.coefficients[k];
        EXPECT_EQ(c.name, names[k]) << k;
        EXPECT_EQ(c.expression, "2.0") << k;
        // The default value is the index and is not worked out from the expression: coefficient 5
        // has the value 5 beside the text "2.0".
        EXPECT_EQ(c.value, k) << k;
        EXPECT_EQ(W(3 + k).realValue, k) << k;
    }
}

TEST_F(MainFormTest, FormTakesTheValuesOfTheSettingsFile) {
    LoadFile();
    settings::BuildMainForm(true);
    settings::CollectSettings();
    EXPECT_EQ(plotSettings.formula, "A*X+B");
    EXPECT_EQ(plotSettings.xHigh, 5);
    EXPECT_EQ(plotSettings.xLow, -5);
    EXPECT_EQ(plotSettings.xTick, 0.5);
    EXPECT_EQ(plotSettings.xName, "time");
    EXPECT_EQ(plotSettings.yHigh, 100);
    EXPECT_EQ(plotSettings.yLow, 10);
    EXPECT_EQ(plotSettings.yTick, 10);
    EXPECT_EQ(std::string(plotSettings.yName.View()), Sj("高さ"));
    EXPECT_EQ(plotSettings.coefficients[0].name, "A");
    EXPECT_EQ(plotSettings.coefficients[1].expression, "A*X");
    // The loaded settings gave no value for "A*X", so it is 0; neither the default 1 nor a
    // computed result appears.
    EXPECT_EQ(plotSettings.coefficients[1].value, 0);
    // Entries the file did not supply are free.
    for (int k = 2; k < settings::kCoefficientCount; ++k) {
        // Once settings are loaded, the default names C2, C3 and so on are not mixed in with the
        // loaded ones.
        EXPECT_TRUE(plotSettings.coefficients[k].name.Empty()) << k;
        EXPECT_TRUE(plotSettings.coefficients[k].expression.Empty()) << k;
    }
    // The printer panel does not come from the file.
    EXPECT_FALSE(plotSettings.grid);
    EXPECT_EQ(plotSettings.printerOffset, 5);
    EXPECT_TRUE(plotSettings.printerX2);
    // The curve colour keeps its default too, since the loaded settings do not set one.
    EXPECT_EQ(plotSettings.curveColor, 14);
}

TEST_F(MainFormTest, LongFormulaAndCoefficientReachTheFormCutTo81Bytes) {
    LoadFile();
    // Longer than the 81 bytes a form text keeps, so 7 bytes must be lost.
    const std::string longText(88, 'x');
    settings::LoadedSettingsForTesting().formula = longText;
    settings::LoadedSettingsForTesting().coefficients[0].name = longText;
    settings::LoadedSettingsForTesting().coefficients[0].expression = longText;
    settings::BuildMainForm(true);
    settings::CollectSettings();
    // The cut has already happened in the window, before CollectSettings copies the text on.
    EXPECT_EQ(std::string(W(0).text.View()), longText.substr(0, 81));
    EXPECT_EQ(std::string(plotSettings.formula.View()), longText.substr(0, 81));
    // Index 81 comes right behind the last kept byte, so a text of full length still has a closing
    // zero.
    EXPECT_EQ(plotSettings.formula[81], 0);
    EXPECT_EQ(std::string(plotSettings.coefficients[0].name.View()), longText.substr(0, 81));
    EXPECT_EQ(std::string(plotSettings.coefficients[0].expression.View()), longText.substr(0, 81));
}

// The user's changes to every kind of field, all undone by an Init but the Name.
TEST_F(MainFormTest, InitRestoresEverythingButTheName) {
    // Init must go back to whichever source the form was first built from, so both the defaults
    // and loaded settings are tried.
    for (bool loaded : {false, true}) {
        support::Boot();
        if (loaded) LoadFile();
        settings::BuildMainForm(true);
        settings::CollectSettings();
        // A copy is needed, because the CollectSettings call below overwrites plotSettings.
        const settings::PlotSettings start = plotSettings;

        // This is the one change that has to survive the Init.
        SetWindowText(W(1).text, "my plot");
        SetWindowText(W(0).text, "X*X");
        Sub(2, 0).realValue = 9;
        Sub(2, 6).realValue = 3;
        SetWindowText(Sub(2, 3).text, "other");
        SetWindowText(W(3).pairName, "Q");
        SetWindowText(W(3).pairText, "7");
        // The value is stored apart from the pair's name and text, so it is changed and checked
        // separately.
        W(3).realValue = 42;
        W(21).intValue = 3;
        Sub(23, 0).yes = true;
        Sub(23, 1).intValue = 50;
        Sub(23, 2).yes = false;

        // False leaves the text of window 1 alone and resets the other fields changed above.
        settings::BuildMainForm(false);
        settings::CollectSettings();
        EXPECT_EQ(plotSettings.name, "my plot") << loaded;
        EXPECT_EQ(plotSettings.formula, start.formula.View()) << loaded;
        EXPECT_EQ(plotSettings.xHigh, start.xHigh) << loaded;
        EXPECT_EQ(plotSettings.yTick, start.yTick) << loaded;
        EXPECT_EQ(plotSettings.xName, start.xName.View()) << loaded;
        EXPECT_EQ(plotSettings.coefficients[0].name, start.coefficients[0].name.View()) << loaded;
        EXPECT_EQ(plotSettings.coefficients[0].expression, start.coefficients[0].expression.View()) << loaded;
        EXPECT_EQ(plotSettings.coefficients[0].value, start.coefficients[0].value) << loaded;
        EXPECT_EQ(plotSettings.curveColor, 14) << loaded;
        EXPECT_FALSE(plotSettings.grid) << loaded;
        EXPECT_EQ(plotSettings.printerOffset, 5) << loaded;
        EXPECT_TRUE(plotSettings.printerX2) << loaded;
        // Keeping the Name must not mean skipping its window: label and flag have to be right
        // after the Init as well.
        EXPECT_EQ(W(1).label, "Name") << loaded;
        EXPECT_TRUE(W(1).editable) << loaded;
    }
}

TEST_F(MainFormTest, DefaultCoefficientNamesSurviveRepeatedInits) {
    settings::BuildMainForm(true);
    // Repeated builds must give the same names each time; a name that grew or moved on with every
    // Init would fail the checks below.
    for (int i = 0; i < 5; ++i) settings::BuildMainForm(false);
    settings::CollectSettings();
    for (int k = 0; k < settings::kCoefficientCount; ++k) {
        const settings::Coefficient& c = plotSettings.coefficients[k];
        EXPECT_EQ(c.name.Length(), 2u) << k;
        EXPECT_EQ(c.name[0], 'C') << k;
        // 48 is '0' in ASCII, so index 12 expects '<'.
        EXPECT_EQ(c.name[1], static_cast<char>(48 + k)) << k;
    }
}

TEST_F(MainFormTest, AxisNamesAreCutTo23Bytes) {
    settings::BuildMainForm(true);
    // The number of bytes kept is the smaller of length and 23. The zero flag asks for a closing
    // zero behind the text; a name of 23 bytes or more is not checked for one.
    struct NameCase { std::size_t length; std::size_t kept; bool zero; };
    const NameCase cases[] = {{22, 22, true}, {23, 23, false}, {40, 23, false}, {0, 0, true}};
    for (const NameCase& c : cases) {
        const std::string name(c.length, 'n');
        SetWindowText(Sub(2, 3).text, name);
        SetWindowText(Sub(2, 7).text, name);
        // Old bytes are overwritten with 'z' first, so for the shorter names a missing zero would
        // let the view run on into the filler.
        std::memset(plotSettings.xName.bytes, 'z', sizeof plotSettings.xName.bytes);
        std::memset(plotSettings.yName.bytes, 'z', sizeof plotSettings.yName.bytes);
        settings::CollectSettings();
        for (const auto* axis : {&plotSettings.xName, &plotSettings.yName}) {
            EXPECT_EQ(std::string(axis->View()), name.substr(0, c.kept)) << c.length;
            if (c.zero) {
                EXPECT_EQ(axis->bytes[c.kept], 0) << c.length;
            }
        }
    }
}

TEST_F(MainFormTest, NameIsCutTo45BytesAndAnEmptyNameCollectsEmpty) {
    settings::BuildMainForm(true);
    SetWindowText(W(1).text, std::string(60, 'a'));
    settings::CollectSettings();
    EXPECT_EQ(std::string(plotSettings.name.View()), std::string(45, 'a'));
    // Clearing comes after the long name was collected, so the check shows that an empty field
    // replaces the earlier name and does not leave it standing.
    W(1).text.Clear();
    settings::CollectSettings();
    EXPECT_TRUE(plotSettings.name.Empty());
}

TEST_F(MainFormTest, SetVersionTextKeepsElevenBytes) {
    // The version text goes straight into plotSettings, so no form has to be built or collected.
    settings::SetVersionText("Ver2.4");
    EXPECT_EQ(plotSettings.versionText, "Ver2.4");
    settings::SetVersionText("Version 2.4 final");
    // "Version" with the blank is 8 bytes and "2.4" adds 3, which makes the 11 that are kept.
    EXPECT_EQ(std::string(plotSettings.versionText.View()), "Version 2.4");
}

}  // namespace
