// The window's title bar: "Kurvix — FILE" for the settings file the program
// was started with, a note for a few seconds after something happened that
// shows nowhere else (a screenshot saved, a HardCopy printed), and what the
// program waits for at an error end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace hosts {

class WindowTitle {
public:
    static constexpr std::uint64_t kNoteMs = 4000;   // how long a note stays

    // The settings file's name as it may be shown (UTF-8; empty: none).
    void SetFile(std::string_view name);
    // A note from now (ms) on, for kNoteMs.
    void Note(std::string_view text, std::uint64_t nowMs);
    // The program ended on its error message and waits for a key: this stays.
    void SetErrorEnd();

    std::string Text(std::uint64_t nowMs) const;
    // Milliseconds until the text changes by itself (-1: never).
    int ChangesInMs(std::uint64_t nowMs) const;

private:
    std::string file_;
    std::string note_;
    std::uint64_t noteUntil_ = 0;
    bool errorEnd_ = false;
};

// A file name fit for the title: bytes that are not UTF-8 and control
// characters become '?', cut to `characters` with "..." after.
constexpr std::size_t kShownNameLength = 60;
constexpr std::size_t kShownPathLength = 240;
std::string ShownName(std::string_view name, std::size_t characters = kShownNameLength);

}  // namespace hosts
