/*
 * Keeps the one static record through which the trap handler tells the evaluator what happened. An
 * evaluation first clears bits, pending and abandon; the handler then fills them in when an
 * operation traps, holding the program until a key is read. Afterwards the evaluator looks at
 * pending to replace the result and at abandon to give up, and clears them through the functions
 * here.
 */
#include "calc/arith_trap.h"

#include <cstring>
#include <string>
#include <string_view>

#include "form/screen_control.h"
#include "platform/console.h"
#include "platform/fpu.h"
#include "platform/keyboard.h"
#include "platform/observer.h"
#include "platform/text.h"

namespace calc {

namespace {

using platform::Sj;

struct State {
    ArithErrorRecord record;
};
State state;

}  // namespace

const ArithErrorRecord& ArithError() { return state.record; }
ArithErrorRecord& EvaluationRecord() { return state.record; }

void ResetArithTrap() {
    state.record = ArithErrorRecord{};
    // Installed, then installed once more over itself, as every arming does.
    platform::fpu::Install(ArithErrorHandler);
    platform::fpu::Install(ArithErrorHandler);
    state.record.pending = false;
}

void StartEvaluationRecord() {
    // The code is left from the last trap, so it describes this evaluation only while pending is
    // set.
    ArithErrorRecord& rec = state.record;
    rec.bits = 0;
    rec.pending = false;
    rec.abandon = false;
}

void ArmForEvaluation() {
    StartEvaluationRecord();
    platform::fpu::Install(ArithErrorHandler);
}

void ClearPending() { state.record.pending = false; }

void ClearAbandon() {
    state.record.pending = false;
    state.record.abandon = false;
}

void ArithErrorHandler(int /*signal*/, int code) {
    struct Name { int code; const char* text; ErrorBits bit; };
    static constexpr Name names[] = {
        {platform::fpu::kInvalid, " Invalid80x87", kInvalid},
        {platform::fpu::kDenormal, " Denormal", kDenormal},
        {platform::fpu::kZeroDiv, " ZeroDiv", kZeroDivide},
        {platform::fpu::kOverflow, " Overflow", kOverflow},
        {platform::fpu::kUnderflow, " Underflow", kUnderflow},
        {platform::fpu::kInexact, " Inexact", kInexact},
    };
    ArithErrorRecord& rec = state.record;
    form::Beep();
    form::GotoXY(2, 25);
    std::string_view report = Sj(" 計算エラーが発生した！ ");
    platform::console::WriteString(report);
    std::size_t written = report.size();
    // A code that is not in the table adds no name and no bit, yet pending and abandon are still
    // set below.
    for (const Name& n : names) {
        if (n.code == code) {
            // Bits gather while code keeps the latest trap: an overflow followed by a zero divide
            // leaves both bits but only the zero-divide code.
            rec.bits |= n.bit;
            platform::console::WriteString(n.text);
            written += std::strlen(n.text);
        }
    }
    rec.code = static_cast<std::uint16_t>(code);
    rec.pending = true;
    rec.abandon = true;
    {
        std::string shown(report);
        for (const Name& n : names)
            if (n.code == code) shown += n.text;
        platform::observer::Notice(shown);
    }
    const std::string_view question = Sj(kContinueQuestion);
    platform::console::WriteString("   ");
    platform::console::WriteString(question);
    written += 3 + question.size();
    const std::uint8_t key = platform::keyboard::ReadKey();
    if (key == 'Y' || key == 'y') rec.abandon = false;
    // The report is blanked where it was written.
    form::GotoXY(2, 25);
    // One blank goes out for each byte counted in written, the three spaces before the question
    // included.
    for (std::size_t i = 0; i < written; ++i) platform::console::WriteByte(' ');
    platform::fpu::Install(ArithErrorHandler);
}

}  // namespace calc
