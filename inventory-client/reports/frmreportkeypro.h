#pragma once
// "报表关键字新增" / "报表关键字修改": the editor of one report key. Rows of
// the grid: 关键字, 关键字名称, 数据来源, 核算项目, 基础资料, 数据类型; the
// drop-downs of column 2 run parallel to the hidden codes of column 3, and
// the data source shows the rows it uses. Its routines are sqlreports.h.
#include "inventory-client/reports/sqlreports.h"

#include <QDialog>

class QToolBar;
class QMenuBar;

namespace qz::ui {
class EntryGrid;
}

namespace qz::inventory {

class frmReportKeyPro : public QDialog {
    Q_OBJECT
public:
    enum Row { kKeyRow = 1, kNameRow, kSourceRow, kItemRow, kBasicRow, kTypeRow };
    enum Col { kCaption = 1, kValue, kCode, kNumberName };

    explicit frmReportKeyPro(QWidget* parent = nullptr);

    QMenuBar* menuBar = nullptr;
    QToolBar* Toolbar1 = nullptr;
    ui::EntryGrid* fps1 = nullptr;

    // Prepares the grid: sources, classes, types. False after a failed read.
    bool getItemInfo();
    // Loads key gKeyId into the grid.
    bool getReportKey();
    // "新增": a new key, key text and caption emptied.
    void clearKey();
    // "复制": a new key from the values shown.
    void copyKey();
    // Validate, then add (insert) or rewrite key gKeyId (update).
    bool insert();
    bool update();
    // "保存": insert or update by gKeyMode, then "保存成功!" / "数据修改成功!".
    bool save();
    // A pick in a drop-down cell, with the source rules.
    void picked(int col, int row, int index);
    // Whether a grid row is shown.
    bool rowShown(int row) const;
    // The key as the grid holds it.
    ReportKey keyFromGrid() const;

private:
    bool validate();
    void setRowShown(int row, bool shown);
    void showRowsFor(int source);
    void choose(int row, int index);
};

} // namespace qz::inventory
