#include "form/cursor_text.h"

#include "platform/console.h"
#include "platform/numbers.h"
#include "platform/text.h"
#include "form/screen_control.h"

namespace form {

namespace {

// A column or row beyond the console is reported at the cursor and replaced
// by 0.  With a number the report is that number, the text, the number again
// and the value; without one, the text alone.
std::uint16_t Checked(std::uint16_t value, bool over, std::string_view report,
                      std::optional<std::uint16_t> number) {
    if (!over) return value;
    namespace nb = platform::numbers;
    if (number) WriteText(nb::FormatInt(static_cast<std::int16_t>(*number), 3));
    WriteText(report);
    if (number) {
        WriteText(nb::FormatCard(*number, 5));
        WriteText("-");
        WriteText(nb::FormatCard(value, 5));
        WriteText(" ");
    }
    return 0;
}

}  // namespace

void Locate(std::uint16_t number, std::uint16_t column, std::uint16_t row) {
    PlaceCursor(column, row, number);
}

void PlaceCursor(std::uint16_t column, std::uint16_t row, std::optional<std::uint16_t> number) {
    column = Checked(column, column >= platform::console::BiosColumns(), "!!Locate x Over", number);
    row = Checked(row, row > platform::console::BiosLastRow(), "!!Locate y Over", number);
    form::GotoXY(column, row);
}

void WriteText(std::string_view text) {
    for (char c : platform::UpToZero(text)) platform::console::WriteByte(static_cast<std::uint8_t>(c));
}

void WriteBlanks(int count) {
    for (int i = 0; i < count; ++i) platform::console::WriteByte(' ');
}

}  // namespace form
