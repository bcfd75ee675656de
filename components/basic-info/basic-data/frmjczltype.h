#pragma once
// frmJCZLType, "基础资料类别新增" / "基础资料类别修改": adds a basic-data type
// (id and name) or renames the type handed over in
// frmJCZLItem.txtFItemClassId, as gTypeEditMode says at load (0 new, 1
// rename). A new type becomes a node of the basic-data window's tree; a
// rename rebuilds that tree. The dialog stays open after each save.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace qz::ui {
class NumberBox;
}

namespace qz::basicinfo {

class frmJCBasicInfo;

class frmJCZLType : public QDialog {
    Q_OBJECT
public:
    // opener: the basic-data window whose tree follows the saves (may be
    // null).
    explicit frmJCZLType(frmJCBasicInfo* opener, QWidget* parent = nullptr);

    // Rename mode: the type's id and name into the boxes; false when the
    // type could not be read.
    bool getDetailInfo();
    // cmdOK: the checks, the save, its message and the tree; true when saved.
    bool ok();

    ui::NumberBox* txt1 = nullptr; // "类别ID："
    QLineEdit* txt = nullptr;  // "名称："
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdClose = nullptr;

private:
    bool renameMode_ = false;
    frmJCBasicInfo* opener_;
};

} // namespace qz::basicinfo
