// The program's arithmetic, written out to be compared between builds: the
// native build and the web build (run by node) print the same lines when
// they compute the same doubles.
//
//   kurvix_arith_probe EXAMPLE...
//
// Every line is one result, its doubles as bit patterns in hexadecimal:
//   op FORMULA A B VALUE OK BITS TEXT   the evaluator's result for
//                                       coefficients A and B (a few thousand
//                                       pairs of every kind for each formula;
//                                       TEXT is the shortest decimal text of
//                                       the value, the settings file's)
//   sample EXAMPLE I X Y OK VISIBLE BITS  the samples of a Draw of a
//                                       settings file
// The program runs as it runs in a session: the machine reset, the run cut
// toward zero, arithmetic errors reported and answered Y.
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "calc/expression.h"
#include "platform/decimal_text.h"
#include "platform/dos_process.h"
#include "platform/double_bits.h"
#include "platform/host_interface.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/observer.h"
#include "platform/text.h"
#include "settings/plot_settings.h"
#include "shell/shell.h"

namespace {

using platform::BitsOf;
using platform::FromBits;

// Types its keys one a wait; every other wait (a notice, the report of an
// arithmetic error and its question) gets a Y; ends the run when its keys
// are typed and the drawing is done.
class ProbeHost : public platform::Host, public platform::observer::Listener {
public:
    explicit ProbeHost(std::string keys, std::string name = {}) : keys_(std::move(keys)), name_(std::move(name)) {}
    void Idle() override {
        if (!drawing_ && next_ < keys_.size()) {
            const char c = keys_[next_++];
            if (c == '\x01') platform::keyboard::TypeExtended(platform::keyboard::kScanDown);
            else platform::keyboard::TypeByte(static_cast<std::uint8_t>(c));
            return;
        }
        if (!drawing_ && drawn_) platform::process::EndRun(platform::process::EndKind::Keys);
        platform::keyboard::TypeByte('Y');
    }
    void DrawStarted() override { drawing_ = true; }
    void DrawEnded(bool) override {
        drawing_ = false;
        drawn_ = true;
    }
    void Sample(int index, double x, double y, bool ok, bool visible, std::uint8_t bits) override {
        if (drawn_) return;   // the first drawing only
        std::printf("sample %s %d %016" PRIx64 " %016" PRIx64 " %d %d %u\n", name_.c_str(), index, BitsOf(x), BitsOf(y),
                    ok, visible, static_cast<unsigned>(bits));
    }

private:
    std::string keys_, name_;
    std::size_t next_ = 0;
    bool drawing_ = false, drawn_ = false;
};

void Boot(ProbeHost& host, std::vector<std::string> parameters) {
    platform::MachineConfig config;
    config.parameters = std::move(parameters);
    config.host = &host;
    platform::ResetMachine(config);
    platform::observer::SetListener(&host);
}

// ---- the evaluator's results for operand pairs ----

const char* const kFormulas[] = {"A+B",    "A-B",    "A*B",    "A/B",    "A^B",     "Sqrt(A)", "Sin(A)",
                                 "Cos(A)", "Tan(A)", "Atan(A)", "Asin(A)", "Acos(A)", "Ln(A)",   "Log(A)",
                                 "Exp(A)", "Sinh(A)", "Cosh(A)", "Tanh(A)", "Erf(A)",  "A*X+B/X", "(A-B)*(A+B)"};

// Operands of the kinds a plot meets and of the edges, each drawn in a
// statement of its own (the order of draws is the same in every build).
std::vector<std::pair<double, double>> Operands() {
    std::mt19937_64 g(20261220);
    auto unit = [&] { return static_cast<double>(g() >> 11) * 0x1p-53; };
    std::vector<std::pair<double, double>> pairs;
    for (int i = 0; i < 3000; ++i) {
        double a = 0, b = 0;
        const unsigned kind = static_cast<unsigned>(g() % 6);
        if (kind == 0) {   // numbers of a plot
            a = (unit() - 0.5) * 200;
            b = (unit() - 0.5) * 20;
        } else if (kind == 1) {   // any magnitude
            const int e = static_cast<int>(g() % 600) - 300;
            a = std::ldexp(unit() + 0.5, e);
            const int f = static_cast<int>(g() % 600) - 300;
            b = std::ldexp(unit() - 0.5, f);
        } else if (kind == 2) {   // near the edges of the range
            const int e = static_cast<int>(g() % 40);
            const bool high = g() % 2 != 0;
            a = std::ldexp(unit() + 0.5, high ? 1000 - e : e - 1000);
            const int f = static_cast<int>(g() % 40);
            const bool large = g() % 2 != 0;
            b = std::ldexp(unit() - 0.5, large ? 20 + f : -20 - f);
        } else if (kind == 3) {   // small integers (powers) and arguments of the inverse functions
            a = (unit() - 0.5) * 4;
            b = static_cast<double>(static_cast<int>(g() % 41) - 20);
        } else if (kind == 4) {   // bit patterns
            a = FromBits(g());
            b = FromBits(g());
        } else {   // decimals as typed
            a = static_cast<double>(static_cast<long long>(g() % 2000001) - 1000000) / 1000;
            b = static_cast<double>(static_cast<long long>(g() % 20001) - 10000) / 100;
        }
        pairs.emplace_back(a, b);
    }
    // The edges of the functions' ranges, each with its neighbours a few
    // units in the last place away and a few arguments close by: where sin
    // and cos change their reduction, asin and acos their approximation, tan
    // meets its poles, exp overflows and underflows, log meets 1 and the
    // subnormals; then zeros, infinities and not-a-numbers.
    const double edges[] = {0x1p-26,   0x1p-27, 0.126,     0.855469,     2.426265,  105414350.0, 0x1p1023,
                            1.5707963267948966, 3.141592653589793, 4.71238898038469, 0.5, 0.75, 0.96875, 1.0,
                            709.782712893384, 708.3964185322641, 745.1332191019411, 0x1p-1022, 0x1p-1074,
                            1e22,      1e300,   0.01,      1.0e-8};
    for (double edge : edges) {
        for (double sign : {1.0, -1.0}) {
            double below = sign * edge, above = below;
            pairs.emplace_back(below, edge);
            for (int step = 0; step < 3; ++step) {
                below = std::nextafter(below, 0.0);
                above = std::nextafter(above, sign * HUGE_VAL);
                pairs.emplace_back(below, edge);
                pairs.emplace_back(above, edge);
            }
            for (int i = 0; i < 6; ++i) pairs.emplace_back(sign * edge * (1 + (unit() - 0.5) * 0x1p-20), edge);
        }
    }
    for (double special : {0.0, -0.0, HUGE_VAL, -HUGE_VAL, std::nan(""), -std::nan("")}) pairs.emplace_back(special, 2.0);
    return pairs;
}

// Made before the run, to nearest: the probe itself is not the program.
std::vector<std::pair<double, double>> operands;

void ProbeOperations() {
    settings::Coefficient table[settings::kCoefficientCount];
    table[0].name = "A";
    table[1].name = "B";
    for (const char* formula : kFormulas) {
        platform::Text<89> source(formula), message;
        char code[101] = {};
        bool ok = false;
        calc::CompileExpression(source, table, message, ok, code, sizeof code);
        if (!ok) {
            std::printf("op %s does not compile\n", formula);
            continue;
        }
        for (const auto& [a, b] : operands) {
            table[0].value = a;
            table[1].value = b;
            double value = 0;
            bool done = false;
            calc::ErrorBits bits = 0;
            calc::EvaluateCode(code, sizeof code, table, 1.5, value, done, bits);
            const std::string text = platform::ShortestText(value);
            std::printf("op %s %016" PRIx64 " %016" PRIx64 " %016" PRIx64 " %d %u %s\n", formula, BitsOf(a), BitsOf(b),
                        BitsOf(value), done, static_cast<unsigned>(bits), text.c_str());
        }
    }
}

void OperationsEntry() {
    shell::StartModules();
    ProbeOperations();
}

}  // namespace

int main(int argc, char** argv) {
    operands = Operands();
    {
        ProbeHost host("");
        Boot(host, {});
        platform::RunProgram(OperationsEntry);
        platform::observer::SetListener(nullptr);
    }
    // Each settings file drawn as a person draws it: Name, then Draw.
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        const std::size_t slash = name.find_last_of('/');
        if (slash != std::string::npos) name = name.substr(slash + 1);
        std::string keys = "\rprobe\r";
        keys += std::string(18, '\x01');
        keys += "\r";
        ProbeHost host(keys, name);
        Boot(host, {argv[i]});
        platform::RunProgram(shell::Main);
        platform::observer::SetListener(nullptr);
    }
    std::fflush(stdout);
    return 0;
}
