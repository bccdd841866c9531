/*
 * Changes the value of a window or panel entry according to its kind. Numbers are typed on a
 * prompted line, converted, and stored only if they lie within the entry's limits; texts and pairs
 * go through the line editor on a local buffer; yes/no values flip at once. Prompts and edits take
 * place at the form's message row, and drawing the new value is left to the caller.
 */
#include "form/value_entry.h"

#include <cstring>

#include "platform/keyboard.h"
#include "platform/numbers.h"
#include "platform/text.h"
#include "form/cursor_text.h"
#include "form/form_display.h"
#include "form/line_editor.h"
#include "form/screen_control.h"

namespace form {

namespace {

// Sizes of the entry lines and edit buffers.
constexpr std::size_t kRealLineSize = 56;
constexpr std::size_t kIntegerLineSize = 81;
constexpr std::size_t kWindowEditSize = 89;
constexpr std::size_t kSubWindowEditSize = 31;

void EditNumber(SubWindow& w) {
    if (w.kind == RealField) {
        double v = 0;
        // An empty or unreadable line leaves here, so the 0 in v is not stored as a value.
        if (!ReadRealEntry(w, v)) return;
        // The limits themselves are accepted. A value outside them beeps and the old one stays,
        // without a second prompt.
        if (v < w.realMin || v > w.realMax) form::Beep();
        else w.realValue = v;
    } else {
        std::int16_t n = 0;
        if (!ReadIntegerEntry(w, n)) return;
        if (n < w.intMin || n > w.intMax) form::Beep();
        else w.intValue = n;
    }
}

template <std::size_t N>
void EditText(SubWindow& w) {
    char buffer[N] = {};
    const std::string_view old = w.text.View();
    // At most N bytes are copied into the zeroed buffer. An old text of N bytes or more leaves no
    // zero byte, which is why the length below is bounded by N.
    std::memcpy(buffer, old.data(), old.size() < N ? old.size() : N);
    bool escaped = false;
    EditLine(2, w.label, escaped, Form().messageRow, U16(w.label.Length() + 1), buffer, N);
    // The edit worked on the copy, so leaving out this step is what makes Escape cancel.
    if (!escaped) w.text.Assign(std::string_view(buffer, platform::TextLength(buffer, N)));
}

void EditPair(SubWindow& w) {
    Text<kWindowEditSize> buffer;
    buffer.Assign(w.pairName.View());
    buffer.Append(' ');
    // An empty second part is offered as 0, which gives mode 4 a value to start on: the name AB
    // becomes "AB 0" with the cursor on the 0.
    buffer.Append(w.pairText.Empty() ? std::string_view("0") : w.pairText.View());
    bool escaped = false;
    EditLine(4, w.label, escaped, Form().messageRow, U16(w.label.Length() + 1), buffer.bytes,
             kWindowEditSize);
    // Escape ends the edit like Enter: the line is kept either way.
    Text<81> name, textPart;
    double value = 0;
    // Only the two texts are used here; the number and the result are dropped, so a second part
    // that is not a number is kept as typed.
    SplitPair(buffer.View(), name, textPart, value);
    w.text.Assign(buffer.View());
    w.pairName = name;
    w.pairText = textPart;
}

}  // namespace

void EditWindow(std::uint16_t index) {
    WindowRecord* w = Window(index);
    if (w) {
        switch (w->kind) {
        case RealField:
        case IntegerField: EditNumber(*w); break;
        case TextField: EditText<kWindowEditSize>(*w); break;
        case YesNoField: w->yes = !w->yes; break;
        case PairField: EditPair(*w); break;
        default: break;
        }
    }
    // Set even if the index names no window or the kind has no editor.
    SetLocateCode(23);
}

void EditSubWindow(SubWindow& e) {
    switch (e.kind) {
    case RealField:
    case IntegerField: EditNumber(e); break;
    case TextField: EditText<kSubWindowEditSize>(e); break;
    case YesNoField: e.yes = !e.yes; break;
    // A pair inside a panel ends up here and is left unchanged.
    default: break;
    }
    DrawMarks();
}

void PromptLine(const SubWindow& w, char* line, std::size_t size) {
    if (!line || size == 0) return;
    // Places that ReadLine does not write stay zero, so the callers can measure the line.
    std::memset(line, 0, size);
    const std::uint16_t messageRow = Form().messageRow;
    std::uint16_t promptRow = messageRow;
    SetLocateCode(15);
    Locate(15, 0, messageRow);
    form::ClearToEndOfLine();
    if (!w.showHelp) {
        SetLocateCode(17);
        Locate(17, 0, messageRow);
        WriteBlanks(40);
    } else {
        SetLocateCode(16);
        Locate(16, 0, messageRow);
        WriteText(w.helpText);
        form::NewLine();
        WriteBlanks(40);
        // The help text takes the message row, and the prompt moves to the row below.
        promptRow = U16(messageRow + 1);
    }
    SetLocateCode(18);
    Locate(18, 0, promptRow);
    WriteText(w.label);
    WriteText(" ");
    Locate(18, U16(w.label.Length() + 1), promptRow);
    platform::keyboard::ReadLine(line, size);
    form::NewLine();
    SetLocateCode(22);
    // With a help text two rows were used, so both are cleared; without one this and the next
    // clear hit the same row.
    Locate(22, 0, messageRow);
    form::ClearToEndOfLine();
    SetLocateCode(14);
    Locate(14, 0, promptRow);
    form::ClearToEndOfLine();
}

bool ReadRealEntry(const SubWindow& w, double& value) {
    char line[kRealLineSize];
    PromptLine(w, line, sizeof line);
    const std::string_view text(line, platform::TextLength(line, sizeof line));
    // Returns false with value untouched, whereas an unreadable line sets it to 0 and also returns
    // false.
    if (text.empty()) return false;
    if (platform::numbers::TextToReal(text, value)) return true;
    value = 0;
    return false;
}

bool ReadIntegerEntry(const SubWindow& w, std::int16_t& value) {
    char line[kIntegerLineSize];
    PromptLine(w, line, sizeof line);
    const std::string_view text(line, platform::TextLength(line, sizeof line));
    if (text.empty()) return false;
    double real = 0;
    // The real serves only the range tests below. A text that is not a real passes them as 0 and
    // is judged by TextToCardinal.
    if (!platform::numbers::TextToReal(text, real)) real = 0;
    // Without this test 40000 would turn into -25536 in the cast below; here it becomes 32767,
    // which the caller still checks against the entry's limits.
    if (real > 32767) {
        value = 32767;
        return true;
    }
    if (real < -32768) {
        value = -32768;
        return true;
    }
    std::uint16_t n = 0;
    if (platform::numbers::TextToCardinal(text, n)) {
        value = static_cast<std::int16_t>(n);
        return true;
    }
    value = 0;
    return false;
}

bool SplitPair(std::string_view line, Text<81>& name, Text<81>& textPart, double& value) {
    line = platform::UpToZero(line);
    // An empty line returns before any of the outputs is touched.
    if (line.empty()) return false;
    const std::size_t sep = line.find_first_of(" ,:;");
    if (sep == std::string_view::npos) {
        // No separator: the whole line is the name, the text part is empty.
        name.Assign(line);
        textPart.Clear();
        return false;
    }
    // The line "AB  12" gives the name AB and, once both blanks are skipped, the text part 12.
    name.Assign(line.substr(0, sep));
    std::size_t from = sep;
    while (from < line.size() && line[from] == ' ') ++from;
    textPart.Assign(line.substr(from));
    // The result tells only whether the text part reads as a number; both texts are set either
    // way.
    if (platform::numbers::TextToReal(textPart.View(), value)) return true;
    value = 0;
    return false;
}

}  // namespace form
