// The formula engine on a headless workbook: parsing and refusals, the
// operators and built-in functions, references and ranges, recalculation of
// dependents and cycles, and custom functions with their argument status.
#include "platform/sheet/workbook.h"

#include <gtest/gtest.h>

using namespace qz::sheet;
using qz::Decimal;

namespace {

// Splits a name into its leading letters and the digits after them, on page 0: "C3" gives row 3,
// column 3. Letters that are no column give column 0 and a missing number gives row 0.
CellAddress at(const char* name)
{
    const QString s = QString::fromLatin1(name);
    int i = 0;
    while (i < s.size() && s[i].isLetter())
        ++i;
    return CellAddress{0, s.mid(i).toInt(), columnNumber(QStringView(s).left(i)).value_or(0)};
}

// Throws when the text is no Decimal, so a mistyped figure ends the test at its source.
CellValue num(const char* text)
{
    return CellValue::number(Decimal::parse(QString::fromLatin1(text)).value());
}

// GoogleTest builds a new fixture for each test, so each starts with an empty workbook. Formulas
// under test go into Z1, which the tests therefore leave free of their own data.
class SheetTest : public ::testing::Test {
protected:
    Workbook book;
    void set(const char* cell, const char* value) { book.setValue(at(cell), num(value)); }
    void text(const char* cell, const QString& t) { book.setValue(at(cell), CellValue::text(t)); }
    // The shown text of a formula put into Z1.
    std::string calc(const QString& formula)
    {
        // A refused formula leaves the cell as it was, so after a refusal the text returned below
        // is still that of the previous case. The failure recorded here tells the two apart.
        const QString err = book.setFormula(at("Z1"), formula);
        EXPECT_TRUE(err.isEmpty()) << formula.toStdString() << ": " << err.toStdString();
        return book.text(at("Z1")).toStdString();
    }
    std::string shown(const char* cell) { return book.text(at(cell)).toStdString(); }
};

} // namespace

TEST(SheetCells, ColumnLettersBothWays)
{
    EXPECT_EQ(columnLetters(1), "A");
    EXPECT_EQ(columnLetters(26), "Z");
    EXPECT_EQ(columnLetters(27), "AA");
    EXPECT_EQ(columnLetters(52), "AZ");
    // 26 * 26 + 26 = 702 is the last column of two letters; a third letter is refused in both
    // directions.
    EXPECT_EQ(columnLetters(702), "ZZ");
    EXPECT_EQ(columnLetters(703), "");
    EXPECT_EQ(columnNumber(u"aa"), 27);
    EXPECT_EQ(columnNumber(u"ZZ"), 702);
    EXPECT_FALSE(columnNumber(u"AAA"));
    EXPECT_FALSE(columnNumber(u"A1"));
    EXPECT_FALSE(columnNumber(u""));
}

TEST_F(SheetTest, ArithmeticIsExactAndRoundsOnceToSixPlaces)
{
    set("A1", "1");
    set("A2", "3");
    set("A3", "300");
    // A1/A2*A3 shows that steps are not rounded to six places: 0.333333 * 300 would give 99.9999,
    // not 100. A range of one cell, A1:A1, serves as a single value, while A1:A3 does not.
    const struct {
        const char* formula;
        const char* shown;
    } cases[] = {
        {"=0.1+0.2", "0.3"},
        {"=A1/A2*A3", "100"},
        {"A1/A2", "0.333333"},
        {"=2/3", "0.666667"},
        {"= 1 + 2 * 3", "7"},
        {"=(1+2)*3", "9"},
        {"=2^3^2", "64"},        // left to right
        {"=-2^2", "4"},          // the sign binds first
        {"=2*-3", "-6"},
        {"=--4", "4"},
        {"=10-2-3", "5"},
        {"=1/0", "#DIV/0!"},
        {"=0^0", "#NUM!"},
        {"=(-8)^0.5", "#NUM!"},
        {"=10000000000*10000000000", "#NUM!"},
        {"=9999999999999*1", "#NUM!"}, // beyond what a cell keeps
        {"=\"3\"+1", "4"},
        {"=\"abc\"+1", "#VALUE!"},
        {"=Z9+1", "1"},          // an empty cell is 0
        {"=A1:A3", "#VALUE!"},
        {"=A1:A1*2", "2"},
        {"=1.0000005", "1.000001"},
        {"=-1.0000005", "-1.000001"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(calc(QString::fromUtf8(c.formula)), c.shown) << c.formula;
}

TEST_F(SheetTest, TextsComparisonsAndConcatenation)
{
    set("A1", "5");
    text("B1", QStringLiteral("Ab"));
    // Joining a number to a text uses the six-place text a cell would show, hence 0.333333 for
    // 1/3. Joining and adding both bind before comparing, so the last case compares "a1" with
    // "a2".
    const struct {
        const char* formula;
        const char* shown;
    } cases[] = {
        {"=\"say \"\"hi\"\"\"", "say \"hi\""},
        {"=\"\"", ""},
        {"=\"x\"&A1&\"y\"", "x5y"},
        {"=1/3&\"\"", "0.333333"},
        {"=A1>4", "TRUE"},
        {"=A1<=4", "FALSE"},
        {"=A1=5", "TRUE"},
        {"=A1<>5", "FALSE"},
        {"=B1=\"ab\"", "TRUE"},   // texts compare without regard to case
        {"=B1<\"b\"", "TRUE"},
        {"=1<\"0\"", "TRUE"},     // numbers before texts
        {"=Z9=0", "TRUE"},
        {"=Z9=\"\"", "TRUE"},
        {"=1+2>=3", "TRUE"},
        {"=\"a\"&1<\"a2\"", "TRUE"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(calc(QString::fromUtf8(c.formula)), c.shown) << c.formula;
}

TEST_F(SheetTest, BuiltinFunctions)
{
    set("A1", "1.5");
    set("A2", "-4");
    text("A3", QStringLiteral("7"));
    set("B1", "10");
    set("B2", "0.25");
    // The first sum is 1.5 - 4 + 7 + 10 + 0.25 = 14.75. An argument left out between commas adds
    // nothing, and a range without figures has the maximum 0. ROUND changes the value itself and
    // not just its display, so 0.33 * 3 is 0.99.
    const struct {
        const char* formula;
        const char* shown;
    } cases[] = {
        {"=SUM(A1:B3)", "14.75"},      // the figure held as text in A3 counts
        {"=sum(A1,A2,\"7\")", "4.5"},  // a text written in the call counts
        {"=SUM(A3)", "7"},
        {"=SUM(B2:A1)", "7.75"},       // corners in any order
        {"=SUM(A1:A2,,3)", "0.5"},
        {"=Min(A1:B2)", "-4"},
        {"=MAX(A1:B2, 11)", "11"},
        {"=MAX(C1:C9)", "0"},
        {"=ABS(A2)", "4"},
        {"=ROUND(2.5,0)", "3"},
        {"=ROUND(-2.5,0)", "-3"},
        {"=ROUND(1234.5678,-2)", "1200"},
        {"=ROUND(1/3,2)*3", "0.99"},
        {"=ROUND(A1,1.9)", "1.5"},
        {"=IF(A1>1,\"big\",\"small\")", "big"},
        {"=IF(A2>1,\"big\")", "FALSE"},
        {"=IF(0,1/0,2)", "2"},         // the branch not taken is not calculated
        {"=IF(\"x\",1,2)", "#VALUE!"},
        {"=IF(Z9,1,2)", "2"},
        {"=SUM(1/0,1)", "#DIV/0!"},
        {"=ABS(\"x\")", "#VALUE!"},
        {"=NOSUCH(1)", "#NAME?"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(calc(QString::fromUtf8(c.formula)), c.shown) << c.formula;
}

// A total reads its cells as arithmetic does: a figure held as text (pasted,
// typed before, fetched from another report) counts, a text that is no
// figure is an error value rather than a line silently left out.
TEST_F(SheetTest, TotalsCountFiguresHeldAsTextAndRefuseOtherTexts)
{
    set("A1", "5");
    text("A2", QStringLiteral("5"));
    text("A3", QStringLiteral(" 1,234.50 "));
    text("A4", QStringLiteral("  "));
    // A5 empty
    book.setValue(at("A6"), CellValue::boolean(true));
    text("B1", QStringLiteral("合计"));
    text("B2", QStringLiteral("1,23"));
    text("B3", QStringLiteral("123456789012345678901234"));
    text("B4", QStringLiteral("12345678901234"));
    book.setValue(at("B5"), CellValue::error(ErrorCode::DivZero));
    // The sum over A1:A6 is 5 + 5 + 1234.5 = 1244.5. The average divides that by 3, not 6, because
    // the blank text, the empty cell and the truth value are left out of the count as well as of
    // the sum.
    const struct {
        const char* formula;
        const char* shown;
    } cases[] = {
        {"=SUM(A1:A2)", "10"},
        {"=A1+A2", "10"},
        {"=SUM(A1:A6)", "1244.5"}, // blanks, empty cells and truth values pass
        {"=SUM(A2,A3)", "1239.5"},
        {"=A3*2", "2469"},
        {"=AVERAGE(A1:A6)", "414.833333"},
        {"=MIN(A1:A3)", "5"},
        {"=MAX(A2:A6)", "1234.5"},
        {"=SUM(A1:B1)", "#VALUE!"},
        {"=SUM(B1)", "#VALUE!"},
        {"=MAX(A1:A3,B1)", "#VALUE!"},
        {"=SUM(B2)", "#VALUE!"}, // no grouping by thousands
        {"=B2+0", "#VALUE!"},
        {"=SUM(B3)", "#NUM!"},   // a figure beyond the engine's range
        {"=B3+0", "#NUM!"},
        {"=SUM(B4)", "#NUM!"},   // within the engine, beyond a cell
        {"=SUM(B5,A1)", "#DIV/0!"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(calc(QString::fromUtf8(c.formula)), c.shown) << c.formula;
}

TEST_F(SheetTest, RefusesWhatIsNoFormulaAndKeepsTheCell)
{
    // This formula and its result 2 must survive each refusal below.
    ASSERT_EQ(book.setFormula(at("A1"), "=1+1"), "");
    // These are faults of form: unfinished expressions, unknown bare names, references outside the
    // sheet, wrong argument counts. A well-formed call of an unknown function such as NOSUCH(1) is
    // different: it is accepted and shows #NAME?.
    for (const char* bad : {"=", "  ", "=1+", "=(1", "=1)", "=\"abc", "=A0", "=AAAA1", "=A65537", "=foo", "=foo bar",
                            "=SUM()", "=ROUND(1)", "=IF(1)", "=1..2", "=#", "=A1:", "=A1:5", "=1 2", "=SUM(1,2"}) {
        const QString err = book.setFormula(at("A1"), QString::fromLatin1(bad));
        EXPECT_FALSE(err.isEmpty()) << bad;
        EXPECT_EQ(book.formula(at("A1")), "=1+1") << bad;
    }
    // Three hundred open brackets must come back as an ordinary refusal, however deep the nesting
    // goes.
    QString deep = QStringLiteral("=");
    for (int i = 0; i < 300; ++i)
        deep += QStringLiteral("(");
    EXPECT_FALSE(book.setFormula(at("A1"), deep + "1").isEmpty());
    // This sum of 2001 terms is correctly written, so it is refused for its length alone.
    QString longSum = QStringLiteral("=1");
    for (int i = 0; i < 2000; ++i)
        longSum += QStringLiteral("+1");
    EXPECT_FALSE(book.setFormula(at("A1"), longSum).isEmpty());
    // Rows count from 1, so row 0 is no cell. Formulas report a refusal by a message, values by
    // false.
    EXPECT_FALSE(book.setFormula(CellAddress{0, 0, 1}, "=1").isEmpty());
    EXPECT_FALSE(book.setValue(CellAddress{0, 1, kMaxColumns + 1}, num("1")));
    EXPECT_EQ(shown("A1"), "2");
}

TEST_F(SheetTest, FormulaTextReadsBackAsSetAndEmptyTextKeepsTheValue)
{
    set("A1", "2");
    // The text is kept exactly as typed, with its spaces, small letters and dollar signs, while
    // the calculation reads both references as A1: 2 * 2 = 4.
    ASSERT_EQ(book.setFormula(at("B1"), " = a1 *  $A$1 "), "");
    EXPECT_EQ(book.formula(at("B1")), " = a1 *  $A$1 ");
    EXPECT_EQ(shown("B1"), "4");
    // An empty text removes the formula and leaves its last result behind as a plain value. A text
    // of spaces is not the same: it is refused, as the test above shows.
    ASSERT_EQ(book.setFormula(at("B1"), ""), "");
    EXPECT_EQ(book.formula(at("B1")), "");
    EXPECT_EQ(shown("B1"), "4");
    set("A1", "3"); // no formula any more: nothing follows
    EXPECT_EQ(shown("B1"), "4");
    book.setValue(at("B1"), num("8"));
    EXPECT_EQ(shown("B1"), "8");
}

TEST_F(SheetTest, DependentsFollowAndCyclesGiveAnErrorValue)
{
    set("A1", "1");
    ASSERT_EQ(book.setFormula(at("B1"), "=A1*2"), "");
    // C1 reads D1 before D1 has a formula, so the order in which formulas are entered must not
    // matter. Once all are set, C1 is 1 + 2 + 3 = 6.
    ASSERT_EQ(book.setFormula(at("C1"), "=SUM(A1:B1)+D1"), "");
    ASSERT_EQ(book.setFormula(at("D1"), "=B1+1"), "");
    EXPECT_EQ(shown("C1"), "6");
    set("A1", "10");
    EXPECT_EQ(shown("B1"), "20");
    EXPECT_EQ(shown("D1"), "21");
    // D1 must be calculated before C1, which reads it both directly and, through B1, indirectly:
    // 10 + 20 + 21 = 51.
    EXPECT_EQ(shown("C1"), "51");
    // A value typed over a formula ends its formula; its readers follow.
    book.setValue(at("B1"), num("1"));
    EXPECT_EQ(shown("D1"), "2");
    // B1 is now the plain 1, so D1 is 2 and C1 is 10 + 1 + 2 = 13.
    EXPECT_EQ(shown("C1"), "13");

    ASSERT_EQ(book.setFormula(at("E1"), "=F1+1"), "");
    // This closes the loop, yet setting the formula succeeds: a cycle is a result the cells show,
    // not a reason to refuse.
    ASSERT_EQ(book.setFormula(at("F1"), "=E1+1"), "");
    ASSERT_EQ(book.setFormula(at("G1"), "=F1*2"), "");
    EXPECT_EQ(shown("E1"), "#CYCLE!");
    EXPECT_EQ(shown("F1"), "#CYCLE!");
    // G1 is not part of the loop but reads a cell that is, so it shows the same error.
    EXPECT_EQ(shown("G1"), "#CYCLE!");
    // A range that contains the formula's own cell is a cycle too.
    ASSERT_EQ(book.setFormula(at("H1"), "=SUM(H1:H2)"), "");
    EXPECT_EQ(shown("H1"), "#CYCLE!");
    // Replacing one member by a constant frees the whole group: E1 becomes 3 + 1 and G1 becomes 3
    // * 2.
    ASSERT_EQ(book.setFormula(at("F1"), "=3"), "");
    EXPECT_EQ(shown("E1"), "4");
    EXPECT_EQ(shown("G1"), "6");
}

TEST_F(SheetTest, LongChainsRecalculateInOrder)
{
    // With automatic calculation off, the ten thousand settings below calculate nothing until
    // recalculate is called.
    book.setAutoCalc(false);
    const int n = 5000;
    for (int i = 1; i <= n; ++i) {
        book.setValue(CellAddress{0, i, 1}, CellValue::number(Decimal(1)));
        // Each row doubles the sum of ten cells of column A and adds the B cell above, so the last
        // B depends on a chain of 5000 formulas. The first row has no B above it and starts the
        // chain.
        const QString f = i == 1 ? QStringLiteral("=SUM(A1:A10)*2")
                                 : QStringLiteral("=SUM(A%1:A%2)*2+B%3").arg(i).arg(i + 9).arg(i - 1);
        ASSERT_EQ(book.setFormula(CellAddress{0, i, 2}, f), "");
    }
    // A formula not yet calculated shows an empty text.
    EXPECT_EQ(book.text(CellAddress{0, n, 2}), "");
    book.recalculate();
    // Rows n-8 .. n sum fewer ones.
    qint64 total = 0;
    // The last rows reach past the data: row 4992 finds nine ones and row 5000 a single one. The
    // total is 2 * (4991 * 10 + 45) = 99910.
    for (int i = 1; i <= n; ++i)
        total += 2 * std::min(10, n - i + 1);
    EXPECT_EQ(book.text(CellAddress{0, n, 2}), QString::number(total));
    book.setAutoCalc(true);
    // A1 lies only in the first row's sum, so raising it by 1 adds 2 there, and that must travel
    // down the whole chain to the last row.
    book.setValue(CellAddress{0, 1, 1}, CellValue::number(Decimal(2)));
    EXPECT_EQ(book.text(CellAddress{0, n, 2}), QString::number(total + 2));
}

TEST_F(SheetTest, CustomFunctionsGetTheCellAndTheArgumentStatus)
{
    struct Seen {
        QString name;
        CellAddress cell;
        QVector<ArgStatus> status;
        QStringList texts;
        QVector<std::optional<qint32>> wholes;
    };
    // The function below fills this list by reference, so the workbook must not calculate PROBE
    // after this test's body has ended.
    QVector<Seen> seen;
    ASSERT_TRUE(book.addCustomFunction("Probe", 4, [&](FunctionCall& c) {
        Seen s{c.name(), c.cell(), {}, {}, {}};
        for (int i = 0; i < c.argCount(); ++i) {
            s.status << c.status(i);
            s.texts << c.text(i);
            s.wholes << c.whole(i);
        }
        seen << s;
        // The result is the argument count the function was told, which lets the shown sum reveal
        // it.
        c.setNumber(Decimal(c.argCount()));
    }));
    set("A1", "2008");
    text("A2", QStringLiteral(" 12 "));
    // The second call writes three arguments of the four declared. The function still sees four,
    // the last one with the status Missing, so the cell shows 4 + 4 = 8.
    ASSERT_EQ(book.setFormula(at("C3"), "=probe(\"1002|客户|01\",A1,\"\",A2)+PROBE(1/0,,2.5)"), "");
    EXPECT_EQ(shown("C3"), "8");
    ASSERT_EQ(seen.size(), 2);
    // Functions are found without regard to case, and the call reports the name as the formula
    // spells it, not as it was registered.
    EXPECT_EQ(seen[0].name, "probe");
    EXPECT_EQ(seen[0].cell, at("C3"));
    // An empty text written in the call is a given argument, so its status is Ok, not Missing.
    EXPECT_EQ(seen[0].status, (QVector<ArgStatus>{ArgStatus::Ok, ArgStatus::Ok, ArgStatus::Ok, ArgStatus::Ok}));
    EXPECT_EQ(seen[0].texts, (QStringList{"1002|客户|01", "2008", "", " 12 "}));
    // An empty text reads as 0 and spaces around digits are ignored, but a text that is no figure
    // has no whole number.
    EXPECT_EQ(seen[0].wholes, (QVector<std::optional<qint32>>{std::nullopt, 2008, 0, 12}));
    // An error in an argument does not stop the call; the function runs and sees it as a status.
    EXPECT_EQ(seen[1].status,
              (QVector<ArgStatus>{ArgStatus::Error, ArgStatus::Missing, ArgStatus::Ok, ArgStatus::Missing}));
    EXPECT_EQ(seen[1].wholes[2], std::nullopt); // 2.5 is no whole number
    EXPECT_EQ(seen[1].wholes[1], 0);

    // The names of built-in functions are taken, whatever their case.
    EXPECT_FALSE(book.addCustomFunction("sum", 1, [](FunctionCall&) {}));
    EXPECT_FALSE(book.addCustomFunction("bad name", 1, [](FunctionCall&) {}));
    // More arguments than declared give an error value, while fewer, as above, are filled up.
    EXPECT_EQ(calc("=PROBE(1,2,3,4,5)"), "#VALUE!");
}

TEST_F(SheetTest, ACustomFunctionWithoutResultLeavesTheShownValue)
{
    bool answer = true;
    QString result = QStringLiteral("first");
    ASSERT_TRUE(book.addCustomFunction("T", 1, [&](FunctionCall& c) {
        // Returning without setting anything is how a function says it has no result this time.
        if (c.status(0) != ArgStatus::Ok || !answer)
            return;
        c.setText(result + c.text(0));
    }));
    ASSERT_EQ(book.setFormula(at("A1"), "=t(\"!\")&\"?\""), "");
    EXPECT_EQ(shown("A1"), "first!?");
    answer = false;
    result = QStringLiteral("second");
    book.recalculate();
    // The whole formula keeps its previous value, including the part joined after the call, and
    // not just the call's own result.
    EXPECT_EQ(shown("A1"), "first!?");
    answer = true;
    book.recalculate();
    EXPECT_EQ(shown("A1"), "second!?");
    ASSERT_EQ(book.setFormula(at("A2"), "=T(1/0)"), "");
    // The error argument makes the function return early, and as A2 never had a value there is
    // nothing to keep, so it stays empty.
    EXPECT_EQ(shown("A2"), "");
    // A function registered after its formulas were set answers at the next calculation.
    ASSERT_EQ(book.setFormula(at("A3"), "=LATE()*2"), "");
    // An unknown function is accepted when the formula is set; the name is looked up again at
    // calculation, which lets the later registration take effect.
    EXPECT_EQ(shown("A3"), "#NAME?");
    ASSERT_TRUE(book.addCustomFunction("Late", 0, [](FunctionCall& c) { c.setNumber(Decimal(21)); }));
    book.recalculate();
    EXPECT_EQ(shown("A3"), "42");
}
