#pragma once
// The voucher window "记账凭证": the one window in which a voucher is entered,
// edited, viewed, audited and saved. It is opened modally for a new voucher
// (the finance client's "凭证录入", the voucher list's "新增凭证"), for a
// stored voucher (the list's open and "修改凭证", with the list's vouchers
// to step through), for a copy of one ("复制凭证") and read-only for one
// voucher (the ledgers' drill-down), as the hand-over values say.
//
// The window holds the widgets and shows the form state (voucherform.h);
// loading is voucherload.h, the grids' editing VoucherLines, and every
// command a routine on the form state that the menu item or toolbar button
// calls: before a routine the window hands it what the user typed into the
// header boxes (readHeader), afterwards it shows the state again
// (showHeader).
#include "components/voucher/entry/voucherform.h"
#include "components/voucher/entry/voucherformsave.h"
#include "components/voucher/entry/voucherprint.h"

#include <QDialog>
#include <QMap>
#include <QString>
#include <QVector>
#include <memory>

class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QStatusBar;
class QToolBar;

namespace qz::ui {
class EntryGrid;
class TotalsStrip;
}

namespace qz::voucher {

class VoucherLines;
class VoucherListLink;

class FrmVoucher : public QDialog {
    Q_OBJECT
public:
    // Form_Load: builds the window and loads it for the hand-over values.
    explicit FrmVoucher(QWidget* parent = nullptr);
    ~FrmVoucher() override;

    // ---- controls, named as the window's design names them ----
    QMenuBar* menuBar = nullptr;
    QMenu* MenuFile = nullptr;
    QMenu* MenuOperat = nullptr;
    QMenu* MenuView = nullptr;
    QToolBar* Toolbar2 = nullptr;
    QLabel* Label1 = nullptr;   // "记账凭证"
    QComboBox* pc0 = nullptr;   // "凭证字:" the voucher words (item data: the id)
    QLineEdit* txt0 = nullptr;  // "凭证号:"
    QLineEdit* txt1 = nullptr;  // "附件数"
    QLineEdit* txt2 = nullptr;  // "序  号:"
    QDateEdit* dtp0 = nullptr;  // "业务日期:" (hidden)
    QDateEdit* dtp1 = nullptr;  // "日期："
    QLabel* Label5 = nullptr;   // the current year and period
    QLabel* ImgCheck = nullptr; // the audit stamp
    QLabel* Label7 = nullptr;   // "已经指定流量"
    QLineEdit* txtInfo = nullptr; // "参考信息:" (hidden)
    QComboBox* pc1 = nullptr;     // "结算方式：" (hidden; item data: the id)
    QComboBox* pc2 = nullptr;     // a second "结算方式：" (hidden, not used)
    QLineEdit* txt1_[8] = {};     // txt1(0) 制单, (1) 结算号, (2) 经办, (3) 往来业务, (4) 审核, (5) 过账, (6) 出纳, (7) 结算号
    QLineEdit* txtFInterId = nullptr; // the id of the voucher on screen (hidden)
    ui::EntryGrid* fps1 = nullptr;    // entry grid
    ui::TotalsStrip* fps2 = nullptr;  // totals strip
    ui::EntryGrid* fps3 = nullptr;    // item grid
    QStatusBar* stb1 = nullptr;

    VoucherForm& form() { return *form_; }
    VoucherLines& lines() { return *lines_; }

    // A menu item by its control name ("MenuVoucherUpdate"), a toolbar button
    // by its key ("Save") or by its position from 1 (separators included).
    QAction* menuItem(const QString& name) const { return menuItems_.value(name); }
    QAction* button(const QString& key) const { return buttons_.value(key); }
    QAction* buttonAt(int pos) const { return pos >= 1 && pos <= toolbar_.size() ? toolbar_.at(pos - 1) : nullptr; }

    // initForm: isChange false the first load, true a reload of the voucher
    // whose id the hidden id box holds. False when the database could not be
    // opened or reading failed (the message was shown).
    bool initForm(bool isChange);

    // The header boxes into the form state, and the form state onto the window.
    void readHeader();
    void showHeader();

    // Toolbar2_ButtonClick: the command of a toolbar key; an unknown key does nothing.
    void toolbar2ButtonClick(const QString& key);
    // pc_SelChange: the word list (index 0) shows the chosen word's next
    // number and sequence; other lists do nothing.
    void pcSelChange(int index);

    // The voucher list that opened the window; its closing refreshes it.
    void setVoucherList(VoucherListLink* list);

    // Panel 1 of the status bar.
    QString statusText() const;
    void setStatusText(const QString& text);

    // ---- commands ----
    void menuVoucherNew();
    void menuVoucherUpdate();
    void menuCalculate();
    // "调入模式凭证": the template list in pick mode, then the picked
    // template taken over (voucherimport.h); gInterId and gParamCall are 0
    // again afterwards.
    void menuCallMSVoucher();
    void menuMoneyFlow();
    void menuVoucherCheck();
    void menuVoucherUnCheck();
    void menuInsertEntry();
    void menuDeleteEntry();
    void menuAddAmount();
    void menuViewForeignMoneyAmount();
    void menuViewSetup();
    // The moves through the voucher list's ids: "第一张凭证" (toolbar
    // "First"), "上一张凭证" ("Back"), "下一张凭证" ("Next"), "最后一张凭证" ("End").
    void menuFirst() { menuMove(0); }
    void menuMoveFirst() { menuMove(1); }
    void menuMoveNext() { menuMove(2); }
    void menuEnd() { menuMove(3); }
    void menuFileExit();
    // "套打输出", "打印预览" (toolbar "Preview") and "打印" (toolbar "Print"):
    // the stored voucher on screen through the default voucher print template.
    void menuOnlyContentPrint();
    void menuPreview();
    void menuPrint();

    // The window's report object: made anew by every print command,
    // released when the window closes.
    VoucherReport Report;

protected:
    void done(int r) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void buildWindow();
    void buildMenus();
    void buildToolbar();
    QAction* addItem(QMenu* menu, const char* name, const char* caption, const char* shortcut, bool shown,
                     void (FrmVoucher::*command)());
    void showNavigation(bool first, bool back, bool next, bool end);
    void menuMove(int move); // a VoucherMove
    FormFocus focusPlace() const;
    void applyViewOnly();
    void setStatusFont();
    void applyDecimals();
    void showSumCells();
    void loadLists(int standardWord);
    bool inside(const QObject* o) const;

    std::unique_ptr<VoucherLines> lines_;
    std::unique_ptr<VoucherForm> form_;
    QMap<QString, QAction*> menuItems_;
    QMap<QString, QAction*> buttons_;
    QVector<QAction*> toolbar_; // the 27 positions
    QLabel* statusPanel_ = nullptr;
    VoucherListLink* list_ = nullptr;
    int standardWord_ = -1; // row of the default word in pc0
    bool unloaded_ = false;
    bool shown_ = false;
};

// The voucher window, modally, for the hand-over values as they are set;
// opened from the voucher list it refreshes the list when it closes.
void showVoucher(QWidget* parent = nullptr);

} // namespace qz::voucher
