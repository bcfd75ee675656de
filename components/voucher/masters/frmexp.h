#pragma once
// The explanation library "财务摘要库", also the explanation picker: a tree of
// the groups (keys "D" + id) with their explanations below them (keys "A" +
// id, text code + "--" + text). New group, new (G01), change (G02) and
// delete (G03). While gParamCall is not 0 a double-click on an explanation
// picks it: its text goes to gReturnNumber and the window closes. Enter in
// the tree does what a double-click does; the window opens with the focus
// in the tree, on its first node.
#include "components/voucher/masters/masterdata.h"

#include <QDialog>
#include <QVector>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qz::voucher {

class FrmExp : public QDialog, public MasterListOpener {
    Q_OBJECT
public:
    explicit FrmExp(QWidget* parent = nullptr);

    QTreeWidget* tv;
    QPushButton* cmdXPClose;  // "关闭(&X)"
    QPushButton* cmdNewGroup; // "新增类别(&A)"
    QPushButton* cmdNew;      // "新增(&A)"
    QPushButton* cmdUpdate;   // "修改(&U)"
    QPushButton* cmdDelete;   // "删除(&D)"

    // Rebuilds the tree: all groups, then every explanation below its group,
    // all expanded. False (after a message) on an error; when the connection
    // cannot be opened the tree stays as it was.
    bool getListInfo();
    void cmdNewGroup_Click();
    void cmdNew_Click();
    void cmdUpdate_Click();
    bool cmdDelete_Click();
    // The pick of the selected explanation (nothing on a group node).
    void getExpNumber();

    // The nodes in the order the tree added them (0 the first).
    int nodeCount() const { return int(nodes_.size()); }
    QTreeWidgetItem* node(int index) const { return nodes_.value(index); }
    static QString keyOf(const QTreeWidgetItem* node);

    // MasterListOpener: node positions.
    int selectedRow() const override;
    void reloadList() override { getListInfo(); }
    int listRows() const override { return nodeCount(); }
    void selectRow(int row) override;

private:
    void onDoubleClick();
    QVector<QTreeWidgetItem*> nodes_;
};

// expFun's window, modal.
void showExplanationWindow(QWidget* parent = nullptr);

// The caller's side of the explanation pick: gParamCall 1 and gReturnNumber
// empty, the window, then the picked text (empty: nothing picked);
// gReturnNumber emptied and gParamCall 0 again.
QString pickExplanation(QWidget* parent = nullptr);

} // namespace qz::voucher
