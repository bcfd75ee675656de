#pragma once
// The window "明细信息" that adds one user-defined field to the class chosen
// in the class manager: a nine-row entry grid (caption, column name, type,
// decimals, limits, default, may-be-empty, value class), the checks, and the
// addition through addItemField (itemfields.h). One field per opening.
#include <QDialog>
#include <functional>

class QAction;
class QToolBar;

namespace qz::ui {
class EntryGrid;
}

namespace qz::basicinfo {

class FrmHSXMDetailNew : public QDialog {
    Q_OBJECT
public:
    // Grid rows and columns.
    enum Row { RowName = 1, RowFieldName, RowType, RowDecimals, RowMax, RowMin, RowDefault, RowIsNull, RowValueClass };
    enum Col { ColCaption = 1, ColValue = 2, ColCode = 3 };

    // saved runs after each field added (the class manager's findInfo).
    explicit FrmHSXMDetailNew(std::function<void()> saved = {}, QWidget* parent = nullptr);

    QToolBar* toolbar;
    QAction* Save; // "保存"
    QAction* Exit; // "关闭"
    ui::EntryGrid* fps1;

    // Fills row 9's drop-down with every class of both kinds and proposes the
    // column name; an error: plain box, the part not read stays empty.
    void getHSXMInfo();
    // A drop-down of a value cell closed on entry index (-1: none chosen).
    void fps1_ComboCloseUp(int col, int row, int index);
    // The checks and the addition; true on success.
    bool insert();
    // "保存": insert, then "数据保存成功!", the saved callback, rows 1 and 2
    // emptied and the button disabled.
    bool Save_Click();

private:
    void lockNumberRows(bool locked);
    std::function<void()> saved_;
};

} // namespace qz::basicinfo
