#pragma once
// "单据打印模板设计器" over a bill-print template: the designer window of
// platform/report hosted for the template that the hand-over names. Its
// "保存" keeps the edited template in that template's row (every other
// column as the row holds it); "字段描述" (menu "表信息(&T)", Ctrl+D) lists
// the fields of the template's bill type. Messages carry the program's title.
#include "common/programcontext.h"
#include "platform/report/designerwindow.h"

#include <memory>

class QWidget;

namespace qz::billprint {

// The designer window on the template's bytes, not yet shown; it saves
// under handOver().gTemplateId. Null, after a warning with the reason, when
// the bytes hold no template the designer can read: no save can then
// overwrite the row with an empty template.
std::unique_ptr<report::TemplateDesignWindow> frmUserDesign(const common::ProgramContext& context,
                                                            const QByteArray& content, QWidget* parent = nullptr);

// "保存" of the designer: the content into the hand-over's template row, in
// one transaction. False after a message: openDB's own, a database error
// (warning) or the row gone (warning).
bool storeDesignedTemplate(const common::ProgramContext& context, QWidget* window, const QByteArray& content);

} // namespace qz::billprint
