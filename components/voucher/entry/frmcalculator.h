#pragma once
// The calculator "计算器" that the voucher form opens with F3: a display and
// four rows of five keys, worked by Calculator (calculator.h). Modal, fixed
// size, hands nothing back and touches no data.
#include "components/voucher/entry/calculator.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

namespace qz::voucher {

class FrmCalculator : public QDialog {
    Q_OBJECT
public:
    explicit FrmCalculator(QWidget* parent = nullptr);

    QLabel* txtDisp;
    QPushButton* cmdNum[10]; // the digits, by value
    QPushButton* cmdOp[5];   // "+", "-", "x", division, "^"
    QPushButton* cmdPt;      // "."
    QPushButton* cmdPi;      // π
    QPushButton* cmdEq;      // "+ / -"
    QPushButton* cmdPM;      // "="
    QPushButton* cmdAC;      // "AC"

    const Calculator& calculator() const { return calc_; }

private:
    void press(const std::function<void(Calculator&)>& key);
    Calculator calc_;
};

// The voucher form's "计算器": the calculator, modally.
void showCalculator(QWidget* parent = nullptr);

} // namespace qz::voucher
