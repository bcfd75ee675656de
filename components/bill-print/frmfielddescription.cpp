/*
 * Builds the dialog that lists a bill type's view fields and fills its grid from the database.
 * fieldDescriptionWindow takes the type from the hand-over, reads the fields in a session of its
 * own and creates the dialog once the reading succeeded, so a failure leaves no half-filled
 * window. The grid holds texts copied in by setFields, and showing it needs no connection.
 */
#include "components/bill-print/frmfielddescription.h"

#include "components/bill-print/billprint.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/listgrid.h"

#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qz::billprint {

namespace {

constexpr int kEmpty = 0, kName = 1, kDescription = 2;

} // namespace

frmFieldDescription::frmFieldDescription(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFieldDescription"));
    setWindowTitle(QStringLiteral("字段描述"));
    // fixed size, a title and no buttons on it: "确定(&Q)" closes it
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    tab = new QTabWidget(this);
    // Created without a parent: addTab below reparents the grid, and the tab widget then deletes
    // it.
    vsf1 = new ui::ListGrid;
    vsf1->setObjectName(QStringLiteral("vsf1"));
    tab->addTab(vsf1, QStringLiteral("字段描述"));
    layout->addWidget(tab, 1);
    cmdXPOK = new QPushButton(QStringLiteral("确定(&Q)"), this);
    cmdXPOK->setObjectName(QStringLiteral("cmdXPOK"));
    cmdXPOK->setDefault(true);
    connect(cmdXPOK, &QPushButton::clicked, this, &QDialog::accept);
    layout->addLayout(ui::buttonRow({cmdXPOK}));

    vsf1->setCols(3);
    vsf1->setFixedRows(1);
    vsf1->setRows(1);
    vsf1->setText(0, kName, QStringLiteral("字段名"));
    vsf1->setText(0, kDescription, QStringLiteral("字段说明"));
    vsf1->setColWidth(kEmpty, 900);
    vsf1->setColWidth(kName, 1905);
    vsf1->setColWidth(kDescription, 2820);
    vsf1->setColHidden(kEmpty, true);
    // Row heights are twips, 360 being 24 pixels at 96 dpi, while setFixedSize below counts
    // pixels.
    vsf1->setRowHeight(0, 360);
    setFixedSize(420, 420);
}

void frmFieldDescription::setFields(const QVector<ViewField>& fields)
{
    // Row 0 is the header, so field i goes to row i + 1: three fields make four rows, none leaves
    // the header alone.
    vsf1->setRows(1 + int(fields.size()));
    for (int i = 0; i < fields.size(); ++i) {
        vsf1->setText(i + 1, kName, fields[i].name);
        vsf1->setText(i + 1, kDescription, fields[i].description);
    }
}

std::unique_ptr<frmFieldDescription> fieldDescriptionWindow(const common::ProgramContext& context, QWidget* parent)
{
    // Declared outside the block so that the fields outlive the session, which ends before the
    // window is built.
    QVector<ViewField> fields;
    {
        auto session = context.open(parent);
        if (!session)
            return nullptr;
        const int typeId = handOver().gTemplateTypeId;
        if (!session.run([&](db::Connection& c) { fields = readViewFields(c, typeId); }, ui::Icon::Warning))
            return nullptr;
    }
    auto w = std::make_unique<frmFieldDescription>(parent);
    w->setFields(fields);
    return w;
}

void showFieldDescription(const common::ProgramContext& context, QWidget* parent)
{
    if (auto w = fieldDescriptionWindow(context, parent))
        w->exec();
}

} // namespace qz::billprint
