// The calculator key by key: sequences of keys and the display they leave,
// the text form of numbers and the reading of operand texts, and the window's
// keys wired to them.
#include "components/voucher/entry/calculator.h"
#include "components/voucher/entry/frmcalculator.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace qz::voucher;

namespace {

// Keys as one text: digits, ".", "p" (π), "+", "-", "x", "/", "^", "n" (+ / -),
// "=", "c" (AC); blanks between keys are ignored.
QString run(Calculator& c, const char* keys)
{
    for (const char* k = keys; *k; ++k) {
        switch (*k) {
        case ' ': break;
        case '.': c.point(); break;
        case 'p': c.pi(); break;
        case '+': c.op(Calculator::Add); break;
        case '-': c.op(Calculator::Subtract); break;
        case 'x': c.op(Calculator::Multiply); break;
        case '/': c.op(Calculator::Divide); break;
        case '^': c.op(Calculator::Power); break;
        case 'n': c.negate(); break;
        case '=': c.equals(); break;
        case 'c': c.clear(); break;
        default: c.digit(*k - '0'); break;
        }
    }
    return c.display();
}

struct Sequence {
    const char* keys;
    const char* display;
};

TEST(Calculator, SequencesShowTheirResult)
{
    const Sequence cases[] = {
        {"", "0"},
        {"2+3x4=", " 20"},                // left to right, no precedence
        {"5/=", "-E-"},                   // empty second operand: division by zero
        {"0/0=", "-E-"},
        {"5x=", " 0"},
        {"5+=", " 5"},
        {"+", ""},                        // the empty first operand is shown
        {"+3=", " 3"},
        {"5x+", " 0"},
        {"2^10=", " 1024"},
        {"1/3=", " .333333333333333"},    // 15 significant digits
        {"2/3=", " .666666666666667"},
        {"1-3=", "-2"},
        {"1/2=n", "-.5"},
        {"5+3n=", " 2"},
        {"5+3n4", " 4"},                  // a digit after the sign key starts anew
        {"5+3n4=", " 4"},                 // ... and the pending "+" is gone
        {"p", "3.141592654"},
        {"p1", " 3.1415926541"},          // a digit after π is appended
        {"1.05", " 1.05"},                // the typed zero after the point stays
        {"1.05+1=", " 2.05"},
        {"1.0", " 1.0"},
        {"007", " 7"},
        {"0.5", " .5"},
        {".5x2=", " 1"},
        {"1..2+0=", " 1"},                // a second point ends the number part
        {"2=3", " 3"},                    // a digit after "=" starts a new calculation
        {"2=+3=", " 5"},                  // an operator after "=" goes on from the result
        {"0-2^.5=", "-E-"},               // a negative number to a fractional power
        {"5/=7+1=", " 8"},                // after -E- a digit goes on normally
        {"5/=c", "0"},
        {"12+c3=", " 3"},
        {"9^999=", "-E-"},                // overflow
        {"1000000x1000000=", " 1000000000000"},
        {"0.1+0.2=", " .3"},
        {"n", " 0"},                      // minus zero shows as zero
    };
    for (const Sequence& s : cases) {
        Calculator c;
        EXPECT_EQ(run(c, s.keys), QString::fromUtf8(s.display)) << s.keys;
    }
}

TEST(Calculator, StateAfterKeys)
{
    Calculator c;
    run(c, "5x+");
    EXPECT_EQ(c.pending(), Calculator::Add);
    EXPECT_EQ(c.first(), QStringLiteral(" 0"));
    run(c, "c");
    EXPECT_EQ(c.pending(), Calculator::None);
    EXPECT_TRUE(c.first().isEmpty());
    run(c, "5/=");
    EXPECT_TRUE(c.first().isEmpty());
    EXPECT_TRUE(c.second().isEmpty());
    EXPECT_EQ(c.pending(), Calculator::None);
}

TEST(Calculator, AnOperandTooLongToBeANumberFails)
{
    // Digits typed on and on: the number outgrows a double and fails; the
    // next digit starts a new number.
    Calculator c;
    int failedAt = 0;
    for (int i = 1; i <= 400 && !failedAt; ++i) {
        c.digit(9);
        if (c.display() == QLatin1String("-E-"))
            failedAt = i;
    }
    EXPECT_GT(failedAt, 15);
    EXPECT_TRUE(c.first().isEmpty());
    EXPECT_EQ(run(c, "7"), " 7");
    Calculator d;
    run(d, "1.");
    for (int i = 0; i < 400; ++i)
        d.digit(9);
    run(d, "x2");
    EXPECT_EQ(run(d, "="), QStringLiteral(" 4")); // a long fraction is still a number
}

TEST(Calculator, TextFormAndReading)
{
    EXPECT_EQ(calcText(0.5), QStringLiteral(" .5"));
    EXPECT_EQ(calcText(-0.25), QStringLiteral("-.25"));
    EXPECT_EQ(calcText(1e20), QStringLiteral(" 1E+20"));
    EXPECT_EQ(calcText(123456789012345678.0), QStringLiteral(" 1.23456789012346E+17"));
    EXPECT_TRUE(calcText(1.0 / 0.0).isEmpty());

    struct Read {
        const char* text;
        double value;
    };
    const Read reads[] = {{"", 0}, {" 1.05.", 1.05}, {"12abc", 12}, {" - 3", -3}, {".", 0},
                          {" 1E+20", 1e20}, {"2e-400", 0}, {"abc", 0}};
    for (const Read& r : reads) {
        double v = -1;
        EXPECT_TRUE(calcRead(QString::fromUtf8(r.text), &v)) << r.text;
        EXPECT_DOUBLE_EQ(v, r.value) << r.text;
    }
    double v = 0;
    EXPECT_FALSE(calcRead(QStringLiteral("1e400"), &v));
    // Every result's text reads back as the number it shows.
    for (double x : {1.0 / 3, -2.5, 1e-7, 98765.4321, 1e300}) {
        ASSERT_TRUE(calcRead(calcText(x), &v));
        EXPECT_EQ(calcText(v), calcText(x));
    }
}

TEST(Calculator, WindowKeysDriveTheDisplay)
{
    FrmCalculator w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("计算器"));
    EXPECT_EQ(w.txtDisp->text(), QStringLiteral("0"));
    for (QPushButton* b : {w.cmdNum[2], w.cmdOp[0], w.cmdNum[3], w.cmdOp[2], w.cmdNum[4], w.cmdPM})
        QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(w.txtDisp->text(), QStringLiteral(" 20"));
    for (QPushButton* b : {w.cmdNum[5], w.cmdOp[3], w.cmdPM})
        QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(w.txtDisp->text(), QStringLiteral("-E-"));
    for (QPushButton* b : {w.cmdNum[1], w.cmdPt, w.cmdNum[0], w.cmdNum[5], w.cmdEq})
        QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(w.txtDisp->text(), QStringLiteral("-1.05"));
    QTest::mouseClick(w.cmdAC, Qt::LeftButton);
    EXPECT_EQ(w.txtDisp->text(), QStringLiteral("0"));
    QTest::mouseClick(w.cmdPi, Qt::LeftButton);
    EXPECT_EQ(w.txtDisp->text(), QStringLiteral("3.141592654"));
    QTest::mouseClick(w.cmdOp[4], Qt::LeftButton);
    QTest::mouseClick(w.cmdNum[0], Qt::LeftButton);
    QTest::mouseClick(w.cmdOp[1], Qt::LeftButton);
    EXPECT_EQ(w.txtDisp->text(), QStringLiteral(" 1"));
}

} // namespace
