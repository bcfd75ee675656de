#pragma once
// frmUnitParent, "计量单位组": adds a unit group or renames one. Reads the
// mode (txtIsUpdate "0" new, else edit) and the group id (txtFinterid) from
// frmItem; after each save rebuilds the unit list's tree and stays open.
#include "components/basic-info/units/units.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qz::basicinfo {

class frmUnitList;

class frmUnitParent : public QDialog {
    Q_OBJECT
public:
    explicit frmUnitParent(frmUnitList* list, QWidget* parent = nullptr);

    bool getBasicInfo();
    bool insert();
    bool update();
    // cmdOperate: insert or update, then the message and the tree refresh.
    void operate();

    QLineEdit* txtName = nullptr;
    QPushButton* cmdOperate = nullptr;
    QPushButton* cmdClose = nullptr;

private:
    bool isUpdate() const;
    bool save(const std::function<units::SaveResult(db::Connection&, int classId, const QString& name)>& write,
              const QString& usedText);
    frmUnitList* list_;
    qint32 groupId_ = 0;
};

} // namespace qz::basicinfo
