// The exchange-adjustment history: the view vWAdjustRateHistory on a real
// set (and through qz-sql), the filter and query, the grid's signs, totals
// and blanking, and the windows end to end, headless: clsQZERPZB.
// adjustRateHistory, frmAdjustRateFind (calendar, currencies, refusals,
// titles) and frmAdjustRateResult (layouts, print feed, voucher link).
#include "common/callerkeys.h"
#include "components/ledger-reports/adjust-rate/adjustratehistory.h"
#include "components/ledger-reports/adjust-rate/frmadjustratefind.h"
#include "components/ledger-reports/adjust-rate/frmadjustrateresult.h"
#include "components/ledger-reports/clsqzerpzb.h"
#include "components/ledger-reports/mdlmain.h"
#include "components/ledger-reports/shared/boundedbox.h"
#include "components/ledger-reports/tests/ledgerfixture.h"
#include "components/ledger-reports/voucher-sum/frmvouchersumfind.h"
#include "components/ledger-reports/voucher-sum/frmvouchersumresult.h"
#include "database/systeminfo.h"
#include "platform/decimal/decimal.h"
#include "platform/report/report.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qz;
using namespace qz::ledger;
using namespace qz::ledger::testing;

namespace {

const QString kKey = QString::fromUtf8(callerkeys::kLedgerAdjustRate);
constexpr qint64 kPayable = 3201; // 2202 应付账款, credit side
constexpr qint64 kQuoted = 3202;  // 9'9, a code holding a quote

QVariant dec(const QString& s)
{
    return QVariant::fromValue(Decimal::parse(s).value());
}

class AdjustRateTest : public LedgerSetTest {
protected:
    ui::MessageHook hook;

    void SetUp() override
    {
        LedgerSetTest::SetUp();
        c.execute("INSERT INTO tblAccount (fItemId, fNumber, fName, fLevel, fDetail, fParentId, fRootId, fGroupId, fDC, "
                  "fAdjustRate, fIsLock, fStatus, fCheckerId, fFullName, fUnitGroupId, fMeasureUnitId, f1, f2, f3, f4, "
                  "f5, f6, fHelpNumber, fCurrencyId, fDetailId) "
                  "VALUES (?, ?, ?, 1, 1, 0, ?, 201, ?, 1, 0, 0, 0, ?, 0, 0, 0, 0, 0, 0, 0, 0, '', 0, 0)",
                  {kPayable, "2202", "应付账款", kPayable, -1, "应付账款"});
        c.execute("INSERT INTO tblAccount (fItemId, fNumber, fName, fLevel, fDetail, fParentId, fRootId, fGroupId, fDC, "
                  "fAdjustRate, fIsLock, fStatus, fCheckerId, fFullName, fUnitGroupId, fMeasureUnitId, f1, f2, f3, f4, "
                  "f5, f6, fHelpNumber, fCurrencyId, fDetailId) "
                  "VALUES (?, ?, ?, 1, 1, 0, ?, 101, 1, 1, 0, 0, 0, ?, 0, 0, 0, 0, 0, 0, 0, 0, '', 0, 0)",
                  {kQuoted, "9'9", "引号", kQuoted, "引号"});
        c.execute("INSERT INTO tblCurrency (fItemId, fNumber, fName, fExchangeRate, fScale, fFixRate, fIsLock, fOperator) "
                  "VALUES (3, 'JPY', '日元', 0.06, 2, 0, 0, '*')");
        // The set runs in 2007 period 5, started in 2005.
        setSetting(database::sysinfo::kStartYear, "2005");
        setSetting(database::sysinfo::kCurrentYear, "2007");
        setSetting(database::sysinfo::kCurrentPeriod, "5");
        voucher(21, 12, 2007, 3);
        voucher(22, 13, 2007, 5);
    }

    void voucher(qint64 id, qint64 num, int year, int period, qint64 key = 1)
    {
        const QDate d(year, period, 28);
        c.execute("INSERT INTO tblVoucher (fInterId, fDate, fDate1, fYear, fPeriod, fKey, fNum, fSequence, fOperator, "
                  "fChecker, fPoster, fFJNum, fStatus, fPosted, fCancellation, fReference, fJZType, fAmountSum, "
                  "fEntryCount) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, 0, 0, 0, 0, 0, 0, '', 5, 0, 2)",
                  {id, d, d, year, period, key, num, num});
    }

    struct Row {
        int year = 2007;
        int period = 5;
        qint64 voucher = 22;
        int entry = 2;
        qint64 account = kBankAbc;
        qint64 currency = 2;
        const char* yb = "100";
        const char* rate1 = "6.8";
        const char* rate2 = "7";
        const char* end1 = "680";
        const char* end2 = "700";
    };
    void history(const Row& r)
    {
        c.execute("INSERT INTO tblAdjustRateHistory (fYear, fPeriod, fInterId, fEntryId, fAccountId, fCurrencyId, "
                  "fYBAmount, fRate1, fRate2, fEnd1, fEnd2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  {r.year, r.period, r.voucher, r.entry, r.account, r.currency, dec(r.yb), dec(r.rate1), dec(r.rate2),
                   dec(r.end1), dec(r.end2)});
    }

    // The shown cells of the grid's data rows, "|"-joined.
    static QStringList rows(const ui::ListGrid& g)
    {
        QStringList out;
        for (int r = g.fixedRows(); r < g.rows(); ++r) {
            QStringList cells;
            for (int col = 6; col < g.cols(); ++col)
                if (!g.colHidden(col))
                    cells << g.text(r, col);
            out << cells.join('|');
        }
        return out;
    }

    QStringList query(const AdjustRateFilter& f)
    {
        const db::Recordset rs = readAdjustRateHistory(c, adjustRateFilterText(f));
        QStringList out;
        for (int i = 0; i < rs.count(); ++i)
            out << rs.text(i, "fAccountIdNumber");
        return out;
    }

    // adjustRateHistory on a fresh instance; act sets the modal filter window
    // up and presses OK unless told not to.
    void report(const std::function<void(FrmAdjustRateFind&)>& act, bool ok = true)
    {
        QTimer::singleShot(0, [act, ok] {
            auto* f = qobject_cast<FrmAdjustRateFind*>(QApplication::activeModalWidget());
            if (!f)
                return;
            act(*f);
            if (ok)
                f->cmdXPOK->click();
            if (f->isVisible())
                f->cmdXPClose->click();
        });
        clsQZERPZB entry;
        entry.init(cs, kTitle, QStringLiteral("1"), QStringLiteral("/nonexistent"));
        entry.adjustRateHistory(kKey);
    }
};

TEST_F(AdjustRateTest, TheViewListsEveryHistoryRowOnceWithWhatItFinds)
{
    voucher(23, 4, 2007, 5, 77); // a word that is gone
    history({});
    history({.voucher = 999});                  // the voucher is gone
    history({.voucher = 23});                   // its word is gone
    history({.entry = 3, .account = 9999});     // the account is gone
    history({.entry = 4, .account = kPayable}); // credit side
    const db::Recordset rs = c.query("SELECT * FROM vWAdjustRateHistory ORDER BY fInterId, fEntryId");
    ASSERT_EQ(rs.count(), 5);
    for (const char* col : {"fYear", "fPeriod", "fInterId", "fEntryId", "fAccountId", "fCurrencyId", "fYBAmount", "fRate1",
                            "fRate2", "fEnd1", "fEnd2", "fKeyName", "fCurrencyname", "fAccountIdNumber",
                            "fAccountIdName", "fDC"})
        EXPECT_TRUE(rs.columns().contains(col, Qt::CaseInsensitive)) << col;
    EXPECT_EQ(rs.text(0, "fKeyName"), "记-13");
    EXPECT_EQ(rs.text(0, "fCurrencyname"), "美元");
    EXPECT_EQ(rs.text(0, "fAccountIdNumber"), "1002.02");
    EXPECT_EQ(rs.text(0, "fAccountIdName"), "农行");
    EXPECT_EQ(rs.toInt(0, "fDC"), 1);
    EXPECT_TRUE(rs.isNull(1, "fAccountIdNumber")); // account 9999
    EXPECT_EQ(rs.text(1, "fKeyName"), "记-13");
    EXPECT_EQ(rs.toInt(2, "fDC"), -1);
    EXPECT_TRUE(rs.isNull(3, "fKeyName")); // word 77
    EXPECT_TRUE(rs.isNull(4, "fKeyName")); // voucher 999
    EXPECT_EQ(rs.toDecimal(4, "fEnd2").toString(), "700");

    c.close();
    QProcess p;
    p.start(qEnvironmentVariable("QZ_PROGRAM_DIR") + "/qz-sql",
            {"-S", server.serverName(), "-d", "qztest", "-U", server.user(), "-P", server.password(), "-Q",
             "SELECT fKeyName, fDC FROM vWAdjustRateHistory WHERE fEntryId = 4"});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()), "fKeyName\tfDC\n记-13\t-1\n");
}

TEST_F(AdjustRateTest, CodeBoundsTakeTheirSubAccountsAndMatchAsTyped)
{
    for (qint64 a : {qint64(kCash), qint64(kBank), qint64(kBankIcbc), qint64(kBankIcbc3), qint64(kBankAbc), qint64(kRevenue), kQuoted})
        history({.entry = int(a), .account = a});
    const AdjustRateFilter year{.startKey = 200701, .endKey = 200712};
    auto with = [&](const QString& from, const QString& to) {
        AdjustRateFilter f = year;
        f.codeFrom = from;
        f.codeTo = to;
        return query(f);
    };
    EXPECT_EQ(with("1002", ""), (QStringList{"1002", "1002.01", "1002.01.03", "1002.02",
                                             "6001", "9'9"}));
    EXPECT_EQ(with("", "1002"), (QStringList{"1001", "1002", "1002.01", "1002.01.03", "1002.02"}));
    EXPECT_EQ(with("  1002.01 ", " 1002.01  "), (QStringList{"1002.01", "1002.01.03"}));
    EXPECT_EQ(with("9'9", "9'9"), (QStringList{"9'9"}));
    EXPECT_TRUE(with("1002_", "1002_").isEmpty());
    EXPECT_EQ(adjustRateFilterText({.currencyId = 2, .codeFrom = " 9'9 ", .startKey = 200701, .endKey = 200705}),
              " and fCurrencyId=2 and fAccountIdNumber>='9''9' and fYear*100+fPeriod>=200701 and fYear*100+fPeriod<=200705");
    // A text the window does not write runs nothing.
    for (const char* text : {" and 1=1; DELETE FROM tblAdjustRateHistory", " or fCurrencyId=2", " and fDC=-1"})
        EXPECT_THROW(readAdjustRateHistory(c, QString::fromUtf8(text)), db::DbError) << text;
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblAdjustRateHistory"), "7");
}

TEST_F(AdjustRateTest, CurrenciesAndPeriodKeysSelect)
{
    history({.year = 2007, .period = 3, .voucher = 21});
    history({.entry = 3, .currency = 3, .yb = "1000", .rate1 = "0.06", .rate2 = "0.065", .end1 = "60", .end2 = "65"});
    history({.year = 2006, .period = 12, .voucher = 21, .entry = 4});
    EXPECT_EQ(query({.startKey = 200612, .endKey = 200705}).size(), 3);
    EXPECT_EQ(query({.startKey = 200701, .endKey = 200704}).size(), 1);
    EXPECT_EQ(query({.currencyId = 3, .startKey = 200612, .endKey = 200705}).size(), 1);
    const db::Recordset rs = readAdjustRateHistory(c, adjustRateFilterText({.startKey = 200601, .endKey = 200712}));
    ASSERT_EQ(rs.count(), 3);
    EXPECT_EQ(rs.toInt(0, "fYear"), 2006); // by year, period, voucher, line
    EXPECT_EQ(rs.toInt(2, "fEntryId"), 3);
}

TEST_F(AdjustRateTest, RowsAreSignedByTheAccountsSideAndTotalledPerCurrency)
{
    history({.account = kPayable, .yb = "-1000", .rate1 = "6.8", .rate2 = "7", .end1 = "-6800", .end2 = "-7000"});
    history({.entry = 3, .yb = "0", .rate1 = "6.8", .rate2 = "6.8", .end1 = "0", .end2 = "0"});
    ui::ListGrid grid;
    designAdjustRateGrid(grid);
    ASSERT_EQ(setAdjustRateGridHeader(grid, 2), 45);
    EXPECT_TRUE(grid.colHidden(10));
    EXPECT_EQ(fillAdjustRateRows(grid, readAdjustRateHistory(c, adjustRateFilterText({.startKey = 200705, .endKey = 200705}))), 2);
    // 期间|凭证字号|科目代码|科目名称|原币金额|调整前汇率|调整前本位币金额|调整汇率|调整后本位币金额|差额
    EXPECT_EQ(rows(grid), (QStringList{"2007,5|记-13|2202|应付账款|1000|6.8|6800|7|7000|-200",
                                       "2007,5|记-13|1002.02|农行||6.8||6.8||", "合计||||1000||6800||7000|-200"}));
    EXPECT_EQ(grid.text(1, 0), "22");
    EXPECT_EQ(grid.data().borders(1, 6).edges & (ui::BorderBottom | ui::BorderTop), ui::BorderBottom);

    // Two currencies: no transaction-currency total.
    history({.entry = 5, .currency = 3, .yb = "1000", .rate1 = "0.06", .rate2 = "0.065", .end1 = "60", .end2 = "65"});
    ASSERT_EQ(setAdjustRateGridHeader(grid, 0), 46);
    EXPECT_FALSE(grid.colHidden(10));
    fillAdjustRateRows(grid, readAdjustRateHistory(c, adjustRateFilterText({.startKey = 200705, .endKey = 200705})));
    EXPECT_EQ(rows(grid).last(), "合计|||||||6860||7065|-205");
    EXPECT_EQ(rows(grid).at(2), "2007,5|记-13|1002.02|农行|日元|1000|0.06|60|0.065|65|-5");

    // Nothing found: the header alone.
    setAdjustRateGridHeader(grid, 0);
    EXPECT_EQ(fillAdjustRateRows(grid, readAdjustRateHistory(c, adjustRateFilterText({.startKey = 200601, .endKey = 200601}))), 0);
    EXPECT_EQ(grid.rows(), 1);
}

TEST_F(AdjustRateTest, TheFilterWindowOpensOnTheCurrentPeriodAndForeignCurrencies)
{
    report(
        [](FrmAdjustRateFind& f) {
            EXPECT_EQ(f.windowTitle(), "调汇历史记录");
            for (int i : {0, 2}) {
                EXPECT_EQ(f.txtQJ[i]->value(), 2007);
                EXPECT_EQ(f.txtQJ[i]->minimum(), 2005);
                EXPECT_EQ(f.txtQJ[i]->maximum(), 2007);
            }
            for (int i : {1, 3})
                EXPECT_EQ(f.txtQJ[i]->value(), 5);
            QStringList items;
            for (int i = 0; i < f.PC1->count(); ++i)
                items << f.PC1->itemText(i) + "=" + f.PC1->itemData(i).toString();
            EXPECT_EQ(items, (QStringList{"美元(USD)=2", "日元(JPY)=3", "所有币别=0"}));
            EXPECT_EQ(f.PC1->currentIndex(), 0);
            EXPECT_TRUE(f.txt[0]->text().isEmpty());
            EXPECT_FALSE(f.KMJB[0]->isVisible());
            EXPECT_TRUE(f.cmdXPOK->isEnabled());
        },
        false);
}

TEST_F(AdjustRateTest, WithoutForeignCurrenciesAllCurrenciesIsTheOnlyChoice)
{
    c.execute("DELETE FROM tblCurrency WHERE fItemId <> 1");
    // The rate moved nowhere: the difference and its total empty, the rates shown.
    history({.currency = 1, .rate1 = "1", .rate2 = "1", .end1 = "100", .end2 = "100"});
    report([](FrmAdjustRateFind& f) {
        ASSERT_EQ(f.PC1->count(), 1);
        EXPECT_EQ(f.PC1->itemText(0), "所有币别");
        EXPECT_EQ(f.PC1->currentIndex(), 0);
    });
    FrmAdjustRateResult* r = frmAdjustRateResult();
    EXPECT_EQ(r->templateId(), 46);
    EXPECT_EQ(state().gReportType, 46);
    EXPECT_FALSE(r->vsf1->colHidden(10));
    EXPECT_EQ(rows(*r->vsf1), (QStringList{"2007,5|记-13|1002.02|农行|人民币|100|1|100|1|100|", "合计|||||100||100||100|"}));
}

TEST_F(AdjustRateTest, PeriodRangesAreCheckedBeforeAnyQuery)
{
    history({});
    report(
        [](FrmAdjustRateFind& f) {
            f.txtQJ[3]->setValue(3);
            f.cmdXPOK->click();
            EXPECT_TRUE(f.isVisible());
        },
        false);
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.lastText(), "起始期间应小于或等于截止期间!");
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
    EXPECT_FALSE(frmAdjustRateResultVisible());

    for (const char* periods : {"12", "13"}) {
        setSetting(database::sysinfo::kPeriodsPerYear, periods);
        hook.clear();
        report([](FrmAdjustRateFind& f) {
            f.txtQJ[0]->setValue(2006);
            f.txtQJ[1]->setValue(11);
            f.txtQJ[3]->setValue(2);
            f.PC1->setCurrentIndex(f.PC1->count() - 1);
        });
        EXPECT_TRUE(hook.messages().isEmpty()) << periods;
        ASSERT_TRUE(frmAdjustRateResultVisible());
        EXPECT_EQ(frmAdjustRateResult()->lblTitle->text(), "2006年第11期-2007年第2期，币别：所有币别");
        frmAdjustRateResult()->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(AdjustRateTest, ARunTitlesLaysOutAndPrintsItsOwnTemplate)
{
    history({});
    history({.entry = 3, .currency = 3, .yb = "1000", .rate1 = "0.06", .rate2 = "0.065", .end1 = "60", .end2 = "65"});
    report([](FrmAdjustRateFind& f) { f.PC1->setCurrentIndex(f.PC1->count() - 1); });
    ASSERT_TRUE(frmAdjustRateResultVisible());
    FrmAdjustRateResult* r = frmAdjustRateResult();
    EXPECT_EQ(r->windowTitle(), "调汇历史记录表");
    EXPECT_EQ(r->lblTitle->text(), "2007年第5期，币别：所有币别");
    EXPECT_EQ(state().gReportTitleTip, "2007年第5期，币别：所有币别");
    EXPECT_EQ(r->templateId(), 46);
    EXPECT_FALSE(r->vsf1->colHidden(10));
    ASSERT_EQ(r->vsf1->rows(), 4);
    EXPECT_EQ(r->vsf1->text(3, 11), ""); // dollars and yen are no sum
    EXPECT_EQ(r->statusText(), "");

    // The voucher summary runs meanwhile: the history still prints its own.
    QTimer::singleShot(0, [] {
        if (auto* f = qobject_cast<FrmVoucherSumFind*>(QApplication::activeModalWidget()))
            f->cmdXPOK->click();
    });
    clsQZERPZB entry;
    entry.init(cs, kTitle, QStringLiteral("1"), QStringLiteral("/nonexistent"));
    entry.voucherSum(QString::fromUtf8(callerkeys::kLedgerVoucherSum));
    ASSERT_TRUE(frmVoucherSumResultVisible());
    ASSERT_EQ(state().gReportType, 10);

    ASSERT_TRUE(r->templatePrint()->prepare());
    report::Report& all = *r->templatePrint()->report();
    all.generate();
    EXPECT_EQ(all.title(), "调汇历史表");
    EXPECT_EQ(all.headerControl(1, 3)->text, "2007年第5期，币别：所有币别");
    ASSERT_EQ(all.records().fieldCount(), 11);
    ASSERT_EQ(all.records().recordCount(), 3);
    EXPECT_EQ(all.records().value(0, 0).toString(), "2007,5");
    EXPECT_EQ(all.records().value(0, 4).toString(), "美元");
    EXPECT_EQ(all.records().value(2, 0).toString(), "合计");

    // One currency: its rows, 币别 hidden, template 45.
    report([](FrmAdjustRateFind& f) {
        f.PC1->setCurrentIndex(0);
        f.txtQJ[1]->setValue(3);
    });
    EXPECT_EQ(r->lblTitle->text(), "2007年第3期-2007年第5期，币别：美元(USD)");
    EXPECT_EQ(r->templateId(), 45);
    EXPECT_TRUE(r->vsf1->colHidden(10));
    EXPECT_EQ(rows(*r->vsf1), (QStringList{"2007,5|记-13|1002.02|农行|100|6.8|680|7|700|-20", "合计||||100||680||700|-20"}));
    ASSERT_TRUE(r->templatePrint()->prepare());
    report::Report& one = *r->templatePrint()->report();
    one.generate();
    ASSERT_EQ(one.records().fieldCount(), 10);
    ASSERT_EQ(one.records().recordCount(), 2);
    EXPECT_EQ(one.records().value(0, 5).toDouble(), 6.8); // the rate as a number
    EXPECT_EQ(one.records().value(1, 0).toString(), "合计");

    // No rows: the header alone, no total, no message.
    hook.clear();
    report([](FrmAdjustRateFind& f) {
        f.txtQJ[0]->setValue(2005);
        f.txtQJ[1]->setValue(1);
        f.txtQJ[2]->setValue(2005);
        f.txtQJ[3]->setValue(1);
    });
    EXPECT_EQ(r->vsf1->rows(), 1);
    EXPECT_TRUE(hook.messages().isEmpty());
}

TEST_F(AdjustRateTest, TheRelationOpensTheAdjustmentVoucherReadOnly)
{
    history({});
    report([](FrmAdjustRateFind&) {});
    FrmAdjustRateResult* r = frmAdjustRateResult();
    Stand<entry::voucher::clsVoucher> viewer([] { return std::make_unique<FakeViewer>(); });
    FakeViewer::shown.clear();
    EXPECT_FALSE(r->MenuRelationReport->menuAction()->isVisible());
    EXPECT_EQ(r->menuItem("MenuRelationReportSeek")->text(), "关联账簿查看");
    r->vsf1->setRow(1);
    emit r->vsf1->doubleClicked(1);
    emit r->vsf1->enterPressed(1);
    r->vsf1->setRow(2); // the total row
    r->menuItem("MenuRelationReportSeek")->trigger();
    EXPECT_EQ(FakeViewer::shown, QList<qint32>({22, 22}));
}

TEST_F(AdjustRateTest, OkStaysDisabledWithoutTheCalendar)
{
    c.execute("DELETE FROM tblSystemInfo WHERE fTypeId = ?", {database::sysinfo::kPeriodsPerYear});
    report(
        [](FrmAdjustRateFind& f) {
            EXPECT_FALSE(f.cmdXPOK->isEnabled());
            EXPECT_TRUE(f.cmdXPClose->isEnabled());
        },
        false);
    EXPECT_FALSE(hook.messages().isEmpty()); // the set-up said why
}

} // namespace
