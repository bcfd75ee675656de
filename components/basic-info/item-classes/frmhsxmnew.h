#pragma once
// The window "核算项目" that creates an accounting-item class: class id, name
// and class-table name (proposed from the counter), the input checks, and the
// creation through createItemClass (itemclasses.h).
#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

namespace qz::ui {
class NumberBox;
}

namespace qz::basicinfo {

class FrmHSXMNew : public QDialog {
    Q_OBJECT
public:
    // created runs after each class created (the class manager's
    // getListInfo).
    explicit FrmHSXMNew(std::function<void()> created = {}, QWidget* parent = nullptr);

    ui::NumberBox* txtType; // "类别：" class id
    QLineEdit* txt[2];  // 0 "名称", 1 "表名："
    QPushButton* cmdOK;
    QPushButton* cmdClose;

    // Proposes the table name from counter row 100; an error: its text
    // (warning icon, title), the field stays empty.
    void getTableName();
    // The input checks in order; false at the first refusal (message shown,
    // focus on the field).
    bool isEmpty();
    // Creates the class from the trimmed inputs; true on success.
    bool insert();
    // "新增(&A)": nothing unless frmItem.txtIsUpdate is "0"; else the checks,
    // the creation, "数据保存成功！" and the created callback. True when a
    // class was created.
    bool cmdOK_Click();

private:
    std::function<void()> created_;
};

} // namespace qz::basicinfo
