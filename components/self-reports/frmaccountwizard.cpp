/*
 * Lets the user pick an account or account range and item ranges per class, and turns them into
 * one argument string. An account field's code is looked up when the field loses focus; the class
 * names and ids found become the choices of grid columns 1 and 2. Choosing a name in column 1 sets
 * the hidden id in column 2, and the item picker needs that id, so work runs from account to class
 * to item. OK reads both fields and the grid rows into argument_, which stays readable after the
 * dialog closes.
 */
#include "components/self-reports/frmaccountwizard.h"

#include "components/self-reports/fetchlists.h"
#include "components/self-reports/functiontexts.h"
#include "components/self-reports/pickers.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/icons.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace qz::selfreports {

frmAccountWizard::frmAccountWizard(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("取数科目向导"));
    auto* fields = new QGridLayout;
    const char* labels[] = {"科目：", "至"};
    for (int i = 0; i < 2; ++i) {
        txt[i] = new QLineEdit(this);
        txt[i]->installEventFilter(this);
        magnifier[i] = new QToolButton(this);
        magnifier[i]->setIcon(ui::magnifierIcon());
        magnifier[i]->setFocusPolicy(Qt::NoFocus);
        fields->addWidget(new QLabel(QString::fromUtf8(labels[i]), this), 0, i * 3);
        fields->addWidget(txt[i], 0, i * 3 + 1);
        fields->addWidget(magnifier[i], 0, i * 3 + 2);
        connect(magnifier[i], &QToolButton::clicked, this, [this, i] {
            // The button takes no focus itself, so the field is focused by hand; leaving it later
            // then raises the FocusOut that loads the picked account's classes.
            txt[i]->setFocus(Qt::OtherFocusReason);
            getBasicInfo(i);
        });
    }
    fps1 = new ui::EntryGrid(this);
    fps1->setColumnCount(4);
    fps1->setRowCount(1);
    const char* headers[] = {"核算项目类别", "fItemclassId", "项目代码(从)", "项目代码(至)"};
    for (int c = 1; c <= 4; ++c) {
        fps1->setHeaderText(c, QString::fromUtf8(headers[c - 1]));
        fps1->setColumnWidth(c, 1800);
    }
    // Hidden from the user but read by getBasicInfoHSXM, which hands the id to the item picker.
    fps1->setColumnHidden(ColClassId, true);
    fps1->setColumnType(ColFrom, ui::CellType::dropDown());
    fps1->setColumnType(ColTo, ui::CellType::dropDown());
    setClassLists({}, {});

    cmdInsert = new QPushButton(QStringLiteral("插入行"), this);
    cmdXPOK = new QPushButton(QStringLiteral("确定(&Q)"), this);
    cmdXPClose = new QPushButton(QStringLiteral("取消(&E)"), this);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(fields);
    lay->addWidget(new QLabel(QStringLiteral("核算项目："), this));
    lay->addWidget(fps1, 1);
    lay->addLayout(ui::buttonRow({cmdInsert, cmdXPOK, cmdXPClose}));
    ui::fixedDialog(this);
    resize(640, 360);

    connect(cmdInsert, &QPushButton::clicked, this, &frmAccountWizard::insertRow);
    connect(cmdXPOK, &QPushButton::clicked, this, &frmAccountWizard::cmdXPOK_Click);
    connect(cmdXPClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(fps1, &ui::EntryGrid::keyDown, this, [this](int& key, Qt::KeyboardModifiers) {
        if (key != Qt::Key_F7)
            return;
        getBasicInfoHSXM();
        key = 0;
    });
    connect(fps1, &ui::EntryGrid::comboDropDown, this, [this](int col, int) {
        if (col == ColFrom || col == ColTo)
            getBasicInfoHSXM();
    });
    connect(fps1, &ui::EntryGrid::comboCloseUp, this, [this](int col, int row, int index) {
        if (col == ColClass && index >= 0)
            classChosen(row, index);
    });
}

bool frmAccountWizard::eventFilter(QObject* o, QEvent* e)
{
    for (int i = 0; i < 2; ++i) {
        if (o != txt[i])
            continue;
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F7) {
            getBasicInfo(i);
            return true;
        }
        // A field left empty is skipped and the lists loaded before stay. Unlike F7, which is
        // swallowed, the focus event still goes on to the base class and so to the field itself.
        if (e->type() == QEvent::FocusOut && !txt[i]->text().isEmpty())
            getHSXMDetail(i);
    }
    return QDialog::eventFilter(o, e);
}

void frmAccountWizard::getBasicInfo(int index)
{
    const QString code = pickAccountCode(this);
    if (code.isEmpty())
        return;
    txt[index]->setText(code);
    if (index == 0 && txt[1]->text().isEmpty())
        txt[1]->setText(code);
}

void frmAccountWizard::getHSXMDetail(int index)
{
    QStringList names, ids;
    if (readAccountClasses(reportState(), txt[index]->text().trimmed(), names, ids))
        setClassLists(names, ids);
}

// The two lists run in parallel: entry n of ids must belong to entry n of names, since classChosen
// carries the bare index from one column to the other. With the third name chosen, index 2 selects
// the third id.
void frmAccountWizard::setClassLists(const QStringList& names, const QStringList& ids)
{
    names_ = names;
    ids_ = ids;
    fps1->setColumnType(ColClass, ui::CellType::combo(names, ids));
    fps1->setColumnType(ColClassId, ui::CellType::combo(ids));
}

void frmAccountWizard::classChosen(int row, int index)
{
    fps1->setComboIndex(ColClassId, row, index);
    fps1->view()->viewport()->update();
}

void frmAccountWizard::getBasicInfoHSXM()
{
    const int column = fps1->activeCol();
    const int row = fps1->activeRow();
    if ((column != ColFrom && column != ColTo) || row < 1)
        return;
    // Without a class chosen in this row there is no id to pick by, so no picker opens.
    const QString classId = fps1->text(ColClassId, row).trimmed();
    if (classId.isEmpty())
        return;
    const QString code = pickItemCode(short(classId.toInt()), this);
    if (code.isEmpty())
        return;
    fps1->setText(column, row, code);
    // Picking a start code also fills an empty end code, giving a range of one item; an end code
    // already there is kept.
    if (column == ColFrom && fps1->text(ColTo, row).isEmpty())
        fps1->setText(ColTo, row, code);
}

void frmAccountWizard::insertRow()
{
    fps1->setRowCount(fps1->rowCount() + 1);
}

void frmAccountWizard::cmdXPOK_Click()
{
    QVector<WizardItemRow> rows;
    for (int row = 1; row <= fps1->rowCount(); ++row)
        rows << WizardItemRow{fps1->text(ColClass, row), fps1->text(ColFrom, row), fps1->text(ColTo, row)};
    // Rows go over as they stand, blank ones included, and without the id column. The string is
    // stored before accept ends the dialog.
    argument_ = accountArgument(txt[0]->text(), txt[1]->text(), rows);
    accept();
}

} // namespace qz::selfreports
