#pragma once
// The multi-column ledger's filter window "多栏式明细账" (the pattern of
// shared/filterwindow.h, without account codes and levels): a tab "多栏账"
// with the saved definitions and 新增, 修改, 删除, and a tab "查询条件" with
// the periods, the currency, an item class with a code range and its item
// picker (F7 or the magnifier, only with a class chosen), and
// "包括未过账凭证". OK lays out frmResult3's grid for the selected
// definition (a failed layout stops OK, the window staying as it is), hides
// the window and runs the ledger; a failed run shows the window again.
// Cancel always unloads the window.
#include "components/ledger-reports/multi-cols/frmmulticolsnew.h"
#include "components/ledger-reports/multi-cols/multicolslayout.h"
#include "components/ledger-reports/shared/filterwindow.h"

#include <optional>

class QCheckBox;

namespace qz::ui {
class ListGrid;
}

namespace qz::ledger {

class FrmFindInfo3 : public LedgerFilterWindow, public MultiColsDefinitionList {
    Q_OBJECT
public:
    explicit FrmFindInfo3(QWidget* parent = nullptr);

    ui::ListGrid* vsf1;       // the definitions: id, "多栏账", "类别", "fAccountId", "fItemclassId"
    QPushButton* cmd[3];      // "新增(&N)", "修改(&U)", "删除(&D)"
    QComboBox* PC0;           // "项目类别：" (item data: the class id; none on "不选择核算项目")
    QLineEdit* txtItem[2];    // "项目代码：" from, to (txt(2), txt(3))
    QToolButton* ImgSeekItem[2];
    QCheckBox* Check4;        // "包括未过账凭证"
    QLineEdit* Text1;         // hidden: the column ids of the last layout

    // Fills the list, the periods and both drop-downs; false after a
    // failure (shown).
    bool fillWindow();

    // MultiColsDefinitionList: the editor's hand-back after a save.
    int definitionRow() const override;
    void setDefinitionRow(int row) override;
    void getMultiColsInfo() override { fillWindow(); }

    // ---- commands ----
    void addDefinition();
    void changeDefinition();
    void deleteDefinition();
    // The item picker of the chosen class for item box 0 or 1; nothing with
    // "不选择核算项目" chosen.
    void chooseItem(int index);

    // The run into frmResult3 for the layout OK made; true when complete.
    bool find(const QString& strSql) override;
    // The name of the definition of the last OK.
    QString definitionName() const { return name_; }

protected:
    bool checkChoice() override { return true; }
    bool prepareRun(QString& strSql) override;
    QString addMainSql() override { return {}; }
    void showResult(const QString& description) override;
    bool resultVisible() const override;
    LedgerResultWindow* resultWindow() override;
    void readSetup(db::Connection& conn) override;
    void reject() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The selected data row; -1 when the list has none or the header is
    // selected.
    int selectedRow() const;
    // The editor, modally, in mode 0 (new) or 1 (change gMultiColsId);
    // gMultiColsId back to 0 after it.
    void openEditor(short mode);
    // The selected definition into gMultiColsId; false without one.
    bool getSelectedMultiCols();
    // "确定要删除吗?" for the selected definition; on Yes its id into
    // gMultiColsId. False without a selection or on No.
    bool confirmDeleteMultiCols();
    // Deletes definition gMultiColsId (an error shown with the warning icon).
    bool deleteMultiCols();

    QVector<MultiColsListRow> definitions_;
    QVector<QPair<QString, qint64>> classes_;
    std::optional<MultiColsLayout> layout_;
    QString name_;
};

// The run of the multi-column ledger.
ReportRun& multiColsRun();

// The loaded filter window, loading it (and filling it) when none is.
FrmFindInfo3* frmFindInfo3();
bool frmFindInfo3Loaded();
// Unloads it, if it is loaded.
void unloadFrmFindInfo3();

// report3: the filter window, modally (raised when it is on screen
// modeless); nothing while a run lasts.
void showMultiColsLedger();

} // namespace qz::ledger
