/*
 * Ties the general designer window to bill-print templates through the callbacks of its Host.
 * Saving looks up the template id in the hand-over at the moment of the save, not when the window
 * opens, so the hand-over must keep naming this template while its designer is open.
 */
#include "components/bill-print/frmuserdesign.h"

#include "components/bill-print/billprint.h"
#include "components/bill-print/billprintstore.h"
#include "components/bill-print/frmfielddescription.h"
#include "platform/ui/messagebox.h"

namespace qz::billprint {

bool storeDesignedTemplate(const common::ProgramContext& context, QWidget* window, const QByteArray& content)
{
    auto session = context.open(window);
    if (!session)
        return false;
    const qint64 id = handOver().gTemplateId;
    bool stored = false;
    // Two results are kept apart: run gives false on an error, while stored stays false when no
    // row took the content.
    if (!session.run([&](db::Connection& c) { stored = storeTemplateContent(c, id, content); }, ui::Icon::Warning))
        return false;
    // Closed before the warning, so no connection is held while the message waits for the user.
    session.close();
    if (!stored)
        ui::warn(window, context.title, QString::fromUtf8(kTemplateGone));
    return stored;
}

std::unique_ptr<report::TemplateDesignWindow> frmUserDesign(const common::ProgramContext& context,
                                                            const QByteArray& content, QWidget* parent)
{
    report::TemplateDesignWindow::Host host;
    host.title = context.title;
    host.fileFilter = QStringLiteral("单据打印模板文件(*.grf)|*.grf");
    // The context is captured by value because the callbacks run after this function has returned.
    host.store = [context](const QByteArray& bytes) {
        return storeDesignedTemplate(context, nullptr, bytes);
    };
    host.fieldDescription = [context](QWidget* window) { showFieldDescription(context, window); };
    auto w = std::make_unique<report::TemplateDesignWindow>(std::move(host), parent);
    QString error;
    if (!w->load(content, &error)) {
        ui::warn(parent, context.title, QStringLiteral("打印模板无法读取：%1").arg(error));
        return nullptr;
    }
    return w;
}

} // namespace qz::billprint
