#pragma once
// The template editor "模式凭证-新增" / "模式凭证-修改": the window in which a
// template voucher is made or changed, opened modally by the template list
// for a new template (gInterId 0) or for the template whose id gInterId
// holds. The window lays its widgets out around the editor's state
// (msvoucherform.h) and engine (msvouchergrid.h): name, category, voucher
// word and attachments above, the entry grid, the accounting items of the
// current line with its settlement method and number below. Its commands
// are routines of msvouchercommands.h; before one runs the window hands it
// what the user typed into the header boxes (readHeader) and shows the
// state afterwards (showHeader).
#include "components/voucher/templates/msvoucherform.h"

#include <QDialog>
#include <QMap>
#include <QVector>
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
}

namespace qz::voucher {

class MasterListOpener;
class MSVoucherGrid;

class FrmMSVoucher : public QDialog {
    Q_OBJECT
public:
    // Form_Load: builds the window and runs initForm; the template list to
    // reload when the window closes may be none.
    explicit FrmMSVoucher(QWidget* parent = nullptr, MasterListOpener* list = nullptr);
    ~FrmMSVoucher() override;

    // ---- controls, named as the window's design names them ----
    QMenuBar* menuBar = nullptr;
    QMenu* MenuFile = nullptr;
    QMenu* MenuOperat = nullptr;
    QToolBar* Toolbar2 = nullptr;
    QLabel* Label1 = nullptr;      // "模式凭证"
    QLineEdit* txtInfo = nullptr;  // "名    称:"
    QComboBox* pc3 = nullptr;      // "类别：" (item data: the id)
    QComboBox* pc0 = nullptr;      // "凭证字:" (item data: the id)
    QLineEdit* txt1 = nullptr;     // "附件数"
    QLineEdit* txtFInterId = nullptr; // the template shown (hidden)
    ui::EntryGrid* fps1 = nullptr; // entry grid
    QFrame* Frame1 = nullptr;
    ui::EntryGrid* fps3 = nullptr; // the current line's accounting items
    QComboBox* pc1 = nullptr;      // "结算方式：" (item data: the id)
    QLineEdit* txt1_1 = nullptr;   // "结算号："
    QStatusBar* stb1 = nullptr;

    MSVoucherForm& form() { return *form_; }
    MSVoucherGrid& editor() { return *grid_; }

    // A menu item by its control name, a toolbar button by its key or by its
    // position from 1 (separators included).
    QAction* menuItem(const QString& name) const { return menuItems_.value(name); }
    QAction* button(const QString& key) const { return buttons_.value(key); }
    QAction* buttonAt(int pos) const { return pos >= 1 && pos <= toolbar_.size() ? toolbar_.at(pos - 1) : nullptr; }

    // Loads the window: the caption and id from gInterId (set back to 0),
    // the settlement methods, the template's lines with line 1's items, the
    // word and category lists and their selections. False when the
    // connection could not be opened or a read failed (the message shown);
    // what was filled before stays.
    bool initForm();

    // The header boxes into the editor's state, and the state onto the window.
    void readHeader();
    void showHeader();

    // Toolbar2_ButtonClick: "New", "Save" and "Exit" have commands; every
    // other key does nothing.
    void toolbar2ButtonClick(const QString& key);

    // Panel 1 of the status bar.
    QString statusText() const;

    // ---- commands ----
    void menuVoucherNew();    // toolbar "New"
    void menuVoucherUpdate(); // "保存模式凭证" (F8), toolbar "Save"
    void menuInsertEntry();   // "插入分录"
    void menuDeleteEntry();   // "删除分录"
    void menuFileExit();      // "关闭" (Ctrl+X), toolbar "Exit"

protected:
    void done(int r) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void buildWindow();
    void buildMenus();
    void buildToolbar();
    QAction* addItem(QMenu* menu, const char* name, const char* caption, const char* shortcut,
                     void (FrmMSVoucher::*command)());
    bool inside(const QObject* o) const;

    std::unique_ptr<MSVoucherForm> form_;
    MSVoucherGrid* grid_ = nullptr;
    QMap<QString, QAction*> menuItems_;
    QMap<QString, QAction*> buttons_;
    QVector<QAction*> toolbar_; // the 26 positions
    QLabel* statusPanel_ = nullptr;
    bool unloaded_ = false;
    bool shown_ = false;
};

// The editor, modally, for the template gInterId names (0: a new one); the
// list given is reloaded when the editor closes.
void showMSVoucher(QWidget* parent = nullptr, MasterListOpener* list = nullptr);

} // namespace qz::voucher
