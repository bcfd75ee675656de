#pragma once
// "账套信息设置": the company card of the account set, the inventory options
// every inventory component obeys, and the two buttons that end and undo the
// inventory initialisation. Its routines are stockinfo.h; the two steps are
// initstock.h.
#include <QColor>
#include <QDialog>
#include <QVector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace qz::inventory {

class frmStockInfo : public QDialog {
    Q_OBJECT
public:
    explicit frmStockInfo(QWidget* parent = nullptr);

    QTabWidget* SSTab1 = nullptr;
    QVector<QLineEdit*> txt; // txt(0)..txt(5): the company card
    QLabel* Label9 = nullptr; // the current period, or "当前账套未结束初始化"
    QLabel* Label7 = nullptr; // the start period
    QPushButton* cmdStart = nullptr;  // "结束初始化(&S)"
    QPushButton* cmdUnInit = nullptr; // "反初始化(&U)"
    QVector<QCheckBox*> opt; // opt(0) code 6, opt(1) code 7
    QLineEdit* txtZeroNumber = nullptr;
    QRadioButton* OptNumber = nullptr;
    QRadioButton* OptName = nullptr;
    QLineEdit* txtTax = nullptr;
    QLabel* pic1 = nullptr; // "结果窗体汇总行颜色:"
    QLabel* pic2 = nullptr; // "报表小计背景色:"
    QCheckBox* chkAutoAdd = nullptr;
    QCheckBox* chkFJC = nullptr;
    QCheckBox* Check1 = nullptr;
    QCheckBox* chkTip = nullptr;
    QPushButton* cmdXPOK = nullptr;
    QPushButton* cmdXPClose = nullptr;

    // The designed colours of the two picture boxes.
    static const QColor kDesignedColour1;
    static const QColor kDesignedColour2;
    QColor colour1() const { return colour1_; }
    QColor colour2() const { return colour2_; }
    void setColour1(const QColor& c);
    void setColour2(const QColor& c);

    // Fills the window; false after a failed load, which leaves 确定 disabled
    // (a save would replace the stored card and options with what the
    // window happened to show).
    bool loadStockInfo();
    // "确定(&Q)": the tax checks, the colours into the context, the save;
    // true when saved (the window then closes).
    bool ok();
    // A click on pic1 (1) or pic2 (2): the colour dialog.
    void pickColour(int box);
    // "结束初始化(&S)" and "反初始化(&U)".
    void cmdStart_Click();
    void cmdUnInit_Click();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void followInit();

    QColor colour1_;
    QColor colour2_;
};

// The command "账套信息设置": the window, modally.
void openStockInfo(QWidget* parent);

} // namespace qz::inventory
