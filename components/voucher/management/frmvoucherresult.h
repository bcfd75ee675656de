#pragma once
// The voucher list "凭证管理" (big title "会计分录序时簿"): one row per voucher
// line as the find window selected them (frmvoucherfind.h), the totals row
// "合计" last whenever lines were found. Column 0 holds the voucher id,
// columns 1 and 2 the line's entry id and order (hidden), the template
// columns follow, the last column (hidden) the voucher's ordinal in the list.
//
// From here the user adds, copies and modifies vouchers in the voucher
// window, refreshes and filters the list; every refresh runs the find
// window's query again. The life-cycle and print commands are routines over
// the list's marked rows, connected in one place (listCommands() in the
// source); a command whose routine is not there is shown disabled.
#include "components/voucher/entry/vouchergridlinks.h"
#include "components/voucher/entry/voucherprint.h"

#include <QDialog>
#include <QMap>
#include <QString>
#include <QVector>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QStatusBar;
class QToolBar;

namespace qz::ui {
class ListGrid;
}

namespace qz::voucher {

class FrmVoucherResult : public QDialog, public VoucherListLink {
    Q_OBJECT
public:
    explicit FrmVoucherResult(QWidget* parent = nullptr);
    ~FrmVoucherResult() override;

    QMenuBar* menuBar;
    QToolBar* Toolbar1;
    QLabel* Label1;
    QLabel* lblTitle;
    ui::ListGrid* vsf1;
    QStatusBar* stb1;
    QString txt;            // the listed vouchers' ids in list order, joined with ","
    QString txtFInterIdS;   // the ids to print
    QString txtDescription; // refusal lines of a batch post or unpost
    // The list's report object: made anew by every "成批打印凭证", released
    // when the list closes.
    VoucherReport Report;

    // The menu item or toolbar button of a caption (menus) or key (toolbar).
    QAction* menuItem(const QString& caption) const { return menuItems_.value(caption); }
    QAction* button(const QString& key) const { return buttons_.value(key); }

    // The count-and-time line of the last fill.
    void setCountText(const QString& text);
    // The first activation: stored widths and the frozen-column setting.
    void firstActivate();
    // After a fill, once the list is on screen: every shown column at least
    // as wide as its heading and texts need (a column fitted while the list
    // was empty, or stored so, gets its width again); wider ones stay.
    void fitFilledColumns();
    // Whether the row holds a voucher line (not the headings, not the totals row).
    bool isVoucherRow(int row) const;
    // The voucher id of the current row; 0 on no voucher row.
    qint32 currentVoucherId() const;
    // The ids of the marked voucher rows, top to bottom, each voucher once.
    QVector<qint32> markedVoucherIds() const;
    // Panel 1 of the status bar (the batch routines write their progress there).
    QString statusText() const;
    void setStatusText(const QString& text);
    // Panel 1 for the current row: "提示：" on the totals row, else "ordinal / gInterCount".
    void showRowStatus();

    // ---- commands ----
    void refresh();
    void filter();
    void newVoucher();
    void modifyVoucher();
    void copyVoucher();
    void restoreWidths();
    // Hands the current row's voucher over to the voucher window; false on no voucher row.
    bool update();
    // Puts the current and first visible rows back to gListRow and gListTopRow where they still exist.
    void restoreRows();
    void noteRows();

    // VoucherListLink: the voucher window refreshes the list when it closes.
    void find() override;
    ui::ListGrid& listGrid() override { return *vsf1; }
    int notedRow() const override;
    int notedTopRow() const override;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildMenus();

    QMap<QString, QAction*> menuItems_;
    QMap<QString, QAction*> buttons_;
    bool activated_ = false;
    bool closed_ = false;
    QString lockText_;
};

// The loaded list, loading it when there is none.
FrmVoucherResult* resultWindow();
bool resultWindowLoaded();
bool resultWindowVisible();
// Shows the list modally; when it closes it is dropped.
void showResultWindow(FrmVoucherResult* list);

} // namespace qz::voucher
