#pragma once
// The designer's side panels: the properties of what is selected (the
// report, a section, the detail grid, a control or a column), and the list
// of the record set's fields. Every edit goes into the design state at once.
// Editors carry object names after the members they edit ("columnTitle",
// "controlText", ...), so tests reach them.
#include "platform/report/designerstate.h"

#include <QWidget>

#include <functional>

class QStackedWidget;
class QTableWidget;

namespace qz::report {

class PropertyPanel : public QWidget {
    Q_OBJECT
public:
    explicit PropertyPanel(DesignState* state, QWidget* parent = nullptr);
    ~PropertyPanel() override;

    // The page on show: "report", "section", "grid", "control" or "column".
    QString currentPage() const;

private:
    void load();

    DesignState* state_;
    QStackedWidget* pages_;
    struct Editors;
    std::unique_ptr<Editors> editors_;
    bool storing_ = false;
};

class FieldList : public QWidget {
    Q_OBJECT
public:
    explicit FieldList(DesignState* state, QWidget* parent = nullptr);
    QTableWidget* table() const { return table_; }

signals:
    // A field's row was double-clicked.
    void fieldActivated(const QString& name);

private:
    void load();

    DesignState* state_;
    QTableWidget* table_;
    bool loading_ = false;
};

} // namespace qz::report
