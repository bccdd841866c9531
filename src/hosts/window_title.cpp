/*
 * Composes the title from a timed note, an error-end flag and a file name, in that order of
 * precedence. Time comes in from the caller, who can use ChangesInMs to learn when a note runs out
 * and Text must be asked again.
 */
#include "hosts/window_title.h"

#include <cstdint>

#include "hosts/messages.h"
#include "hosts/text_keystrokes.h"

namespace hosts {

namespace {

constexpr const char* kProgram = "Kurvix";
constexpr const char* kDash = " \u2014 ";

}  // namespace

void WindowTitle::SetFile(std::string_view name) { file_ = ShownName(name); }

void WindowTitle::Note(std::string_view text, std::uint64_t nowMs) {
    note_ = std::string(text);
    noteUntil_ = nowMs + kNoteMs;
}

void WindowTitle::SetErrorEnd() { errorEnd_ = true; }

std::string WindowTitle::Text(std::uint64_t nowMs) const {
    std::string title = kProgram;
    if (!note_.empty() && nowMs < noteUntil_) return title + kDash + note_;
    if (errorEnd_) return title + kDash + Tr("start-up error: press a key");
    if (!file_.empty()) title += kDash + file_;
    return title;
}

int WindowTitle::ChangesInMs(std::uint64_t nowMs) const {
    // The same test as in Text, so a delay is reported exactly while the note is shown.
    if (note_.empty() || nowMs >= noteUntil_) return -1;
    return static_cast<int>(noteUntil_ - nowMs);
}

std::string ShownName(std::string_view name, std::size_t shownCharacters) {
    std::string out;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < name.size();) {
        // Tested before a character is added, so a name of exactly the limit gets no dots.
        if (characters == shownCharacters) {
            out += "...";
            break;
        }
        const std::size_t n = Utf8CharacterLength(name.substr(i));
        const auto b = static_cast<std::uint8_t>(name[i]);
        if (n == 0 || b < 0x20 || b == 0x7F) {
            out += '?';
            // An invalid byte is skipped alone, so reading resumes at the very next byte.
            i += n == 0 ? 1 : n;
        } else {
            out += name.substr(i, n);
            i += n;
        }
        ++characters;
    }
    return out;
}

}  // namespace hosts
