/*
 * Builds a ledger database for each test, adds figures to it on demand and reads back what the
 * report windows show. SetUp seeds accounts, currencies and items in one transaction and then
 * points the shared module state at the set; the row writers use the fixture's own connection.
 * TearDown closes the windows first, then the module's database, then that connection. The free
 * functions work on the windows themselves: they collect grid cells, close whatever is loaded, or
 * compare painted text with the grid's data.
 */
#include "components/ledger-reports/tests/ledgerfixture.h"

#include "components/ledger-reports/balance/frmfind10.h"
#include "components/ledger-reports/balance/frmfind8.h"
#include "components/ledger-reports/balance/frmresult10.h"
#include "components/ledger-reports/balance/frmsxbalancefind.h"
#include "components/ledger-reports/balance/frmsxbalanceresult.h"
#include "components/ledger-reports/balance/frmresult8.h"
#include "components/ledger-reports/adjust-rate/frmadjustratefind.h"
#include "components/ledger-reports/adjust-rate/frmadjustrateresult.h"
#include "components/ledger-reports/detail/frmfind2.h"
#include "components/ledger-reports/detail/frmresult2.h"
#include "components/ledger-reports/detail/frmfind7.h"
#include "components/ledger-reports/detail/frmresult7.h"
#include "components/ledger-reports/general/ledgersheet.h"
#include "components/self-reports/frmpreview.h"
#include "components/ledger-reports/general/frmfind1.h"
#include "components/ledger-reports/general/frmresult1.h"
#include "components/ledger-reports/multi-cols/frmfindinfo3.h"
#include "components/ledger-reports/multi-cols/frmresult3.h"
#include "components/ledger-reports/item-ledgers/frmfind6.h"
#include "components/ledger-reports/item-ledgers/frmhsxmbalfind.h"
#include "components/ledger-reports/item-ledgers/frmhsxmbalresult.h"
#include "components/ledger-reports/item-ledgers/frmhsxmdetailfind.h"
#include "components/ledger-reports/item-ledgers/frmhsxmdetailresult.h"
#include "components/ledger-reports/item-ledgers/frmresult6.h"
#include "components/ledger-reports/mdlmain.h"
#include "components/ledger-reports/quantity-ledgers/frmfind4.h"
#include "components/ledger-reports/quantity-ledgers/frmfind5.h"
#include "components/ledger-reports/quantity-ledgers/frmresult4.h"
#include "components/ledger-reports/quantity-ledgers/frmresult5.h"
#include "components/ledger-reports/voucher-sum/frmvouchersumfind.h"
#include "components/ledger-reports/voucher-sum/frmvouchersumresult.h"
#include "database/systeminfo.h"
#include "platform/decimal/decimal.h"
#include "platform/testkit/textcapture.h"
#include "platform/ui/listgrid.h"

#include <QHeaderView>
#include <QTableView>

#include <QApplication>

namespace qz::ledger::testing {

namespace {

// The initialisers below follow this member order, with detail before level, while the INSERT in
// SetUp binds level first. detail is 1 for an account without sub-accounts and 0 for a parent.
struct AccountRow {
    qint64 id;
    const char* number;
    const char* name;
    int detail;
    int level;
};

// level is the number of dotted parts in the account number: 1002.01.03 has three, so it is 3.
// Keep the two in step when adding an account.
const AccountRow kAccounts[] = {
    {kCash, "1001", "现金", 1, 1},
    {kBank, "1002", "银行存款", 0, 1},
    {kBankIcbc, "1002.01", "工行", 0, 2},
    {kBankIcbc3, "1002.01.03", "工行三分户", 1, 3},
    {kBankAbc, "1002.02", "农行", 1, 2},
    {kReceivable, "1122", "应收账款", 1, 1},
    {kRevenue, "6001", "主营业务收入", 1, 1},
};

QVariant dec(const QString& s)
{
    // The parse result is unwrapped without a test, so callers must pass the text of a number, "0"
    // for no amount.
    return QVariant::fromValue(Decimal::parse(s).value());
}

} // namespace

void LedgerSetTest::SetUp()
{
    cs = fixture::createAccountSet(server);
    c.open(cs);
    db::Transaction t(c);
    // The tree is carried by fNumber and fLevel alone here: fParentId and fRootId both get the
    // account's own id, and fFullName repeats the plain name.
    for (const AccountRow& a : kAccounts)
        c.execute("INSERT INTO tblAccount (fItemId, fNumber, fName, fLevel, fDetail, fParentId, fRootId, fGroupId, fDC, "
                  "fAdjustRate, fIsLock, fStatus, fCheckerId, fFullName, fUnitGroupId, fMeasureUnitId, f1, f2, f3, f4, "
                  "f5, f6, fHelpNumber, fCurrencyId, fDetailId) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, 101, 1, 0, 0, 0, 0, ?, 0, 0, 0, 0, 0, 0, 0, 0, '', 0, 0)",
                  {a.id, QString::fromUtf8(a.number), QString::fromUtf8(a.name), a.level, a.detail, a.id, a.id,
                   QString::fromUtf8(a.name)});
    c.execute("INSERT INTO tblCurrency (fItemId, fNumber, fName, fExchangeRate, fScale, fFixRate, fIsLock, fOperator) "
              "VALUES (1, 'RMB', '人民币', 1, 2, 0, 0, '*'), (2, 'USD', '美元', 6.8, 2, 0, 0, '*')");
    c.execute("INSERT INTO tblItem (fItemId, fNumber, fName, fFullName, fShortNumber, fItemClassId, fParentId, "
              "fIsDetail, fDepth, fIsLock) VALUES (41, 'C01', '甲公司', '甲公司', 'C01', 1, 0, 1, 1, 0), "
              "(42, 'C02', '乙公司', '乙公司', 'C02', 1, 0, 1, 1, 0), (43, 'D01', '销售部', '销售部', 'D01', 5, 0, 1, 1, 0)");
    // One row per item of a combination, so 7 takes two rows (item 41 of class 1, item 43 of class
    // 5) while 8 and 9 take one each. Combinations 7 and 8 share item 41, so a report on that
    // customer has two combinations to gather.
    c.execute("INSERT INTO tblItemDetailV (fDetailId, fItemClassId, fItemId) VALUES (7, 1, 41), (7, 5, 43), (8, 1, 41), "
              "(9, 1, 42)");
    database::writeSetting(c, database::sysinfo::kInitFinished, QStringLiteral("结束初始化"), QStringLiteral("1"));
    t.commit();
    // Follows the commit because another connection opened on cs would not see rows of a
    // transaction still under way.
    state().init(cs, kTitle, QStringLiteral("1"), QStringLiteral("/nonexistent"));
}

void LedgerSetTest::TearDown()
{
    unloadLedgerWindows();
    state().closeDB();
    // state() outlives the fixture object, so entries and an index left by one test would
    // otherwise show up in the next.
    state().gEntries.clear();
    state().gItemIndex = 0;
    c.close();
}

// Closing balances are not worked out: fEndBal and fEndBalYB are written as 0 whatever the opening
// and the movements are.
void LedgerSetTest::balance(const Bal& b)
{
    const QString yin = b.yearIn.isEmpty() ? b.in : b.yearIn;
    const QString yout = b.yearOut.isEmpty() ? b.out : b.yearOut;
    // The year's YB columns fall back on yin and yout only when inYB or outYB is empty. With in
    // 680, yearIn 1360 and inYB 100, fInAmountYB and fYearInAmountYB both become 100; with inYB
    // empty they become 680 and 1360.
    c.execute("INSERT INTO tblAccountBal (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId, fBegBal, fInAmount, "
              "fOutAmount, fYearInAmount, fYearOutAmount, fEndBal, fBegBalYB, fInAmountYB, fOutAmountYB, "
              "fYearInAmountYB, fYearOutAmountYB, fEndBalYB) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, 0)",
              {b.year, b.period, b.account, b.currency, b.detail, dec(b.beg), dec(b.in), dec(b.out), dec(yin), dec(yout),
               dec(b.begYB.isEmpty() ? b.beg : b.begYB), dec(b.inYB.isEmpty() ? b.in : b.inYB),
               dec(b.outYB.isEmpty() ? b.out : b.outYB), dec(b.inYB.isEmpty() ? yin : b.inYB),
               dec(b.outYB.isEmpty() ? yout : b.outYB)});
}

void LedgerSetTest::quantity(qint64 account, const QString& beg, const QString& in, const QString& out,
                             qint64 currency, int period, qint64 detail)
{
    // The year columns take this row's own movement in later periods too: 5 in for period 1 and 3
    // in for period 2 leave fYearInQty at 3 in the second row, not 8.
    c.execute("INSERT INTO tblQtyBalance (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId, fBeginQty, fInQty, "
              "fOutQty, fYearInQty, fYearOutQty, fEndQty) VALUES (2009, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)",
              {period, account, currency, detail, dec(beg), dec(in), dec(out), dec(in), dec(out)});
}

void LedgerSetTest::unposted(const QDate& date, qint64 debit, qint64 credit, const QString& amount, qint64 detail)
{
    // Counts from 1 in each test, as every test has its own fixture object and account set. The
    // same value serves as fInterId, fNum and fSequence.
    const qint64 id = ++nextVoucher_;
    // The voucher and its two lines are committed together, so a reader on another connection does
    // not meet one without the other.
    db::Transaction t(c);
    c.execute("INSERT INTO tblVoucher (fInterId, fDate, fDate1, fYear, fPeriod, fKey, fNum, fSequence, fOperator, "
              "fChecker, fPoster, fFJNum, fStatus, fPosted, fCancellation, fReference, fJZType, fAmountSum, "
              "fEntryCount) VALUES (?, ?, ?, ?, ?, 1, ?, ?, 1, 0, 0, 0, 0, 0, 0, '', 0, 0, 2)",
              {id, date, date, date.year(), date.month(), id, id});
    for (int entry = 1; entry <= 2; ++entry)
        c.execute("INSERT INTO tblVoucherEntry (fInterId, fEntryId, fOrderId, fExp, fAccountId, fCurrencyId, fRate, "
                  "fYBAmount, fUnitId, fPrice, fQty, fJF, fDF, fJSId, fSerialNo, fDetailId, fCashFlow) "
                  "VALUES (?, ?, ?, '摘要', ?, 1, 1, ?, 0, 0, 0, ?, ?, 0, '', ?, 0)",
                  {id, entry, entry, entry == 1 ? debit : credit, dec(amount), entry == 1 ? dec(amount) : dec("0"),
                   entry == 1 ? dec("0") : dec(amount), entry == 1 ? detail : 0});
    t.commit();
}

void LedgerSetTest::setSetting(int code, const QString& value)
{
    database::writeSetting(c, code, QString(), value);
}

QString LedgerSetTest::scalar(const QString& sql, const QVariantList& params)
{
    const db::Recordset rs = c.query(sql, params);
    // A query without rows and a null first value give the same answer, so a test cannot tell them
    // apart by it.
    if (rs.isEmpty() || rs.value(0, 0).isNull())
        return QStringLiteral("NULL");
    return rs.text(0, rs.columns().value(0));
}

QStringList qtyDetailRows()
{
    const ui::ListGrid& g = *frmResult5()->vsf1;
    QStringList out;
    for (int r = g.fixedRows(); r < g.rows(); ++r) {
        QStringList cells;
        // Leaves 19 cells a row. Positions shift after the gap: column 17 is the cell at index 14,
        // column 19 the one at index 15.
        for (int col = 3; col <= 22; ++col)
            if (col != 18)
                cells << g.text(r, col);
        out << cells.join('|');
    }
    return out;
}

void unloadLedgerWindows()
{
    // An accessor such as frmResult1() makes its window when none is there, so each close stands
    // behind its Loaded check; without it the cleanup would create windows.
    if (frmResult4Loaded())
        frmResult4()->close();
    if (frmFind4Loaded())
        unloadFrmFind4();
    if (frmResult5Loaded())
        frmResult5()->close();
    if (frmFind5Loaded())
        unloadFrmFind5();
    if (frmResult1Loaded())
        frmResult1()->close();
    if (frmFind1Loaded())
        unloadFrmFind1();
    if (frmResult2Loaded())
        frmResult2()->close();
    if (frmFind2Loaded())
        unloadFrmFind2();
    if (frmResult8Loaded())
        frmResult8()->close();
    if (frmFind8Loaded())
        unloadFrmFind8();
    if (frmSXBalanceResultLoaded())
        frmSXBalanceResult()->close();
    if (frmSXBalanceFindLoaded())
        unloadFrmSXBalanceFind();
    if (frmResult10Loaded())
        frmResult10()->close();
    if (frmFind10Loaded())
        unloadFrmFind10();
    if (frmResult6Loaded())
        frmResult6()->close();
    if (frmFind6Loaded())
        unloadFrmFind6();
    if (frmResult3Loaded())
        frmResult3()->close();
    if (frmFindInfo3Loaded())
        unloadFrmFindInfo3();
    if (frmHSXMBalResultLoaded())
        frmHSXMBalResult()->close();
    if (frmHSXMBalFindLoaded())
        unloadFrmHSXMBalFind();
    if (frmHSXMDetailResultLoaded())
        frmHSXMDetailResult()->close();
    if (frmHSXMDetailFindLoaded())
        unloadFrmHSXMDetailFind();
    if (frmVoucherSumResultLoaded())
        frmVoucherSumResult()->close();
    if (frmVoucherSumFindLoaded())
        unloadFrmVoucherSumFind();
    if (frmAdjustRateResultLoaded())
        frmAdjustRateResult()->close();
    if (frmAdjustRateFindLoaded())
        unloadFrmAdjustRateFind();
    if (frmResult7Loaded())
        frmResult7()->close();
    if (frmFind7Loaded())
        unloadFrmFind7();
    if (selfreports::frmPreview* preview = ledgerPreview())
        preview->close();
    // A closed window is only scheduled for deletion, and processEvents does not carry out
    // deferred deletes, so they are sent explicitly. The second pass takes objects whose deletion
    // was scheduled while the events in between were handled.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QStringList expectShownWhole(ui::ListGrid& grid)
{
    QWidget* window = grid.window();
    // A maximised window is brought back to normal first so that the resize takes effect; the
    // events are then run so that the new layout is in place before the capture.
    window->showNormal();
    window->resize(3200, 900);
    QApplication::processEvents();
    const std::unique_ptr<testkit::TextCapture> shown = testkit::TextCapture::of(grid);
    QStringList texts;
    for (const testkit::PaintedText& t : shown->texts()) {
        texts << t.text;
        // A shortened name is accepted, a shortened figure is not: the mark is chopped off and the
        // rest tested. The other branch catches a figure that has no mark but is clipped by its
        // cell.
        if (t.text.endsWith(QStringLiteral("…"))) {
            EXPECT_FALSE(ui::looksLikeFigure(t.text.chopped(1))) << "cut: " << t.text.toStdString();
        } else if (ui::looksLikeFigure(t.text)) {
            EXPECT_TRUE(t.whole()) << "cut at the cell's edge: " << t.text.toStdString();
        }
    }
    // Every caption of the header rows over the shown part of its range.
    QHeaderView* h = grid.view()->horizontalHeader();
    // The left or right edge of a column in the grid's own coordinates. The section position is
    // relative to the header's viewport, so it is mapped before being compared with the painted
    // boxes.
    auto x = [&](int col, bool right) {
        return h->viewport()->mapTo(&grid, QPoint(h->sectionViewportPosition(col) + (right ? h->sectionSize(col) : 0), 0)).x();
    };
    const ui::GridData& d = grid.data();
    for (int r = 0; r < d.fixedRows(); ++r)
        for (int c = 0; c < d.cols(); ++c) {
            const ui::CellRange m = d.mergedRange(r, c);
            // A merged range is looked at from its top row only, so a caption spanning two header
            // rows is not checked twice.
            if (m.row1 != r || d.colHidden(c) || d.text(r, c).isEmpty())
                continue;
            // Finds the first shown column of the range and lets only that column go on, which
            // gives one check per range. For columns 4 to 6 with 4 hidden, first is 5: column 5 is
            // checked and 6 skipped. The loops stop inside the range because c itself is shown.
            int first = m.col1;
            while (d.colHidden(first))
                ++first;
            if (first != c)
                continue;
            int last = m.col2;
            while (d.colHidden(last))
                --last;
            bool found = false;
            // The same caption may be painted over several groups of columns, so a match counts
            // only when its centre lies between the outer edges of this range's shown columns. The
            // height is not compared.
            for (const testkit::PaintedText& t : shown->find(d.text(r, c)))
                found = found || (t.box.center().x() >= x(first, false) && t.box.center().x() <= x(last, true));
            EXPECT_TRUE(found) << "caption not painted: " << d.text(r, c).toStdString() << " over " << first << ".." << last;
        }
    return texts;
}

} // namespace qz::ledger::testing
