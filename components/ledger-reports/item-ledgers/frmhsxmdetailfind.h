#pragma once
// The item detail report's filter window "核算项目明细表-过滤条件" (the pattern
// of shared/filterwindow.h, without account levels): periods, the currency,
// the item class "项目类别：" with a range of item codes and the class's item
// picker, the account codes "会计科目：", "包括未过账凭证" and "汇总到上级科目".
// OK lists the items of the class within the codes, by code, hands the list
// to frmHSXMDetailResult and reports its first item; the result window pages
// through that list, calling find for each step, which reads this window's
// controls as they are at that moment.
#include "components/ledger-reports/item-ledgers/itempaging.h"
#include "components/ledger-reports/shared/filterwindow.h"

class QCheckBox;

namespace qz::ledger {

class FrmHSXMDetailFind : public LedgerFilterWindow {
    Q_OBJECT
public:
    explicit FrmHSXMDetailFind(QWidget* parent = nullptr);

    QComboBox* PC0;        // "项目类别：" (item data: the class id)
    QLineEdit* txtItem[2]; // "项目代码：" from, to (txt(2), txt(3))
    QToolButton* ImgSeekItem[2];
    QCheckBox* Check4; // "包括未过账凭证"
    QCheckBox* Check1; // "汇总到上级科目"

    qint64 itemClassId() const;
    // The item picker of the chosen class for item box 0 or 1: a chosen code
    // goes into the box; nothing chosen leaves it as it is; nothing without
    // class.
    void chooseItem(int index);

    // The items of the chosen class within the trimmed item codes, by code;
    // false after a failed read (its message shown).
    bool readItems(QVector<ListedItem>& items);
    // The run for the item at the result window's position: its caption,
    // paging buttons and lines. True when it completed.
    bool find();

protected:
    bool prepareRun(QString& strSql) override;
    QString addMainSql() override;
    bool find(const QString& strSql) override;
    void showResult(const QString& description) override;
    bool resultVisible() const override;
    LedgerResultWindow* resultWindow() override;
    void readSetup(db::Connection& conn) override;

private:
    QString strAccountSql_; // the account filter of the last OK
};

// The run of the item detail report.
ReportRun& itemDetailRun();

// The loaded filter window, loading it (and running its set-up) when none is.
FrmHSXMDetailFind* frmHSXMDetailFind();
bool frmHSXMDetailFindLoaded();
// Unloads it, if it is loaded.
void unloadFrmHSXMDetailFind();

// hsxmDetail: the filter window, modally (raised when it is on screen
// modeless); nothing while a run lasts.
void showItemDetail();

} // namespace qz::ledger
