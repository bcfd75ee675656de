#pragma once
// "单据编号和名称设置": prefix, counter, length and name of the nine bill
// types. Closing it makes the open main window read the bill names again,
// whether or not anything was saved. Its routines are billnos.h.
#include <QDialog>

class QPushButton;

namespace qz::ui {
class EntryGrid;
}

namespace qz::inventory {

struct BillTypeRow;

class frmBillNoManage : public QDialog {
    Q_OBJECT
public:
    explicit frmBillNoManage(QWidget* parent = nullptr);

    // 单据类型 (locked, the type as its stored id), 前缀, 最大编号, 步长, 单据名称.
    ui::EntryGrid* fps1 = nullptr;
    QPushButton* cmdXPOK = nullptr;    // "保存(&S)"
    QPushButton* cmdXPClose = nullptr; // "关闭(&C)"

    bool load();
    // "保存(&S)": the names checked first, then one update per row; true when
    // every row was written ("数据保存成功!").
    bool save();
    QVector<BillTypeRow> gridRows() const;

    void done(int r) override;
};

// The command "单据编号和名称管理": the window, modally.
void openBillNoManage(QWidget* parent);

} // namespace qz::inventory
