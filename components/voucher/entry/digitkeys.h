#pragma once
// The key filter of the forms' number boxes (attachments, voucher number,
// sequence): the digits 0 to 9, Backspace and Enter are typed; every other
// character is dropped. Keys that type nothing (arrows, Tab, Escape,
// Delete) keep their ordinary meaning, so the focus still moves.
#include <QKeyEvent>

namespace qz::voucher {

inline bool digitBoxKey(const QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Delete:
        return true;
    default:
        break;
    }
    const QString t = e->text();
    if (t.isEmpty())
        return true;
    const QChar ch = t.at(0);
    return (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || ch == QLatin1Char('\b') ||
           ch == QLatin1Char('\r') || ch == QLatin1Char('\n');
}

} // namespace qz::voucher
