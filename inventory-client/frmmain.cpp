/*
 * Builds the main window as a heading, an empty stretch and a status bar with three panels, then
 * fills the panels from the application's login context. The texts are copies taken at that
 * moment, so a later change of the context shows only after setStatusBar() runs again.
 */
#include "inventory-client/frmmain.h"

#include "inventory-client/app.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>
#include <QVBoxLayout>

namespace qz::inventory {

frmMain::frmMain(QWidget* parent) : QWidget(parent)
{
    const auto& a = app();
    setWindowTitle(a.msgTitle);
    Label5 = new QLabel(QStringLiteral("Qz进销存"), this);
    QFont f = Label5->font();
    f.setPointSize(f.pointSize() + 10);
    f.setBold(true);
    Label5->setFont(f);
    Label4 = new QLabel(QStringLiteral("企业版 ") + a.gVersion, this);

    stb1 = new QStatusBar(this);
    stb1->setSizeGripEnabled(false);
    for (int i = 0; i < 3; ++i) {
        stbPanel[i] = new QLabel(stb1);
        // Equal stretch factors let the three panels share the bar's width.
        stb1->addWidget(stbPanel[i], 1);
    }

    auto* heading = new QHBoxLayout;
    heading->addWidget(Label5);
    heading->addWidget(Label4, 0, Qt::AlignBottom);
    heading->addStretch();
    layout_ = new QVBoxLayout(this);
    layout_->addLayout(heading);
    layout_->addStretch();
    layout_->addWidget(stb1);

    setStatusBar();
}

frmMain::~frmMain() = default;

void frmMain::setStatusBar()
{
    const LoginContext& c = app().ctx;
    stbPanel[2]->setText(QStringLiteral("操作员：") + c.gLoginUserName);
    // Year 2024 and period 3 read "2024年第3期".
    stbPanel[1]->setText(QString::number(c.gCurrentYear) + QStringLiteral("年第") + QString::number(c.gCurrentPeriod) +
                         QStringLiteral("期"));
    stbPanel[0]->setText(c.gAccountSetName);
}

} // namespace qz::inventory
