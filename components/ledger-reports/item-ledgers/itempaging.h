#pragma once
// What the paging item reports share (the item general ledger and the item
// detail report): the list of items their filter window's OK builds, read
// from the items of a class within two codes, and a result window that keeps
// that list and pages through it with 首页, 后退, 前进 and 末页, running the
// report for the item at the new position. The window pages the list of its
// own filter window's last OK, never one another report built since; an
// empty list disables the four buttons, and paging never leaves the list.
#include "components/ledger-reports/shared/resultwindow.h"

namespace qz::db {
class Connection;
}

namespace qz::ledger {

// One item of a class.
struct ClassItem {
    qint64 id = 0;
    QString number;   // fNumber
    QString name;     // fName
    QString fullName; // fFullName
};

// The items of the class whose codes lie within the bounds (empty: no
// bound), parent groups and locked items included, by code. The bounds are
// bound values. Throws DbError.
QVector<ClassItem> readClassItems(db::Connection& conn, qint64 classId, const QString& from, const QString& to);

// One item of a paging list.
struct ListedItem {
    QString id;     // fItemId as text
    QString number; // fNumber
    QString name;   // its caption: fNumber "--" a name
};

class ItemPagingWindow : public LedgerResultWindow {
    Q_OBJECT
public:
    ItemPagingWindow(const QString& name, const QString& caption, ReportRun& run, const QVector<ResultTool>& tools,
                     const QString& relationMenu, QWidget* parent = nullptr);

    // The list of the last OK, the class it was built for, and the position
    // on screen (0 for an empty list).
    void setItems(const QVector<ListedItem>& items, qint64 itemClassId);
    const QVector<ListedItem>& items() const { return items_; }
    int itemIndex() const { return index_; }
    qint64 itemClassId() const { return classId_; }
    // The item on screen; none for an empty list.
    const ListedItem* currentItem() const;
    // 首页 and 后退 enabled above the first item, 前进 and 末页 below the
    // last; all four disabled for an empty list.
    void setPagingButtons();

    // ---- commands ----
    void first();
    void back();
    void next();
    void end();

protected:
    // Moves to the position (inside the list) and runs the report there.
    void runAt(int index);
    // The report's run for the item at itemIndex(); its answer is not used
    // (the run has shown why it failed).
    virtual void runItem() = 0;

private:
    void step(const char* key, int index);
    QVector<ListedItem> items_;
    qint64 classId_ = 0;
    int index_ = 0;
};

} // namespace qz::ledger
