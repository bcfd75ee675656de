#pragma once
// The registry of creatable classes, by class id. It answers two questions:
// whether a library that provides a class is present (the programs show the
// commands of a missing library disabled), and, for the inventory client's
// outside components, which object to create for an id.
//
// The classes of the system's own component libraries are called through
// typed interfaces (common/entryclasses.h and the headers it names); the
// outside components, whose members nobody here declares, through Component:
// the caller writes properties by name, each with its type, in the order its
// command gives, calls one entry method by name, and may read result
// properties afterwards. A provider of such a class implements Component and
// registers a factory under the class id: that one registration is all the
// callers need.
#include <QMap>
#include <QVariant>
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
};

// The type a property is written with, as the component declares it.
enum class PropertyType {
    Text,
    Integer16, // a 16-bit integer
    Double,
    Boolean,
    Variant,   // a variant holding whatever the caller hands
};

// One property write.
struct PropertyValue {
    PropertyType type = PropertyType::Text;
    QVariant value; // QString, qint16, double, bool, or any value for Variant
};

// Base of everything the registry creates.
class EntryObject {
public:
    virtual ~EntryObject();
};

// An outside component, called by member name.
class Component : public EntryObject {
public:
    // Writes one property (UserRight, DBConnection, the login values of the
    // self-defined bills, the pickers' results emptied before a pick). The
    // caller writes its properties one by one in the order its command
    // gives. False when the class has no property of that name or type.
    virtual bool put(const QString& name, const PropertyValue& value) = 0;
    // Calls one entry method by name with its arguments in declaration order
    // (QString for texts and caller keys, int for numbers).
    virtual ComponentResult call(const QString& method, const QVariantList& args) = 0;
    // A result property read after the entry method returned (the pickers'
    // fNumber, fItemId, fName); an invalid value when the class has none of
    // that name.
    virtual QVariant result(const QString& name) const = 0;

    bool putText(const QString& name, const QString& v) { return put(name, {PropertyType::Text, v}); }
    bool putInteger(const QString& name, qint16 v) { return put(name, {PropertyType::Integer16, QVariant::fromValue(v)}); }
    bool putDouble(const QString& name, double v) { return put(name, {PropertyType::Double, v}); }
    bool putBoolean(const QString& name, bool v) { return put(name, {PropertyType::Boolean, v}); }
    bool putVariant(const QString& name, const QVariant& v) { return put(name, {PropertyType::Variant, v}); }
    // A result property as text (empty when the class has none).
    QString resultText(const QString& name) const { return result(name).toString(); }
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
// registered with a class that is no Component) shows the caller's
// missingText (warning icon, the caller's title) and answers nullptr; the
// command then ends.
std::unique_ptr<Component> createComponent(const QString& classId, const QString& title, const QString& missingText,
                                           QWidget* parent = nullptr);

// Calls an entry method; a method the class does not have shows
// methodMissingText (warning icon) and answers a result with known false.
ComponentResult callEntry(Component& c, const QString& classId, const QString& method, const QVariantList& args,
                          const QString& title, QWidget* parent = nullptr);

} // namespace qz::common
