/*
 * Shows a list in a small dialog and keeps the code of the row the user picks. The base class
 * builds the window and handles the choice; the two derived choosers only read their rows from the
 * shared report state and pass them to the common fill. The code is read by the caller after the
 * dialog was accepted.
 */
#include "components/self-reports/choosers.h"

#include "components/self-reports/fetchlists.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/listfocus.h"
#include "platform/ui/listgrid.h"

#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qz::selfreports {

frmChooser::frmChooser(const QString& title, const QString& idHeader, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(title);
    auto* page = new QWidget;
    vsf1 = new ui::ListGrid(page);
    vsf1->setCols(3);
    vsf1->setRows(1);
    vsf1->setText(0, 0, idHeader);
    vsf1->setText(0, 1, QStringLiteral("代码"));
    vsf1->setText(0, 2, QStringLiteral("名称"));
    // The id stays in the grid as column 0 but out of sight; the user sees code and name.
    vsf1->setColHidden(0, true);
    vsf1->setColWidth(1, 1400);
    vsf1->setColWidth(2, 3000);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(vsf1);
    auto* tabs = new QTabWidget(this);
    tabs->addTab(page, title);
    cmdXPOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    cmdXPClose = new QPushButton(QStringLiteral("关闭(&E)"), this);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(tabs);
    lay->addLayout(ui::buttonRow({cmdXPOK, cmdXPClose}));
    ui::fixedDialog(this);
    resize(420, 360);
    connect(cmdXPOK, &QPushButton::clicked, this, &frmChooser::cmdXPOK_Click);
    connect(cmdXPClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(vsf1, &ui::ListGrid::doubleClicked, this, [this](int) { cmdXPOK_Click(); });
    connect(vsf1, &ui::ListGrid::enterPressed, this, [this](int) { cmdXPOK_Click(); });
    // The focus waits for the first showing, because the derived constructors fill the list only
    // after this one has finished.
    ui::onFirstShow(*this, [this] { ui::focusList(*vsf1); });
}

void frmChooser::fill(const QVector<ChooserRow>& rows)
{
    // Setting the row count first fits the grid to the new list, so a shorter one leaves no old
    // rows behind. Row 0 is the header, hence the shift by one.
    vsf1->setRows(1 + int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        vsf1->setText(i + 1, 0, rows[i].id);
        vsf1->setText(i + 1, 1, rows[i].code);
        vsf1->setText(i + 1, 2, rows[i].name);
    }
    if (!rows.isEmpty())
        vsf1->setRow(1);
}

void frmChooser::cmdXPOK_Click()
{
    const int row = vsf1->row();
    // Double-click and Enter arrive here too, so an empty list or the header row must leave the
    // dialog open.
    if (vsf1->rows() <= 1 || row < 1)
        return;
    code_ = vsf1->text(row, 1);
    accept();
}

frmFilelList::frmFilelList(QWidget* parent) : frmChooser(QStringLiteral("取数类型"), QString(), parent)
{
    QVector<ChooserRow> rows;
    readFetchKeys(reportState(), rows);
    fill(rows);
}

frmCurrency::frmCurrency(QWidget* parent) : frmChooser(QStringLiteral("币别"), QString(), parent)
{
    getCurrency();
}

// Each call reads the currencies again and replaces the rows shown.
void frmCurrency::getCurrency()
{
    QVector<ChooserRow> rows;
    readCurrencies(reportState(), rows);
    fill(rows);
}

} // namespace qz::selfreports
