#pragma once
// The chooser "核算项目" of the account card: lists the accounting-item
// classes an account may carry and adds the chosen one to the card's
// item-class grid.
#include <QDialog>

class QPushButton;

namespace qz::ui {
class ListGrid;
}

namespace qz::voucher {

class FrmKMNew;

class FrmHSXMDetail : public QDialog {
    Q_OBJECT
public:
    // Loads the offered classes (initForm). card receives the chosen class.
    explicit FrmHSXMDetail(FrmKMNew* card, QWidget* parent = nullptr);

    ui::ListGrid* vsf1; // hidden id, "代码", "名称"
    QPushButton* cmdXPOK;
    QPushButton* cmdXPClose;

    // Fills the grid; false after a failed open or an error.
    bool initForm();
    // Both take the current class: true when it was added and the chooser closed.
    bool cmdXPOK_Click();
    bool vsf1_DblClick();
    void cmdXPClose_Click();

private:
    bool takeChosen();
    FrmKMNew* card_;
};

} // namespace qz::voucher
