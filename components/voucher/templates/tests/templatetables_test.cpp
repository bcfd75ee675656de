// The template tables and the view vWMSVoucher on rows written straight into
// the tables, so that every edge case can be built; and the view read through
// qz-sql.
#include "components/voucher/tests/voucherfixture.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace qz;
using namespace qz::testing;

namespace {

// The view's columns in their order.
const QStringList kViewColumns = QString(
    "finterid fname fTypeid fVoucherKey fFJNum fentryid fexp faccountId fcurrencyId fRate fYBAmount fQty "
    "fMeasureUnitId fPrice fJF fDF fJSId fSerialNo fA1 fA2 fA3 fA4 fA5 fVoucherKeyName fAccountidName "
    "fAccountIdNumber fMeasureUnitIdNumber fMeasureUnitIdName fUnitGroupId fCurrencyidNumber fCurrencyidName fCash "
    "f4 fJSIdNumber fJSIdName fAccountCurrencyId f2 fAccountLock fDC").split(' ');

// Rows are built on a voucher account set that already has accounts, currencies and words; the
// set-up adds the unit, the settlement method and the account settings the view looks up. The
// helpers write templates straight into the tables, so an id in a row may point at nothing.
class TemplateTablesTest : public VoucherSetTest {
protected:
    void SetUp() override
    {
        VoucherSetTest::SetUp();
        c.execute("INSERT INTO tblMeasureUnit (fItemId, fNumber, fName) VALUES (51, 'KG', '千克')");
        // The item class decides whether the view finds a settlement method: item 31 in class 6
        // gives its number and name, while the customer item used in a later test gives empty
        // text.
        c.execute("INSERT INTO tblItem (fItemId, fNumber, fName, fFullName, fShortNumber, fItemClassId, fParentId, "
                  "fIsDetail, fDepth, fIsLock) VALUES (31, '01', '支票', '支票', '01', 6, 0, 1, 1, 0)");
        // These three values come back through the view as fUnitGroupId, f2 and
        // fAccountCurrencyId. The account's currency 0 differs from the currency 2 of its line, so
        // a mix-up of the two columns would show.
        c.execute("UPDATE tblAccount SET fUnitGroupId = 50, f2 = 1, fCurrencyId = 0 WHERE fItemId = ?", {kReceivable});
    }
    void header(qint64 id, const QString& name, qint64 type, qint64 word, int attachments)
    {
        c.execute("INSERT INTO tblModuleVoucher (fInterId, fName, fTypeId, fVoucherKey, fFJNum) VALUES (?, ?, ?, ?, ?)",
                  {id, name, type, word, attachments});
    }
    // A line with every column given; the lists f1 to f5 NULL unless set.
    void line(qint64 id, int entry, qint64 account, qint64 currency, qint64 unit, qint64 settle,
              const QVariantList& lists = {QVariant(), QVariant(), QVariant(), QVariant(), QVariant()})
    {
        // Seven values are bound first and the five lists after them, twelve for twelve
        // placeholders, so a caller's lists must hold exactly five entries. The amount has six
        // decimals so that a loss of digits on the way through the view becomes visible.
        c.execute("INSERT INTO tblModuleVoucherEntry (fInterId, fEntryId, fExp, fAccountId, fCurrencyId, fRate, "
                  "fYBAmount, fMeasureUnitId, fPrice, fQty, fJF, fDF, fJSId, fSerialNo, f1, f2, f3, f4, f5) "
                  "VALUES (?, ?, ?, ?, ?, 6.8, 12345678.123456, ?, 2.5, 3, 100.01, 0, ?, 'No.7', ?, ?, ?, ?, ?)",
                  QVariantList{id, entry, QStringLiteral("摘要%1").arg(entry), account, currency, unit, settle}
                      + lists);
    }
    // Keeps NULL apart from empty text, since the view gives NULL for some missing references and
    // an empty string for others.
    static QString text(const db::Recordset& rs, int row, const QString& f)
    {
        return rs.isNull(row, f) ? QStringLiteral("NULL") : rs.text(row, f);
    }
};

} // namespace

TEST_F(TemplateTablesTest, TheBlankSetHoldsNoTemplatesAndNoCounter)
{
    for (const char* table : {"tblModuleVoucherType", "tblModuleVoucher", "tblModuleVoucherEntry"})
        EXPECT_EQ(scalar(c, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), "0") << table;
    // The table name is compared in lower case, so a counter row would be found however its name
    // is spelled.
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM tblMaxNum WHERE lower(fTableName) = 'tblmodulevouchertype'"), "0");
    // Names of categories are unique without regard to letter case; template
    // lines unique per template.
    c.execute("INSERT INTO tblModuleVoucherType (fItemId, fName) VALUES (2, 'Abc')");
    EXPECT_THROW(c.execute("INSERT INTO tblModuleVoucherType (fItemId, fName) VALUES (3, 'ABC')"), db::DbError);
    // No header with id 1 exists here; the line table takes the row all the same.
    line(1, 1, kCash, 1, 0, 0);
    // Only the account differs from the row before, so the refusal comes from the repeated pair of
    // template 1 and entry 1.
    EXPECT_THROW(line(1, 1, kBank, 1, 0, 0), db::DbError);
}

TEST_F(TemplateTablesTest, ViewColumnsInTheirOrderAndLinesByEntry)
{
    header(1, "收款", 2, 1, 3);
    header(2, "无分录", 2, 1, 0); // a header without lines: no row
    // Entries go in as 4, 1, 2, so the expected 1, 2, 4 can't come from insertion order, and the
    // gap at 3 must stay a gap.
    line(1, 4, kCash, 1, 0, 0);
    // The line's own lists f1 to f5 appear in the view as fA1 to fA5; the view's f2 is the
    // account's field. Here the second list "1,5" must therefore arrive in fA2 while f2 reads 1.
    line(1, 1, kReceivable, 2, 51, 31,
         {"客户,部门", "1,5", QStringLiteral("%1,").arg(kCustomerA), "01,", "客户甲,"});
    line(1, 2, kBank, 1, 0, 31);

    const db::Recordset rs = c.query("SELECT * FROM vWMSVoucher ORDER BY fEntryId");
    // Stops the test on a different count, because the loop below indexes both lists by the same
    // position.
    ASSERT_EQ(rs.columns().size(), kViewColumns.size());
    for (int i = 0; i < kViewColumns.size(); ++i)
        EXPECT_EQ(rs.columns()[i].toLower(), kViewColumns[i].toLower()) << "column " << i + 1;
    ASSERT_EQ(rs.count(), 3);
    QStringList entries;
    for (int r = 0; r < rs.count(); ++r)
        entries << text(rs, r, "fentryid");
    EXPECT_EQ(entries, QStringList({"1", "2", "4"}));
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM vWMSVoucher WHERE finterid = 2"), "0");

    // The line with everything: header, names, lists, exact amounts.
    const QStringList expected = {"1", "收款", "2", "1", "3", "1", "摘要1", QString::number(kReceivable), "2"};
    // The nine expected values line up with the first nine view columns, finterid to fcurrencyId,
    // so their order here must follow kViewColumns.
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(text(rs, 0, kViewColumns[i]), expected[i]) << kViewColumns[i].toStdString();
    EXPECT_EQ(rs.toDecimal(0, "fYBAmount").toString(), "12345678.123456");
    EXPECT_EQ(rs.toDecimal(0, "fRate").toString(), "6.8");
    EXPECT_EQ(rs.toDecimal(0, "fJF").toString(), "100.01");
    EXPECT_EQ(text(rs, 0, "fA2"), "1,5");
    EXPECT_EQ(text(rs, 0, "fA5"), "客户甲,");
    EXPECT_EQ(text(rs, 0, "fVoucherKeyName"), "记");
    EXPECT_EQ(text(rs, 0, "fAccountidName"), "应收账款");
    EXPECT_EQ(text(rs, 0, "fAccountIdNumber"), "1122");
    EXPECT_EQ(text(rs, 0, "fMeasureUnitIdNumber"), "KG");
    EXPECT_EQ(text(rs, 0, "fMeasureUnitIdName"), "千克");
    EXPECT_EQ(text(rs, 0, "fUnitGroupId"), "50");
    EXPECT_EQ(text(rs, 0, "fCurrencyidNumber"), "USD");
    EXPECT_EQ(text(rs, 0, "fCurrencyidName"), "美元");
    EXPECT_EQ(text(rs, 0, "fJSIdNumber"), "01");
    EXPECT_EQ(text(rs, 0, "fJSIdName"), "支票");
    EXPECT_EQ(text(rs, 0, "fAccountCurrencyId"), "0");
    EXPECT_EQ(text(rs, 0, "f2"), "1");
    EXPECT_EQ(text(rs, 0, "fAccountLock"), "0");
    EXPECT_EQ(text(rs, 0, "fDC"), "1");
}

TEST_F(TemplateTablesTest, MissingReferencesReadAsTheViewSays)
{
    // Neither type 99 nor word 77 has to exist for the lines to appear: a failed lookup must not
    // drop a row from the view.
    header(1, "残缺", 99, 77, 0);
    // Unit 52 and settlement method 32 do not exist, nor does currency 9;
    // item 1 exists but is no settlement method; account 9999 is gone.
    line(1, 1, kCash, 9, 52, 32);
    line(1, 2, 9999, 1, 0, kCustomerA);
    const db::Recordset rs = c.query("SELECT * FROM vWMSVoucher ORDER BY fEntryId");
    ASSERT_EQ(rs.count(), 2);
    // Units, settlement methods and unset lists read as empty text, not NULL. Row 1 covers unit 0
    // and an item of the wrong class, row 0 ids that are absent altogether.
    for (int r = 0; r < 2; ++r) {
        for (const char* f : {"fMeasureUnitIdNumber", "fMeasureUnitIdName", "fJSIdNumber", "fJSIdName", "fA1", "fA2",
                              "fA3", "fA4", "fA5"})
            EXPECT_EQ(text(rs, r, f), "") << f << " row " << r;
    }
    // Currency and voucher word behave differently from the unit: without a match they stay NULL.
    EXPECT_EQ(text(rs, 0, "fCurrencyidNumber"), "NULL");
    EXPECT_EQ(text(rs, 0, "fCurrencyidName"), "NULL");
    EXPECT_EQ(text(rs, 0, "fVoucherKeyName"), "NULL");
    EXPECT_EQ(text(rs, 1, "fCurrencyidName"), "人民币");
    // The account that is gone: its own id stays, its columns are NULL, no cash.
    EXPECT_EQ(text(rs, 1, "faccountId"), "9999");
    for (const char* f : {"fAccountidName", "fAccountIdNumber", "fUnitGroupId", "f4", "fAccountCurrencyId", "f2",
                          "fAccountLock", "fDC"})
        EXPECT_EQ(text(rs, 1, f), "NULL") << f;
    // The cash flag is the exception among the account's columns: with no account to look at it is
    // 0, not NULL.
    EXPECT_EQ(text(rs, 1, "fCash"), "0");
}

TEST_F(TemplateTablesTest, CashFlagAsTheVoucherViewHasIt)
{
    // f3 / f6 combinations, each account once in a voucher and in a template.
    c.execute("UPDATE tblAccount SET f3 = 1, f6 = 1 WHERE fItemId = ?", {kReceivable});
    // NULL flags must count as not set, so this account is expected to give 0 rather than NULL.
    c.execute("UPDATE tblAccount SET f3 = NULL, f6 = NULL WHERE fItemId = ?", {kRevenue});
    const qint64 accounts[] = {kCash, kBank, kReceivable, kRevenue, kEquivalent};
    c.execute("INSERT INTO tblVoucher (fInterId, fDate, fYear, fPeriod, fKey, fNum) VALUES (1, ?, 2009, 1, 1, 1)",
              {QDate(2009, 1, 5)});
    header(1, "现金", 2, 1, 0);
    int entry = 0;
    // Each account gets the same entry number in the voucher and in the template, and appears once
    // in each, so the queries below find one row per account.
    for (qint64 a : accounts) {
        ++entry;
        c.execute("INSERT INTO tblVoucherEntry (fInterId, fEntryId, fOrderId, fAccountId, fCurrencyId, fJF, fDF) "
                  "VALUES (1, ?, ?, ?, 1, 1, 0)",
                  {entry, entry, a});
        line(1, entry, a, 1, 0, 0);
    }
    QStringList inVouchers, inTemplates;
    for (qint64 a : accounts) {
        inVouchers << scalar(c, "SELECT fCash FROM vWVoucher WHERE fAccountId = ?", {a});
        inTemplates << scalar(c, "SELECT fCash FROM vWMSVoucher WHERE faccountId = ?", {a});
    }
    EXPECT_EQ(inTemplates, inVouchers);
    // Agreement alone would also hold if both views were wrong in the same way, so the values are
    // fixed too: cash 1, bank 0, receivable with both flags 1, revenue with NULL flags 0,
    // equivalent 1.
    EXPECT_EQ(inTemplates, QStringList({"1", "0", "1", "0", "1"}));
}

TEST_F(TemplateTablesTest, QzSqlSelectsEveryColumnOfTheView)
{
    header(1, "收款", 2, 1, 0);
    line(1, 1, kCash, 1, 51, 31);
    c.close();
    QProcess p;
    // QZ_PROGRAM_DIR must name the folder that holds qz-sql. Columns are named one by one, so a
    // column missing from the view makes the statement fail.
    p.start(qEnvironmentVariable("QZ_PROGRAM_DIR") + "/qz-sql",
            {"-S", server.serverName(), "-d", "qztest", "-U", server.user(), "-P", server.password(), "-Q",
             "SELECT " + kViewColumns.join(", ") + " FROM vWMSVoucher WHERE finterid = 1 ORDER BY fEntryId"});
    // False when the program could not be started as well as when it runs longer than 60 seconds.
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    // At least the heading line and one row; the heading is then split at tabs to count the
    // columns.
    ASSERT_GE(lines.size(), 2) << out.toStdString();
    EXPECT_EQ(lines[0].split('\t').size(), kViewColumns.size()) << lines[0].toStdString();
    EXPECT_TRUE(out.contains(QString::fromUtf8("收款"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QString::fromUtf8("千克"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QString::fromUtf8("支票"))) << out.toStdString();
}
