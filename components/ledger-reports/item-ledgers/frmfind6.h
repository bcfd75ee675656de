#pragma once
// The item general ledger's filter window "核算项目总账-过滤条件" (the pattern
// of shared/filterwindow.h, without account levels): periods, the item class
// and a range of item codes with the class's item picker, account codes, the
// currency and "包括未过账凭证". OK lists the items of the class within the
// codes, by code, hands the list to frmResult6 and reports its first item;
// the result window pages through that list, calling find for each step,
// which reads this window's controls as they are at that moment.
#include "components/ledger-reports/item-ledgers/itempaging.h"
#include "components/ledger-reports/shared/filterwindow.h"

class QCheckBox;

namespace qz::ledger {

class FrmFind6 : public LedgerFilterWindow {
    Q_OBJECT
public:
    explicit FrmFind6(QWidget* parent = nullptr);

    QComboBox* PC0;        // "项目类别：" (item data: the class id)
    QLineEdit* txtItem[2]; // "项目代码：" from, to (txt(2), txt(3))
    QToolButton* ImgSeekItem[2];
    QCheckBox* Check4; // "包括未过账凭证"

    qint64 itemClassId() const;
    // The item picker of the chosen class for item box 0 or 1: the chosen
    // code, or an empty box when nothing was chosen.
    void chooseItem(int index);

    // The items of the chosen class within the item codes, by code; false
    // after a failed read (its message shown).
    bool readItems(QVector<ListedItem>& items);
    // The run for the item at the result window's position: title line,
    // paging buttons, rows, status text. True when it completed.
    bool find(qint32 itemId);

protected:
    bool prepareRun(QString& strSql) override;
    QString addMainSql() override;
    bool find(const QString& strSql) override;
    void showResult(const QString& description) override;
    bool resultVisible() const override;
    LedgerResultWindow* resultWindow() override;
    void readSetup(db::Connection& conn) override;

private:
    QVector<QPair<QString, qint64>> classes_;
};

// The run of the item general ledger.
ReportRun& itemLedgerRun();

// The loaded filter window, loading it (and running its set-up) when none is.
FrmFind6* frmFind6();
bool frmFind6Loaded();
// Unloads it, if it is loaded.
void unloadFrmFind6();

// report6: the filter window, modally (raised when it is on screen
// modeless); nothing while a run lasts.
void showItemLedger();

} // namespace qz::ledger
