#pragma once
// The basic-data export as plain routines: the working sheet of one kind in
// the exchange layout (row 0 the header row, every cell a text), read from
// the account set. The wizard saves the sheet as a workbook (sheet "Sheet1")
// and reports the count.
//
// Layout A (every kind but units): code, name, "是否为上级组" ("是" for a
// group, "否" for a detail item), then the kind's further fields in
// dictionary order, references by the referenced row's name; one row per
// entry of tblItem in ascending code. Layout B (units): "代码", "名称",
// "计量单位组", "系数", "是否默认计量单位"; per unit group that has units, in
// ascending group id, a group row (its name in columns 1 and 2) and its units.
#include "platform/db/connection.h"
#include "platform/ui/listgrid.h"

#include <QString>
#include <functional>

namespace qz::finance::basicdata {

struct ExportSheet {
    ui::GridData sheet; // one header row; data rows follow
    int count = 0;      // entries (layout A) or units (layout B) written
};

// Layout A for the class and its class table. A class that keeps no table of
// its own writes columns 1 to 3. Throws DbError: a class table or field name
// that is not plain, a field whose column the class table lacks.
ExportSheet basicInfoSheet(db::Connection& c, int classId, const QString& table);

// Layout B. pump runs before each unit (the window repaints). Throws DbError,
// also for a unit whose group cannot be found.
ExportSheet measureUnitSheet(db::Connection& c, const std::function<void()>& pump = {});

} // namespace qz::finance::basicdata
