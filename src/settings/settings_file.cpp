/*
 * Reads the settings file into loadedSettings at start-up and echoes its progress on the console.
 * LoadSettingsFile chooses and opens the file, then calls ReadFormula, ReadAxis twice and
 * ReadCoefficient up to sixteen times. The readers share one file position and the format has no
 * key words, so this order is the format. Automatic stop is off meanwhile, so each reader has to
 * look at the last error itself. The load returns only after success or when the default file
 * could not be opened; the other outcomes end the program.
 */
#include "settings/settings_file.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/dos_process.h"
#include "platform/text.h"
#include "settings/file_items.h"
#include "settings/settings_file_testing.h"
#include "form/screen_control.h"

namespace settings {

namespace {
LoadedSettings loadedSettings;
}  // namespace

const LoadedSettings& FileSettings() { return loadedSettings; }
LoadedSettings& LoadedSettingsForTesting() { return loadedSettings; }

namespace {

namespace console = platform::console;
namespace files = platform::files;
namespace process = platform::process;
using platform::Sj;

constexpr std::uint8_t kLineFeed = 0x0A;
constexpr std::uint8_t kReturn = 0x0D;
constexpr std::size_t kFormulaLineSize = 89;   // ReadLine takes up to 88 characters

bool IsCommentStart(char c) { return c == '\'' || c == ';' || c == ':'; }
bool IsQuote(std::uint8_t c) { return c == '\'' || c == '"'; }
bool IsUpperLetter(std::uint8_t c) { return c >= 'A' && c <= 'Z'; }
bool IsLetter(std::uint8_t c) { return IsUpperLetter(c) || (c >= 'a' && c <= 'z'); }
bool IsDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }
// Changes only the letters a to z and does not depend on the locale; bytes from 80h up pass
// unchanged.
std::uint8_t Upper(std::uint8_t c) { return (c >= 'a' && c <= 'z') ? static_cast<std::uint8_t>(c - 'a' + 'A') : c; }
// A blank is among the end marks, so an expression must be written without blanks: "2*x + 1" is
// taken as "2*x".
bool EndsExpression(std::uint8_t c) {
    return c == kLineFeed || c == kReturn || c == ' ' || c == ';' || c == ',';
}

// This is only useful while automatic stop is off; otherwise a file error would not get as far as
// this test.
bool ReadFailed() { return files::LastError() != 0; }

std::string_view VersionText() { return Plot().versionText.View(); }

// The program ends after a message that has just been written; with waitKey
// the user sees it until a key is pressed.
[[noreturn]] void EndAfterMessage(bool waitKey) {
    // The error mark has to be set first, because End does not return.
    process::MarkErrorEnd();
    if (waitKey) form::WaitKey();
    process::End();
}

// A file written in UTF-8 holds a character that the program cannot show:
// where it stands, on one line.
void WriteUnconvertibleMessage(std::string_view fileName) {
    const platform::text_file::Unconvertible& where = files::LastUnconvertible();
    // The longest text is "U+", eight hex digits and the zero, 11 bytes in all.
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(where.codePoint));
    console::WriteString("Kurvix ");
    console::WriteString(VersionText());
    console::WriteString("   ");
    console::WriteString(fileName);
    console::WriteString(" ");
    console::WriteInt(where.line, 0);
    console::WriteString(Sj("行 "));
    console::WriteInt(where.column, 0);
    console::WriteString(Sj("文字目 "));
    console::WriteString(code);
    console::WriteString(Sj(": Shift-JIS に無い文字"));
    console::WriteLineEnd();
}

}  // namespace

void InitLoadedSettings() { loadedSettings = LoadedSettings{}; }

// Only the first byte decides whether a line is a comment, so a blank before the comment character
// makes the line a formula. An empty line is no comment either: it ends the search and gives an
// empty formula with the result true.
bool ReadFormula(int file) {
    char line[kFormulaLineSize];
    do {
        if (!settings::ReadLine(file, line, sizeof line)) {
            // On failure the file is already closed here, so the caller must not close it again.
            files::Close(file);
            return false;
        }
    } while (IsCommentStart(line[0]));

    std::size_t length = platform::TextLength(line, sizeof line);
    std::size_t start = 0;
    while (start < length && line[start] == ' ') ++start;
    // A line of blanks only leaves start equal to length and gives an empty formula.
    loadedSettings.formula.Assign(std::string_view(line + start, length - start));

    console::WriteString(Sj(" 関数="));
    console::WriteString(loadedSettings.formula.View());
    console::WriteLineEnd();
    return true;
}

// Works in two stages with different failures: without an opening quote it returns false, but once
// the text has begun, a fault ends the program. The two kinds of quote need not match, so a text
// opened with ' is also closed by ".
bool ReadQuotedText(int file, char* text, std::size_t n) {
    bool eof = false;
    std::uint8_t c = 0;
    do {
        c = files::ReadByte(file, eof);
        if (eof || ReadFailed()) {
            form::Beep();
            console::WriteString(Sj(" 軸関係記述エラー:"));
            return false;
        }
    } while (!IsQuote(c));

    // After this test n is at least 1, so there is room for the terminating zero.
    if (n == 0) return false;
    std::size_t length = 0;
    std::memset(text, 0, n);
    for (;;) {
        c = files::ReadByte(file, eof);
        // The state of the read is tested before the byte, since a byte from a failed read must
        // not count as a closing quote.
        const bool broken = eof || ReadFailed();
        if (!broken && IsQuote(c)) break;
        // One byte is kept for the zero. With n = 81, 80 bytes fit; the closing quote may still
        // follow them, but an 81st text byte ends the program.
        if (broken || length + 1 >= n) {
            form::Beep();
            console::WriteString(Sj(" 軸関係記述エラー:"));
            console::WriteString(std::string_view(text, length));
            EndAfterMessage(false);
        }
        text[length++] = static_cast<char>(c);
    }
    text[length] = 0;
    // The result is ignored, so a file that stops right after the quote does not fail at this
    // point.
    files::ReadByte(file, eof);   // the character after the closing quote
    return true;
}

bool ReadAxis(int file, settings::AxisSettings& axis) {
    double* const numbers[3] = {&axis.high, &axis.low, &axis.tick};
    for (double* number : numbers) {
        bool ok = false;
        bool atEnd = false;
        settings::ReadRealNum(file, *number, ok, atEnd);
        // A number that runs into the end of the file is a failure even if it is well formed,
        // because more items have to follow it.
        if (!ok || atEnd) return false;
        console::WriteReal(*number, 3, 8);
    }
    if (!ReadQuotedText(file, axis.name.bytes, sizeof axis.name.bytes)) return false;
    console::WriteString(" ");
    console::WriteString(axis.name.View());
    console::WriteLineEnd();
    return true;
}

// Skips to the first letter, takes the name, drops one byte and takes the expression with its end
// mark. The first letter becomes a capital and the others stay: "alpha_1=2*x;" gives the name
// "Alpha_1" and the expression "2*x".
bool ReadCoefficient(int file, settings::Coefficient& entry) {
    bool eof = false;
    std::uint8_t c = 0;
    do {
        c = files::ReadByte(file, eof);
        if (eof || ReadFailed()) {
            form::Beep();
            return false;
        }
    } while (!IsUpperLetter(Upper(c)));

    // Name and expression are gathered in local variables and copied only at the end, which keeps
    // entry unchanged on every failure.
    platform::Text<kMaxNameLength + 1> name;
    name.Append(static_cast<char>(Upper(c)));
    std::size_t nameLength = 1;
    for (;;) {
        c = files::ReadByte(file, eof);
        if (ReadFailed()) {
            form::Beep();
            return false;
        }
        // Whatever byte ends the name is dropped, so "=" must follow it directly. In "A =2" the
        // blank is dropped and the expression becomes "=2".
        if (!(c == '_' || IsLetter(c) || IsDigit(c))) break;   // dropped: normally "="
        if (nameLength == kMaxNameLength) {
            form::Beep();
            console::WriteString(Sj(" 係数名記述エラー:"));
            console::WriteString(name.View());
            EndAfterMessage(true);
        }
        name.Append(static_cast<char>(c));
        ++nameLength;
    }

    // There is no room for a terminating zero; the text is valid only together with length.
    char expression[kMaxExpressionLength];
    std::size_t length = 0;
    for (;;) {
        c = files::ReadByte(file, eof);
        if (ReadFailed()) {
            form::Beep();
            console::WriteString(Sj(" 係数式記述エラー:"));
            console::WriteString(std::string_view(expression, length));
            return false;
        }
        // The end of the file closes an expression normally, so the last entry needs no line end.
        if (eof || EndsExpression(c)) break;
        // Tested after the end marks, so exactly 80 characters are accepted and an 81st ends the
        // program.
        if (length == kMaxExpressionLength) {
            form::Beep();
            console::WriteString(Sj(" 係数式記述エラー:"));
            console::WriteString(name.View());
            console::WriteString(" ");
            console::WriteString(std::string_view(expression, length));
            EndAfterMessage(true);
        }
        expression[length++] = static_cast<char>(c);
    }

    entry.name = name;
    entry.expression.Assign(std::string_view(expression, length));
    return true;
}

void LoadSettingsFile() {
    InitLoadedSettings();

    char fileName[kFileNameSize + 1] = {};
    bool named = false;
    if (process::ParamCount() >= 1) {
        process::Param(1, fileName, kFileNameSize);   // the last byte stays zero
        // A parameter of a single character counts as none, and the default name then replaces it.
        named = platform::TextLength(fileName, sizeof fileName) >= 2;
    }
    if (!named) std::strcpy(fileName, kDefaultFileName);
    const std::string_view shownName(fileName, platform::TextLength(fileName, sizeof fileName));

    // Must come before Open, so that a missing file is reported through the handle. Both paths
    // that return switch it on again.
    files::SetAutoStop(false);
    const int file = files::Open(fileName);
    // Tested before the general open failure, because a default file that exists but cannot be
    // converted must not pass for a missing one.
    if (file < 0 && files::LastError() == files::kNoShiftJisForm) {
        form::Beep();
        WriteUnconvertibleMessage(shownName);
        EndAfterMessage(false);
    }
    if (file < 0) {
        form::Beep();
        // A file the user asked for has to open; only the default file may be absent, and then the
        // form uses its built-in values.
        if (named) {
            console::WriteString("Kurvix ");
            console::WriteString(VersionText());
            console::WriteString(Sj("   指定ファイル:"));
            console::WriteString(shownName);
            console::WriteString(Sj("  オープンエラー"));
            console::WriteLineEnd();
            EndAfterMessage(false);
        }
        console::WriteString("Kurvi ");
        console::WriteString(VersionText());
        console::WriteString(kDefaultFileName);
        console::WriteString(Sj(" が無いからデフォールト設定とする"));
        console::WriteLineEnd();
        loadedSettings.status = LoadStatus::NoFile;
        files::SetAutoStop(true);
        return;
    }

    LoadStatus status = LoadStatus::Loaded;
    if (!ReadFormula(file)) {
        console::WriteString(Sj("関数式エラー"));
        console::WriteLineEnd();
        status = LoadStatus::ReadError;
    }

    if (status != LoadStatus::ReadError) {
        char rest[101];
        // ReadLine leaves the part of a formula line beyond 88 characters in the file. It is taken
        // away here, or digits in it could be read as the X axis numbers.
        files::ReadRestOfLine(file, rest);
        if (ReadFailed()) {
            form::Beep();
            status = LoadStatus::ReadError;
        }
    }

    if (status != LoadStatus::ReadError) {
        console::WriteString(Sj(" X,Y data 読み込み"));
        console::WriteLineEnd();
        settings::AxisSettings* const axes[2] = {&loadedSettings.xAxis, &loadedSettings.yAxis};
        const char* const labels[2] = {"   X ", "   Y "};
        for (int i = 0; i < 2 && status != LoadStatus::ReadError; ++i) {
            console::WriteString(labels[i]);
            if (!ReadAxis(file, *axes[i])) {
                console::WriteString(Sj("X,Y エラー"));
                console::WriteLineEnd();
                status = LoadStatus::ReadError;
            }
        }
    }

    if (status != LoadStatus::ReadError) {
        console::WriteString(Sj(" 係数読み込み"));
        console::WriteLineEnd();
        int read = 0;
        for (int k = 0; k < settings::kCoefficientCount; ++k) {
            console::WriteCard(static_cast<unsigned long>(k), 3);
            console::WriteLineEnd();
            // Fewer than sixteen entries is normal. With three in the file, the call for k = 3
            // fails, read stays 3 and rows 3 to 15 remain empty; only a count of 0 is an error.
            if (!ReadCoefficient(file, loadedSettings.coefficients[k])) break;
            ++read;
        }
        files::Close(file);
        if (read == 0) {
            console::WriteString(Sj("係数式エラー"));
            console::WriteLineEnd();
            status = LoadStatus::ReadError;
        }
    }

    // The status is stored only now, so FileSettings() reports NoFile while the items are still
    // being read.
    loadedSettings.status = status;
    if (status == LoadStatus::ReadError) {
        form::Beep();
        console::WriteString("Kurvix ");
        console::WriteString(VersionText());
        console::WriteString("   ");
        console::WriteString(shownName);
        console::WriteString(Sj(" リードエラー"));
        console::WriteLineEnd();
        EndAfterMessage(false);
    }
    files::SetAutoStop(true);
}

}  // namespace settings
