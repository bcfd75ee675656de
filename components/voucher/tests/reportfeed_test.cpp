// The feed of query rows into a print template's detail records.
#include "components/voucher/mdlfunction.h"
#include "database/testing/fixture.h"

#include <gtest/gtest.h>

using namespace qz;
using report::FieldType;

namespace {

// The order of fields fixes the indexes that shown() takes: the first one listed is field 0.
report::Report reportWith(const QVector<report::Field>& fields)
{
    report::Template tpl;
    tpl.fields = fields;
    report::Report r;
    r.setTemplate(tpl);
    return r;
}

// Turns a stored value into text for comparison. Null becomes the word NULL, so it can't be
// mistaken for an empty text, and a date loses its time of day.
QString shown(const report::Report& r, int record, int field)
{
    const QVariant v = r.records().value(record, field);
    if (v.isNull())
        return "NULL";
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>().toString();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString("yyyy-MM-dd");
    return v.toString();
}

// Holds two entry rows of voucher 1. The first has a value in each column it names, the second has
// NULL in fExp and fQty.
class ReportFeedTest : public ::testing::Test {
protected:
    fixture::TempServer server;
    db::Connection c;
    void SetUp() override
    {
        c.open(fixture::createAccountSet(server));
        c.execute("INSERT INTO tblVoucherEntry (fInterId, fEntryId, fExp, fJF, fQty, fCashFlow) "
                  "VALUES (1, 1, '提现', 1234.5, 2.25, 1)");
        c.execute("INSERT INTO tblVoucherEntry (fInterId, fEntryId, fExp, fJF, fQty, fCashFlow) "
                  "VALUES (1, 2, NULL, 0.01, NULL, 0)");
    }
    db::Recordset lines()
    {
        // fJF is selected twice so that one amount feeds both a Money and a Text field. The join
        // pairs the entry number with a period of 2009 to get a date: entry 1 takes the start of
        // period 1, 2009-01-01, and entry 2 that of period 2, 2009-02-01. The order by entry
        // number makes the record indexes predictable.
        return c.query("SELECT e.fExp AS FEXP, e.fJF AS fJF, e.fJF AS fJFText, e.fQty AS fQty, e.fEntryId AS fEntryId, "
                       "e.fCashFlow AS fCashFlow, p.fStartDate AS fDate "
                       "FROM tblVoucherEntry e JOIN tblPeriod p ON p.fTypeId = 1 AND p.fYear = 2009 AND p.fPeriod = e.fEntryId "
                       "ORDER BY e.fEntryId");
    }
};

} // namespace

TEST_F(ReportFeedTest, RowsArePairedByNameAndSetByFieldType)
{
    // The letter case differs from the query's on purpose of the pairing: fExp meets FEXP and fjf
    // meets fJF. The last field has no column and must stay null.
    report::Report r = reportWith({{"fExp", FieldType::Text},
                                   {"fjf", FieldType::Money},
                                   {"fJFText", FieldType::Text},
                                   {"fQty", FieldType::Float},
                                   {"fEntryId", FieldType::Integer},
                                   {"fCashFlow", FieldType::Boolean},
                                   {"fDate", FieldType::DateTime},
                                   {"fNoSuchColumn", FieldType::Text}});
    // A record fed before stays; the feed only appends.
    r.records().append();
    r.records().setText("fExp", "前一条");
    r.records().post();

    const db::Recordset rs = lines();
    voucher::GRFetchRecordFromRecordset(r, rs);
    // One record written by hand plus two fed rows; the fed ones start at index 1.
    ASSERT_EQ(r.records().recordCount(), 3);
    EXPECT_EQ(shown(r, 0, 0), "前一条");

    const QStringList first = {shown(r, 1, 0), shown(r, 1, 1), shown(r, 1, 2), shown(r, 1, 3),
                               shown(r, 1, 4), shown(r, 1, 5), shown(r, 1, 6), shown(r, 1, 7)};
    EXPECT_EQ(first, QStringList({"提现", "1234.5", "1234.5", "2.25", "1", "true", "2009-01-01", "NULL"}));
    // NULLs leave their fields empty in that record only.
    EXPECT_EQ(shown(r, 2, 0), "NULL");
    EXPECT_EQ(shown(r, 2, 1), "0.01");
    EXPECT_EQ(shown(r, 2, 3), "NULL");
    EXPECT_EQ(shown(r, 2, 5), "false");
    EXPECT_EQ(shown(r, 2, 6), "2009-02-01");

    // The same result fed again starts from its first row again.
    voucher::GRFetchRecordFromRecordset(r, rs);
    // Three records plus the same two rows; index 3 is therefore entry 1 again.
    ASSERT_EQ(r.records().recordCount(), 5);
    EXPECT_EQ(shown(r, 3, 0), "提现");

    // No rows: nothing appended.
    voucher::GRFetchRecordFromRecordset(r, c.query("SELECT fExp FROM tblVoucherEntry WHERE fInterId = 99"));
    EXPECT_EQ(r.records().recordCount(), 5);
}

TEST_F(ReportFeedTest, AValueTheFieldCannotTakeReachesTheCaller)
{
    // The text 提现 is no date, so the first row already fails.
    report::Report r = reportWith({{"fEntryId", FieldType::Integer}, {"fExp", FieldType::DateTime}});
    EXPECT_THROW(voucher::GRFetchRecordFromRecordset(r, lines()), db::DbError);
    // The second row is never reached, which is why the count is 1 and not 2.
    EXPECT_EQ(r.records().recordCount(), 1); // what was appended before the failure stays
}
