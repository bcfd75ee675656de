/*
 * Fills a new account set with a few accounts, items and currencies under fixed ids, and builds
 * voucher lines and drafts in memory that refer to them. SetUp creates the set, opens the
 * connection and adds the basic rows; a test that resolves typed codes calls addLookupFixtureRows
 * on top, because that function also changes two of the basic rows. Nothing here saves a draft;
 * scalar reads single values back so that a test can compare them with what it expects.
 */
#include "components/voucher/tests/voucherfixture.h"
#include "components/voucher/management/frmvoucherfind.h"
#include "components/voucher/management/frmvoucherresult.h"
#include "components/voucher/mdlmain.h"

#include "database/systeminfo.h"

#include <QCoreApplication>

namespace qz::testing {

void addVoucherFixtureRows(db::Connection& c)
{
    // The flags f3, f4 and f6 single out cash, bank and the cash equivalent, one account each. dc
    // is -1 for revenue alone, and items is 1 for the receivable alone.
    const struct {
        qint64 id;
        const char* number;
        const char* name;
        int dc;
        int f3, f4, f6;
        int items;
    } accounts[] = {{kCash, "1001", "现金", 1, 1, 0, 0, 0},
                    {kBank, "1002", "银行存款", 1, 0, 1, 0, 0},
                    {kReceivable, "1122", "应收账款", 1, 0, 0, 0, 1},
                    {kRevenue, "6001", "主营业务收入", -1, 0, 0, 0, 0},
                    {kEquivalent, "1012", "其他货币资金", 1, 0, 0, 1, 0}};
    for (const auto& a : accounts) {
        // The id is bound three times: each of these accounts is its own parent and its own root.
        // The name also serves as the full name.
        c.execute("INSERT INTO tblAccount (fItemId, fNumber, fName, fLevel, fDetail, fParentId, fRootId, fGroupId, fDC, "
                  "fIsLock, fFullName, fUnitGroupId, f1, f2, f3, f4, f5, f6, fCurrencyId, fDetailId) "
                  "VALUES (?, ?, ?, 1, 1, ?, ?, 101, ?, 0, ?, 0, 0, 0, ?, ?, 0, ?, 1, ?)",
                  {a.id, a.number, a.name, a.id, a.id, a.dc, a.name, a.f3, a.f4, a.f6, a.items});
    }
    const struct {
        qint64 id;
        int cls;
        const char* number;
        const char* name;
    } items[] = {{kCustomerA, 1, "01", "客户甲"},
                 {kCustomerB, 1, "02", "客户乙"},
                 {kSales, 5, "102", "销售部"},
                 {kFlowA, 11, "01", "销售商品收到的现金"}};
    for (const auto& i : items)
        c.execute("INSERT INTO tblItem (fItemId, fNumber, fName, fFullName, fShortNumber, fItemClassId, fParentId, "
                  "fIsDetail, fDepth, fIsLock) VALUES (?, ?, ?, ?, ?, ?, 0, 1, 1, 0)",
                  {i.id, i.number, i.name, i.name, i.number, i.cls});
    // line() writes currency 1 at rate 1, so this row has to keep that id and rate.
    c.execute("INSERT INTO tblCurrency (fItemId, fNumber, fName, fExchangeRate, fScale, fFixRate, fIsLock, fOperator) "
              "VALUES (1, 'RMB', '人民币', 1, 2, 0, 0, '*')");
    c.execute("INSERT INTO tblCurrency (fItemId, fNumber, fName, fExchangeRate, fScale, fFixRate, fIsLock, fOperator) "
              "VALUES (2, 'USD', '美元', 6.8, 2, 0, 0, '*')");
}

void addLookupFixtureRows(db::Connection& c)
{
    // currency goes unchanged into fCurrencyId: 0 admits all foreign currencies, a positive value
    // names one currency (3 is HKD, 2 is USD), and -1 matches no currency row.
    const struct {
        qint64 id;
        const char* number;
        const char* name;
        int detail, locked, group, unit;
        QVariant currency;
    } accounts[] = {{kParent, "2202", "应付账款", 0, 0, 0, 0, 1},  {kLocked, "2203", "预收账款", 1, 1, 0, 0, 1},
                    {kGoods, "1403", "库存商品", 1, 0, 50, 51, 1}, {kForeign, "1131", "外币存款", 1, 0, 0, 0, 0},
                    {kFixed, "1133", "港币存款", 1, 0, 0, 0, 3},   {kNoCurrency, "1134", "其他", 1, 0, 0, 0, -1},
                    {kDollars, "1135", "美元存款", 1, 0, 0, 0, 2}};
    for (const auto& a : accounts)
        c.execute("INSERT INTO tblAccount (fItemId, fNumber, fName, fLevel, fDetail, fParentId, fRootId, fGroupId, "
                  "fDC, fIsLock, fFullName, fUnitGroupId, fMeasureUnitId, f1, f2, f3, f4, f5, f6, fCurrencyId, "
                  "fDetailId) VALUES (?, ?, ?, 1, ?, 0, ?, 101, 1, ?, ?, ?, ?, 0, 0, 0, 0, 0, 0, ?, 0)",
                  {a.id, a.number, a.name, a.detail, a.id, a.locked, a.name, a.group, a.unit, a.currency});
    // The two updates need addVoucherFixtureRows to have run first: an UPDATE that matches no row
    // changes nothing and is no error in SQL.
    c.execute("UPDATE tblAccount SET fHelpNumber = 'XJ' WHERE fItemId = ?", {kCash});
    c.execute("UPDATE tblAccount SET fFullName = '应收账款_客户' WHERE fItemId = ?", {kReceivable});
    // Both links carry the account's own id as fDetailId, one for item class 1 and one for class
    // 5.
    c.execute("INSERT INTO tblAccountHSDetail (fDetailId, fItemClassId) VALUES (?, 1), (?, 5)",
              {kReceivable, kReceivable});
    c.execute("INSERT INTO tblCurrency (fItemId, fNumber, fName, fExchangeRate, fScale, fFixRate, fIsLock, "
              "fOperator) VALUES (3, 'HKD', '港币', 0.9, 2, 1, 0, '*'), (4, 'JPY', '日元', 0.05, 2, 0, 1, '*')");
    // Unit 51 has to exist because kGoods names it as its unit.
    c.execute("INSERT INTO tblMeasureUnit (fItemId, fNumber, fName) VALUES (51, 'KG', '千克'), (52, 'T', '吨'), "
              "(61, 'BOX', '箱')");
    c.execute("INSERT INTO tblExpGroup (fGroupId, fName) VALUES (20, '收款')");
    c.execute("INSERT INTO tblExp (fItemId, fGroupId, fNumber, fContent) VALUES (100, 20, 'A1', '收到货款')");
}

void setSetting(db::Connection& c, int code, const QString& value)
{
    database::writeSetting(c, code, QString(), value);
}

voucher::VoucherLine line(int row, qint64 account, const Decimal& debit, const Decimal& credit, const QString& explanation)
{
    // Only the five basic accounts are listed. Any other id becomes its own text, so a line on
    // kGoods gets the code "2012" and not "1403".
    static const QHash<qint64, QString> codes{{kCash, "1001"}, {kBank, "1002"}, {kReceivable, "1122"},
                                              {kRevenue, "6001"}, {kEquivalent, "1012"}};
    voucher::VoucherLine l;
    l.row = row;
    l.accountId = account;
    l.accountCode = codes.value(account, QString::number(account));
    l.explanation = explanation;
    l.currencyId = 1;
    l.rate = Decimal(1);
    l.debit = debit;
    l.credit = credit;
    // The rate is 1, so the foreign amount equals the side that is filled: debit 100 and credit 0
    // give 100, debit 0 and credit 50 give 50. If both are set, the debit wins.
    l.amountFC = debit.isZero() ? credit : debit;
    return l;
}

voucher::VoucherDraft simpleDraft(const QDate& date, const Decimal& amount)
{
    voucher::VoucherDraft d;
    d.wordId = 1;
    d.date = date;
    d.businessDate = date;
    d.userId = 1;
    d.lines = {line(1, kCash, amount, 0), line(2, kRevenue, 0, amount)};
    return d;
}

QString scalar(db::Connection& c, const QString& sql, const QVariantList& params)
{
    const db::Recordset rs = c.query(sql, params);
    // A query without rows and a NULL value give the same text, so a test that must tell them
    // apart has to count the rows.
    if (rs.isEmpty() || rs.value(0, 0).isNull())
        return QStringLiteral("NULL");
    return rs.text(0, rs.columns().value(0));
}

void unloadVoucherWindows()
{
    if (voucher::resultWindowLoaded())
        delete voucher::resultWindow();
    voucher::unloadFindWindow();
    // deleteLater takes effect only when its event is delivered, and a test need not be running an
    // event loop to do that. Delivering the events before closeDB lets the windows' destructors
    // run while the library's connection is still open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    voucher::closeDB();
}

void VoucherSetTest::SetUp()
{
    // Members are destroyed in reverse order of declaration, so c goes before the server it is
    // connected to.
    cs = fixture::createAccountSet(server);
    c.open(cs);
    addVoucherFixtureRows(c);
}

} // namespace qz::testing
