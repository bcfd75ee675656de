#pragma once
// "基础数据导入导出向导": six pages that export one data kind to a workbook or
// import one sheet of a workbook into a kind, in append or overwrite mode.
// The window holds the choices, the loaded sheet and the lists; the export
// and the import are the plain routines of basicdataexport.h and
// basicdataimport.h. While an export or import works, the navigator's
// buttons and the window's close are off.
#include "finance-client/basicdataexport.h"
#include "finance-client/basicdatakinds.h"
#include "platform/office/workbookreader.h"
#include "platform/ui/listgrid.h"

#include <QDialog>
#include <QPointer>
#include <QVector>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace qz::ui {
class EntryGrid;
class Wizard;
}

namespace qz::finance {

class frmErrorMessage;

class frmInOutport : public QDialog {
    Q_OBJECT
public:
    // The pages, in navigator order.
    enum Page { WP1, WP2, WP3, WP4, WP5, WP6 };

    explicit frmInOutport(QWidget* parent = nullptr);
    ~frmInOutport() override;

    ui::Wizard* GWizNav = nullptr;
    QRadioButton* optOut = nullptr;
    QRadioButton* optIn = nullptr;
    QVector<QComboBox*> PC; // PC(0) export kind, PC(1) import kind, PC(2) sheet
    QLineEdit* txtOutFileName = nullptr;
    QPushButton* cmdOutButton = nullptr;
    QLineEdit* txtInFileName = nullptr;
    QPushButton* cmdInButton = nullptr;
    QRadioButton* OptImportMode1 = nullptr;
    QRadioButton* OptImportMode2 = nullptr;
    ui::EntryGrid* fps2 = nullptr; // column list: include, header, sheet column
    ui::EntryGrid* fps3 = nullptr; // field list, columns 1 to 8
    QPushButton* cmdUp = nullptr;
    QPushButton* cmdDown = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label7 = nullptr;
    QProgressBar* pb1 = nullptr;
    QPushButton* cmdError = nullptr;

    // 1 append, 0 overwrite.
    int intImportMode = 1;

    // The hidden working sheet: what the export saves.
    const ui::GridData& fps1() const { return fps1_; }
    // The sheet the import reads (row 0 the header row).
    const office::SheetData& loadedSheet() const { return sheet_; }
    // The field list as the last load or run left it.
    const QVector<basicdata::FieldLine>& fields() const { return fields_; }
    // The error list; it lives as long as the wizard.
    frmErrorMessage* errorList() const { return errorList_; }
    bool running() const { return running_; }

    bool loadDataTypes();
    bool loadFieldList();
    void loadSheetList();
    void loadSheet(int index);
    bool exportBasicInfo(int classId, const QString& table);
    bool exportMeasureUnit();
    // The import run over the loaded sheet; false when it was refused.
    bool importSheet();
    // The column list as the user arranged it.
    QVector<basicdata::ColumnLine> columnList() const;

    void moveUp();
    void moveDown();
    void chooseOutFile();
    void chooseInFile();
    void showErrors();

    // Escape and the close box do nothing while a run works.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void pageChange(int direction, int& target, bool& cancel);
    void setImportMode();
    void emptySheet();
    void swapColumnRows(int row, int other);
    bool saveSheet();
    // Reads the working sheet, saves it and reports the count; announce: the
    // status line says so first.
    bool runExport(const std::function<basicdata::ExportSheet(db::Connection&)>& read, bool announce);
    void setRunning(bool on);
    basicdata::DataKind chosenKind(int box) const;

    ui::GridData fps1_;
    office::SheetData sheet_;
    QVector<basicdata::FieldLine> fields_;
    frmErrorMessage* errorList_ = nullptr;
    QString lastFolder_;
    bool running_ = false;
};

// The command "基础资料导入导出" (administrators only, checked by the main
// window): the wizard, modally.
void openInOutport(QWidget* parent);

} // namespace qz::finance
