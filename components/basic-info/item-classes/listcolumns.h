#pragma once
// The list columns of an item class (tblDetailShowInfo): the rows the setup
// window offers, built from the class's fields and filled from the stored
// rows, and the save that rewrites the class's rows in grid order. Plain
// routines on a connection; the window (frmhsxmdetailsetup.h) only fills and
// reads values.
#include "platform/db/connection.h"

#include <QString>
#include <QVector>

namespace qz::basicinfo {

// One row of the setup grid: one column key of the class.
struct ListColumnRow {
    QString caption;
    QString key;   // fFieldName, or fFieldName + "Number" / "Name"
    bool shown = false;
    QString width; // twips as text; empty when none is stored
};

// The class's column keys in finterid order (two for a field with a value
// class: caption + "代码" with key + "Number", then the caption with key +
// "Name"), each without a stored value.
QVector<ListColumnRow> listColumnKeys(db::Connection& conn, int classId);

// Fills rows from the class's stored rows, matched by key; stored rows whose
// key matches no row are ignored.
void applyStoredColumns(db::Connection& conn, int classId, QVector<ListColumnRow>& rows);

// The smallest width stored.
constexpr int kMinColumnWidth = 50;

// Rewrites the class's rows in one transaction, one per grid row in order;
// a width that is empty, not a number or below 50 is stored as 50.
void saveListColumns(db::Connection& conn, int classId, const QVector<ListColumnRow>& rows);

// What the item list of a class shows: the stored rows with fisShow 1, in
// the order the setup wrote them.
struct ShownColumn {
    QString key;
    int width = 0;
};
QVector<ShownColumn> shownListColumns(db::Connection& conn, int classId);

} // namespace qz::basicinfo
