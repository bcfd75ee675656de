#pragma once
// The registry of creatable classes, by class id. It answers two questions:
// whether a library that provides a class is present (the programs show the
// commands of a missing library disabled), and, for the inventory client's
// outside components, which object to create for an id.
//
// The classes of the system's own component libraries are called through
// typed interfaces (common/entryclasses.h and the headers it names); the
// outside components, whose methods nobody here declares, through Component:
// init with the login context, then one entry method by name. Only texts and
// whole numbers cross.
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>

class QWidget;

namespace qz::common {

// Class ids of the component classes the programs create.
namespace classid {
inline constexpr const char kVoucher[] = "voucher.clsVoucher";
inline constexpr const char kVoucherBasicInfo[] = "voucher.clsBasicInfo";
inline constexpr const char kVoucherInit[] = "voucher.clsInit";
inline constexpr const char kLedger[] = "ledger.clsQZERPZB";
inline constexpr const char kBasicInfo[] = "basicinfo.clsBasicInfo";
inline constexpr const char kUnit[] = "basicinfo.clsUnit";
inline constexpr const char kJCZL[] = "basicinfo.clsJCZL";
inline constexpr const char kHSXMManage[] = "basicinfo.clsHSXMManage";
inline constexpr const char kSelfReport[] = "selfreport.clsSelfReport";
} // namespace classid

// What an entry method answered.
struct ComponentResult {
    bool known = false; // false: the class has no entry method of that name
    int value = 0;      // entry methods answer 0; truth values are -1 / 0
    // Result properties readable after the call (the pickers' fNumber, fName,
    // fItemId, ...).
    QMap<QString, QString> properties;
};

// Base of everything the registry creates.
class EntryObject {
public:
    virtual ~EntryObject();
};

// An outside component, called by method name.
class Component : public EntryObject {
public:
    // Stores the login context in the library's module-wide state and answers
    // 0. The basic-information library's classes take the last three values
    // only: they receive the connection string through their entry method or
    // the DBConnection property, and ignore strConnString.
    virtual int init(const QString& strConnString, const QString& strTitle, const QString& strLoginUserId,
                     const QString& strAppPath) = 0;
    // Sets a text property before the call (clsUnit's DBConnection); false
    // when the class has no property of that name.
    virtual bool setProperty(const QString& name, const QString& value);
    // Calls one entry method by name with its arguments in declaration order
    // (QString for texts and caller keys, int or qlonglong for numbers).
    virtual ComponentResult call(const QString& method, const QVariantList& args) = 0;
};

using ComponentFactory = std::function<std::unique_ptr<EntryObject>()>;

class ComponentRegistry {
public:
    static ComponentRegistry& global();
    // Registers a class; a later registration of the same id replaces it.
    // Ids compare without regard to letter case.
    void add(const QString& classId, ComponentFactory factory);
    void remove(const QString& classId);
    bool contains(const QString& classId) const;
    // The registered factory (empty when none), so a caller that replaces a
    // registration for a while can put it back.
    ComponentFactory factory(const QString& classId) const;
    // A new instance, or nullptr when nobody registered the id.
    std::unique_ptr<EntryObject> create(const QString& classId) const;
    QStringList classIds() const;

private:
    QMap<QString, std::pair<QString, ComponentFactory>> entries_;
};

// The message shown for a class id that nobody registered.
QString componentMissingText(const QString& classId);
// The message shown for an entry method the class does not have.
QString methodMissingText(const QString& classId, const QString& method);

// Creates an outside component for one command. An id nobody registered (or
// registered with a class that is no Component) shows componentMissingText
// (warning icon, the caller's title) and answers nullptr.
std::unique_ptr<Component> createComponent(const QString& classId, const QString& title, QWidget* parent = nullptr);

// Calls an entry method; a method the class does not have shows
// methodMissingText (warning icon) and answers a result with known false.
ComponentResult callEntry(Component& c, const QString& classId, const QString& method, const QVariantList& args,
                          const QString& title, QWidget* parent = nullptr);

} // namespace qz::common
