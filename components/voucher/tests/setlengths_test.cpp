// Every text column of an account set that has a declared length, the user's
// class tables and fields included, read from the catalogue so that no column
// is left out: one character beyond its length (ASCII or Chinese) is refused
// at the write with the field named and nothing stored; exactly its length is
// kept, and such a set backs up and restores identical on each backend and
// across them, the user's column names with their letter case.
#include "components/basic-info/item-classes/itemclasses.h"
#include "components/basic-info/item-classes/itemfields.h"
#include "database/schema.h"
#include "database/testing/fixture.h"
#include "platform/db/backup.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qz;
using fixture::BackendKind;
using fixture::TempServer;

namespace {

// The id every test row carries in the first integer column of its table.
constexpr int kRowId = 32001;

struct TextTable {
    QString name;
    QString key; // its first integer column; empty when it has none
    QVector<db::ColumnDef> columns;
    QVector<QPair<QString, int>> texts; // the columns of a declared length, with it
};

// The set's tables that have a text column of a declared length.
QVector<TextTable> textTables(db::Connection& c)
{
    QVector<TextTable> out;
    for (const QString& table : c.tables()) {
        TextTable t{table, {}, c.columns(table), {}};
        for (const db::ColumnDef& col : t.columns) {
            const db::ColumnType type = db::columnTypeOf(col.declared);
            if (type.kind == db::ColumnKind::Integer && t.key.isEmpty())
                t.key = col.name;
            if (type.kind == db::ColumnKind::Text && type.maxChars > 0)
                t.texts.append({col.name, type.maxChars});
        }
        if (!t.texts.isEmpty())
            out.append(t);
    }
    return out;
}

// n characters: Chinese, a quote, ASCII and one beyond the basic plane in turn.
QString textOf(int n)
{
    static const QStringList units{QStringLiteral("账"), "'", "A", QStringLiteral("𠀀"), QStringLiteral("中")};
    QString s;
    for (int i = 0; i < n; ++i)
        s += units[i % units.size()];
    return s;
}

// A class table of the user's with a text field, and a text field on a
// built-in class, through the class manager's own routines.
void addUserObjects(db::Connection& c)
{
    using namespace basicinfo;
    ASSERT_EQ(createItemClass(c, {12, QStringLiteral("工程项目"), QStringLiteral("tblSelf1")}), CreateClassResult::Created);
    for (const auto& [classId, table, column] : {std::tuple{12, "tblSelf1", "FSelf12A1"}, std::tuple{3, "icitem", "FSelf301"}}) {
        NewField f;
        f.classId = QString::number(classId);
        f.classTable = QString::fromLatin1(table);
        f.caption = QStringLiteral("备注");
        f.fieldName = QString::fromLatin1(column);
        f.type = kFieldText;
        addItemField(c, f);
    }
}

// Adds one row to every table of the list, its key (when it has one) kRowId, every other column
// a short value of its type (integers above kRowId); then writes each text column once with one
// character too many in ASCII and once in Chinese (each refused, naming the
// field, the row unchanged), and finally with exactly its length.
void fillToTheBrim(db::Connection& c, const QVector<TextTable>& tables)
{
    for (const TextTable& t : tables) {
        SCOPED_TRACE(t.name.toStdString());
        // A table without an integer column to find the row by holds it alone.
        if (t.key.isEmpty()) {
            ASSERT_EQ(c.query(QStringLiteral("SELECT COUNT(*) AS n FROM %1").arg(t.name)).toInt(0, "n"), 0);
        }
        QStringList names, marks;
        QVariantList values;
        for (int k = 0; k < t.columns.size(); ++k) {
            const db::ColumnDef& col = t.columns[k];
            names << col.name;
            marks << QStringLiteral("?");
            switch (db::columnTypeOf(col.declared).kind) {
            // Numbers no seeded row has, also where an index keeps them unique.
            case db::ColumnKind::Integer: values << (col.name == t.key ? kRowId : kRowId + k); break;
            case db::ColumnKind::Numeric: values << QVariant::fromValue(Decimal(1)); break;
            case db::ColumnKind::Real: values << 1.5; break;
            case db::ColumnKind::DateTime: values << QDateTime(QDate(2009, 1, 1), QTime(0, 0)); break;
            case db::ColumnKind::Blob: values << QByteArray("b"); break;
            case db::ColumnKind::Text: values << QStringLiteral("z"); break;
            case db::ColumnKind::Unknown: values << QVariant(); break;
            }
        }
        c.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(t.name, names.join(','), marks.join(',')), values);
        const QString where = t.key.isEmpty() ? QString() : QStringLiteral(" WHERE %1 = %2").arg(t.key).arg(kRowId);
        for (const auto& [column, n] : t.texts) {
            SCOPED_TRACE(column.toStdString());
            const QString update = QStringLiteral("UPDATE %1 SET %2 = ?").arg(t.name, column) + where;
            for (const QString& tooLong : {QString("x").repeated(n + 1), QStringLiteral("账").repeated(n + 1)}) {
                try {
                    c.execute(update, {tooLong});
                    ADD_FAILURE() << "accepted " << n + 1 << " characters";
                } catch (const db::DbError& e) {
                    EXPECT_TRUE(e.text().contains(QStringLiteral("的字段 %1 最多只能保存 %2 个字符").arg(column).arg(n),
                                                  Qt::CaseInsensitive))
                        << e.text().toStdString();
                    EXPECT_TRUE(e.text().contains(t.name, Qt::CaseInsensitive)) << e.text().toStdString();
                }
                EXPECT_EQ(c.query(QStringLiteral("SELECT %1 AS v FROM %2").arg(column, t.name) + where).text(0, "v"), "z");
            }
            c.execute(update, {textOf(n)});
            EXPECT_EQ(c.query(QStringLiteral("SELECT %1 AS v FROM %2").arg(column, t.name) + where).text(0, "v"), textOf(n));
        }
    }
}

void expectColumn(db::Connection& c, const QString& table, const QString& column)
{
    QStringList names;
    for (const db::ColumnDef& col : c.columns(table))
        names << col.name;
    EXPECT_TRUE(names.contains(column)) << table.toStdString() << ": " << names.join(',').toStdString();
}

} // namespace

TEST(SetLengths, EveryTextColumnKeepsItsLengthAndNoMoreThroughBackups)
{
    fixture::forEachBackend([](TempServer& server) {
        QTemporaryDir dir;
        db::Connection c;
        c.open(fixture::createAccountSet(server));
        addUserObjects(c);
        const QVector<TextTable> tables = textTables(c);
        // The catalogue holds the program's columns and the user's.
        QStringList seen;
        for (const TextTable& t : tables)
            for (const auto& text : t.texts)
                seen << (t.name + '.' + text.first).toLower();
        for (const char* column : {"tbluser.fusername", "tblcwselfreport.fname", "tblautovoucher.fperiod",
                                   "tblautovoucherentry.fexp", "tblself1.fself12a1", "icitem.fself301"})
            EXPECT_TRUE(seen.contains(QString::fromLatin1(column))) << column;
        fillToTheBrim(c, tables);
        if (::testing::Test::HasFailure())
            return;
        const fixture::TableContents original = fixture::tableContents(c);

        database::backupAccountSet(c, dir.filePath("brim.qz"));
        database::restoreAccountSet(server.masterInfo(), dir.filePath("brim.qz"), QStringLiteral("qzBrim"));
        db::Connection back;
        back.open(server.connectionString(QStringLiteral("qzBrim")));
        fixture::expectSameContents(original, fixture::tableContents(back));
        // The restored set keeps the rule, the user's columns included.
        for (const auto& [table, column] : {std::pair{"tblUser", "fUserName"}, std::pair{"tblSelf1", "FSelf12A1"}})
            EXPECT_THROW(back.execute(QStringLiteral("UPDATE %1 SET %2 = ?").arg(table, column), {QString("x").repeated(101)}),
                         db::DbError)
                << table;
    });
}

TEST(SetLengths, ASetAtItsLengthsCrossesBothWaysWithItsColumnNames)
{
    if (!fixture::backendAvailable(BackendKind::PostgreSql))
        GTEST_SKIP() << "no PostgreSQL server in this run";
    TempServer lite(BackendKind::Embedded), pg(BackendKind::PostgreSql);
    QTemporaryDir dir;
    lite.activate();
    db::Connection c;
    c.open(fixture::createAccountSet(lite));
    addUserObjects(c);
    fillToTheBrim(c, textTables(c));
    ASSERT_FALSE(::testing::Test::HasFailure());
    const fixture::TableContents original = fixture::tableContents(c);
    database::backupAccountSet(c, dir.filePath("lite.qz"));

    database::restoreAccountSet(pg.masterInfo(), dir.filePath("lite.qz"), QStringLiteral("fromLite"));
    db::Connection onPg;
    onPg.open(pg.connectionString(QStringLiteral("fromLite")));
    fixture::expectSameContents(original, fixture::tableContents(onPg));

    database::backupAccountSet(onPg, dir.filePath("pg.qz"));
    database::restoreAccountSet(lite.masterInfo(), dir.filePath("pg.qz"), QStringLiteral("fromPg"));
    db::Connection back;
    back.open(lite.connectionString(QStringLiteral("fromPg")));
    fixture::expectSameContents(original, fixture::tableContents(back));
    expectColumn(back, QStringLiteral("tblSelf1"), QStringLiteral("FSelf12A1"));
    expectColumn(back, QStringLiteral("icitem"), QStringLiteral("FSelf301"));
}
