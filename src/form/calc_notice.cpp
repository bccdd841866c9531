#include "form/calc_notice.h"

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/observer.h"
#include "form/screen_control.h"

namespace form {

NoticePosition noticePosition;

namespace {

// The text up to its first zero byte.
std::string_view UpToZero(std::string_view text) {
    std::size_t zero = text.find('\0');
    return zero == std::string_view::npos ? text : text.substr(0, zero);
}

// A number below 100 as its tens digit (from 10 on) and its units digit.
void WriteSmallNumber(unsigned n) {
    char digits[2];
    std::size_t count = 0;
    if (n >= 10) digits[count++] = static_cast<char>('0' + (n / 10) % 10);
    digits[count++] = static_cast<char>('0' + n % 10);
    PlainWriteText(std::string_view(digits, count));
}

}  // namespace

void PlainWriteText(std::string_view text) {
    for (char c : UpToZero(text)) platform::console::WriteByte(static_cast<std::uint8_t>(c));
}

void PlainLocate(std::uint16_t column, std::uint16_t row) {
    if (column >= platform::console::BiosColumns()) {
        PlainWriteText("!!Locate x Over");
        column = 0;
    }
    if (row > platform::console::BiosLastRow()) {
        PlainWriteText("!!Locate y Over");
        row = 0;
    }
    PlainWriteText("\x1b[");
    WriteSmallNumber(row + 1u);
    PlainWriteText(";");
    WriteSmallNumber(column + 1u);
    PlainWriteText("f");
}

void ShowCalcMessage(std::string_view text) {
    std::string_view shown = UpToZero(text);
    PlainLocate(noticePosition.column, noticePosition.row);
    PlainWriteText(shown);
    platform::observer::Notice(shown);
    form::Beep();
    form::WaitKey();
    PlainLocate(noticePosition.column, noticePosition.row);
    for (std::size_t i = 0; i < shown.size(); ++i) platform::console::WriteByte(' ');
    while (platform::keyboard::KeyAvailable()) platform::keyboard::ReadKey();
}

}  // namespace form
