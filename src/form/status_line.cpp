/*
 * Shows messages at a stored position and builds the title line with its time stamp. A message
 * holds the program until a key is read, then clears its row from the same cell.
 */
#include "form/status_line.h"

#include <cstring>

#include "platform/observer.h"
#include "platform/text.h"
#include "form/cursor_text.h"
#include "form/screen_control.h"
#include "form/window_table.h"

namespace form {

namespace {

constexpr std::size_t kStatusLineSize = 81;

}  // namespace

void SetMessagePosition(std::int16_t column, std::int16_t row) {
    KeepMessagePosition(column, row);
}

void ShowMessage(std::string_view text) {
    // A negative position turns into a large unsigned one, which Locate reports as beyond the
    // console and replaces by 0.
    const auto x = static_cast<std::uint16_t>(Form().messageX);
    const auto y = static_cast<std::uint16_t>(Form().messageY);
    Locate(Form().locateCode, x, y);
    WriteText(text);
    platform::observer::Notice(platform::UpToZero(text));
    form::Beep();
    form::WaitKey();
    Locate(Form().locateCode, x, y);
    form::ClearToEndOfLine();
}

std::string StatusStamp(const platform::clock::DateTime& t) {
    auto two = [](int n) {
        // The second remainder brings negative numbers into 0 to 99 as well: 2024 gives 24 and -1
        // gives 99.
        n = ((n % 100) + 100) % 100;
        return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
    };
    return two(t.year) + "-" + two(t.month) + "-" + two(t.day) + " " + two(t.hour) + ":" + two(t.minute);
}

void ShowStatusLine(std::string_view title, std::string_view tail, char* head, std::size_t headSize) {
    const std::string stamp = StatusStamp(platform::clock::Now());
    std::string full = std::string(platform::UpToZero(title)) + "'" + stamp;
    // Cut before both uses, so a small headSize shortens the title and stamp on the screen too.
    if (full.size() > headSize) full.resize(headSize);
    if (head && headSize > 0) {
        std::memcpy(head, full.data(), full.size());
        // A text that fills head gets no zero byte, so its reader must go by headSize.
        if (full.size() < headSize) head[full.size()] = 0;
    }
    Text<kStatusLineSize> line;
    line.Assign(full);
    line.Append("  ");
    line.Append(platform::UpToZero(tail));
    SetLocateCode(27);
    Locate(27, 0, 0);
    WriteText(line);
}

}  // namespace form
