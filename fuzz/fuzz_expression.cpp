// The expression compiler on any text, and the evaluator on what it compiled
// (and on the raw bytes as code), on its fast path and on its exact path
// alone: both runs must give the same values to the bit, the same bits, and
// show the same screen, also where they run in a stretch of fixed codes.
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "calc/expr_testing.h"
#include "fuzz_support.h"
#include "platform/console.h"

namespace {

const double kXs[] = {0.0, 1.0, -2.5, 1e-300, 1e300, 4.9e-324};

struct Outcome {
    std::vector<unsigned char> values;   // every value's bytes, success and bits
    std::string screen;
};

std::string input;
Outcome* outcome;

void Evaluate() {
    settings::Coefficient (&table)[settings::kCoefficientCount] = settings::MutablePlot().coefficients;
    const char* names[] = {"A", "B", "SIN", "c_1"};
    const double values[] = {0.5, 1.5, 2.5, 4.9e-324};
    for (int i = 0; i < 4; ++i) {
        table[i].name = names[i];
        table[i].value = values[i];
    }
    platform::Text<89> text;
    // Fill the whole array (no zero byte when the input is long enough).
    std::memcpy(text.bytes, input.data(), input.size() < 89 ? input.size() : 89);
    platform::Text<89> message;
    bool ok = false;
    char code[calc::kFormulaCodeSize];
    calc::CompileExpression(text, table, message, ok, code, sizeof code);
    calc::ErrorBits bits = 0;
    auto keep = [](double value, bool evalOk, calc::ErrorBits b) {
        unsigned char bytes[sizeof value];
        std::memcpy(bytes, &value, sizeof value);
        outcome->values.insert(outcome->values.end(), bytes, bytes + sizeof value);
        outcome->values.push_back(static_cast<unsigned char>(evalOk));
        outcome->values.push_back(b);
    };
    // The second round again, as a Draw samples: in a stretch of fixed codes.
    for (int round = 0; round < 2; ++round) {
        std::optional<calc::FixedCodes> fixed;
        if (round == 1) fixed.emplace(table);
        for (double x : kXs) {
            double value = 0;
            bool evalOk = false;
            if (ok) {
                calc::EvaluateCode(code, sizeof code, table, x, value, evalOk, bits);
                keep(value, evalOk, bits);
            }
            char raw[calc::kCoefficientCodeSize];
            std::memcpy(raw, text.bytes, sizeof raw);
            calc::EvaluateCode(raw, sizeof raw, table, x, value, evalOk, bits);
            keep(value, evalOk, bits);
        }
    }
}

Outcome Run(bool fastPath) {
    static const std::vector<hosts::Keystroke> answers = hosts::RawKeystrokes("yYnyYyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy");
    Outcome o;
    outcome = &o;
    fuzzing::Boot(&fuzzing::Typing(answers));
    calc::SetFastPathForTesting(fastPath);
    platform::RunProgram(Evaluate);
    calc::SetFastPathForTesting(true);
    o.screen = platform::console::TextDump();
    return o;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    input.assign(reinterpret_cast<const char*>(data), size);
    const Outcome fast = Run(true);
    const Outcome exact = Run(false);
    if (fast.values != exact.values || fast.screen != exact.screen) std::abort();
    return 0;
}
