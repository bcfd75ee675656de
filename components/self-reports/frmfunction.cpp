/*
 * Leads from a list of functions to a formula in a cell: the chosen row opens an argument dialog,
 * the dialog's fields become a text, and writeFormula puts that text into the sheet and the
 * formula bar. The target cell is not passed along but read from reportState(), so its row and
 * column must be recorded before a dialog is confirmed. The FormulaTarget handed from the chooser
 * to the argument dialog holds plain pointers, and the sheet and bar behind them must outlive both
 * windows.
 */
#include "components/self-reports/frmfunction.h"

#include "components/self-reports/choosers.h"
#include "components/self-reports/frmaccountwizard.h"
#include "components/self-reports/functiontexts.h"
#include "components/self-reports/reportstate.h"
#include "platform/sheet/view/sheetview.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/icons.h"
#include "platform/ui/listgrid.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qz::selfreports {

namespace {

// The argument dialogs: no border, no title bar.
void borderless(QDialog* d)
{
    // setWindowFlags replaces the whole flag set, so Qt::Dialog has to be named again; with the
    // frameless hint alone a dialog that has a parent would become a child widget inside it.
    d->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    d->setModal(true);
}

} // namespace

void writeFormula(const FormulaTarget& target, const QString& text)
{
    const ReportState& s = reportState();
    // The cursor moves first because the formula goes to whatever activeCell() answers; the other
    // way round it would land in the cell the cursor happened to be on.
    target.sheet->setActiveCell(s.targetCol, s.targetRow);
    target.sheet->workbook().setFormula(target.sheet->activeCell(), text);
    target.bar->setText(text);
    // The formula was set on the workbook and not through the view, so a repaint is requested
    // here; update() queues it rather than painting at once.
    target.sheet->viewport()->update();
}

// ------------------------------------------------------------------ frmFunction

frmFunction::frmFunction(const FormulaTarget& target, QWidget* parent) : QDialog(parent), target_(target)
{
    setWindowTitle(QStringLiteral("函数"));
    auto* page = new QWidget;
    vsf1 = new ui::ListGrid(page);
    vsf1->setCols(3);
    vsf1->setRows(1);
    vsf1->setText(0, 1, QStringLiteral("函数名称"));
    vsf1->setText(0, 2, QStringLiteral("说明"));
    // The hidden column carries the function's number, which openFunction reads back to pick the
    // dialog.
    vsf1->setColHidden(0, true);
    vsf1->setColWidth(1, 1600);
    vsf1->setColWidth(2, 2600);
    const char* rows[][3] = {{"1", "Acct", "总账取数公式"}, {"2", "REF_F", "表间取数公式"}};
    // The tabs split an item into columns 0 to 2, so none of these texts may contain one. Row 0
    // holds the headings, which puts Acct in row 1 and REF_F in row 2.
    for (const auto& r : rows)
        vsf1->addItem(QString::fromUtf8(r[0]) + QLatin1Char('\t') + QString::fromUtf8(r[1]) + QLatin1Char('\t')
                      + QString::fromUtf8(r[2]));
    vsf1->setRow(1);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(vsf1);
    auto* tabs = new QTabWidget(this);
    tabs->addTab(page, QStringLiteral("函数"));
    cmdXPOK = new QPushButton(QStringLiteral("打开(&O)"), this);
    cmdXPClose = new QPushButton(QStringLiteral("关闭(&E)"), this);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(tabs);
    lay->addLayout(ui::buttonRow({cmdXPOK, cmdXPClose}));
    ui::fixedDialog(this);
    resize(420, 260);
    connect(cmdXPOK, &QPushButton::clicked, this, &frmFunction::openFunction);
    connect(cmdXPClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(vsf1, &ui::ListGrid::doubleClicked, this, [this](int) { openFunction(); });
}

// Number "1" leads to the Acct dialog and everything else, an empty number included, to REF_F; a
// further function needs a branch here besides its row in the table. The chooser always ends as
// rejected, even after a formula was written, so its result does not tell whether one was.
void frmFunction::openFunction()
{
    const QString number = vsf1->row() >= 1 ? vsf1->text(vsf1->row(), 0) : QString();
    // The chooser is out of sight while the argument dialog runs, which is why that dialog gets
    // the chooser's parent as its own.
    hide();
    if (number == QLatin1String("1")) {
        frmFunctionInput d(target_, parentWidget());
        d.exec();
    } else {
        frmFunctionInput1 d(target_, parentWidget());
        d.exec();
    }
    // The dialog's unloading unloads the chooser.
    reject();
}

// ------------------------------------------------------------------ frmFunctionInput

frmFunctionInput::frmFunctionInput(const FormulaTarget& target, QWidget* parent) : QDialog(parent), target_(target)
{
    borderless(this);
    auto* grid = new QGridLayout;
    const char* labels[] = {"科目：", "取数类型：", "货币：", "年度：", "起始期间：", "截目期间："};
    // The order of the labels fixes the meaning of each index: openPicker and fields() rely on it.
    // Only indexes 0 to 2 get a magnifier, matching the pickers there are.
    for (int i = 0; i < 6; ++i) {
        txt[i] = new QLineEdit(this);
        txt[i]->installEventFilter(this);
        grid->addWidget(new QLabel(QString::fromUtf8(labels[i]), this), i, 0);
        grid->addWidget(txt[i], i, 1);
        if (i < 3) {
            magnifier[i] = new QToolButton(this);
            magnifier[i]->setIcon(ui::magnifierIcon());
            // Without focus of its own the button leaves the keyboard in the field being edited
            // when it is clicked.
            magnifier[i]->setFocusPolicy(Qt::NoFocus);
            grid->addWidget(magnifier[i], i, 2);
            // The index is captured by value, since the loop variable is gone by the time of a
            // click.
            connect(magnifier[i], &QToolButton::clicked, this, [this, i] { openPicker(i); });
        }
    }
    cmdXPOK = new QPushButton(QStringLiteral("确定(&Q)"), this);
    cmdXPClose = new QPushButton(QStringLiteral("取消(&E)"), this);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel(QStringLiteral("Acct函数表达式："), this));
    lay->addLayout(grid);
    lay->addLayout(ui::buttonRow({cmdXPOK, cmdXPClose}));
    connect(cmdXPOK, &QPushButton::clicked, this, &frmFunctionInput::cmdXPOK_Click);
    connect(cmdXPClose, &QPushButton::clicked, this, &QDialog::reject);
}

// Sees the keys of the six fields before they do, through the filters set in the constructor. F7
// is swallowed in each of them: in field 1 it opens the fetch types, in field 4 openPicker does
// nothing and the key still goes no further.
bool frmFunctionInput::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F7) {
        for (int i = 0; i < 6; ++i)
            if (o == txt[i]) {
                openPicker(i);
                return true;
            }
    }
    return QDialog::eventFilter(o, e);
}

// Each picker runs modally, and its answer replaces the field's whole text only when accepted;
// after a cancel the typed text stands.
void frmFunctionInput::openPicker(int index)
{
    switch (index) {
    case 0: {
        frmAccountWizard w(this);
        if (w.exec() == QDialog::Accepted)
            txt[0]->setText(w.argument());
        return;
    }
    case 1: {
        frmFilelList w(this);
        if (w.exec() == QDialog::Accepted)
            txt[1]->setText(w.code());
        return;
    }
    case 2: {
        frmCurrency w(this);
        if (w.exec() == QDialog::Accepted)
            txt[2]->setText(w.code());
        return;
    }
    default: return; // the year and periods have no picker
    }
}

QStringList frmFunctionInput::fields() const
{
    QStringList out;
    for (QLineEdit* t : txt)
        out << t->text();
    return out;
}

// An empty field is passed on as an empty string, so the list holds six entries whatever was
// filled in.
void frmFunctionInput::cmdXPOK_Click()
{
    writeFormula(target_, acctFormulaText(fields()));
    accept();
}

// ------------------------------------------------------------------ frmFunctionInput1

frmFunctionInput1::frmFunctionInput1(const FormulaTarget& target, QWidget* parent) : QDialog(parent), target_(target)
{
    borderless(this);
    auto* grid = new QGridLayout;
    const char* labels[] = {"表名：", "单元格名称：", "标签："};
    for (int i = 0; i < 3; ++i) {
        txt[i] = new QLineEdit(this);
        grid->addWidget(new QLabel(QString::fromUtf8(labels[i]), this), i, 0);
        grid->addWidget(txt[i], i, 1);
    }
    grid->addWidget(new QLabel(QStringLiteral("输入数字，如第一标签输入1"), this), 2, 2);
    cmdXPOK = new QPushButton(QStringLiteral("确定(&Q)"), this);
    cmdXPClose = new QPushButton(QStringLiteral("取消(&E)"), this);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel(QStringLiteral("REF_F函数表达式："), this));
    lay->addLayout(grid);
    lay->addLayout(ui::buttonRow({cmdXPOK, cmdXPClose}));
    connect(cmdXPOK, &QPushButton::clicked, this, &frmFunctionInput1::cmdXPOK_Click);
    connect(cmdXPClose, &QPushButton::clicked, this, &QDialog::reject);
}

void frmFunctionInput1::cmdXPOK_Click()
{
    // The order is table name, cell name, label, the same as that of the fields on the dialog.
    writeFormula(target_, refFFormulaText({txt[0]->text(), txt[1]->text(), txt[2]->text()}));
    accept();
}

} // namespace qz::selfreports
