#include "common/reportpasswords.h"

#include "common/usersettings.h"

#include <QCryptographicHash>

namespace qz::common {

namespace {

const QString kApp = QStringLiteral("QzCommERP");
const QString kSection = QStringLiteral("ReportLogins");

// A settings key of letters and digits for a server and role.
QString entryOf(const QString& key)
{
    return QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
}

class SealedPasswords : public db::ReportPasswords {
public:
    QString password(const QString& key) override
    {
        return unprotectText(userValue(kApp, kSection, entryOf(key)));
    }
    void keep(const QString& key, const QString& password) override
    {
        // A password that cannot be sealed is not kept: the next run sets a
        // new one.
        setUserValue(kApp, kSection, entryOf(key), protectText(password));
    }
};

} // namespace

db::ReportPasswords& sealedReportPasswords()
{
    static SealedPasswords p;
    return p;
}

} // namespace qz::common
