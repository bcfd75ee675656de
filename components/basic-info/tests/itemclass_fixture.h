#pragma once
// A fresh account set per test for the class manager and its field windows,
// with the library's state pointed at it and message boxes answered by the
// test hook.
#include "components/basic-info/mdlmain.h"
#include "database/testing/fixture.h"
#include "platform/db/connection.h"
#include "platform/ui/messagebox.h"

#include <gtest/gtest.h>
#include <memory>

namespace qz::classtest {

class ItemClassFixture : public ::testing::Test {
protected:
    static inline std::unique_ptr<fixture::TempServer> server;
    static void SetUpTestSuite() { server = std::make_unique<fixture::TempServer>(); }
    static void TearDownTestSuite() { server.reset(); }

    QString cs;
    db::Connection conn; // the test's own view of the set
    ui::MessageHook hook;

    void SetUp() override
    {
        static int sets = 0;
        server->activate();
        fixture::AccountSetOptions o;
        ++sets;
        o.code = QString::number(100 + sets);
        o.dbName = QStringLiteral("qzcls%1").arg(sets);
        cs = fixture::createAccountSet(*server, o);
        conn.open(cs);
        basicinfo::state() = basicinfo::ModuleState();
        basicinfo::state().init(QStringLiteral("资料标题"), QStringLiteral("1"), QStringLiteral("/opt/qz"));
        basicinfo::state().frmItem.txtDBConnection = cs;
    }
    void TearDown() override
    {
        basicinfo::state() = basicinfo::ModuleState();
        conn.close();
    }

    int count(const QString& sql, const QVariantList& params = {})
    {
        return conn.query(sql, params).toInt(0, QStringLiteral("n"));
    }
    void setCounter(int typeId, const QString& prefix, int last)
    {
        conn.execute(QStringLiteral("UPDATE tblMaxBillNo SET fPreLetter = ?, fBillNo = ? WHERE fTypeId = ?"),
                     {prefix, last, typeId});
    }
    int counter(int typeId)
    {
        return conn.query(QStringLiteral("SELECT fBillNo AS n FROM tblMaxBillNo WHERE fTypeId = ?"), {typeId})
            .toInt(0, QStringLiteral("n"));
    }
    bool hasColumn(const QString& table, const QString& column)
    {
        for (const db::ColumnDef& c : conn.columns(table))
            if (c.name.compare(column, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }
};

} // namespace qz::classtest
