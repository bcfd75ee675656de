#pragma once
// The manager's windows. Each is thin: it collects and shows values and calls
// the routines of manager.h, accountsets.h and enabling.h.
#include "account-sets/accountsets.h"
#include "account-sets/enabling.h"

#include <QDialog>
#include <QMainWindow>
#include <QVector>

class QAction;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QToolButton;

namespace qz::ui {
class ListGrid;
}

namespace qz::accountsets {

// "系统登陆": server, administrator name and password.
class FrmLogin : public QDialog {
    Q_OBJECT
public:
    explicit FrmLogin(QWidget* parent = nullptr);
    QLineEdit* txt[3]; // server, name, password
    QToolButton* ImgSeek;
    QPushButton* cmdXPOK;
    QPushButton* cmdXPClose;
    // Accepts the login and closes the window; false keeps it open.
    bool cmdXPOK_Click();
    // The magnifier: the server settings, starting from this window's server.
    void ImgSeek_Click();
private:
    bool loaded_ = false;
};

// "设置密码".
class FrmPassword : public QDialog {
    Q_OBJECT
public:
    explicit FrmPassword(QWidget* parent = nullptr);
    QLineEdit* txt[3]; // old, new, confirmation
    QPushButton* cmdXPOK;
    QPushButton* cmdXPClose;
    bool cmdXPOK_Click();
};

// "账套管理": the list of account sets and its commands.
class FrmStockManage : public QWidget {
    Q_OBJECT
public:
    explicit FrmStockManage(QWidget* parent = nullptr);

    ui::ListGrid* vsf1; // row 0 the header, the sets below it
    QLabel* stb1; // first panel of the status bar
    QMenu* MenuFile;
    QMenu* MenuStock;
    QAction* MenuSetupPassword;
    QAction* MenuFileClose;
    QAction* MenuStockNew;
    QAction* MenuStockPro;
    QAction* MenuStockBackup;
    QAction* MenuStockRestore;
    QAction* MenuDelStock;
    QAction* MenuExportData;
    QAction* MenuStockVersion;
    QAction* MenuStockLock;
    QAction* MenuStockUnLock;

    // Reloads the grid from the registry.
    void getStockInfo();
    // The chosen account set, or nullptr when none is chosen.
    const RegistryRow* currentSet() const;
    // Its index in rows(), or -1.
    int currentIndex() const;
    int rowCount() const { return int(rows_.size()); }
    const QVector<RegistryRow>& rows() const { return rows_; }
    // Makes rows()[index] the current set.
    void selectRow(int index);

    void menuStockLock();
    void menuStockUnLock();
    void menuDelStock();
    // Backup: asks for the file, then backupTo.
    void menuStockBackup();
    bool backupTo(const QString& path);
    void menuStockPro();
    void menuExportData();
    void setStatusText(const QString& text);

signals:
    void closeProgram();

private:
    void setInUseOfCurrent(int value);
    void showRows();
    QVector<RegistryRow> rows_;
};

// The frame: the account-set list inside a multiple-document area.
class MDIForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit MDIForm1(QWidget* parent = nullptr);
    FrmStockManage* stockManage() const { return list_; }
protected:
    void closeEvent(QCloseEvent* e) override;
private:
    QMdiArea* area_;
    FrmStockManage* list_;
};

// "新建账套".
class FrmNewStock : public QDialog {
    Q_OBJECT
public:
    explicit FrmNewStock(FrmStockManage* list, QWidget* parent = nullptr);
    QLineEdit* txt[3]; // code, name, database name
    QLineEdit* Dir1;   // folder for the database files
    QPushButton* cmdNew;
    QPushButton* cmdXPClose;
    QProgressBar* progress;
    bool cmdNew_Click();
private:
    FrmStockManage* list_;
};

// "账套恢复".
class FrmDBRestore : public QDialog {
    Q_OBJECT
public:
    explicit FrmDBRestore(FrmStockManage* list, QWidget* parent = nullptr);
    QLineEdit* txt[2]; // code, name
    QLineEdit* Dir1;
    QPushButton* cmdRestore;
    QPushButton* cmdXPClose;
    QProgressBar* progress;
    // Checks, asks for the backup file, then restoreFrom.
    void cmdRestore_Click();
    bool restoreFrom(const QString& file);
protected:
    void done(int r) override;
private:
    FrmStockManage* list_;
};

// "设置财务会计期间": the custom period table.
class FrmPeriod : public QDialog {
    Q_OBJECT
public:
    explicit FrmPeriod(int year, QWidget* parent = nullptr);
    QRadioButton* opt12;
    QRadioButton* opt13;
    QTableWidget* grid;
    QPushButton* cmdXPClose;
    void setPeriods(int n);
    // The start dates as typed; an unreadable date is an invalid QDate.
    QVector<QDate> starts() const;
private:
    int year_;
};

// "账套属性": enabling an account set and showing its properties.
class FrmStartStock : public QDialog {
    Q_OBJECT
public:
    explicit FrmStartStock(QWidget* parent = nullptr);
    QLineEdit* txt[5]; // year, period, name, currency code, currency name
    QRadioButton* opt[2];     // 自然月, 自定义
    QRadioButton* Option1[2]; // 按期间生成, 按年生成
    QComboBox* Combo1;
    QPushButton* cmdSelf;
    QPushButton* cmdXPOK;
    QPushButton* cmdXPClose;

    bool loadInfo(); // getStockInfo of the window
    EnableInput input() const;
    bool cmdXPOK_Click();
    void cmdSelf_Click();
    // The custom table, made when "自定义" first opens it.
    FrmPeriod* periodTable() const { return period_; }
    // Opens the custom table without showing it modally (tests).
    FrmPeriod* openPeriodTable();
protected:
    bool eventFilter(QObject* o, QEvent* e) override;
private:
    FrmPeriod* period_ = nullptr;
};

} // namespace qz::accountsets
