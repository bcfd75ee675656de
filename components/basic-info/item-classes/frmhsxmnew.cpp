/*
 * Collects the id, name and table name of a new class and has it created. The constructor ends by
 * proposing a table name, which the user may overwrite. A press of the add button runs isEmpty for
 * the input checks, then insert for the name rule and the database work, and at last the created
 * callback. Each step shows its own message and returns false to stop the chain, so the callback
 * runs only after a class was created.
 */
#include "components/basic-info/item-classes/frmhsxmnew.h"

#include "components/basic-info/item-classes/itemclasses.h"
#include "components/basic-info/mdlmain.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/entertab.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/numberbox.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qz::basicinfo {

namespace {

// Also used for the name and the table name, so a lone "0" is refused there as well. "00" passes
// here; for the class id the range check in isEmpty then catches it.
bool emptyOrZero(const QString& text)
{
    const QString t = text.trimmed();
    return t.isEmpty() || t == QLatin1String("0");
}

} // namespace

FrmHSXMNew::FrmHSXMNew(std::function<void()> created, QWidget* parent)
    : QDialog(parent), created_(std::move(created))
{
    setWindowTitle(QStringLiteral("核算项目"));
    setObjectName(QStringLiteral("frmHSXMNew"));
    ui::fixedDialog(this);

    txtType = new ui::NumberBox({0, 5, false}, this);
    txtType->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    txt[0] = new QLineEdit(this);
    txt[0]->setMaxLength(80);
    txt[1] = new QLineEdit(this);
    txt[1]->setMaxLength(63);
    cmdOK = new QPushButton(QStringLiteral("新增(&A)"), this);
    cmdClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    // In a QDialog, Enter would otherwise press an auto-default button, while here it is meant to
    // move between the fields.
    cmdOK->setAutoDefault(false);
    cmdClose->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("类别："), txtType);
    form->addRow(QStringLiteral("名称"), txt[0]);
    form->addRow(QStringLiteral("表名："), txt[1]);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(ui::buttonRow({cmdOK, cmdClose}));
    ui::enterMovesNext(txtType);
    ui::enterMovesNext(txt[0]);
    ui::enterMovesNext(txt[1]);

    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject); // Esc rejects too

    // Last, because it writes to txt[1] and may show a message box over this window.
    getTableName();
}

void FrmHSXMNew::getTableName()
{
    try {
        Scope s;
        txt[1]->setText(proposedClassTable(s.conn()));
    } catch (const db::DbError& e) {
        txt[1]->clear();
        ui::warn(this, state().gTitle, e.text());
    }
}

// True means that the inputs passed, false that one was refused. insert relies on this having run,
// as it converts the class id without checking the result.
bool FrmHSXMNew::isEmpty()
{
    const QString& title = state().gTitle;
    struct Check {
        QLineEdit* field;
        const char* message;
    };
    const Check checks[] = {
        {txtType, "类别不能为空或为零！"},
        {txt[0], "名称不能为空！"},
        {txt[1], "表名不能为空！"},
    };
    for (const Check& c : checks) {
        if (emptyOrZero(c.field->text())) {
            ui::warn(this, title, QString::fromUtf8(c.message));
            c.field->setFocus();
            return false;
        }
    }
    bool ok = false;
    const int id = txtType->text().trimmed().toInt(&ok);
    // Five digits can exceed the range: 32767 passes, 40000 is refused.
    if (!ok || id < 1 || id > 32767) {
        ui::warn(this, title, QStringLiteral("类别应在1-32767之间"));
        txtType->setFocus();
        return false;
    }
    return true;
}

bool FrmHSXMNew::insert()
{
    const QString& title = state().gTitle;
    NewItemClass c;
    c.id = txtType->text().trimmed().toInt();
    c.name = txt[0]->text().trimmed();
    c.table = txt[1]->text().trimmed();
    // The name becomes part of a CREATE TABLE statement, where it cannot be a bound parameter, so
    // it is checked before the database is touched.
    if (!isPlainName(c.table)) {
        ui::warn(this, title, QStringLiteral("表名只能由字母、数字和下划线组成，并以字母或下划线开头！"));
        txt[1]->setFocus();
        return false;
    }
    CreateClassResult result;
    try {
        Scope s;
        result = createItemClass(s.conn(), c);
    } catch (const db::DbError& e) {
        ui::critical(this, title, e.text());
        return false;
    }
    // Id, name, table name or a right code may be the one taken. The result does not tell which,
    // so no field gets the focus.
    if (result == CreateClassResult::Duplicate) {
        ui::warn(this, title, QStringLiteral("输入选项有重名！请核对"));
        return false;
    }
    return true;
}

bool FrmHSXMNew::cmdOK_Click()
{
    if (state().frmItem.txtIsUpdate != QLatin1String("0"))
        return false;
    if (!isEmpty() || !insert())
        return false;
    ui::info(this, state().gTitle, QStringLiteral("数据保存成功！"));
    // The callback is optional, and calling an empty std::function would throw.
    if (created_)
        created_();
    return true;
}

} // namespace qz::basicinfo
