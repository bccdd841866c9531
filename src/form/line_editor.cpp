/*
 * Edits a text in the caller's own array in a blocking loop: draw the row, read a key, apply it,
 * until Enter or Escape. The text ends at its first zero byte or at the array's size, and its
 * length is measured anew from the array, so no separate count can go stale. Insertion and removal
 * keep the cursor between 0 and that length. Raw bytes and scan codes are mapped to editing
 * actions before the loop sees them.
 */
#include "form/line_editor.h"

#include <cstring>

#include "platform/keyboard.h"
#include "platform/text.h"
#include "form/cursor_text.h"
#include "form/screen_control.h"
#include "form/window_table.h"

namespace form {

namespace {

enum class EditKey : std::uint8_t { Insert, Backspace, Delete, Left, Right, Enter, Escape, Nothing };

struct EditorLine {
    std::string_view prompt;
    std::uint16_t row;
    std::uint16_t column;
    // The caller's array, changed in place; a text that fills all size bytes has no zero byte
    // after it.
    char* text;
    std::size_t size;
    // Index into text from 0 to Length(), where Length() is the place past the last byte.
    std::size_t cursor;
    std::size_t Length() const { return platform::TextLength(text, size); }
};

EditKey ReadEditKey(std::uint8_t& byte) {
    namespace kb = platform::keyboard;
    byte = kb::ReadKey();
    if (byte == 0) {
        EditKey k = EditKey::Nothing;
        // Delete and the four arrows drop whatever queued up behind them, such as repeats of a
        // held key. Other extended keys leave the buffer alone.
        bool flush = true;
        switch (kb::ReadKey()) {
        case kb::kScanDelete: k = EditKey::Delete; break;
        case kb::kScanLeft: k = EditKey::Left; break;
        case kb::kScanRight: k = EditKey::Right; break;
        case kb::kScanUp: case kb::kScanDown: break;
        default: flush = false; break;
        }
        if (flush) FlushKeys();
        return k;
    }
    // Bytes from 0x80 up count as text too, so a two-byte Shift-JIS character arrives as two
    // inserts.
    if (byte >= 0x20) return EditKey::Insert;
    switch (byte) {
    case 0x08: return EditKey::Backspace;
    case 0x04: return EditKey::Right;
    case 0x0D: return EditKey::Enter;
    case 0x1B: return EditKey::Escape;
    default: return EditKey::Nothing;
    }
}

void ShowEditLine(const EditorLine& e, bool final) {
    Locate(Form().locateCode, 0, e.row);
    // Blanking comes first, because a text that lost a byte would otherwise leave its old last
    // byte on the row.
    WriteBlanks(32);
    WriteBlanks(32);
    if (final) return;
    Locate(Form().locateCode, 0, e.row);
    WriteText(e.prompt);
    Locate(Form().locateCode, e.column, e.row);
    const std::size_t len = e.Length();
    WriteText(std::string_view(e.text, len));
    const std::uint16_t at = U16(e.column + e.cursor);
    char under = e.cursor < len ? e.text[e.cursor] : ' ';
    // A blank would make the drawn cursor hard to see, so an underscore stands in on the screen;
    // the array is not changed.
    if (under == ' ') under = '_';
    form::WriteStringAt(static_cast<std::uint8_t>(at), static_cast<std::uint8_t>(e.row),
                        std::string_view(&under, 1), static_cast<std::uint8_t>(Form().markColour));
    Locate(Form().locateCode, at, e.row);
}

void InsertByte(EditorLine& e, char b) {
    const std::size_t len = e.Length();
    // The length stops at the array's size. With size 6, text ABCDE and cursor 1, the new length
    // is 6 and the four bytes BCDE move right; a further insert at 2 moves three bytes and E falls
    // off.
    const std::size_t newLen = len + 1 < e.size ? len + 1 : e.size;
    // Bytes from the cursor on move one place right; the last one may fall off.
    if (e.cursor < e.size) {
        const std::size_t moved = newLen > e.cursor + 1 ? newLen - e.cursor - 1 : 0;
        std::memmove(e.text + e.cursor + 1, e.text + e.cursor, moved);
        e.text[e.cursor] = b;
    }
    // A full array has no room for the zero byte, and Length() then stops at the size.
    if (newLen < e.size) e.text[newLen] = 0;
    e.cursor = e.cursor + 1 < newLen ? e.cursor + 1 : newLen;
}

void RemoveByte(EditorLine& e, std::size_t at) {
    const std::size_t len = e.Length();
    // Makes Delete past the end do nothing, and keeps the subtraction below from wrapping.
    if (at >= len) return;
    std::memmove(e.text + at, e.text + at + 1, len - at - 1);
    // The freed last place becomes the new end, also when the array was full.
    e.text[len - 1] = 0;
}

}  // namespace

void FlushKeys() {
    while (platform::keyboard::KeyAvailable()) platform::keyboard::ReadKey();
}

void EditLine(int mode, std::string_view prompt, bool& escaped, std::uint16_t row,
              std::uint16_t column, char* text, std::size_t size) {
    // Set before the early return, so the caller gets a defined answer even without an array.
    escaped = false;
    Locate(Form().locateCode, column, row);
    if (!text || size == 0) return;
    EditorLine e{platform::UpToZero(prompt), row, column, text, size, 0};
    if (mode == 4) {
        // With the text "AB  12" the first loop stops at 2 and the second at 4, on the 1. Without
        // a blank the cursor ends up past the last byte.
        const std::size_t len = e.Length();
        while (e.cursor < len && text[e.cursor] != ' ') ++e.cursor;
        while (e.cursor < len && text[e.cursor] == ' ') ++e.cursor;
    }
    for (;;) {
        ShowEditLine(e, false);
        std::uint8_t byte = 0;
        switch (ReadEditKey(byte)) {
        case EditKey::Insert:
            InsertByte(e, static_cast<char>(byte));
            break;
        case EditKey::Backspace:
            if (e.cursor > 0) {
                RemoveByte(e, e.cursor - 1);
                --e.cursor;
            }
            break;
        case EditKey::Delete:
            RemoveByte(e, e.cursor);
            break;
        case EditKey::Left:
            if (e.cursor > 0) --e.cursor;
            break;
        case EditKey::Right:
            if (e.cursor < e.Length()) ++e.cursor;
            break;
        case EditKey::Escape:
            // The array is not restored, so a caller that wants Escape to cancel must edit a copy.
            escaped = true;
            ShowEditLine(e, true);
            return;
        case EditKey::Enter:
            ShowEditLine(e, true);
            return;
        case EditKey::Nothing:
            break;
        }
    }
}

}  // namespace form
