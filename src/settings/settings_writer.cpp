#include "settings/settings_writer.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "form/window_table.h"
#include "platform/decimal_text.h"
#include "platform/numbers.h"
#include "platform/text_file_encoding.h"
#include "settings/file_items.h"
#include "settings/main_form.h"
#include "settings/settings_file.h"

namespace settings {

namespace {

using platform::Sj;

// The reader takes a line of up to 88 bytes and leaves the rest, and an
// empty rest, for the next line: a comment line keeps below that.
constexpr std::size_t kCommentLineMax = 87;
constexpr std::size_t kAxisNameMax = kAxisNameSize - 1;
constexpr std::size_t kNumberMax = kNumberTextSize - 1;

constexpr char kReturn = 0x0D;
constexpr char kLineFeed = 0x0A;
constexpr char kEndOfFile = 0x1A;

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsNameByte(char c) { return c == '_' || IsUpper(c) || IsLower(c) || (c >= '0' && c <= '9'); }
bool IsControl(char c) { return static_cast<std::uint8_t>(c) < 0x20 || c == 0x7F; }

// A text of the form for a message: UTF-8, control bytes as \xHH.
std::string Shown(std::string_view sjis) {
    std::string out;
    for (char c : platform::SjisToUtf8(sjis)) {
        if (IsControl(c)) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned>(static_cast<std::uint8_t>(c)));
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

std::string RowName(int k) { return "coefficient row " + std::to_string(k + 1); }

// The length of the Shift-JIS character at s[i]: a lead byte and the byte
// after it, or one byte.
std::size_t CharacterLength(std::string_view s, std::size_t i) {
    return platform::IsSjisLead(static_cast<std::uint8_t>(s[i])) && i + 1 < s.size() ? 2 : 1;
}

// Whether the Shift-JIS text has a UTF-8 form that the file service reads
// back as the same bytes.
bool RoundTripsAsUtf8(std::string_view sjis) {
    std::string utf8, back;
    return platform::SjisToUtf8(sjis, utf8) && platform::Utf8ToSjis(utf8, back) && back == sjis;
}

struct Check {
    SaveEncoding encoding;
    std::string& fault;

    bool Fail(const std::string& reason) {
        fault = reason;
        return false;
    }

    // What every text of the file needs: no byte that ends the file, and in a
    // UTF-8 file no line end of its own and a UTF-8 form.
    bool Text(std::string_view text, const std::string& what) {
        if (text.find(kEndOfFile) != std::string_view::npos)
            return Fail(what + " holds the byte 1Ah, which ends a settings file");
        if (encoding != SaveEncoding::Utf8Lf) return true;
        if (text.find_first_of("\r\n") != std::string_view::npos)
            return Fail(what + " holds a line end, which a UTF-8 settings file with LF line ends cannot hold");
        if (!RoundTripsAsUtf8(text))
            return Fail(what + " (" + Shown(text) + ") holds bytes that have no UTF-8 form reading back as the same");
        return true;
    }

    bool Formula(std::string_view formula) {
        const std::string what = "the formula " + Shown(formula);
        if (!formula.empty() && formula[0] == ' ')
            return Fail(what + " starts with a blank, which a settings file drops");
        if (formula.find_first_of(std::string_view("\r\n\x1E", 3)) != std::string_view::npos)
            return Fail(what + " holds a line end (CR, LF or 1Eh), which ends its line");
        return Text(formula, "the formula");
    }

    bool AxisName(std::string_view name, const std::string& what) {
        if (name.find_first_of("'\"") != std::string_view::npos)
            return Fail(what + " " + Shown(name) + " holds a quote (' or \"), either of which ends it in a settings file");
        if (name.size() > kAxisNameMax)
            return Fail(what + " is " + std::to_string(name.size()) + " bytes long; a settings file holds " +
                        std::to_string(kAxisNameMax));
        return Text(name, what);
    }

    bool Row(const SavedRow& row, int k) {
        const std::string_view name = row.name.View();
        const std::string_view expression = row.expression.View();
        const std::string what = RowName(k) + " (" + Shown(name) + ")";
        if (!IsUpper(name[0]) && !IsLower(name[0]))
            return Fail(what + ": a coefficient name starts with a letter A to Z");
        if (IsLower(name[0]))
            return Fail(what + ": the name starts with a small letter, which a settings file reads as a capital");
        for (char c : name) {
            if (!IsNameByte(c))
                return Fail(what + ": a coefficient name holds only letters, digits and _, no '" + Shown(std::string_view(&c, 1)) +
                            "'");
        }
        if (name.size() > kMaxNameLength)
            return Fail(what + ": the name is longer than " + std::to_string(kMaxNameLength) + " characters");
        if (expression.size() > kMaxExpressionLength)
            return Fail(what + ": the expression is " + std::to_string(expression.size()) +
                        " bytes long; a settings file holds " + std::to_string(kMaxExpressionLength));
        if (expression.find_first_of(std::string_view("\r\n ;,", 5)) != std::string_view::npos)
            return Fail(what + ": the expression " + Shown(expression) +
                        " holds a blank, a line end, ; or , which ends it in a settings file");
        return Text(expression, what + ": the expression");
    }

    // The rows in use come first: the file has no empty rows between them.
    bool Rows(const SavedRow (&rows)[kCoefficientCount], int& used) {
        used = 0;
        for (int k = 0; k < kCoefficientCount; ++k) {
            const SavedRow& row = rows[k];
            if (row.name.Empty()) {
                if (!row.expression.Empty())
                    return Fail(RowName(k) + " has an expression (" + Shown(row.expression.View()) +
                                ") but no name");
                continue;
            }
            if (used < k)
                return Fail(RowName(k) + " (" + Shown(row.name.View()) + ") comes after the empty " + RowName(used) +
                            ", and a settings file has no empty rows between coefficients");
            if (!Row(row, k)) return false;
            ++used;
        }
        if (used == 0) return Fail("no coefficient row is in use, and a settings file needs at least one");
        return true;
    }
};

bool SameDouble(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The shortest decimal text of v that the reader reads back as v.
bool NumberText(double v, std::string& text) {
    char buffer[64];
    const std::string candidates[2] = {
        platform::ShortestText(v),
        std::string(buffer, static_cast<std::size_t>(std::snprintf(buffer, sizeof buffer, "%.17g", v))),
    };
    for (const std::string& candidate : candidates) {
        double back = 0;
        if (candidate.size() <= kNumberMax && platform::numbers::TextToReal(candidate, back) && SameDouble(back, v)) {
            text = candidate;
            return true;
        }
    }
    return false;
}

// The Name for its comment line: a control byte, and in a UTF-8 file a
// character with no UTF-8 form, shown as "?"; cut to fit the line.
std::string NameComment(std::string_view name, SaveEncoding encoding, std::size_t room) {
    std::string out;
    for (std::size_t i = 0; i < name.size();) {
        const std::size_t length = CharacterLength(name, i);
        std::string_view c = name.substr(i, length);
        const bool shown = !(length == 1 && IsControl(c[0])) &&
                           (encoding != SaveEncoding::Utf8Lf || RoundTripsAsUtf8(c));
        if (!shown) c = "?";
        if (out.size() + c.size() > room) break;
        out += c;
        i += length;
    }
    return out;
}

std::string DateText(const platform::clock::DateTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
    return text;
}

// The file's lines, in Shift-JIS with CR LF.
void AddLine(std::string& file, std::string_view line) {
    file += line;
    file += "\r\n";
}

// A coefficient row still holding the form's built-in placeholder (one of
// the defaults when no settings file was read) whose name a settings file
// cannot hold.
bool IsUnholdablePlaceholder(const form::WindowRecord& row, int k) {
    if (FileSettings().status == LoadStatus::Loaded) return false;
    const std::string_view name = row.pairName.View();
    if (name != DefaultCoefficientName(k) || row.pairText.View() != kDefaultCoefficientText) return false;
    for (char c : name)
        if (!IsNameByte(c)) return true;
    return false;
}

}  // namespace

bool WriteSettingsText(const SavedForm& form, const platform::clock::DateTime& when, SaveEncoding encoding,
                       std::string& bytes, std::string& fault) {
    bytes.clear();
    Check check{encoding, fault};
    int used = 0;
    if (!check.Formula(form.formula.View())) return false;
    const struct {
        const SavedAxis& axis;
        const char* letter;
    } axes[2] = {{form.x, "X"}, {form.y, "Y"}};
    std::string axisLines[2];
    for (int i = 0; i < 2; ++i) {
        const SavedAxis& a = axes[i].axis;
        const std::string what = std::string("the ") + axes[i].letter + " axis";
        const struct {
            double value;
            const char* end;
        } numbers[3] = {{a.high, "high end"}, {a.low, "low end"}, {a.tick, "tick step"}};
        std::string line = std::string(axes[i].letter) + std::string(Sj(" 範囲"));
        for (const auto& n : numbers) {
            std::string text;
            if (!NumberText(n.value, text)) {
                char shown[40];
                std::snprintf(shown, sizeof shown, "%.17g", n.value);
                return check.Fail(what + " " + n.end + " " + shown +
                                  " has no decimal form of at most 29 characters that a settings file reads back");
            }
            line += " " + text;
        }
        if (!check.AxisName(a.name.View(), what + " name")) return false;
        axisLines[i] = line + " '" + std::string(a.name.View()) + "'";
    }
    if (!check.Rows(form.rows, used)) return false;

    // Shift-JIS with CR LF: the header's Japanese makes the file ill-formed
    // UTF-8 from its first line on, so the file service never takes it for
    // UTF-8.
    std::string file;
    AddLine(file, "' Kurvix " + std::string(kVersionText) + std::string(Sj(" 設定ファイル  ")) + DateText(when));
    const std::string namePrefix = "' Name ";
    const std::string name = NameComment(form.plotName.View(), encoding, kCommentLineMax - namePrefix.size());
    AddLine(file, name.empty() ? "' Name" : namePrefix + name);
    // A formula line that starts with a comment character is a comment; after
    // a blank it is the formula, the blank dropped.
    const std::string_view formula = form.formula.View();
    const bool commentStart = !formula.empty() && (formula[0] == '\'' || formula[0] == ';' || formula[0] == ':');
    AddLine(file, commentStart ? " " + std::string(formula) : std::string(formula));
    for (const std::string& line : axisLines) AddLine(file, line);
    for (int k = 0; k < used; ++k) {
        AddLine(file, std::string(form.rows[k].name.View()) + "=" + std::string(form.rows[k].expression.View()));
    }

    std::string written = file;
    if (encoding == SaveEncoding::Utf8Lf) {
        std::string utf8;
        if (!platform::SjisToUtf8(file, utf8)) return check.Fail("the file has no UTF-8 form");
        written.clear();
        for (std::size_t i = 0; i < utf8.size(); ++i) {
            if (utf8[i] == kReturn && i + 1 < utf8.size() && utf8[i + 1] == kLineFeed) continue;
            written.push_back(utf8[i]);
        }
    }
    // What the reader will be given of the file must be what was composed.
    std::string presented;
    platform::text_file::Presented done;
    platform::text_file::Unconvertible where;
    if (!platform::text_file::AsShiftJisCrLf(written, presented, done, where) || presented != file)
        return check.Fail("the file would not read back as it was written");
    bytes = std::move(written);
    return true;
}

bool FormToSave(SavedForm& form) {
    form = SavedForm{};
    for (int i = 0; i <= kLastLine; ++i) {
        if (form::Window(static_cast<std::uint16_t>(i)) == nullptr) return false;
    }
    const form::WindowRecord& area = *form::Window(kAreaLine);
    if (!area.hasSubWindows || area.subWindows == nullptr) return false;   // not built yet
    const form::SubWindow* e = area.subWindows->entries;

    form.plotName = form::Window(kNameLine)->text.View();
    form.formula = form::Window(kFormulaLine)->text.View();
    form.x = SavedAxis{e[kXHighEntry].realValue, e[kXLowEntry].realValue, e[kXTickEntry].realValue,
                       e[kXNameEntry].text.View()};
    form.y = SavedAxis{e[kYHighEntry].realValue, e[kYLowEntry].realValue, e[kYTickEntry].realValue,
                       e[kYNameEntry].text.View()};
    for (int k = 0; k < kCoefficientCount; ++k) {
        const form::WindowRecord& row = *form::Window(static_cast<std::uint16_t>(kFirstCoefficientLine + k));
        // Without a settings file the rows hold the form's placeholders C0,
        // C1, ... C?; the last ones have names no settings file can hold.
        // Nobody set them: they are left out, not refused.
        if (IsUnholdablePlaceholder(row, k)) continue;
        form.rows[k].name = row.pairName.View();
        form.rows[k].expression = row.pairText.View();
    }
    return true;
}

bool SettingsFileOfTheForm(bool utf8, std::string& bytes, std::string& fault) {
    SavedForm form;
    if (!FormToSave(form)) {
        fault = "the form is not there yet";
        return false;
    }
    return WriteSettingsText(form, platform::clock::Now(), utf8 ? SaveEncoding::Utf8Lf : SaveEncoding::ShiftJisCrLf,
                             bytes, fault);
}

}  // namespace settings
