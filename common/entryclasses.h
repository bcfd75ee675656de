#pragma once
// Typed entry classes of the component libraries.
//
// Each creatable class that one deliverable calls in another has an
// interface here, in common/: an abstract C++ class with the class's `init`,
// its entry methods with their typed arguments and its result properties as
// getters. The interfaces live in one namespace per library, because two
// libraries have a clsBasicInfo:
//   common/voucherentry.h     qz::entry::voucher     clsVoucher, clsBasicInfo, clsInit
//   common/basicinfoentry.h   qz::entry::basicinfo   clsBasicInfo, clsUnit, clsJCZL, clsHSXMManage
//   common/ledgerentry.h      qz::entry::ledger      clsQZERPZB
//   common/selfreportentry.h  qz::entry::selfreport  clsSelfReport
// A caller binds a call to the interface's real member function, so a method
// that the class does not have, or an argument of the wrong type, fails to
// compile. The registry of common/components.h keeps, per class id, the
// factory the library registered; it answers "is this library present" and
// creates the instance.
//
// How a library binds its classes
// -------------------------------
// 1. Implement the interface in the library's own namespace, with the
//    class's own name:
//
//        namespace qz::voucher {
//        class clsVoucher final : public entry::voucher::clsVoucher {
//        public:
//            int init(const QString& strConnString, ...) override;
//            int voucherFun(const QString& strSerialNo1, const QString& strSerialNo2) override;
//            ...
//        };
//        }
//
// 2. Register every class of the library in one function the library
//    exports, beside its classes:
//
//        void qz::voucher::registerEntryClasses()
//        {
//            entry::registerClass<entry::voucher::clsVoucher>([] { return std::make_unique<clsVoucher>(); });
//            entry::registerClass<entry::voucher::clsBasicInfo>([] { return std::make_unique<clsBasicInfo>(); });
//            entry::registerClass<entry::voucher::clsInit>([] { return std::make_unique<clsInit>(); });
//        }
//
// 3. Each program that offers the library's commands links the library and
//    calls its registerEntryClasses() once at start-up, before its first
//    window (finance-client/main.cpp for the finance program); a library that
//    creates another library's classes (the ledger reports create the voucher
//    library's pickers) registers nothing of the other: the program does.
//    A library whose windows are not all built yet also registers a window
//    query per class (registerWindowQuery below).
//    The call is explicit rather than a static initialiser, so a class cannot
//    vanish silently when a library is linked statically or dropped as
//    unused. Until a library registers, the programs show its commands
//    disabled.
// 4. Tests register their own implementations of the same interfaces.
#include "common/components.h"
#include "platform/ui/messagebox.h"

#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace qz::entry {

// The login context a caller hands to `init`: connection string, message
// title, user id and program folder.
struct LoginValues {
    QString connectionString;
    QString title;
    QString userId;
    QString appPath;
};

// Registers a library's class under the class id of its interface; a later
// registration replaces an earlier one.
template <class Interface>
void registerClass(std::function<std::unique_ptr<Interface>()> factory)
{
    common::ComponentRegistry::global().add(
        QString::fromUtf8(Interface::kClassId),
        [f = std::move(factory)]() -> std::unique_ptr<common::EntryObject> { return f(); });
}

// Whether this program has the window an entry method opens. A library whose
// windows arrive one at a time registers, beside each class, a question that
// answers per method; a class without one counts as having all its windows.
// The programs show a command disabled while its answer is false.
using WindowQuery = std::function<bool(const QString& method)>;
void setWindowQuery(const QString& classId, WindowQuery query);
WindowQuery windowQuery(const QString& classId); // empty when none is registered
bool windowBuilt(const QString& classId, const QString& method);

template <class Interface>
void registerWindowQuery(WindowQuery query)
{
    setWindowQuery(QString::fromUtf8(Interface::kClassId), std::move(query));
}

// Whether a library registered the interface's class.
template <class Interface>
bool present()
{
    return common::ComponentRegistry::global().contains(QString::fromUtf8(Interface::kClassId));
}

// A fresh instance for one command. When no library registered the class,
// shows componentMissingText (warning icon, the caller's title) and answers
// nullptr.
template <class Interface>
std::unique_ptr<Interface> create(const QString& title, QWidget* parent = nullptr)
{
    const QString classId = QString::fromUtf8(Interface::kClassId);
    std::unique_ptr<common::EntryObject> object = common::ComponentRegistry::global().create(classId);
    auto* typed = dynamic_cast<Interface*>(object.get());
    if (!typed) {
        ui::warn(parent, title, common::componentMissingText(classId));
        return nullptr;
    }
    object.release();
    return std::unique_ptr<Interface>(typed);
}

} // namespace qz::entry
