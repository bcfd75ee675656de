#pragma once
// The detail ledger's filter window "明细分类账-过滤条件" (the pattern of
// shared/filterwindow.h) and its query find. Besides the periods the window
// takes a range of days ("按日期查询"), and it may go down to the items of
// one accounting-item class. OK builds the entry list (module state
// gEntries) and reports its first entry; the result window walks the list,
// calling find for each step, which reads this window's controls as they
// are at that moment.
#include "components/ledger-reports/detail/ledgerentries.h"
#include "components/ledger-reports/mdlmain.h"
#include "components/ledger-reports/shared/filterwindow.h"

class QCheckBox;
class QDateEdit;
class QHBoxLayout;
class QRadioButton;

namespace qz::ledger {


class FrmFind2 : public LedgerFilterWindow {
    Q_OBJECT
public:
    explicit FrmFind2(QWidget* parent = nullptr);

    QRadioButton* Option1; // "按期间查询"
    QRadioButton* Option2; // "按日期查询"
    QDateEdit* dtp[2];     // start and end day
    QCheckBox* Check4;     // "包括未过账凭证"
    QCheckBox* Check5;     // "显示禁用科目"
    QCheckBox* Check1;     // "本期未发生不显示"
    QCheckBox* Check2;     // "显示核算项目明细"
    QComboBox* PC0;        // the item class (item data: the class id)
    QLineEdit* txtItem[2]; // item codes from, to (txt(2), txt(3))
    QToolButton* ImgSeekItem[2];

    bool byDate() const;
    // Period mode or date mode, with the controls that go with it.
    void setDateMode(bool byDate);
    // The item picker for item box 0 or 1.
    void chooseItem(int index);

    // Builds the entry list (the list in place is kept when the building
    // fails or finds nothing); answers an empty text.
    QString addMainSql() override;
    // Reports the entry at gItemIndex, the account intAccountId, into
    // frmResult2 and sets gReportType, gReportTitleTip and gPrintSubTitle.
    // True when the grid was filled.
    bool find(qint32 intAccountId);

protected:
    // What the entry list is read with: the window's controls.
    virtual EntryChoice choice() const;
    // For a window without accounting items and the activity switch: the
    // item class, item codes, "显示核算项目明细" and "本期未发生不显示" hidden.
    void hideItemOptions();
    bool checkChoice() override;
    bool prepareRun(QString& strSql) override;
    bool find(const QString& strSql) override;
    void showResult(const QString& description) override;
    bool resultVisible() const override;
    void readSetup(db::Connection& conn) override;

private:
    // The entries the filter selects; false when the read failed (shown).
    bool readEntries(QVector<LedgerEntry>& entries);
    void itemChoiceEnabled();
    QHBoxLayout* itemRow_ = nullptr;
    QList<QWidget*> dateWidgets_;
};

// The loaded filter window, loading it (and running its set-up) when none is.
FrmFind2* frmFind2();
bool frmFind2Loaded();
// Unloads it, if it is loaded.
void unloadFrmFind2();

// report2: the filter window, modally (raised when it is on screen
// modeless).
void showDetailLedger();

} // namespace qz::ledger
