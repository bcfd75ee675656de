#pragma once
// The template designer: a toolbar of editing commands, the canvas, the
// property panel and the field list over a report object's template. The
// designer edits a copy; commit() hands the template as the designer shows
// it to the report object. The windows that host it add saving, preview and
// page setup through commit(), preview() and pageSetup().
#include "platform/report/designercanvas.h"
#include "platform/report/designerpanel.h"
#include "platform/report/designerstate.h"
#include "platform/report/report.h"

#include <QWidget>

class QToolBar;

namespace qz::report {

class ReportDesigner : public QWidget {
    Q_OBJECT
public:
    explicit ReportDesigner(QWidget* parent = nullptr);

    // The report whose template the designer shows and edits; nullptr: none.
    void setReport(Report* report);
    Report* report() const { return report_; }
    // The report object takes the template as the designer shows it.
    void commit();

    // The template without records, as it prints.
    std::shared_ptr<ReportDocument> previewDocument() const;
    // The modal print preview of the template without records.
    void preview();
    // The page-setup dialog; what is chosen goes into the template shown.
    bool pageSetup();

    DesignState* state() const { return state_; }
    DesignCanvas* canvas() const { return canvas_; }
    PropertyPanel* properties() const { return panel_; }
    FieldList* fieldList() const { return fields_; }
    QToolBar* toolBar() const { return toolbar_; }

private:
    void bindField(const QString& name);

    Report* report_ = nullptr;
    DesignState* state_;
    DesignCanvas* canvas_;
    PropertyPanel* panel_;
    FieldList* fields_;
    QToolBar* toolbar_;
};

} // namespace qz::report
