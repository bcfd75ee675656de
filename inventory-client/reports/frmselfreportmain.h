#pragma once
// "自定义报表": the list of self-defined SQL reports, from which a report is
// run (frmreportfind.h), added or edited (frmreportpro.h), deleted, and the
// report keys kept (frmreportkey.h).
#include <QDialog>

class QPushButton;

namespace qz::ui {
class ListGrid;
}

namespace qz::inventory {

class frmSelfReportMain : public QDialog {
    Q_OBJECT
public:
    explicit frmSelfReportMain(QWidget* parent = nullptr);

    ui::ListGrid* vsf1 = nullptr;
    QPushButton* cmdXPOK = nullptr;    // "打开(&O)"
    QPushButton* cmdXPClose = nullptr; // "关闭(&E)"
    QPushButton* cmd[4] = {};          // "新增(&N)", "修改(&U)", "删除(&D)", "关键字(&K)"

    // Reloads the list from tblSelfReport; false after a failed read.
    bool getReport();
    // Sets gReportId from the current row; false without a report row.
    bool getSelectedReport();
    // "打开(&O)": runs the current report; false without one.
    bool openReport();
    // "新增(&N)" and "修改(&U)": the wizard, modally.
    void newReport();
    bool editReport();
    // "删除(&D)": asks, deletes, says "删除成功!" and drops the row.
    bool deleteReport();
    // "关键字(&K)": the key list, modally.
    void openKeys();
};

} // namespace qz::inventory
