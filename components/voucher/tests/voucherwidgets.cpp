/*
 * Creates the widgets that a form's line logic works on, stacks them in the caller's window and
 * puts a VoucherLines over them. The window is their Qt parent and deletes them; the returned
 * struct owns only the lines.
 */
#include "components/voucher/tests/voucherwidgets.h"

#include "platform/ui/entrygrid.h"
#include "platform/ui/totalsstrip.h"

#include <QComboBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qz::testing {

VoucherWidgets makeVoucherWidgets(QWidget& window)
{
    window.resize(1000, 600);
    auto* lay = new QVBoxLayout(&window);
    VoucherWidgets w;
    w.grid = new ui::EntryGrid(&window);
    w.totals = new ui::TotalsStrip(&window);
    w.items = new ui::EntryGrid(&window);
    w.method = new QComboBox(&window);
    w.number = new QLineEdit(&window);
    for (QWidget* c : {static_cast<QWidget*>(w.grid), static_cast<QWidget*>(w.totals),
                       static_cast<QWidget*>(w.items), static_cast<QWidget*>(w.method),
                       static_cast<QWidget*>(w.number)})
        lay->addWidget(c);
    w.method->addItem(QStringLiteral("支票"), QStringLiteral("31"));
    w.method->addItem(QStringLiteral("电汇"), QStringLiteral("32"));
    // VoucherLines is given the widgets themselves, not copies, so the window has to outlive the
    // returned struct.
    w.lines = std::make_unique<voucher::VoucherLines>(*w.grid, *w.totals, *w.items, *w.method, *w.number);
    return w;
}

} // namespace qz::testing
