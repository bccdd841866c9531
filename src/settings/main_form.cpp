/*
 * Builds the lines of the main form and its two panels, then copies what the user entered back
 * into the plot document. BuildMainForm resets the lines first and then lets one step or helper
 * set up each line, so a helper's settings must come after the reset. Start values come from the
 * loaded settings file, or from constants when none was loaded. CollectSettings finds panel values
 * by position, so its indexes have to match the order in which the panel builders fill their
 * entries.
 */
#include "settings/main_form.h"

#include "form/window_table.h"
#include "settings/plot_settings.h"
#include "settings/settings_file.h"

namespace settings {

namespace {

using platform::Sj;
using form::SubWindow;
using form::SubWindowBlock;
using form::WindowRecord;
using form::Window;


// Range ends may run from -10000 to 10000; tick steps use the same upper limit but start at 0.
constexpr double kRangeLimit = 10000;

// Built-in values used when no settings file was read.
constexpr double kDefaultXHigh = 2.8, kDefaultXLow = 0, kDefaultXTick = 1;
constexpr double kDefaultYHigh = 4, kDefaultYLow = -2, kDefaultYTick = 1;

// Both NoFile and ReadError give false, so the built-in values are used unless the whole load
// succeeded.
bool Loaded() { return FileSettings().status == settings::LoadStatus::Loaded; }

// A command line of the form: a label alone that reports itself when chosen.
void SetCommand(WindowRecord& w, std::string_view label) {
    w.label = label;
    w.kind = form::TextField;
    w.editable = false;
    w.action = true;
}

// The value is stored as given; low and high are only handed on as the entry's limits.
void SetRealEntry(SubWindow& e, std::string_view label, double value, double low, double high) {
    e.label = label;
    e.kind = form::RealField;
    e.editable = true;
    e.realValue = value;
    e.realMin = low;
    e.realMax = high;
}

void SetTextEntry(SubWindow& e, std::string_view label, std::string_view text) {
    e.label = label;
    e.kind = form::TextField;
    e.editable = true;
    form::SetWindowText(e.text, text);
}

void SetYesNoEntry(SubWindow& e, std::string_view label, bool yes) {
    e.label = label;
    e.kind = form::YesNoField;
    e.editable = true;
    e.yes = yes;
}

// The Quit line of a panel: closes the panel instead of reporting itself.
void SetPanelQuit(SubWindow& e) {
    e.label = Sj("Quit  終わり");
    e.kind = form::TextField;
    e.editable = false;
    e.action = true;
    e.closesSubLevel = true;
}

// lastIndex is the index of the last entry, not a count: the axis panel passes 8 for nine entries,
// hence the inclusive loop. It must run after InitSubWindows so that its position stands; the
// printer panel gives row 16 there and row 22 here.
void SetPanelLayout(SubWindowBlock& b, std::uint16_t x, std::uint16_t y, std::uint16_t rows,
                    std::uint16_t lastIndex) {
    b.x = x;
    b.y = y;
    b.rowsPerColumn = rows;
    b.columnWidth = 19;
    b.lastIndex = lastIndex;
    for (int i = 0; i <= lastIndex; ++i) b.entries[i].width = 20;
}

void BuildAxisPanel(WindowRecord& w) {
    w.hasSubWindows = true;
    w.label = Sj("Area  X,Y 軸設定");
    w.kind = form::TextField;
    w.text.Clear();
    form::CreateSubWindows(kAreaLine);
    form::InitSubWindows(kAreaLine, 15, 16);
    // Without a block the line keeps its label but has no entries. Entry then returns null and
    // CollectSettings leaves the axis values of the plot as they were.
    if (w.subWindows == nullptr) return;
    SubWindowBlock& b = *w.subWindows;
    SetPanelLayout(b, 15, 16, 9, 8);

    const bool loaded = Loaded();
    const AxisSettings& xa = FileSettings().xAxis;
    const AxisSettings& ya = FileSettings().yAxis;
    // The order of these entries is fixed: AxisPanelLine names the same positions and
    // CollectSettings reads them by number.
    SetRealEntry(b.entries[0], Sj("X 範囲 high"), loaded ? xa.high : kDefaultXHigh, -kRangeLimit, kRangeLimit);
    SetRealEntry(b.entries[1], "        low", loaded ? xa.low : kDefaultXLow, -kRangeLimit, kRangeLimit);
    SetRealEntry(b.entries[2], Sj("     目盛り"), loaded ? xa.tick : kDefaultXTick, 0, kRangeLimit);
    SetTextEntry(b.entries[3], Sj("     名前"), loaded ? xa.name.View() : Sj("Ｘ"));
    SetRealEntry(b.entries[4], Sj("Y 範囲 high"), loaded ? ya.high : kDefaultYHigh, -kRangeLimit, kRangeLimit);
    SetRealEntry(b.entries[5], "        low", loaded ? ya.low : kDefaultYLow, -kRangeLimit, kRangeLimit);
    SetRealEntry(b.entries[6], Sj("     目盛り"), loaded ? ya.tick : kDefaultYTick, 0, kRangeLimit);
    SetTextEntry(b.entries[7], Sj("     名前"), loaded ? ya.name.View() : Sj("Ｙ"));
    SetPanelQuit(b.entries[8]);
}

void BuildCoefficientRow(WindowRecord& w, int k) {
    // Only the first row carries the heading; the others get five blanks, the same width, so the
    // rows line up.
    w.label = k == 0 ? "Para " : "     ";
    w.kind = form::PairField;
    w.editable = true;
    if (Loaded()) {
        const Coefficient& c = FileSettings().coefficients[k];
        form::SetWindowText(w.pairName, c.name.View());
        form::SetWindowText(w.pairText, c.expression.View());
        // LoadSettingsFile fills only name and expression, so after a load this is the 0 left by
        // the reset. Rows beyond the last entry in the file arrive with empty name and expression.
        w.realValue = c.value;
    } else {
        form::SetWindowText(w.pairName, DefaultCoefficientName(k));
        form::SetWindowText(w.pairText, kDefaultCoefficientText);
        // The placeholder value is the row number: row 3 starts as C3 with the text 2.0 and the
        // value 3.
        w.realValue = k;
    }
}

void BuildPrinterPanel(WindowRecord& w) {
    w.hasSubWindows = true;
    w.label = Sj("Printer 設定等");
    w.kind = form::TextField;
    w.text.Clear();
    form::CreateSubWindows(kPrinterLine);
    form::InitSubWindows(kPrinterLine, 15, 16);
    if (w.subWindows == nullptr) return;
    SubWindowBlock& b = *w.subWindows;
    SetPanelLayout(b, 15, 22, 5, 4);

    // The printer settings are not part of the settings file, so these entries start from fixed
    // values at every build, also after Init.
    SetYesNoEntry(b.entries[kGridEntry], Sj("Grid   格子"), false);

    SubWindow& offset = b.entries[kOffsetEntry];
    offset.label = "Offset";
    offset.kind = form::IntegerField;
    offset.editable = true;
    offset.intValue = 5;
    offset.intMin = 0;
    offset.intMax = 100;

    SetYesNoEntry(b.entries[kPrinterX2Entry], "Printer x2", true);

    // Init: reported to the main loop, which rebuilds the form.
    SubWindow& init = b.entries[kInitEntry];
    init.label = "Init";
    init.kind = form::TextField;
    init.editable = false;
    form::SetWindowText(init.text, Sj("データを初期化"));
    init.action = true;

    SetPanelQuit(b.entries[kPrinterQuitEntry]);
}

// Gives null when the window or its panel does not exist. The index is not checked against the
// panel's last entry. CollectSettings asks for entry 0 and uses the pointer as the start of the
// whole array.
const SubWindow* Entry(int window, int index) {
    const WindowRecord* w = Window(window);
    if (w == nullptr || w->subWindows == nullptr) return nullptr;
    return &w->subWindows->entries[index];
}

}  // namespace

std::string_view DefaultCoefficientName(int k) {
    // The names have no terminating zero, so the view below must be given its length of 2
    // explicitly.
    static const char names[kCoefficientCount][2] = {
        {'C', '0'}, {'C', '1'}, {'C', '2'}, {'C', '3'}, {'C', '4'}, {'C', '5'}, {'C', '6'}, {'C', '7'},
        {'C', '8'}, {'C', '9'}, {'C', ':'}, {'C', ';'}, {'C', '<'}, {'C', '='}, {'C', '>'}, {'C', '?'},
    };
    // A row number outside 0 to 15 gives an empty name instead of reading past the table.
    if (k < 0 || k >= kCoefficientCount) return {};
    return std::string_view(names[k], 2);
}

void BuildMainForm(bool initial) {
    form::SetLastWindow(kLastLine);
    // All 26 windows are checked before the first one is changed, so a missing window cannot leave
    // the lines half rebuilt.
    for (int i = 0; i <= kLastLine; ++i) {
        if (Window(i) == nullptr) return;   // the window table is not set up
    }

    // Every line starts cleared; the steps below give each its label and kind.
    for (int i = 0; i <= kLastLine; ++i) {
        WindowRecord& w = *Window(i);
        // The Name line is left out of the clearing even at start-up; its label and kind are set
        // in the initial step below, and its text is never cleared here.
        if (i != kNameLine) {
            w.label = "xxx";
            w.kind = form::RealField;
            w.realValue = i;
            w.width = 17;
            w.text.Clear();
            w.helpText.Clear();
            w.editable = false;
            w.action = false;
        }
        // This applies to the Name line too. The Area and Printer lines get the flag back from
        // their panel builders, which therefore have to run after this loop.
        w.hasSubWindows = false;
    }

    if (initial) {
        // The Name keeps what the user typed over an Init; at start-up its
        // text is still empty from the form system's own start-up.
        WindowRecord& name = *Window(kNameLine);
        name.label = "Name";
        name.kind = form::TextField;
        name.width = 17;
        name.helpText.Clear();
        name.editable = true;
    }

    WindowRecord& formula = *Window(kFormulaLine);
    formula.label = Sj("数式 ");
    formula.kind = form::TextField;
    formula.editable = true;
    form::SetWindowText(formula.text,
                           Loaded() ? FileSettings().formula.View() : "2*Sin(x)*Cos(y)^2");

    BuildAxisPanel(*Window(kAreaLine));

    // Rows 0 to 15 go to windows 3 to 18, which ends just before the Draw line at 19. A change of
    // kCoefficientCount would need the line numbers moved as well.
    for (int k = 0; k < kCoefficientCount; ++k) BuildCoefficientRow(*Window(kFirstCoefficientLine + k), k);

    SetCommand(*Window(kDrawLine), Sj("Draw   図を描く"));
    SetCommand(*Window(kEraseLine), Sj("Erase  図を消す"));
    SetCommand(*Window(kGuideLine), Sj("Guide  案内"));

    WindowRecord& color = *Window(kColorLine);
    color.editable = true;
    color.label = Sj("Color  色");
    color.kind = form::IntegerField;
    color.intValue = 14;
    color.intMin = 0;
    color.intMax = 15;

    BuildPrinterPanel(*Window(kPrinterLine));

    SetCommand(*Window(kHardCopyLine), "HardCopy");
    SetCommand(*Window(kQuitLine), Sj("Quit  終了"));

    form::SetLastWindow(kLastLine);
}

// Every window is checked first, so the plot is either collected from a complete table or not
// touched at all.
void CollectSettings() {
    for (int i = 0; i <= kLastLine; ++i) {
        if (Window(i) == nullptr) return;   // no form to collect from
    }
    PlotSettings& s = MutablePlot();

    s.name = Window(kNameLine)->text.View();
    s.formula = Window(kFormulaLine)->text.View();

    // When the panel is missing, the axis fields keep their earlier values. Otherwise e points at
    // the first entry, and 0 to 3 are the X values and 4 to 7 the Y values, as BuildAxisPanel laid
    // them out.
    if (const SubWindow* e = Entry(kAreaLine, 0)) {
        s.xHigh = e[0].realValue;
        s.xLow = e[1].realValue;
        s.xTick = e[2].realValue;
        s.xName = e[3].text.View();
        s.yHigh = e[4].realValue;
        s.yLow = e[5].realValue;
        s.yTick = e[6].realValue;
        s.yName = e[7].text.View();
    }

    for (int k = 0; k < kCoefficientCount; ++k) {
        const WindowRecord& row = *Window(kFirstCoefficientLine + k);
        // Only name, value and expression are replaced. The compiled code stays as it was, so
        // after a changed expression it does not match until it is compiled again.
        Coefficient& c = s.coefficients[k];
        c.name = row.pairName.View();
        c.value = row.realValue;
        c.expression = row.pairText.View();
    }

    s.curveColor = Window(kColorLine)->intValue;

    if (const SubWindow* e = Entry(kPrinterLine, 0)) {
        s.grid = e[kGridEntry].yes;
        // The entry's limits are 0 and 100, which fit the unsigned 16-bit field.
        s.printerOffset = static_cast<std::uint16_t>(e[kOffsetEntry].intValue);
        s.printerX2 = e[kPrinterX2Entry].yes;
    }
}

}  // namespace settings
