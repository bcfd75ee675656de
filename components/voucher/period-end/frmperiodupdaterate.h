#pragma once
// The exchange-rate adjustment wizard "期末调汇": page 1 takes the new rate of
// each foreign currency, page 2 the gain/loss account (picked with F7 or the
// magnifier; setting 56 keeps it), the voucher word and the explanation.
// "完成" checks what was typed, runs the adjustment (sp_WQ_adjustRate), shows
// its answer and closes; "&取消" closes.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;

namespace qz::ui {
class EntryGrid;
class Wizard;
} // namespace qz::ui

namespace qz::voucher {

class FrmPeriodUpdateRate : public QDialog {
    Q_OBJECT
public:
    // Columns of the currency grid.
    enum Column { kCode = 1, kName = 2, kCurrentRate = 3, kNewRate = 4 };

    // Adds the pages, opens page 1 and loads (getBasicInfo).
    explicit FrmPeriodUpdateRate(QWidget* parent = nullptr);

    ui::Wizard* GWizNav;
    ui::EntryGrid* fps1; // 币别, 名称, 当前汇率, 调整汇率; the currency id in column 1's stored id
    QFrame* Frame1;
    QLineEdit* txt0;     // the gain/loss account's code
    QToolButton* ImgSeek0;
    QCheckBox* Check1;   // "生成转账凭证": always generated
    QComboBox* PC0;      // voucher word: the name shown, the id as item data
    QLineEdit* txt1;     // explanation

    // The account id the field holds (0 none): the setting's account, the
    // picker's choice, or the account a typed code names (looked up by
    // "完成" as the picker would offer it).
    qint32 accountId() const { return accountId_; }

    // Fills the grid, the account field and the word list; false after a
    // failure.
    bool getBasicInfo();
    // F7 in the account field and the magnifier: the account picker.
    void getAccountInfo();
    // "完成": the checks, the run, then the window closes.
    void GWizNav_WizardFinished();
    void GWizNav_Cancel();
    // Writes the rates and setting 56, runs the adjustment and shows its
    // answer; true when the voucher was generated.
    bool periodEndAdjustRate();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void holdAccount(qint32 id, const QString& number);

    qint32 accountId_ = 0;
    QString accountNumber_; // the code of the held account, as shown when it was taken
};

// Shows the wizard modally over the active window.
void openPeriodUpdateRate();

} // namespace qz::voucher
