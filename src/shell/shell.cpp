#include "shell/shell.h"

#include <cstring>

#include "calc/plot_function.h"
#include "calc/expression.h"
#include "graph/graph.h"
#include "graph/hardcopy.h"
#include "platform/console.h"
#include "platform/mouse.h"
#include "platform/dos_process.h"
#include "platform/text.h"
#include "platform/vga.h"
#include "settings/settings_file.h"
#include "settings/plot_settings.h"
#include "form/screen_control.h"
#include "form/window_table.h"

namespace shell {

ShellState shellState;

namespace {

using platform::Sj;
namespace console = platform::console;

constexpr int kVideoMode = 18;   // 640 x 480, 16 colours

// Windows of the main form that carry a command.
constexpr std::uint16_t kDrawWindow = 19;
constexpr std::uint16_t kEraseWindow = 20;
constexpr std::uint16_t kGuideWindow = 22;
constexpr std::uint16_t kPrinterWindow = 23;
constexpr std::uint16_t kInitSubWindow = 3;
constexpr std::uint16_t kHardCopyWindow = 24;
constexpr std::uint16_t kQuitWindow = 25;

std::string_view Title() { return Sj(" 関数グラフ Kurvix Ver2.4 "); }

void StatusLine(std::string_view tail) {
    form::ShowStatusLine(Title(), tail, shellState.statusHead, sizeof shellState.statusHead);
}

void StatusLineWithName() { StatusLine(settings::plotSettings.name.View()); }

// An error at start-up: the message is on the screen; wait for a key, end.
[[noreturn]] void ErrorEnd() {
    platform::process::MarkErrorEnd();
    form::WaitKey();
    platform::process::End();
}

void SetUpMouse() {
    std::int16_t buttons = platform::mouse::ResetDriver();
    if (buttons < 3) {
        platform::mouse::ShowCursor();
        platform::mouse::SetPosition(400, 50);   // vertical, horizontal
        shellState.mouseEnabled = true;
        return;
    }
    console::WriteString(Title());
    console::WriteLineEnd();
    console::WriteString("  Mouse Type: ");
    console::WriteInt(platform::mouse::ResetDriver(), 5);
    console::WriteString("  no mouse driver!    hit any key");
    ErrorEnd();
}

void FirstScreen() {
    form::ClearScreen();
    StatusLine("");
    console::WriteString("  ");
    console::WriteString("Kurvix for Linux");
    form::SetFormLayout(0, 2, 27, 26, 1);
    settings::CollectSettings();
    StatusLineWithName();
    form::SetMessagePosition(10, 26);
    form::SelectWindow(1);
    form::DrawForm(false);
}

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
    form::SelectWindow(0);
    form::DrawForm(false);
}

void WriteBlanks(int n) {
    for (int i = 0; i < n; ++i) console::WriteByte(' ');
}

}  // namespace

void InitShell() { shellState = ShellState{}; }

void StartModules() {
    form::InitWindows();
    calc::InitExpressionEngine();
    graph::InitGraphState();
    settings::InitPlotSettings();
    settings::InitLoadedSettings();
    InitShell();
}

void Main() {
    StartModules();

    if (!platform::vga::SetVideoMode(kVideoMode)) {
        console::WriteString(Sj("VideoMode 18 が使えない"));
        ErrorEnd();
    }
    settings::SetVersionText("Ver2.4");
    settings::LoadSettingsFile();
    settings::BuildMainForm(true);
    settings::CollectSettings();
    ReadCommandLine();
    MainLoop();
}

void ReadCommandLine() {
    shellState.mouseEnabled = false;
    for (int n = platform::process::ParamCount(); n >= 1; --n) {
        char parameter[56] = {};
        platform::process::Param(n, parameter, sizeof parameter);
        if (platform::TextLength(parameter, sizeof parameter) != 1) continue;
        char option = parameter[0];
        if (option >= 'a' && option <= 'z') option = static_cast<char>(option - 'a' + 'A');
        if (option == 'M') SetUpMouse();
    }
}

void MainLoop() {
    FirstScreen();
    for (;;) {
        form::HideCursor();
        StatusLineWithName();
        if (shellState.mouseEnabled) {
            // Keep the mouse cursor where it is.
            platform::mouse::MouseState m = platform::mouse::Status();
            platform::mouse::SetPosition(m.vertical, m.horizontal);
        }
        form::RunForm(shellState.selection);

        switch (shellState.selection.window) {
        case kDrawWindow: DrawCommand(); break;
        case kEraseWindow: EraseCommand(); break;
        case kGuideWindow: GuideCommand(); break;
        case kPrinterWindow:
            if (shellState.selection.subWindow == kInitSubWindow) InitCommand();
            break;
        case kHardCopyWindow: HardCopyCommand(); break;
        case kQuitWindow: return;
        default: break;
        }
    }
}

void ShowGuide() {
    static const char* const kLines[] = {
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
    std::uint16_t row = 4;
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

    if (settings::plotSettings.name.Empty()) {
        shellState.nameMessageShown = true;
        form::ShowMessage(Sj("まず Name をセットすること、Enter をタイプの後,変更出来る "));
        form::SelectWindow(1);
        form::DrawForm(false);
    } else {
        if (shellState.nameMessageShown) {
            form::GotoXY(0, 25);
            form::ClearToEndOfLine();
            form::NewLine();
            form::ClearToEndOfLine();
            shellState.nameMessageShown = false;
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

    if (shellState.mouseEnabled) platform::mouse::SetPosition(470, 10);   // below the printed area

    settings::CollectSettings();
    graph::PrinterLineFeed();
    form::Beep();
    graph::PrinterLineFeed();
    const settings::PlotSettings& s = settings::plotSettings;
    graph::VGAHardCopy('E', 0, 639, 0, 455, 39, s.printerOffset, s.printerX2 ? 2 : 1);

    form::Beep();
    form::DrawForm(false);
    form::SelectWindow(1);
}

}  // namespace shell
