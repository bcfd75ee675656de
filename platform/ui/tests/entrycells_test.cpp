// The cell rules of the entry grid on their own, without a widget: what
// typing may go on to, what a finished text becomes and how it is shown.
#include "platform/ui/entrycells.h"

#include <gtest/gtest.h>

using qz::Decimal;
using qz::ui::CellType;
using State = QValidator::State;

namespace {

// Upper bound of most number cells below. The typed "100000000" lies 0.01 above it, so that row
// tests the limit just from outside.
const Decimal kBig = Decimal::fromUnits(99999999990000LL); // 99,999,999.99

// One row of a typing table. The typed field is the whole text standing in the editor, not the
// last key, and name identifies the row when it fails.
struct TypedCase {
    const char* name;
    CellType type;
    const char* typed;
    State expected;
};

// Checks the three validator states: Acceptable is a value already, Intermediate may become one
// with more keys, and Invalid means the key is to be refused. The same table runs through
// checkTyped and through the validator object, so the two cannot drift apart unnoticed.
TEST(EntryCells, TypingGoesOnOnlyWhereItCanStillBecomeAValue)
{
    // The minimum decides about the sign: with 0 the text "-5" is refused at once, while with -99
    // a lone "-" may stand as the start of a number.
    const CellType amount = CellType::number(2, 0, kBig);
    const CellType signedAmount = CellType::number(2, Decimal(-99), kBig);
    const CellType tenToHundred = CellType::number(2, 10, 100);
    // More digits move a number away from zero, which is why the limits act differently while
    // typing. In a 10 to 100 cell "5" may still become "50" and is Intermediate, but "-100" under
    // a minimum of -99 can only get further off and is Invalid. The full date "2024/03/09" is
    // still Intermediate, as slashes are not the form a date is held in.
    const std::vector<TypedCase> cases = {
        {"empty number", amount, "", State::Intermediate},
        {"number with its decimals", amount, "12.34", State::Acceptable},
        {"a third decimal", amount, "12.345", State::Invalid},
        {"a point alone", amount, ".", State::Intermediate},
        {"a letter", amount, "1a", State::Invalid},
        {"an exponent", amount, "1e5", State::Invalid},
        {"grouping comma", amount, "1,000", State::Invalid},
        {"minus where negatives are not allowed", amount, "-5", State::Invalid},
        {"sixteen whole digits", amount, "1234567890123456", State::Invalid},
        {"beyond the maximum", amount, "100000000", State::Invalid},
        {"a lone minus", signedAmount, "-", State::Intermediate},
        {"negative within the minimum", signedAmount, "-5.5", State::Acceptable},
        {"negative beyond the minimum", signedAmount, "-100", State::Invalid},
        {"below the minimum may still grow", tenToHundred, "5", State::Intermediate},
        {"at the maximum", tenToHundred, "100", State::Acceptable},
        {"whole number with a point", CellType::integer(0, 50), "7.", State::Invalid},
        {"whole number", CellType::integer(0, 50), "7", State::Acceptable},
        {"eight-place rate", CellType::number(8, 0, kBig), "7.12345678", State::Acceptable},
        {"decimals beyond eight are not kept", CellType::number(12, 0, kBig), "1.123456789", State::Invalid},
        {"currency", CellType::currency(), "1234.5", State::Acceptable},
        {"date digits and separators", CellType::date(), "2024-2", State::Intermediate},
        {"date with slashes", CellType::date(), "2024/03/09", State::Intermediate},
        {"date with a letter", CellType::date(), "x", State::Invalid},
        {"date too long", CellType::date(), "2024-03-091", State::Invalid},
        {"free text", CellType::text(3), "anything at all", State::Acceptable},
        {"drop-down text", CellType::dropDown(), "1001", State::Acceptable},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qz::ui::checkTyped(c.type, QString::fromUtf8(c.typed)), c.expected);
        // The editor's validator says the same.
        if (auto v = qz::ui::cellValidator(c.type)) {
            // validate takes the text and cursor by non-const reference and may change them, so it
            // gets a fresh copy, with the cursor at the end as after typing.
            QString s = QString::fromUtf8(c.typed);
            int pos = int(s.size());
            EXPECT_EQ(v->validate(s, pos), c.expected);
        }
    }
    // Text and check box cells have no validator, so callers must test for null, as the loop above
    // does.
    EXPECT_EQ(qz::ui::cellValidator(CellType::text()), nullptr);
    EXPECT_EQ(qz::ui::cellValidator(CellType::checkBox()), nullptr);
}

// The grid's editor takes a word into a number cell, to be refused whole;
// what a number may not become is still refused key by key.
TEST(EntryCells, TheGridsEditorTakesAWordIntoANumberCellToBeRefusedWhole)
{
    const CellType amount = CellType::number(2, 0, kBig);
    // The same cell type as in the test before, but "1a" and "1e5" are Intermediate here where
    // checkTyped calls them Invalid. The third decimal, the minus and the comma stay Invalid, and
    // a date cell refuses a letter as before.
    const std::vector<TypedCase> cases = {
        {"an item code", amount, "DK0003", State::Intermediate},
        {"a letter after digits", amount, "1a", State::Intermediate},
        {"an exponent", amount, "1e5", State::Intermediate},
        {"a full-width digit", amount, "１２", State::Intermediate},
        {"a third decimal", amount, "12.345", State::Invalid},
        {"minus where negatives are not allowed", amount, "-5", State::Invalid},
        {"a grouping comma", amount, "1,000", State::Invalid},
        {"a number", amount, "12.5", State::Acceptable},
        {"a date keeps its own rule", CellType::date(), "x", State::Invalid},
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto v = qz::ui::gridEditorValidator(c.type);
        // An assertion that ends the test, because the lines below dereference v.
        ASSERT_TRUE(v);
        QString s = QString::fromUtf8(c.typed);
        int pos = int(s.size());
        EXPECT_EQ(v->validate(s, pos), c.expected);
    }
    // This looks at the characters, not at whether they form a number: digits, signs, comma, point
    // and blanks pass even in an impossible order, while a single "元" is enough to answer true.
    EXPECT_FALSE(qz::ui::holdsNonNumberText(QStringLiteral(" -1,234.5+ ")));
    EXPECT_TRUE(qz::ui::holdsNonNumberText(QStringLiteral("3元")));
}

// One row for a finished text. The held field is compared also when ok is false, since a refused
// text still comes back in a definite form.
struct HeldCase {
    const char* name;
    CellType type;
    const char* text;
    const char* held;
    bool ok;
};

// Checks normaliseCellText, which turns a finished text into the form the cell stores and reports
// whether it may be stored. It is more lenient than typing: "12.345" is Invalid key by key in a
// two-place cell, yet as a finished text it is rounded to "12.35".
TEST(EntryCells, AFinishedTextIsHeldInTheCellsOwnForm)
{
    const CellType amount = CellType::number(2, 0, kBig);
    // The range is tested after rounding: with a maximum of 100, "100.004" becomes "100.00" and
    // passes, while "100.005" becomes "100.01" and fails. A number out of range comes back
    // rounded, but a text that cannot be read, such as "abc" or 29 February 2023, comes back as it
    // was given.
    const std::vector<HeldCase> cases = {
        {"number padded to its decimals", amount, "1234.5", "1234.50", true},
        {"half a cent rounds away from zero", amount, "12.345", "12.35", true},
        {"negative half rounds away from zero", CellType::number(2, Decimal(-99), kBig), "-2.005", "-2.01", true},
        {"blanks around a number", amount, " 7 ", "7.00", true},
        {"empty stays empty", amount, "", "", true},
        {"blank is empty", amount, "   ", "", true},
        {"not a number comes back unchanged", amount, "abc", "abc", false},
        {"a lone minus is no number", CellType::number(2, Decimal(-9), kBig), "-", "-", false},
        {"below the minimum comes back rounded", CellType::number(2, 10, 100), "5", "5.00", false},
        {"above the maximum comes back rounded", CellType::number(2, 10, 100), "100.004", "100.00", true},
        {"above the maximum after rounding", CellType::number(2, 10, 100), "100.005", "100.01", false},
        {"whole number rounds", CellType::integer(0, 50), "7.5", "8", true},
        {"eight-place rate", CellType::number(8, 0, kBig), "7.1", "7.10000000", true},
        {"currency", CellType::currency(), "1234.5", "1234.50", true},
        {"date in full", CellType::date(), "2024-2-5", "2024-02-05", true},
        {"date with slashes", CellType::date(), "2024/3/9", "2024-03-09", true},
        {"date with points", CellType::date(), "2024.3.9", "2024-03-09", true},
        {"date as eight digits", CellType::date(), "20240309", "2024-03-09", true},
        {"date with blanks", CellType::date(), " 2024-03-09 ", "2024-03-09", true},
        {"a 29 February that exists", CellType::date(), "2024-2-29", "2024-02-29", true},
        {"a 29 February that does not", CellType::date(), "2023-2-29", "2023-2-29", false},
        {"month 13", CellType::date(), "2024-13-01", "2024-13-01", false},
        {"empty date", CellType::date(), "", "", true},
        {"text is held as typed, blanks too", CellType::text(), " abc ", " abc ", true},
        {"combo text unchanged", CellType::combo({"与", "或"}), "或", "或", true},
    };
    for (const HeldCase& c : cases) {
        SCOPED_TRACE(c.name);
        const qz::ui::CellText n = qz::ui::normaliseCellText(c.type, QString::fromUtf8(c.text));
        // Compared as UTF-8 strings, the encoding the table's literals are read in, so a failure
        // prints legible text.
        EXPECT_EQ(n.text.toStdString(), c.held);
        EXPECT_EQ(n.ok, c.ok);
    }
}

// Checks how a held text is displayed. Currency is grouped and padded, "1234567.5" showing as
// "1,234,567.50", while a plain number cell shows its text ungrouped. A currency text that is no
// number is shown as it is, and check box and button cells give no display text.
TEST(EntryCells, HeldTextsAreShownByKind)
{
    struct ShownCase {
        CellType type;
        const char* held;
        const char* shown;
    };
    const std::vector<ShownCase> cases = {
        {CellType::currency(), "1234567.5", "1,234,567.50"},
        {CellType::currency(), "-1234.5", "-1,234.50"},
        {CellType::currency(), "", ""},
        {CellType::currency(), "abc", "abc"},
        {CellType::number(2, 0, kBig), "1234567.50", "1234567.50"},
        {CellType::checkBox(), "1", ""},
        {CellType::button("核算项目"), "x", ""},
        {CellType::text(), "摘要", "摘要"},
    };
    // The held text is added to the failure message to identify the row, since these rows carry no
    // name.
    for (const ShownCase& c : cases)
        EXPECT_EQ(qz::ui::cellDisplayText(c.type, QString::fromUtf8(c.held)).toStdString(), c.shown) << c.held;

    EXPECT_EQ(qz::ui::cellAlignment(CellType::integer(0, 9)), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(qz::ui::cellAlignment(CellType::checkBox()), Qt::AlignCenter);
    EXPECT_EQ(qz::ui::cellAlignment(CellType::date()), Qt::AlignLeft | Qt::AlignVCenter);

    // Blanks around the "1" are ignored, but "-1" does not count as ticked, so code that fills a
    // check box cell must write "1" for true.
    EXPECT_TRUE(qz::ui::isTickedText(QStringLiteral(" 1 ")));
    EXPECT_FALSE(qz::ui::isTickedText(QStringLiteral("0")));
    EXPECT_FALSE(qz::ui::isTickedText(QString()));
    EXPECT_FALSE(qz::ui::isTickedText(QStringLiteral("-1")));
}

// Checks which kinds accept typing and how many decimals a cell keeps. A combo with a fixed list
// takes none; the same list with the third argument true does.
TEST(EntryCells, KindsThatTakeTyping)
{
    EXPECT_TRUE(CellType::text().isTyped());
    EXPECT_TRUE(CellType::date().isTyped());
    EXPECT_TRUE(CellType::dropDown().isTyped());
    EXPECT_TRUE(CellType::combo({"a"}, {}, true).isTyped());
    EXPECT_FALSE(CellType::combo({"a"}).isTyped());
    EXPECT_FALSE(CellType::checkBox().isTyped());
    EXPECT_FALSE(CellType::button("x").isTyped());
    EXPECT_FALSE(CellType::staticText().isTyped());
    EXPECT_EQ(qz::ui::cellPlaces(CellType::integer(0, 9)), 0);
    // The places asked for are brought into the range 0 to 8: 12 becomes 8 and -1 becomes 0.
    EXPECT_EQ(qz::ui::cellPlaces(CellType::number(12, 0, kBig)), 8);
    EXPECT_EQ(qz::ui::cellPlaces(CellType::number(-1, 0, kBig)), 0);
}

} // namespace
