/*
 * Turns the argument list into an Options value in one pass: an argument is split at its first
 * "=", looked up in kOptions to learn how many values it takes, then checked and stored by a chain
 * of comparisons. Small helpers check single values, and ParseOptions names the option in the
 * message. Results collect in a local Options, with a KeyScript beside it for the parsed scripts.
 * Rules between options are tested after the pass, so their order on the command line does not
 * matter. The caller's Options is replaced last, so a failure leaves it as it was.
 */
#include "hosts/host_options.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "hosts/key_script.h"
#include "hosts/messages.h"
#include "hosts/output_file.h"
#include "hosts/page_formats.h"
#include "platform/mouse.h"

namespace hosts {

namespace {

enum class Takes { Nothing, Value, TwoValues };

struct OptionInfo {
    const char* name;
    Takes takes;
};

// An entry here needs its own branch in ParseOptions or ParseWindowOption as well. The table makes
// the name known and sets how many arguments are consumed, but a name without a branch is accepted
// and has no effect.
constexpr OptionInfo kOptions[] = {
    {"--headless", Takes::Nothing},   {"--keys", Takes::Value},
    {"--keys-file", Takes::Value},    {"--screenshot", Takes::Value},
    {"--text-dump", Takes::Value},    {"--printer", Takes::Value},
    {"--clock", Takes::Value},        {"--trace", Takes::Value},
    {"--mouse-buttons", Takes::Value}, {"--refuse-video-mode", Takes::Nothing},
    {"--scale", Takes::Value},        {"--fullscreen", Takes::Nothing},
    {"--mute", Takes::Nothing},       {"--help", Takes::Nothing},
    {"--version", Takes::Nothing},    {"--render", Takes::Value},
    {"--name", Takes::Value},         {"--print", Takes::Value},
    {"--report", Takes::Value},
    // Saving the form.
    {"--save-settings", Takes::Value}, {"--save-encoding", Takes::Value},
    // The window.
    {"--scale-filter", Takes::Value},
    // Print files to pictures.
    {"--print-file", Takes::TwoValues},
};

// Strings rather than literals, so that ParseOptions can bind a reference to one of these or to
// the argument itself without a temporary.
const std::string kHelpOption = "--help";
const std::string kVersionOption = "--version";

// The match is exact, with no abbreviations and no folding of case: "--key" does not find
// "--keys". The result points into the constant table, so it stays valid.
const OptionInfo* FindOption(std::string_view name) {
    for (const OptionInfo& info : kOptions) {
        if (name == info.name) return &info;
    }
    return nullptr;
}

// An argument fit for a one-line message.
std::string Shown(std::string_view s) {
    std::string out;
    for (char c : s.substr(0, 60)) {
        const auto b = static_cast<std::uint8_t>(c);
        // Control bytes would break the one-line message or act on the terminal. Bytes from 0x80
        // up pass unchanged, since they belong to UTF-8 characters.
        out += (b < 0x20 || b == 0x7F) ? '?' : c;
    }
    if (s.size() > 60) out += "...";
    return out;
}

// A whole decimal number in [lo, hi], with an optional minus sign.
bool ParseInt(std::string_view s, long lo, long hi, long& value) {
    bool negative = false;
    if (!s.empty() && s[0] == '-') {
        negative = true;
        s.remove_prefix(1);
    }
    // Nine digits give at most 999999999, which fits even a 32-bit long, so the loop below cannot
    // overflow. A lone "-" is empty by now and is refused here; leading zeros count towards the
    // nine.
    if (s.empty() || s.size() > 9) return false;
    long n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    // The sign goes on before the range test, so that lo and hi are compared with the signed
    // number. The caller's value is written only on success.
    if (negative) n = -n;
    if (n < lo || n > hi) return false;
    value = n;
    return true;
}

// Reads an unsigned field of a date. The minus is refused here because the range alone would let
// "-0" through: it becomes 0, which lies within 0 to 9999.
bool Digits(std::string_view s, int& value) {
    long n = 0;
    if (s.empty() || s[0] == '-' || !ParseInt(s, 0, 9999, n)) return false;
    value = static_cast<int>(n);
    return true;
}

// Of the century years 2000 is a leap year, being divisible by 400, while 2100 is not.
bool LeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// 'YYYY-MM-DD HH:MM', a date the PC's clock can hold (1980 to 2099).
bool ParseClock(std::string_view s, platform::clock::DateTime& t, std::string& fault) {
    // The length is tested first, which makes the indexing and the substr calls after it valid. A
    // failure may leave t partly filled, so the caller passes a local one.
    if (s.size() != 16 || s[4] != '-' || s[7] != '-' || s[10] != ' ' || s[13] != ':' ||
        !Digits(s.substr(0, 4), t.year) || !Digits(s.substr(5, 2), t.month) ||
        !Digits(s.substr(8, 2), t.day) || !Digits(s.substr(11, 2), t.hour) ||
        !Digits(s.substr(14, 2), t.minute)) {
        fault = Tr("expected 'YYYY-MM-DD HH:MM'");
        return false;
    }
    // The text has no seconds, so the clock starts on the full minute.
    t.second = 0;
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (t.year < 1980 || t.year > 2099) {
        fault = Tr("the year must be 1980 to 2099");
        return false;
    }
    if (t.month < 1 || t.month > 12) {
        fault = Tr("no such month");
        return false;
    }
    // This must follow the month check, since the month is the index into kDays. For '2023-02-29'
    // days is 28 and the date is refused; for '2024-02-29' it is 28 + 1 = 29 and the date passes.
    const int days = kDays[t.month - 1] + (t.month == 2 && LeapYear(t.year) ? 1 : 0);
    if (t.day < 1 || t.day > days) {
        fault = Tr("no such day");
        return false;
    }
    // Upper bounds are enough here, as Digits has already refused a minus sign.
    if (t.hour > 23 || t.minute > 59) {
        fault = Tr("no such time");
        return false;
    }
    return true;
}

// Up to kMaxScriptBytes of script text from a regular file, or from standard
// input for "-".  False with the fault.
bool ReadKeysFile(const std::string& path, std::string& contents, std::string& fault) {
    const bool standardInput = path == "-";
    // Descriptor 0 is standard input. It is not opened here, so the paths below close fd only when
    // it belongs to a file.
    int fd = 0;
    if (!standardInput) {
        // Anything but a regular file could keep the run waiting or reading
        // for ever (a FIFO, a device): it is not opened at all.
        struct stat st {};
        if (stat(path.c_str(), &st) != 0) {
            fault = Format(Tr("cannot read %s: %s"), {Shown(path), SystemReason(errno)});
            return false;
        }
        if (!S_ISREG(st.st_mode)) {
            fault = Format(Tr("%s is not a regular file"), {Shown(path)});
            return false;
        }
        // The path may name something else by now than at the stat above, so the open descriptor
        // is checked again. O_NONBLOCK keeps open from waiting on a FIFO, and O_NOCTTY keeps a
        // terminal from becoming the controlling one.
        fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            // The message is built before the close, which could change errno. When the open
            // worked but the second check failed, the reason given is EINVAL.
            fault = Format(Tr("cannot read %s: %s"), {Shown(path), SystemReason(fd < 0 ? errno : EINVAL)});
            if (fd >= 0) close(fd);
            return false;
        }
    }
    const std::string shown = standardInput ? std::string(Tr("standard input")) : Shown(path);
    std::string text;
    char buffer[64 * 1024];
    bool tooLong = false;
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before any data came; nothing is lost by asking again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            fault = Format(Tr("cannot read %s: %s"), {shown, SystemReason(errno)});
            if (!standardInput) close(fd);
            return false;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        // Testing after each piece bounds the memory even for an endless standard input: text
        // passes the limit by at most one buffer. Exactly kMaxScriptBytes is still accepted.
        if (text.size() > kMaxScriptBytes) {
            tooLong = true;
            break;
        }
    }
    if (!standardInput) close(fd);
    if (tooLong) {
        fault = Format(Tr("%s holds more than %s MiB of script text"),
                       {shown, std::to_string(kMaxScriptBytes / 1024 / 1024)});
        return false;
    }
    contents = std::move(text);
    return true;
}

// --save-encoding: shift-jis or utf-8, in any case (also sjis, utf8).
bool ParseSaveEncoding(std::string_view s, bool& utf8) {
    std::string lower;
    // Folds ASCII letters by hand, so the result does not depend on the locale: "Shift_JIS"
    // becomes "shift_jis" and matches below.
    for (char c : s) lower.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    if (lower == "shift-jis" || lower == "shift_jis" || lower == "sjis") {
        utf8 = false;
        return true;
    }
    if (lower == "utf-8" || lower == "utf8") {
        utf8 = true;
        return true;
    }
    return false;
}

// The window's options; false with a message for a bad value.
bool ParseWindowOption(const std::string& option, const std::string& v, Options& result, std::string& error) {
    if (option == "--scale-filter") {
        if (v != "whole" && v != "smooth") {
            error = Format(Tr("--scale-filter: bad value '%s' (whole or smooth)"), {Shown(v)});
            return false;
        }
        result.smoothScale = v == "smooth";
    }
    // Also reached for a name not handled above. ParseOptions calls this function last in its
    // chain, so such an option counts as accepted.
    return true;
}

}  // namespace

bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error) {
    Options result;
    bool gotName = false, gotPrint = false, gotReport = false;
    bool gotSaveEncoding = false;
    bool otherThanPrintFile = false;   // --print-file works alone
    bool optionsEnded = false;
    KeyScript scripts;   // every script so far, for the keystrokes in all
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& given = args[i];
        // Only the first "--" is dropped. A later one finds optionsEnded set and becomes a
        // parameter.
        if (!optionsEnded && given == "--") {
            optionsEnded = true;
            continue;
        }
        // The two short forms.
        const std::string& arg = optionsEnded ? given
                                 : given == "-h" ? kHelpOption
                                 : given == "-V" ? kVersionOption
                                                 : given;
        // Anything without two leading dashes is a parameter, so "-x" and "-" go to the program,
        // as does "--scale" once "--" has been seen. The size test guards the two index accesses.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-' || arg[1] != '-') {
            result.parameters.push_back(arg);
            otherThanPrintFile = true;
            continue;
        }
        // "--name=value" is the same as "--name value".
        std::string_view name = arg;
        std::optional<std::string> value;
        const std::size_t equals = arg.find('=');
        if (equals != std::string::npos) {
            name = std::string_view(arg).substr(0, equals);
            // Only the first "=" splits, so "--keys=a=b" has the value "a=b". "--name=" has an
            // empty value, which the optional keeps apart from no value at all.
            value = arg.substr(equals + 1);
        }
        const OptionInfo* info = FindOption(name);
        if (info == nullptr) {
            error = Format(Tr("unknown option %s (see --help)"), {Shown(arg)});
            return false;
        }
        const std::string option(name);
        if (info->takes == Takes::Nothing) {
            if (value) {
                error = Format(Tr("option %s takes no value"), {option});
                return false;
            }
        } else if (!value) {
            if (i + 1 >= args.size()) {
                error = Format(Tr("option %s needs a value"), {option});
                return false;
            }
            // The next argument is taken whatever it looks like: in "--keys --mute" the text
            // "--mute" is the script. Advancing i keeps the loop from reading it again as an
            // option.
            value = args[++i];
        }
        std::string second;   // the second value of an option that takes two
        if (info->takes == Takes::TwoValues) {
            if (i + 1 >= args.size()) {
                error = "option " + option + " needs two values";
                return false;
            }
            // The second value is the argument after the first one, also in the "=" form:
            // "--print-file=a b" gives a and b.
            second = args[++i];
        }
        if (option != "--print-file" && option != "--help" && option != "--version") otherThanPrintFile = true;
        const std::string v = value.value_or("");
        const auto needPath = [&]() {
            if (!v.empty()) return true;
            error = Format(Tr("option %s needs a path, not an empty text"), {option});
            return false;
        };
        // "|" and a command, or a path.
        const auto needPrinter = [&]() {
            // Only a value that starts with "|" needs a command: "| lp" passes, while "|" followed
            // by blanks does not. Callers run needPath first, which refuses the empty text.
            if (v[0] != '|' || v.find_first_not_of(" \t", 1) != std::string::npos) return true;
            error = "option " + option + ": no print command after |";
            return false;
        };
        const auto needPageFormat = [&]() {
            std::string fault;
            if (CheckPagePath(v, fault)) return true;
            error = option + ": " + fault;
            return false;
        };

        // When an option is repeated the last value wins, except for --keys and --keys-file, whose
        // scripts add up in the order given.
        if (option == "--headless") {
            result.headless = true;
        } else if (option == "--keys") {
            std::string fault;
            // Parsing here finds a fault before the run starts. The items go into the shared
            // scripts, so the keystroke limit covers all scripts together, while the Options keep
            // only the text.
            if (!ParseKeyScript(v, scripts, fault)) {
                error = "--keys: " + fault;
                return false;
            }
            result.keyScripts.push_back(v);
        } else if (option == "--keys-file") {
            if (!needPath()) return false;
            std::string contents, fault;
            if (!ReadKeysFile(v, contents, fault)) {
                error = "--keys-file: " + fault;
                return false;
            }
            // A byte-order mark from the editor is no part of the script.
            if (contents.starts_with("\xEF\xBB\xBF")) contents.erase(0, 3);
            // Nor is the line end that closes the file's last line: keys
            // files are text files.  A script that wants a last line feed
            // writes {LF}.
            if (contents.ends_with("\r\n")) contents.resize(contents.size() - 2);
            else if (contents.ends_with("\n")) contents.pop_back();
            // The text is parsed only after the trimming, so neither the mark nor the closing line
            // end counts as a keystroke. Just one line end goes: "a\n\n" is parsed as "a\n".
            if (!ParseKeyScript(contents, scripts, fault)) {
                error = "--keys-file " + (v == "-" ? std::string("-") : Shown(v)) + ": " + fault;
                return false;
            }
            result.keyScripts.push_back(std::move(contents));
        } else if (option == "--screenshot") {
            if (!needPath() || !needPageFormat()) return false;
            result.screenshotPath = v;
        } else if (option == "--text-dump") {
            if (!needPath()) return false;
            result.textDumpPath = v;
        } else if (option == "--printer") {
            if (!needPath() || !needPrinter()) return false;
            result.printerPath = v;
        } else if (option == "--clock") {
            platform::clock::DateTime t{};
            std::string fault;
            if (!ParseClock(v, t, fault)) {
                error = Format(Tr("--clock: bad date and time '%s': %s"), {Shown(v), fault});
                return false;
            }
            result.clock = t;
        } else if (option == "--trace") {
            if (!needPath()) return false;
            result.tracePath = v;
        } else if (option == "--mouse-buttons") {
            long n = 0;
            if (v == "none") {
                result.mouseButtons = platform::mouse::kNoDriver;
            } else if (ParseInt(v, -32768, 32767, n)) {
                result.mouseButtons = static_cast<int>(n);
            } else {
                error = Format(Tr("--mouse-buttons: bad value '%s' (a number or none)"), {Shown(v)});
                return false;
            }
        } else if (option == "--refuse-video-mode") {
            result.refuseVideoMode = true;
        } else if (option == "--scale") {
            long n = 0;
            // Zero is refused although it is the default in Options, where it stands for the
            // largest size that fits; leaving the option out is the way to get it.
            if (!ParseInt(v, 1, 8, n)) {
                error = Format(Tr("--scale: bad value '%s' (a whole number from 1 to 8)"), {Shown(v)});
                return false;
            }
            result.scale = static_cast<int>(n);
        } else if (option == "--fullscreen") {
            result.fullscreen = true;
        } else if (option == "--mute") {
            result.mute = true;
        } else if (option == "--help") {
            // Parsing goes on after --help and --version, so a bad option later on the line still
            // makes the whole call fail.
            result.help = true;
        } else if (option == "--version") {
            result.version = true;
        } else if (option == "--render") {
            if (!needPath() || !needPageFormat()) return false;
            result.renderPath = v;
        } else if (option == "--name") {
            result.renderName = v;
            // A flag of its own for the later check against --render. An empty name is a legal
            // value, so no path check is made here.
            gotName = true;
        } else if (option == "--print") {
            if (!needPath() || !needPrinter()) return false;
            result.printPath = v;
            gotPrint = true;
        } else if (option == "--report") {
            if (!needPath()) return false;
            result.reportPath = v;
            gotReport = true;
        } else if (option == "--save-settings") {
            if (!needPath()) return false;
            result.saveSettingsPath = v;
        } else if (option == "--save-encoding") {
            if (!ParseSaveEncoding(v, result.saveUtf8)) {
                error = Format(Tr("--save-encoding: bad value '%s' (shift-jis or utf-8)"), {Shown(v)});
                return false;
            }
            gotSaveEncoding = true;
        } else if (option == "--print-file") {
            // IN: any file of printer bytes; OUT: the pictures, .png or .pdf.
            if (v.empty() || second.empty()) {
                error = Tr("option --print-file needs two paths, not an empty text");
                return false;
            }
            const std::string extension = ExtensionOf(second);
            if (extension != "png" && extension != "pdf") {
                error = Format(Tr("--print-file: %s: the pictures are written as .png or .pdf"), {ShownPath(second)});
                return false;
            }
            result.printFileIn = v;
            result.printFileOut = second;
        } else if (!ParseWindowOption(option, v, result, error)) {
            return false;
        }
    }
    // Tested after the loop, so it holds whichever came first. --help and --version do not set the
    // flag and may stand beside --print-file.
    if (!result.printFileIn.empty() && otherThanPrintFile) {
        error = Tr("--print-file turns a print file into pictures: it takes no other options or parameters");
        return false;
    }
    if (gotSaveEncoding && result.saveSettingsPath.empty()) {
        error = Tr("option --save-encoding belongs to --save-settings");
        return false;
    }
    // needPath refuses empty values, so an empty renderPath means that --render was not given.
    if (result.renderPath.empty()) {
        // Names one offending option even if several are present, in the order --name, --print,
        // --report.
        const char* lone = gotName ? "--name" : gotPrint ? "--print" : gotReport ? "--report" : nullptr;
        if (lone != nullptr) {
            error = Format(Tr("option %s belongs to --render"), {lone});
            return false;
        }
    } else if (!result.keyScripts.empty()) {
        error = Tr("--render works the program itself: it cannot be used with --keys or --keys-file");
        return false;
    }
    const auto vector = [](const std::string& path) {
        const std::optional<PageFormat> format = path.empty() ? std::nullopt : PageFormatOf(path);
        return format && IsVectorFormat(*format);
    };
    // One vector page among the three sources is enough. This is why the parsed scripts are kept
    // until here: their {shot} paths are not visible in the plain texts of keyScripts.
    result.vectorPages = vector(result.screenshotPath) || vector(result.renderPath) || HasVectorShots(scripts);
    options = std::move(result);
    return true;
}

}  // namespace hosts
