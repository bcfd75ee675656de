/*
 * Exercises the program's stored settings: the ini file, the per-user store with its sealed
 * secrets, the opening of a database session and the saved server login. The tests work on the
 * same file, the one AppProfileName() names, so they write the values they depend on before
 * reading them. Where the stored form matters they read it with fileText() or readIniKey(),
 * because GetIniS() itself writes a default back and would change what is being checked.
 */
#include "common/dbsession.h"
#include "common/inifile.h"
#include "common/serversettings.h"
#include "common/usersettings.h"
#include "platform/ui/messagebox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <gtest/gtest.h>

using namespace qz::common;

namespace {
// Gives the raw text of the settings file, or an empty string when it cannot be opened, so a
// missing file fails the contains() checks.
QString fileText()
{
    QFile f(AppProfileName());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}
} // namespace

TEST(IniFile, EmptyKeysGetTheirDefaultWrittenBack)
{
    // Without the file the key is surely absent, so the default must come from the call and be
    // written.
    QFile::remove(AppProfileName());
    EXPECT_EQ(GetIniS("QzCommERP", "DBUserId", "sa"), "sa");
    EXPECT_TRUE(fileText().contains("DBUserId=sa"));

    // An empty value never survives a read with a non-empty default...
    SetIniS("QzCommERP", "DBUserId", "");
    // readIniKey() takes no default and shows the empty value as stored; the GetIniS() call after
    // it replaces that value with "sa".
    EXPECT_EQ(readIniKey(AppProfileName(), "QzCommERP", "DBUserId"), "");
    EXPECT_EQ(GetIniS("QzCommERP", "DBUserId", "sa"), "sa");
    // ...but an empty default creates the key with an empty value.
    EXPECT_EQ(GetIniS("QzCommERP", "DBPassword", ""), "");
    EXPECT_TRUE(fileText().contains("DBPassword="));

    // Sections and keys are found case-insensitively; other sections untouched.
    SetIniS("QzCW", "iSaveIndex", "2");
    SetIniS("qzcommerp", "stockserver", "srv1");
    EXPECT_EQ(GetIniS("QzCommERP", "StockServer", "x"), "srv1");
    EXPECT_EQ(GetIniS("QzCW", "iSaveIndex", "0"), "2");
    // One header left means the write to "qzcommerp" went into the existing section and did not
    // add a second one.
    EXPECT_EQ(fileText().count("[QzCommERP]"), 1);
}

TEST(IniFile, ValuesAreCutAt143Bytes)
{
    const QString longName(150, QLatin1Char('s'));
    SetIniS("QzCommERP", "StockServer", longName);
    EXPECT_EQ(GetIniS("QzCommERP", "StockServer", "x"), longName.left(143));
    // A multi-byte character is not split.
    const QString chinese = QString(48, QChar(0x670D)); // 144 bytes
    // The character takes three bytes in UTF-8, so 48 of them make 144, one over the limit.
    // Cutting at 143 would split the last, so 47 characters, 141 bytes, remain.
    SetIniS("QzCommERP", "StockServer", chinese);
    EXPECT_EQ(GetIniS("QzCommERP", "StockServer", "x"), chinese.left(47));
    EXPECT_EQ(iniNumber("5"), 5);
    // Text that is no number counts as 0, so a caller cannot tell it from a stored 0.
    EXPECT_EQ(iniNumber("abc"), 0);
    EXPECT_EQ(iniNumber(""), 0);
}

TEST(UserSettings, ValuesAndSecrets)
{
    setUserValue("QzCommERP", "SystemLogin", "gLoginUserId", "7");
    EXPECT_EQ(userValue("QzCommERP", "SystemLogin", "gLoginUserId"), "7");
    EXPECT_EQ(userValue("QzCommERP", "SystemLogin", "missing", "dflt"), "dflt");

    const QString sealed = protectText("pa;ss word");
    EXPECT_FALSE(sealed.contains("pa;ss"));
    EXPECT_EQ(unprotectText(sealed), "pa;ss word");
    // Empty text stays empty in both directions and is not sealed.
    EXPECT_EQ(protectText(""), "");
    EXPECT_EQ(unprotectText(""), "");
    // A damaged secret also reads as empty, so the result alone does not tell damage from an empty
    // secret.
    EXPECT_EQ(unprotectText("qzs1:AAAA"), ""); // damaged
    const QFileInfo key(QFileInfo(AppProfileName()).absolutePath() + "/user.key");
    EXPECT_TRUE(key.exists());
    // Masks out all but the read and write bits of group and others, which must be unset.
    EXPECT_EQ(key.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);
}

TEST(DbSession, OpenFailureTexts)
{
    // Collects the messages openDB() raises, so the test can read their text, icon and title.
    qz::ui::MessageHook hook;
    DbSession s;
    s.title = "Qz财务管理系统";
    s.connectionString = "server=.;uid=nobody;pwd=;database=master";
    EXPECT_FALSE(s.openDB());
    s.connectionString = "server=.;uid=sa;pwd=;database=no_such_set";
    EXPECT_FALSE(s.openDB());
    s.connectionString = "server=.;uid=sa;pwd=;database=master";
    EXPECT_TRUE(s.openDB());
    // Opening an open session succeeds and adds no message, which is why the count below is two,
    // one for each failed open.
    EXPECT_TRUE(s.openDB()); // already open
    s.closeDB();
    ASSERT_EQ(hook.messages().size(), 2);
    EXPECT_EQ(hook.messages()[0].text, "用户名或密码错误!");
    EXPECT_EQ(hook.messages()[0].icon, qz::ui::Icon::Critical);
    EXPECT_EQ(hook.messages()[0].title, "Qz财务管理系统");
    EXPECT_EQ(hook.messages()[1].text, "数据库文件不存在或读取错误!");

    using T = OpenDbTexts;
    EXPECT_EQ(DbSession::openFailureText(T::Server, qz::db::kServerUnreachable), "服务器不存在或服务器拒绝访问!");
    EXPECT_EQ(DbSession::openFailureText(T::Server, qz::db::kLoginRefused), "用户名或密码错误!");
    EXPECT_EQ(DbSession::openFailureText(T::Server, qz::db::kCommandFailed), "数据库不存在或服务器拒绝访问!");
    // The same error code reads differently by the chosen text set: an unreachable server is
    // reported as a database file problem under Finance.
    EXPECT_EQ(DbSession::openFailureText(T::Finance, qz::db::kServerUnreachable), "数据库文件不存在或读取错误!");
}

namespace {
constexpr QFile::Permissions kOthers = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
    | QFile::WriteOther | QFile::ExeOther;
}

TEST(SettingsFiles, SettingsFilesTheStoreAndTheKeyArePrivateToTheUser)
{
    const QString folder = QFileInfo(AppProfileName()).absolutePath();
    // Files and folder made before by an older build, readable by all.
    SetIniS("QzCommERP", "StockServer", "srv");
    // Qt's permission digits are hexadecimal for owner, user, group and others, so 0x6644 lets
    // group and others read. The next write has to take that away from a file that already exists.
    QFile::setPermissions(AppProfileName(), QFile::Permissions(0x6644));
    QFile::setPermissions(folder, QFile::Permissions(0x7755));
    // With the old key gone, protectText() below has to make a new one, so the permissions checked
    // are those of a fresh key.
    QFile::remove(folder + "/user.key");

    SetIniS("QzCommERP", "StockServer", "srv2");
    setUserValue("QzCommERP", "SystemLogin", "gLoginUserId", "7");
    protectText("secret");
    // Opened with the store's organisation and application names to learn the path of its file.
    QSettings store(QStringLiteral("Qz"), QStringLiteral("QzCommERP"));
    for (const QString& file : {AppProfileName(), store.fileName(), folder + "/user.key"}) {
        const QFileInfo info(file);
        ASSERT_TRUE(info.exists()) << file.toStdString();
        EXPECT_EQ(info.permissions() & kOthers, 0) << file.toStdString();
        EXPECT_TRUE(info.permissions() & QFile::ReadOwner) << file.toStdString();
    }
    EXPECT_EQ(QFileInfo(folder).permissions() & kOthers, 0);
    // No file of the sealing key was ever left beside it.
    EXPECT_EQ(QDir(folder).entryList({"user.key.*"}, QDir::Files | QDir::Hidden).size(), 0);
}

TEST(SettingsFiles, AServerPasswordOfAnyLengthReadsBackWhole)
{
    const QString section = QStringLiteral("QzCommERP");
    // The lengths run from one character to far more than an ini value can hold, with several
    // close together around 60.
    for (int length : {1, 60, 61, 64, 200, 1000}) {
        QString password;
        // Every third character takes three bytes and the others one, so three characters make
        // five bytes: 60 give 100 bytes, and 1000 give 1668.
        for (int i = 0; i < length; ++i)
            password += QChar(i % 3 == 0 ? 0x5BC6 : 'a' + i % 26); // Chinese characters among them
        saveDbSetup(section, {QStringLiteral("srv"), QStringLiteral("sa"), password, false});
        const QString stored = readIniKey(AppProfileName(), section, QStringLiteral("DBPassword"));
        // A longer value would be cut when read through GetIniS() and could not be unsealed whole.
        EXPECT_LE(stored.toUtf8().size(), kIniValueMaxBytes) << length;
        EXPECT_FALSE(stored.contains(password.left(8))) << length;
        EXPECT_EQ(loadDbSetup(section).password, password) << length;
        // The readers of the settings file see it as well.
        EXPECT_EQ(unprotectText(GetIniS(section, QStringLiteral("DBPassword"), QString())), password) << length;
    }
    // A password replaced leaves no secret of the old one behind.
    saveDbSetup(section, {QStringLiteral("srv"), QStringLiteral("sa"), QString(300, QLatin1Char('x')), false});
    saveDbSetup(section, {QStringLiteral("srv"), QStringLiteral("sa"), QStringLiteral("short"), false});
    QSettings store(QStringLiteral("Qz"), QStringLiteral("QzCommERP"));
    store.beginGroup(QStringLiteral("Secrets"));
    EXPECT_TRUE(store.childKeys().isEmpty());
    EXPECT_EQ(loadDbSetup(section).password, "short");
}
