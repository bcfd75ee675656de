#pragma once
// "账龄分析天数设置": the day brackets of the ageing report, one grid row per
// bracket (起始天数 locked, 结束天数 typed). Its rules and routines are
// moneyage.h.
#include "inventory-client/maintenance/moneyage.h"

#include <QDialog>

class QPushButton;

namespace qz::ui {
class EntryGrid;
}

namespace qz::inventory {

class frmMoneyAgeSetup : public QDialog {
    Q_OBJECT
public:
    explicit frmMoneyAgeSetup(QWidget* parent = nullptr);

    ui::EntryGrid* fps1 = nullptr;
    QPushButton* cmdXPOK = nullptr;    // "确定(&Q)"
    QPushButton* cmdXPClose = nullptr; // "取消(&E)"

    // Fills the grid; false after a failed load, which leaves 确定 disabled
    // (a save would replace the stored brackets with what was read so far).
    bool load();
    // Checks and saves the grid; true when saved.
    bool insert();
    // "确定(&Q)": the rules of row 1, insert, and "数据保存成功!".
    bool ok();

    AgeGrid grid() const;
    void setGrid(const AgeGrid& g);

private:
    void leaveCell(int col, int row, int newCol, int newRow, bool& cancel);
};

// The command "账龄分析天数设置": the window, modally.
void openMoneyAgeSetup(QWidget* parent);

} // namespace qz::inventory
