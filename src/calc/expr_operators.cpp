/*
 * Keeps the operator table as one shared state, filled by FillOperatorTable before any lookup.
 * FindOperatorRow turns a text into a row index, through which OperatorTableRow gives the row.
 */
#include "calc/expr_operators.h"

namespace calc {

namespace {

struct State {
    OperatorRow operatorTable[kOperatorRows];
};
State state;

}  // namespace

void FillOperatorTable() {
    struct RowInit { const char* text; std::uint16_t priority; std::uint8_t two; Op op; };
    // Order matters where texts repeat: "LOG" is found at row 11, never at row 14.
    static constexpr RowInit rows[kOperatorRows] = {
        {"+", 1, 1, Op::Plus},     {"-", 1, 1, Op::Minus},    {"*", 2, 1, Op::Times},
        {"/", 2, 1, Op::Divide},   {"^", 3, 1, Op::Power},    {"SIN", 4, 0, Op::Sin},
        {"COS", 4, 0, Op::Cos},    {"TAN", 4, 0, Op::Tan},    {"ACOS", 4, 0, Op::Acos},
        {"ASIN", 4, 0, Op::Asin},  {"ATAN", 4, 0, Op::Atan},  {"LOG", 4, 0, Op::Log},
        {"LN", 4, 0, Op::Ln},      {"EXP", 4, 0, Op::Exp},    {"LOG", 4, 0, Op::Log},
        {"SQRT", 4, 0, Op::Sqrt},  {"", 1, 0, Op::None},      {"SINH", 4, 0, Op::Sinh},
        {"COSH", 4, 0, Op::Cosh},  {"TANH", 4, 0, Op::Tanh},  {"ERF", 4, 0, Op::Erf},
    };
    for (int i = 0; i < kOperatorRows; ++i) {
        state.operatorTable[i].text = rows[i].text;
        state.operatorTable[i].priority = rows[i].priority;
        state.operatorTable[i].twoOperands = rows[i].two;
        state.operatorTable[i].op = rows[i].op;
    }
}

// The comparison is exact, case included, so "sin" gives -1.
int FindOperatorRow(std::string_view s) {
    for (int i = 0; i < kOperatorRows; ++i)
        if (state.operatorTable[i].text.View() == s) return i;
    return -1;
}

// The index is not checked; a -1 from FindOperatorRow must be filtered out first, as ReadItem
// does.
const OperatorRow& OperatorTableRow(int i) { return state.operatorTable[i]; }

}  // namespace calc
