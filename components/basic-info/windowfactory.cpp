#include "components/basic-info/windowfactory.h"

#include "platform/db/dberror.h"
#include "platform/ui/messagebox.h"

#include <exception>

namespace qz::basicinfo {

QString notBuiltText(LibraryWindow w)
{
    QString name;
    switch (w) {
    case LibraryWindow::BasicInfoList: name = QStringLiteral("核算项目列表"); break;
    case LibraryWindow::UnitList: name = QStringLiteral("计量单位列表"); break;
    case LibraryWindow::JCBasicInfo: name = QStringLiteral("基础资料"); break;
    case LibraryWindow::JCZLList: name = QStringLiteral("基础资料列表"); break;
    case LibraryWindow::HSXM: name = QStringLiteral("核算项目管理"); break;
    }
    return QStringLiteral("%1窗口尚未提供,暂时不能使用!").arg(name);
}

void WindowFactory::substitute(LibraryWindow w, WindowOpener open)
{
    if (open)
        substitutes_.insert(w, std::move(open));
    else
        substitutes_.remove(w);
}

WindowOpener WindowFactory::opener(LibraryWindow w) const
{
    const auto it = substitutes_.constFind(w);
    return it != substitutes_.constEnd() ? *it : builtWindow(w);
}

bool WindowFactory::showModal(LibraryWindow w, QWidget* parent, const QString& title) const
{
    const WindowOpener open = opener(w);
    if (!open) {
        ui::info(parent, title, notBuiltText(w));
        return false;
    }
    try {
        open(parent);
        return true;
    } catch (const db::DbError& e) {
        ui::critical(parent, title, e.text());
    } catch (const std::exception& e) {
        ui::critical(parent, title, QString::fromUtf8(e.what()));
    }
    return false;
}

} // namespace qz::basicinfo
