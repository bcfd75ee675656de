/*
 * Lays out the calculator's display and keys and joins each key to an action on the Calculator
 * held by the window. A click runs through press, which applies the action and then shows the new
 * display text, so the window keeps no arithmetic state of its own.
 */
#include "components/voucher/entry/frmcalculator.h"

#include "platform/ui/dialogs.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qz::voucher {

FrmCalculator::FrmCalculator(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("计算器"));
    ui::fixedDialog(this);

    txtDisp = new QLabel(this);
    txtDisp->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtDisp->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    txtDisp->setMinimumHeight(28);
    txtDisp->setTextInteractionFlags(Qt::NoTextInteraction);

    auto* keys = new QGridLayout;
    auto key = [this, keys](const QString& face, int row, int col, std::function<void(Calculator&)> act) {
        auto* b = new QPushButton(face, this);
        // Push buttons in a dialog are auto-default, so Enter would click one of them; this turns
        // that off.
        b->setAutoDefault(false);
        b->setFixedSize(44, 32);
        keys->addWidget(b, row, col);
        connect(b, &QPushButton::clicked, this, [this, act = std::move(act)] { press(act); });
        return b;
    };
    // Row and column by digit: 7, 8 and 9 stand in the top row and 0 at the bottom left.
    const int digitPlace[10][2] = {{3, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 0}, {1, 1}, {1, 2}, {0, 0}, {0, 1}, {0, 2}};
    // The digit is captured by value, so each button keeps its own after the loop ends.
    for (int d = 0; d < 10; ++d)
        cmdNum[d] = key(QString::number(d), digitPlace[d][0], digitPlace[d][1], [d](Calculator& c) { c.digit(d); });
    cmdOp[4] = key(QStringLiteral("^"), 0, 3, [](Calculator& c) { c.op(Calculator::Power); });
    cmdAC = key(QStringLiteral("AC"), 0, 4, [](Calculator& c) { c.clear(); });
    cmdOp[2] = key(QStringLiteral("x"), 1, 3, [](Calculator& c) { c.op(Calculator::Multiply); });
    cmdOp[3] = key(QStringLiteral("÷"), 1, 4, [](Calculator& c) { c.op(Calculator::Divide); });
    cmdOp[0] = key(QStringLiteral("+"), 2, 3, [](Calculator& c) { c.op(Calculator::Add); });
    cmdOp[1] = key(QStringLiteral("-"), 2, 4, [](Calculator& c) { c.op(Calculator::Subtract); });
    cmdPt = key(QStringLiteral("."), 3, 1, [](Calculator& c) { c.point(); });
    cmdPi = key(QStringLiteral("π"), 3, 2, [](Calculator& c) { c.pi(); });
    cmdEq = key(QStringLiteral("+ / -"), 3, 3, [](Calculator& c) { c.negate(); });
    cmdPM = key(QStringLiteral("="), 3, 4, [](Calculator& c) { c.equals(); });

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(txtDisp);
    lay->addLayout(keys);
    // The dialog's size follows the layout and the user cannot change it.
    lay->setSizeConstraint(QLayout::SetFixedSize);

    txtDisp->setText(calc_.display());
}

void FrmCalculator::press(const std::function<void(Calculator&)>& key)
{
    key(calc_);
    txtDisp->setText(calc_.display());
}

void showCalculator(QWidget* parent)
{
    // The window is new for each call, so operands and a pending operator do not outlast its
    // closing.
    FrmCalculator w(parent);
    w.exec();
}

} // namespace qz::voucher
