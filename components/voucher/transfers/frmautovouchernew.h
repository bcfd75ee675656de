#pragma once
// The transfer definition editor "自动转账凭证-新增" / "自动转账凭证-修改":
// the name, the periods and the voucher word of one automatic transfer
// definition over its entry grid (transfergrid.h), the strip under it and
// the item sub-grid of the current line. The transfer list opens it modally
// with the definition's id in gInterId (0 for a new one) and reloads itself
// when the editor closes, whichever way it closes.
//
// Commands: 关闭 (Ctrl+X, toolbar Exit) closes without a question, unsaved
// changes lost; 计算器 and 选项 (Ctrl+S) show the voucher library's
// calculator and options modally; 插入分录 and 删除分录 ask first; 外币 shows
// or hides columns 3 to 8; 保存凭证 (F8, toolbar Save) stores the definition
// (transfersave.h). The stepping buttons
// would step through the library's shared id list, which holds voucher ids:
// they are not shown.
#include <QDialog>
#include <QMap>
#include <QPointer>
#include <memory>

class QAction;
class QComboBox;
class QFrame;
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

class FrmAutoVoucher;
class TransferGrid;

inline const QString kTransferNewCaption = QStringLiteral("自动转账凭证-新增");
inline const QString kTransferModifyCaption = QStringLiteral("自动转账凭证-修改");

class FrmAutoVoucherNew : public QDialog {
    Q_OBJECT
public:
    // Form_Load: builds the window and runs initForm(0). `list` is the
    // transfer list to reload when the editor closes (nullptr: none).
    explicit FrmAutoVoucherNew(FrmAutoVoucher* list = nullptr, QWidget* parent = nullptr);
    ~FrmAutoVoucherNew() override;

    // ---- controls, named as the window's design names them ----
    QMenuBar* menuBar = nullptr;
    QMenu* MenuFile = nullptr;
    QMenu* MenuOperat = nullptr;
    QMenu* MenuView = nullptr;
    QToolBar* Toolbar2 = nullptr;
    QLabel* Label1 = nullptr;      // "自动转账凭证名称："
    QLineEdit* txtName = nullptr;
    QLabel* Label2 = nullptr;      // "转账期间："
    QLineEdit* txtPeriod = nullptr;
    QLabel* Label4 = nullptr;      // the sample of the period list
    QLabel* Label3 = nullptr;      // "凭证字:"
    QComboBox* pc = nullptr;       // the voucher words (item data: the id as text)
    QLineEdit* txtFInterId = nullptr; // the definition shown (hidden); empty while new
    ui::EntryGrid* fps1 = nullptr;
    ui::TotalsStrip* fps2 = nullptr;
    QFrame* Frame1 = nullptr;
    ui::EntryGrid* fps3 = nullptr;
    QStatusBar* stb1 = nullptr;

    TransferGrid& lines() { return *grid_; }
    // The remembered refused text of both grids.
    QString rejectedText;

    // A menu item by its control name, a toolbar button by its key.
    QAction* menuItem(const QString& name) const { return menuItems_.value(name); }
    QAction* button(const QString& key) const { return buttons_.value(key); }

    // initForm(0) on opening. False when the connection could not be opened
    // or reading failed (its message shown); the window opens all the same.
    bool initForm(short firstLoad);

    // Toolbar2_ButtonClick: the command of a key (compared exactly); a key
    // without a command does nothing.
    void toolbar2ButtonClick(const QString& key);

    // The first panel of the status bar.
    void setStatusText(const QString& text);
    QString statusText() const;

    // ---- commands ----
    // 保存凭证 (F8, toolbar Save): the save command (transfersave.h) with the
    // focus where it is now.
    void menuVoucherUpdate();
    void menuFileExit();
    void menuCalculate();
    void menuInsertEntry();
    void menuDeleteEntry();
    void menuViewForeignMoneyAmount();
    void menuViewSetup();

protected:
    void done(int r) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    void buildMenus();
    void buildToolbar();
    QAction* addItem(QMenu* menu, const char* name, const char* caption, const char* shortcut, bool shown,
                     void (FrmAutoVoucherNew::*command)());

    std::unique_ptr<TransferGrid> grid_;
    QPointer<FrmAutoVoucher> list_;
    QMap<QString, QAction*> menuItems_;
    QMap<QString, QAction*> buttons_;
    bool unloaded_ = false;
    QLabel* statusPanel_ = nullptr;
};

// The editor, modally, for gInterId as it is set.
void showAutoVoucherNew(FrmAutoVoucher* list, QWidget* parent = nullptr);

} // namespace qz::voucher
