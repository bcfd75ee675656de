#pragma once
// "字段描述": the fields a bill type's view offers to template authors, as
// the designer's "字段描述" lists them afresh at every opening: a fixed dialog
// with one tab "字段描述" holding the grid vsf1 (a hidden empty column,
// "字段名", "字段说明" without full-width colons) and "确定(&Q)".
#include "common/programcontext.h"
#include "components/bill-print/billprintstore.h"

#include <QDialog>
#include <memory>

class QPushButton;
class QTabWidget;

namespace qz::ui {
class ListGrid;
}

namespace qz::billprint {

class frmFieldDescription : public QDialog {
    Q_OBJECT
public:
    explicit frmFieldDescription(QWidget* parent = nullptr);

    // One grid row per field, after the header row.
    void setFields(const QVector<ViewField>& fields);

    QTabWidget* tab = nullptr;
    ui::ListGrid* vsf1 = nullptr;
    QPushButton* cmdXPOK = nullptr;
};

// The designer's "字段描述" for handOver().gTemplateTypeId: the window with
// the fields read, not yet shown. Null when openDB failed (its message) or
// the reading failed (the error's description, warning).
std::unique_ptr<frmFieldDescription> fieldDescriptionWindow(const common::ProgramContext& context, QWidget* parent);
// fieldDescriptionWindow shown modally.
void showFieldDescription(const common::ProgramContext& context, QWidget* parent);

} // namespace qz::billprint
