#pragma once
// The currency editor "币别-新增" / "币别-修改": code, name, booking rate, the
// conversion direction, the rate kind and the amount decimals. It opens on
// gEditItemId (0 a new currency), stays open after each save in new mode
// and reloads the list that opened it, selecting its row again.
#include "components/voucher/masters/currency.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qz::voucher {

class FrmMoneyRateNew : public QDialog {
    Q_OBJECT
public:
    // opener: the list reloaded after each save (may be null).
    explicit FrmMoneyRateNew(MasterListOpener* opener, QWidget* parent = nullptr);

    QLineEdit* txt[4];     // code, name, rate, decimals
    QRadioButton* opt[2];  // "原币*汇率=本位币", "原币/汇率=本位币"
    QRadioButton* opt1[2]; // "固定汇率", "浮动汇率"
    QPushButton* cmdNew;   // "确定(&S)"
    QPushButton* cmdXPClose;
    QLineEdit* txtfInterId; // hidden: the id being changed; empty for a new currency

    // Takes gEditItemId: new mode for 0, otherwise loads that currency.
    void loadFromHandOver();
    bool getCurrencyInfo();
    // "确定(&S)": checks, then insertBill or updateBill. True when saved.
    bool cmdNew_Click();
    bool insertBill();
    bool updateBill();
    void clearAllItem();

    CurrencyInput input() const;

private:
    void focusField(const MasterAnswer& a);
    MasterListOpener* opener_;
};

} // namespace qz::voucher
