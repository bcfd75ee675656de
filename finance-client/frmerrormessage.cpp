/*
 * Shows messages in a one-column grid: addLine appends a row at the bottom, and lines reads the
 * rows back from the first one below the fixed heading rows.
 */
#include "finance-client/frmerrormessage.h"

#include "platform/ui/dialogs.h"
#include "platform/ui/listgrid.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace qz::finance {

frmErrorMessage::frmErrorMessage(QWidget* parent) : QDialog(parent)
{
    ui::fixedDialog(this);
    setWindowTitle(QStringLiteral("错误日志"));
    fps1 = new ui::ListGrid(this);
    fps1->setCols(1);
    fps1->setText(0, 0, QStringLiteral("错误描述"));
    fps1->setColWidth(0, 6000);
    cmdXPClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    connect(cmdXPClose, &QPushButton::clicked, this, &QDialog::hide);
    auto* l = new QVBoxLayout(this);
    l->addWidget(fps1, 1);
    l->addLayout(ui::buttonRow({cmdXPClose}));
    resize(480, 320);
}

void frmErrorMessage::addLine(const QString& text)
{
    // The grid grows first so that the new row exists: with 3 rows it becomes 4 and the text goes
    // into row 3.
    fps1->setRows(fps1->rows() + 1);
    fps1->setText(fps1->rows() - 1, 0, text);
}

QStringList frmErrorMessage::lines() const
{
    QStringList out;
    for (int r = fps1->fixedRows(); r < fps1->rows(); ++r)
        out << fps1->text(r, 0);
    return out;
}

} // namespace qz::finance
