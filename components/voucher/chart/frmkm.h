#pragma once
// The account dialog "会计科目": the chart of accounts as one tree per
// account class on tabs. As the account picker (gParamCall 1 or 2) a pick
// returns the account in gReturnNumber, gReturnItemId and gReturnName and
// closes the dialog; in the maintenance role (any other gParamCall) a pick
// opens the account card on the account. In both roles it offers new,
// modify, delete, find and copy. Closing it turns gKMFormType 3 back to 1.
// It opens ready for keys: the focus in the front tab's tree, on its
// selected account (the search text's, or the first of class 1) or else its
// first; Enter picks, Esc closes.
//
// The picker protocol of an opener: empty the results, set gParamCall,
// gParamValue and gKMFormType 2, show the dialog modally, read the results
// (an empty gReturnNumber: nothing chosen), empty them and set gParamCall
// back to 0.
#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace qz::voucher {

class FrmKM : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTrees = 7;

    // Loads the trees (getListInfo).
    explicit FrmKM(QWidget* parent = nullptr);
    ~FrmKM() override;

    QTabWidget* SSTab1;
    QTreeWidget* tv1[kTrees];
    QPushButton* cmdXPOK;
    QPushButton* cmdXPClose;
    QPushButton* cmdNew;
    QPushButton* cmdUpdate;
    QPushButton* cmdDelete;
    QPushButton* cmdFind;
    QPushButton* cmdCopy;

    // Rebuilds the seven trees and selects by gParamValue, which it empties.
    // False after a failed open or a database error.
    bool getListInfo();

    int currentTree() const { return current_; }
    void setCurrentTree(int index);
    // Whether tab index is shown (the seventh only under seven classes).
    bool tabShown(int index) const;
    // The id of the selected node of a tree; 0 without one.
    qint32 selectedId(int tree) const;
    // The text of a tree's selected node; empty without one.
    QString selectedText(int tree) const;

    // Double-click or Enter in tree index; the OK button picks in the
    // current tree.
    void pick(int tree);
    void cmdXPOK_Click() { pick(current_); }
    void cmdNew_Click();
    void cmdUpdate_Click();
    void cmdDelete_Click();
    void cmdFind_Click();
    void cmdCopy_Click();

protected:
    void done(int r) override;
    // Enter in a tree picks; a tree that takes the focus (Tab, a tab switched
    // by Ctrl+Tab) becomes the current tree, as a click in it does.
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The selected account of the current tree when the user holds the
    // command's right; 0 otherwise.
    qint32 commandTarget(const char* right);
    void openCard(qint32 id, short copyMode);

    int current_ = 0;
};

// The delete of both account windows: runs sp_WQ_delAccount on gEditId and
// shows its text with the information icon, for a refusal as for a success.
// True when it deleted.
bool deleteAccount(QWidget* parent);

// The find dialog "会计科目-查找": searches the account dialog's trees by
// code or by name.
class FrmKMFind : public QDialog {
    Q_OBJECT
public:
    explicit FrmKMFind(FrmKM* dialog, QWidget* parent = nullptr);

    QLineEdit* txt;
    QRadioButton* opt[2]; // "按代码", "按名称"
    QPushButton* cmdXPOK;

    // Selects the first match of every shown tree; the last tree with a match
    // comes to the front. True when something matched.
    bool find();
    bool found() const { return found_; }
    // find, and close when it matched.
    void cmdXPOK_Click();

private:
    FrmKM* dialog_;
    bool found_ = false;
};

} // namespace qz::voucher
