/*
 * Edits one currency: code, name, rate, decimals, the direction of conversion and whether the rate
 * is fixed. The constructor sets the defaults with clearAllItem and then calls loadFromHandOver,
 * which overwrites them with stored values if state().gEditItemId names a currency. Saving turns
 * the fields into a CurrencyInput, checks it and lets saveMasterEditor use insertBill or
 * updateBill. The hidden txtfInterId carries the id between these steps.
 */
#include "components/voucher/masters/frmmoneyratenew.h"

#include "components/voucher/mdlmain.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/entertab.h"
#include "platform/ui/messagebox.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qz::voucher {

FrmMoneyRateNew::FrmMoneyRateNew(MasterListOpener* opener, QWidget* parent) : QDialog(parent), opener_(opener)
{
    ui::fixedDialog(this);
    setWindowTitle(QStringLiteral("币别-新增"));
    const char* labels[] = {"币别代码*：", "币别名称*：", "记账汇率：", "金额小数位数："};
    auto* fields = new QGridLayout;
    for (int i = 0; i < 4; ++i)
        txt[i] = new QLineEdit(this);
    txt[0]->setMaxLength(kCurrencyCodeLength);
    txt[1]->setMaxLength(kCurrencyNameLength);
    txt[2]->setMaxLength(30);
    txt[3]->setMaxLength(10);

    // The two pairs of radio buttons need separate parents, because Qt makes buttons with the same
    // parent exclude each other; in one box only one of the four could be checked. By the
    // captions, 100 at a rate of 0.5 becomes 50 with the first direction and 200 with the second.
    auto* direction = new QGroupBox(QStringLiteral("折算方式"), this);
    opt[0] = new QRadioButton(QStringLiteral("原币*汇率=本位币"), direction);
    opt[1] = new QRadioButton(QStringLiteral("原币/汇率=本位币"), direction);
    auto* dl = new QVBoxLayout(direction);
    dl->addWidget(opt[0]);
    dl->addWidget(opt[1]);
    auto* kind = new QGroupBox(this);
    opt1[0] = new QRadioButton(QStringLiteral("固定汇率"), kind);
    opt1[1] = new QRadioButton(QStringLiteral("浮动汇率"), kind);
    auto* kl = new QVBoxLayout(kind);
    kl->addWidget(opt1[0]);
    kl->addWidget(opt1[1]);
    auto* options = new QHBoxLayout;
    options->addWidget(direction);
    options->addWidget(kind);

    int row = 0;
    // Only the first three fields are placed here; the fourth goes below the option boxes, so row
    // runs on after the loop.
    for (int i = 0; i < 3; ++i, ++row) {
        fields->addWidget(new QLabel(QString::fromUtf8(labels[i]), this), row, 0);
        fields->addWidget(txt[i], row, 1);
    }
    fields->addLayout(options, row++, 0, 1, 2);
    fields->addWidget(new QLabel(QString::fromUtf8(labels[3]), this), row, 0);
    fields->addWidget(txt[3], row, 1);

    cmdNew = new QPushButton(QStringLiteral("确定(&S)"), this);
    cmdXPClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    txtfInterId = new QLineEdit(this);
    txtfInterId->hide();

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(fields);
    lay->addLayout(ui::buttonRow({cmdNew, cmdXPClose}));
    for (QLineEdit* e : txt)
        ui::enterMovesNext(e);
    connect(cmdNew, &QPushButton::clicked, this, [this] { cmdNew_Click(); });
    connect(cmdXPClose, &QPushButton::clicked, this, &QDialog::reject);

    // The defaults must come first, since in the other order they would wipe the values just
    // loaded.
    clearAllItem();
    loadFromHandOver();
}

// The hidden field is set before getCurrencyInfo, which reads its id from there. Id 0 gives an
// empty field, and the defaults stand as a new currency.
void FrmMoneyRateNew::loadFromHandOver()
{
    const qint32 id = state().gEditItemId;
    txtfInterId->setText(id == 0 ? QString() : QString::number(id));
    if (txtfInterId->text().isEmpty()) {
        setWindowTitle(QStringLiteral("币别-新增"));
        return;
    }
    getCurrencyInfo();
    setWindowTitle(QStringLiteral("币别-修改"));
}

// False means that the read itself failed. A currency that is not found counts as true and changes
// no field.
bool FrmMoneyRateNew::getCurrencyInfo()
{
    std::optional<CurrencyRow> row;
    const qint32 id = txtfInterId->text().toInt();
    if (!runMasterRoutine(this, [&](db::Connection& c) {
            row = readCurrency(c, id);
            return MasterAnswer{};
        }))
        return false;
    if (!row)
        return true; // a currency deleted meanwhile: the fields stay as they are
    txt[0]->setText(row->code);
    txt[1]->setText(row->name);
    txt[2]->setText(row->rate.toString());
    txt[3]->setText(row->scale);
    // The button index runs against the stored value: 0 checks opt1[1], floating, and 1 checks
    // opt1[0], fixed. Another value leaves the choice as it was. For the direction, "*" means
    // multiply and anything else divide.
    if (row->fixedRate == 0)
        opt1[1]->setChecked(true);
    else if (row->fixedRate == 1)
        opt1[0]->setChecked(true);
    (row->direction == QLatin1String("*") ? opt[0] : opt[1])->setChecked(true);
    return true;
}

// Rate and decimals are passed as the text typed; nothing is converted to a number here, so the
// checks behind this see exactly what the user entered.
CurrencyInput FrmMoneyRateNew::input() const
{
    CurrencyInput in;
    in.code = txt[0]->text();
    in.name = txt[1]->text();
    in.rate = txt[2]->text();
    in.scale = txt[3]->text();
    in.fixedRate = opt1[0]->isChecked();
    in.multiply = opt[0]->isChecked();
    return in;
}

// The answer's focus value is used directly as the index into txt: 0 code, 1 name, 2 rate, 3
// decimals. The range test keeps other values from reaching outside the array.
void FrmMoneyRateNew::focusField(const MasterAnswer& a)
{
    if (a.focus >= 0 && a.focus < 4)
        txt[a.focus]->setFocus();
}

// Despite the name this is the save, for a new currency and a changed one alike. Input that fails
// the check stops here, with a message and the cursor in the field concerned, before the database
// is used.
bool FrmMoneyRateNew::cmdNew_Click()
{
    const MasterAnswer checked = checkCurrencyInput(input());
    if (!checked.done()) {
        ui::warn(this, state().gTitle, checked.text);
        focusField(checked);
        return false;
    }
    return saveMasterEditor({this, opener_, txtfInterId, QStringLiteral("币别-新增"), [this] { return insertBill(); },
                             [this] { return updateBill(); }, [this] { clearAllItem(); }});
}

// The id of the new row is written to the hidden field only on success, so after a failure the
// editor still stands on a new currency and the input can be corrected and saved again.
bool FrmMoneyRateNew::insertBill()
{
    const CurrencyInput in = input();
    qint32 id = 0;
    MasterAnswer a;
    const bool ok = runMasterRoutine(this, [&](db::Connection& c) { return insertCurrency(c, in, &id); }, &a);
    if (ok)
        txtfInterId->setText(QString::number(id));
    else
        focusField(a);
    return ok;
}

bool FrmMoneyRateNew::updateBill()
{
    const CurrencyInput in = input();
    const qint32 id = txtfInterId->text().toInt();
    MasterAnswer a;
    const bool ok = runMasterRoutine(this, [&](db::Connection& c) { return updateCurrency(c, id, in); }, &a);
    if (!ok)
        focusField(a);
    return ok;
}

// Serves both as the starting state and as the reset step of a save: rate 1, 2 decimals, multiply,
// floating. It leaves txtfInterId alone, so it does not by itself switch the editor to a new
// currency.
void FrmMoneyRateNew::clearAllItem()
{
    txt[0]->clear();
    txt[1]->clear();
    txt[2]->setText(QStringLiteral("1"));
    txt[3]->setText(QStringLiteral("2"));
    opt[0]->setChecked(true);
    opt1[1]->setChecked(true);
    txt[0]->setFocus();
}

} // namespace qz::voucher
