// Saving the form as a settings file: bytes that the settings-file reader
// (settings_file.h) reads back as the same form.
//
// The file holds what the reader reads: the formula, the two axes and the
// coefficient rows in use, after comment lines with the program's version,
// the date and the Name (the Name itself is not read back).  The colour, the
// grid and the printer panel are no part of a settings file.
#pragma once

#include <string>

#include "platform/clock.h"
#include "platform/text.h"
#include "settings/plot_settings.h"

namespace settings {

enum class SaveEncoding {
    ShiftJisCrLf,   // as the program has always read it
    Utf8Lf,         // as Linux editors write it
};

// What a settings file holds of the form, as the form holds it.
struct SavedAxis {
    double high = 0, low = 0, tick = 0;
    platform::Text<81> name;
};
struct SavedRow {
    platform::Text<81> name;         // empty: the row is not in use
    platform::Text<81> expression;
};
struct SavedForm {
    platform::Text<81> plotName;     // the Name, for a comment line
    platform::Text<81> formula;
    SavedAxis x, y;
    SavedRow rows[kCoefficientCount];
};

// The form as it is now; false when it has not been built yet.
bool FormToSave(SavedForm& form);

// The bytes of a settings file that reads back as `form`, its comment dated
// `when`.  Numbers are written in the shortest form that reads back to the
// same double.  False, with the reason in `fault` (one line, UTF-8) and
// nothing in `bytes`, when a settings file cannot hold the form: the file
// would read back as another form, or not at all.
bool WriteSettingsText(const SavedForm& form, const platform::clock::DateTime& when, SaveEncoding encoding,
                       std::string& bytes, std::string& fault);

// The settings file of the form as it is now, dated by the program's clock:
// what the hosts call to save the form (at any wait of the program, and when
// it has ended).  utf8: UTF-8 with LF line ends; otherwise Shift-JIS with
// CR LF.
bool SettingsFileOfTheForm(bool utf8, std::string& bytes, std::string& fault);

}  // namespace settings
