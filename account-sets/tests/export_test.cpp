/*
 * Exports a set holding one hand-made user row and compares the SQL text with the expected lines.
 * The row hits several special cases of value writing at once: a quote, a NULL and flags. The file
 * is read back whole and split into lines, first to find exact rows, then to check the order of
 * the tables.
 */
#include "testenv.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace qz;
using namespace qz::accountsets;
using qz::accountsets::testing::ManagerEnv;

TEST(ExportData, WritesOneInsertPerRowWithNullQuotesAndFlags)
{
    ManagerEnv env;
    env.create("a", "qzA");
    {
        db::Connection c;
        c.open(env.connectionString("qzA"));
        // Row 7 comes out as '7','O''Brien',NULL,'0','1','1': the quote doubled, NULL bare, and
        // the text True in fMemory turned into '1'.
        c.execute("INSERT INTO tblUser (fUserId, fUserName, fPassword, fUserType, fMemory, fDeleted) "
                  "VALUES (7, ?, NULL, 0, ?, 1)",
                  {QStringLiteral("O'Brien"), QStringLiteral("True")});
    }
    QTemporaryDir dir;
    // The folder out does not exist yet, so the export has to make it.
    const QString path = dir.filePath("out/a.sql");
    ASSERT_TRUE(exportData(nullptr, "qzA", path));
    EXPECT_EQ(env.hook.lastText(), "导出成功!");
    EXPECT_EQ(state().gConnectionString, state().gMasterConnectionString);

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    const QStringList lines = text.split("\r\n", Qt::SkipEmptyParts);
    EXPECT_TRUE(text.endsWith("\r\n"));
    // Column names as the server's catalogue spells them; values exactly.
    auto hasLine = [&](const QString& head, const QString& values) {
        for (const QString& l : lines)
            if (l.startsWith(head, Qt::CaseInsensitive) && l.mid(head.size()) == values)
                return true;
        return false;
    };
    const QString head = "insert into tblUser(fUserId,fUserName,fPassword,fUserType,fMemory,fDeleted) values(";
    EXPECT_TRUE(hasLine(head, "'7','O''Brien',NULL,'0','1','1')")) << text.toStdString();
    EXPECT_TRUE(hasLine(head, "'1','admin','','1','系统管理员','0')"));
    // Tables in the order of the list; the standard charts come along.
    const int userLine = int(lines.indexOf(QRegularExpression("^insert into tblUser\\(.*", QRegularExpression::CaseInsensitiveOption)));
    // The escaped parenthesis keeps the pattern for tblUser from matching tblUserGroup. The
    // trailing .* is needed because indexOf wants the pattern to fit the entire line.
    const int groupLine = int(lines.indexOf(QRegularExpression("^insert into tblUserGroup\\(.*", QRegularExpression::CaseInsensitiveOption)));
    const int chartLine = int(lines.indexOf(QRegularExpression("^insert into tblAccount2\\(.*", QRegularExpression::CaseInsensitiveOption)));
    // indexOf gives -1 for a missing table, so userLine at 0 or more and strictly rising indexes
    // prove that all three are present.
    EXPECT_GE(userLine, 0);
    EXPECT_LT(userLine, chartLine);
    EXPECT_LT(chartLine, groupLine);
    EXPECT_EQ(exportTables().size(), 21);
    EXPECT_TRUE(defaultExportPath().endsWith("/Qz/a.sql"));
}
