/*
 * Turns formula text into a flat list of nodes that refer to each other by index, along with the
 * call arguments and the blocks of cells read. A scanner hands one token at a time to a recursive
 * descent parser with one method per level of precedence, each calling the next tighter one for
 * its operands. Operands are added before the node that uses them, so they have lower indices than
 * it. A fault is thrown from wherever it is found and becomes an error text in the static entry
 * point, which drops the half-built result.
 */
#include "platform/sheet/formula.h"

#include <QRegularExpression>
#include <algorithm>

namespace qz::sheet {

namespace {

enum class Tok { End, Number, Text, Name, Op, LParen, RParen, Comma, Colon };

// start and length give the place in the source, quotes included for a text token, so length can
// differ from the size of text.
struct Token {
    Tok kind = Tok::End;
    int start = 0;
    int length = 0;
    QString text; // Text: the text without quotes; Name and Op: as written
};

// "$" counts as a letter here so that $A$1 arrives as one token, which cellRef() then takes apart.
bool isNameStart(QChar c)
{
    return c.isLetter() || c == u'_' || c == u'$';
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'.';
}

struct ParseError {
    QString text;
};

// Both bounds are inclusive, and empty arguments count: IF(A1,,2) has three.
struct BuiltinDef {
    const char* name;
    Builtin id;
    int minArgs;
    int maxArgs;
};

constexpr BuiltinDef kBuiltins[] = {
    {"SUM", Builtin::Sum, 1, 255}, {"ABS", Builtin::Abs, 1, 1}, {"ROUND", Builtin::Round, 2, 2},
    {"IF", Builtin::If, 2, 3},     {"MIN", Builtin::Min, 1, 255}, {"MAX", Builtin::Max, 1, 255},
    {"AVERAGE", Builtin::Average, 1, 255},
};

// Null is not a fault in itself: call() then leaves the node's builtin at None.
const BuiltinDef* findBuiltin(const QString& name)
{
    for (const BuiltinDef& b : kBuiltins)
        if (name.compare(QLatin1String(b.name), Qt::CaseInsensitive) == 0)
            return &b;
    return nullptr;
}

} // namespace

// Good for one run() only, since position, depth and collected nodes are not reset. It keeps
// references to the text and the Formula, so both must outlive it.
class FormulaParser {
public:
    FormulaParser(const QString& text, Formula& f) : s_(text), f_(f) {}

    void run()
    {
        skipBlanks();
        // Only one "=" is skipped. In "==1" the second is read as an operator and fails in
        // primary() for want of an operand.
        if (pos_ < s_.size() && s_[pos_] == u'=')
            ++pos_;
        next();
        if (tok_.kind == Tok::End)
            fail(QStringLiteral("公式为空"));
        f_.root_ = comparison();
        // comparison() stops at the first token it cannot use, so whatever is left over is a
        // fault, such as the 2 in "1 2" or the bracket in "1)".
        if (tok_.kind != Tok::End)
            fail(tok_.kind == Tok::RParen ? QStringLiteral("右括号多余") : QStringLiteral("“%1”处公式有误").arg(tokenText()));
    }

private:
    // Being noreturn lets primary() end its failing cases without a return value or a break.
    [[noreturn]] void fail(const QString& text) { throw ParseError{text}; }

    QString tokenText() const { return s_.mid(tok_.start, tok_.length); }

    void skipBlanks()
    {
        while (pos_ < s_.size() && s_[pos_].isSpace())
            ++pos_;
    }

    // Replaces tok_ with the token at pos_ and moves pos_ past it. Callers that still need the old
    // token must copy it first. At the end of the text it yields End with length 0, however often
    // it is called.
    void next()
    {
        skipBlanks();
        tok_ = Token{};
        tok_.start = int(pos_);
        if (pos_ >= s_.size()) {
            tok_.kind = Tok::End;
            return;
        }
        const QChar c = s_[pos_];
        if (c.isDigit() || (c == u'.' && pos_ + 1 < s_.size() && s_[pos_ + 1].isDigit())) {
            qsizetype i = pos_;
            // Digits and points are taken greedily, so "1.2.3" is one token and Number::parse()
            // decides whether it is a number.
            while (i < s_.size() && (s_[i].isDigit() || s_[i] == u'.'))
                ++i;
            // The exponent is taken only when a digit follows the "e" and its optional sign.
            // "2e-3" is one token, while "2e" gives the number 2 and then the name e.
            if (i < s_.size() && (s_[i] == u'e' || s_[i] == u'E')) {
                qsizetype j = i + 1;
                if (j < s_.size() && (s_[j] == u'+' || s_[j] == u'-'))
                    ++j;
                if (j < s_.size() && s_[j].isDigit()) {
                    while (j < s_.size() && s_[j].isDigit())
                        ++j;
                    i = j;
                }
            }
            tok_.kind = Tok::Number;
            tok_.text = s_.mid(pos_, i - pos_);
            pos_ = i;
        } else if (c == u'"') {
            QString t;
            qsizetype i = pos_ + 1;
            for (;;) {
                if (i >= s_.size())
                    fail(QStringLiteral("文本缺少结束的引号"));
                if (s_[i] == u'"') {
                    // A doubled quote stands for one quote and does not end the text: "a""b" in
                    // the formula yields a"b.
                    if (i + 1 < s_.size() && s_[i + 1] == u'"') {
                        t += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                t += s_[i++];
            }
            tok_.kind = Tok::Text;
            tok_.text = t;
            pos_ = i;
        } else if (isNameStart(c)) {
            qsizetype i = pos_;
            while (i < s_.size() && isNameChar(s_[i]))
                ++i;
            tok_.kind = Tok::Name;
            tok_.text = s_.mid(pos_, i - pos_);
            pos_ = i;
        } else if (c == u'(' || c == u')' || c == u',' || c == u':') {
            tok_.kind = c == u'(' ? Tok::LParen : c == u')' ? Tok::RParen : c == u',' ? Tok::Comma : Tok::Colon;
            ++pos_;
        } else if (QStringLiteral("+-*/^&=<>").contains(c)) {
            qsizetype i = pos_ + 1;
            // The two-character operators are tried first, otherwise "<=" would be split into "<"
            // and "=".
            if ((c == u'<' || c == u'>') && i < s_.size() && s_[i] == u'=')
                ++i;
            else if (c == u'<' && i < s_.size() && s_[i] == u'>')
                ++i;
            tok_.kind = Tok::Op;
            tok_.text = s_.mid(pos_, i - pos_);
            pos_ = i;
        } else {
            fail(QStringLiteral("无法识别的字符“%1”").arg(c));
        }
        tok_.length = int(pos_ - tok_.start);
    }

    // Adds a node; refuses a tree deeper than the evaluator goes.
    int add(FormulaNode n)
    {
        // A node is one level deeper than its deepest operand or argument, and a leaf has depth 1.
        // In 1+1+1 the first sum has depth 2 and the second 3, so a chain of 1000 operands just
        // fits and 1001 fail.
        int d = 0;
        if (n.left >= 0)
            d = std::max(d, depths_[n.left]);
        if (n.right >= 0)
            d = std::max(d, depths_[n.right]);
        for (int a : pendingArgs_)
            d = std::max(d, depths_[a]);
        pendingArgs_.clear();
        if (d + 1 > kMaxTreeDepth)
            fail(QStringLiteral("公式过长或嵌套过深"));
        // depths_ and nodes_ must grow together, as both are looked up by the same node index.
        depths_.push_back(d + 1);
        f_.nodes_.push_back(std::move(n));
        return int(f_.nodes_.size() - 1);
    }

    // The node's place in the text is that of the operator token, not of the whole expression.
    int binary(Op op, int left, int right, const Token& at)
    {
        FormulaNode n;
        n.kind = FormulaNode::Kind::Binary;
        n.op = op;
        n.left = left;
        n.right = right;
        n.start = at.start;
        n.length = at.length;
        return add(std::move(n));
    }

    bool isOp(const char* op) const { return tok_.kind == Tok::Op && tok_.text == QLatin1String(op); }

    // Loosest level. The loop makes operators of equal rank group from the left, so 1<2<3 is read
    // as (1<2)<3; the levels below work the same way.
    int comparison()
    {
        int left = concat();
        for (;;) {
            Op op;
            if (isOp("="))
                op = Op::Eq;
            else if (isOp("<>"))
                op = Op::Ne;
            else if (isOp("<"))
                op = Op::Lt;
            else if (isOp("<="))
                op = Op::Le;
            else if (isOp(">"))
                op = Op::Gt;
            else if (isOp(">="))
                op = Op::Ge;
            else
                return left;
            const Token at = tok_;
            next();
            left = binary(op, left, concat(), at);
        }
    }

    int concat()
    {
        int left = additive();
        while (isOp("&")) {
            const Token at = tok_;
            next();
            left = binary(Op::Concat, left, additive(), at);
        }
        return left;
    }

    int additive()
    {
        int left = multiplicative();
        while (isOp("+") || isOp("-")) {
            const Token at = tok_;
            const Op op = isOp("+") ? Op::Add : Op::Sub;
            next();
            left = binary(op, left, multiplicative(), at);
        }
        return left;
    }

    int multiplicative()
    {
        int left = power();
        while (isOp("*") || isOp("/")) {
            const Token at = tok_;
            const Op op = isOp("*") ? Op::Mul : Op::Div;
            next();
            left = binary(op, left, power(), at);
        }
        return left;
    }

    // Signs bind tighter than "^", so -2^2 is (-2)^2, and 2^-1 needs no parentheses. Powers also
    // group from the left: 2^3^2 is (2^3)^2, which is 64.
    int power()
    {
        int left = unary();
        while (isOp("^")) {
            const Token at = tok_;
            next();
            left = binary(Op::Pow, left, unary(), at);
        }
        return left;
    }

    int unary()
    {
        if (isOp("-") || isOp("+")) {
            FormulaNode n;
            n.kind = FormulaNode::Kind::Unary;
            n.op = isOp("-") ? Op::Neg : Op::Plus;
            n.start = tok_.start;
            n.length = tok_.length;
            // Each sign recurses, so a long run such as "----1" has to be limited like nested
            // parentheses.
            if (++depth_ > kMaxDepth)
                fail(QStringLiteral("公式嵌套过深"));
            next();
            n.left = unary();
            --depth_;
            return add(std::move(n));
        }
        return primary();
    }

    // Returns nothing when the name does not have the shape of a reference, but throws when it
    // does and lies outside the sheet, as A0 does. Nine digits at most keep the row within an int.
    std::optional<CellRef> cellRef(const QString& name, int start)
    {
        static const QRegularExpression re(QStringLiteral("^(\\$?)([A-Za-z]{1,3})(\\$?)([0-9]{1,9})$"));
        const auto m = re.match(name);
        if (!m.hasMatch())
            return std::nullopt;
        const std::optional<int> column = columnNumber(m.capturedView(2));
        bool ok = false;
        const int row = m.captured(4).toInt(&ok);
        if (!column || !ok || row < 1 || row > kMaxRows) {
            pos_ = start;
            fail(QStringLiteral("引用“%1”超出表格范围").arg(name));
        }
        // The "$" before the letters fixes the column and the one before the digits the row, hence
        // group 3 ahead of group 1.
        return CellRef{row, *column, !m.captured(3).isEmpty(), !m.captured(1).isEmpty()};
    }

    int primary()
    {
        const Token at = tok_;
        switch (tok_.kind) {
        case Tok::Number: {
            bool tooLarge = false;
            const std::optional<Number> n = Number::parse(tok_.text, &tooLarge);
            if (!n)
                fail(tooLarge ? QStringLiteral("数值“%1”超出允许的范围").arg(tok_.text)
                              : QStringLiteral("“%1”不是数值").arg(tok_.text));
            FormulaNode node;
            node.kind = FormulaNode::Kind::Number;
            node.number = *n;
            node.start = at.start;
            node.length = at.length;
            next();
            return add(std::move(node));
        }
        case Tok::Text: {
            FormulaNode node;
            node.kind = FormulaNode::Kind::Text;
            node.text = tok_.text;
            node.start = at.start;
            node.length = at.length;
            next();
            return add(std::move(node));
        }
        case Tok::LParen: {
            if (++depth_ > kMaxDepth)
                fail(QStringLiteral("公式嵌套过深"));
            next();
            const int inner = comparison();
            if (tok_.kind != Tok::RParen)
                fail(QStringLiteral("缺少右括号"));
            --depth_;
            next();
            // Parentheses leave no node of their own; they show only in the shape of the tree.
            return inner;
        }
        case Tok::Name:
            return name();
        case Tok::End:
            fail(QStringLiteral("公式不完整"));
        default:
            fail(QStringLiteral("“%1”处缺少运算对象").arg(tokenText()));
        }
    }

    int name()
    {
        const Token at = tok_;
        next();
        // The token after the name decides: A1(2) is a call of a function named A1, while A1 alone
        // is a cell.
        if (tok_.kind == Tok::LParen)
            return call(at);
        const std::optional<CellRef> first = cellRef(at.text, at.start);
        if (!first)
            fail(QStringLiteral("无法识别的名称“%1”").arg(at.text));
        FormulaNode node;
        node.ref = *first;
        node.start = at.start;
        node.length = at.length;
        if (tok_.kind != Tok::Colon) {
            node.kind = FormulaNode::Kind::Ref;
            f_.precedents_.push_back({first->row, first->column, first->row, first->column});
            return add(std::move(node));
        }
        next();
        const Token second = tok_;
        std::optional<CellRef> last;
        if (tok_.kind == Tok::Name)
            last = cellRef(tok_.text, tok_.start);
        if (!last)
            fail(QStringLiteral("区域“%1:”的结束单元格有误").arg(at.text));
        next();
        node.kind = FormulaNode::Kind::Range;
        node.ref2 = *last;
        // Covers the text from the first corner to the end of the second, blanks and colon
        // included: "A1 : B3" at 0 gives 5 + 2 - 0 = 7.
        node.length = second.start + second.length - at.start;
        // The node keeps the corners as written, but precedents need first <= last: C9:A1 is
        // stored as rows 1 to 9, columns 1 to 3.
        f_.precedents_.push_back({std::min(first->row, last->row), std::min(first->column, last->column),
                                  std::max(first->row, last->row), std::max(first->column, last->column)});
        return add(std::move(node));
    }

    // at is the name token; the current token is the opening parenthesis.
    int call(const Token& at)
    {
        static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.]*$"));
        // Names may contain "$" or letters beyond A-Z by the scanner's rules; those are refused as
        // function names.
        if (!plain.match(at.text).hasMatch())
            fail(QStringLiteral("函数名“%1”无效").arg(at.text));
        if (++depth_ > kMaxDepth)
            fail(QStringLiteral("公式嵌套过深"));
        next(); // past "("
        std::vector<int> args;
        if (tok_.kind == Tok::RParen) {
            next();
        } else {
            for (;;) {
                // A comma or closing parenthesis where an argument should start means an empty
                // one. f() has no arguments, but f(,) has two and f(a,) has a and an empty one.
                if (tok_.kind == Tok::Comma || tok_.kind == Tok::RParen) {
                    FormulaNode missing;
                    missing.kind = FormulaNode::Kind::Missing;
                    missing.start = tok_.start;
                    args.push_back(add(std::move(missing)));
                } else {
                    args.push_back(comparison());
                }
                if (tok_.kind == Tok::Comma) {
                    next();
                    continue;
                }
                if (tok_.kind == Tok::RParen) {
                    next();
                    break;
                }
                fail(tok_.kind == Tok::End ? QStringLiteral("函数“%1”缺少右括号").arg(at.text)
                                           : QStringLiteral("“%1”处公式有误").arg(tokenText()));
            }
        }
        --depth_;
        FormulaNode node;
        node.kind = FormulaNode::Kind::Call;
        node.text = at.text;
        node.start = at.start;
        node.length = at.length;
        if (const BuiltinDef* b = findBuiltin(at.text)) {
            if (int(args.size()) < b->minArgs || int(args.size()) > b->maxArgs)
                fail(QStringLiteral("函数“%1”的参数个数不对").arg(at.text));
            node.builtin = b->id;
        }
        // Appended only after all arguments are parsed, because nested calls append theirs
        // meanwhile and each call needs an unbroken run. SUM(1,ABS(2)) stores ABS's argument at 0,
        // then SUM's two from 1.
        node.firstArg = int(f_.args_.size());
        node.argCount = int(args.size());
        f_.args_.insert(f_.args_.end(), args.begin(), args.end());
        // Must come directly before add(), which uses the list for the depth of this node and then
        // clears it.
        pendingArgs_ = args;
        return add(std::move(node));
    }

    // Limits the recursion of the parser itself. It counts levels open at the moment, so depth_
    // goes down again when one closes.
    static constexpr int kMaxDepth = 200;      // nested parentheses, signs and calls
    static constexpr int kMaxTreeDepth = 1000; // operations in a row included
    std::vector<int> depths_;
    std::vector<int> pendingArgs_;
    const QString& s_;
    Formula& f_;
    qsizetype pos_ = 0;
    Token tok_;
    int depth_ = 0;
};

bool isBuiltinFunction(const QString& name)
{
    return findBuiltin(name) != nullptr;
}

// When parsing fails the result is null and error, if given, is set; on success error is cleared.
std::shared_ptr<const Formula> Formula::parse(const QString& text, QString* error)
{
    auto f = std::make_shared<Formula>();
    f->text_ = text;
    try {
        FormulaParser(text, *f).run();
    } catch (const ParseError& e) {
        if (error)
            *error = e.text;
        return nullptr;
    }
    if (error)
        error->clear();
    return f;
}

} // namespace qz::sheet
