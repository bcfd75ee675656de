/*
 * Fills an account set with a fixed chart, items and balances written straight into the tables,
 * all in one transaction. Nothing is derived from vouchers: parent accounts, year totals and the
 * profit-and-loss row are entered by hand, so a changed figure must be changed wherever it recurs.
 * Items, combinations and balance rows refer to each other by the literal ids used here. The
 * current year and period come last and replace any the set already had.
 */
#include "database/testing/acctset.h"

#include "database/systeminfo.h"
#include "platform/decimal/decimal.h"

namespace qz::fixture {

namespace {

// One account of the chart; parent 0 marks a top-level account.
struct Account {
    qint64 id;
    const char* code;
    int dc;
    qint64 parent;
};

// Read as LIKE patterns, "1002_01" also matches "1002.01", and "10%1" matches "1001" and
// "1002.01"; their differing balances below show which account was really read.
const Account kAccounts[] = {
    {3001, "1001", 1, 0},     {3002, "1002", 1, 0},    {3003, "1002.01", 1, 3002}, {3004, "1002_01", 1, 0},
    {3005, "10%1", 1, 0},     {3006, "1122", 1, 0},    {3007, "1203", 1, 0},       {3008, "1999", 1, 0},
    {3009, "2202", -1, 0},    {3010, "2241'A", 1, 0},  {3011, "6001", -1, 0},      {3012, "1405", 1, 0},
};

QVariant dec(const char* v)
{
    return QVariant::fromValue(Decimal::parse(QString::fromLatin1(v)).value());
}

// One balance row: begin, debit, credit, year debit, year credit in the base
// currency, then the same five in the transaction currency (the base ones
// when not given).
void bal(db::Connection& c, int year, int period, qint64 account, qint64 currency, qint64 detail,
         QVector<const char*> base, QVector<const char*> fc = {})
{
    // base is padded before it is copied to fc, so {"10"} alone becomes 10, 0, 0, 0, 0 in both
    // currencies. A given fc is padded on its own and never converted from base.
    while (base.size() < 5)
        base << "0";
    if (fc.isEmpty())
        fc = base;
    while (fc.size() < 5)
        fc << "0";
    // Both end balances are stored as 0; a closing figure has to be worked out from the begin and
    // the movements.
    c.execute("INSERT INTO tblAccountBal (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId, fBegBal, fInAmount, "
              "fOutAmount, fYearInAmount, fYearOutAmount, fEndBal, fBegBalYB, fInAmountYB, fOutAmountYB, "
              "fYearInAmountYB, fYearOutAmountYB, fEndBalYB) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, 0)",
              {year, period, account, currency, detail, dec(base[0]), dec(base[1]), dec(base[2]), dec(base[3]),
               dec(base[4]), dec(fc[0]), dec(fc[1]), dec(fc[2]), dec(fc[3]), dec(fc[4])});
}

} // namespace

void fillAcctSet(db::Connection& c)
{
    db::Transaction t(c);
    for (const Account& a : kAccounts) {
        const QString code = QString::fromLatin1(a.code);
        // A top-level account names itself as parent and root: 3001 gets level 1 and 3001 twice,
        // while 3003 gets level 2 and 3002 twice. Taking the root from the direct parent holds for
        // two levels only. 3002 has a child and so is the one account not marked as detail.
        c.execute("INSERT INTO tblAccount (fItemId, fNumber, fName, fLevel, fDetail, fParentId, fRootId, fGroupId, fDC, "
                  "fAdjustRate, fIsLock, fStatus, fCheckerId, fFullName, fUnitGroupId, fMeasureUnitId, f1, f2, f3, f4, "
                  "f5, f6, fHelpNumber, fCurrencyId, fDetailId) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, 101, ?, 0, 0, 0, 0, ?, 0, 0, 0, 0, 0, 0, 0, 0, '', 0, 0)",
                  {a.id, code, code, a.parent ? 2 : 1, a.id == 3002 ? 0 : 1, a.parent ? a.parent : a.id,
                   a.parent ? a.parent : a.id, a.dc, code});
    }
    c.execute("INSERT INTO tblCurrency (fItemId, fNumber, fName, fExchangeRate, fScale, fFixRate, fIsLock, fOperator) "
              "VALUES (1, 'RMB', '人民币', 1, 2, 0, 0, '*'), (2, 'USD', '美元', 6.8, 2, 0, 0, '*'), "
              "(0, 'ZERO', '无', 1, 2, 0, 0, '*')");

    // Customers live in tblItem (class 1 names no table); projects in a
    // class table of their own.
    c.execute("INSERT INTO tblItem (fItemId, fNumber, fName, fFullName, fShortNumber, fItemClassId, fParentId, fIsDetail, "
              "fDepth, fIsLock) VALUES (501, '001', '客户一', '客户一', '001', 1, 0, 1, 1, 0), "
              "(502, '002', '客户二', '客户二', '002', 1, 0, 1, 1, 0), (503, '099', '客户九', '客户九', '099', 1, 0, 1, 1, 0), "
              "(601, 'P1', '项目一', '项目一', 'P1', 12, 0, 1, 1, 0), (602, 'P2', '项目二', '项目二', 'P2', 12, 0, 1, 1, 0)");
    c.execute("INSERT INTO tblCustomer (fitemid, fnumber, fname) VALUES (501, '001', '客户一'), (502, '002', '客户二'), "
              "(503, '099', '客户九')");
    // A set made before the built-in classes had tables of their own: 部门
    // names none, its items are in tblItem only.
    c.execute("UPDATE tblItemClass SET fItemTable = NULL WHERE fItemClassId = 5");
    c.execute("INSERT INTO tblItem (fItemId, fNumber, fName, fFullName, fShortNumber, fItemClassId, fParentId, fIsDetail, "
              "fDepth, fIsLock) VALUES (701, '01', '部门一', '部门一', '01', 5, 0, 1, 1, 0)");
    c.execute("CREATE TABLE tblSelfA1 (fItemId INTEGER NOT NULL, fNumber VARCHAR(80), fName VARCHAR(80))");
    c.execute("INSERT INTO tblSelfA1 (fItemId, fNumber, fName) VALUES (601, 'P1', '项目一'), (602, 'P2', '项目二')");
    c.execute("INSERT INTO tblItemClass (fItemClassId, fItemName, fItemTable, fItemType) VALUES "
              "(12, '项目', 'tblSelfA1', 0), (13, '无编码表', 'tblAccountBal', 0), (14, '坏表名', 'tblSelfA1 t, tblAccount', 0), "
              "(15, '缺表', 'tblNoSuchTable', 0)");
    // Rows sharing an fDetailId form one combination, so customer 501 occurs both in detail 1 and,
    // together with project 601, in detail 3.
    c.execute("INSERT INTO tblItemDetailV (fDetailId, fItemClassId, fItemId) VALUES "
              "(1, 1, 501), (2, 1, 502), (3, 1, 501), (3, 12, 601), (4, 12, 602), (5, 5, 701)");

    // 1001
    bal(c, 2009, 2, 3001, 1, 0, {"100", "30", "20", "130", "120"});
    // 1002.01 and its parent 1002
    for (qint64 acc : {3002, 3003}) {
        bal(c, 2009, 2, acc, 1, 0, {"500", "50", "70", "110", "80"});
        bal(c, 2009, 2, acc, 2, 0, {"680", "68", "0", "68", "0"}, {"100", "10", "0", "10", "0"});
        // This period leads into the next: 450 + 60 - 10 gives the 500 that 2009/2 begins with,
        // and the year totals there include it (60 + 50 = 110, 10 + 70 = 80).
        bal(c, 2009, 1, acc, 1, 0, {"450", "60", "10", "60", "10"});
        bal(c, 2008, 1, acc, 1, 0, {"10"});
        bal(c, 2008, 2, acc, 1, 0, {"20"});
        bal(c, 2008, 3, acc, 1, 0, {"30"});
    }
    bal(c, 2009, 2, 3004, 1, 0, {"7"});
    bal(c, 2009, 2, 3005, 1, 0, {"11"});
    bal(c, 2009, 2, 3006, 1, 0, {"1000"});
    // The item rows add up to 950, not to the 1000 of detail 0, so the two ways of reading this
    // account give different answers. Customer 501 alone comes to 200 + 400 = 600.
    bal(c, 2009, 2, 3006, 1, 1, {"200"});
    bal(c, 2009, 2, 3006, 1, 2, {"300"});
    bal(c, 2009, 2, 3006, 1, 3, {"400"});
    bal(c, 2009, 2, 3006, 1, 4, {"50"});
    bal(c, 2009, 2, 3007, 1, 0, {"-40"});
    bal(c, 2009, 2, 3008, 1, 0, {"9"});
    bal(c, 2009, 2, 3008, 1, 5, {"70"});
    bal(c, 2009, 2, 3012, 1, 0, {"1000", "200", "100", "200", "100"});
    c.execute("INSERT INTO tblQtyBalance (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId, fBeginQty, fInQty, fOutQty, "
              "fYearInQty, fYearOutQty, fEndQty) VALUES (2009, 2, 3012, 1, 0, 10, 2, 1, 5, 3, 0)");
    bal(c, 2009, 2, 3009, 1, 0, {"-800", "100", "300", "400", "900"});
    bal(c, 2009, 2, 3010, 1, 0, {"13"});
    bal(c, 2009, 2, 3011, 1, 0, {"0", "0", "500", "0", "1200"});
    // Repeats the credit of 500 and the year credit of 1200 from the balance row above; the two
    // must change together.
    c.execute("INSERT INTO tblProfitAndLoss (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId, fAmount, fYBAmount, "
              "fYearAmount, fYearYBAmount) VALUES (2009, 2, 3011, 1, 0, 500, 500, 1200, 1200)");

    database::writeSetting(c, database::sysinfo::kCurrentYear, QStringLiteral("当前年份"), QStringLiteral("2009"));
    database::writeSetting(c, database::sysinfo::kCurrentPeriod, QStringLiteral("当前期间"), QStringLiteral("2"));
    t.commit();
}

} // namespace qz::fixture
