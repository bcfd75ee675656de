/*
 * Reads the items of a class in code order and pages a result window through a list of them. A
 * paging command goes through step, which checks the button and the running state and clamps the
 * target; runAt then stores the position and calls the derived window's runItem. Replacing the
 * list returns to position 0 without running the report.
 */
#include "components/ledger-reports/item-ledgers/itempaging.h"

#include "platform/db/connection.h"

#include <QAction>

namespace qz::ledger {

QVector<ClassItem> readClassItems(db::Connection& conn, qint64 classId, const QString& from, const QString& to)
{
    QString sql = QStringLiteral("SELECT fItemId, fNumber, fName, fFullName FROM tblItem WHERE fItemClassId = ?");
    // The values must be added in the order of the placeholders: class, lower bound, upper bound.
    QVariantList params{classId};
    if (!from.isEmpty()) {
        sql += QStringLiteral(" AND fNumber >= ?");
        params << from;
    }
    if (!to.isEmpty()) {
        sql += QStringLiteral(" AND fNumber <= ?");
        params << to;
    }
    // fItemId settles the order of equal codes, so paging meets them in a fixed sequence.
    sql += QStringLiteral(" ORDER BY fNumber, fItemId");
    const db::Recordset rs = conn.query(sql, params);
    QVector<ClassItem> out;
    out.reserve(rs.count());
    for (int r = 0; r < rs.count(); ++r)
        out.append({rs.toInt64(r, QStringLiteral("fItemId")), rs.text(r, QStringLiteral("fNumber")),
                    rs.text(r, QStringLiteral("fName")), rs.text(r, QStringLiteral("fFullName"))});
    return out;
}

ItemPagingWindow::ItemPagingWindow(const QString& name, const QString& caption, ReportRun& run,
                                   const QVector<ResultTool>& tools, const QString& relationMenu, QWidget* parent)
    : LedgerResultWindow(name, caption, run, tools, relationMenu, parent)
{
    // The paging buttons follow the position the run sets; they ask
    // running() themselves.
    connect(button(QStringLiteral("First")), &QAction::triggered, this, &ItemPagingWindow::first);
    connect(button(QStringLiteral("Back")), &QAction::triggered, this, &ItemPagingWindow::back);
    connect(button(QStringLiteral("Next")), &QAction::triggered, this, &ItemPagingWindow::next);
    connect(button(QStringLiteral("End")), &QAction::triggered, this, &ItemPagingWindow::end);
    setPagingButtons();
}

void ItemPagingWindow::setItems(const QVector<ListedItem>& items, qint64 itemClassId)
{
    items_ = items;
    classId_ = itemClassId;
    index_ = 0;
    setPagingButtons();
}

const ListedItem* ItemPagingWindow::currentItem() const
{
    // index_ is 0 for an empty list too, so the size check is what yields null. The pointer goes
    // into items_ and does not outlive the next setItems.
    return index_ >= 0 && index_ < items_.size() ? &items_.at(index_) : nullptr;
}

void ItemPagingWindow::setPagingButtons()
{
    // -1 for an empty list. With three items at position 0, the first two buttons are off and the
    // last two on.
    const int last = int(items_.size()) - 1;
    const bool any = last >= 0;
    toolAt(kFirstPos)->setEnabled(any && index_ > 0);
    toolAt(kBackPos)->setEnabled(any && index_ > 0);
    toolAt(kNextPos)->setEnabled(any && index_ < last);
    toolAt(kEndPos)->setEnabled(any && index_ < last);
}

void ItemPagingWindow::runAt(int index)
{
    if (items_.isEmpty() || index < 0 || index >= items_.size())
        return;
    index_ = index;
    runItem();
}

void ItemPagingWindow::step(const char* key, int index)
{
    QAction* b = button(QString::fromLatin1(key));
    // The commands can also be called without a click, so the button's state is checked here. The
    // empty check also keeps the clamp's upper limit from falling to -1.
    if (!b || !b->isEnabled() || running() || items_.isEmpty())
        return;
    runAt(std::clamp(index, 0, int(items_.size()) - 1));
}

void ItemPagingWindow::first()
{
    step("First", 0);
}

void ItemPagingWindow::back()
{
    step("Back", index_ - 1);
}

void ItemPagingWindow::next()
{
    step("Next", index_ + 1);
}

void ItemPagingWindow::end()
{
    step("End", int(items_.size()) - 1);
}

} // namespace qz::ledger
