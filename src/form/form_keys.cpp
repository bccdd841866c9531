/*
 * Turns keys into events that move the selection, edit a value, open or close a panel, or end the
 * loop with the chosen command. The level in the shared form state decides what the arrows and
 * Enter act on: the current window at level 0, the current sub-window of its panel at level 1.
 * Marks are erased before the selection moves, and after an edit or a change of level that stays
 * in the loop the whole form is redrawn.
 */
#include "form/form_keys.h"

#include "platform/keyboard.h"
#include "platform/observer.h"
#include "form/cursor_text.h"
#include "form/form_display.h"
#include "form/screen_control.h"
#include "form/value_entry.h"
#include "form/window_table.h"

namespace form {

namespace {

SubWindow* CurrentSubWindow() {
    SubWindowBlock* b = CurrentBlock();
    // The index is checked against the array before use; callers must test for null.
    if (!b || Form().currentSubWindow >= kSubWindowCount) return nullptr;
    return &b->entries[Form().currentSubWindow];
}

// Polls once; false when no key was waiting.
bool PollFormKey(std::uint8_t& key, FormEvent& event) {
    namespace kb = platform::keyboard;
    key = 0;
    event = None;
    if (!kb::KeyAvailable()) return false;
    key = kb::ReadKey();
    switch (key) {
    case 0x00:
        // The second byte is read only if it is already waiting, so a lone zero byte cannot block
        // the poll; it counts as a key without an event.
        if (kb::KeyAvailable()) {
            switch (kb::ReadKey()) {
            case kb::kScanUp: event = Up; break;
            case kb::kScanDown: event = Down; break;
            case kb::kScanLeft: event = Left; break;
            case kb::kScanRight: event = Right; break;
            default: event = None; break;
            }
        }
        break;
    case 0x0A: case 0x0D: case 0x1A: case 0x1E:
        event = Enter;
        // A byte waiting behind Enter is taken in the same poll and replaces key, while the event
        // stays Enter. A carriage return and line feed pair thus counts as one Enter.
        if (kb::KeyAvailable()) key = kb::ReadKey();
        break;
    case 0x05: event = Up; break;
    case 0x18: event = Down; break;
    case 0x13: event = Left; break;
    case 0x04: event = Right; break;
    default: event = Char; break;
    }
    return true;
}

}  // namespace

void ReadFormKey(std::uint8_t& key, FormEvent& event) { PollFormKey(key, event); }

void SelectWindow(std::uint16_t index) {
    // Erased while the form state still names the old selection. The new marks are left to the
    // next drawing.
    EraseMarks();
    SetCurrentWindow(index);
    SetCurrentSubWindow(0);
}

void MoveSelection(int direction) {
    EraseMarks();
    long c, r, n;
    if (Form().level == 1) {
        c = Form().currentSubWindow;
        r = Form().panelRowsPerColumn;
        n = Form().panelLastIndex < kSubWindowCount ? Form().panelLastIndex : kSubWindowCount - 1;
    } else {
        c = Form().currentWindow;
        r = Form().rowsPerColumn;
        n = LastFormWindow();
    }
    switch (direction) {
    case 0: if (c > 0) --c; break;
    case 1: if (c < n) ++c; break;
    // Left and right jump by one column of r entries: with r = 5, index 7 goes left to 2, and
    // index 2 stays.
    case 2: if (c >= r) c -= r; break;
    // Right needs an entry to land on and a start in the first two columns. With r = 5 and n = 12,
    // index 7 goes to 12, 8 stays because 13 is beyond n, and from 10 on the second test stops the
    // move.
    case 3: if (c + r <= n && c < 2 * r) c += r; break;
    default: break;
    }
    if (Form().level == 1) SetCurrentSubWindow(U16(c));
    else SetCurrentWindow(U16(c));
    DrawForm(true);
    DrawMarks();
}

void RunForm(FormSelection& selection) {
    for (;;) {
        std::uint8_t key = 0;
        FormEvent event = None;
        const bool gotKey = PollFormKey(key, event);
        SetLocateCode(24);
        // Runs on each turn, key or not, so text left in the message row is gone before the event
        // is handled.
        Locate(24, 0, Form().messageRow);
        form::ClearToEndOfLine();
        DrawMarks();
        WindowRecord* w = CurrentWindow();
        switch (event) {
        case Char:
        case None: {
            const std::uint8_t upper = (key >= 'a' && key <= 'z') ? static_cast<std::uint8_t>(key - 32) : key;
            // Without a waiting key the byte is 0 and matches neither letter.
            if ((upper == 'R' || upper == 'E') && w && w->editable) {
                EditWindow(Form().currentWindow);
                DrawForm(false);
            }
            break;
        }
        case Up: MoveSelection(0); break;
        case Down: MoveSelection(1); break;
        case Left: MoveSelection(2); break;
        case Right: MoveSelection(3); break;
        case Enter:
            if (Form().level == 0) {
                SetCurrentSubWindow(0);
                if (!w) break;
                // Tested first, so a window that owns a panel opens it even if its action is set.
                if (w->hasSubWindows) {
                    SetLevel(1);
                    DrawForm(false);
                } else if (w->action) {
                    selection = FormSelection{Form().currentWindow, 0};
                    return;
                } else if (w->editable) {
                    EditWindow(Form().currentWindow);
                    DrawForm(false);
                }
            } else {
                SubWindowBlock* b = CurrentBlock();
                SubWindow* e = CurrentSubWindow();
                if (!b || !e) break;
                if (!e->action) {
                    if (e->editable) {
                        EditSubWindow(*e);
                        DrawForm(false);
                    }
                } else if (!e->closesSubLevel) {
                    // Blanked before the level drops, since ClearSubWindows does nothing at level
                    // 0.
                    ClearSubWindows();
                    SetLevel(0);
                    selection = FormSelection{Form().currentWindow, Form().currentSubWindow};
                    return;
                } else {
                    // A closing entry returns to the form without ending the loop. With the level
                    // already 0, the panel is blanked through the block fetched above.
                    SetLevel(0);
                    SetCurrentSubWindow(0);
                    BlankPanel(*b);
                    DrawForm(false);
                }
            }
            break;
        }
        DrawMarks();
        // Idling only on turns without a key lets keys typed ahead be worked off without a pause.
        if (!gotKey) {
            platform::observer::FormWaiting();
            platform::keyboard::Idle();
        }
    }
}

}  // namespace form
