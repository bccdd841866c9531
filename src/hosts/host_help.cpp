/*
 * Builds the help and version texts as strings and leaves the output to the caller. The option
 * lists are constant tables, one per section. HelpText goes through the sections in a fixed order,
 * puts a heading from Tr before each table and hands the table to HelpRows, which lays the
 * descriptions out in a column; free paragraphs are appended whole. Nothing here parses an option,
 * so editing a row changes only what the user reads.
 */
#include "hosts/host_help.h"

#include <cstddef>
#include <string>

#include "hosts/messages.h"

namespace hosts {

namespace {

// One line of --help's option lists: the option as typed and what it does (a
// line feed in the text goes on in the text's column).
struct HelpRow {
    const char* option;
    // Stays a plain pointer so that the tables can be constexpr; Tr is applied when HelpRows
    // formats the row, not here.
    const char* text;
};

// Rows print in table order, and HelpRows deduces the length, so a row can be added without
// changing a count.
constexpr HelpRow kHostOptionHelp[] = {
    {"--headless", TrMark("no window and no sound; the screen lives in memory")},
    {"--keys TEXT", TrMark("a key script (may be given several times)")},
    {"--keys-file PATH", TrMark("a key script read from a UTF-8 file (a regular file,\n"
                                "or - for standard input; at most 1 MiB)")},
    {"--screenshot PATH", TrMark("when the run ends, write the screen: PATH ends in\n"
                                 ".png (its pixels), .svg or .pdf (a vector page of\n"
                                 "what was drawn, its texts as text)")},
    {"--text-dump PATH", TrMark("when the run ends, write the console's text grid")},
    {"--printer PATH", TrMark("where the printer's bytes go (default KURVIX.PRN):\n"
                              "a file or device; a path ending in .png renders them\n"
                              "at 180 dpi, one image per 11-inch page (PATH,\n"
                              "PATH-2.png, ...), .pdf as one PDF of those pages;\n"
                              "'|COMMAND' pipes them to a shell command, started\n"
                              "at the first byte ('|lp -d QUEUE')")},
    {"--clock 'YYYY-MM-DD HH:MM'", TrMark("the date and time the program reads")},
    {"--trace PATH", TrMark("a line per beep, and how the run ended")},
    {"--mouse-buttons N|none", TrMark("buttons the mouse driver reports (default 2)")},
    {"--refuse-video-mode", TrMark("the graphics library refuses video mode 18")},
    {"--scale N", TrMark("window size factor (1 to 8)")},
    {"--fullscreen", TrMark("full screen window")},
    {"--mute", TrMark("no sound")},
    {"-h, --help", TrMark("print this and exit")},
    {"-V, --version", TrMark("print the version and exit")},
    {"--", TrMark("the end of the host options: what follows is FILE and\n"
                  "the program's parameters, even when they begin with -")},
};

// These texts refer to --screenshot and --printer in the host table; a renamed option there has to
// be renamed here too.
constexpr HelpRow kBatchOptionHelp[] = {
    {"--render OUT", TrMark("draw the settings and write the page to OUT (.png,\n"
                            ".svg or .pdf, as --screenshot)")},
    {"--name TEXT", TrMark("the Name typed before Draw")},
    {"--print PATH", TrMark("a HardCopy into PATH after the Draw (as --printer)")},
    {"--report PATH", TrMark("a text report of the Draw")},
};

constexpr HelpRow kPrintFileHelp[] = {
    {"--print-file IN OUT", TrMark("run a file of 24-pin ESC/P bytes (an old KURVIX.PRN,\n"
                                   "another program's print file; - for standard input)\n"
                                   "through the virtual printer into OUT.png (one image\n"
                                   "per 11-inch page) or OUT.pdf")},
};

// The option is 27 characters long, so HelpRows puts it on a line of its own with the text below
// it.
constexpr HelpRow kWindowOptionHelp[] = {
    {"--scale-filter whole|smooth", TrMark("the page at the largest whole factor that fits the\n"
                                           "window (default), or as large as fits")},
};

// The first field holds key names here instead of options; the layout treats both alike.
constexpr HelpRow kWindowKeyHelp[] = {
    {"Alt+Enter, F11", TrMark("full screen on and off")},
    {"Ctrl+F5", TrMark("the page as a PNG into the pictures folder's Kurvix\n"
                       "folder ($XDG_PICTURES_DIR, else ~/Pictures)")},
    {"Ctrl+F2", TrMark("save the form's settings (to --save-settings PATH,\n"
                       "else a new KURVIX.FX, KURVIX-2.FX, ... in the current\n"
                       "folder)")},
    {"Shift+Insert, Ctrl+Shift+V, middle button",
     TrMark("type the clipboard's text (the middle button: the\n"
            "selection, else the clipboard)")},
};

// Exit status 4 is also described in the closing paragraph of HelpText, and the two must agree.
constexpr HelpRow kSaveOptionHelp[] = {
    {"--save-settings PATH", TrMark("when the program ends, write a settings file that\n"
                                    "reproduces the form (formula, axes, coefficients);\n"
                                    "exit status 4 when the file cannot hold the form")},
    {"--save-encoding ENC", TrMark("shift-jis (default, CR LF line ends) or utf-8 (LF)")},
};

// The rows with their texts in one column.
template <std::size_t N>
std::string HelpRows(const HelpRow (&rows)[N]) {
    // Text column, counted from 0: two blanks of indent, an option of up to 23 characters and at
    // least two blanks between.
    constexpr std::size_t kColumn = 27;
    std::string out;
    for (const HelpRow& row : rows) {
        std::string line = std::string("  ") + row.option;
        // Keeps two blanks before the text and also keeps the unsigned subtraction below from
        // wrapping. "--mouse-buttons N|none" makes a line of 24, and 26 fits, so 3 blanks follow;
        // the --clock row makes 28 and takes the other branch.
        if (line.size() + 2 <= kColumn) {
            line += std::string(kColumn - line.size(), ' ');
        } else {   // a long option: its text begins on the next line
            out += line + "\n";
            line = std::string(kColumn, ' ');
        }
        // Only a view is held, so the characters Tr returns must outlive this statement.
        const std::string_view text = Tr(row.text);
        std::size_t from = 0;
        // Runs at least once, so a row with an empty text still prints its option.
        while (true) {
            const std::size_t lf = text.find('\n', from);
            // The first pass appends to the option or its padding, later passes to a blank indent.
            // Without a further line feed the count is npos and the rest of the text is taken.
            line += text.substr(from, lf == std::string_view::npos ? std::string_view::npos : lf - from);
            out += line + "\n";
            if (lf == std::string_view::npos) break;
            // At most text.size(), which find and substr both accept. A text ending in a line feed
            // would therefore add a last line of 27 blanks.
            from = lf + 1;
            line = std::string(kColumn, ' ');
        }
    }
    return out;
}

}  // namespace

// Blank lines between sections are appended outside Tr, so the spacing doesn't depend on the
// message texts. Each heading and paragraph brings its own final line feed, which the next append
// relies on.
std::string HelpText() {
    std::string out =
        Tr("Usage: kurvix [HOST OPTIONS] [--] [FILE] [M]\n"
           "       kurvix --render OUT [--name TEXT] [--print PATH] [--report PATH]\n"
           "              [HOST OPTIONS] [--] [FILE]\n"
           "       kurvix --print-file IN OUT\n");
    out += "\n";
    out +=
        Tr("Kurvix plots y = f(X) on an emulated 640 x 480 VGA screen.  FILE is a settings\n"
           "file (a regular file; default KURVIX.FX); M uses the mouse.\n");
    out += "\n";
    out += Tr("Host options:\n");
    out += HelpRows(kHostOptionHelp);
    out += "\n";
    out += Tr("Batch rendering:\n");
    out += HelpRows(kBatchOptionHelp);
    out += "\n";
    out += Tr("Print files to pictures:\n");
    out += HelpRows(kPrintFileHelp);
    out += "\n";
    out += Tr("The window:\n");
    out += HelpRows(kWindowOptionHelp);
    out += "\n";
    out += Tr("Window keys (the program never sees them):\n");
    out += HelpRows(kWindowKeyHelp);
    out += "\n";
    out += Tr("Saving the form:\n");
    out += HelpRows(kSaveOptionHelp);
    out += "\n";
    out +=
        Tr("Settings files are read as Shift-JIS with CR LF line ends, or as UTF-8 and with\n"
           "LF line ends as Linux editors write them.\n");
    out += "\n";
    // The keystroke limit is written out in the text, not taken from a constant, so a changed
    // limit must be edited here by hand.
    out +=
        Tr("Key scripts: characters are typed as they stand; {Enter} {LF} {Esc} {Bksp}\n"
           "{Tab} {Up} {Down} {Left} {Right} {Del} {Ctrl-A}..{Ctrl-Z} {xHH} {ext HH} {{\n"
           "{NAME*N} {group}..{/group} {shot PATH} {dump PATH}.  All the scripts of a run\n"
           "together type at most 1000000 keystrokes.\n");
    out += "\n";
    out +=
        Tr("Outputs never destroy anything: a file is written beside its target and put\n"
           "in its place when complete; a symbolic link is written through; a device or\n"
           "FIFO is written directly (a FIFO with no reader is an error at once).\n");
    out += "\n";
    // Only describes the statuses; nothing here computes them, so a change to what a run returns
    // must be repeated in this paragraph.
    out +=
        Tr("Exit status: 0 quit or keys ran out, 1 the program ended on its error message\n"
           "(headless and batch runs copy it to standard error) or the window's display was\n"
           "lost, 2 bad host options or key script; with --render 0 the curve was drawn to\n"
           "its end, 1 start-up ended on an error message, 3 the Draw stopped on its\n"
           "message; with --print-file 0 all was printed, 1 IN could not be read or\n"
           "followed to its end; 4, whatever else happened, when an output named on the\n"
           "command line or by {shot}/{dump} (also the printer's, or its command) could not\n"
           "be written completely.\n");
    return out;
}

// The view is turned into a std::string because a string literal and a string_view cannot be
// joined with +. The line feed is included: "1.2" gives "Kurvix 1.2" and a line end.
std::string VersionText(std::string_view programVersion) {
    return "Kurvix " + std::string(programVersion) + "\n";
}

}  // namespace hosts
