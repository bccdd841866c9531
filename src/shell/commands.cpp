/*
 * Runs the commands of the main form, each called from the shell's main loop once the form has
 * reported a choice. All but Guide call CollectSettings first, or right after rebuilding the form,
 * so that what follows reads current values through settings::Plot(). They share the shell's
 * name-message flag, which a refused Draw sets and a later successful Draw clears.
 */
#include "shell/commands.h"

#include "calc/plot_function.h"
#include "form/form_display.h"
#include "form/form_keys.h"
#include "form/screen_control.h"
#include "form/status_line.h"
#include "graph/hardcopy.h"
#include "platform/console.h"
#include "platform/mouse.h"
#include "platform/text.h"
#include "settings/main_form.h"
#include "settings/plot_settings.h"
#include "shell/shell.h"

namespace shell {

namespace {

using platform::Sj;
namespace console = platform::console;

void WriteBlanks(int n) {
    for (int i = 0; i < n; ++i) console::WriteByte(' ');
}

}  // namespace

// ClearScreen takes the status line and the form away with the plot, so both are drawn again.
void EraseCommand() {
    settings::CollectSettings();
    form::ClearScreen();
    StatusLineWithName();
    form::DrawForm(false);
}

void GuideCommand() {
    StatusLineWithName();
    ShowGuide();
}

void InitCommand() {
    settings::BuildMainForm(false);
    settings::CollectSettings();
    form::SelectWindow(settings::kFormulaLine);
    form::DrawForm(false);
}

void ShowGuide() {
    static const char* const kLines[] = {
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
    // The title takes row 4 and the 14 entries of kLines rows 5 to 18; a longer text moves the end
    // down by a row per entry.
    std::uint16_t row = 4;
    form::GotoXY(25, row++);
    console::WriteString(Title());
    console::WriteByte(' ');
    for (const char* line : kLines) {
        form::GotoXY(25, row++);
        console::WriteString(Sj(line));
        console::WriteByte(' ');
    }
}

void DrawCommand() {
    form::GotoXY(0, 0);
    form::ClearToEndOfLine();
    settings::CollectSettings();
    StatusLineWithName();
    form::DrawForm(false);

    // Without a Name nothing is plotted: the message goes up, the flag remembers it, and the Name
    // line is selected for input.
    if (settings::Plot().name.Empty()) {
        SetNameMessageShown(true);
        form::ShowMessage(Sj("まず Name をセットすること、Enter をタイプの後,変更出来る "));
        form::SelectWindow(settings::kNameLine);
        form::DrawForm(false);
    } else {
        // The message rows, 25 and 26, are cleared only while the flag is set, so an ordinary Draw
        // leaves them alone.
        if (NameMessageShown()) {
            form::GotoXY(0, 25);
            form::ClearToEndOfLine();
            form::NewLine();
            form::ClearToEndOfLine();
            SetNameMessageShown(false);
        }
        StatusLineWithName();
        calc::PlotFunction();
    }
    form::Beep();
}

void HardCopyCommand() {
    // Blank the three bottom lines of the form, so they are not printed.
    form::GotoXY(0, 25);
    WriteBlanks(24);
    form::NewLine();
    WriteBlanks(24);
    form::NewLine();
    WriteBlanks(24);

    if (MouseEnabled()) platform::mouse::SetPosition(470, 10);   // below the printed area

    // Collected before the copy, because the printer offset and the double-size choice are read
    // from the plot settings below.
    settings::CollectSettings();
    graph::PrinterLineFeed();
    form::Beep();
    graph::PrinterLineFeed();
    const settings::PlotSettings& s = settings::Plot();
    graph::VGAHardCopy('E', 0, 639, 0, 455, 39, s.printerOffset, s.printerX2 ? 2 : 1);

    form::Beep();
    // The bottom rows were blanked for the print, so the form is drawn again.
    form::DrawForm(false);
    form::SelectWindow(settings::kNameLine);
}

}  // namespace shell
