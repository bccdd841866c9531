/*
 * Checks how a command line becomes hosts::Options, and that the help text keeps up with it. Most
 * tests are tables: a row's arguments go through ParseOptions into a fresh Options, then either a
 * predicate looks at the result or the error message is searched for an expected piece. The
 * keys-file tests write real files in the test folder, because their content, size and file type
 * decide whether parsing succeeds. A new option needs a row among the accepted cases, its faults
 * among the refused ones, and its name in the help list.
 */
#include "hosts/host_help.h"
#include "hosts/host_options.h"
#include "hosts/key_script.h"
#include "settings/plot_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

// An accepted command line. The predicate sees the whole Options, so one row can also check what
// must not have happened, such as "--headless" being taken as a key script while headless stays
// false.
struct GoodCase {
    Args args;
    std::function<bool(const hosts::Options&)> holds;
    const char* what;
};

TEST(Options, DefaultsWithoutOptions) {
    hosts::Options o;
    std::string error;
    ASSERT_TRUE(hosts::ParseOptions({}, o, error)) << error;
    EXPECT_FALSE(o.headless);
    EXPECT_TRUE(o.keyScripts.empty());
    EXPECT_EQ(o.printerPath, "KURVIX.PRN");
    EXPECT_FALSE(o.clock.has_value());
    EXPECT_EQ(o.mouseButtons, 2);
    // 0 stands for no --scale given. It cannot be asked for, since "--scale 0" is among the
    // refused cases below.
    EXPECT_EQ(o.scale, 0);
    EXPECT_FALSE(o.smoothScale);
    // Optional, so that a missing --name differs from --name with an empty text, which a row below
    // expects as a present but empty string.
    EXPECT_FALSE(o.renderName.has_value());
    EXPECT_TRUE(o.parameters.empty());
}

TEST(Options, EachOption) {
    // Values are taken literally even when they look like options, as in "--keys --headless" and
    // "--mouse-buttons -1". vectorPages is derived, not given: an .svg or .pdf target sets it,
    // whether it comes from an option or from a {shot} inside a key script. File extensions match
    // in any case, as s.SVG and pages.PNG show, while option names do not: --HEADLESS is refused
    // further down.
    const GoodCase cases[] = {
        {{"--headless"}, [](const hosts::Options& o) { return o.headless; }, "headless"},
        {{"--keys", "ab", "--keys", "{Enter}"},
         [](const hosts::Options& o) { return o.keyScripts == Args{"ab", "{Enter}"}; }, "keys in order"},
        {{"--keys", ""}, [](const hosts::Options& o) { return o.keyScripts == Args{""}; }, "empty script"},
        {{"--keys", "--headless"},
         [](const hosts::Options& o) { return o.keyScripts == Args{"--headless"} && !o.headless; },
         "a value is the next argument as it stands"},
        {{"--screenshot", "s.png"}, [](const hosts::Options& o) { return o.screenshotPath == "s.png"; }, "screenshot"},
        {{"--screenshot=s.png"}, [](const hosts::Options& o) { return o.screenshotPath == "s.png"; }, "name=value"},
        {{"--text-dump", "t.txt"}, [](const hosts::Options& o) { return o.textDumpPath == "t.txt"; }, "text dump"},
        {{"--printer", "/dev/usb/lp0"}, [](const hosts::Options& o) { return o.printerPath == "/dev/usb/lp0"; }, "printer"},
        {{"--printer", "p.png"}, [](const hosts::Options& o) { return o.printerPath == "p.png"; }, "png printer"},
        {{"--printer", "|lp -d x"}, [](const hosts::Options& o) { return o.printerPath == "|lp -d x"; }, "print command"},
        {{"--screenshot", "s.SVG", "--render", "r.pdf"},
         [](const hosts::Options& o) { return o.screenshotPath == "s.SVG" && o.vectorPages; }, "vector pages"},
        {{"--screenshot", "s.png", "--keys", "a{shot b.png}"},
         [](const hosts::Options& o) { return !o.vectorPages; }, "pixel pages only: no record"},
        {{"--keys", "a{shot b.pdf}"}, [](const hosts::Options& o) { return o.vectorPages; }, "a vector {shot}"},
        {{"--screenshot", "/dev/null"}, [](const hosts::Options& o) { return o.screenshotPath == "/dev/null"; },
         "a device takes a PNG"},
        {{"--print-file", "old.prn", "pages.PNG"},
         [](const hosts::Options& o) { return o.printFileIn == "old.prn" && o.printFileOut == "pages.PNG"; },
         "print file"},
        {{"--print-file=-", "p.pdf"}, [](const hosts::Options& o) { return o.printFileIn == "-"; },
         "print file from standard input"},
        {{"--clock", "2024-02-29 23:59"},
         [](const hosts::Options& o) {
             // The optional is tested first, so the fields are read only when a clock was set.
             // 2024 is a leap year, hence February 29 is valid. The option's format has no
             // seconds, so they must come out as 0.
             return o.clock && o.clock->year == 2024 && o.clock->month == 2 && o.clock->day == 29 &&
                    o.clock->hour == 23 && o.clock->minute == 59 && o.clock->second == 0;
         },
         "clock"},
        {{"--clock", "1980-01-01 00:00"}, [](const hosts::Options& o) { return o.clock && o.clock->year == 1980; }, "first DOS date"},
        {{"--trace", "tr.txt"}, [](const hosts::Options& o) { return o.tracePath == "tr.txt"; }, "trace"},
        {{"--mouse-buttons", "3"}, [](const hosts::Options& o) { return o.mouseButtons == 3; }, "buttons"},
        {{"--mouse-buttons", "0"}, [](const hosts::Options& o) { return o.mouseButtons == 0; }, "no buttons"},
        {{"--mouse-buttons", "-1"}, [](const hosts::Options& o) { return o.mouseButtons == -1; }, "signed count"},
        {{"--mouse-buttons", "none"}, [](const hosts::Options& o) { return o.mouseButtons == 0x7FFF; }, "no driver"},
        {{"--refuse-video-mode"}, [](const hosts::Options& o) { return o.refuseVideoMode; }, "refuse"},
        {{"--scale", "3"}, [](const hosts::Options& o) { return o.scale == 3; }, "scale"},
        {{"--fullscreen"}, [](const hosts::Options& o) { return o.fullscreen; }, "fullscreen"},
        {{"--mute"}, [](const hosts::Options& o) { return o.mute; }, "mute"},
        {{"--scale-filter", "smooth"}, [](const hosts::Options& o) { return o.smoothScale; }, "smooth"},
        {{"--scale-filter=smooth", "--scale-filter", "whole"}, [](const hosts::Options& o) { return !o.smoothScale; },
         "whole, the last one counting"},
        {{"--help"}, [](const hosts::Options& o) { return o.help; }, "help"},
        {{"--version"}, [](const hosts::Options& o) { return o.version; }, "version"},
        {{"--render", "o.png", "--name", "Abc", "--print", "p.prn", "--report", "r.txt"},
         [](const hosts::Options& o) {
             // Comparing the optional with a string is false when it is empty, so a lost --name
             // fails the row without a separate has_value check.
             return o.renderPath == "o.png" && o.renderName == std::string("Abc") && o.printPath == "p.prn" &&
                    o.reportPath == "r.txt";
         },
         "render"},
        {{"--render", "o.png", "--name", ""},
         [](const hosts::Options& o) { return o.renderName == std::string(""); }, "empty name"},
        {{"data.fx", "--headless", "M"},
         [](const hosts::Options& o) { return o.headless && o.parameters == Args{"data.fx", "M"}; },
         "parameters in order around options"},
        {{"-x", "m", ""}, [](const hosts::Options& o) { return o.parameters == Args{"-x", "m", ""}; },
         "single dash is the program's"},
        {{"--screenshot", "a.png", "--screenshot", "b.png"},
         [](const hosts::Options& o) { return o.screenshotPath == "b.png"; }, "last one counts"},
        {{"-h"}, [](const hosts::Options& o) { return o.help && o.parameters.empty(); }, "-h is --help"},
        {{"-V"}, [](const hosts::Options& o) { return o.version && o.parameters.empty(); }, "-V is --version"},
        {{"-v", "-H", "-help"}, [](const hosts::Options& o) { return !o.help && !o.version && o.parameters.size() == 3; },
         "other single-dash words are the program's"},
        {{"--"}, [](const hosts::Options& o) { return o.parameters.empty(); }, "-- alone"},
        {{"--headless", "--", "-h", "--version", "--", "M"},
         [](const hosts::Options& o) {
             // Only the first -- is consumed. What follows it is passed on untouched, including
             // -h, --version and the second --, which leaves four parameters.
             return o.headless && !o.help && !o.version && o.parameters == Args{"-h", "--version", "--", "M"};
         },
         "-- ends the host options"},
        {{"a.fx", "--", "M"}, [](const hosts::Options& o) { return o.parameters == Args{"a.fx", "M"}; },
         "-- between parameters"},
    };
    for (const GoodCase& c : cases) {
        // A fresh Options for each row keeps values of an earlier row from satisfying a later
        // predicate.
        hosts::Options o;
        std::string error;
        // A refused row ends the whole test here, because its predicate would then judge options
        // that were never filled in.
        ASSERT_TRUE(hosts::ParseOptions(c.args, o, error)) << c.what << ": " << error;
        EXPECT_TRUE(c.holds(o)) << c.what;
    }
}

// A refused command line with a piece of text its message must contain: the option, the offending
// value or a phrase of the explanation.
struct BadCase {
    Args args;
    const char* named;   // the message names this
};

TEST(Options, FaultsGiveOneLineNamingThem) {
    // The clock rows break one rule at a time: month 13, February 29 in a year that is no leap
    // year, April 31, hour 24, minute 60, a missing time, a one-digit month, a T as separator,
    // added seconds, a year before 1980, and "+1", which fills two places but is not two digits.
    // Some rows depend on the whole command line: --name, --print and --report need --render,
    // --render excludes --keys, and --print-file stands alone, whether the extra argument comes
    // before or after it.
    const BadCase cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--headless", "--bogus=1"}, "--bogus"},
        {{"--=x"}, "--=x"},
        {{"--HEADLESS"}, "--HEADLESS"},
        {{"--headless=yes"}, "--headless"},
        {{"--keys"}, "--keys"},
        {{"--keys-file"}, "--keys-file"},
        {{"--screenshot"}, "--screenshot"},
        {{"--text-dump"}, "--text-dump"},
        {{"--printer"}, "--printer"},
        {{"--clock"}, "--clock"},
        {{"--trace"}, "--trace"},
        {{"--mouse-buttons"}, "--mouse-buttons"},
        {{"--scale"}, "--scale"},
        {{"--render"}, "--render"},
        {{"--screenshot", ""}, "--screenshot"},
        {{"--clock", "2024-13-01 00:00"}, "2024-13-01 00:00"},
        {{"--clock", "2023-02-29 10:00"}, "2023-02-29 10:00"},
        {{"--clock", "2024-04-31 10:00"}, "--clock"},
        {{"--clock", "2024-01-01 24:00"}, "--clock"},
        {{"--clock", "2024-01-01 10:60"}, "--clock"},
        {{"--clock", "2024-01-01"}, "--clock"},
        {{"--clock", "2024-1-01 10:00"}, "--clock"},
        {{"--clock", "2024-01-01T10:00"}, "--clock"},
        {{"--clock", "2024-01-01 10:00:00"}, "--clock"},
        {{"--clock", "1979-12-31 23:59"}, "--clock"},
        {{"--clock", "2024-+1-01 10:00"}, "--clock"},
        {{"--mouse-buttons", "x"}, "--mouse-buttons"},
        {{"--mouse-buttons", "40000"}, "--mouse-buttons"},
        {{"--mouse-buttons", ""}, "--mouse-buttons"},
        {{"--scale", "0"}, "--scale"},
        {{"--scale", "2x"}, "--scale"},
        {{"--scale-filter"}, "--scale-filter"},
        {{"--scale-filter", "linear"}, "linear"},
        {{"--keys", "{Nope}"}, "{Nope}"},
        {{"--keys", "ok", "--keys", "{Enter"}, "unclosed"},
        {{"--keys-file", "/nonexistent/keys.txt"}, "/nonexistent/keys.txt"},
        {{"--render", "o.png", "--keys", "a"}, "--keys"},
        {{"--name", "x"}, "--name"},
        {{"--print", "p.prn"}, "--print"},
        {{"--report", "r.txt"}, "--report"},
        {{"--screenshot", "s.gif"}, ".gif is no page format"},
        {{"--render", "out"}, "out has no extension"},
        {{"--render", "out.png.bak"}, ".bak"},
        {{"--keys", "{shot s.jpg}"}, "{shot PATH}: s.jpg"},
        {{"--printer", "| "}, "no print command"},
        {{"--render", "o.png", "--print", "|"}, "no print command"},
        {{"--print-file", "a.prn"}, "--print-file needs two values"},
        {{"--print-file", "a.prn", "b.tif"}, "b.tif"},
        {{"--print-file", "a.prn", ""}, "--print-file"},
        {{"--print-file", "a.prn", "b.png", "FILE"}, "no other options or parameters"},
        {{"--headless", "--print-file", "a.prn", "b.png"}, "no other options or parameters"},
    };
    for (const BadCase& c : cases) {
        hosts::Options o;
        // The default is false, so starting from true also reveals a parser that resets the
        // options before it fails.
        o.headless = true;   // untouched on failure
        std::string error;
        EXPECT_FALSE(hosts::ParseOptions(c.args, o, error)) << c.args[0];
        // A substring is enough, so the rest of the wording may change. Each row has at least one
        // argument, which makes args[0] valid in the messages.
        EXPECT_NE(error.find(c.named), std::string::npos) << c.args[0] << "\nmessage: " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_TRUE(o.headless);
    }
}

TEST(Options, KeysFileIsReadAsItStandsButForItsLastLineEnd) {
    const std::filesystem::path path =
        std::filesystem::path(testing::TempDir()) / "options_test_keys.txt";
    {
        // Binary mode writes the line ends byte for byte. The surrounding block closes the stream,
        // so the text is on disk before ParseOptions reads the file.
        std::ofstream out(path, std::ios::binary);
        out << "あ{Enter}\nb\n";
    }
    hosts::Options o;
    std::string error;
    // Both options feed one list in command-line order, so the script from the file comes after
    // "x".
    ASSERT_TRUE(hosts::ParseOptions({"--keys", "x", "--keys-file", path.string()}, o, error)) << error;
    EXPECT_EQ(o.keyScripts, (Args{"x", "あ{Enter}\nb"}));
    {
        std::ofstream out(path, std::ios::binary);
        out << "c\r\n\n";   // only the one line end that closes the file goes
    }
    // The same Options is used again, and its earlier scripts must be gone: a successful parse
    // replaces the list instead of adding to it. Of "c\r\n\n" only the last \n is dropped, which
    // leaves "c\r\n".
    ASSERT_TRUE(hosts::ParseOptions({"--keys-file", path.string()}, o, error)) << error;
    EXPECT_EQ(o.keyScripts, (Args{"c\r\n"}));

    {
        std::ofstream out(path, std::ios::binary);
        out << "ok\n{Nope}\n";
    }
    // For a fault inside a file the message has to name both the file and the bad key, since the
    // command line shows only the path.
    EXPECT_FALSE(hosts::ParseOptions({"--keys-file", path.string()}, o, error));
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    EXPECT_NE(error.find("{Nope}"), std::string::npos) << error;

    // The byte-order mark that some editors put at the start of a UTF-8 file
    // is no part of the script; elsewhere U+FEFF is a character like any other.
    {
        std::ofstream out(path, std::ios::binary);
        // The literal is split because a hex escape takes in every hex digit that follows: written
        // as one, \xBF would swallow the a and b.
        out << "\xEF\xBB\xBF" "ab";
    }
    ASSERT_TRUE(hosts::ParseOptions({"--keys-file", path.string()}, o, error)) << error;
    EXPECT_EQ(o.keyScripts, (Args{"ab"}));
    // On the command line the mark is not stripped, so the same bytes that load from a file are
    // refused here.
    EXPECT_FALSE(hosts::ParseOptions({"--keys", "\xEF\xBB\xBF" "ab"}, o, error));
    std::filesystem::remove(path);

    // A folder cannot be read as a script: it is not an empty one.
    const std::string folder = testing::TempDir();
    // On Linux a folder can be opened for reading and only the read itself fails, so checking the
    // open alone would not catch this case.
    EXPECT_FALSE(hosts::ParseOptions({"--keys-file", folder}, o, error));
    EXPECT_NE(error.find("--keys-file"), std::string::npos) << error;
}

// A keys file is a regular file of at most 1 MiB; with --keys the scripts
// type at most 1000000 keystrokes in all.  Anything else is refused at once,
// before anything runs (a FIFO that nobody writes to is not waited on, a
// device is not read).
TEST(Options, KeysFilesAreBounded) {
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "options_test_bounded";
    // A run that was broken off may have left the folder behind, and mkfifo fails when its path
    // already exists.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // Writes one file and returns its path. The temporary stream is destroyed at the end of its
    // statement, so the file is closed before the path is used.
    const auto file = [&dir](const char* name, const std::string& text) {
        const std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    };
    const std::string fifo = (dir / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // 1 MiB exactly: {Up*0} types nothing.
    std::string full;
    while (full.size() + 6 <= hosts::kMaxScriptBytes) full += "{Up*0}";
    // {Up*0} has 6 bytes and 1 MiB is 1048576, so the loop stops at 174762 copies, or 1048572
    // bytes. Blanks fill the last 4 to reach the limit exactly.
    full.resize(hosts::kMaxScriptBytes, ' ');
    const std::string exactly = file("exactly.txt", full);
    const std::string tooLong = file("long.txt", std::string(hosts::kMaxScriptBytes + 1, ' '));
    // 1000001 bytes is still below 1 MiB, so this file passes the size limit and only the
    // keystroke limit can refuse it.
    const std::string tooMany = file("many.txt", std::string(hosts::kMaxKeystrokes + 1, 'a'));
    // A few bytes that stand for 500000 keystrokes. Given twice they make exactly 1000000, which
    // is accepted; one more key, from an added x or from {Enter*500001}, goes over. The sum runs
    // across --keys and --keys-file in either order.
    const std::string half = file("half.txt", "{Enter*500000}");
    const struct {
        Args args;
        const char* named;   // nullptr: accepted
    } cases[] = {
        {{"--keys-file", exactly}, nullptr},
        {{"--keys-file", tooLong}, "more than 1 MiB"},
        {{"--keys-file", tooMany}, "keystrokes in all"},
        {{"--keys-file", fifo}, "not a regular file"},
        {{"--keys-file", "/dev/zero"}, "not a regular file"},
        {{"--keys-file", dir.string()}, "not a regular file"},
        {{"--keys-file", half, "--keys-file", half}, nullptr},
        {{"--keys-file", half, "--keys", "{Enter*500000}x"}, "keystrokes in all"},
        {{"--keys", "{Enter*500001}", "--keys-file", half}, "keystrokes in all"},
    };
    for (const auto& c : cases) {
        // The last argument tells the rows apart in a failure report, as nearly all of them start
        // with --keys-file.
        SCOPED_TRACE(c.args.back());
        hosts::Options o;
        std::string error;
        const bool accepted = hosts::ParseOptions(c.args, o, error);
        EXPECT_EQ(accepted, c.named == nullptr) << error;
        // A null pointer marks an accepted row and must not reach find, which needs a real string.
        if (c.named) {
            EXPECT_NE(error.find(c.named), std::string::npos) << error;
        }
    }
    std::filesystem::remove_all(dir);
}

TEST(Options, HelpNamesEveryOption) {
    const std::string help = hosts::HelpText();
    // This list is kept by hand, so an option added to the parser is checked here only once its
    // name is added too. Some names are part of others, such as --keys in --keys-file, and a match
    // inside the longer one counts.
    for (const char* name : {"--headless", "--keys", "--keys-file", "--screenshot", "--text-dump", "--printer",
                             "--clock", "--trace", "--mouse-buttons", "--refuse-video-mode", "--scale",
                             "--fullscreen", "--mute", "--help", "--version", "--render", "--name", "--print",
                             "--report", "--scale-filter", "--print-file", ".svg", ".pdf", "|COMMAND"}) {
        EXPECT_NE(help.find(name), std::string::npos) << name;
    }
    // The window's own keys, which the program never sees.
    for (const char* key : {"Alt+Enter", "F11", "Ctrl+F5", "Shift+Insert", "Ctrl+Shift+V", "middle button"}) {
        EXPECT_NE(help.find(key), std::string::npos) << key;
    }
    // The expected version is spelled out here, so a change of kVersionText to another version
    // needs this line changed as well.
    EXPECT_NE(hosts::VersionText(settings::kVersionText).find("Ver2.4"), std::string::npos);
}

}  // namespace

namespace {

// ---- Saving the form as a settings file.
TEST(Options, SaveSettings) {
    // The encoding name is matched without regard to case, with UTF8 accepted beside utf-8, and it
    // may come before --save-settings. Shift-JIS is both the default and a value of its own, so a
    // later one can undo an earlier utf-8.
    const GoodCase good[] = {
        {{"--save-settings", "out.fx"},
         [](const hosts::Options& o) { return o.saveSettingsPath == "out.fx" && !o.saveUtf8; }, "Shift-JIS by default"},
        {{"--save-settings", "out.fx", "--save-encoding", "utf-8"},
         [](const hosts::Options& o) { return o.saveUtf8; }, "utf-8"},
        {{"--save-encoding=UTF8", "--save-settings=out.fx"}, [](const hosts::Options& o) { return o.saveUtf8; },
         "any case, any order"},
        {{"--save-settings", "out.fx", "--save-encoding", "utf-8", "--save-encoding", "Shift-JIS"},
         [](const hosts::Options& o) { return !o.saveUtf8; }, "last one counts"},
        {{"--render", "o.png", "--save-settings", "out.fx"},
         [](const hosts::Options& o) { return o.saveSettingsPath == "out.fx"; }, "with --render"},
    };
    for (const GoodCase& c : good) {
        hosts::Options o;
        std::string error;
        ASSERT_TRUE(hosts::ParseOptions(c.args, o, error)) << c.what << ": " << error;
        EXPECT_TRUE(c.holds(o)) << c.what;
        // Parsing has to leave this null even when a save path is given; the path alone does not
        // supply the text to save.
        EXPECT_EQ(o.settingsText, nullptr) << "the app sets it, not an option";
    }
    // The last row can be refused only after all arguments are read, because --save-encoding in
    // front of --save-settings is valid above.
    const BadCase bad[] = {
        {{"--save-settings"}, "--save-settings"},
        {{"--save-settings", ""}, "--save-settings"},
        {{"--save-settings", "out.fx", "--save-encoding", "latin-1"}, "latin-1"},
        {{"--save-settings", "out.fx", "--save-encoding"}, "--save-encoding"},
        {{"--save-encoding", "utf-8"}, "belongs to --save-settings"},
    };
    for (const BadCase& c : bad) {
        hosts::Options o;
        std::string error;
        EXPECT_FALSE(hosts::ParseOptions(c.args, o, error)) << c.args[0];
        EXPECT_NE(error.find(c.named), std::string::npos) << "message: " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    const std::string help = hosts::HelpText();
    // The search is case-sensitive, so "utf-8" and "UTF-8" are two separate demands on the help
    // text.
    for (const char* text : {"--save-settings", "--save-encoding", "utf-8", "shift-jis", "UTF-8", "LF"}) {
        EXPECT_NE(help.find(text), std::string::npos) << text;
    }
}

}  // namespace
