#pragma once
// The account card "会计科目": makes a new account, changes one, or makes a
// copy of one (gEditId, gCopyMode). It checks its fields, saves through
// insertBill / updateBill (accountsave.h), refreshes the open account windows
// (gKMFormType) and stays open as a blank card for the next new account.
// The card tests no rights: its openers do.
#include "components/voucher/chart/accountcard.h"
#include "components/voucher/chart/accountsave.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace qz::ui {
class ListGrid;
}

namespace qz::voucher {

class FrmKMNew : public QDialog {
    Q_OBJECT
public:
    // Loads the card for the hand-over values gEditId and gCopyMode.
    explicit FrmKMNew(QWidget* parent = nullptr);

    QTabWidget* SSTab1;
    QLineEdit* txtFInterId; // hidden: the id of the account being changed, empty for a new one
    QLineEdit* txt[3];      // code, help code, name
    QComboBox* pb[5];       // type, side, currency, unit group, default unit
    QCheckBox* Check1;      // "期末调汇"
    QCheckBox* chk[6];      // the six flags f1..f6
    ui::ListGrid* vsf1;     // item classes: hidden id, "类别代码", "类别名称"
    QPushButton* cmdAdd;
    QPushButton* cmdDelete;
    QPushButton* cmdXPOK;
    QPushButton* cmdXPClose;

    void Form_Load();
    // Availability of the controls a used or group account may not change.
    void enableControl(bool enabled);
    // The flag rules, after tick box index changed.
    void chk_Click(int index);
    // The list rules, after the choice of list index changed.
    void pb_SelChange(int index);
    // Fills the unit list with the units of the group; false after a failed
    // open or an error.
    bool getMeasureInfo(qint32 groupId);
    void cmdAdd_Click();
    void cmdDelete_Click();
    // The checks and the save; true when saved.
    bool cmdXPOK_Click();
    void cmdXPClose_Click();
    // Prepares the card for the next new account.
    void clearControl();
    // The saves of the card's values: -1 saved, 0 refused or failed (after
    // the message).
    short insertBill();
    short updateBill();

    // The card's values as the saves take them.
    AccountBill bill() const;
    // The class ids in the item-class grid, in order.
    QVector<qint32> itemClassIds() const;
    bool holdsItemClass(qint32 id) const;
    // Adds a class as the last row of the item-class grid.
    void addItemClass(qint32 id, const QString& name);

    // The value of the chosen row of list index; none without a choice.
    std::optional<qint32> chosenValue(int index) const;
    // Chooses the row of list index that holds value; no row: no choice.
    void chooseValue(int index, std::optional<qint32> value);

private:
    void fillList(int index, const QVector<ListRow>& rows);
    void setFocusTo(BillField field);
    void refreshAccountWindows();
};

} // namespace qz::voucher
