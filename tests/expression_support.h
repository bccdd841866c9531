// What the expression engine's tests share: a coefficient table, compiling
// and evaluating a text, and a host that types a script and takes pictures of
// the console rows at every wait for a key and at every beep.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calc/expression.h"
#include "platform/console.h"
#include "platform/dos_process.h"
#include "platform/host_interface.h"
#include "platform/keyboard.h"
#include "platform/text.h"
#include "settings/plot_settings.h"
#include "support.h"

namespace expression_testing {

using calc::ErrorBits;

// A coefficient table with names at given positions (the rest free).
struct Table {
    settings::Coefficient c[settings::kCoefficientCount];
    Table() = default;
    Table(std::initializer_list<std::pair<const char*, double>> entries) {
        int i = 0;
        for (const auto& e : entries) {
            c[i].name = e.first;
            c[i].value = e.second;
            ++i;
        }
    }
};

struct Compiled {
    bool ok;
    std::string code;
    std::string message;   // Shift-JIS
};

inline Compiled Compile(std::string_view text, const Table& t = {}, std::size_t codeSize = 101) {
    platform::Text<89> source(text);
    platform::Text<89> message("garbage");
    std::vector<char> code(codeSize + 1, 'Z');   // one guard byte
    bool ok = false;
    calc::CompileExpression(source, t.c, message, ok, code.data(), codeSize);
    EXPECT_EQ(code[codeSize], 'Z') << "wrote past the code buffer for " << text;
    return {ok, std::string(code.data(), platform::TextLength(code.data(), codeSize)),
            std::string(message.View())};
}

struct Evaluated {
    double value;
    bool ok;
    ErrorBits bits;
};

// The code in the caller's buffer (size bytes), run for x; bits start as given.
inline Evaluated EvalBuffer(const char* buffer, std::size_t size, const Table& t, double x,
                            ErrorBits bits = 0) {
    Evaluated r{-1, false, bits};
    calc::EvaluateCode(buffer, size, t.c, x, r.value, r.ok, r.bits);
    return r;
}

// The code copied into a buffer of 101 bytes of its own.
inline Evaluated Eval(std::string_view code, const Table& t = {}, double x = 0, ErrorBits bits = 0) {
    char buffer[101] = {};
    std::memcpy(buffer, code.data(), code.size() < 101 ? code.size() : 101);
    return EvalBuffer(buffer, sizeof buffer, t, x, bits);
}

// The tests' host, taking pictures of the console rows at every wait for a
// key and at every beep.
class WatchHost : public support::KeyHost {
public:
    WatchHost() {
        AtEveryWait([this] { atIdle.push_back(Rows()); });
        AtEveryTone([this] { atTone.push_back(Rows()); });
    }
    WatchHost(const WatchHost&) = delete;
    WatchHost& operator=(const WatchHost&) = delete;

    std::vector<std::vector<std::string>> atIdle, atTone;

    static std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (int r = 0; r < platform::console::kRows; ++r) rows.push_back(support::Row(r));
        return rows;
    }
};

class ExpressionTest : public ::testing::Test {
protected:
    void SetUp() override {
        support::Boot();
        platform::SetHost(&host);
    }
    void TearDown() override { platform::SetHost(nullptr); }
    WatchHost host;
};

}  // namespace expression_testing
