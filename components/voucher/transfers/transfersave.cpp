#include "components/voucher/transfers/transfersave.h"

#include "components/voucher/entry/itemsubgrid.h"
#include "components/voucher/entry/lineitems.h"
#include "components/voucher/entry/vouchercolumns.h"
#include "components/voucher/mdlmain.h"
#include "components/voucher/transfers/frmautovouchernew.h"
#include "components/voucher/transfers/transfergrid.h"
#include "platform/db/textlimits.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/messagebox.h"

#include <QComboBox>
#include <QLineEdit>
#include <algorithm>
#include <optional>

namespace qz::voucher {

namespace {

bool refuse(QWidget* owner, const QString& text)
{
    ui::warn(owner, state().gTitle, text);
    return false;
}

// "第" + r + what: the refusals that name a line.
QString lineText(int row, const char* what)
{
    return QStringLiteral("第") + QString::number(row) + QString::fromUtf8(what);
}

// A code cell that shows a text the look-up did not find: a refused code
// keeps its text with its stored code and id emptied (an account also needs
// its stored code: the saves store the rows that have one).
bool notFound(const ui::EntryGrid& g, int col, int row)
{
    if (g.text(col, row).trimmed().isEmpty())
        return false;
    return g.storedId(col, row).trimmed().isEmpty() || (col == kColAccount && g.storedCode(col, row).isEmpty());
}

// The walk over the lines (rows with an account text). False after a
// refusal (shown, the cursor on the cell at fault).
bool checkLines(FrmAutoVoucherNew& w)
{
    ui::EntryGrid& g = *w.fps1;
    const int last = g.lastDataRow();
    // A typed code that named nothing would store no account (or no
    // currency) for a line the user sees: the line would be dropped.
    for (int row = 1; row <= last; ++row) {
        if (g.text(kColAccount, row).trimmed().isEmpty())
            continue;
        for (const auto& [col, what] : {std::pair{int(kColAccount), "行科目录入错误!"},
                                        std::pair{int(kColCurrency), "行币别录入错误!"}}) {
            if (notFound(g, col, row)) {
                refuse(&w, lineText(row, what));
                g.setActiveCell(col, row);
                return false;
            }
        }
    }

    int lines = 0, receiving = 0;
    for (int row = 1; row <= last; ++row) {
        if (g.text(kColAccount, row).trimmed().isEmpty())
            continue;
        if (g.text(kTColType, row) == kReceivingMethod)
            ++receiving;
        int col = 0;
        const char* what = nullptr;
        if (g.text(kTColDC, row).trimmed().isEmpty()) {
            col = kTColDC;
            what = "行借贷不能空!";
        } else if (g.text(kTColType, row).trimmed().isEmpty()) {
            col = kTColType;
            what = "行转账方式不能为空!";
        } else if (g.text(kTColRatio, row).trimmed().isEmpty() || g.value(kTColRatio, row).isZero()) {
            col = kTColRatio;
            what = "行转账比例不能或空!";
        } else if (db::characterCount(g.text(kColExp, row).trimmed()) > kTransferExpLength) {
            col = kColExp;
            what = "行摘要不能超过255个字符!";
        } else {
            for (const int formula : {int(kTColFcFormula), int(kTColQtyFormula), int(kTColAmountFormula)})
                if (!what && db::characterCount(g.text(formula, row)) > kFormulaLength) {
                    col = formula;
                    what = "行公式不能超过60个字符!";
                }
        }
        if (what) {
            refuse(&w, lineText(row, what));
            g.setActiveCell(col, row);
            return false;
        }
        ++lines;
    }
    if (lines == 0)
        return refuse(&w, QStringLiteral("请录入分录信息!"));
    if (receiving == 0)
        return refuse(&w, QStringLiteral("转账方式不能没有转入!"));
    if (receiving > 1)
        return refuse(&w, QStringLiteral("转账方式不能有多个转入!"));
    return true;
}

qint64 wordOf(const FrmAutoVoucherNew& w)
{
    return w.pc->currentIndex() < 0 ? 0 : w.pc->currentData().toString().toLongLong();
}

TransferDefinitionToSave shownDefinition(const FrmAutoVoucherNew& w)
{
    return voucher::definitionOf(*w.fps1, w.txtName->text(), w.txtPeriod->text(), wordOf(w));
}

// After a save each stored line's row header holds its line number.
void markStored(ui::EntryGrid& g, const TransferDefinitionToSave& d)
{
    for (const TransferLineToSave& l : d.lines)
        g.setStoredId(kColRowHeader, l.entryId, QString::number(l.entryId));
}

// Runs a write on the library's connection; the description of a database
// error is shown (critical, the library's title) once the connection is
// closed again. The write's answer; false after an error.
bool runWrite(FrmAutoVoucherNew& w, const std::function<bool(db::Connection&)>& write)
{
    bool answer = false;
    auto s = state().scope(&w);
    if (!s)
        return false;
    if (!s.run([&](db::Connection& c) { answer = write(c); }))
        return false;
    return answer;
}

} // namespace

TransferDefinitionToSave definitionOf(const ui::EntryGrid& g, const QString& name, const QString& periods,
                                      qint64 wordId)
{
    TransferDefinitionToSave d;
    d.name = name.trimmed();
    d.periods = periods.trimmed();
    d.wordId = wordId;
    const int last = g.lastDataRow();
    for (int row = 1; row <= last; ++row) {
        if (g.storedCode(kColAccount, row).isEmpty())
            continue;
        TransferLineToSave l;
        l.entryId = row;
        l.explanation = g.text(kColExp, row).trimmed();
        l.accountId = g.storedId(kColAccount, row).trimmed().toLongLong();
        l.currencyId = g.storedId(kColCurrency, row).trimmed().toLongLong();
        const QString side = g.text(kTColDC, row);
        l.dc = side == kSideDebit ? 1 : side == kSideCredit ? -1 : 0;
        l.type = g.text(kTColType, row);
        l.ratio = g.value(kTColRatio, row);
        l.fcFormula = g.text(kTColFcFormula, row);
        l.qtyFormula = g.text(kTColQtyFormula, row);
        l.amountFormula = g.text(kTColAmountFormula, row);
        const QStringList classes = lineList(g, kColClassIds, row);
        const QStringList items = lineList(g, kColItemIds, row);
        for (qsizetype k = 0; k < classes.size(); ++k)
            l.items.append({classes.at(k).trimmed().toLongLong(), items.value(k).trimmed().toLongLong()});
        d.lines.append(l);
    }
    return d;
}

bool saveTransferCommand(FrmAutoVoucherNew& w, FormFocus focus)
{
    ui::EntryGrid& g = *w.fps1;
    TransferGrid& lines = w.lines();
    if (g.text(kColExp, 1).trimmed().isEmpty())
        return refuse(&w, QStringLiteral("请录入凭证摘要!"));
    if (w.txtName->text().trimmed().isEmpty()) {
        refuse(&w, QStringLiteral("自动转账凭证名称不能为空!"));
        w.txtName->setFocus();
        return false;
    }
    if (w.txtPeriod->text().trimmed().isEmpty()) {
        refuse(&w, QStringLiteral("转账期间不能为空!"));
        w.txtPeriod->setFocus();
        return false;
    }

    const std::function<void(const QString&)> setStatus = [&w](const QString& text) { w.setStatusText(text); };
    const SaveStatus status(setStatus);
    if (!finishLinesBeforeSave({g, lines.subGrid(), lines,
                                [&lines](int col, int row, int newCol, int newRow, bool& cancel) {
                                    lines.leaveCell(col, row, newCol, newRow, cancel);
                                },
                                &w, focus}))
        return false;
    if (!checkLines(w) || !checkEntry(w))
        return false;

    bool saved = false;
    if (w.txtFInterId->text().trimmed().isEmpty()) {
        saved = saveAutoVoucher(w);
        if (saved) {
            ui::info(&w, state().gTitle, kTransferSaved);
            w.setWindowTitle(kTransferModifyCaption);
        } else {
            // The definition stays new: the next save takes a new id.
            w.txtFInterId->clear();
        }
    } else {
        saved = updateAutoVoucher(w);
        if (saved)
            ui::info(&w, state().gTitle, kTransferUpdated);
    }
    setActiveControl(g, lines.subGrid(), focus);
    return saved;
}

bool checkEntry(FrmAutoVoucherNew& w)
{
    ui::EntryGrid& g = *w.fps1;
    ItemSubGrid& sub = w.lines().subGrid();
    // The line the sub-grid shows carries what it shows: the cursor's line,
    // unless the cursor was put on another line by code since.
    if (const int shown = sub.shownRow(); shown > 0)
        sub.storeItems(shown);
    else if (g.activeRow() > 0)
        sub.storeItems(g.activeRow());

    const int last = g.lastDataRow();
    for (int row = 1; row <= last; ++row) {
        if (g.storedId(kColAccount, row).trimmed().isEmpty())
            continue;
        const char* what = nullptr;
        if (g.text(kColCurrency, row).trimmed().isEmpty())
            what = "行需录入币别!";
        else if (lineLacksItems(g, row))
            what = "行需录入核算项目";
        if (!what)
            continue;
        refuse(&w, lineText(row, what));
        g.setActiveCell(std::max(g.activeCol(), int(kColExp)), row);
        return false;
    }
    return true;
}

bool saveAutoVoucher(FrmAutoVoucherNew& w)
{
    const TransferDefinitionToSave d = shownDefinition(w);
    qint32 id = 0;
    if (!runWrite(w, [&](db::Connection& c) {
            id = insertTransferDefinition(c, d);
            return true;
        }))
        return false;
    w.txtFInterId->setText(QString::number(id));
    markStored(*w.fps1, d);
    return true;
}

bool updateAutoVoucher(FrmAutoVoucherNew& w)
{
    const TransferDefinitionToSave d = shownDefinition(w);
    bool isId = false;
    const qint32 id = w.txtFInterId->text().trimmed().toInt(&isId);
    bool gone = false;
    if (!runWrite(w, [&](db::Connection& c) {
            gone = !isId || !updateTransferDefinition(c, id, d);
            return !gone;
        })) {
        if (gone)
            refuse(&w, kTransferGone);
        return false;
    }
    markStored(*w.fps1, d);
    return true;
}

} // namespace qz::voucher
