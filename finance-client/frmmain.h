#pragma once
// "Qz软件": the finance program's menu window inside the main frame. Menus,
// three panes of entries that run the same commands, the report shortcuts,
// the status bar and the window-level commands.
#include "finance-client/rights.h"

#include <QMap>
#include <QVector>
#include <QWidget>

class QAction;
class QLabel;
class QMenuBar;
class QStatusBar;

namespace qz::common {
class NavEntry;
class PaneHeader;
} // namespace qz::common

namespace qz::finance {

using common::NavEntry;
using common::PaneHeader;
struct CommandRow;

class frmMain : public QWidget {
    Q_OBJECT
public:
    // The window's load runs here: panes, status bar, saved pane, rights.
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    static constexpr int kPaneCount = 3;
    static constexpr int kReportPlaces = 21;

    // The command gate and its rights text (txtRight).
    CommandGate gate;

    int currentPane() const { return currentPane_; }
    int savedPane() const { return savedPane_; }

    QMenuBar* menuBar = nullptr;
    // A menu item by its name ("MenuInputVoucher"); nullptr when none.
    QAction* action(const QString& menu) const;
    // The pane entry of a command in a pane; nullptr when the pane has none.
    NavEntry* entry(const QString& menu, int pane) const;
    QVector<NavEntry*> entries() const { return entries_; }
    // Self-defined report shortcuts of pane 1, hidden until filled.
    QVector<NavEntry*> reportPlaces;
    // The picture beside 科目初始数据.
    QLabel* picInit = nullptr;

    PaneHeader* header[kPaneCount] = {};
    QLabel* lblAreaTitle[2] = {};
    QWidget* leftArea[kPaneCount] = {};
    QWidget* rightArea[kPaneCount] = {};
    QStatusBar* stb1 = nullptr;
    QLabel* stbPanel[4] = {};

    // Shows pane index (0 to 2); any other index does nothing.
    void switchPane(int index);
    // Shows or hides 科目初始数据, 结束初始化 and 账套反初始化 from the login
    // context: finished initialisation, and whether the current period is the
    // start period.
    void applyInitEntries();
    // Re-reads the current year and period (and whether the initialisation
    // is finished) into the login context; false after showing an error.
    bool readPeriodContext();
    // Re-reads the period and shows it in the status bar.
    bool refreshPeriodStatus();

    // Runs a menu command by its menu name.
    void runCommand(const QString& menu);
    // Runs a self-defined report from its shortcut.
    void runSelfReport(int reportId);

    void changeOperator();
    void exitSystem();
    void showAbout();

    // Writes the saved pane to the settings file (once).
    void unload();

signals:
    // The period reopen asks the frame to close this window and open a new one.
    void rebuildRequested();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildMenus();
    void buildPanes(QWidget* work);
    void initNavigator();
    void setStatusBar();
    void highlight(NavEntry* e);
    void clearHighlight(int kind);
    void runComponent(const CommandRow& row);
    void runWindow(const CommandRow& row);
    void runPeriodReopen();
    void switchInitEntries(bool finished);
    NavEntry* addEntry(QWidget* area, int pane, int kind, const QString& caption, const QString& menu,
                       const QString& sign, const QColor& colour);

    int currentPane_ = 0;
    int savedPane_ = 0;
    bool unloaded_ = false;
    QMap<QString, QAction*> actions_;
    QVector<NavEntry*> entries_;
    QVector<int> entryPane_;
};

} // namespace qz::finance
