#include "calc/expr_fast_path.h"

#include <cstddef>
#include <utility>

#include "calc/expr_item_cache.h"

namespace calc {

namespace {

using settings::Coefficient;
using namespace fast_path;

// The operation of a function: its own for those it inlines.
FastKind FunctionKind(Op op) {
    switch (op) {
        case Op::Sin: return FastKind::Sin;
        case Op::Cos: return FastKind::Cos;
        case Op::Tan: return FastKind::Tan;
        case Op::Atan: return FastKind::Atan;
        case Op::Exp: return FastKind::Exp;
        case Op::Erf: return FastKind::Erf;
        default: return FastKind::Function;
    }
}

// A MulLeaf and the AddLeaf or SubLeaf right after it as one operation.
int JoinMultiplyAdd(FastOp* ops, int count) {
    int n = 0;
    for (int i = 0; i < count; ++i) {
        FastOp op = ops[i];
        if (op.kind == FastKind::MulLeaf && i + 1 < count &&
            (ops[i + 1].kind == FastKind::AddLeaf || ops[i + 1].kind == FastKind::SubLeaf)) {
            op.kind = ops[i + 1].kind == FastKind::AddLeaf ? FastKind::MulAddLeaf : FastKind::MulSubLeaf;
            op.second = ops[i + 1].slot;
            ++i;
        }
        ops[n++] = op;
    }
    return n;
}

// The first operation after the fetches takes its leaf from the accumulator
// when that leaf is what the last fetch left there (A,A,* and the like): the
// value need not come back from its slot.
void SquareFetched(FastOp* ops) {
    int i = 0;
    while (ops[i].kind == FastKind::FetchX || ops[i].kind == FastKind::FetchCoefficient) ++i;
    if (i == 0 || ops[i].slot != ops[i - 1].slot) return;
    switch (ops[i].kind) {
        case FastKind::MulLeaf: ops[i].kind = FastKind::Square; break;
        case FastKind::MulAddLeaf: ops[i].kind = FastKind::SquareAdd; break;
        case FastKind::MulSubLeaf: ops[i].kind = FastKind::SquareSub; break;
        default: break;
    }
}

enum class NodeKind : std::uint8_t { Leaf, Unary, Binary };

struct Node {
    NodeKind kind = NodeKind::Leaf;
    Op op = Op::None;
    std::uint8_t slot = 0;       // Leaf
    bool number = false;         // Leaf: a number (its slot is its own)
    std::int16_t left = -1, right = -1;   // Unary: left only
};

struct Compilation {
    explicit Compilation(FastProgram& program) : p(program) {}

    FastProgram& p;
    Node nodes[kCachedItems];
    int nodeCount = 0;
    std::int16_t stack[kStackSize] = {};   // the value stack, as nodes
    int count = 0;
    int slotCount = 1;   // slot 0 is X
    bool usesX = false;
    int coefficientCount = 0;
    std::uint8_t coefficient[settings::kCoefficientCount] = {};       // which coefficient ...
    std::uint8_t coefficientSlot[settings::kCoefficientCount] = {};   // ... goes in which slot
    int opCount = 0;
    int depth = 0, maxDepth = 0;
    bool ok = true;

    bool Emit(FastKind kind, std::uint8_t slot = 0, Op function = Op::None, std::int32_t number = 0) {
        if (opCount >= kFastOps) return ok = false;
        p.ops[opCount++] = FastOp{kind, slot, function, 0, number};
        if (kind >= FastKind::Sin && kind <= FastKind::Function) p.functions = true;
        if (kind >= FastKind::Sin && kind <= FastKind::Atan) p.toNearest = true;
        if (kind == FastKind::Push || (kind >= FastKind::PowConst && kind <= FastKind::PowStack)) p.stack = true;
        return true;
    }

    int NewSlot(double v) {
        if (slotCount >= kFastSlots) {
            ok = false;
            return 0;
        }
        p.slots[slotCount] = v;
        return slotCount++;
    }

    int CoefficientSlot(int k) {
        for (int j = 0; j < coefficientCount; ++j)
            if (coefficient[j] == k) return coefficientSlot[j];
        const int s = NewSlot(0);
        coefficient[coefficientCount] = static_cast<std::uint8_t>(k);
        coefficientSlot[coefficientCount] = static_cast<std::uint8_t>(s);
        ++coefficientCount;
        return s;
    }

    void PushLeaf(int slot, bool number) {
        if (count >= kStackSize || nodeCount >= kCachedItems) {
            ok = false;
            return;
        }
        nodes[nodeCount] = Node{NodeKind::Leaf, Op::None, static_cast<std::uint8_t>(slot), number};
        stack[count++] = static_cast<std::int16_t>(nodeCount++);
    }

    void PushOperation(NodeKind kind, Op op) {
        const int operands = kind == NodeKind::Binary ? 2 : 1;
        if (count < operands || nodeCount >= kCachedItems) {
            ok = false;
            return;
        }
        Node n{kind, op};
        if (kind == NodeKind::Binary) {
            n.right = stack[--count];
            n.left = stack[--count];
        } else {
            n.left = stack[--count];
        }
        nodes[nodeCount] = n;
        stack[count++] = static_cast<std::int16_t>(nodeCount++);
    }

    const Node& At(int i) const { return nodes[i]; }
    bool IsLeaf(int i) const { return nodes[i].kind == NodeKind::Leaf; }
    bool IsLeafProduct(int i) const {
        const Node& n = nodes[i];
        return n.kind == NodeKind::Binary && n.op == Op::Times && IsLeaf(n.left) && IsLeaf(n.right);
    }
    void EmitProduct(FastKind kind, const Node& product) {
        if (Emit(kind, At(product.left).slot)) p.ops[opCount - 1].second = At(product.right).slot;
    }

    // The operations that leave node i's value in the accumulator.
    void Generate(int i);
    void GenerateBinary(const Node& n);
};

void Compilation::GenerateBinary(const Node& n) {
    const Node& r = At(n.right);
    const Node& l = At(n.left);
    if (IsLeaf(n.right)) {
        Generate(n.left);
        switch (n.op) {
            case Op::Plus: Emit(FastKind::AddLeaf, r.slot); return;
            case Op::Minus: Emit(FastKind::SubLeaf, r.slot); return;
            case Op::Times: Emit(FastKind::MulLeaf, r.slot); return;
            case Op::Divide:
                if (!r.number) {
                    Emit(FastKind::DivLeaf, r.slot);
                    return;
                }
                // A number divides through its reciprocal, computed here as
                // the exact path computes it at every run.
                {
                    const double b = p.slots[r.slot];
                    if (b == 0) {
                        ok = false;   // the notice of every run
                        return;
                    }
                    const double reciprocal = 1 / b;
                    if (!Usual(reciprocal)) {
                        ok = false;
                        return;
                    }
                    p.slots[r.slot] = reciprocal;
                }
                Emit(FastKind::MulLeaf, r.slot);
                return;
            case Op::Power:
                if (!r.number) {
                    Emit(FastKind::PowLeaf, r.slot);
                    return;
                }
                {
                    std::int32_t power = 0;
                    if (!WholePower(p.slots[r.slot], power)) {
                        ok = false;   // fails at every run
                        return;
                    }
                    Emit(FastKind::PowConst, 0, Op::None, power);
                }
                return;
            default: ok = false; return;
        }
    }
    if (IsLeaf(n.left)) {
        Generate(n.right);
        switch (n.op) {
            case Op::Plus: Emit(FastKind::AddLeaf, l.slot); return;
            case Op::Minus: Emit(FastKind::RSubLeaf, l.slot); return;
            case Op::Times: Emit(FastKind::MulLeaf, l.slot); return;
            case Op::Divide:
                Emit(FastKind::RecipAcc);
                // 1 * r is r, exactly and without a flag: 1 / (...) is the
                // reciprocal alone.
                if (!l.number || p.slots[l.slot] != 1) Emit(FastKind::MulLeaf, l.slot);
                return;
            case Op::Power: Emit(FastKind::RPowLeaf, l.slot); return;
            default: ok = false; return;
        }
    }
    // A sum or difference with a product of two leaves: the product as part
    // of the operation (a sum in either order is the same sum).
    if ((n.op == Op::Plus || n.op == Op::Minus) && IsLeafProduct(n.right)) {
        Generate(n.left);
        EmitProduct(n.op == Op::Plus ? FastKind::AddProduct : FastKind::SubProduct, r);
        return;
    }
    if (n.op == Op::Plus && IsLeafProduct(n.left)) {
        Generate(n.right);
        EmitProduct(FastKind::AddProduct, l);
        return;
    }
    Generate(n.left);
    Emit(FastKind::Push);
    if (++depth > maxDepth) maxDepth = depth;
    Generate(n.right);
    --depth;
    switch (n.op) {
        case Op::Plus: Emit(FastKind::AddStack); return;
        case Op::Minus: Emit(FastKind::SubStack); return;
        case Op::Times: Emit(FastKind::MulStack); return;
        case Op::Divide: Emit(FastKind::DivStack); return;
        case Op::Power: Emit(FastKind::PowStack); return;
        default: ok = false; return;
    }
}

void Compilation::Generate(int i) {
    if (!ok) return;
    const Node& n = At(i);
    switch (n.kind) {
        case NodeKind::Leaf: Emit(FastKind::Load, n.slot); return;
        case NodeKind::Unary:
            Generate(n.left);
            Emit(FunctionKind(n.op), 0, n.op);
            return;
        case NodeKind::Binary: GenerateBinary(n); return;
    }
}

// Scales a number by its unit as the exact path does at every run; false
// when that would test the flags there.
bool ScaledAhead(double v, Scale scale, double& scaled) {
    if (!LeafOk(v)) return false;
    switch (scale) {
        case Scale::None: scaled = v; return true;
        case Scale::Micro: scaled = v / 1000000; return Usual(scaled);
        case Scale::Milli: scaled = v / 1000; return Usual(scaled);
        case Scale::Kilo: scaled = v * 1000; return Usual(scaled);
        case Scale::Mega: {
            const double k = v * 1000;
            scaled = k * 1000;
            return Usual(k) && Usual(scaled);
        }
    }
    return false;
}

}  // namespace

void CompileFastProgram(FastProgram& p, const Item* items, int count, const char* text,
                        const Coefficient* coefficients) {
    p.built = true;
    p.runnable = false;
    p.functions = false;
    p.toNearest = false;
    p.stack = false;
    p.codeFrom = nullptr;
    for (int i = 0; i < settings::kCoefficientCount; ++i) p.names[i] = NameWord(coefficients[i]);
    CoefficientNames names;
    names.coefficients = coefficients;
    names.names[0] = FirstBytes(coefficients, std::make_index_sequence<8>{});
    names.names[1] = FirstBytes(coefficients + 8, std::make_index_sequence<8>{});

    Compilation c{p};
    for (int i = 0; i < count && c.ok; ++i) {
        const Item& item = items[i];
        if (!item.named) {
            switch (item.action) {
                case Action::PushX:
                    c.usesX = true;
                    c.PushLeaf(0, false);
                    break;
                case Action::Push:
                case Action::PushScaled: {
                    double v = 0;
                    if (!ScaledAhead(item.value, item.action == Action::Push ? Scale::None : item.scale, v))
                        return;
                    c.PushLeaf(c.NewSlot(v), true);
                    break;
                }
                default: return;   // fails at every run
            }
            continue;
        }
        // A name: the first coefficient of that name, else its operator row.
        const char* s = text + item.offset;
        std::uint64_t m[2];
        Candidates(names.names, FirstByte(s, item.length), m);
        if (item.length >= 8 && (m[0] | m[1]) != 0) return;   // beyond the bytes kept
        const int k = FindCoefficient(names, s, item.length);
        if (k >= 0) {
            c.PushLeaf(c.CoefficientSlot(k), false);
            continue;
        }
        switch (OperatorAction(item)) {
            case Action::Unary:
                if (item.op == Op::None) return;
                c.PushOperation(NodeKind::Unary, item.op);
                break;
            case Action::Plus:
            case Action::Minus:
            case Action::Times:
            case Action::Divide:
            case Action::Power: c.PushOperation(NodeKind::Binary, item.op); break;
            default: return;
        }
    }
    if (!c.ok || c.count == 0) return;
    // X and the coefficients' values first, then every value left on the
    // stack, as the exact path computes them all; the top one is the result.
    if (c.usesX) c.Emit(FastKind::FetchX);
    for (int j = 0; j < c.coefficientCount; ++j) {
        const auto offset = c.coefficient[j] * sizeof(Coefficient) + offsetof(Coefficient, value);
        c.Emit(FastKind::FetchCoefficient, c.coefficientSlot[j], Op::None, static_cast<std::int32_t>(offset));
    }
    const int fetched = c.opCount;
    for (int i = 0; i < c.count && c.ok; ++i) c.Generate(c.stack[i]);
    // A fetch leaves its value in the accumulator: the fetch of what is
    // loaded first goes last and takes the place of that load.
    if (fetched > 0 && c.opCount > fetched && p.ops[fetched].kind == FastKind::Load) {
        for (int j = 0; j < fetched; ++j) {
            if (p.ops[j].slot != p.ops[fetched].slot) continue;
            const FastOp fetch = p.ops[j];
            for (int i = j; i < fetched - 1; ++i) p.ops[i] = p.ops[i + 1];
            p.ops[fetched - 1] = fetch;
            for (int i = fetched + 1; i < c.opCount; ++i) p.ops[i - 1] = p.ops[i];
            --c.opCount;
            break;
        }
    }
    c.Emit(FastKind::End);
    if (c.ok) c.opCount = JoinMultiplyAdd(p.ops, c.opCount);
    if (c.ok) SquareFetched(p.ops);
    p.runnable = c.ok && c.maxDepth < kStackSize;
}

}  // namespace calc
