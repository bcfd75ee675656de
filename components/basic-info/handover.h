#pragma once
// The two hand-over records of the basic-information library: the values the
// entry classes, the list windows and the cards hand each other, as text.
// They live as long as the library (in the module state, mdlmain.h);
// unloading one empties every field, and a record used again after an unload
// starts empty (frmJCZLItem.txtIsReturn "0").
//
// The search condition of the item list is no SQL text: the entry method
// hands it over structured (paramFilter), and the list applies it with its
// values bound. txtParamSQL keeps the plain ids the windows hand over under
// that name: the group last clicked in the list's tree, the class selected in
// the class manager.
#include "common/itemfilter.h"

#include <QString>

namespace qz::basicinfo {

// frmItem: entry classes, item list and picker, item card, units, classes.
struct FrmItem {
    QString txtDBConnection;  // connection string of the account set; openDB reads it
    QString txtFItemClassId;  // class of the list window
    QString txtFName;         // caption of the list window and of its print preview
    QString txtTable;         // table of the class's own fields
    QString txtIsReturn;      // "1": the list returns the chosen row; else maintenance
    QString txtFindValue;     // search text; not empty: the item list opens in its search view
    QString txtParamSQL;      // group id (item list tree) or class id (class manager), as text
    common::ItemFilter paramFilter; // the item list's current search condition
    QString txtStatus;        // item list view: "1" search view, "0" group tree view
    QString txtUnitParentId;  // unit group shown by the unit list; "0" all groups
    QString txtReturnNumber;  // the picked row: code,
    QString txtReturnItemId;  //   id
    QString txtReturnName;    //   and name
    QString txtFinterid;      // id of the row a list hands to its card
    QString txtIsUpdate;      // "0" new, "1" edit

    void unload() { *this = FrmItem(); }
    void clearReturn()
    {
        txtReturnNumber.clear();
        txtReturnItemId.clear();
        txtReturnName.clear();
    }
};

// frmJCZLItem: the basic-data windows and dialogs.
struct FrmJCZLItem {
    QString txtCallType;             // "1" basic-data window, "2" one-type list
    QString txtIsReturn = QStringLiteral("0"); // "1": the one-type list returns the chosen entry
    QString txtFItemClassId;         // the basic-data type
    QString txtName;                 // name of the type, for captions
    QString txtIsUpdate;             // "0" new, "1" edit
    QString txtFInterId;             // id of the entry to edit or delete
    QString txtFnumber;              // the picked entry: code,
    QString txtFName;                //   name
    QString txtFItemId;              //   and id

    void unload() { *this = FrmJCZLItem(); }
};

} // namespace qz::basicinfo
