// The operator table the compiler and the evaluator share: 21 rows, each the
// text of an operator or function, its priority, whether it takes two
// operands, and what the evaluator does with it.
//
// The table is filled at start-up (FillOperatorTable) and read only after
// that.  Rows are looked up by their text, the first equal row winning (LOG
// stands twice, one row is empty).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/text.h"

namespace calc {

constexpr std::size_t kTokenSize = 41;   // a token, and the text of a row
constexpr int kOperatorRows = 21;

// What an operator-table row does when the evaluator applies it.
enum class Op : std::uint8_t {
    Plus, Minus, Times, Divide, Power,
    Sin, Cos, Tan, Acos, Asin, Atan, Log, Ln, Exp, Sqrt, Sinh, Cosh, Tanh, Erf,
    None,
};

struct OperatorRow {
    platform::Text<kTokenSize> text;
    std::uint16_t priority = 0;
    std::uint8_t twoOperands = 0;
    Op op = Op::None;
};

void FillOperatorTable();

// First row whose text equals s, or -1.
int FindOperatorRow(std::string_view s);

// Row i (0 .. kOperatorRows - 1).
const OperatorRow& OperatorTableRow(int i);

}  // namespace calc
