#pragma once
// frmUnit, the unit card: a new unit under a chosen group, or a change of
// code, name and coefficient of the unit handed over in frmItem. Saves both
// rows of the unit in one transaction, refreshes the unit list with the
// saved unit's group and stays open.
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace qz::ui {
class NumberBox;
}

namespace qz::basicinfo {

class frmUnitList;

class frmUnit : public QDialog {
    Q_OBJECT
public:
    explicit frmUnit(frmUnitList* list, QWidget* parent = nullptr);

    bool getUnitParent();
    bool getDetailInfo();
    bool insert();
    bool update();
    // cmdOK: insert or update, the message and the refresh of the list.
    void ok();

    QLineEdit* txt0 = nullptr;   // code
    QLineEdit* txt1 = nullptr;   // name
    ui::NumberBox* txtXS = nullptr; // coefficient
    QComboBox* PC0 = nullptr;    // unit group
    QString txtLngParentId;      // group of the unit last saved
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdClose = nullptr;

private:
    bool fieldTests();
    bool isUpdate() const;
    frmUnitList* list_;
};

} // namespace qz::basicinfo
