/*
 * Lists the report keys and hands the chosen one to the editor through the shared
 * sqlReportValues(): gKeyMode 0 for a new key, 1 with gKeyId for an existing one. Column 0 holds
 * each key's noid under an empty heading, and that is how a selected row leads back to its record.
 * The list is read again whenever the editor closes, saved or not, since several keys can be saved
 * while it is open.
 */
#include "inventory-client/reports/frmreportkey.h"

#include "inventory-client/reports/frmreportkeypro.h"
#include "inventory-client/reports/sqlreports.h"
#include "inventory-client/shell/app.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace qz::inventory {

frmReportKey::frmReportKey(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("报表关键字"));

    menuBar = new QMenuBar(this);
    QMenu* file = menuBar->addMenu(QStringLiteral("文件(&F)"));
    QAction* closeItem = ui::addMenuItem(file, this, QStringLiteral("MenuFileClose"), QStringLiteral("关闭"),
                                     QKeySequence(QStringLiteral("Ctrl+X")));
    connect(closeItem, &QAction::triggered, this, &QDialog::close);

    Toolbar1 = new QToolBar(this);
    auto add = [&](const char* caption, const char* key, auto slot) {
        QAction* a = Toolbar1->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(key));
        connect(a, &QAction::triggered, this, slot);
    };
    add("新增", "New", [this] { newKey(); });
    add("修改", "Update", [this] { editSelectedKey(); });
    add("删除", "Delete", [this] { deleteSelectedKey(); });
    add("关闭", "Exit", [this] { close(); });

    auto* frame = new QGroupBox(QStringLiteral("关键字"));
    auto* frameLayout = new QVBoxLayout(frame);
    vsf1 = new ui::ListGrid;
    vsf1->setCols(6);
    vsf1->setFixedRows(1);
    // Row 0 is the fixed heading, so a list of one row holds no keys.
    vsf1->setRows(1);
    const char* headers[] = {"", "关键字", "标题", "类据来源", "类别", "数据类型"};
    const int widths[] = {600, 1800, 2000, 1200, 1800, 1200};
    for (int c = 0; c < 6; ++c) {
        vsf1->setText(0, c, QString::fromUtf8(headers[c]));
        vsf1->setColWidth(c, widths[c]);
    }
    frameLayout->addWidget(vsf1);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addWidget(Toolbar1);
    layout->addWidget(frame, 1);
    resize(720, 420);

    getReportKey();
}

// A failed read that brought no rows leaves the old list standing; one that brought some shows
// them and still returns false.
bool frmReportKey::getReportKey()
{
    QVector<KeyListRow> rows;
    const bool ok = listReportKeys(this, rows);
    if (!ok && rows.isEmpty())
        return false;
    // Cutting back to the heading drops the old rows. Two keys then land in rows 1 and 2.
    vsf1->setRows(1);
    for (const KeyListRow& r : rows) {
        const int at = vsf1->rows();
        vsf1->setRows(at + 1);
        const QString cells[] = {QString::number(r.key.noid), r.key.fKey, r.key.fKeyName, r.source, r.className,
                                 r.fieldType};
        for (int c = 0; c < 6; ++c)
            vsf1->setText(at, c, cells[c]);
    }
    return ok;
}

int frmReportKey::selectedKey() const
{
    if (vsf1->rows() <= 1 || vsf1->row() < 1)
        return 0;
    return vsf1->text(vsf1->row(), 0).toInt();
}

void frmReportKey::openEditor()
{
    frmReportKeyPro editor(this);
    editor.exec();
    getReportKey();
}

void frmReportKey::newKey()
{
    // gKeyId keeps its old value; the editor loads a key only in mode 1.
    sqlReportValues().gKeyMode = 0;
    openEditor();
}

bool frmReportKey::editSelectedKey()
{
    const int id = selectedKey();
    // An id of 0 alone does not prove that nothing is selected, so the selection itself is tested
    // again.
    if (id == 0 && (vsf1->rows() <= 1 || vsf1->row() < 1))
        return false;
    // Both values must be set before the editor is created, because its constructor reads them.
    sqlReportValues().gKeyId = id;
    sqlReportValues().gKeyMode = 1;
    openEditor();
    return true;
}

bool frmReportKey::deleteSelectedKey()
{
    // deleteListRow() supplies the id of the row and gets the actual deletion as a callback, which
    // also leaves that id in gKeyId.
    return deleteListRow(this, vsf1, [this](qint32 id) {
        sqlReportValues().gKeyId = id;
        return deleteReportKey(this, id);
    });
}

} // namespace qz::inventory
