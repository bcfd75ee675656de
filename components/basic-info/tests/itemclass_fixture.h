#pragma once
// A fresh account set per test for the class manager and its field windows,
// with the library's state pointed at it and message boxes answered by the
// test hook.
#include "components/basic-info/item-classes/itemclasses.h"
#include "components/basic-info/item-classes/itemfields.h"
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

// The user class 100 "工程" (table tblSelfGC) with a reference to the
// customers (客户 FCust), a reference to the basic-data type 200 "地区"
// (地区 FArea), a number with 2 places between 0 and 100 and default 7
// (数量 FQty) and a date (开工 FStart); the library's state opens its item
// list in maintenance and tree mode.
class ProjectClassFixture : public ItemClassFixture {
protected:
    static constexpr int kProject = 100;

    void SetUp() override
    {
        ItemClassFixture::SetUp();
        ASSERT_EQ(basicinfo::createItemClass(conn, {kProject, "工程", "tblSelfGC"}),
                  basicinfo::CreateClassResult::Created);
        conn.execute("INSERT INTO tblItemClass (fItemClassId, fItemName, fItemTable, fItemType) VALUES (200, '地区', NULL, 1)");
        addField("客户", "FCust", basicinfo::kFieldText, 1, 0);
        addField("地区", "FArea", basicinfo::kFieldText, 200, 1);
        addField("数量", "FQty", basicinfo::kFieldNumber, 0, 0, "100", "0", "7");
        addField("开工", "FStart", basicinfo::kFieldDate);

        basicinfo::state().gRightArea = "Y100";
        basicinfo::state().gItemClassName = "工程";
        basicinfo::FrmItem& f = basicinfo::state().frmItem;
        f.txtFItemClassId = "100";
        f.txtFName = "工程";
        f.txtTable = "tblSelfGC";
        f.txtIsReturn = "0";
        f.txtStatus = "0";
    }

    // Adds a field to the class (2 decimal places for a number).
    void addField(const QString& caption, const QString& name, int type, int valueClass = 0, int itemType = 0,
                  const QString& max = {}, const QString& min = {}, const QString& def = {}, int isNull = 0)
    {
        basicinfo::NewField f;
        f.classId = QString::number(kProject);
        f.classTable = "tblSelfGC";
        f.caption = caption;
        f.fieldName = name;
        f.type = type;
        f.numberDec = "2";
        f.maxNumber = max;
        f.minNumber = min;
        f.defaultValue = def;
        f.isNull = isNull;
        if (valueClass) {
            f.valueClassId = valueClass;
            f.valueItemType = itemType;
        }
        basicinfo::addItemField(conn, f);
    }
};

} // namespace qz::classtest
