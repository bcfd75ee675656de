/*
 * Calculates one parsed formula for one cell. Evaluator walks the node tree recursively from the
 * root, passing Operands upwards and reading cells through the CellSource on the formula's own
 * page. Errors travel as ordinary operands, so each step converts its inputs, checks for an error
 * and hands it on. Ranges stay unread until scalar reduces them or an aggregate goes through their
 * cells. A custom function that gives no result clears a flag for the whole formula, which run
 * reports beside the value.
 */
#include "platform/sheet/evaluator.h"

namespace qz::sheet {

namespace {

// An intermediate value. kind tells which of the other fields counts; the rest keep their
// defaults.
struct Operand {
    enum class Kind { Empty, Number, Text, Bool, Error, Range };
    Kind kind = Kind::Empty;
    Number num;
    QString text;
    bool boolean = false;
    ErrorCode error = ErrorCode::Value;
    CellBlock block;
    bool fromRef = false; // read from a cell (SUM passes over its empty texts and truth values)

    static Operand ofNumber(const Number& n)
    {
        Operand o;
        o.kind = Kind::Number;
        o.num = n;
        return o;
    }
    static Operand ofText(const QString& t)
    {
        Operand o;
        o.kind = Kind::Text;
        o.text = t;
        return o;
    }
    static Operand ofBool(bool b)
    {
        Operand o;
        o.kind = Kind::Bool;
        o.boolean = b;
        return o;
    }
    static Operand ofError(ErrorCode e)
    {
        Operand o;
        o.kind = Kind::Error;
        o.error = e;
        return o;
    }
    bool isError() const { return kind == Kind::Error; }
};

Operand fromCell(const CellValue& v)
{
    Operand o;
    switch (v.type()) {
    case CellValue::Type::Empty: break;
    case CellValue::Type::Number: o = Operand::ofNumber(Number::fromDecimal(v.number())); break;
    case CellValue::Type::Text: o = Operand::ofText(v.text()); break;
    case CellValue::Type::Bool: o = Operand::ofBool(v.boolean()); break;
    case CellValue::Type::Error: o = Operand::ofError(v.error()); break;
    }
    // Set after the switch, because the factories return whole new operands that would overwrite
    // it. An empty cell is marked too, which sets it apart from an argument left empty.
    o.fromRef = true;
    return o;
}

// Type order of comparisons: numbers before texts before truth values.
int rank(Operand::Kind k)
{
    // compare removes errors and fills empties before it asks for a rank, so it meets only the
    // first three.
    switch (k) {
    case Operand::Kind::Number: return 0;
    case Operand::Kind::Text: return 1;
    case Operand::Kind::Bool: return 2;
    default: return 3;
    }
}

// Serves a single run: answered_ is never set back to true. The formula and the source are held by
// reference and must outlive it.
class Evaluator {
public:
    Evaluator(const Formula& f, const CellAddress& cell, const CellSource& src) : f_(f), cell_(cell), src_(src) {}

    // Evaluates the root and turns the operand into a cell value. The value means something only
    // when answered is true, since an unanswered function takes part as an empty operand.
    Evaluation run()
    {
        Evaluation out;
        Operand r;
        try {
            // Binary operators and calls catch their own overflows; this handler covers the rest
            // of the walk.
            r = scalar(eval(f_.root()));
        } catch (const NumberOverflow&) {
            r = Operand::ofError(ErrorCode::Num);
        }
        // Read only after the walk, since a custom function anywhere in the tree can clear it.
        out.answered = answered_;
        switch (r.kind) {
        case Operand::Kind::Empty:
            // A formula that yields an empty cell shows 0, so =A1 with A1 blank gives 0.
            out.value = CellValue::number(Decimal());
            break;
        case Operand::Kind::Number:
            // The result may fit a Number and still be too large for the Decimal a cell stores, so
            // this conversion needs a handler of its own.
            try {
                out.value = CellValue::number(r.num.toDecimal());
            } catch (const NumberOverflow&) {
                out.value = CellValue::error(ErrorCode::Num);
            }
            break;
        case Operand::Kind::Text: out.value = CellValue::text(r.text); break;
        case Operand::Kind::Bool: out.value = CellValue::boolean(r.boolean); break;
        case Operand::Kind::Error: out.value = CellValue::error(r.error); break;
        case Operand::Kind::Range: out.value = CellValue::error(ErrorCode::Value); break;
        }
        return out;
    }

private:
    const FormulaNode& node(int i) const { return f_.nodes()[size_t(i)]; }
    // Two steps of lookup: firstArg + i is a position in the formula's argument list, and the
    // entry found there is a node index for eval. i must be below argCount, or the entry is not
    // one of this call's.
    int arg(const FormulaNode& call, int i) const { return f_.args()[size_t(call.firstArg + i)]; }

    // May return a Range operand. Callers that need one value wrap the call in scalar; numbers
    // takes the range as it is.
    Operand eval(int i)
    {
        const FormulaNode& n = node(i);
        switch (n.kind) {
        case FormulaNode::Kind::Number: return Operand::ofNumber(n.number);
        case FormulaNode::Kind::Text: return Operand::ofText(n.text);
        case FormulaNode::Kind::Missing: return Operand{};
        case FormulaNode::Kind::Ref: return fromCell(src_.cellValue({cell_.page, n.ref.row, n.ref.column}));
        case FormulaNode::Kind::Range: {
            Operand o;
            o.kind = Operand::Kind::Range;
            // The corners may be written in any order: B3:A1 becomes the same block as A1:B3.
            o.block = {std::min(n.ref.row, n.ref2.row), std::min(n.ref.column, n.ref2.column),
                       std::max(n.ref.row, n.ref2.row), std::max(n.ref.column, n.ref2.column)};
            return o;
        }
        case FormulaNode::Kind::Unary: {
            const Operand v = scalar(eval(n.left));
            // Plus hands its operand back unconverted, so a text stays a text, while minus needs a
            // number and gives #VALUE! for a text that isn't one.
            if (n.op == Op::Plus)
                return v;
            const Operand x = asNumber(v);
            return x.isError() ? x : Operand::ofNumber(-x.num);
        }
        case FormulaNode::Kind::Binary: return binary(n);
        case FormulaNode::Kind::Call: return call(n);
        }
        return Operand::ofError(ErrorCode::Value);
    }

    // A range where one value is meant: the value of a one-cell range, else
    // an error.
    Operand scalar(const Operand& o) const
    {
        if (o.kind != Operand::Kind::Range)
            return o;
        // The value is read through fromCell, so A1:A1 behaves just like A1, including its fromRef
        // mark.
        if (o.block.row1 == o.block.row2 && o.block.column1 == o.block.column2)
            return fromCell(src_.cellValue({cell_.page, o.block.row1, o.block.column1}));
        return Operand::ofError(ErrorCode::Value);
    }

    // How arithmetic reads an operand: empty is 0, TRUE is 1, FALSE is 0. An error comes back
    // unchanged, so callers must test isError before using num.
    static Operand asNumber(const Operand& o)
    {
        switch (o.kind) {
        case Operand::Kind::Number: return o;
        case Operand::Kind::Empty: return Operand::ofNumber({});
        case Operand::Kind::Bool: return Operand::ofNumber(Number::fromWhole(o.boolean ? 1 : 0));
        case Operand::Kind::Text: {
            // A figure held as text, plain or grouped by thousands; one
            // beyond the range is #NUM!, any other text #VALUE!.
            bool tooLarge = false;
            const std::optional<Number> n = Number::parseGrouped(QStringView(o.text).trimmed(), &tooLarge);
            if (n)
                return Operand::ofNumber(*n);
            return Operand::ofError(tooLarge ? ErrorCode::Num : ErrorCode::Value);
        }
        case Operand::Kind::Error: return o;
        case Operand::Kind::Range: return Operand::ofError(ErrorCode::Value);
        }
        return Operand::ofError(ErrorCode::Value);
    }

    static Operand asText(const Operand& o)
    {
        switch (o.kind) {
        // Rounded to the places a Decimal holds, so joined text doesn't show the finer digits that
        // only a Number carries.
        case Operand::Kind::Number: return Operand::ofText(o.num.rounded(Decimal::kScale).toString());
        case Operand::Kind::Empty: return Operand::ofText(QString());
        case Operand::Kind::Bool: return Operand::ofText(o.boolean ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
        case Operand::Kind::Text: return o;
        default: return o.isError() ? o : Operand::ofError(ErrorCode::Value);
        }
    }

    // Both sides are evaluated before the operator is looked at, so custom functions on either
    // side run even when the other side is an error. If both are errors, the left one is the
    // result.
    Operand binary(const FormulaNode& n)
    {
        const Operand a = scalar(eval(n.left));
        const Operand b = scalar(eval(n.right));
        switch (n.op) {
        case Op::Concat: {
            const Operand x = asText(a);
            if (x.isError())
                return x;
            const Operand y = asText(b);
            return y.isError() ? y : Operand::ofText(x.text + y.text);
        }
        case Op::Eq:
        case Op::Ne:
        case Op::Lt:
        case Op::Le:
        case Op::Gt:
        case Op::Ge: return compare(n.op, a, b);
        default: break;
        }
        // Only arithmetic gets this far. Joining and comparing have returned already, as they must
        // not turn their texts into numbers.
        const Operand x = asNumber(a);
        if (x.isError())
            return x;
        const Operand y = asNumber(b);
        if (y.isError())
            return y;
        // An overflow becomes an operand here instead of ending the walk, so a custom function
        // around it still runs and sees an argument with the status Error.
        try {
            switch (n.op) {
            case Op::Add: return Operand::ofNumber(x.num + y.num);
            case Op::Sub: return Operand::ofNumber(x.num - y.num);
            case Op::Mul: return Operand::ofNumber(x.num * y.num);
            case Op::Div:
                if (y.num.isZero())
                    return Operand::ofError(ErrorCode::DivZero);
                return Operand::ofNumber(x.num / y.num);
            case Op::Pow:
                // These cases are settled before Number::power is called: 0^0 is #NUM!, 0^-1 is a
                // division by zero, and a negative base with a fractional exponent, such as
                // (-8)^0.5, is #NUM!.
                if (x.num.isZero() && y.num.isZero())
                    return Operand::ofError(ErrorCode::Num);
                if (x.num.isZero() && y.num.isNegative())
                    return Operand::ofError(ErrorCode::DivZero);
                if (x.num.isNegative() && !y.num.isWhole())
                    return Operand::ofError(ErrorCode::Num);
                return Operand::ofNumber(Number::power(x.num, y.num));
            default: break;
            }
        } catch (const NumberOverflow&) {
            return Operand::ofError(ErrorCode::Num);
        }
        return Operand::ofError(ErrorCode::Value);
    }

    // Takes its operands by value because empty ones are replaced below. No text is read as a
    // number here, unlike in arithmetic.
    static Operand compare(Op op, Operand a, Operand b)
    {
        if (a.isError())
            return a;
        if (b.isError())
            return b;
        // An empty cell counts as the nothing of the other side's kind.
        auto fill = [](Operand& e, const Operand& other) {
            if (e.kind != Operand::Kind::Empty)
                return;
            if (other.kind == Operand::Kind::Text)
                e = Operand::ofText(QString());
            else if (other.kind == Operand::Kind::Bool)
                e = Operand::ofBool(false);
            else
                e = Operand::ofNumber({});
        };
        // If both are empty, the first call makes a the number 0 and the second makes b match it,
        // so two blank cells compare equal.
        fill(a, b);
        fill(b, a);
        int c = 0;
        // Different kinds are ordered by rank alone: 100 < "5" is TRUE, because any number comes
        // before any text. Within texts case is ignored, so "abc" = "ABC" is TRUE.
        if (rank(a.kind) != rank(b.kind))
            c = rank(a.kind) < rank(b.kind) ? -1 : 1;
        else if (a.kind == Operand::Kind::Number)
            c = a.num < b.num ? -1 : a.num == b.num ? 0 : 1;
        else if (a.kind == Operand::Kind::Text)
            c = a.text.compare(b.text, Qt::CaseInsensitive);
        else
            c = int(a.boolean) - int(b.boolean);
        switch (op) {
        case Op::Eq: return Operand::ofBool(c == 0);
        case Op::Ne: return Operand::ofBool(c != 0);
        case Op::Lt: return Operand::ofBool(c < 0);
        case Op::Le: return Operand::ofBool(c <= 0);
        case Op::Gt: return Operand::ofBool(c > 0);
        default: return Operand::ofBool(c >= 0);
        }
    }

    // The numbers of SUM, AVERAGE, MIN and MAX: the arguments and the cells
    // of referenced ranges read as arithmetic reads them, so that a total
    // never drops a figure a cell holds as text: a text that reads as a
    // number counts as that number, any other text gives #VALUE!. Empty
    // cells, texts of blanks only and truth values in referenced cells pass.
    // Answers the first error met.
    std::optional<ErrorCode> numbers(const FormulaNode& call, const std::function<void(const Number&)>& take)
    {
        // One referenced cell's value: nothing, a number, or an error.
        auto referenced = [&](const Operand& o) -> std::optional<ErrorCode> {
            // An error isn't passed over: it goes through asNumber unchanged and is returned to
            // the caller.
            switch (o.kind) {
            case Operand::Kind::Empty:
            case Operand::Kind::Bool: return std::nullopt;
            case Operand::Kind::Text:
                if (o.text.trimmed().isEmpty())
                    return std::nullopt;
                break;
            default: break;
            }
            const Operand x = asNumber(o);
            if (x.isError())
                return x.error;
            take(x.num);
            return std::nullopt;
        };
        for (int i = 0; i < call.argCount; ++i) {
            const Operand o = eval(arg(call, i));
            if (o.kind == Operand::Kind::Range) {
                std::optional<ErrorCode> err;
                // The callback has no way to stop the traversal, so once err is set the remaining
                // cells are ignored. This keeps the first error instead of the last.
                src_.forEachValue(cell_.page, o.block, [&](const CellValue& v) {
                    if (!err)
                        err = referenced(fromCell(v));
                });
                if (err)
                    return err;
                continue;
            }
            if (o.isError())
                return o.error;
            // The same value counts differently by origin: TRUE in A1 is passed over by SUM(A1),
            // while SUM(TRUE) gives 1.
            if (o.fromRef) {
                if (const std::optional<ErrorCode> err = referenced(o))
                    return err;
                continue;
            }
            // Values written in the formula or calculated by it all count, and an argument left
            // empty counts as 0: AVERAGE(1,,2) is 3 / 3 = 1, whereas a reference to a blank cell
            // would not add to the count.
            const Operand x = asNumber(o);
            if (x.isError())
                return x.error;
            take(x.num);
        }
        return std::nullopt;
    }

    // Runs a built-in function, or custom when the node names none. An overflow while totalling or
    // rounding ends only this call, with #NUM!.
    Operand call(const FormulaNode& n)
    {
        try {
            switch (n.builtin) {
            case Builtin::Sum: {
                Number total;
                // On an error the part of the total already added up is dropped.
                if (auto e = numbers(n, [&](const Number& x) { total = total + x; }))
                    return Operand::ofError(*e);
                return Operand::ofNumber(total);
            }
            case Builtin::Average: {
                // The mean of the numbers; none at all is a division by zero.
                Number total;
                // Counts the numbers taken, not the arguments, since one range can supply many and
                // passed-over cells supply none.
                qint64 count = 0;
                if (auto e = numbers(n, [&](const Number& x) {
                        total = total + x;
                        ++count;
                    }))
                    return Operand::ofError(*e);
                if (count == 0)
                    return Operand::ofError(ErrorCode::DivZero);
                return Operand::ofNumber(total / Number::fromWhole(count));
            }
            case Builtin::Min:
            case Builtin::Max: {
                // Starts out unset so that the first number is accepted whatever it is. Starting
                // from 0 would make MAX of -5 and -3 come out as 0.
                std::optional<Number> best;
                const bool max = n.builtin == Builtin::Max;
                if (auto e = numbers(n, [&](const Number& x) {
                        if (!best || (max ? x > *best : x < *best))
                            best = x;
                    }))
                    return Operand::ofError(*e);
                // With no numbers at all the result is 0, unlike AVERAGE, which reports a division
                // by zero.
                return Operand::ofNumber(best.value_or(Number()));
            }
            case Builtin::Abs: {
                const Operand x = asNumber(scalar(eval(arg(n, 0))));
                return x.isError() ? x : Operand::ofNumber(x.num.abs());
            }
            case Builtin::Round: {
                const Operand x = asNumber(scalar(eval(arg(n, 0))));
                if (x.isError())
                    return x;
                const Operand p = asNumber(scalar(eval(arg(n, 1))));
                if (p.isError())
                    return p;
                // When whole() gives nothing, 100 or -100 is used by sign. Places from
                // Number::kScale up return x as it is, and places below -20 give 0, so the cast to
                // int sees only a small range.
                const qint64 places = p.num.whole().value_or(p.num.isNegative() ? -100 : 100);
                if (places >= Number::kScale)
                    return x;
                return Operand::ofNumber(places < -20 ? Number() : x.num.rounded(int(places)));
            }
            // Evaluates the condition and then just the chosen branch, so IF(A1=0,0,1/A1) never
            // divides by zero and a custom function in the other branch isn't called. A text as
            // the condition gives #VALUE!.
            case Builtin::If: {
                const Operand c = scalar(eval(arg(n, 0)));
                bool yes = false;
                switch (c.kind) {
                case Operand::Kind::Error: return c;
                case Operand::Kind::Number: yes = !c.num.isZero(); break;
                case Operand::Kind::Bool: yes = c.boolean; break;
                case Operand::Kind::Empty: yes = false; break;
                default: return Operand::ofError(ErrorCode::Value);
                }
                // Without a third argument a false condition yields FALSE. The check has to come
                // before arg(n, 2), which would otherwise read past this call's arguments.
                if (!yes && n.argCount < 3)
                    return Operand::ofBool(false);
                // Not reduced by scalar, so a branch may hand a range on: SUM(IF(A1,B1:B3,0)) adds
                // up the cells of B1:B3.
                return eval(arg(n, yes ? 1 : 2));
            }
            case Builtin::None: return custom(n);
            }
        } catch (const NumberOverflow&) {
            return Operand::ofError(ErrorCode::Num);
        }
        return Operand::ofError(ErrorCode::Value);
    }

    // Looks up the handler, evaluates the arguments, calls it and converts what it set. An unknown
    // name or too many arguments return before any argument is evaluated, so no nested handler
    // runs for a call that can't be made.
    Operand custom(const FormulaNode& n)
    {
        const CustomFunctionEntry* entry = src_.customFunction(n.text);
        if (!entry)
            return Operand::ofError(ErrorCode::Name);
        // Fewer arguments than registered are allowed; FunctionCall reports the ones not written
        // as Missing.
        if (n.argCount > entry->argCount)
            return Operand::ofError(ErrorCode::Value);
        QVector<FunctionArg> args;
        args.reserve(n.argCount);
        for (int i = 0; i < n.argCount; ++i) {
            FunctionArg a;
            const int ai = arg(n, i);
            // Must be asked of the node: eval turns an omitted argument into an empty operand,
            // which would then be marked Ok. A reference to a blank cell does get Ok, with the
            // kind Empty.
            if (node(ai).kind == FormulaNode::Kind::Missing) {
                args.append(a);
                continue;
            }
            // A range of several cells becomes an error here, while a one-cell range passes its
            // value.
            const Operand o = scalar(eval(ai));
            a.status = ArgStatus::Ok;
            switch (o.kind) {
            case Operand::Kind::Empty: break;
            case Operand::Kind::Number:
                a.kind = FunctionArg::Kind::Number;
                a.number = o.num;
                break;
            case Operand::Kind::Text:
                a.kind = FunctionArg::Kind::Text;
                a.text = o.text;
                break;
            case Operand::Kind::Bool:
                a.kind = FunctionArg::Kind::Bool;
                a.boolean = o.boolean;
                break;
            // An error argument doesn't stop the call; the handler runs and can learn of it
            // through status.
            default: a.status = ArgStatus::Error; break;
            }
            args.append(a);
        }
        FunctionCall fc(n.text, entry->argCount, cell_, std::move(args));
        try {
            entry->fn(fc);
        } catch (const std::exception&) {
            // A handler that throws a std::exception counts as one that set nothing. The walk goes
            // on with an empty operand, so in 1+F() the sum is still worked out, but run reports
            // the whole formula as unanswered.
            answered_ = false;
            return Operand{};
        }
        switch (fc.result()) {
        case FunctionCall::Result::Number: return Operand::ofNumber(fc.resultNumber());
        case FunctionCall::Result::Text: return Operand::ofText(fc.resultText());
        case FunctionCall::Result::None: break;
        }
        answered_ = false;
        return Operand{};
    }

    const Formula& f_;
    CellAddress cell_;
    const CellSource& src_;
    // Only ever goes from true to false, so one unanswered call marks the formula, whatever later
    // calls return.
    bool answered_ = true;
};

} // namespace

// Builds a new Evaluator for each call, so an unanswered function in one formula doesn't affect
// the next.
Evaluation evaluate(const Formula& formula, const CellAddress& cell, const CellSource& source)
{
    return Evaluator(formula, cell, source).run();
}

} // namespace qz::sheet
