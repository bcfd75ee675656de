// Backups keep everything a set holds: item classes of the user's with their
// own tables, user fields on a built-in class and on a user class, items
// with values in them, vouchers whose lines carry those items. Backed up and
// restored under a new name on each backend and across them, every table of
// the catalogue comes back column for column and row for row.
#include "common/maxnum.h"
#include "components/basic-info/item-classes/itemclasses.h"
#include "components/basic-info/item-classes/itemfields.h"
#include "components/basic-info/items/itemsave.h"
#include "components/voucher/entry/vouchersave.h"
#include "components/voucher/tests/voucherfixture.h"
#include "database/schema.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qz;
using namespace qz::basicinfo;
using fixture::BackendKind;
using fixture::TempServer;

namespace {

// Builds one field of an item card. A non-empty referenceId makes it a reference to another item,
// with text as what the card shows; only the code and name columns are marked required.
itemsave::FieldValue value(const QString& caption, const QString& column, int type, const QString& text,
                           const QString& referenceId = {}, int decimals = -1)
{
    itemsave::FieldValue f;
    f.caption = caption;
    f.fieldName = column;
    f.type = type;
    f.value = text;
    f.reference = !referenceId.isEmpty();
    f.referenceId = referenceId;
    f.decimals = decimals;
    f.required = column == QLatin1String("fNumber") || column == QLatin1String("fName");
    return f;
}

// Saves an item of the class through the item card's routine and answers its new id, which later
// rows use to point at it.
qint32 saveItem(db::Connection& c, int classId, const QString& table, const QVector<itemsave::FieldValue>& fields)
{
    itemsave::ItemInput in;
    in.classId = classId;
    in.table = table;
    in.rightArea = QStringLiteral("Y%1").arg(classId);
    in.loginUserId = QStringLiteral("1");
    in.fields = fields;
    const itemsave::SaveOutcome out = itemsave::save(c, in, {});
    // EXPECT rather than ASSERT, because an ASSERT can't be used in a function that returns a
    // value.
    EXPECT_TRUE(out.saved()) << out.message.toStdString();
    return out.newItemId;
}

// Adds a user field to a class through the class manager's routine. A valueClass makes the field
// refer to items of that class, as the customer field of class 12 does with class 1.
void addField(db::Connection& c, int classId, const QString& table, const QString& caption, const QString& column,
              int type, const QString& decimals = {}, std::optional<int> valueClass = std::nullopt)
{
    NewField f;
    f.classId = QString::number(classId);
    f.classTable = table;
    f.caption = caption;
    f.fieldName = column;
    f.type = type;
    f.numberDec = decimals;
    f.valueClassId = valueClass;
    if (valueClass)
        f.valueItemType = 0;
    addItemField(c, f);
}

// Fills an enabled set as a user would, through the class manager, the item
// card and the voucher save.
void fillAsAUser(db::Connection& c)
{
    qz::testing::addVoucherFixtureRows(c);
    // The fixture writes its items with fixed ids; the item counter moves past
    // them as the item card would have moved it.
    common::getMaxNum(c, QStringLiteral("tblItem"), 1, int(qz::testing::kFlowA));
    // Each class gets its own table, so the backup has to carry tables that a new set doesn't
    // have.
    ASSERT_EQ(createItemClass(c, {12, QStringLiteral("工程项目"), QStringLiteral("tblSelf1")}), CreateClassResult::Created);
    ASSERT_EQ(createItemClass(c, {13, QStringLiteral("合同"), QStringLiteral("tblSelf2")}), CreateClassResult::Created);
    addField(c, 12, "tblSelf1", QStringLiteral("客户"), "FSelf12A1", kFieldText, {}, 1); // a reference to customers
    addField(c, 12, "tblSelf1", QStringLiteral("开工日期"), "FSelf12A2", kFieldDate);
    addField(c, 12, "tblSelf1", QStringLiteral("预算"), "FSelf12A3", kFieldNumber, "2");
    addField(c, 13, "tblSelf2", QStringLiteral("签订人"), "FSelf13A4", kFieldText);
    // Class 3 is built in: here an existing table gains a column, instead of a new table being
    // made.
    addField(c, 3, "icitem", QStringLiteral("参考价"), "FSelf301", kFieldCurrency);

    const auto code = [](const QString& v) { return value(QStringLiteral("代码"), "fNumber", kFieldText, v); };
    const auto name = [](const QString& v) { return value(QStringLiteral("名称"), "fName", kFieldText, v); };
    // The project fills each kind of field: a reference, a date and a number with two decimals.
    // Its id is used again in the voucher lines and in the ledger definition below.
    const qint32 project = saveItem(
        c, 12, "tblSelf1",
        {code("P01"), name(QStringLiteral("一号工程")),
         value(QStringLiteral("客户"), "FSelf12A1", kFieldText, QStringLiteral("客户甲"), QString::number(qz::testing::kCustomerA)),
         value(QStringLiteral("开工日期"), "FSelf12A2", kFieldDate, "2009-03-15"),
         value(QStringLiteral("预算"), "FSelf12A3", kFieldNumber, "1234567.89", {}, 2)});
    // Only the required fields are given, so a row without values in its user columns is compared
    // as well.
    saveItem(c, 12, "tblSelf1", {code("P02"), name(QStringLiteral("二号工程"))});
    // The quotes in the value would break a backup or restore that pasted text into SQL unescaped.
    const qint32 contract = saveItem(
        c, 13, "tblSelf2",
        {code("C01"), name(QStringLiteral("购销合同")), value(QStringLiteral("签订人"), "FSelf13A4", kFieldText, QStringLiteral("张三 'A'"))});
    saveItem(c, 3, "icitem",
             {code("G01"), name(QStringLiteral("钢材")), value(QStringLiteral("参考价"), "FSelf301", kFieldCurrency, "4567.891234")});

    voucher::VoucherDraft d = qz::testing::simpleDraft(QDate(2009, 1, 10), Decimal(500));
    // The two lists pair up by position: class 12 with the project and class 13 with the contract.
    // The second line pairs class 1 with the customer and class 12 with the same project.
    d.lines[0].itemClassIds = QStringLiteral("12,13");
    d.lines[0].itemIds = QStringLiteral("%1,%2").arg(project).arg(contract);
    d.lines[1].itemClassIds = QStringLiteral("1,12");
    d.lines[1].itemIds = QStringLiteral("%1,%2").arg(qz::testing::kCustomerA).arg(project);
    const voucher::SaveAnswer saved = voucher::saveNewVoucher(c, d);
    ASSERT_TRUE(saved.saved()) << saved.text.toStdString();

    // A multi-column ledger definition and the inventory's stock tables, with
    // exact six-place amounts and a quote in a name.
    c.execute(QStringLiteral("INSERT INTO tblMultiCols (fInterId, fName, fTypeId, fAccountId, fItemClassId) VALUES (?, ?, ?, ?, ?)"),
              {2, QStringLiteral("管理费用 'A'"), 1, qz::testing::kCash, 12});
    c.execute(QStringLiteral("INSERT INTO tblMultiColsEntry (fInterId, fEntryId, fDC, fItemId) VALUES (?, ?, ?, ?)"),
              {2, 1, -1, project});
    c.execute(QStringLiteral("INSERT INTO tblStock (fItemId, fNumber, fName) VALUES (?, ?, ?)"), {7001, "01", QStringLiteral("原料库")});
    // The amounts are passed as text, so that no binary floating-point value comes between the
    // literal and the stored figure.
    c.execute(QStringLiteral("INSERT INTO tblStockBal (fYear, fPeriod, fStockID, fItemId, fUnitId, fbatchno, fQty, fAmount) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
              {2009, 1, 7001, 7002, 3, "B-01", "12.345678", "98765432.123456"});
    // A negative amount in the sixth decimal place: rounding to fewer places would turn it into
    // zero.
    c.execute(QStringLiteral("INSERT INTO tblCustMoneyBal (fYear, fPeriod, fCustId, fAmount) VALUES (?, ?, ?, ?)"),
              {2009, 1, qz::testing::kCustomerA, "-0.000001"});
    // The figures agree with each other: 1.5 in less 0.25 out leaves 1.25, and 100.01 less 16.67
    // leaves 83.34.
    c.execute(QStringLiteral("INSERT INTO tblInitData (fStockID, fItemId, fUnitId, fbatchno, fInQty, fInAmount, fOutQty, "
                             "fOutAmount, fQty, fAmount) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {7001, 7002, 3, "", "1.5", "100.01", "0.25", "16.67", "1.25", "83.34"});
    c.execute(QStringLiteral("INSERT INTO tblSelfbillInfo (fInterId, fBillName) VALUES (?, ?)"), {1, QStringLiteral("调拨单")});
    c.execute(QStringLiteral("INSERT INTO tblMoneyAgeSetup (noid, fDay1, fDay2) VALUES (?, ?, ?)"), {1, 0, 30});
    // An update, not an insert: it relies on the set already having a row with fType 2.
    c.execute(QStringLiteral("UPDATE tblReportPrintInfo SET fHeader = ?, fTop = ? WHERE fType = 2"),
              {QStringLiteral("/c总账 'A'/n"), "0.333333"});
    c.execute(QStringLiteral("INSERT INTO tblReportKey (noid, fKey, fKeyName, fTypeId, fItemClassId, fNumberName, fFieldType) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?)"),
              {1, "@code", QStringLiteral("仓库代码"), 0, 0, 0, 3});
    // The size is given because the bytes start with a zero, where QByteArray would otherwise stop
    // and stay empty. Six counts the five written bytes and the literal's closing zero.
    c.execute(QStringLiteral("INSERT INTO tblSelfReport (noid, fReportName, fReportType, fsql, fModuleName) VALUES (?, ?, ?, ?, ?)"),
              {1, QStringLiteral("仓库表"), 1, "select fNumber from tblItem where fNumber = @code",
               QByteArray("\x00grf\xff", 6)});
}

// Backs the set up and restores it under another name on the server of
// `to`, through the catalogue's two procedures as the manager calls them.
void backupAndRestore(const TempServer& from, const QString& dbName, const TempServer& to, const QString& newName,
                      const QString& file)
{
    // Each server is activated before a connection to its master database is opened; source and
    // target may be different backends, with the file as the only link between them.
    from.activate();
    db::Connection source;
    source.open(from.masterConnectionString());
    const db::ProcResult r = source.call(QStringLiteral("sp_WQ_backupStock"), {dbName, file});
    // A failed backup ends the helper here, before a restore is tried from its file.
    ASSERT_EQ(r.output(QStringLiteral("@intReturn")).toInt(), 1);
    to.activate();
    db::Connection target;
    target.open(to.masterConnectionString());
    target.call(QStringLiteral("sp_WQ_RestoreDb"), {file, newName, QString()});
}

// Reads a whole set over a connection of its own. The server is activated first, since the tests
// switch between servers.
fixture::TableContents contentsOf(const TempServer& server, const QString& dbName)
{
    server.activate();
    db::Connection c;
    c.open(server.connectionString(dbName));
    return fixture::tableContents(c);
}

} // namespace

TEST(SetBackup, UserClassesFieldsItemsAndVouchersComeBackWhole)
{
    fixture::forEachBackend([](TempServer& server) {
        QTemporaryDir dir;
        db::Connection c;
        // Made with the default options; the first backup below refers to this set as qztest.
        c.open(fixture::createAccountSet(server));
        fillAsAUser(c);
        // Taken before the first backup and used as the yardstick for each later comparison.
        const fixture::TableContents original = fixture::tableContents(c);
        // Guards the comparisons: if the snapshot lacked the user's table or column, two equal
        // snapshots would prove nothing about them. The keys are in lower case, and row 0 holds
        // the column names.
        ASSERT_TRUE(original.contains("tblself1"));
        ASSERT_TRUE(original.value("icitem").value(0).contains("fself301"));
        for (const char* table : {"tblmulticols", "tblmulticolsentry", "tblstockbal", "tblcustmoneybal", "tblinitdata",
                                  "tblselfbillinfo", "tblreportprint", "tblbillprint", "tblfindinfo", "tblviewdesc",
                                  "tblreportprintinfo", "tblreportkey", "tblselfreport"})
            EXPECT_GT(original.value(table).size(), 1) << table; // the column row and at least one row

        backupAndRestore(server, "qztest", server, "qzBack", dir.filePath("set.qz"));
        fixture::expectSameContents(original, contentsOf(server, "qzBack"));

        // The restored set backs up and restores again, and works on: its
        // class manager adds a class and a field after the restored ones.
        backupAndRestore(server, "qzBack", server, "qzBack2", dir.filePath("again.qz"));
        // Compared with the first snapshot and not with qzBack, so a loss in either round shows.
        fixture::expectSameContents(original, contentsOf(server, "qzBack2"));
        db::Connection back;
        back.open(server.connectionString("qzBack2"));
        // The id and the name are new, but the table tblSelf1 already belongs to class 12, and
        // that alone makes it a duplicate.
        EXPECT_EQ(createItemClass(back, {14, QStringLiteral("合同2"), QStringLiteral("tblSelf1")}),
                  CreateClassResult::Duplicate);
        // The same id and name pass with an unused table, so the refused call has left nothing of
        // class 14 behind.
        EXPECT_EQ(createItemClass(back, {14, QStringLiteral("合同2"), QStringLiteral("tblSelf3")}),
                  CreateClassResult::Created);
        // The column FSelf12A3 came back with the restore, so adding it again must fail; FSelf12A5
        // below is new and must work.
        EXPECT_THROW(addField(back, 12, "tblSelf1", QStringLiteral("预算"), "FSelf12A3", kFieldNumber, "2"),
                     db::DbError);
        addField(back, 12, "tblSelf1", QStringLiteral("完工日期"), "FSelf12A5", kFieldDate);
    });
}

// The set travels from the embedded backend to PostgreSQL and back, which shows type conversions
// that a round trip on one backend can't.
TEST(SetBackup, UserClassesFieldsItemsAndVouchersCrossBothWays)
{
    if (!fixture::backendAvailable(BackendKind::PostgreSql))
        GTEST_SKIP() << "no PostgreSQL server in this run";
    TempServer lite(BackendKind::Embedded), pg(BackendKind::PostgreSql);
    QTemporaryDir dir;
    // Two servers exist at once, so the one that is to hold the set is made active before the set
    // is created.
    lite.activate();
    db::Connection c;
    c.open(fixture::createAccountSet(lite));
    fillAsAUser(c);
    const fixture::TableContents original = fixture::tableContents(c);

    backupAndRestore(lite, "qztest", pg, "fromLite", dir.filePath("lite.qz"));
    fixture::expectSameContents(original, contentsOf(pg, "fromLite"));
    // The second leg backs up the copy on PostgreSQL, not the first set, so the result has been
    // through both conversions.
    backupAndRestore(pg, "fromLite", lite, "fromPg", dir.filePath("pg.qz"));
    fixture::expectSameContents(original, contentsOf(lite, "fromPg"));
}
