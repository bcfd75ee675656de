#pragma once
// What the template designer edits: its own copy of a template and the part
// of it that is selected. The canvas, the property panel and the field list
// all work on one state and repaint when it tells them it changed.
#include "platform/report/template.h"

#include <QObject>

namespace qz::report {

struct DesignSelection {
    enum Kind { None, Header, Footer, Grid, Control, Column } kind = None;
    int section = -1; // Header, Footer, Control: the section, 0-based
    bool footer = false; // Control: in a footer
    int index = -1;   // Control: in its section; Column: in the grid; 0-based
    bool operator==(const DesignSelection&) const = default;
};

class DesignState : public QObject {
    Q_OBJECT
public:
    explicit DesignState(QObject* parent = nullptr) : QObject(parent) {}

    const Template& tpl() const { return tpl_; }
    Template& edit() { return tpl_; }
    // Replaces the template and selects nothing.
    void reset(const Template& tpl);

    const DesignSelection& selection() const { return sel_; }
    void select(const DesignSelection& sel);
    // The selected parts; nullptr when the selection is of another kind.
    Section* selectedSection();
    qz::report::Control* selectedControl();
    DetailColumn* selectedColumn();
    // The section a new control goes into: the selected one, the selected
    // control's, or the first header (made when there is none).
    Section& targetSection(bool* footer, int* index);

    // Tells the views that the template changed.
    void touch() { emit changed(); }

    // Editing commands; each selects what it made and tells the views.
    void addControl(ControlKind kind, const QString& field = QString());
    void addSection(bool footer);
    void addColumn();
    void removeSelected();
    // A new field "f" + the next free number, of the text type; answers its index.
    int addField();
    void removeField(int index);
    // Renames a field and every column and field box bound to it; false when
    // the name is blank or taken by another field.
    bool renameField(int index, const QString& name);

signals:
    void changed();
    void selectionChanged();

private:
    Template tpl_;
    DesignSelection sel_;
};

} // namespace qz::report
