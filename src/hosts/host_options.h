// The host options of the command line (those beginning with "--"), taken out
// before the program sees its parameters.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

namespace hosts {

// Makes the bytes of a settings file that reproduces the program's form as it
// is now: UTF-8 with LF line ends when utf8, Shift-JIS with CR LF otherwise.
// False, with a one-line reason (UTF-8), when a settings file cannot hold
// the form.  The app hands it down from the program's settings layer, which
// the hosts do not see; it may be called whenever the program waits for a
// key, and after the run.
using SettingsText = bool (*)(bool utf8, std::string& bytes, std::string& fault);

struct Options {
    bool headless = false;
    std::vector<std::string> keyScripts;      // --keys TEXT / --keys-file PATH, in order (file contents)
    std::string screenshotPath;               // --screenshot (.png, .svg or .pdf)
    std::string textDumpPath;                 // --text-dump
    std::string printerPath = "KURVIX.PRN";   // --printer
    std::optional<platform::clock::DateTime> clock;   // --clock
    std::string tracePath;                    // --trace
    int mouseButtons = 2;                     // --mouse-buttons N; 0x7FFF for "none"
    bool refuseVideoMode = false;             // --refuse-video-mode
    int scale = 0;                            // --scale N; 0: largest that fits, at most 3
    bool fullscreen = false;
    bool mute = false;
    bool help = false;
    bool version = false;
    // Batch rendering.
    std::string renderPath;                   // --render OUT (.png, .svg or .pdf)
    std::optional<std::string> renderName;    // --name TEXT
    std::string printPath;                    // --print PATH
    std::string reportPath;                   // --report PATH
    // The window.
    bool smoothScale = false;                 // --scale-filter smooth (whole: the default)
    // Saving the form as a settings file.
    std::string saveSettingsPath;             // --save-settings PATH
    bool saveUtf8 = false;                    // --save-encoding utf-8 (default shift-jis)
    SettingsText settingsText = nullptr;      // set by the app, not an option
    // Print files to pictures.
    std::string printFileIn;                  // --print-file IN OUT
    std::string printFileOut;
    std::vector<std::string> parameters;      // what remains: FILE, M, ...
    // A page of the run is written as SVG or PDF (--screenshot, --render or a
    // {shot}): the run keeps the record of what it draws.
    bool vectorPages = false;
};

// Parses argv (without argv[0]).  On a bad option returns false with a
// one-line message naming the fault.
bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error);


}  // namespace hosts
