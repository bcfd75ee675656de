#pragma once
// "自定义报表查询": runs report gReportId. The keys that occur in its
// statement are listed for their values (typed, or picked with F7 from an
// item class or a basic-data type); 确定 puts the values in, runs the
// statement read-only and shows the report's template with the rows in the
// print preview. Its routines are sqlreports.h.
#include "inventory-client/reports/sqlreports.h"
#include "platform/db/recordset.h"

#include <QDialog>
#include <memory>

class QPushButton;

namespace qz::report {
class Report;
}
namespace qz::ui {
class EntryGrid;
}

namespace qz::inventory {

class frmReportFind : public QDialog {
    Q_OBJECT
public:
    enum Col { kKey = 1, kKeyName, kClassId, kValue, kKind, kFieldType, kNumberName };

    explicit frmReportFind(QWidget* parent = nullptr);
    ~frmReportFind() override;

    ui::EntryGrid* fps1 = nullptr;
    QPushButton* cmdXPOK = nullptr;    // "确定(&Q)"
    QPushButton* cmdXPClose = nullptr; // "取消(&E)"

    // The run's limits (reportLimits() when the window opens; tests make
    // them small).
    db::QueryLimits limits = reportLimits();

    // Reads the statement and lists its keys.
    bool loadReportKeys();
    // F7: the picker of the active row's key.
    void chooseKeyValue();
    // The statement with the grid's values put in; nothing after the
    // message for a value that does not read as its type.
    std::optional<QString> replaceKeys();
    // A fresh report object with the stored template; false after a message.
    bool initReport();
    // "确定(&Q)": values, template, the read-only run, the preview. False
    // when nothing was shown.
    bool run();

    const QString& statement() const { return sql_; }
    // The rows of the last run.
    const db::Recordset& rows() const { return rows_; }
    report::Report* report() const { return report_.get(); }

private:
    QString sql_;
    db::Recordset rows_;
    std::unique_ptr<report::Report> report_;
};

} // namespace qz::inventory
