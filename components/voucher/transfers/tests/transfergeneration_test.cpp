// Generation of vouchers from automatic transfer definitions: the line
// amounts by method and side, the transfer-in line, the period list, the
// numbering shared with hand-entered vouchers, and the refusals and errors
// that leave the books as they were.
#include "components/voucher/entry/vouchersave.h"
#include "components/voucher/mdlmain.h"
#include "components/voucher/transfers/tests/transferfixture.h"
#include "components/voucher/transfers/transfergeneration.h"

#include <QMutex>
#include <QRegularExpression>
#include <thread>

using namespace qz;
using namespace qz::testing;
using qz::voucher::state;

namespace {

const QString kTurnover = QStringLiteral("按比例转出发生额");
const QString kBalance = QStringLiteral("按比例转出余额");
const QString kFormula = QStringLiteral("按公式转出");
const QString kFormulaIn = QStringLiteral("按公式转入");
const QString kIn = QStringLiteral("转入");

// A transfer-in line on the revenue account, side chosen by the figure.
TLine transferIn(int dc = 0)
{
    TLine l;
    l.account = kRevenue;
    l.type = kIn;
    l.dc = dc;
    return l;
}

TLine formulaLine(qint64 account, int dc, const QString& amount, const QString& ratio = "100")
{
    TLine l;
    l.account = account;
    l.type = kFormula;
    l.dc = dc;
    l.amountFormula = amount;
    l.ratio = ratio;
    return l;
}

} // namespace

TEST_F(TransferTest, LineAmountsFollowMethodAndSide)
{
    struct Case {
        const char* name;
        std::function<void(TransferTest&)> books; // balance rows of 2009/1
        TLine line;
        const char* figures; // voucher line 1: debit/credit/fc/qty
    };
    auto turnover = [](int dc, const QString& ratio = "100") {
        TLine l;
        l.type = kTurnover;
        l.dc = dc;
        l.ratio = ratio;
        return l;
    };
    auto ofBalance = [](int dc, const QString& ratio = "100") {
        TLine l;
        l.type = kBalance;
        l.dc = dc;
        l.ratio = ratio;
        return l;
    };
    auto formula = [](int dc, const QString& amount, const QString& fc = "", const QString& qty = "",
                      const QString& ratio = "100", const QString& type = kFormula) {
        TLine l = formulaLine(kCash, dc, amount, ratio);
        l.type = type;
        l.fcFormula = fc;
        l.qtyFormula = qty;
        return l;
    };
    auto in300out100 = [](TransferTest& t) { t.balance(kCash, "0", "300", "100"); };
    auto credit500 = [](TransferTest& t) { t.balance(kCash, "-200", "100", "400"); };
    auto debit400 = [](TransferTest& t) { t.balance(kCash, "100", "500", "200"); };
    const Case cases[] = {
        {"turnover, automatic: the debit turnover to the credit side", in300out100, turnover(0), "0/300/300/0"},
        {"turnover, debit", in300out100, turnover(1), "300/0/300/0"},
        {"turnover, credit", in300out100, turnover(-1), "0/300/300/0"},
        {"turnover without debit turnover: the credit turnover to the debit side",
         [](TransferTest& t) { t.balance(kCash, "0", "0", "100"); }, turnover(0), "100/0/100/0"},
        {"turnover, ratio 50", in300out100, turnover(0, "50"), "0/150/150/0"},
        {"turnover, ratio 12.5 at full precision", [](TransferTest& t) { t.balance(kCash, "0", "0.33", "0"); },
         turnover(0, "12.5"), "0/0.04125/0.04125/0"},
        {"turnover without a balance row", [](TransferTest&) {}, turnover(1), "0/0/0/0"},
        {"turnover with quantities: the in-quantity times the ratio",
         [](TransferTest& t) {
             t.balance(kCash, "0", "300", "0");
             t.qtyBalance(kCash, "0", "10", "4");
         },
         turnover(0, "50"), "0/150/150/5"},
        {"turnover of the line's item combination only",
         [](TransferTest& t) {
             t.balance(kCash, "0", "300", "0", 5);
             t.balance(kCash, "0", "1000", "0", 6);
             t.balance(kCash, "0", "7000", "0", 0);
         },
         [&] {
             TLine l = turnover(1);
             l.detail = 5;
             return l;
         }(),
         "300/0/300/0"},
        {"balance: credit 500, ratio 50, automatic", credit500, ofBalance(0, "50"), "250/0/250/0"},
        {"balance: credit 500, ratio 50, credit", credit500, ofBalance(-1, "50"), "0/250/250/0"},
        {"balance: credit 500, ratio 50, debit", credit500, ofBalance(1, "50"), "250/0/250/0"},
        {"balance: debit 400, automatic", debit400, ofBalance(0), "0/400/400/0"},
        {"balance: debit 400, debit", debit400, ofBalance(1), "400/0/400/0"},
        {"balance: debit 400, credit", debit400, ofBalance(-1), "0/400/400/0"},
        {"balance with quantities",
         [](TransferTest& t) {
             t.balance(kCash, "100", "0", "0");
             t.qtyBalance(kCash, "2", "10", "4");
         },
         ofBalance(0, "50"), "0/50/50/4"},
        {"balance with a negative quantity",
         [](TransferTest& t) {
             t.balance(kCash, "100", "0", "0");
             t.qtyBalance(kCash, "0", "0", "6");
         },
         ofBalance(0), "0/100/100/6"},
        {"formula -80, automatic: a negative debit", {}, formula(0, "=-80"), "-80/0/0/0"},
        {"formula -80, credit", {}, formula(-1, "-80"), "0/-80/0/0"},
        {"formula 80, automatic: credit", {}, formula(0, "=40*2"), "0/80/0/0"},
        {"formula 80, debit, ratio 25", {}, formula(1, "=80", "=20", "", "25"), "20/0/5/0"},
        {"formula line's quantity without the ratio", {}, formula(1, "=10", "", " =12.5 ", "50"), "5/0/0/12.5"},
        {"formula in: computed alike", {}, formula(0, "=80", "", "", "100", kFormulaIn), "0/80/0/0"},
        {"formula with Acct", [](TransferTest& t) { t.balance(kCash, "0", "300", "100"); },
         formula(0, "=Acct(\"1001\",\"JF\",\"\",2009,1,1)+1", "=acct(\"1001\",\"DF\",\"RMB\",0,0,0)"), "0/301/100/0"},
        {"formula with an unknown fetch key: 0", [](TransferTest& t) { t.balance(kCash, "0", "300", "100"); },
         formula(1, "=Acct(\"1001\",\"NOSUCH\",\"\",2009,1,1)"), "0/0/0/0"},
        {"blank formulas: 0", {}, formula(1, "   ", "", ""), "0/0/0/0"},
    };
    qint32 id = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c.execute("DELETE FROM tblAccountBal");
        c.execute("DELETE FROM tblQtyBalance");
        if (k.books)
            k.books(*this);
        // A second line keeps the voucher from being empty.
        define(++id, {k.line, formulaLine(kBank, 1, "=1"), transferIn()});
        hook.clear();
        ASSERT_TRUE(generate(id)) << hook.lastText().toStdString();
        const qint64 v = lastVoucher();
        EXPECT_EQ(lineFigures(v, 1), k.figures);
        EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM tblVoucherEntry WHERE fInterId = ?", {v}), "3");
        EXPECT_EQ(scalar(c, "SELECT ROUND(SUM(fJF) - SUM(fDF), 6) FROM tblVoucherEntry WHERE fInterId = ?", {v}), "0");
    }
}

TEST_F(TransferTest, TransferInLineBalancesTheVoucher)
{
    const struct {
        int dc;
        const char* figures;
    } cases[] = {{1, "600/0/0/0"}, {-1, "0/-600/0/0"}, {0, "600/0/0/0"}};
    qint32 id = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.dc);
        define(++id, {formulaLine(kCash, -1, "=1000"), transferIn(k.dc), formulaLine(kBank, 1, "=400")});
        ASSERT_TRUE(generate(id)) << hook.lastText().toStdString();
        const qint64 v = lastVoucher();
        // The computed lines first, in definition order, then the transfer-in line.
        EXPECT_EQ(lineFigures(v, 1), "0/1000/0/0");
        EXPECT_EQ(lineFigures(v, 2), "400/0/0/0");
        EXPECT_EQ(lineFigures(v, 3), k.figures);
        EXPECT_EQ(scalar(c, "SELECT fAccountId FROM tblVoucherEntry WHERE fInterId = ? AND fEntryId = 3", {v}),
                  QString::number(kRevenue));
    }
    // Debits above credits: the automatic side is the credit side.
    define(++id, {formulaLine(kCash, 1, "=50"), transferIn(0)});
    ASSERT_TRUE(generate(id));
    EXPECT_EQ(lineFigures(lastVoucher(), 2), "0/50/0/0");
}

TEST_F(TransferTest, VoucherAndLinesAreWrittenAsAnUnpostedTransferVoucher)
{
    c.execute("UPDATE tblAccount SET fMeasureUnitId = 9 WHERE fItemId = ?", {kCash});
    TLine first = formulaLine(kCash, 1, "=100");
    first.exp = "计提 '折旧'";
    first.currency = 2;
    first.detail = 4;
    define(7, {first, transferIn()});
    hook.clear();
    ASSERT_TRUE(generate(7));
    EXPECT_EQ(hook.texts(), QStringList{"生成记--1凭证!"});
    EXPECT_EQ(hook.last()->icon, ui::Icon::Information);
    EXPECT_EQ(hook.last()->title, "凭证");
    const qint64 v = lastVoucher();
    EXPECT_EQ(scalar(c, "SELECT fJZType || '/' || fStatus || '/' || fPosted || '/' || fYear || '/' || fPeriod || '/' || "
                        "fKey || '/' || fNum || '/' || fOperator || '/' || fReference || '/' || fCancellation || '/' "
                        "|| fChecker || '/' || fPoster FROM tblVoucher WHERE fInterId = ?",
                     {v}),
              "7/0/0/2009/1/1/1/7//0/0/0");
    EXPECT_EQ(c.query("SELECT fDate FROM tblVoucher WHERE fInterId = ?", {v}).toDate(0, "fDate"), QDate(2009, 1, 31));
    EXPECT_EQ(c.query("SELECT fDate1 FROM tblVoucher WHERE fInterId = ?", {v}).toDate(0, "fDate1"), QDate(2009, 1, 31));
    EXPECT_EQ(scalar(c, "SELECT fExp || '/' || fCurrencyId || '/' || fDetailId || '/' || fUnitId || '/' || fOrderId "
                        "|| '/' || fJSId || '/' || fSerialNo FROM tblVoucherEntry WHERE fInterId = ? AND fEntryId = 1",
                     {v}),
              "计提 '折旧'/2/4/9/1/0/");
    EXPECT_EQ(scalar(c, "SELECT ROUND(fRate, 6) FROM tblVoucherEntry WHERE fInterId = ? AND fEntryId = 2", {v}).toDouble(), 1);
    // The run is recorded on the definition.
    const QDateTime ran = c.query("SELECT fExeDate FROM tblAutoVoucher WHERE fInterId = 7").toDateTime(0, "fExeDate");
    EXPECT_LE(qAbs(ran.secsTo(QDateTime::currentDateTime())), 60);
    EXPECT_FALSE(state().holdsConnection());
}

TEST_F(TransferTest, PeriodListIsMatchedAsTyped)
{
    const struct {
        const char* periods;
        int period;
        bool runs;
    } cases[] = {{"1,2,3", 12, false}, {"1,12", 1, true}, {"1,12", 12, true}, {"1,12", 2, false},
                 {"1, 2", 2, false},   {"1, 2", 1, true},  {"12", 1, false},  {"", 1, false}};
    qint32 id = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.periods) + " in " + std::to_string(k.period));
        setSetting(c, 54, QString::number(k.period));
        define(++id, {formulaLine(kCash, 1, "=5"), transferIn()}, k.periods);
        hook.clear();
        const qint64 before = lastVoucher();
        EXPECT_EQ(generate(id), k.runs);
        if (k.runs) {
            EXPECT_EQ(c.query("SELECT fDate, fPeriod FROM tblVoucher WHERE fInterId = ?", {lastVoucher()}).toDate(0, "fDate"),
                      QDate(2009, k.period, 1).addMonths(1).addDays(-1));
        } else {
            EXPECT_EQ(hook.texts(), QStringList{"当前期间不在自动转账凭证转账期间,未生成凭证!"});
            EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
            EXPECT_EQ(lastVoucher(), before);
        }
    }
}

TEST_F(TransferTest, NumbersAreSharedWithHandEnteredVouchers)
{
    define(1, {formulaLine(kCash, 1, "=5"), transferIn()});
    auto number = [&](qint64 id) { return scalar(c, "SELECT fNum || '/' || fSequence FROM tblVoucher WHERE fInterId = ?", {id}); };
    auto save = [&](const QDate& date) {
        voucher::VoucherDraft d = simpleDraft(date);
        EXPECT_TRUE(voucher::saveNewVoucher(c, d).saved());
        return d.interId;
    };

    // Per period: a hand-entered voucher, then two runs, then a hand-entered one.
    const qint64 first = save(QDate(2009, 1, 5));
    ASSERT_TRUE(generate(1));
    EXPECT_EQ(number(lastVoucher()), "2/2");
    hook.clear();
    ASSERT_TRUE(generate(1));
    EXPECT_EQ(hook.texts(), QStringList{"生成记--3凭证!"});
    const qint64 handAfter = save(QDate(2009, 1, 6));
    EXPECT_EQ(number(first), "1/1");
    EXPECT_EQ(number(handAfter), "4/4");

    // Freed numbers 3 and 7 with reuse on (65): number 3, its row gone, the
    // word's counter unchanged, the sequence up.
    c.execute("INSERT INTO tblVoucherDelNum (fYear, fPeriod, fKey, fNum) VALUES (2009, 1, 1, 7), (2009, 1, 1, 3)");
    setSetting(c, 65, "1");
    ASSERT_TRUE(generate(1));
    EXPECT_EQ(number(lastVoucher()), "3/5");
    EXPECT_EQ(scalar(c, "SELECT fNum1 FROM tblVoucherNum WHERE fYear = 2009 AND fPeriod = 1 AND fVoucherKey = 1"), "4");
    EXPECT_EQ(scalar(c, "SELECT fNum2 FROM tblVoucherNum WHERE fYear = 2009 AND fPeriod = 1 AND fVoucherKey = 0"), "5");
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM tblVoucherDelNum WHERE fNum = 3"), "0");
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM tblVoucherDelNum WHERE fNum = 7"), "1");

    // Reuse off: the counter, the freed number stays free.
    setSetting(c, 65, "0");
    ASSERT_TRUE(generate(1));
    EXPECT_EQ(number(lastVoucher()), "5/6");
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM tblVoucherDelNum WHERE fNum = 7"), "1");

    // Per year (24): one count per word over the periods, counter rows of period 0.
    c.execute("DELETE FROM tblVoucherNum");
    setSetting(c, 24, "1");
    setSetting(c, 54, "2");
    const qint64 feb = save(QDate(2009, 2, 3));
    ASSERT_TRUE(generate(1));
    const qint64 run = lastVoucher();
    setSetting(c, 54, "3");
    ASSERT_TRUE(generate(1));
    EXPECT_EQ(number(feb), "1/1");
    EXPECT_EQ(number(run), "2/2");
    EXPECT_EQ(number(lastVoucher()), "3/3");
    EXPECT_EQ(scalar(c, "SELECT fPeriod FROM tblVoucher WHERE fInterId = ?", {lastVoucher()}), "3");
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM tblVoucherNum WHERE fPeriod <> 0"), "0");
}

TEST_F(TransferTest, SuccessTextNamesTheWordAndNumber)
{
    c.execute("INSERT INTO tblVoucherNum (fYear, fPeriod, fVoucherKey, fNum1, fNum2) VALUES (2009, 1, 2, 4, 4)");
    define(3, {formulaLine(kCash, 1, "=5"), transferIn()}, "1", 2);
    ASSERT_TRUE(generate(3));
    EXPECT_EQ(hook.lastText(), "生成转--5凭证!");
    c.execute("UPDATE tblVoucherKey SET fName = '记' WHERE fItemId = 2");
    ASSERT_TRUE(generate(3));
    EXPECT_EQ(hook.lastText(), "生成记--6凭证!");
}

TEST_F(TransferTest, RefusalsAndErrorsLeaveTheBooksAsTheyWere)
{
    setSetting(c, 65, "1");
    c.execute("INSERT INTO tblVoucherDelNum (fYear, fPeriod, fKey, fNum) VALUES (2009, 1, 1, 3)");
    c.execute("INSERT INTO tblVoucherNum (fYear, fPeriod, fVoucherKey, fNum1, fNum2) VALUES (2009, 1, 1, 4, 4), "
              "(2009, 1, 0, 0, 4)");
    balance(kCash, "0", "300", "100");
    const QDateTime lastRun(QDate(2009, 1, 2), QTime(10, 0));
    auto snapshot = [&] {
        QStringList s;
        for (const char* q : {"SELECT COUNT(*) FROM tblVoucher", "SELECT COUNT(*) FROM tblVoucherEntry",
                              "SELECT COUNT(*) FROM tblVoucherDelNum",
                              "SELECT SUM(fNum1) || '/' || SUM(fNum2) FROM tblVoucherNum",
                              "SELECT COALESCE(MAX(fMaxNum), 0) FROM tblMaxNum WHERE lower(fTableName) = 'tblvoucher'",
                              "SELECT COUNT(*) FROM tblAutoVoucher WHERE fExeDate IS NULL"})
            s << scalar(c, q);
        return s.join(' ');
    };
    struct Case {
        const char* name;
        std::function<void(TransferTest&)> setUp; // writes definition 1
        const char* text;
        ui::Icon icon;
    };
    const Case cases[] = {
        {"no definition", [](TransferTest&) {}, "数据读取错误!", ui::Icon::Warning},
        {"nothing to transfer",
         [](TransferTest& t) {
             TLine none;
             none.account = kBank;
             t.define(1, {none, formulaLine(kCash, 0, ""), transferIn()});
         },
         "转出额为零,未生成凭证!", ui::Icon::Warning},
        {"a method of none of the five",
         [](TransferTest& t) {
             TLine odd = formulaLine(kCash, 1, "=5");
             odd.type = "按公式";
             t.define(1, {formulaLine(kBank, 1, "=5"), odd, transferIn()});
         },
         "转账方式“按公式”不正确,未生成凭证!", ui::Icon::Critical},
        {"no transfer-in line",
         [](TransferTest& t) { t.define(1, {formulaLine(kCash, 1, "=5"), formulaLine(kBank, -1, "=5")}); },
         "转账方式不能没有转入!", ui::Icon::Warning},
        {"two transfer-in lines",
         [](TransferTest& t) { t.define(1, {formulaLine(kCash, 1, "=5"), transferIn(), transferIn()}); },
         "转账方式不能有多个转入!", ui::Icon::Warning},
        {"\"按公式转入\" is no transfer-in line",
         [](TransferTest& t) {
             TLine l = formulaLine(kCash, 1, "=5");
             l.type = kFormulaIn;
             t.define(1, {l});
         },
         "转账方式不能没有转入!", ui::Icon::Warning},
        {"a parent account",
         [](TransferTest& t) {
             TLine parent = formulaLine(kTransferParent, 1, "=5");
             t.define(1, {formulaLine(kCash, 1, "=5"), parent, transferIn()});
         },
         "科目2201不是明细科目,未生成凭证!", ui::Icon::Warning},
        {"a parent account on the transfer-in line",
         [](TransferTest& t) {
             TLine in = transferIn();
             in.account = kTransferParent;
             t.define(1, {formulaLine(kCash, 1, "=5"), in});
         },
         "科目2201不是明细科目,未生成凭证!", ui::Icon::Warning},
        {"a formula that does not parse",
         [](TransferTest& t) { t.define(1, {formulaLine(kBank, 1, "=5"), formulaLine(kCash, 1, "=5+*2"), transferIn()}); },
         "公式“=5+*2”有误:*", ui::Icon::Critical},
        {"a formula that gives no number",
         [](TransferTest& t) { t.define(1, {formulaLine(kBank, 1, "=5"), formulaLine(kCash, 1, "=1/0"), transferIn()}); },
         "公式“=1/0”的结果“#DIV/0!”不是数值", ui::Icon::Critical},
        {"an Acct database error mid-run",
         [](TransferTest& t) {
             t.define(1, {formulaLine(kBank, 1, "=5"), formulaLine(kCash, 1, "=Acct(\"1001\",\"SY\",\"\",0,0,0)"),
                          transferIn()});
             t.conn().execute("DROP TABLE tblProfitAndLoss");
         },
         nullptr, ui::Icon::Critical},
        {"no calendar row",
         [](TransferTest& t) {
             t.define(1, {formulaLine(kCash, 1, "=5"), transferIn()});
             t.conn().execute("DELETE FROM tblPeriod WHERE fYear = 2009 AND fPeriod = 1");
         },
         "期间设置错误!", ui::Icon::Warning},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c.execute("DELETE FROM tblAutoVoucher");
        c.execute("DELETE FROM tblAutoVoucherEntry");
        k.setUp(*this);
        c.execute("UPDATE tblAutoVoucher SET fExeDate = ?", {lastRun});
        const QString before = snapshot();
        hook.clear();
        EXPECT_FALSE(generate(1));
        ASSERT_EQ(hook.messages().size(), 1);
        // A text ending in '*' gives its beginning (the engine words the rest).
        const QString expected = QString::fromUtf8(k.text ? k.text : "");
        if (expected.endsWith('*'))
            EXPECT_TRUE(hook.lastText().startsWith(expected.chopped(1))) << hook.lastText().toStdString();
        else if (k.text)
            EXPECT_EQ(hook.lastText(), expected);
        else
            EXPECT_FALSE(hook.lastText().isEmpty());
        EXPECT_EQ(hook.last()->icon, k.icon);
        EXPECT_EQ(snapshot(), before);
        EXPECT_FALSE(state().holdsConnection());
        const db::Recordset ran = c.query("SELECT fExeDate FROM tblAutoVoucher");
        if (!ran.isEmpty()) {
            EXPECT_EQ(ran.toDateTime(0, "fExeDate"), lastRun);
        }
    }
}

TEST_F(TransferTest, ConnectionThatCannotOpenShowsOpenDbsMessageOnly)
{
    define(1, {formulaLine(kCash, 1, "=5"), transferIn()});
    QString missing = cs;
    missing.replace(QRegularExpression("(?i)database=[^;]*"), "database=nosuchset");
    state().gConnectionString = missing;
    EXPECT_FALSE(generate(1));
    EXPECT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.last()->icon, ui::Icon::Critical);
    EXPECT_EQ(lastVoucher(), 0);
}

namespace {

class TransferConcurrencyTest : public fixture::BackendTest {};

} // namespace

TEST_P(TransferConcurrencyTest, GenerationsAndSavesGetDistinctNumbers)
{
    fixture::TempServer server(backend());
    const QString cs = fixture::createAccountSet(server);
    {
        db::Connection c;
        c.open(cs);
        addVoucherFixtureRows(c);
        setSetting(c, 50, "1");
        setSetting(c, 53, "2009");
        setSetting(c, 54, "1");
        setSetting(c, 65, "1");
        c.execute("INSERT INTO tblVoucherDelNum (fYear, fPeriod, fKey, fNum) VALUES (2009, 1, 1, 1000)");
        c.execute("INSERT INTO tblAutoVoucher (fInterId, fName, fPeriod, fKey) VALUES (1, '结转', '1', 1)");
        c.execute("INSERT INTO tblAutoVoucherEntry (fInterId, fEntryId, fExp, fAccountId, fCurrencyId, fDC, fType, fbl, "
                  "fAmountFormula, fDetailId) VALUES (1, 1, 'a', ?, 1, 1, '按公式转出', 100, "
                  "'=Acct(\"1001\",\"JF\",\"\",0,0,0)+5', 0), (1, 2, 'b', ?, 1, 0, '转入', 100, '', 0)",
                  {kCash, kRevenue});
    }
    constexpr int kEach = 6;
    QMutex mutex;
    QStringList errors;
    auto failed = [&](const QString& text) {
        QMutexLocker lock(&mutex);
        errors << text;
    };
    std::vector<std::thread> workers;
    for (int w = 0; w < 2; ++w)
        workers.emplace_back([&] {
            try {
                common::DbSession session;
                session.connectionString = cs;
                voucher::TransferSheet sheet;
                sheet.addSelfFunction(session);
                for (int i = 0; i < kEach; ++i) {
                    if (!session.openDB()) {
                        failed("open");
                        return;
                    }
                    const voucher::TransferOutcome o = voucher::runTransfer(session, sheet, 1, 1);
                    session.closeDB();
                    if (!o.done)
                        failed(o.text);
                }
            } catch (const std::exception& e) {
                failed(QString::fromUtf8(e.what()));
            }
        });
    workers.emplace_back([&] {
        try {
            db::Connection conn;
            conn.open(cs);
            for (int i = 0; i < kEach; ++i) {
                voucher::VoucherDraft d = simpleDraft(QDate(2009, 1, 3));
                const voucher::SaveAnswer a = voucher::saveNewVoucher(conn, d);
                if (!a.saved())
                    failed(a.text);
            }
        } catch (const std::exception& e) {
            failed(QString::fromUtf8(e.what()));
        }
    });
    for (auto& t : workers)
        t.join();
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();

    db::Connection c;
    c.open(cs);
    const int n = 3 * kEach;
    const db::Recordset rs = c.query("SELECT COUNT(*) AS n, COUNT(DISTINCT fNum) AS nums, COUNT(DISTINCT fSequence) AS seqs, "
                                     "COUNT(DISTINCT fInterId) AS ids, SUM(CASE WHEN fNum = 1000 THEN 1 ELSE 0 END) AS freed, "
                                     "SUM(CASE WHEN fJZType = 7 THEN 1 ELSE 0 END) AS runs FROM tblVoucher");
    for (const char* f : {"n", "nums", "seqs", "ids"})
        EXPECT_EQ(rs.toInt(0, f), n) << f;
    EXPECT_EQ(rs.toInt(0, "freed"), 1);
    EXPECT_EQ(rs.toInt(0, "runs"), 2 * kEach);
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM tblVoucherDelNum"), "0");
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM tblVoucherEntry e JOIN tblVoucher v ON v.fInterId = e.fInterId "
                        "WHERE v.fJZType = 7"),
              QString::number(4 * kEach));
}

QZ_ON_BOTH_BACKENDS(TransferConcurrencyTest);
