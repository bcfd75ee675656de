/*
 * Maps class ids to factories and creates objects from them on demand. Entries are keyed by the
 * lowercased id, so every lookup folds its argument the same way, and each keeps the id as it was
 * registered. createComponent and callEntry sit on top and turn a missing class or method into a
 * warning for the user.
 */
#include "common/components.h"

#include "platform/ui/messagebox.h"

namespace qz::common {

EntryObject::~EntryObject() = default;

ComponentRegistry& ComponentRegistry::global()
{
    // Built on the first call, so a registration can come at any point of start-up.
    static ComponentRegistry r;
    return r;
}

void ComponentRegistry::add(const QString& classId, ComponentFactory factory)
{
    entries_.insert(classId.toLower(), {classId, std::move(factory)});
}

void ComponentRegistry::remove(const QString& classId)
{
    entries_.remove(classId.toLower());
}

bool ComponentRegistry::contains(const QString& classId) const
{
    const auto it = entries_.constFind(classId.toLower());
    // An entry with an empty factory counts as absent, as it does in create.
    return it != entries_.constEnd() && it->second;
}

ComponentFactory ComponentRegistry::factory(const QString& classId) const
{
    const auto it = entries_.constFind(classId.toLower());
    return it == entries_.constEnd() ? ComponentFactory() : it->second;
}

std::unique_ptr<EntryObject> ComponentRegistry::create(const QString& classId) const
{
    const auto it = entries_.constFind(classId.toLower());
    if (it == entries_.constEnd() || !it->second)
        return nullptr;
    return it->second();
}

QStringList ComponentRegistry::classIds() const
{
    QStringList out;
    // The order follows the lowercased keys, the spelling the registration.
    for (const auto& e : entries_)
        out << e.first;
    return out;
}

QString componentMissingText(const QString& classId)
{
    return QStringLiteral("功能部件 %1 没有安装或不能创建,请检查程序是否完整安装!").arg(classId);
}

QString methodMissingText(const QString& classId, const QString& method)
{
    return QStringLiteral("功能部件 %1 不支持 %2 功能,请检查部件版本!").arg(classId, method);
}

std::unique_ptr<Component> createComponent(const QString& classId, const QString& title, const QString& missingText,
                                           QWidget* parent)
{
    std::unique_ptr<EntryObject> object = ComponentRegistry::global().create(classId);
    // The cast gives null for a null object as well as for a class that is no Component, so one
    // test covers both; a wrong object is destroyed on return.
    auto* component = dynamic_cast<Component*>(object.get());
    if (!component) {
        ui::warn(parent, title, missingText);
        return nullptr;
    }
    // Ownership is given up only after the cast succeeded, and the next line takes it over.
    object.release();
    return std::unique_ptr<Component>(component);
}

ComponentResult callEntry(Component& c, const QString& classId, const QString& method, const QVariantList& args,
                          const QString& title, QWidget* parent)
{
    ComponentResult r = c.call(method, args);
    if (!r.known)
        ui::warn(parent, title, methodMissingText(classId, method));
    return r;
}

} // namespace qz::common
