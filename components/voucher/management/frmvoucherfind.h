#pragma once
// The voucher find window "凭证查找": period, audit, cancel, posting and
// origin boxes, "显示禁用科目", up to ten free conditions on fields of
// vWVoucher, and the saved condition schemes on its left. Its OK fills the
// voucher list (frmvoucherresult.h) and shows it; afterwards the window stays
// loaded and hidden, so that the list's refresh, its commands and the windows
// opened from it rebuild the same filter through buildSeekSQL, buildMainSQL
// and buildOrderSQL and refill the list through find.
//
// One instance: findWindow() answers it, loading it hidden when needed (a
// window loaded that way has the defaults and no condition rows);
// unloadFindWindow() drops it, so that the next voucherFindFun starts anew.
#include "components/voucher/management/findschemes.h"
#include "components/voucher/management/voucherfind.h"

#include <QDialog>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace qz::ui {
class EntryGrid;
class ListGrid;
}

namespace qz::voucher {

class FrmVoucherResult;

class FrmVoucherFind : public QDialog {
    Q_OBJECT
public:
    static constexpr int kRows = 10;
    static constexpr int kCols = 10;

    // Loads the window: field lists, current period, origin types, state-box
    // defaults, the scheme list (creating "默认方案" when none exists).
    explicit FrmVoucherFind(QWidget* parent = nullptr);
    ~FrmVoucherFind() override;

    QTabWidget* SSTab1;
    ui::EntryGrid* fps1;
    QComboBox* PC[5]; // 0 origin, 1 period, 2 audit, 3 cancel, 4 posting
    QCheckBox* Check1;
    QPushButton* cmdXPOK;
    QPushButton* cmdXPClose;
    QToolButton* Pic1[3]; // save, delete, clear
    QListWidget* lv;

    // ---- the filter, as the list and the windows opened from it take it ----
    SeekFilter buildSeekSQL() const;
    MainFilter buildMainSQL() const;
    OrderFilter buildOrderSQL() const { return {}; }
    // Fills the list window's grid and id text, its label, gInterIds and
    // gInterCount; -1 when filled, 0 after a failure (already shown).
    int find(ui::ListGrid& grid, QString& idText, const SeekFilter& seek, const MainFilter& main,
             const OrderFilter& order, FrmVoucherResult* list);

    // ---- commands ----
    // OK: fills the list (resultWindow()) and ends the window's modal run
    // with Accepted; a failed fill keeps the window open.
    void cmdXPOK_Click();
    void cmdXPClose_Click();
    // F7 or the drop-down of a value cell: the picker of the row's field
    // (acts only in column 7).
    void chooseFindValue(int col);

    // ---- the grid's events ----
    void fps1_ComboCloseUp(int col, int row, int index);
    void fps1_LeaveCell(int col, int row, int newCol, int newRow, bool& cancel);
    // Gives the loaded rows 1, 2, ... (up to the first without a field type)
    // their operator lists and value-cell kinds.
    void getComboList();

    // ---- schemes ----
    bool getProject();
    bool saveProject(int isDefault);
    bool getProjectInfoById(qint32 id);
    bool deleteProject(qint32 id);
    void clearCell();
    bool saveDefaultProject();
    void Pic1_Click(int index);
    void lv_DblClick();
    qint32 defaultProjectId() const { return defaultProject_; }
    // The scheme name the save asks for; nullopt when the box was cancelled.
    // Tests replace it.
    std::function<std::optional<QString>()> askSchemeName;

    // Rows 1 to the last that holds data, columns 1 to 8.
    QVector<ConditionRow> conditionRows() const;
    // Field entry of a title (index into the parallel lists; 0 "无"); -1 none.
    int fieldIndex(const QString& title) const;

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void addToFps();
    void setComboInfo();
    void setValueCell(int row, int type, bool picker, bool keepText);
    void setOperatorCells(int row, int type, const QString& opText, const QString& opSql);
    void pickInto(int row, const QString& code, const QString& name);

    QVector<FilterField> fields_; // entry 0 is "无"
    qint32 defaultProject_ = 0;
};

// The loaded find window, loading it (hidden) when there is none.
FrmVoucherFind* findWindow();
// Whether one is loaded.
bool findWindowLoaded();
// Drops the find window (deleted once control returns to the event loop).
void unloadFindWindow();

// voucherFindFun's window: gViewOnly is set by the caller; the find window
// shown modally, then, once its OK filled the list, the list shown modally;
// returns when both are closed.
void showVoucherFind();

} // namespace qz::voucher
