/*
 * Collects the choices for a voucher summary, turns them into a filter string and fills the result
 * window's grid from the database. The steps of one OK depend on each other: prepareRun lays out
 * the grid, builds the filter and stores the word text, find stores the counts, and showResult
 * joins both texts into the title. The report type travels through the shared state, from
 * addMainSql to showResult. The result grid belongs to the other window, so a layout takes effect
 * there even if the choice is refused afterwards.
 */
#include "components/ledger-reports/voucher-sum/frmvouchersumfind.h"

#include "components/ledger-reports/mdlmain.h"
#include "components/ledger-reports/shared/boundedbox.h"
#include "components/ledger-reports/shared/reportrun.h"
#include "components/ledger-reports/shared/resultrun.h"
#include "components/ledger-reports/shared/windowslot.h"
#include "components/ledger-reports/voucher-sum/frmvouchersumresult.h"
#include "components/ledger-reports/voucher-sum/vouchersumgrid.h"
#include "components/ledger-reports/voucher-sum/voucherwords.h"
#include "platform/decimal/decimal.h"
#include "platform/os/os.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qz::ledger {

namespace vs = database::vouchersum;

namespace {

// A number cell of the word grid: its whole number, nothing when empty or 0.
std::optional<qint64> bound(const QString& text)
{
    // An empty or non-numeric cell makes toLongLong clear ok, so it ends up the same as a typed 0:
    // no bound on that side.
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    if (!ok || n == 0)
        return std::nullopt;
    return n;
}

QString rangeText(const vs::WordRange& w)
{
    // Both bounds must be tested first, otherwise a closed range would be shown as a half-open
    // one. With 1 and 5 the text is "(1-5)", with only 5 as lowest "(大于等于5)".
    if (w.lowest && w.highest)
        return QStringLiteral("(") + QString::number(*w.lowest) + QLatin1Char('-') + QString::number(*w.highest)
               + QLatin1Char(')');
    if (w.lowest)
        return QStringLiteral("(大于等于") + QString::number(*w.lowest) + QLatin1Char(')');
    if (w.highest)
        return QStringLiteral("(小于等于") + QString::number(*w.highest) + QLatin1Char(')');
    return QStringLiteral("(全部)");
}

} // namespace

ReportRun& voucherSumRun()
{
    // A function-local static, so the filter window, its runs and the result window all refer to
    // the same run object, built on first use.
    static ReportRun run;
    return run;
}

FrmVoucherSumFind::FrmVoucherSumFind(QWidget* parent)
    : LedgerFilterWindow(QStringLiteral("凭证汇总表-过滤条件"), voucherSumRun(), parent)
{
    periodsBox->hide();
    hideAccountCodes();
    currencyLabel->setText(QStringLiteral("币  别："));

    // The date range, above the levels.
    auto* dates = new QHBoxLayout;
    dates->addWidget(new QLabel(QStringLiteral("日期："), this));
    for (int i = 0; i < 2; ++i) {
        dtp[i] = new QDateEdit(this);
        dtp[i]->setCalendarPopup(true);
        dtp[i]->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        if (i == 1)
            dates->addWidget(new QLabel(QStringLiteral("至"), this));
        dates->addWidget(dtp[i], 1);
    }
    addOptions(dates, true);

    auto* options = new QVBoxLayout;
    auto* posting = new QHBoxLayout;
    posting->addWidget(new QLabel(QStringLiteral("凭证范围："), this));
    PC2 = new QComboBox(this);
    posting->addWidget(PC2, 1);
    options->addLayout(posting);
    Check4 = new QCheckBox(QStringLiteral("包括所有凭证字"), this);
    Check4->setChecked(true);
    options->addWidget(Check4);
    auto* words = new QGroupBox(QStringLiteral("凭证字范围"), this);
    auto* wl = new QVBoxLayout(words);
    fps1 = new ui::EntryGrid(words);
    fps1->setRowHeadersVisible(false);
    fps1->setColumnCount(4);
    fps1->setRowCount(0);
    const char* headers[] = {"选择", "凭证字", "最小号", "最大号"};
    // Grid columns count from 1 while the array counts from 0, hence c - 1.
    for (int c = 1; c <= 4; ++c)
        fps1->setHeaderText(c, QString::fromUtf8(headers[c - 1]));
    fps1->setColumnType(1, ui::CellType::checkBox());
    fps1->setColumnType(2, ui::CellType::text());
    // The name column is display only; its cell also carries the word id as a tag, which
    // prepareRun reads back.
    fps1->setColumnLocked(2, true);
    for (int c : {3, 4})
        fps1->setColumnType(c, ui::CellType::integer(Decimal(), *Decimal::parse(QStringLiteral("999999"))));
    fps1->setColumnWidthChars(1, 4);
    fps1->setColumnWidthChars(2, 10);
    fps1->setColumnWidthChars(3, 8);
    fps1->setColumnWidthChars(4, 8);
    wl->addWidget(fps1);
    options->addWidget(words, 1);
    addOptions(options);
}

void FrmVoucherSumFind::readSetup(db::Connection& conn)
{
    const QDate today = QDate::currentDate();
    for (QDateEdit* d : dtp)
        d->setDate(today);
    PC2->clear();
    // The item data, not the position, is what addMainSql evaluates: 1 and 0 pick a posting state,
    // and 10 is simply a value that is neither.
    PC2->addItem(QStringLiteral("所有凭证"), 10);
    PC2->addItem(QStringLiteral("已过账凭证"), 1);
    PC2->addItem(QStringLiteral("未过账凭证"), 0);
    PC2->setMaxVisibleItems(3);
    PC2->setCurrentIndex(0);
    // The old rows go before the words are read, so if voucherWords throws, the grid is left empty
    // instead of offering words of an earlier set-up.
    fps1->setRowCount(0);
    const QVector<VoucherWord> words = voucherWords(conn);
    fps1->setRowCount(int(words.size()));
    for (int r = 0; r < words.size(); ++r) {
        // Grid rows count from 1 and the vector from 0. The id goes into the tag of the same cell
        // as the name.
        fps1->setText(2, r + 1, words[r].name);
        fps1->setTag(2, r + 1, words[r].id);
    }
}

bool FrmVoucherSumFind::checkChoice()
{
    // Equal dates pass and give a one-day report; 2009-02-01 to 2009-01-31 is refused.
    if (dtp[0]->date() > dtp[1]->date()) {
        ui::warn(this, state().gTitle, QStringLiteral("起始日期应小于或等于截止日期!"));
        return false;
    }
    return true;
}

QString FrmVoucherSumFind::addMainSql()
{
    // Needs the result window, which is loaded here if necessary. The layout replaces the previous
    // report's rows at once, before the word choice is checked in prepareRun.
    state().gReportType = layoutVoucherSumGrid(*frmVoucherSumResult()->vsf1, currencyId());
    vs::Filter f;
    f.from = dtp[0]->date();
    f.to = dtp[1]->date();
    const int posting = PC2->currentData().toInt();
    // 1 gives Posted, 0 gives Unposted, and the remaining value 10 falls through to Any.
    f.posting = posting == 1 ? vs::Posting::Posted : posting == 0 ? vs::Posting::Unposted : vs::Posting::Any;
    return vs::writeFilter(f);
}

bool FrmVoucherSumFind::prepareRun(QString& strSql)
{
    // Written first because it applies to both ways out: with all words it is the whole filter,
    // with ticked words their part is appended to it.
    strSql = addMainSql();
    if (Check4->isChecked()) {
        wordText_ = QStringLiteral("凭证字：全部");
        return true;
    }
    // Takes over a number still being typed in a cell; without it the loop would read the cell's
    // old text.
    fps1->commitEdit();
    // A second filter that holds nothing but the words, so that its written form can be appended
    // to the dates and posting state already in strSql.
    vs::Filter words;
    QString text;
    for (int r = 1; r <= fps1->rowCount(); ++r) {
        if (!fps1->isChecked(1, r))
            continue;
        bool ok = false;
        const qint64 key = fps1->tag(2, r).toLongLong(&ok);
        // A row whose tag is no number has no word id to filter by, so it is left out of both the
        // filter and the title.
        if (!ok)
            continue;
        const vs::WordRange w{key, bound(fps1->text(3, r)), bound(fps1->text(4, r))};
        words.words.append(w);
        // Ticking 记 with lowest 0 and 转 with lowest 5 gives "记(全部);转(大于等于5)".
        text += (text.isEmpty() ? QString() : QStringLiteral(";")) + fps1->text(2, r) + rangeText(w);
    }
    // An empty word list must not go on, since a filter without words is the one used for all
    // words. wordText_ is still that of the last accepted choice here.
    if (words.words.isEmpty()) {
        ui::warn(this, state().gTitle, QStringLiteral("请选择凭证字"));
        return false;
    }
    wordText_ = QStringLiteral("凭证字：") + text;
    strSql += vs::writeFilter(words);
    return true;
}

bool FrmVoucherSumFind::find(const QString& strSql)
{
    // Held until find returns, by whatever way, so the run counts as lasting for the whole query
    // and filling.
    ReportRun::Scope running(voucherSumRun());
    const qint64 currency = currencyId();
    const int levelFrom = KMJB[0]->value();
    const int levelTo = KMJB[1]->value();
    FrmVoucherSumResult* result = frmVoucherSumResult();
    return runIntoResult(this, *result, [&](db::Connection& c) {
        // The counts use the same filter string that the procedure receives, parsed back into a
        // filter, so both describe the same choice.
        const vs::Counts counts = vs::voucherCounts(c, vs::parseFilter(strSql));
        strCountText = QStringLiteral("  凭证数：") + QString::number(counts.vouchers) + QStringLiteral(" 附件数：")
                       + QString::number(counts.attachments);
        // Kept twice: showResult takes the member for the title, the shared state offers it
        // outside this window.
        state().gReportTitleTip = strCountText;
        const db::ProcResult answer =
            c.call(QStringLiteral("sp_WQ_voucherSum"), {strSql, currency, qlonglong(levelFrom), qlonglong(levelTo)});
        try {
            return fillVoucherSumRows(*result->vsf1, answer.resultSets.value(0));
        } catch (const DecimalOverflow&) {
            // Turned into the error type of a failed database command, so that an overflowing
            // total ends the run as a failure with its own message.
            throw db::DbError(db::kCommandFailed, QStringLiteral("金额合计超出允许的范围，查询没有完成。"));
        }
    });
}

void FrmVoucherSumFind::showResult(const QString&)
{
    // The title uses the system's date format, not the fixed yyyy-MM-dd of the date boxes.
    // strCountText brings its own two leading spaces, so nothing is put between it and the date.
    const QString format = os::dateFormat();
    const QString title = wordText_ + QStringLiteral("  日期：") + dtp[0]->date().toString(format)
                          + QStringLiteral(" 至 ") + dtp[1]->date().toString(format) + strCountText;
    FrmVoucherSumResult* result = frmVoucherSumResult();
    // Type and title are handed over before the window comes to the front, so it never appears
    // with those of the run before.
    result->setRunInfo(state().gReportType, title);
    result->showInFront();
}

LedgerResultWindow* FrmVoucherSumFind::resultWindow()
{
    return frmVoucherSumResult();
}

bool FrmVoucherSumFind::resultVisible() const
{
    return frmVoucherSumResultVisible();
}

// initFilter is passed along as the set-up for a newly loaded window; a window already loaded
// keeps its choices.
FrmVoucherSumFind* frmVoucherSumFind() { return WindowSlot<FrmVoucherSumFind>::open(&FrmVoucherSumFind::initFilter); }
bool frmVoucherSumFindLoaded() { return WindowSlot<FrmVoucherSumFind>::loaded(); }
void unloadFrmVoucherSumFind() { WindowSlot<FrmVoucherSumFind>::unload(); }

void showVoucherSum() { showFilterFromReport(voucherSumRun(), frmVoucherSumFind); }

} // namespace qz::ledger
