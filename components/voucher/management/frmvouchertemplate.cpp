/*
 * Lays out a fixed-size dialog from a grid of labelled fields, a tree beside an entry grid and a
 * row of three buttons, then runs it modally. The constructor connects no signal and keeps no
 * pointer to a widget, so whatever is typed is dropped with the window.
 */
#include "components/voucher/management/frmvouchertemplate.h"

#include "platform/ui/dialogs.h"
#include "platform/ui/entrygrid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qz::voucher {

FrmVoucherTemplate::FrmVoucherTemplate(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("模式凭证"));
    ui::fixedDialog(this);
    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("名称："), this), 0, 0);
    fields->addWidget(new QLineEdit(this), 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("所属类别："), this), 0, 2);
    fields->addWidget(new QComboBox(this), 0, 3);
    fields->addWidget(new QLabel(QStringLiteral("凭证字："), this), 1, 0);
    fields->addWidget(new QComboBox(this), 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("附件数："), this), 1, 2);
    fields->addWidget(new QSpinBox(this), 1, 3);

    auto* tree = new QTreeWidget(this);
    tree->setHeaderHidden(true);
    tree->setFixedWidth(160);
    auto* grid = new ui::EntryGrid(this);
    grid->setColumnCount(6);
    grid->setRowCount(8);
    grid->setMinimumSize(520, 220);
    auto* body = new QHBoxLayout;
    body->addWidget(tree);
    // Stretch 1 gives the spare width to the grid, while the tree stays at its fixed 160 pixels.
    body->addWidget(grid, 1);

    // The three buttons have no command; closing the window returns.
    auto* b1 = new QPushButton(QStringLiteral("确定"), this);
    auto* b2 = new QPushButton(QStringLiteral("取消"), this);
    auto* b3 = new QPushButton(QStringLiteral("帮助"), this);
    // Push buttons in a QDialog are auto-default, so Enter in a field would click one of them;
    // this turns that off.
    for (QPushButton* b : {b1, b2, b3})
        b->setAutoDefault(false);

    auto* main = new QVBoxLayout(this);
    main->addLayout(fields);
    main->addLayout(body, 1);
    main->addLayout(ui::buttonRow({b1, b2, b3}));
}

void showVoucherTemplate()
{
    // The dialog lives on the stack, so its child widgets go with it on return.
    FrmVoucherTemplate w;
    w.exec();
}

} // namespace qz::voucher
