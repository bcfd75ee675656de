#pragma once
// The item balance sheet's filter window "核算项目余额表-过滤条件" (the pattern
// of shared/filterwindow.h, one account, no levels): periods, the account
// "会计科目：", the currency, the item class "项目类别：" (the classes attached
// to the account), a range of item codes with the class's item picker and
// "包括未过账凭证", "本期未发生不显示", "余额为零不显示".
//
// The class list follows the account: leaving the account box, or picking
// an account, loads the account's classes and keeps the account's id (an
// unknown code, or an account without classes, empties the box when it is
// left). OK takes the account the box shows at that moment, loading it when
// the box holds another code than the one loaded, so a keyboard OK never
// runs the account loaded before. The run reads this window's controls as
// they are while it runs.
#include "components/ledger-reports/shared/filterwindow.h"

class QCheckBox;

namespace qz::ledger {

class FrmHSXMBalFind : public LedgerFilterWindow {
    Q_OBJECT
public:
    explicit FrmHSXMBalFind(QWidget* parent = nullptr);

    QComboBox* PC0;        // "项目类别：" (item data: the class id)
    QLineEdit* txtItem[2]; // "项目代码：" from, to (txt(2), txt(3))
    QToolButton* ImgSeekItem[2];
    QCheckBox* Check4; // "包括未过账凭证"
    QCheckBox* Check1; // "本期未发生不显示"
    QCheckBox* Check5; // "余额为零不显示"

    // The id of the account whose classes were loaded last (the box's tag);
    // 0 before any.
    qint64 accountTag() const { return accountTag_; }
    qint64 itemClassId() const;

    // The classes of the account with this code into the class list, its id
    // into the tag; false when the account is unknown or has no class (the
    // list then empty) or after a failed read (its message shown).
    bool loadAccountItemClasses(const QString& code);
    // Leaving the account box: a code that does not load empties the box.
    void accountLeft();
    void chooseAccount(int index) override;
    // The item picker of the chosen class for item box 0 or 1: the chosen
    // code, or an empty box when nothing was chosen; nothing without class.
    void chooseItem(int index);

    // The run (setGridHeader, one procedure call per period, lines and
    // totals); true when it completed.
    bool find(const QString& strSql) override;

protected:
    bool checkChoice() override;
    QString addMainSql() override;
    void showResult(const QString& description) override;
    bool resultVisible() const override;
    LedgerResultWindow* resultWindow() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    qint64 accountTag_ = 0;
    QString loadedCode_; // the code the tag was loaded from
};

// The run of the item balance sheet.
ReportRun& itemBalanceRun();

// The loaded filter window, loading it (and running its set-up) when none is.
FrmHSXMBalFind* frmHSXMBalFind();
bool frmHSXMBalFindLoaded();
// Unloads it, if it is loaded.
void unloadFrmHSXMBalFind();

// hsxmBal: the filter window, modally (raised when it is on screen
// modeless); nothing while a run lasts.
void showItemBalance();

} // namespace qz::ledger
