#include "platform/ui/colordialog.h"

#include <QColorDialog>

namespace qz::ui {

std::optional<qint32> chooseColor(QWidget* parent)
{
    QColorDialog dialog(parent);
    // Nothing carries over: sixteen black custom colours every time.
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, QColor(Qt::black));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QColor c = dialog.selectedColor();
    return qint32(c.red() | c.green() << 8 | c.blue() << 16);
}

} // namespace qz::ui
