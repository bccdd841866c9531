// The settings file read at start-up: the one named by the first parameter
// (two or more characters), or KURVIX.FX in the current directory.  Reading
// never writes it; settings_writer.h makes a file of the form to save.
//
// The file is a fixed sequence of items without key words:
//   comment lines (first character ' ; or :), only before the formula;
//   the formula line (up to 88 characters, leading blanks removed);
//   the X axis: high, low, tick, then the name in ' or " quotes;
//   the Y axis: the same;
//   one to sixteen coefficient entries written Name=expression.
#pragma once

#include <cstddef>

#include "settings/plot_settings.h"
#include "platform/files.h"

namespace settings {

enum class LoadStatus : int { NoFile = 0, ReadError = 1, Loaded = 2 };

struct LoadedSettings {
    platform::Text<89> formula;
    settings::AxisSettings xAxis;
    settings::AxisSettings yAxis;
    settings::Coefficient coefficients[settings::kCoefficientCount];
    LoadStatus status = LoadStatus::NoFile;
};

// What the settings file gave at start-up (status NoFile before it is read).
const LoadedSettings& FileSettings();

constexpr const char* kDefaultFileName = platform::files::kDefaultSettingsFile;
constexpr std::size_t kFileNameSize = 89;        // characters of a named file
constexpr std::size_t kAxisNameSize = 81;        // bytes of an axis name
constexpr std::size_t kMaxNameLength = 88;       // characters of a coefficient name
constexpr std::size_t kMaxExpressionLength = 80; // characters of a coefficient expression

void InitLoadedSettings();
// Reads the file named by the first parameter, or KURVIX.FX; ends the program
// on a file error.  A missing KURVIX.FX leaves status NoFile.
void LoadSettingsFile();

// The item readers, on a file already open.  Each writes its own progress and
// error messages.
// Comment lines, then the formula into loadedSettings.formula; closes the file
// and fails when the file ends first.
bool ReadFormula(int file);
// Three numbers (high, low, tick) and the quoted name.
bool ReadAxis(int file, settings::AxisSettings& axis);
// Skips to an apostrophe or double quote and takes the text up to the next
// one into text (n bytes).  Fails when no opening quote comes; ends the
// program when the text is not closed or is too long.
bool ReadQuotedText(int file, char* text, std::size_t n);
// One entry Name=expression into entry's name and expression; fails at the
// end of the file and on a read error (entry unchanged then).
bool ReadCoefficient(int file, settings::Coefficient& entry);

}  // namespace settings
