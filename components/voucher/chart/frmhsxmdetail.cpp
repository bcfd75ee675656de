/*
 * Fills a grid with the offered item classes when the dialog is built and passes the chosen one to
 * the account card. The OK button and a double click both end in takeChosen, which reads the id
 * from the hidden first column, asks the card whether it holds that class already, and closes the
 * dialog only after the class was added.
 */
#include "components/voucher/chart/frmhsxmdetail.h"

#include "components/voucher/chart/accountcard.h"
#include "components/voucher/chart/frmkmnew.h"
#include "components/voucher/mdlmain.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/listgrid.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace qz::voucher {

FrmHSXMDetail::FrmHSXMDetail(FrmKMNew* card, QWidget* parent)
    : QDialog(parent), card_(card)
{
    setWindowTitle(QStringLiteral("核算项目"));
    ui::fixedDialog(this);
    auto* v = new QVBoxLayout(this);
    vsf1 = new ui::ListGrid(this);
    vsf1->setCols(3);
    vsf1->setRows(1);
    vsf1->setText(0, 1, QStringLiteral("代码"));
    vsf1->setText(0, 2, QStringLiteral("名称"));
    vsf1->setColHidden(0, true);
    vsf1->setColWidth(1, 1000);
    vsf1->setColWidth(2, 3000);
    v->addWidget(vsf1, 1);
    cmdXPOK = new QPushButton(QStringLiteral("确定(&Q)"), this);
    cmdXPClose = new QPushButton(QStringLiteral("关闭(&E)"), this);
    cmdXPOK->setAutoDefault(false);
    cmdXPClose->setAutoDefault(false);
    v->addLayout(ui::buttonRow({cmdXPOK, cmdXPClose}));
    connect(cmdXPOK, &QPushButton::clicked, this, [this] { cmdXPOK_Click(); });
    connect(cmdXPClose, &QPushButton::clicked, this, [this] { cmdXPClose_Click(); });
    connect(vsf1, &ui::ListGrid::doubleClicked, this, [this] { vsf1_DblClick(); });
    initForm();
}

bool FrmHSXMDetail::initForm()
{
    auto s = state().scope(this);
    if (!s)
        return false;
    return s.run([&](db::Connection& c) {
        for (const ItemClassRow& k : offeredItemClasses(c)) {
            const QString id = QString::number(k.id);
            // The tabs split the text into the three columns, so a class with id 5 gives "5", "5"
            // and its name: the first copy is the hidden id takeChosen reads, the second the
            // visible code.
            vsf1->addItem(id + QLatin1Char('\t') + id + QLatin1Char('\t') + k.name);
        }
    });
}

bool FrmHSXMDetail::takeChosen()
{
    const int row = vsf1->row();
    // With only the header row in the grid, or with no class row current, there is nothing to
    // take.
    if (vsf1->rows() <= vsf1->fixedRows() || row < vsf1->fixedRows())
        return false;
    const qint32 id = vsf1->text(row, 0).toInt();
    // A class the card holds already: nothing happens, the chooser stays.
    if (!card_ || card_->holdsItemClass(id))
        return false;
    card_->addItemClass(id, vsf1->text(row, 2));
    accept();
    return true;
}

bool FrmHSXMDetail::cmdXPOK_Click()
{
    return takeChosen();
}

bool FrmHSXMDetail::vsf1_DblClick()
{
    return takeChosen();
}

void FrmHSXMDetail::cmdXPClose_Click()
{
    reject();
}

} // namespace qz::voucher
