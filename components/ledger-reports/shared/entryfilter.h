#pragma once
// The filter window of the reports that page through a list of entries
// (the detail ledger, the quantity-amount detail ledger): the common filter
// window (shared/filterwindow.h) with a period or date mode ("按期间查询",
// "按日期查询"), three options ("包括未过账凭证", "显示禁用科目" and the
// report's own "no movement, not shown" box), and the accounting items of one
// class ("显示核算项目明细", the class list, an item code range with the item
// picker). The entry list it selects: detail/ledgerentries.h.
#include "components/ledger-reports/mdlmain.h"
#include "components/ledger-reports/shared/filterwindow.h"

class QCheckBox;
class QDateEdit;
class QHBoxLayout;
class QRadioButton;

namespace qz::ledger {

struct EntryChoice;

class EntryFilterWindow : public LedgerFilterWindow {
    Q_OBJECT
public:
    // activeOnlyCaption: the caption of Check1, the report's "accounts
    // without movement left out" box.
    EntryFilterWindow(const QString& caption, ReportRun& run, const QString& activeOnlyCaption,
                      QWidget* parent = nullptr);

    QRadioButton* Option1; // "按期间查询"
    QRadioButton* Option2; // "按日期查询"
    QDateEdit* dtp[2];     // start and end day
    QCheckBox* Check4;     // "包括未过账凭证"
    QCheckBox* Check5;     // "显示禁用科目"
    QCheckBox* Check1;     // accounts without movement left out
    QCheckBox* Check2;     // "显示核算项目明细"
    QComboBox* PC0;        // the item class (item data: the class id)
    QLineEdit* txtItem[2]; // item codes from, to (txt(2), txt(3))
    QToolButton* ImgSeekItem[2];

    bool byDate() const;
    // Period mode or date mode, with the controls that go with it; the
    // hidden controls keep their values.
    void setDateMode(bool byDate);
    // The item picker for item box 0 or 1.
    void chooseItem(int index);

protected:
    // Period mode: the period check; date mode: the start day not after the
    // end day ("起始日期应小于或等于截止日期!").
    bool checkChoice() override;
    // The days (today) and the item classes.
    void readSetup(db::Connection& conn) override;
    // The entry list's conditions as the controls stand.
    virtual EntryChoice choice() const;
    // The entries the filter selects; false when the read failed (shown).
    bool readEntries(QVector<LedgerEntry>& entries);
    // For a window without accounting items and the activity switch: the
    // item class, item codes, "显示核算项目明细" and Check1 hidden.
    void hideItemOptions();

private:
    void itemChoiceEnabled();
    QHBoxLayout* itemRow_ = nullptr;
    QList<QWidget*> dateWidgets_;
};

} // namespace qz::ledger
