#pragma once
// 打印模板设置 as both client programs open it, over their own context
// (connection, failure texts, title), and the hand-over from the template
// list's design command to the designer host.
#include "common/programcontext.h"

class QWidget;

namespace qz::billprint {

// What a command says of a template whose row another desktop removed
// since the list was loaded; the command has changed nothing.
inline constexpr char kTemplateGone[] = "该打印模板已不存在，可能已被其他用户删除!";

// The template the designer saves into and whose bill type its field
// window lists: set by the list's design command when the designer opens,
// kept until the next design command. One set per program.
struct DesignHandOver {
    qint64 gTemplateId = 0;
    int gTemplateTypeId = 0;
};
DesignHandOver& handOver();

// The command 打印模板设置 once the program's gate has passed: the template
// list (frmBillPrint), modal.
void showBillPrint(const common::ProgramContext& context, QWidget* parent = nullptr);

} // namespace qz::billprint
