#pragma once
// "系统参数": the company card, the voucher options, the two profit accounts
// and the decimals of quantities and unit prices; shows the base currency,
// the start and current period and the finance calendar, from which it opens
// the period editor.
#include <QDialog>
#include <QVector>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolButton;
class QTreeWidget;

namespace qz::finance {

class frmSystemSetup : public QDialog {
    Q_OBJECT
public:
    explicit frmSystemSetup(QWidget* parent = nullptr);

    QTabWidget* SSTab1 = nullptr;
    // txt(0)..txt(16): 0-5 the company card, 6-7 the base currency, 9-12
    // start and current year and period, 13-14 the profit accounts, 15-16
    // the decimals (8 is unused).
    QVector<QLineEdit*> txt;
    QVector<QCheckBox*> chk; // chk(0)..chk(4)
    QToolButton* ImgSeek = nullptr;
    QToolButton* ImgSeek1 = nullptr;
    QTreeWidget* tvPeriod = nullptr;
    QTableWidget* gridPeriod = nullptr;
    QPushButton* cmdSetPeriod = nullptr;
    QPushButton* cmdXPOK = nullptr;
    QPushButton* cmdXPClose = nullptr;

    bool currencyFound() const { return currencyFound_; }
    // The account ids behind fields 13 and 14.
    QString profitId() const { return profitId_; }
    QString distributionId() const { return distributionId_; }

    // Fills every field; false after a failed load, which leaves OK disabled.
    bool getSystemInfo();
    // The account picker for field 13 or 14.
    void chooseAccount(int field);
    // Checks the fields and saves; false (after a message) when nothing was
    // written.
    bool saveSystemInfo();
    // "财务期间(&P)": the period editor of the finance calendar.
    void openPeriods();

private:
    void ok();

    bool currencyFound_ = false;
    QString profitId_;
    QString distributionId_;
};

// The command "账套信息设置": the window, modally.
void openSystemSetup(QWidget* parent);

} // namespace qz::finance
