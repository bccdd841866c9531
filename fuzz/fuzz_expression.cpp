// The expression compiler on any text, and the evaluator on what it compiled
// (and on the raw bytes as code).
#include <cstring>

#include "fuzz_support.h"

namespace {
const double kXs[] = {0.0, 1.0, -2.5, 1e-300, 1e300};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<hosts::Keystroke> answers = hosts::RawKeystrokes("yYnyYyyyyyyyyyyyyyyy");
    fuzzing::Boot(&fuzzing::Typing(answers));
    static std::string input;
    input.assign(reinterpret_cast<const char*>(data), size);
    platform::RunProgram([] {
        settings::Coefficient (&table)[settings::kCoefficientCount] = settings::MutablePlot().coefficients;
        const char* names[] = {"A", "B", "SIN", "c_1"};
        for (int i = 0; i < 4; ++i) {
            table[i].name = names[i];
            table[i].value = i + 0.5;
        }
        platform::Text<89> text;
        // Fill the whole array (no zero byte when the input is long enough).
        std::memcpy(text.bytes, input.data(), input.size() < 89 ? input.size() : 89);
        platform::Text<89> message;
        bool ok = false;
        char code[calc::kFormulaCodeSize];
        calc::CompileExpression(text, table, message, ok, code, sizeof code);
        calc::ErrorBits bits = 0;
        for (double x : kXs) {
            double value = 0;
            bool evalOk = false;
            if (ok) calc::EvaluateCode(code, sizeof code, table, x, value, evalOk, bits);
            char raw[calc::kCoefficientCodeSize];
            std::memcpy(raw, text.bytes, sizeof raw);
            calc::EvaluateCode(raw, sizeof raw, table, x, value, evalOk, bits);
        }
    });
    return 0;
}
