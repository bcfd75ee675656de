/*
 * Prepares an account set for each test and gives the tests ways to write vouchers, run procedures
 * and read the results as text. SetUp has to run first: it opens the connection that the other
 * methods share and adds the accounts, units and currencies the vouchers refer to. Vouchers go
 * straight into their tables and leave the balances alone, so only a procedure run afterwards
 * moves them. The reading methods turn figures into Decimal texts, which lets a test compare whole
 * tables before and after a step.
 */
#include "database/tests/postingfixture.h"

#include "database/systeminfo.h"
#include "platform/decimal/decimal.h"

namespace qz::testing {

namespace {

// One account of the chart. A top-level account names itself as parent, dc is 1 for the debit side
// and -1 for the credit side, and unit 0 means no unit. quantity is stored in column f2.
struct AccountRow {
    qint64 id;
    const char* number;
    const char* name;
    const char* fullName;
    int detail;
    qint64 parent;
    int group;
    int dc;
    qint64 unit;
    int quantity;
};

// kExpense and kLoose have quantity 1 but unit 0, which gives the tests accounts whose quantities
// have no unit to be converted into.
const AccountRow kAccounts[] = {
    {kBank, "1002", "银行存款", "银行存款", 0, kBank, 101, 1, 0, 0},
    {kBankIcbc, "1002.01", "工行", "银行存款_工行", 0, kBank, 101, 1, 0, 0},
    {kBankIcbc3, "1002.01.03", "工行三分户", "银行存款_工行_工行三分户", 1, kBankIcbc, 101, 1, 0, 0},
    {kBankAbc, "1002.02", "农行", "银行存款_农行", 1, kBank, 101, 1, 0, 0},
    {kStock, "1405", "库存商品", "库存商品", 1, kStock, 101, 1, kPiece, 1},
    {kRevenue, "6001", "主营业务收入", "主营业务收入", 0, kRevenue, 501, -1, 0, 0},
    {kRevenueA, "6001.01", "甲产品收入", "主营业务收入_甲产品收入", 1, kRevenue, 501, -1, 0, 0},
    {kExpense, "6602", "管理费用", "管理费用", 1, kExpense, 502, 1, 0, 1},
    {kCash, "1001", "现金", "现金", 1, kCash, 101, 1, 0, 0},
    {kLoose, "1406", "发出商品", "发出商品", 1, kLoose, 101, 1, 0, 1},
};

} // namespace

// The test library prints answers through this when a comparison fails. The quotes make an empty
// text visible, as in 1 "".
std::ostream& operator<<(std::ostream& os, const Answer& a)
{
    return os << a.ret << " \"" << a.text.toStdString() << '"';
}

void PostingSetTest::SetUp()
{
    // The connection string is kept because tests with several desktops open further connections
    // to the same set.
    cs = fixture::createAccountSet(server);
    c.open(cs);
    db::Transaction t(c);
    for (const AccountRow& a : kAccounts) {
        // The level is the number of dots plus one: 1002 is 1, 1002.01.03 is 3.
        const int level = int(QString::fromUtf8(a.number).count(QLatin1Char('.'))) + 1;
        c.execute("INSERT INTO tblAccount (fItemId, fNumber, fName, fLevel, fDetail, fParentId, fRootId, fGroupId, fDC, "
                  "fAdjustRate, fIsLock, fStatus, fCheckerId, fFullName, fUnitGroupId, fMeasureUnitId, f1, f2, f3, f4, "
                  "f5, f6, fHelpNumber, fCurrencyId, fDetailId) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0, ?, ?, ?, 0, ?, 0, 0, 0, 0, '', 0, 0)",
                  {a.id, QString::fromUtf8(a.number), QString::fromUtf8(a.name), level, a.detail, a.parent, a.id,
                   a.group, a.dc, QString::fromUtf8(a.fullName), a.unit ? 1 : 0, a.unit, a.quantity});
    }
    c.execute("INSERT INTO tblMeasureUnit (fItemId, fNumber, fName, fxs, fIsDefault) VALUES (1, '01', '个', 1, 1)");
    c.execute("INSERT INTO tblMeasureUnit (fItemId, fNumber, fName, fxs, fIsDefault) VALUES (2, '02', '打', 12, 0)");
    c.execute("INSERT INTO tblCurrency (fItemId, fNumber, fName, fExchangeRate, fScale, fFixRate, fIsLock, fOperator) "
              "VALUES (1, 'RMB', '人民币', 1, 2, 0, 0, '*')");
    c.execute("INSERT INTO tblCurrency (fItemId, fNumber, fName, fExchangeRate, fScale, fFixRate, fIsLock, fOperator) "
              "VALUES (2, 'USD', '美元', 6.8, 2, 0, 0, '*')");
    database::writeSetting(c, database::sysinfo::kInitFinished, QStringLiteral("结束初始化"), QStringLiteral("1"));
    t.commit();
}

qint64 PostingSetTest::voucher(const Header& h, const QVector<Line>& lines)
{
    // Ids count from 1 in each test, as every test has its own fixture object. Tests that pick
    // vouchers by number rely on this.
    const qint64 id = ++nextId_;
    db::Transaction t(c);
    // A year or period of 0 is taken from the date; a value given explicitly may contradict the
    // date. Nothing checks that the lines balance, and fPoster stays 0 even for a voucher written
    // as posted.
    c.execute("INSERT INTO tblVoucher (fInterId, fDate, fDate1, fYear, fPeriod, fKey, fNum, fSequence, fOperator, "
              "fChecker, fPoster, fFJNum, fStatus, fPosted, fCancellation, fReference, fJZType, fAmountSum, "
              "fEntryCount) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, 0, 0, 0, ?, ?, ?, '', 0, 0, ?)",
              {id, h.date, h.date, h.year ? h.year : h.date.year(), h.period ? h.period : h.date.month(), h.word,
               h.number, id, h.status, h.posted, h.cancellation, int(lines.size())});
    int entry = 0;
    for (const Line& l : lines) {
        ++entry;
        const Decimal debit = Decimal::parse(l.debit).value();
        const Decimal credit = Decimal::parse(l.credit).value();
        // Without fc the debit is taken, or the credit when the debit is zero. Debit 0 and credit
        // 137.01 give 137.01; a line with both, debit 1 and credit 250, gives 1.
        const Decimal fc = l.fc.isEmpty() ? (debit.isZero() ? credit : debit) : Decimal::parse(l.fc).value();
        c.execute("INSERT INTO tblVoucherEntry (fInterId, fEntryId, fOrderId, fExp, fAccountId, fCurrencyId, fRate, "
                  "fYBAmount, fUnitId, fPrice, fQty, fJF, fDF, fJSId, fSerialNo, fDetailId, fCashFlow) "
                  "VALUES (?, ?, ?, '摘要', ?, ?, 1, ?, ?, 0, ?, ?, ?, 0, '', ?, 0)",
                  {id, entry, entry, l.account, l.currency, QVariant::fromValue(fc), l.unit,
                   QVariant::fromValue(Decimal::parse(l.qty).value()), QVariant::fromValue(debit),
                   QVariant::fromValue(credit), l.detail});
    }
    // Header and lines are committed together, so another connection never sees a voucher with
    // some of its lines missing.
    t.commit();
    return id;
}

// The parameters debit and credit are account ids, not amounts. Both lines are in currency 1 and
// carry no quantity.
qint64 PostingSetTest::pair(const Header& h, qint64 debit, qint64 credit, const QString& amount)
{
    Line d{debit};
    d.debit = amount;
    Line cr{credit};
    cr.credit = amount;
    return voucher(h, {d, cr});
}

Answer PostingSetTest::call(const QString& procedure, const QVariantList& args)
{
    const db::ProcResult r = c.call(procedure, args);
    // 999 stands for a missing return value, so it cannot pass for one of the answers the tests
    // expect. The text is the first output value, and empty when the procedure has no outputs.
    return {r.returnValue.value_or(999), r.outputs.isEmpty() ? QString() : r.outputs.first().second.toString()};
}

void PostingSetTest::setSetting(int code, const QString& value)
{
    database::writeSetting(c, code, QString(), value);
}

QString PostingSetTest::scalar(const QString& sql, const QVariantList& params)
{
    const db::Recordset rs = c.query(sql, params);
    // No row and a NULL value both answer "NULL", so a test cannot tell them apart by this method.
    if (rs.isEmpty() || rs.value(0, 0).isNull())
        return QStringLiteral("NULL");
    return rs.text(0, rs.columns().value(0));
}

QMap<QString, QString> PostingSetTest::row(const QString& table, qint64 account, qint64 currency, qint64 detail,
                                           int year, int period)
{
    // A table name cannot be a bound value and is put into the text; the five key values are
    // bound.
    const db::Recordset rs = c.query(QStringLiteral("SELECT * FROM %1 WHERE fYear = ? AND fPeriod = ? AND fAccountId = ? "
                                                    "AND fCurrencyId = ? AND fDetailId = ?")
                                         .arg(table),
                                     {year, period, account, currency, detail});
    QMap<QString, QString> out;
    if (rs.isEmpty())
        return out;
    for (const QString& col : rs.columns()) {
        // PostgreSQL returns unquoted column names in lower case, so lower-case keys such as
        // finamount work on either server.
        const QString name = col.toLower();
        if (name == "fyear" || name == "fperiod" || name == "faccountid" || name == "fcurrencyid" || name == "fdetailid")
            continue;
        out.insert(name, rs.toDecimal(0, col).toString());
    }
    return out;
}

QStringList PostingSetTest::balances()
{
    QStringList out;
    for (const QString table : {"tblAccountBal", "tblQtyBalance", "tblProfitAndLoss"}) {
        // Without the ordering a server may return updated rows in another sequence, and two equal
        // states would compare as different.
        const db::Recordset rs =
            c.query(QStringLiteral("SELECT * FROM %1 ORDER BY fYear, fPeriod, fAccountId, fCurrencyId, fDetailId").arg(table));
        for (int r = 0; r < rs.count(); ++r) {
            // The table name leads each text, so equal figures in two tables cannot be mistaken
            // for each other.
            QStringList cells{table};
            for (const QString& col : rs.columns())
                cells << rs.toDecimal(r, col).toString();
            out << cells.join(' ');
        }
    }
    return out;
}

QStringList PostingSetTest::logRows()
{
    QStringList out;
    const db::Recordset rs = c.query("SELECT fDescription FROM tblOperateLog");
    for (int r = 0; r < rs.count(); ++r)
        out << rs.text(r, "fDescription");
    return out;
}

} // namespace qz::testing
