/*
 * Moves server settings between a section of the settings file and plain structs, and builds
 * connection strings from such values. Passwords go through unprotectText on reading and
 * protectTextWithin on saving, so callers handle clear text. The connection strings end in an open
 * database key, to which the caller appends the name.
 */
#include "common/serversettings.h"

#include "common/inifile.h"
#include "common/usersettings.h"
#include "platform/db/connectioninfo.h"

namespace qz::common {

DbSetupValues loadDbSetup(const QString& section)
{
    DbSetupValues v;
    v.server = GetIniS(section, QStringLiteral("StockServer"), QString());
    v.user = GetIniS(section, QStringLiteral("DBUserId"), QString());
    v.password = unprotectText(GetIniS(section, QStringLiteral("DBPassword"), QString()));
    // Anything but "1" after trimming, an empty value included, reads as not integrated.
    v.integrated = GetIniS(section, QStringLiteral("RZType"), QString()).trimmed() == QLatin1String("1");
    return v;
}

void saveDbSetup(const QString& section, const DbSetupValues& v)
{
    SetIniS(section, QStringLiteral("StockServer"), v.server);
    SetIniS(section, QStringLiteral("DBUserId"), v.user.trimmed());
    SetIniS(section, QStringLiteral("RZType"), v.integrated ? QStringLiteral("1") : QStringLiteral("0"));
    // A password too long for the settings file's read is kept in the
    // per-user store, the file naming it; none is ever cut.
    const QString old = readIniKey(AppProfileName(), section, QStringLiteral("DBPassword"));
    SetIniS(section, QStringLiteral("DBPassword"), protectTextWithin(v.password.trimmed(), kIniValueMaxBytes));
    // The old value is read before the write, because afterwards the key no longer names it, and
    // its kept text is released only once the new value has been handed over for writing.
    forgetProtectedText(old);
}

ListingSettings readListingSettings(const QString& section)
{
    ListingSettings v;
    v.user = GetIniS(section, QStringLiteral("DBUserId"), QStringLiteral("sa"));
    v.password = unprotectText(GetIniS(section, QStringLiteral("DBPassword"), QString()));
    v.selIndex = iniNumber(GetIniS(section, QStringLiteral("StockSelIndex"), QStringLiteral("0")));
    v.rzType = iniNumber(GetIniS(section, QStringLiteral("RZType"), QStringLiteral("0")));
    return v;
}

QString connectionPrefix(const QString& server, int rzType, const QString& user, const QString& password)
{
    if (rzType == 0)
        return QStringLiteral("Network Library=dbmssocn;driver={SQL server};server=") + db::quoteValue(server)
            + QStringLiteral(";uid=") + db::quoteValue(user) + QStringLiteral(";pwd=") + db::quoteValue(password)
            + QStringLiteral(";database=");
    // User and password are left out here: with SSPI the Windows account running the program logs
    // in.
    if (rzType == 1)
        return QStringLiteral("Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=True;Data Source=")
            + db::quoteValue(server) + QStringLiteral(";Initial Catalog=");
    return {};
}

} // namespace qz::common
