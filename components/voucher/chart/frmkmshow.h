#pragma once
// The account management window "会计科目管理": the account classes, types
// and group accounts as a tree, the accounts under the chosen node in a
// grid (disabled ones in dark red), and the commands of the chart: new and
// modify through the account card, delete, disable and re-enable, export of
// the grid, print preview and print, and the account dialog in its
// maintenance role.
#include "platform/report/gridprint.h"

#include <QDialog>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace qz::db {
class Connection;
}
namespace qz::ui {
class ListGrid;
}

namespace qz::voucher {

class FrmKMShow : public QDialog {
    Q_OBJECT
public:
    // Loads the tree and lists the top-level accounts.
    explicit FrmKMShow(QWidget* parent = nullptr);
    ~FrmKMShow() override;

    QMenuBar* menuBar;
    QMenu* MenuEdit;
    QAction* MenuImportStandardData1;
    QAction* MenuImportStandardData2;
    QAction* MenuFileExit;
    QAction* MenuCurrencyManage;
    QAction* MenuEditNew;
    QAction* MenuEditUpdate;
    QAction* MenuEditDelete;
    QAction* MenuLockDetail;
    QAction* MenuUnLockDetail;
    QAction* MenuExportExcel;
    QToolBar* toolBar;
    QTreeWidget* tv1;
    ui::ListGrid* vsf1;
    QLabel* statusPanel; // the status bar's first panel

    // The id of the node last clicked (0 after loading) and the selection of
    // the last listing.
    qint32 gKMNodeId = 0;
    qint32 gKMListParentId = 0;

    // intAddTv 1 rebuilds the tree first; then lists the accounts
    // lngParentId selects. False after a failed open or a database error.
    bool getListInfo(qint32 lngParentId, short intAddTv);
    // A click on the node with this id.
    void tv1_NodeClick(qint32 id);
    // The tree node with key "D" + id; nullptr when none.
    QTreeWidgetItem* node(qint32 id) const;

    void menuEditNew();
    void menuEditUpdate();
    void menuEditDelete();
    void menuLockDetail();
    void menuUnLockDetail();
    void menuCurrencyManage();
    void exportToExcel();
    // The printout of the grid as it lists now.
    std::shared_ptr<report::GridPrintDocument> printHSXM() const;
    void preview();
    void print();
    // The hidden import of a standard chart (1 enterprise, 2 small
    // enterprise).
    void importStandard(int chart);

    // The id in column 0 of the current data row; 0 without one.
    qint32 currentId() const;

private:
    // The current row's account when the user holds the command's right; 0
    // otherwise.
    qint32 commandTarget(const char* right);
    // Disable and re-enable: the right, the question, the change, its
    // message and the listing again with the row's colour.
    void changeLock(const char* right, const QString& question, QString (*change)(db::Connection&, qint32),
                    const QString& success, bool locked);
    // Lists a node again and goes back to the noted row and top row when
    // they still exist.
    void relist(qint32 parentId, int row, int top);
};

} // namespace qz::voucher
