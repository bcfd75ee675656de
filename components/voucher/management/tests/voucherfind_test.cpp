// The voucher filter (condition rows, state boxes) and the fill of the
// voucher list over a small account set.
#include "components/voucher/tests/voucherfixture.h"
#include "components/voucher/entry/vouchersave.h"
#include "components/voucher/management/voucherfind.h"
#include "platform/ui/listgrid.h"

#include <gtest/gtest.h>

using namespace qz;
using namespace qz::testing;
using voucher::ConditionRow;

namespace {

// Follows a voucher filter from its condition rows to the filled list. The first tests need no
// database: buildSeek takes the rows, seekSql and mainSql turn the two halves of the filter into
// SQL, and findSql joins them into one query on vWVoucher. Values travel in a parameter list
// beside the SQL text, so both are compared. The later tests save vouchers in an account set, let
// fillVoucherList run the query and read the grid and the returned counts.
ConditionRow row(const QString& logic, const QString& field, const QString& type, const QString& op,
                 const QString& value, const QString& cls = "0")
{
    return ConditionRow{logic, field.isEmpty() ? QString() : "名称", field, type, op, QString(), value, cls};
}

// The fields that the tests without a database allow. fOperator is left out on purpose, as one of
// the refused cases needs it.
const QStringList kFields = {"fExp", "fJF", "fdate", "hsxmName1", "fAccountIdNumber", "fNum"};

// Joins the bound values with "|" in their order. Dates are written out in full, so "2009-1-5"
// showing up as "2009-01-05" proves that it was bound as a date and not as text.
QString params(const QVariantList& l)
{
    QStringList out;
    for (const QVariant& v : l)
        out << (v.typeId() == QMetaType::QDate ? v.toDate().toString("yyyy-MM-dd") : db::Recordset::toText(v));
    return out.join("|");
}

} // namespace

TEST(VoucherFilterTest, ConditionRowsBecomeTermsWithBoundValues)
{
    const ConditionRow empty;
    const struct {
        const char* name;
        QVector<ConditionRow> rows;
        // The bracket is left open at this stage; findSql adds the closing one.
        const char* sql;
        // One value for each question mark; the tests for null bind nothing.
        const char* params;
    } cases[] = {
        {"no row counts", {empty, empty}, "", ""},
        {"number, empty value counts 0", {row("", "fJF", "1", "大于", "")}, " and ( fJF > ?", "0"},
        {"number, not a number counts 0", {row("", "fNum", "1", "等于", "abc")}, " and ( fNum = ?", "0"},
        {"rows 1 and 3 with a gap, joined by 或",
         {row("", "fJF", "1", "大于等于", "100"), empty, row("或", "fExp", "2", "等于", "x")},
         " and ( fJF >= ? or fExp = ?", "100|x"},
        {"或 on the first filled row opens the bracket",
         {empty, row("或", "fExp", "2", "不等于", "y")}, " and ( fExp <> ?", "y"},
        {"a lower row without and/or is left out",
         {row("", "fExp", "2", "等于", "a"), row("", "fJF", "1", "小于", "5"), row("与", "fJF", "1", "小于等于", "9")},
         " and ( fExp = ? and fJF <= ?", "a|9"},
        {"a row without an operator does not count", {row("", "fExp", "2", "", "a")}, "", ""},
        {"contains on an item class is class-prefixed",
         {row("", "hsxmName1", "2", "包含", "C01", "1")}, " and ( hsxmName1 LIKE ? ESCAPE '!'", "%1,C01%"},
        {"contains on an account is not",
         {row("", "fAccountIdNumber", "2", "包含", "C01", "8")}, " and ( fAccountIdNumber LIKE ? ESCAPE '!'", "%C01%"},
        {"quotes, % and _ stay literal",
         {row("", "fExp", "2", "不包含", "5%_o'k!")}, " and ( fExp NOT LIKE ? ESCAPE '!'", "%5!%!_o'k!!%"},
        {"为空 and 不为空 ignore the value",
         {row("", "fExp", "2", "为空", "x"), row("与", "fExp", "2", "不为空", "y")},
         " and ( fExp IS NULL and fExp IS NOT NULL", ""},
        {"dates are bound as dates", {row("", "fdate", "3", "大于", "2009-1-5")}, " and ( fdate > ?", "2009-01-05"},
        {"the field name is compared without regard to case", {row("", "FEXP", "2", "大于等于", "m")},
         " and ( FEXP >= ?", "m"},
    };
    for (const auto& c : cases) {
        // In the literal case %, _ and ! each get the escape sign ! in front while the quote stays
        // as it is, so 5%_o'k! becomes 5!%!_o'k!! between two wildcards. The class prefix, as in
        // "1,C01", depends on the field: the account field has a class too, but gets none.
        const voucher::SqlPart p = voucher::seekSql(voucher::buildSeek(c.rows), kFields);
        EXPECT_EQ(p.sql, QString::fromUtf8(c.sql)) << c.name;
        EXPECT_EQ(params(p.params), QString::fromUtf8(c.params)) << c.name;
    }
}

TEST(VoucherFilterTest, FieldsOperatorsAndDatesOutsideTheirListsAreRefused)
{
    // The rows fail for different reasons: a field outside the list, an operator unknown or not
    // meant for the type, a day that does not exist, and an unknown type.
    const QVector<ConditionRow> bad[] = {
        {row("", "fExp; DROP TABLE tblVoucher", "2", "等于", "x")},
        {row("", "fOperator", "2", "等于", "x")}, // a column of the view, but no filter field
        {row("", "fExp", "2", "Like", "x")},      // the SQL operator is not an operator text
        {row("", "fJF", "1", "包含", "1")},
        {row("", "fdate", "3", "等于", "2009-02-30")},
        {row("", "fExp", "9", "等于", "x")},
    };
    // A field name cannot be bound like a value, it becomes part of the SQL text, so a name
    // outside the list has to throw. Both calls stand inside the check, which leaves open which of
    // them throws.
    for (const auto& rows : bad)
        EXPECT_THROW(voucher::seekSql(voucher::buildSeek(rows), kFields), voucher::FilterError) << rows[0].fieldName.toStdString();
}

TEST(VoucherFilterTest, TheDefaultsSelectTheCurrentPeriodsNormalVouchers)
{
    voucher::VoucherFilter f;
    f.main.currentYear = 2009;
    f.main.currentPeriod = 3;
    voucher::SqlPart q = voucher::findSql(f, kFields);
    EXPECT_EQ(q.sql, "SELECT * FROM vWVoucher WHERE 1=1 and fislock = 0 and fYear = ? and fPeriod = ? "
                     "and fcancellation = 0 and fAccountLock = 0 ORDER BY finterid, forderid LIMIT 20000");
    EXPECT_EQ(params(q.params), "2009|3");

    f.seek = voucher::buildSeek({row("", "fExp", "2", "等于", "a")});
    // Period 5 is asked for and replaces the current period 3, while the year is still the current
    // one. The 10 drops the condition on cancelled vouchers, and true drops the one on locked
    // accounts.
    f.main = {5, 1, 10, 0, 4, true, 2009, 3, QDate(2009, 3, 9)};
    q = voucher::findSql(f, kFields);
    EXPECT_EQ(q.sql, "SELECT * FROM vWVoucher WHERE 1=1 and ( fExp = ?) and fYear = ? and fPeriod = ? and fstatus = 1 "
                     "and fposted = 0 and fJZType = ? ORDER BY finterid, forderid LIMIT 20000");
    // The values follow the question marks, so the condition row's value comes before those of the
    // main part.
    EXPECT_EQ(params(q.params), "a|2009|5|4");

    f.seek = {};
    // The choice is not the stored value: 1 above gave fstatus = 1, and 2 here gives fstatus = 0.
    // The -1 leaves out the condition on fJZType.
    f.main = {voucher::kPeriodToday, 2, 1, 1, -1, false, 2009, 3, QDate(2009, 3, 9)};
    EXPECT_EQ(voucher::mainSql(f.main).sql,
              " and fdate = ? and fstatus = 0 and fcancellation = 1 and fposted = 1 and fAccountLock = 0");
    // Without a period the date condition goes away and the others stay as they were.
    f.main.period = voucher::kPeriodAll;
    EXPECT_EQ(voucher::mainSql(f.main).sql, " and fstatus = 0 and fcancellation = 1 and fposted = 1 and fAccountLock = 0");
}

class VoucherFillTest : public VoucherSetTest {
protected:
    ui::ListGrid grid;
    void SetUp() override
    {
        // The base class comes first, because the updates below need its account set.
        VoucherSetTest::SetUp();
        c.execute("UPDATE tblSystemInfo SET fValue = '2009' WHERE fTypeId = 53");
        c.execute("UPDATE tblSystemInfo SET fValue = '1' WHERE fTypeId = 54");
    }
    // Takes the draft by value: the new id is read from the copy after saving, and the caller's
    // draft stays as it was.
    qint64 save(voucher::VoucherDraft d)
    {
        const voucher::SaveAnswer a = voucher::saveNewVoucher(c, d);
        EXPECT_TRUE(a.saved());
        return d.interId;
    }
    // The query binds the year and period of the filter, so they are set here to match the
    // settings written in SetUp.
    voucher::VoucherFilter filter() const
    {
        voucher::VoucherFilter f;
        f.main.currentYear = 2009;
        f.main.currentPeriod = 1;
        return f;
    }
};

TEST_F(VoucherFillTest, OneRowPerLineHeaderOnTheFirstLineOrdinalsAndTotals)
{
    voucher::VoucherDraft three = simpleDraft(QDate(2009, 1, 5), Decimal(100));
    // Balanced over three lines: 100 and 20.5 on the debit side against 120.5 on the credit side.
    three.lines = {line(1, kCash, Decimal(100), 0, "甲"), line(2, kBank, Decimal::parse("20.5").value(), 0, "乙"),
                   line(3, kRevenue, 0, Decimal::parse("120.5").value(), "丙")};
    const qint64 first = save(three);
    const qint64 second = save(simpleDraft(QDate(2009, 1, 7), Decimal::parse("0.1").value()));
    save(simpleDraft(QDate(2009, 2, 1))); // another period

    const voucher::FillResult r = voucher::fillVoucherList(c, grid, filter());
    EXPECT_EQ(r.vouchers, 2);
    // Three lines of the first voucher and two of the second; the one from February is left out.
    EXPECT_EQ(r.lines, 5);
    EXPECT_EQ(r.idText, QString("%1,%2").arg(first).arg(second));
    EXPECT_EQ(r.ids, QStringList({QString::number(first), QString::number(second)}));

    const int n = 21; // template columns
    // Three hidden columns stand before the template's and one after them, which makes 25; the
    // last one, n + 3, is column 24.
    ASSERT_EQ(grid.cols(), n + 4);
    // The heading, five lines and the totals row.
    ASSERT_EQ(grid.rows(), 1 + 5 + 1);
    EXPECT_EQ(grid.text(0, 3), "日期");
    for (int col : {0, 1, 2, n + 3})
        EXPECT_TRUE(grid.colHidden(col)) << col;
    // Header columns (date, period, word and number) on a voucher's first line only.
    EXPECT_EQ(grid.text(1, 3), "2009-01-05");
    EXPECT_EQ(grid.text(1, 4), "2009,1");
    EXPECT_EQ(grid.text(2, 3), "");
    EXPECT_EQ(grid.text(3, 5), "");
    EXPECT_EQ(grid.text(2, 6), "乙");
    EXPECT_EQ(grid.text(4, 3), "2009-01-07");
    // Unlike the header columns, the voucher's id and its ordinal are repeated on each of its
    // lines, so a row below the first can still be traced to its voucher.
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(grid.text(row, 0), QString::number(first));
        EXPECT_EQ(grid.text(row, n + 3), "1");
    }
    EXPECT_EQ(grid.text(5, n + 3), "2");
    // The totals row: debit 12 and credit 13 (fEntryId + 2) summed exactly.
    EXPECT_EQ(grid.text(6, 3), "合计");
    // 100 + 20.5 + 0.1 on the debit side and 120.5 + 0.1 on the credit side. Parsed before
    // comparing, so that the number format of the cell does not matter.
    EXPECT_EQ(Decimal::parse(grid.text(6, 12)), Decimal::parse("120.6"));
    EXPECT_EQ(Decimal::parse(grid.text(6, 13)), Decimal::parse("120.6"));
    EXPECT_EQ(grid.text(6, 11), ""); // not totalled
    EXPECT_EQ(grid.data().backColor(6, 3), QColor(232, 232, 150));
    EXPECT_EQ(grid.data().backColor(1, 3), QColor(240, 255, 255)); // not audited
    // The top border marks where a voucher begins; its second line has none.
    EXPECT_EQ(grid.data().borders(1, 4).edges & ui::BorderTop, unsigned(ui::BorderTop));
    EXPECT_EQ(grid.data().borders(2, 4).edges & ui::BorderTop, 0u);
    // The three hidden columns and the four from the date to the line's text in column 6.
    EXPECT_EQ(grid.frozenCols(), 7);
}

TEST_F(VoucherFillTest, NothingFoundLeavesTheHeadingsOnly)
{
    const voucher::FillResult r = voucher::fillVoucherList(c, grid, filter());
    EXPECT_EQ(r.vouchers, 0);
    EXPECT_EQ(r.lines, 0);
    EXPECT_EQ(r.idText, "");
    EXPECT_TRUE(r.ids.isEmpty());
    // With no lines there is no totals row either.
    EXPECT_EQ(grid.rows(), 1);
    // The time is given in milliseconds and rounded to hundredths of a second with a zero added:
    // 1234 becomes 1.230, and 5 is rounded up to 0.010.
    EXPECT_EQ(voucher::countTimeText(0, 0, 1234), "共计:0张凭证,0条分录(取数时间1.230秒)");
    EXPECT_EQ(voucher::countTimeText(3, 7, 5), "共计:3张凭证,7条分录(取数时间0.010秒)");
}

TEST_F(VoucherFillTest, TextConditionsFindQuotesPercentAndUnderscoreLiterally)
{
    voucher::VoucherDraft a = simpleDraft(QDate(2009, 1, 5));
    a.lines = {line(1, kCash, Decimal(1), 0, "50%_o'k"), line(2, kRevenue, 0, Decimal(1), "其他")};
    voucher::VoucherDraft b = simpleDraft(QDate(2009, 1, 6));
    // Differs from the first text in having xx where that has %_. Read as wildcards, the pattern
    // searched for below would match both.
    b.lines = {line(1, kCash, Decimal(2), 0, "50xxo'k"), line(2, kRevenue, 0, Decimal(2), "其他")};
    const qint64 ida = save(a);
    save(b);

    voucher::VoucherFilter f = filter();
    f.seek = voucher::buildSeek({row("", "fExp", "2", "包含", "%_o'")});
    voucher::FillResult r = voucher::fillVoucherList(c, grid, f);
    EXPECT_EQ(r.idText, QString::number(ida));
    // The filter works on lines, so the voucher's other line is not listed.
    EXPECT_EQ(r.lines, 1);

    f.seek = voucher::buildSeek({row("", "fExp", "2", "等于", "50%_o'k")});
    r = voucher::fillVoucherList(c, grid, f);
    EXPECT_EQ(r.lines, 1);

    // The empty number counts as 0, which leaves the two debit lines. Both texts contain a quote,
    // so the second condition removes them.
    f.seek = voucher::buildSeek({row("", "fJF", "1", "大于", ""), row("与", "fExp", "2", "不包含", "'")});
    r = voucher::fillVoucherList(c, grid, f);
    EXPECT_EQ(r.lines, 0);
}

TEST_F(VoucherFillTest, LinesOfLockedAccountsOnlyWithShowDisabled)
{
    save(simpleDraft(QDate(2009, 1, 5)));
    // The revenue account carries the second line of the voucher, so locking it hides one line of
    // two.
    c.execute("UPDATE tblAccount SET fIsLock = 1 WHERE fItemId = ?", {qint64(kRevenue)});
    voucher::VoucherFilter f = filter();
    EXPECT_EQ(voucher::fillVoucherList(c, grid, f).lines, 1);
    f.main.showDisabled = true;
    EXPECT_EQ(voucher::fillVoucherList(c, grid, f).lines, 2);
}

TEST_F(VoucherFillTest, TheFilterFieldTemplateIsUsable)
{
    const QVector<voucher::FilterField> fields = voucher::readFilterFields(c);
    ASSERT_FALSE(fields.isEmpty());
    const QStringList usable = voucher::seekFields(c);
    for (const voucher::FilterField& f : fields) {
        // Compared without regard to case, as the filter itself does with field names.
        EXPECT_TRUE(usable.contains(f.fieldName, Qt::CaseInsensitive)) << f.fieldName.toStdString();
        const int type = f.numType.toInt();
        EXPECT_TRUE(type >= 1 && type <= 3);
        // Every field runs with its type's first operator.
        voucher::VoucherFilter filt = filter();
        // A date field needs a real date, while "1" serves for numbers and texts alike.
        filt.seek = voucher::buildSeek(
            {row("", f.fieldName, f.numType, voucher::operatorTexts(type).first(), type == 3 ? "2009-01-01" : "1", f.itemClassId)});
        // What is found does not matter here; a template field that the view cannot answer would
        // show up as an exception.
        EXPECT_NO_THROW(voucher::fillVoucherList(c, grid, filt)) << f.fieldName.toStdString();
    }
}
