// The length rule of text columns, the same on both backends: one character
// more than a column's declared length is refused at the write, whatever the
// form of the statement, with the table and the field named; nothing of the
// statement stays; exactly the declared length, counted in characters, is kept.
#include "database/testing/fixture.h"
#include "platform/db/connection.h"
#include "platform/db/textlimits.h"

#include <gtest/gtest.h>

using namespace qz::db;
using qz::fixture::TempServer;

namespace {

class TextLimitTest : public qz::fixture::BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        server = std::make_unique<TempServer>(backend());
        auto b = backendFor(server->serverName());
        b->createDatabase(server->masterInfo(), "tl");
        c.open(server->connectionString("tl"));
        c.execute(c.backend().ddl("CREATE TABLE tblT (fId INTEGER NOT NULL, fCode VARCHAR(4), fName VARCHAR(6), "
                                  "fNote TEXT)"));
    }

    int rows() { return c.query("SELECT COUNT(*) AS n FROM tblT").toInt(0, "n"); }

    std::unique_ptr<TempServer> server;
    Connection c;
};

} // namespace

TEST_P(TextLimitTest, OneCharacterTooManyIsRefusedNamingTheField)
{
    c.execute("INSERT INTO tblT (fId, fCode, fName) VALUES (1, 'A', 'B')");
    const QString ascii5 = QString("x").repeated(5), chinese7 = QStringLiteral("账").repeated(7);
    // Each statement writes one value too long, into fCode (4) or fName (6).
    const struct {
        const char* sql;
        QVariantList params;
        const char* field;
    } cases[] = {
        {"INSERT INTO tblT (fId, fCode, fName) VALUES (?, ?, ?)", {2, ascii5, "ok"}, "fCode"},
        {"INSERT INTO tblT (fId, fCode, fName) VALUES (?, ?, ?)", {2, "ok", chinese7}, "fName"},
        {"INSERT INTO tblT (fId, fName) VALUES (2, '账账账账账账账')", {}, "fName"},
        {"INSERT INTO tblT (fId, fCode) VALUES (2, 'it''s5')", {}, "fCode"},
        {"INSERT INTO tblT (fId, fCode) VALUES (2, ?), (3, ?)", {"ok", ascii5}, "fCode"},
        {"INSERT INTO tblT (fId, fCode, fNote) VALUES (2, upper(?), ?)", {ascii5, QString("n").repeated(500)}, "fCode"},
        {"INSERT INTO tblT (fId, fCode, fNote) VALUES (2, ?, ?)", {ascii5, QString("n").repeated(500)}, "fCode"},
        {"UPDATE tblT SET fName = ? WHERE fId = 1", {chinese7}, "fName"},
        {"UPDATE tblT SET fCode = 'x', fName = ? WHERE fId = ?", {QString("y").repeated(7), 1}, "fName"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.sql);
        try {
            c.execute(k.sql, k.params);
            ADD_FAILURE() << "accepted";
        } catch (const DbError& e) {
            // upper(?) is an expression: PostgreSQL cannot tell its column,
            // the embedded store's check can.
            const bool expression = QString(k.sql).contains("upper(");
            if (!expression || !server->isPostgres()) {
                EXPECT_TRUE(e.text().contains(QString("表 tblT 的字段 %1 最多只能保存").arg(k.field)))
                    << e.text().toStdString();
            }
            EXPECT_TRUE(e.text().contains("没有保存")) << e.text().toStdString();
            EXPECT_EQ(e.state(), QByteArray(kTextTooLongState));
        }
        EXPECT_EQ(rows(), 1);
        const Recordset r = c.query("SELECT fCode, fName FROM tblT");
        EXPECT_EQ(r.text(0, "fCode"), "A");
        EXPECT_EQ(r.text(0, "fName"), "B");
    }

    // Exactly the declared length, in characters: Chinese, a character
    // beyond the basic plane and a quote each count one.
    const QString six = QStringLiteral("账𠀀'A中文");
    ASSERT_EQ(characterCount(six), 6);
    c.execute("INSERT INTO tblT (fId, fCode, fName) VALUES (?, ?, ?)", {2, QStringLiteral("四个字符"), six});
    c.execute("UPDATE tblT SET fName = '账𠀀''A中文' WHERE fId = 1");
    const Recordset r = c.query("SELECT fCode, fName FROM tblT ORDER BY fId");
    ASSERT_EQ(r.count(), 2);
    EXPECT_EQ(r.text(0, "fName"), six);
    EXPECT_EQ(r.text(1, "fCode"), QStringLiteral("四个字符"));
    EXPECT_EQ(r.text(1, "fName"), six);
}

TEST_P(TextLimitTest, ColumnsAddedLaterAndBatchesKeepTheRule)
{
    c.execute(c.backend().ddl("ALTER TABLE tblT ADD COLUMN FUser0 VARCHAR(3)"));
    c.execute(c.backend().ddl("CREATE TABLE tblSelfA (fItemId INTEGER, fNumber VARCHAR(2), fName VARCHAR(80))"));
    c.execute("INSERT INTO tblT (fId, FUser0) VALUES (1, ?)", {QStringLiteral("三个字")});
    for (const auto& [sql, field] : {std::pair{"INSERT INTO tblT (fId, FUser0) VALUES (2, 'abcd')", "FUser0"},
                                     std::pair{"INSERT INTO tblSelfA (fItemId, fNumber) VALUES (1, '三个字')", "fNumber"}}) {
        try {
            c.execute(sql);
            ADD_FAILURE() << sql;
        } catch (const DbError& e) {
            EXPECT_TRUE(e.text().contains(field, Qt::CaseInsensitive)) << e.text().toStdString();
        }
    }
    // A batch stops at its first over-long row and, in a transaction rolled
    // back, leaves nothing.
    c.begin();
    try {
        const QString name = QStringLiteral("名").repeated(40);
        c.executeBatch("INSERT INTO tblSelfA (fItemId, fNumber, fName) VALUES (?, ?, ?)",
                       {{1, "01", name}, {2, "002", name}, {3, "03", name}});
        ADD_FAILURE() << "batch accepted";
    } catch (const DbError& e) {
        // Named alone, though the long name is longer than fNumber's length too.
        EXPECT_TRUE(e.text().contains("tblSelfA 的字段 fNumber 最多只能保存 2 个字符", Qt::CaseInsensitive))
            << e.text().toStdString();
    }
    c.rollback();
    EXPECT_EQ(c.query("SELECT COUNT(*) AS n FROM tblSelfA").toInt(0, "n"), 0);
    EXPECT_EQ(rows(), 1);
}

QZ_ON_BOTH_BACKENDS(TextLimitTest);
