#include "platform/ui/dialogs.h"

#include <QHBoxLayout>
#include <QWidget>

namespace qz::ui {

QHBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QWidget* b : buttons)
        row->addWidget(b);
    return row;
}

} // namespace qz::ui
