/*
 * Turns bytes into glyphs on the VGA page and into a grid of cells, from which RowText and
 * TextDump read the text back. WriteByte offers each byte first to a waiting lead byte, then to
 * the escape reader, then to the control codes, and prints what is left. Printing wraps and
 * scrolls first, then draws at the cursor. BiosWriteString shares the cell drawing but bypasses
 * the cursor, the escape reader and the record behind LastLine. What is pending between bytes
 * lives in one state object, so a character or sequence may be split over several calls.
 */
#include "platform/console.h"

#include <cstdio>
#include <cstring>

#include "platform/font.h"
#include "platform/numbers.h"
#include "platform/speaker.h"
#include "platform/text.h"
#include "platform/vga.h"

namespace platform::console {

namespace {

// A double-byte character is stored as a Lead cell with its Trail cell directly to the right.
enum class CellKind : std::uint8_t { Single, Lead, Trail };

struct Cell {
    std::uint8_t byte = ' ';
    CellKind kind = CellKind::Single;
};

enum class EscState : std::uint8_t { None, Escape, Bracket };

struct ConsoleState {
    Cell grid[kRows][kColumns];
    int column = 0;
    int row = 0;
    bool cursorHidden = false;
    // A lead byte waiting for its trail byte.
    bool haveLead = false;
    std::uint8_t lead = 0;
    // Escape sequence being read.
    EscState esc = EscState::None;
    // Zero stands for a parameter left out; Param then gives the fallback.
    int params[4] = {};
    int paramCount = 0;
    bool paramStarted = false;
    bool capturing = false;
    std::string captured;
    // The characters written since the last line feed or cursor placement,
    // and the line before them (for LastLine).
    std::string line;
    std::string lastLine;
};
ConsoleState state;

void DrawCellPixels(int column, int row, const std::uint8_t* rows, int bytesPerRow, int colour,
                    std::uint16_t code) {
    vga::DrawGlyphCell(column * 8, row * 16, rows, bytesPerRow, colour, code);
}

// Breaks up a double-byte character whose other half is overwritten.
void DetachPair(int column, int row) {
    Cell& c = state.grid[row][column];
    if (c.kind == CellKind::Lead && column + 1 < kColumns) {
        state.grid[row][column + 1] = Cell{};
    } else if (c.kind == CellKind::Trail && column > 0) {
        state.grid[row][column - 1] = Cell{};
    }
    // The cell itself is blanked as well, so callers can store a new half without leaving an old
    // pair behind.
    c = Cell{};
}

void PutSingle(int column, int row, std::uint8_t byte, int colour) {
    DetachPair(column, row);
    state.grid[row][column] = Cell{byte, CellKind::Single};
    DrawCellPixels(column, row, font::AnkGlyph(byte), 1, colour, byte);
}

// Needs column + 1 to be inside the row; both callers wrap beforehand. Each of the two cells may
// hold half of a different old character, so both are detached.
void PutDouble(int column, int row, std::uint8_t lead, std::uint8_t trail, int colour) {
    DetachPair(column, row);
    DetachPair(column + 1, row);
    state.grid[row][column] = Cell{lead, CellKind::Lead};
    state.grid[row][column + 1] = Cell{trail, CellKind::Trail};
    std::uint8_t pattern[32] = {};
    const auto code = static_cast<std::uint16_t>(lead << 8 | trail);
    font::KanjiGlyph(code, pattern);
    DrawCellPixels(column, row, pattern, 2, colour, code);
}

void ClearCells(int row, int fromColumn, int toColumn) {
    if (fromColumn > 0) {
        Cell& c = state.grid[row][fromColumn];
        // Starting on a trail half would leave its lead alone in the grid, so the lead is blanked
        // too.
        if (c.kind == CellKind::Trail) state.grid[row][fromColumn - 1] = Cell{};
    }
    for (int c = fromColumn; c < toColumn; ++c) state.grid[row][c] = Cell{};
    vga::FillRect(fromColumn * 8, row * 16, toColumn * 8, row * 16 + 16, 0);
}

void ScrollUp() {
    vga::ScrollUp(16);
    // The rows lie one after another and source and target overlap, hence memmove. The grid moves
    // one row as the page moves 16 pixel lines.
    std::memmove(&state.grid[0][0], &state.grid[1][0], sizeof(Cell) * kColumns * (kRows - 1));
    for (int c = 0; c < kColumns; ++c) state.grid[kRows - 1][c] = Cell{};
}

void LineFeed() {
    if (++state.row >= kRows) {
        ScrollUp();
        state.row = kRows - 1;
    }
}

// Moves to the next row when the cursor stands past the last column.
void WrapIfNeeded(int width) {
    // Wrapping waits for the next character: after column 79 is written the cursor stands at 80 on
    // the same row, so a CR LF there gives no extra empty row. A double-byte character at column
    // 79 wraps as well, since 79 + 2 exceeds 80.
    if (state.column + width > kColumns) {
        state.column = 0;
        LineFeed();
    }
}

constexpr std::size_t kMaxLineKept = 480;   // six rows of text

void KeepInLine(std::uint8_t byte) {
    if (state.line.size() < kMaxLineKept) state.line.push_back(static_cast<char>(byte < 0x20 ? ' ' : byte));
}

// A line feed or a cursor placement: the line written so far is done.
void EndLine() {
    // A blank line does not replace the last one, so LastLine survives empty lines. The clear that
    // follows also gives the moved-from string a definite value.
    if (state.line.find_first_not_of(' ') != std::string::npos) state.lastLine = std::move(state.line);
    state.line.clear();
}

void PrintSingle(std::uint8_t byte) {
    KeepInLine(byte);
    WrapIfNeeded(1);
    PutSingle(state.column, state.row, byte, kTextColour);
    ++state.column;
}

void PrintDouble(std::uint8_t lead, std::uint8_t trail) {
    // Both bytes are kept or neither, so the record does not end in half a character at the limit.
    if (state.line.size() + 2 <= kMaxLineKept) {
        KeepInLine(lead);
        KeepInLine(trail);
    }
    WrapIfNeeded(2);
    PutDouble(state.column, state.row, lead, trail, kTextColour);
    state.column += 2;
}

void ClearPage() {
    vga::ClearPage();
    for (auto& row : state.grid)
        for (auto& cell : row) cell = Cell{};
    state.column = 0;
    state.row = 0;
    state.line.clear();
    state.lastLine.clear();
}

int Param(int i, int fallback) {
    return (i < state.paramCount && state.params[i] > 0) ? state.params[i] : fallback;
}

void FinishEscape(std::uint8_t final) {
    state.esc = EscState::None;
    switch (final) {
    case 'f':
    case 'H': {
        // Parameters count from 1 and the grid from 0: ESC [ 5 ; 10 H goes to row 4, column 9.
        // Values past the edge are cut to the last row or column.
        int row = Param(0, 1) - 1, column = Param(1, 1) - 1;
        state.row = row < kRows ? row : kRows - 1;
        state.column = column < kColumns ? column : kColumns - 1;
        EndLine();
        break;
    }
    case 'J':
        if (state.paramCount >= 1 && state.params[0] == 2) ClearPage();
        break;
    case 'K':
        // The column may be 80 after a full row; then there is nothing to erase.
        if (state.column < kColumns) ClearCells(state.row, state.column, kColumns);
        break;
    default:
        break;   // other sequences are read and ignored
    }
}

// Returns true when the byte belonged to an escape sequence.
bool EscapeByte(std::uint8_t c) {
    switch (state.esc) {
    case EscState::None:
        if (c != 0x1B) return false;
        state.esc = EscState::Escape;
        return true;
    case EscState::Escape:
        if (c == '[') {
            state.esc = EscState::Bracket;
            state.paramCount = 0;
            state.paramStarted = false;
            std::memset(state.params, 0, sizeof state.params);
            return true;
        }
        state.esc = EscState::None;
        return false;   // a lone escape: the byte is written as usual
    case EscState::Bracket:
        if (c >= '0' && c <= '9') {
            if (!state.paramStarted) {
                if (state.paramCount < 4) ++state.paramCount;
                state.paramStarted = true;
            }
            // The first digit has already raised paramCount to at least 1, so the index is valid.
            int& p = state.params[state.paramCount - 1];
            // Digits stop counting once the value reaches 1000, which bounds it at 9999.
            if (p < 1000) p = p * 10 + (c - '0');
        } else if (c == ';') {
            // An empty parameter still takes its place: in ESC [ ; 5 H the row is left at 0 and
            // the 5 becomes the column.
            if (!state.paramStarted && state.paramCount < 4) ++state.paramCount;
            state.paramStarted = false;
        } else if (c >= 0x40 && c <= 0x7E) {
            FinishEscape(c);
        } else {
            state.esc = EscState::None;   // malformed: dropped
        }
        return true;
    }
    return false;
}

}  // namespace

void Reset() {
    // The pixels of the VGA page are not touched here.
    state = ConsoleState{};
}

void WriteByte(std::uint8_t c) {
    if (state.capturing) state.captured.push_back(static_cast<char>(c));
    // This must come before the escape and control tests, because a trail byte can have the same
    // value as an ordinary character. A byte that cannot be a trail is handled as usual after the
    // '?'.
    if (state.haveLead) {
        state.haveLead = false;
        if (c >= 0x40 && c != 0x7F && c <= 0xFC) {
            PrintDouble(state.lead, c);
            return;
        }
        PrintSingle('?');   // a lead byte without its trail byte
    }
    if (EscapeByte(c)) return;
    switch (c) {
    case 0x0D: state.column = 0; return;
    case 0x0A:
        EndLine();
        LineFeed();
        return;
    case 0x08: if (state.column > 0) --state.column; return;
    case 0x07:
        speaker::Beep();
        return;
    case 0x09:
        // At least one blank is written, so a tab at column 8 goes on to 16.
        do PrintSingle(' '); while (state.column % 8 != 0 && state.column < kColumns);
        return;
    default:
        break;
    }
    if (IsSjisLead(c)) {
        state.haveLead = true;
        state.lead = c;
        return;
    }
    PrintSingle(c);
}

void WriteString(std::string_view bytes) {
    for (char c : bytes) WriteByte(static_cast<std::uint8_t>(c));
}

void WriteLineEnd() {
    WriteByte(0x0D);
    WriteByte(0x0A);
}

void WriteInt(long n, int width) { WriteString(numbers::FormatInt(n, width)); }
void WriteCard(unsigned long n, int width) { WriteString(numbers::FormatCard(n, width)); }
void WriteReal(double v, int digits, int width) { WriteString(numbers::FormatExponent(v, digits, width)); }

void WriteStdErr(std::string_view bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
    std::fflush(stderr);
}

void BiosWriteString(int column, int row, std::string_view bytes, int attribute) {
    const int colour = attribute & 0x0F;
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (column >= kColumns) { column = 0; ++row; }
        // Text past the last row is dropped; this path does not scroll.
        if (row < 0 || row >= kRows || column < 0) return;
        const auto c = static_cast<std::uint8_t>(bytes[i]);
        // A lead byte at the very end of the text has no partner and is drawn as a single cell.
        if (IsSjisLead(c) && i + 1 < bytes.size()) {
            if (column + 1 >= kColumns) { column = 0; ++row; if (row >= kRows) return; }
            PutDouble(column, row, c, static_cast<std::uint8_t>(bytes[i + 1]), colour);
            column += 2;
            i += 2;
        } else {
            PutSingle(column, row, c, colour);
            ++column;
            ++i;
        }
    }
}

void StartCapture() {
    state.capturing = true;
    state.captured.clear();
}
std::string Captured() { return state.captured; }

void HideCursor() { state.cursorHidden = true; }
bool CursorHidden() { return state.cursorHidden; }

int BiosColumns() { return kColumns; }
int BiosLastRow() { return kRows - 1; }

std::string LastLine() {
    // Spaces alone do not count as a current line, so the finished one is returned instead.
    const std::string& line = state.line.find_first_not_of(' ') != std::string::npos ? state.line : state.lastLine;
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

int CursorColumn() { return state.column; }
int CursorRow() { return state.row; }

std::string RowText(int row) {
    std::string bytes;
    if (row < 0 || row >= kRows) return bytes;
    for (int c = 0; c < kColumns; ++c) {
        const Cell& cell = state.grid[row][c];
        switch (cell.kind) {
        case CellKind::Single:
            bytes.push_back(cell.byte < 0x20 ? ' ' : static_cast<char>(cell.byte));
            break;
        case CellKind::Lead:
            if (c + 1 < kColumns && state.grid[row][c + 1].kind == CellKind::Trail) {
                bytes.push_back(static_cast<char>(cell.byte));
                bytes.push_back(static_cast<char>(state.grid[row][c + 1].byte));
            } else {
                bytes.push_back(' ');
            }
            break;
        case CellKind::Trail:
            // An intact pair was already added at its lead; a lone trail becomes a blank to keep
            // the columns aligned.
            if (c == 0 || state.grid[row][c - 1].kind != CellKind::Lead) bytes.push_back(' ');
            break;
        }
    }
    while (!bytes.empty() && bytes.back() == ' ') bytes.pop_back();
    return bytes;
}

std::string TextDump() {
    std::string out;
    for (int r = 0; r < kRows; ++r) {
        std::string line = SjisToUtf8(RowText(r));
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line;
        out += '\n';
    }
    return out;
}

}  // namespace platform::console
