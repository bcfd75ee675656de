#pragma once
// frmSelfReportMain: the list of self-defined reports, opened by
// clsSelfReport.cwSelfReport. Reports are created, opened for design in the
// report editor and deleted here; the SQL lives in reportlist.cpp.
#include <QDialog>

class QPushButton;
class QTabWidget;

namespace qz::ui {
class ListGrid;
}

namespace qz::selfreports {

class frmSelfReportMain : public QDialog {
    Q_OBJECT
public:
    // Columns of the list.
    enum Column { ColId = 0, ColName = 1, ColSaver = 2, ColDate = 3, ColShown = 4, ColCount = 5 };

    explicit frmSelfReportMain(QWidget* parent = nullptr);
    ~frmSelfReportMain() override;

    // Fills the list from the table (the rows read before an error stay).
    void getReport();
    // Reloads the list and keeps the current row where it still exists (the
    // editor closing while the list is open).
    void reloadKeepingRow();

    // The current report row's id into gReportId; false, and nothing set,
    // without a current report row.
    bool takeCurrentReport();
    void openForDesign(); // "打开(&O)", "修改(&U)", double-click
    void newReport();     // "新增(&N)"
    void deleteReport();  // "删除(&D)"

    QTabWidget* SSTab1 = nullptr;
    ui::ListGrid* vsf1 = nullptr;
    QPushButton* cmdXPOK = nullptr;
    QPushButton* cmdXPClose = nullptr;
    QPushButton* cmd[3] = {nullptr, nullptr, nullptr};
};

// The list window while it is open; nullptr otherwise.
frmSelfReportMain* openReportList();

// Opens the list modally, maximised; returns when it closes.
void showReportList();

} // namespace qz::selfreports
