/*
 * Puts a toolbar, the canvas, the property panel and the field list around one shared DesignState.
 * The widgets do not pass edits to each other: they change the state and listen to it, and only a
 * field activated in the list comes back here, to bindField(). setReport() loads the state from a
 * report's template; the report sees the edits again when commit() runs, which preview() does
 * first.
 */
#include "platform/report/designer.h"

#include "platform/report/printpreview.h"

#include <QAction>
#include <QScrollArea>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

namespace qz::report {

ReportDesigner::ReportDesigner(QWidget* parent) : QWidget(parent)
{
    state_ = new DesignState(this);
    // The three views are made without a parent; the scroll area and the splitter below take them
    // over and delete them.
    canvas_ = new DesignCanvas(state_);
    panel_ = new PropertyPanel(state_);
    fields_ = new FieldList(state_);
    toolbar_ = new QToolBar(this);
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextOnly);

    auto command = [this](const QString& text, const char* name, auto f) {
        QAction* a = toolbar_->addAction(text);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, f);
        return a;
    };
    command(QStringLiteral("文本框"), "addText", [this] { state_->addControl(ControlKind::StaticText); });
    command(QStringLiteral("字段框"), "addField", [this] { state_->addControl(ControlKind::FieldBox); });
    command(QStringLiteral("系统变量框"), "addSystem", [this] { state_->addControl(ControlKind::SystemBox); });
    command(QStringLiteral("线条"), "addLine", [this] { state_->addControl(ControlKind::Line); });
    command(QStringLiteral("方框"), "addBox", [this] { state_->addControl(ControlKind::Box); });
    toolbar_->addSeparator();
    command(QStringLiteral("增加报表头"), "addHeader", [this] { state_->addSection(false); });
    command(QStringLiteral("增加报表尾"), "addFooter", [this] { state_->addSection(true); });
    command(QStringLiteral("增加列"), "addColumn", [this] { state_->addColumn(); });
    toolbar_->addSeparator();
    command(QStringLiteral("删除"), "remove", [this] { state_->removeSelected(); });

    auto* area = new QScrollArea(this);
    area->setWidget(canvas_);
    area->setBackgroundRole(QPalette::Mid);
    auto* side = new QSplitter(Qt::Vertical);
    side->addWidget(panel_);
    side->addWidget(fields_);
    auto* split = new QSplitter(Qt::Horizontal);
    split->addWidget(area);
    split->addWidget(side);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(toolbar_);
    lay->addWidget(split);

    connect(fields_, &FieldList::fieldActivated, this, &ReportDesigner::bindField);
}

void ReportDesigner::setReport(Report* report)
{
    // The report is not owned and must stay alive while it is set. With nullptr the state starts
    // from a default Template and commit() does nothing.
    report_ = report;
    state_->reset(report ? report->tpl() : Template());
}

void ReportDesigner::commit()
{
    if (report_)
        report_->setTemplate(state_->tpl());
}

std::shared_ptr<ReportDocument> ReportDesigner::previewDocument() const
{
    // Built from the state, not from the report, so edits not yet committed are in it.
    ReportRecordset none;
    none.setFields(state_->tpl().fields);
    return std::make_shared<ReportDocument>(state_->tpl(), none);
}

void ReportDesigner::preview()
{
    commit();
    PrintPreviewDialog dlg(this);
    const QString title = state_->tpl().title;
    dlg.setWindowTitle(title.isEmpty() ? QStringLiteral("打印预览") : title);
    dlg.setMessageTitle(window()->windowTitle());
    dlg.preview()->setDocument(previewDocument());
    dlg.exec();
}

bool ReportDesigner::pageSetup()
{
    // The dialog works on the page of the state's template itself, and touch() follows only when
    // it returns true.
    if (!editPageSetup(this, state_->edit().page, window()->windowTitle()))
        return false;
    state_->touch();
    return true;
}

void ReportDesigner::bindField(const QString& name)
{
    // A selected column takes the field first, then a selected field box; with anything else
    // selected, a new field box bound to the field is added.
    if (DetailColumn* c = state_->selectedColumn()) {
        c->field = name;
        state_->touch();
    } else if (Control* c = state_->selectedControl(); c && c->kind == ControlKind::FieldBox) {
        c->field = name;
        state_->touch();
    } else {
        state_->addControl(ControlKind::FieldBox, name);
    }
}

} // namespace qz::report
