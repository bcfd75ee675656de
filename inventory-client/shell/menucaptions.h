#pragma once
// What the main window's menus and navigation panel name from the account
// set (frmmain.cpp, getTitleCaption): the bill names of the bill types, the
// further accounting-item classes of the basic-data menu, and the
// self-defined bill kinds. Plain reads on the caller's open connection; each
// throws DbError.
#include "platform/db/connection.h"

#include <QString>
#include <QVector>

namespace qz::inventory {

struct NamedId {
    int id = 0;
    QString name;
};

// Every row of tblMaxBillNo as (fTypeId, fNewBillName), in type order.
QVector<NamedId> readBillNames(db::Connection& c);

// The item classes (fItemType 0) numbered 8 or above 9, as (fItemClassId,
// fItemName) in id order.
QVector<NamedId> readFurtherItemClasses(db::Connection& c);

// The self-defined bill kinds of tblSelfbillInfo as (fInterId, fBillName),
// in id order.
QVector<NamedId> readSelfBillKinds(db::Connection& c);

} // namespace qz::inventory
