#pragma once
// frmKMInit ("科目初始数据"): the opening figures of the accounts for the
// currency chosen in its selector, or the composite view of all currencies
// in the base currency ("综合本位币"). Detail accounts take typed figures;
// parent rows show the sums the model keeps; an account with accounting-item
// classes takes its figures from the item-level window behind its "核算项目"
// button. The window reads and writes through accountinit.h.
//
// States: editable (a single currency, initialisation open); composite
// (read-only, no save); initialised (setting 50 was 1 when the window
// opened: read-only in every view, no save, no questions).
#include "components/voucher/opening/accountinit.h"
#include "components/voucher/opening/kminitmodel.h"

#include <QDialog>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QMenuBar;
class QStatusBar;
class QToolBar;

namespace qz::ui {
class EntryGrid;
}

namespace qz::voucher {

// The grid's columns (column 0 is the row-header column).
namespace kminit {
enum Column : int {
    kCode = 1, kName = 2, kDirection = 10, kItems = 15, kQuantityFlag = 16, kCurrencySetting = 17,
    kProfitAndLoss = 18, kParentId = 19, kDetail = 20, kDC = 21, kColumnCount = 21
};
}

class FrmKMInit : public QDialog {
    Q_OBJECT
public:
    // Sets the grid up, reads the settings and loads the base currency.
    explicit FrmKMInit(QWidget* parent = nullptr);
    ~FrmKMInit() override;

    QMenuBar* menuBar;
    QMenu* MenuFile;
    QAction* MenuExport;   // "导出到Excel"
    QAction* MenuSaveData; // "保存数据", never visible
    QAction* MenuClose;    // "关闭" (Ctrl+X)
    QToolBar* Toolbar1;
    QAction* tbSave; // "保存" (key "Save")
    QAction* tbPH;   // "平衡" (key "PH")
    QAction* tbExit; // "关闭" (key "Exit")
    QLabel* lblTitle;  // "科目初始数据"
    QLabel* lblPeriod; // "启用期间： ..."
    QComboBox* PC;     // currencies, id in the item data; "综合本位币" (0) last
    ui::EntryGrid* fps1;
    QStatusBar* stb1;

    const KMInitModel& model() const { return model_; }
    bool isModified() const { return modified_; }
    bool isInitialised() const { return initialised_; }

    // Set-up: the grid's columns and headers.
    void initFps();
    // Set-up: currencies, start period, state; then selects the base
    // currency, which loads it. False when the connection or a statement
    // failed (its message was shown); the window opens with what it read.
    bool loadInitSettings();
    // Loads the rows of a currency (0: the composite view).
    bool getAccountInitInfo(qint32 currencyId);
    // The selector's change of entry.
    void currencyChanged(int index);
    // The save command; true when saved.
    bool saveCommand();
    // The trial balance of the saved openings.
    void showTrialBalance();
    // Export of the grid to a workbook.
    void exportToExcel();
    // The question when the window closes with unsaved changes; false keeps
    // the window open (a save answered Yes that failed).
    bool queryClose();
    // The item-level window of a row's account.
    void openItemWindow(int row);
    // The totals the item-level window saved for a row's account.
    void setItemTotals(int row, const InitFigures& totals);

    void reject() override;

private:
    void setQuantityDecimals(int places);
    void showFigure(int col, int row);
    void showChanged(const QVector<KMInitModel::Cell>& cells);
    void fillRow(int row, const AccountInitRow& a);
    void showColumnsForRow(int row);
    void showCompositeColumns();
    void setSaveEnabled(bool on);
    void onLeaveCell(int col, int row, int newCol, int newRow, bool& cancel);
    void onChanged(int col, int row);

    KMInitModel model_;
    bool modified_ = false;
    bool initialised_ = false;
    int quantityDecimals_ = 0;
    int shownIndex_ = -1; // the selector entry the grid shows
};

// The trial balance of the saved openings as a message (information icon,
// the library's title), in every state of the window.
void showTrialBalance(QWidget* parent);

} // namespace qz::voucher
