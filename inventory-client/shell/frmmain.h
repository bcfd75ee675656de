#pragma once
// "Qz进销存(企业版)": the inventory client's main window, the maximised only
// child of the frame: menus, the navigation panel of six areas, the status
// bar of the login, the user's rights text and the commands. The set-up runs
// when the window is made (load); getTitleCaption runs again when the bill
// names change.
#include "common/commandgate.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QStatusBar;

namespace qz::common {
class NavEntry;
class PaneHeader;
} // namespace qz::common

namespace qz::inventory {

struct CommandRow;

class frmMain : public QWidget {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    static constexpr int kAreas = 6;
    static constexpr int kItemClassItems = 10;
    static constexpr int kSelfBillItems = 30;

    // The command gate; its rights text is the window's txtRight.
    common::CommandGate gate;
    const QString& txtRight() const { return gate.txtRight; }

    QLabel* Label5 = nullptr; // "Qz进销存"
    QLabel* Label4 = nullptr; // "企业版 " + the program version
    QLabel* Label3 = nullptr; // "功能选项"
    QLabel* Label1 = nullptr; // caption of the centre place
    QLabel* Label2 = nullptr; // caption of the right place
    QStatusBar* stb1 = nullptr;
    // Account-set name; current year and period; operator.
    QLabel* stbPanel[3] = {};

    QMenuBar* menuBar = nullptr;
    // A menu item (or a top menu) by name: "MenuPurchaseOrder", "MenuSelfBill".
    QAction* action(const QString& name) const;
    QAction* MenuJCZL[kItemClassItems] = {};
    QAction* A1[kSelfBillItems] = {};
    // One entry per MenuJCZL item: its class id; three per self-defined bill
    // kind (id, id, 0) for the A1 items.
    QStringList strItemClassIds;
    QStringList strSelfBillIds;

    // The navigation panel: the area buttons, the centre and right frames and
    // their arrays by name ("lbl01" to "lbl06" the centre icons with their
    // labels, "lbl11" to "lbl16" the right links).
    common::PaneHeader* img[kAreas] = {};
    QWidget* frm1[kAreas] = {};
    QWidget* frm2[kAreas] = {};
    common::NavEntry* panelEntry(const QString& array, int index) const;
    int currentArea() const { return currentArea_; }

    // The three panels from the login context, the last one first.
    void setStatusBar();
    // Bill names, item-class items and self-defined bill items from the
    // account set; both id lists are rebuilt from empty and the items beyond
    // the rows read are hidden. False after showing an error.
    bool getTitleCaption();

    // Selects area k (0 to 5); any other value does nothing.
    void img_Click(int k);
    // Runs a menu item's command by name, as its Click does.
    void runCommand(const QString& menu);
    void MenuJCZL_Click(int index);
    void A1_Click(int index);
    // The panel's link 结束初始化: the gate (W01), endInitStock, and on success
    // the information, the context, the per-user value and the link hidden.
    void endInitFromPanel();

    void changeOperator();
    void exitProgram();
    void showHelp();
    void showAbout();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildMenus();
    void buildPanel(QWidget* panel);
    void runRow(const CommandRow& row);
    void highlight(common::NavEntry* e);

    int currentArea_ = 0;
    QMap<QString, QAction*> actions_;
    QMap<QString, QVector<common::NavEntry*>> arrays_;
    QMenu* basicMenu_ = nullptr;
    QMenu* selfBillMenu_ = nullptr;
};

} // namespace qz::inventory
