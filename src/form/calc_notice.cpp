/*
 * Shows a blocking notice in the top-left cell, cut at its first zero byte. The cursor is placed a
 * second time because writing moved it, and the blanks are counted from the cut text so that they
 * cover just what was shown.
 */
#include "form/calc_notice.h"

#include <optional>

#include "platform/observer.h"
#include "platform/text.h"
#include "form/cursor_text.h"
#include "form/line_editor.h"
#include "form/screen_control.h"

namespace form {

namespace {

// The module's state: where the notice goes, column 0 of row 0, never changed.
struct NoticeState {
    std::uint16_t column = 0;
    std::uint16_t row = 0;
};
constexpr NoticeState notice;

}  // namespace

void PlainWriteText(std::string_view text) { WriteText(text); }

void PlainLocate(std::uint16_t column, std::uint16_t row) { PlaceCursor(column, row, std::nullopt); }

void ShowCalcMessage(std::string_view text) {
    std::string_view shown = platform::UpToZero(text);
    PlainLocate(notice.column, notice.row);
    PlainWriteText(shown);
    platform::observer::Notice(shown);
    form::Beep();
    form::WaitKey();
    PlainLocate(notice.column, notice.row);
    WriteBlanks(static_cast<int>(shown.size()));
    // WaitKey leaves an extended key's scan code waiting; dropped here, it cannot reach the next
    // reader as a key.
    FlushKeys();
}

}  // namespace form
