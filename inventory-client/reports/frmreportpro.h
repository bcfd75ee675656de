#pragma once
// "自定义报表向导": defines a self-defined SQL report (name, statement with
// report keys, print template file) or edits one, by gReportMode. The keys
// are listed beside the statement for reference. Its routines are
// sqlreports.h.
#include <QDialog>

class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QToolBar;

namespace qz::ui {
class ListGrid;
}

namespace qz::inventory {

class frmSelfReportMain;

// The template filter of the file dialog.
inline constexpr char kTemplateFilter[] = "报表模板文件(*.grf)|*.grf";

class frmReportPro : public QDialog {
    Q_OBJECT
public:
    // list: the report list reloaded when the wizard closes (may be null).
    explicit frmReportPro(QWidget* parent = nullptr, frmSelfReportMain* list = nullptr);

    QMenuBar* menuBar = nullptr;
    QToolBar* Toolbar1 = nullptr;
    ui::ListGrid* vsf1 = nullptr;
    QLineEdit* txt1 = nullptr;
    QPushButton* PowerButton1 = nullptr; // "文件(&F)"
    QLineEdit* txtReportName = nullptr;
    QPlainTextEdit* txtSql = nullptr;

    bool loadKeyList();
    bool loadReport();
    // "文件(&F)": the open dialog; the chosen path replaces txt1.
    void chooseFile();
    // Validation, then a new report (insert) or report gReportId (update).
    bool insert();
    bool update();
    // "保存": by gReportMode, then "报表保存成功!" / "报表修改成功!".
    bool save();

    void done(int r) override;

private:
    bool validate();
    frmSelfReportMain* list_;
};

} // namespace qz::inventory
