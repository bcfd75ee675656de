#pragma once
// "权限代码设置": an ordinary user's item code ranges per accounting-item
// class, one user at a time. Its routines are useritemnumber.h; the codes
// may be picked with the inventory side's master-data picker.
#include <QDialog>

class QComboBox;
class QPushButton;

namespace qz::ui {
class EntryGrid;
}

namespace qz::inventory {

struct RangeRow;

class frmUserItemNumber : public QDialog {
    Q_OBJECT
public:
    explicit frmUserItemNumber(QWidget* parent = nullptr);

    QComboBox* PC = nullptr; // the ordinary users; item data: fUserId
    // 类别 (a list of "无" and the class names), fitemclassid (hidden, the
    // parallel list of ids), 代码(小), 代码(大).
    ui::EntryGrid* fps1 = nullptr;
    QPushButton* cmdXPOK = nullptr;    // "保存(&S)"
    QPushButton* cmdXPClose = nullptr; // "取消(&E)"

    // Fills the user list and the class lists, selects the first user and
    // loads his ranges.
    bool getUserList();
    // Empties the grid and loads the user's ranges; 保存 stays disabled
    // until they loaded whole (a save would replace his stored ranges with
    // a part of them).
    bool getUserItemNumber(int userId);
    // The user whose ranges the grid shows; -1 when none.
    int currentUser() const { return currentUser_; }
    // "保存(&S)": the current user's ranges rewritten ("数据保存成功！").
    bool save();
    // The drop-down button of a code cell: the item picker.
    void pickCode(int col, int row);

    QVector<RangeRow> gridRows() const;

private:
    void comboCloseUp(int col, int row, int index);

    int currentUser_ = -1;
    QStringList classNames_;
    QStringList classIds_;
};

// The command "代码权限设置" (administrators): the window, modally.
void openUserItemNumber(QWidget* parent);

} // namespace qz::inventory
