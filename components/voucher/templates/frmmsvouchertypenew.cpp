/*
 * Asks for a category name and either inserts a category or renames one, as gEditMode says. In
 * modify mode the constructor loads the old name by gInterId. After a successful save the dialog
 * stays open, turns to new mode and has the opener's list reloaded, so several categories can be
 * entered in a row.
 */
#include "components/voucher/templates/frmmsvouchertypenew.h"

#include "components/voucher/mdlmain.h"
#include "components/voucher/templates/msvouchertype.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/entertab.h"
#include "platform/ui/messagebox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qz::voucher {

namespace {

const QString kNewCaption = QStringLiteral("模式凭证类别-新增");
const QString kModifyCaption = QStringLiteral("模式凭证类别-修改");
constexpr int kNameLength = 255; // tblModuleVoucherType.fName

} // namespace

FrmMSVoucherTypeNew::FrmMSVoucherTypeNew(MasterListOpener* list, QWidget* parent) : QDialog(parent), list_(list)
{
    ui::fixedDialog(this);
    setWindowTitle(kNewCaption);
    txt = new QLineEdit(this);
    txt->setMaxLength(kNameLength);
    cmdSave = new QPushButton(QStringLiteral("保存(&S)"), this);
    cmdClose = new QPushButton(QStringLiteral("关闭(&X)"), this);
    auto* line = new QHBoxLayout;
    line->addWidget(new QLabel(QStringLiteral("名称："), this));
    line->addWidget(txt, 1);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(line);
    lay->addLayout(ui::buttonRow({cmdSave, cmdClose}));
    ui::enterMovesNext(txt);
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    resize(340, sizeHint().height());

    // Mode and id must be set in the module state before the dialog is constructed.
    if (state().gEditMode == 1) {
        setWindowTitle(kModifyCaption);
        getInfo();
    }
}

bool FrmMSVoucherTypeNew::getInfo()
{
    const qint32 id = state().gInterId;
    std::optional<QString> name;
    if (!runMasterRoutine(this, [&](db::Connection& c) {
            name = readMSVoucherTypeName(c, id);
            return MasterAnswer{};
        }))
        return false;
    // An id without a category leaves the box empty and still counts as success.
    txt->setText(name.value_or(QString()));
    return true;
}

bool FrmMSVoucherTypeNew::cmdSave_Click()
{
    ModuleState& st = state();
    // A name of spaces alone trims to empty and is refused; otherwise the trimmed text is stored.
    const QString name = txt->text().trimmed();
    if (name.isEmpty()) {
        ui::warn(this, st.gTitle, mstype::kNoName);
        txt->setFocus();
        return false;
    }
    // Copied before saving, because gEditMode is reset below while the message and title still
    // depend on the old mode.
    const bool modify = st.gEditMode == 1;
    const qint32 id = st.gInterId;
    const bool saved = runMasterRoutine(this, [&](db::Connection& c) {
        return modify ? renameMSVoucherType(c, id, name) : insertMSVoucherType(c, name);
    });
    if (!saved)
        return false;
    ui::info(this, st.gTitle, modify ? QStringLiteral("数据修改成功！") : QStringLiteral("数据保存成功！"));
    txt->clear();
    txt->setFocus();
    // Without this the next save after a modify would rename the same category again instead of
    // inserting one.
    st.gEditMode = 0;
    if (modify)
        setWindowTitle(kNewCaption);
    // The dialog may be opened without a list; then there is nothing to reload.
    if (list_)
        reloadKeepingRow(*list_);
    return true;
}

} // namespace qz::voucher
