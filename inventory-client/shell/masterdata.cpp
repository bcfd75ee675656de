/*
 * Turns calls made by name into calls on typed C++ classes. A template adapter holds one typed
 * object, maps lower-cased property names to its setters, unpacks argument lists by position into
 * its entry methods and reads results back by the same names. Properties may be written first; the
 * first call runs init once and then dispatches. Registration stores one factory per outside id,
 * and each factory asks the same registry for the typed object under that class's own id.
 */
#include "inventory-client/shell/masterdata.h"

#include "common/basicinfoentry.h"
#include "inventory-client/shell/app.h"
#include "inventory-client/shell/outsideclasses.h"

namespace qz::inventory {

namespace {

namespace eb = entry::basicinfo;

// An argument as the typed method takes it: a filter carried as a filter;
// anything else (an empty text) is no filter.
common::ItemFilter filterArg(const QVariant& v)
{
    // canConvert may also accept a value of another type that merely has a conversion, so the
    // exact meta type is required too; the text "" therefore gives an empty filter.
    return v.canConvert<common::ItemFilter>() && v.metaType() == QMetaType::fromType<common::ItemFilter>()
               ? v.value<common::ItemFilter>()
               : common::ItemFilter();
}

template <class C>
class Adapter : public common::Component {
public:
    explicit Adapter(std::unique_ptr<C> c) : c_(std::move(c)) {}

    bool put(const QString& name, const common::PropertyValue& v) override
    {
        // Lower-casing makes "UserRight" and "userright" the same property. The answer says
        // whether the class has the property, so an unknown name gives false and changes nothing.
        const QString n = name.toLower();
        if (n == QLatin1String("fnumber"))
            c_->setFNumber(v.value.toString());
        else if (n == QLatin1String("fitemid"))
            c_->setFItemId(v.value.toString());
        else if (n == QLatin1String("fname"))
            c_->setFName(v.value.toString());
        else if (n == QLatin1String("userright"))
            setUserRight(v.value);
        else if (n == QLatin1String("dbconnection"))
            return setDBConnection(v.value.toString());
        else if (n == QLatin1String("fitemclassid"))
            return setClass(v.value);
        else
            return false;
        return true;
    }

    common::ComponentResult call(const QString& method, const QVariantList& a) override
    {
        // Init waits for the first call and reads title, user and path from the app context at
        // that moment; the flag keeps later calls on this instance from repeating it.
        if (!initialised_) {
            const auto& app_ = app();
            c_->init(app_.msgTitle, app_.ctx.gLoginUserId, app_.ctx.gAppPath);
            initialised_ = true;
        }
        return callTyped(method, a);
    }

    QVariant result(const QString& name) const override
    {
        const QString n = name.toLower();
        if (n == QLatin1String("fnumber"))
            return c_->fNumber();
        if (n == QLatin1String("fitemid"))
            return c_->fItemId();
        if (n == QLatin1String("fname"))
            return c_->fName();
        return {};
    }

private:
    void setUserRight(const QVariant& v)
    {
        // clsBasicInfo takes the rights as a variant, the other two as text; if constexpr compiles
        // only the branch that fits C.
        if constexpr (std::is_same_v<C, eb::clsBasicInfo>)
            c_->setUserRight(v);
        else
            c_->setUserRight(v.toString());
    }
    bool setDBConnection(const QString& v)
    {
        // clsJCZL takes no connection property; false reports it as unknown. Its mainInterface
        // takes two texts instead, the connection string being the first.
        if constexpr (std::is_same_v<C, eb::clsJCZL>) {
            Q_UNUSED(v);
            return false;
        } else {
            c_->setDBConnection(v);
            return true;
        }
    }
    bool setClass(const QVariant& v)
    {
        if constexpr (std::is_same_v<C, eb::clsBasicInfo>) {
            c_->setFitemClassId(short(v.toInt()));
            return true;
        } else {
            Q_UNUSED(v);
            return false;
        }
    }

    common::ComponentResult callTyped(const QString& method, const QVariantList& a)
    {
        // QVariantList::value answers an invalid variant past the end, so a short argument list
        // gives 0, an empty text or an empty filter instead of an index error.
        if constexpr (std::is_same_v<C, eb::clsBasicInfo>) {
            if (method == QLatin1String("mainInterface"))
                return {true, c_->mainInterface(short(a.value(0).toInt()), a.value(1).toString(), a.value(2).toString(),
                                                a.value(3).toString(), short(a.value(4).toInt()), a.value(5).toString(),
                                                filterArg(a.value(6)), filterArg(a.value(7)))};
        } else if constexpr (std::is_same_v<C, eb::clsUnit>) {
            if (method == QLatin1String("mainInterface"))
                return {true, c_->mainInterface(short(a.value(0).toInt()), qint32(a.value(1).toInt()),
                                                a.value(2).toString())};
        } else {
            if (method == QLatin1String("mainInterface"))
                return {true, c_->mainInterface(a.value(0).toString(), a.value(1).toString())};
            if (method == QLatin1String("mainSingleInterface"))
                return {true, c_->mainSingleInterface(short(a.value(0).toInt()), short(a.value(1).toInt()),
                                                      a.value(2).toString(), a.value(3).toString())};
        }
        // No entry method of that name: known is false, which callMethod hands on to its caller.
        return {false, 0};
    }

    std::unique_ptr<C> c_;
    bool initialised_ = false;
};

template <class C>
void registerAdapter(const OutsideClass& cls)
{
    common::ComponentRegistry::global().add(QString::fromLatin1(cls.classId),
                                            []() -> std::unique_ptr<common::EntryObject> {
                                                std::unique_ptr<common::EntryObject> o =
                                                    common::ComponentRegistry::global().create(
                                                        QString::fromUtf8(C::kClassId));
                                                auto* typed = dynamic_cast<C*>(o.get());
                                                if (!typed)
                                                    return nullptr;
                                                // Ownership moves only after the cast succeeded; on
                                                // a null or foreign object the earlier return leaves
                                                // o to destroy it.
                                                o.release();
                                                return std::make_unique<Adapter<C>>(std::unique_ptr<C>(typed));
                                            });
}

} // namespace

void registerMasterDataAdapters()
{
    registerAdapter<eb::clsBasicInfo>(outside::kMasterData);
    registerAdapter<eb::clsUnit>(outside::kUnits);
    registerAdapter<eb::clsJCZL>(outside::kOtherBasicData);
}

} // namespace qz::inventory
