#pragma once
// frmParent, "上级组": adds a group of the item list's class or changes the
// code and name of one, which moves every row below it along (itemparent.h).
// Reads the hand-over of frmItem: the class (txtFItemClassId, txtFName), the
// mode (txtIsUpdate "0" new, anything else edit) and the group (txtFinterid).
// After each save the item list rebuilds its tree and the window stays open.
#include "components/basic-info/parent-groups/itemparent.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

namespace qz::basicinfo {

class frmBasicInfoList;

class frmParent : public QDialog {
    Q_OBJECT
public:
    explicit frmParent(frmBasicInfoList* list, QWidget* parent = nullptr);

    // Each answers true on success; on false a message has been shown.
    bool getBasicInfo();
    bool insert();
    bool update();
    // cmdOperate: insert or update, then the message and the list's tree.
    void operate();

    QLineEdit* txt[2] = {nullptr, nullptr}; // code, name
    QPushButton* cmdOperate = nullptr;
    QPushButton* cmdClose = nullptr;

private:
    // The trimmed code and name, written back to the fields; false after the
    // message for an empty one.
    bool readFields(QString& code, QString& name);
    using SaveFn = std::function<itemparent::SaveResult(db::Connection&, int classId, const QString& code,
                                                         const QString& name)>;
    bool save(const SaveFn& write);
    void refreshList();
    bool isUpdate_ = false;
    qint32 groupId_ = 0;
    frmBasicInfoList* list_;
};

// The item list's group commands open the window modally through this.
void showParentCard(frmBasicInfoList& list);

} // namespace qz::basicinfo
