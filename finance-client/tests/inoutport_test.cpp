/*
 * Tests the export and import of basic data, both through the wizard window and through the
 * routines beneath it. The fixture gives each test a new account set and logs in as user 1; item
 * and addField put entries and fields in place, import and exportKind call the routines without
 * the window, and items and value read the tables back. Codes decide the hierarchy: 02.01 lies
 * under the group 02, which must exist before its child arrives. Hooks answer message boxes and
 * file dialogs, and queued callbacks act on windows that hold up the test.
 */
#include "mainwindow_support.h"

#include "components/basic-info/item-classes/itemfields.h"
#include "finance-client/basicdataexport.h"
#include "finance-client/basicdataimport.h"
#include "finance-client/basicdatakinds.h"
#include "finance-client/frmerrormessage.h"
#include "finance-client/frminoutport.h"
#include "finance-client/frmmain.h"
#include "platform/office/gridexport.h"
#include "platform/office/tests/testbooks.h"
#include "platform/office/workbookreader.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/opendialog.h"
#include "platform/ui/savedialog.h"
#include "platform/ui/wizard.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qz;
using namespace qz::finance;
using namespace qz::finance::testing;
namespace bd = qz::finance::basicdata;

namespace {

using Rows = QVector<QStringList>;

// A sheet as the reader gives it: row 0 the header row.
office::SheetData sheetOf(const Rows& rows)
{
    // The rows in the tests are often shorter than the header, so each is widened to the longest
    // one: a row of two texts under a five-column header gets three null texts. The formulas take
    // the same shape, so both tables can be indexed alike.
    office::SheetData s;
    int cols = 0;
    for (const QStringList& r : rows)
        cols = std::max(cols, int(r.size()));
    for (const QStringList& r : rows) {
        QVector<QString> line(cols);
        for (int c = 0; c < r.size(); ++c)
            line[c] = r[c];
        s.cells.append(line);
    }
    s.formulas = QVector<QVector<QString>>(s.cells.size(), QVector<QString>(cols));
    return s;
}

// The same rows as a workbook file, written as every cell's text.
void writeBook(const QString& path, const Rows& rows)
{
    ui::GridData g;
    int cols = 0;
    for (const QStringList& r : rows)
        cols = std::max(cols, int(r.size()));
    g.setCols(cols);
    g.setRows(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            g.setText(r, c, rows[r][c]);
    QString error;
    // ASSERT_TRUE leaves only this helper, not the test that called it; after a failed write the
    // test is marked as failed but goes on.
    ASSERT_TRUE(office::writeGridXlsx(g, path, {}, &error)) << error.toStdString();
}

// Plain lists let a whole sheet be compared with one literal table, header row included.
Rows rowsOf(const office::SheetData& s)
{
    Rows out;
    for (const auto& r : s.cells)
        out.append(QStringList(r.begin(), r.end()));
    return out;
}

Rows rowsOf(const ui::GridData& g)
{
    Rows out;
    for (int r = 0; r < g.rows(); ++r) {
        QStringList line;
        for (int c = 0; c < g.cols(); ++c)
            line << g.text(r, c);
        out.append(line);
    }
    return out;
}

// Gives a failed comparison a readable table, with one line for each row, such as 01|主仓库|否.
std::string show(const Rows& rows)
{
    QStringList lines;
    for (const QStringList& r : rows)
        lines << r.join('|');
    return lines.join('\n').toStdString();
}

// A new fixture object is made for each test, so neither entries nor files carry over. The helpers
// use cs as it stands when they are called, so a test can point them at a second account set by
// assigning it.
class InOutportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cs = fixture::createAccountSet(server);
        login(cs, 1);
    }

    // A tblItem row, and for a detail row of a class with a table its class-table row.
    void item(int classId, int id, const QString& code, const QString& name, bool group, int parentId = 0,
               const QString& table = {})
    {
        // Works out the derived columns as the import would, so entries put in directly compare
        // equal to imported ones. Under the parent 02 分库, the code 02.01 and the name 东库 give the
        // short code 01, the full name 分库_东库 and depth 2. The parent must already be stored;
        // without a parentId even a dotted code is kept whole at depth 1.
        const int dot = int(code.lastIndexOf('.'));
        QString full = name, shortNumber = code;
        int depth = 1;
        if (parentId) {
            db::Connection c;
            c.open(cs);
            const db::Recordset p = c.query("SELECT fFullName, fDepth FROM tblItem WHERE fItemId = ?", {parentId});
            full = p.text(0, "fFullName") + "_" + name;
            depth = p.toInt(0, "fDepth") + 1;
            shortNumber = code.mid(dot + 1);
        }
        // Only the names change for units: the depth still follows the parent, so kg under the
        // group 重量 has depth 2.
        if (classId == 7) { // units: the whole name and code, as the unit import writes them
            full = name;
            shortNumber = code;
        }
        // groups leave the lock flag to the column's default, as the group card does
        exec(cs, "INSERT INTO tblItem (fItemId, fNumber, fName, fFullName, fShortNumber, fItemClassId, fParentId, "
                 "fIsDetail, fDepth, fIsLock) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {id, code, name, full, shortNumber, classId, parentId, group ? 0 : 1, depth,
              group ? QVariant() : QVariant(0)});
        // Leaving out the table gives a detail entry without a class-table row, a case the export
        // tests need.
        if (!group && !table.isEmpty())
            exec(cs, QString("INSERT INTO %1 (fItemId, fNumber, fName) VALUES (?, ?, ?)").arg(table), {id, code, name});
    }

    // Every tblItem row of a class as "code|name|detail|depth|full name|short code|parent code|lock".
    QStringList items(int classId, const QString& set = {})
    {
        db::Connection c;
        c.open(set.isEmpty() ? cs : set);
        // The left join keeps top-level entries, whose parent code comes out empty. Sorting by
        // code makes the expected lists independent of the order in which rows were stored. No ids
        // are shown, so the lists of two account sets can be compared.
        const db::Recordset rs = c.query(
            "SELECT a.fNumber, a.fName, a.fIsDetail, a.fDepth, a.fFullName, a.fShortNumber, p.fNumber AS pnum, a.fIsLock "
            "FROM tblItem a LEFT OUTER JOIN tblItem p ON p.fItemId = a.fParentId WHERE a.fItemClassId = ? "
            "ORDER BY a.fNumber",
            {classId});
        QStringList out;
        for (int r = 0; r < rs.count(); ++r)
            out << QStringList{rs.text(r, "fNumber"), rs.text(r, "fName"), rs.text(r, "fIsDetail"), rs.text(r, "fDepth"),
                               rs.text(r, "fFullName"), rs.text(r, "fShortNumber"), rs.text(r, "pnum"),
                               rs.text(r, "fIsLock")}
                       .join('|');
        return out;
    }

    QString value(const QString& sql, const QVariantList& params = {})
    {
        db::Connection c;
        c.open(cs);
        const db::Recordset rs = c.query(sql, params);
        return rs.isEmpty() ? QStringLiteral("<none>") : db::Recordset::toText(rs.value(0, 0));
    }

    // Adds a field to a class through the class manager's routine.
    void addField(int classId, const QString& table, const QString& caption, const QString& column, int type,
                  std::optional<int> valueClass = {}, int itemType = 0)
    {
        db::Connection c;
        c.open(cs);
        basicinfo::NewField f;
        f.classId = QString::number(classId);
        f.classTable = table;
        f.caption = caption;
        f.fieldName = column;
        f.type = type;
        f.numberDec = type == basicinfo::kFieldNumber ? "2" : "";
        f.valueClassId = valueClass;
        // The item type matters only beside a value class: 0 goes with a class whose entries are
        // in tblItem, such as the departments (5), and 1 with a class kept in tblSubType, such as
        // 30.
        if (valueClass)
            f.valueItemType = itemType;
        basicinfo::addItemField(c, f);
    }

    // Runs an import of the rows into the kind, as the wizard hands it over.
    struct Run {
        bd::RunOutcome outcome;
        // One text for each failed row. Rows are counted as in the sheet, with the header as row
        // 1, so the first data row is reported as 2.
        QStringList errors;
        QStringList statuses;
    };
    // Mode 1 appends and refuses codes that exist; mode 0 overwrites them. Without columns the
    // mapping is the one columnLines derives from the header row, with the columns in sheet order.
    Run import(const bd::DataKind& kind, const Rows& rows, int mode = 1, QVector<bd::ColumnLine> columns = {})
    {
        const office::SheetData sheet = sheetOf(rows);
        bd::ImportJob job;
        job.kind = kind;
        job.importMode = mode;
        job.sheet = &sheet;
        {
            // This connection serves only to read the field list and is closed before the run. The
            // import itself connects through app().connectionString, not through cs, so a test
            // that assigns cs must log in again before importing.
            db::Connection c;
            c.open(cs);
            job.fields = bd::loadFieldList(c, kind.classId);
        }
        if (columns.isEmpty())
            columns = bd::columnLines(sheet);
        Run run;
        bd::RunHooks hooks;
        hooks.status = [&](const QString& t) { run.statuses << t; };
        hooks.errorLine = [&](const QString& t) { run.errors << t; };
        run.outcome = bd::importSheet(job, columns, hooks);
        return run;
    }

    bd::ExportSheet exportKind(const bd::DataKind& kind)
    {
        db::Connection c;
        c.open(cs);
        // Units have a sheet layout of their own, with group, factor and default flag; the other
        // kinds share one layout built from their field list.
        return kind.classId == bd::kUnitClass ? bd::measureUnitSheet(c) : bd::basicInfoSheet(c, kind.classId, kind.table);
    }

    const bd::DataKind kUnits{"计量单位", 7, "tblMeasureUnit"};
    const bd::DataKind kStock{"仓库", 4, "tblStock"};
    const bd::DataKind kGoods{"物料", 3, "ICItem"};
    const bd::DataKind kCustomers{"客户", 1, "tblCustomer"};
    const bd::DataKind kDepartments{"部门", 5, "tblDepartment"};
    // The settlement class has no table of its own in the account set despite the name given here;
    // its entries are in tblItem alone.
    const bd::DataKind kSettle{"结算方式", 6, "tblSettle"};

    fixture::TempServer server;
    QString cs;
    QTemporaryDir dir;
};

} // namespace

TEST_F(InOutportTest, KindsAndFieldLists)
{
    // Of the three added classes only 31 is expected in the list. Class 30 has item type 1 and no
    // table, and class 8 is left out although it has a table and item type 0.
    exec(cs, "INSERT INTO tblItemClass (fItemClassId, fItemName, fItemTable, fItemType) VALUES (30, '客户类别', '', 1)");
    exec(cs, "INSERT INTO tblItemClass (fItemClassId, fItemName, fItemTable, fItemType) VALUES (31, '项目', 'tblSelf1', 0)");
    exec(cs, "INSERT INTO tblItemClass (fItemClassId, fItemName, fItemTable, fItemType) VALUES (8, '八', 'tbl8', 0)");
    exec(cs, "INSERT INTO tblTableInfo (finterid, fitemclassid, fname, fFieldName, fFieldType, fIsNull) VALUES (1, 31, '编号', 'fNumber', 1, 1)");
    db::Connection c;
    c.open(cs);
    QStringList kinds;
    for (const bd::DataKind& k : bd::loadDataTypes(c))
        kinds << QString("%1:%2:%3").arg(k.name).arg(k.classId).arg(k.table);
    EXPECT_EQ(kinds, QStringList({"计量单位:7:tblMeasureUnit", "仓库:4:tblStock", "物料:3:ICItem", "客户:1:tblCustomer",
                                  "供应商:2:tblSupplier", "部门:5:tblDepartment", "结算方式:6:tblSettle",
                                  "职员:9:tblEmployee", "项目:31:tblSelf1"}));

    auto lines = [&](int classId) {
        QStringList out;
        // A field type below 0 is shown as empty, so the line for the parent-group column, which
        // belongs to no database field, ends in blanks only.
        for (const bd::FieldLine& f : bd::loadFieldList(c, classId))
            out << QStringList{f.caption, f.required, f.fieldName, f.valueItemId, f.itemType,
                               f.fieldType < 0 ? QString() : QString::number(f.fieldType)}
                       .join(':');
        return out;
    };
    // Units name their group through a field of their own, fParentId, and so have no 是否为上级组 line;
    // the goods below have it as their third.
    EXPECT_EQ(lines(7), QStringList({"代码:是:fnumber:::1", "名称:是:fname:::1", "计量单位组:否:fParentId:7:0:0",
                                     "系数:是:fxs:::13", "是否默认:是:fisDefault:::13"}));
    EXPECT_EQ(lines(3), QStringList({"代码:是:fNumber:::1", "名称:是:fName:::1", "是否为上级组:否::::",
                                     "规格型号:否:fModel:::1", "计量单位组:否:fUnitParentId:7:0:1",
                                     "计量单位:否:fUnitId:7:0:1"}));
    // a dictionary of one field has no parent-group line
    EXPECT_EQ(lines(31), QStringList({"编号:是:fNumber:::1"}));
}

// Warehouses 01 主仓库, 02 分库 (a group) and 02.01 东库 through the whole
// wizard: the export, then two append runs of a hand-made sheet.
TEST_F(InOutportTest, WarehousesThroughTheWizard)
{
    item(4, 101, "01", "主仓库", false, 0, "tblStock");
    item(4, 102, "02", "分库", true);
    item(4, 103, "02.01", "东库", false, 102, "tblStock");
    ui::MessageHook hook;
    frmInOutport w;
    // A new account set offers eight kinds, in the order of loadDataTypes: index 0 is the units, 1
    // the warehouses and 3 the customers.
    ASSERT_EQ(w.PC[0]->count(), 8);
    EXPECT_EQ(w.GWizNav->currentPage(), frmInOutport::WP1);
    w.GWizNav->back();
    EXPECT_EQ(w.GWizNav->currentPage(), frmInOutport::WP1);
    w.GWizNav->next();
    EXPECT_EQ(w.GWizNav->currentPage(), frmInOutport::WP2);
    EXPECT_TRUE(w.optOut->isChecked());
    w.GWizNav->next();
    ASSERT_EQ(w.GWizNav->currentPage(), frmInOutport::WP3);

    // no file chosen
    w.GWizNav->next();
    EXPECT_EQ(w.GWizNav->currentPage(), frmInOutport::WP3);
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.last()->text, "请输入引出文件名称!");
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
    EXPECT_EQ(hook.last()->title, "Qz财务管理系统");

    const QString out = dir.filePath("仓库.xlsx");
    {
        // While it lives, the hook answers the save dialog with the path, so the click returns
        // without a window waiting for input.
        ui::SaveDialogHook save([&] { return out; });
        w.cmdOutButton->click();
    }
    EXPECT_EQ(w.txtOutFileName->text(), QDir::toNativeSeparators(out));
    w.PC[0]->setCurrentIndex(1);
    w.GWizNav->next();
    EXPECT_EQ(w.GWizNav->currentPage(), frmInOutport::WP6);
    // The three entries are counted with the group 02 but without the header row. Success is told
    // on the status page only, so the number of message boxes stays at the one from the missing
    // file name.
    EXPECT_EQ(w.Label7->text(), "导出完成,共导出3条数据");
    EXPECT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(office::sheetNames(out), QStringList{"Sheet1"});
    const auto written = office::readSheet(out, 0);
    ASSERT_TRUE(written);
    EXPECT_EQ(rowsOf(*written), Rows({{"代码", "名称", "是否为上级组"},
                                      {"01", "主仓库", "否"},
                                      {"02", "分库", "是"},
                                      {"02.01", "东库", "否"}}))
        << show(rowsOf(*written));

    // back from the status page after an export: the export page, then the kind page
    w.GWizNav->back();
    EXPECT_EQ(w.GWizNav->currentPage(), frmInOutport::WP3);
    // The working sheet still holds the header and the three exported rows here; it is emptied
    // only by the next step back.
    EXPECT_EQ(w.fps1().rows(), 4);
    w.GWizNav->back();
    EXPECT_EQ(w.GWizNav->currentPage(), frmInOutport::WP2);
    EXPECT_EQ(w.fps1().rows(), 1); // the working sheet emptied on leaving its page
    w.optIn->setChecked(true);
    w.GWizNav->next();
    ASSERT_EQ(w.GWizNav->currentPage(), frmInOutport::WP4);
    w.GWizNav->next();
    EXPECT_EQ(w.GWizNav->currentPage(), frmInOutport::WP4);
    EXPECT_EQ(hook.last()->text, "请输入引入文件的名称！");
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);

    const QString in = dir.filePath("新仓库.xlsx");
    // 03.01 stands before its group 03 on purpose. The first run refuses it on row 2 and stores 03
    // and 04; the second finds the group and stores 03.01, but refuses rows 3 and 4 because their
    // codes now exist.
    writeBook(in, {{"代码", "名称", "是否为上级组"}, {"03.01", "西库", "否"}, {"03", "三库", "是"}, {"04", "北库", "否"}});
    {
        ui::OpenDialogHook open([&] { return in; });
        w.cmdInButton->click();
    }
    w.PC[1]->setCurrentIndex(1);
    w.GWizNav->next();
    ASSERT_EQ(w.GWizNav->currentPage(), frmInOutport::WP5);
    EXPECT_EQ(w.intImportMode, 1);
    EXPECT_EQ(w.Label8->text(), "仓库的字段");
    EXPECT_EQ(w.PC[2]->count(), 1);
    // Both grids give three lines here: fps2 the three titled columns of the sheet, fps3 the three
    // fields of the warehouse class.
    EXPECT_EQ(w.fps2->rowCount(), 3);
    EXPECT_EQ(w.fps3->rowCount(), 3);
    EXPECT_EQ(w.fps3->text(1, 3), "是否为上级组");

    // back from the mapping page imports nothing
    w.GWizNav->back();
    EXPECT_EQ(w.GWizNav->currentPage(), frmInOutport::WP4);
    w.GWizNav->next();
    ASSERT_EQ(w.GWizNav->currentPage(), frmInOutport::WP5);
    EXPECT_EQ(items(4).size(), 3);

    EXPECT_TRUE(w.cmdError->isHidden());
    w.GWizNav->next();
    EXPECT_EQ(w.GWizNav->currentPage(), frmInOutport::WP6);
    EXPECT_EQ(w.Label7->text(), "导入完成，其中2条正确，1条失败");
    EXPECT_EQ(w.errorList()->lines(), QStringList{"行号：2  03结点不存在!"});
    EXPECT_FALSE(w.cmdError->isHidden());

    // After an import the step back leads to the mapping page, not to the export page as above, so
    // the same sheet can be run again at once.
    w.GWizNav->back();
    EXPECT_EQ(w.GWizNav->currentPage(), frmInOutport::WP5);
    w.GWizNav->next();
    EXPECT_EQ(w.Label7->text(), "导入完成，其中1条正确，2条失败");
    // The list holds the three lines of the second run only; the line left by the first run is
    // gone.
    EXPECT_EQ(w.errorList()->lines(),
              QStringList({"行号：2  03结点不存在!", "行号：3  03代码已经存在", "行号：4  04代码已经存在"}));
    // Imported entries follow the same rules as those put in by item: the group 03 has no lock
    // flag, while the details 03.01 and 04 store 0.
    EXPECT_EQ(items(4), QStringList({"01|主仓库|1|1|主仓库|01||0", "02|分库|0|1|分库|02||", "02.01|东库|1|2|分库_东库|01|02|0",
                                     "03|三库|0|1|三库|03||", "03.01|西库|1|2|三库_西库|01|03|0", "04|北库|1|1|北库|04||0"}));
    // The join needs both id and code to agree, which proves that each class-table row belongs to
    // its entry. The four are 01, 02.01, 03.01 and 04; a row for a group would raise the count.
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblStock s JOIN tblItem i ON i.fItemId = s.fItemId AND i.fNumber = s.fNumber"),
              "4");
    // the run showed no message box
    EXPECT_EQ(hook.messages().size(), 2);

    // the error list keeps its lines when hidden and shown again
    QTimer::singleShot(0, [&] { w.errorList()->cmdXPClose->click(); });
    w.cmdError->click();
    EXPECT_EQ(w.errorList()->lines().size(), 3);
    EXPECT_EQ(w.errorList()->windowTitle(), "错误日志");
}

TEST_F(InOutportTest, NavigationAndCloseAreOffWhileARunWorks)
{
    ui::MessageHook hook;
    frmInOutport w;
    const QString in = dir.filePath("units.xlsx");
    writeBook(in, {{"代码", "名称", "计量单位组"}, {"01", "重量", ""}, {"02", "长度", ""}});
    w.optIn->setChecked(true);
    w.GWizNav->next();
    // With the import chosen, the second step goes from the kind page to the import page instead
    // of the export page.
    w.GWizNav->next();
    {
        ui::OpenDialogHook open([&] { return in; });
        w.cmdInButton->click();
    }
    w.GWizNav->next();
    ASSERT_EQ(w.GWizNav->currentPage(), frmInOutport::WP5);
    bool tried = false;
    // The callback can only run if the import processes events during the run, inside the call to
    // next() below. Otherwise tried would still be false when it is checked.
    QTimer::singleShot(0, [&] {
        tried = true;
        EXPECT_TRUE(w.running());
        EXPECT_FALSE(w.GWizNav->cancelButton()->isEnabled());
        EXPECT_FALSE(w.GWizNav->backButton()->isEnabled());
        EXPECT_FALSE(w.PC[2]->isEnabled()); // nor can the sheet or the lists change
        EXPECT_FALSE(w.cmdUp->isEnabled());
        // A disabled button stops clicks only, so the ways round it are tried as well: back()
        // called directly, close() and reject() must each leave the window open and the run going.
        w.GWizNav->back();
        w.GWizNav->cancelButton()->click();
        w.close();
        w.reject();
    });
    w.show();
    w.GWizNav->next();
    EXPECT_TRUE(tried);
    // The window has outlived the attempts to close it, and the run counted both rows. Once the
    // run is over the cancel button works again, as the last two lines check.
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.GWizNav->currentPage(), frmInOutport::WP6);
    EXPECT_EQ(w.Label7->text(), "导入完成，其中2条正确，0条失败");
    EXPECT_TRUE(w.GWizNav->cancelButton()->isEnabled());
    EXPECT_TRUE(w.PC[2]->isEnabled());
    w.GWizNav->cancelButton()->click();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(InOutportTest, ColumnListMovesAndSheetChoice)
{
    const QString in = dir.filePath("five.xlsx");
    // five sheets; the first one's header row has blank cells between titles
    ui::GridData g;
    // Columns 2 and 4 get no title, and 名称 has blanks around it, to show what the column list
    // makes of both.
    g.setCols(6);
    g.setText(0, 0, "代码");
    g.setText(0, 2, " 名称 ");
    g.setText(0, 4, "是否为上级组");
    g.setText(0, 5, "备注");
    g.addItem("01\t\t甲\t\t否\tx");
    ASSERT_TRUE(office::writeGridXlsx(g, in));
    ui::MessageHook hook;
    frmInOutport w;
    w.optIn->setChecked(true);
    w.GWizNav->next();
    w.GWizNav->next();
    {
        ui::OpenDialogHook open([&] { return in; });
        w.cmdInButton->click();
    }
    w.PC[1]->setCurrentIndex(3); // 客户
    w.GWizNav->next();
    ASSERT_EQ(w.GWizNav->currentPage(), frmInOutport::WP5);
    ASSERT_EQ(w.fps2->rowCount(), 4);
    QStringList listed;
    for (int r = 1; r <= 4; ++r)
        listed << w.fps2->text(2, r) + "@" + w.fps2->text(3, r) + (w.fps2->isChecked(1, r) ? "+" : "-");
    // Untitled columns are left out, but the others keep their one-based place in the sheet, so 名称
    // is listed with 3. Titles lose their outer blanks, and each listed column starts ticked.
    EXPECT_EQ(listed, QStringList({"代码@1+", "名称@3+", "是否为上级组@5+", "备注@6+"}));
    EXPECT_EQ(w.fps3->rowCount(), 3);

    w.fps2->setActiveCell(2, 1);
    w.moveUp(); // the first row: nothing
    EXPECT_EQ(w.fps2->text(2, 1), "代码");
    w.fps2->setActiveCell(2, 4);
    w.moveDown(); // the last row: nothing
    EXPECT_EQ(w.fps2->text(2, 4), "备注");
    w.moveUp();
    EXPECT_EQ(w.fps2->text(2, 3), "备注");
    EXPECT_EQ(w.fps2->text(3, 3), "6");
    EXPECT_EQ(w.fps2->text(2, 4), "是否为上级组");
    EXPECT_EQ(w.fps2->activeRow(), 3);
    EXPECT_EQ(w.fps2->activeCol(), 2);
    w.cmdDown->click();
    EXPECT_EQ(w.fps2->text(2, 4), "备注");

    // a column left out: the third field line has no column, the run is refused
    w.fps2->setChecked(1, 3, false);
    w.fps2->setChecked(1, 4, false);
    w.GWizNav->next();
    EXPECT_EQ(w.GWizNav->currentPage(), frmInOutport::WP5);
    EXPECT_EQ(hook.lastText(), "引入的数据列不足,至少需要三列!");
    EXPECT_EQ(items(1).size(), 0);

    // the sheet box lists the workbook's sheets; choosing one reloads both lists
    w.PC[2]->setCurrentIndex(0);
    w.loadSheet(2);
    EXPECT_EQ(w.fps3->rowCount(), 3);
    EXPECT_EQ(w.fps2->rowCount(), 4);
    EXPECT_TRUE(w.fps2->isChecked(1, 3));

    // an unreadable workbook gives an empty sheet box and no message
    const QString bad = dir.filePath("bad.xlsx");
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a workbook");
    }
    const int before = int(hook.messages().size());
    w.GWizNav->back();
    {
        ui::OpenDialogHook open([&] { return bad; });
        w.cmdInButton->click();
    }
    w.GWizNav->next();
    EXPECT_EQ(w.GWizNav->currentPage(), frmInOutport::WP5);
    EXPECT_EQ(w.PC[2]->count(), 0);
    EXPECT_EQ(w.fps2->rowCount(), 0);
    // The field list comes from the account set, not from the workbook, so it stays filled when
    // the file cannot be read.
    EXPECT_EQ(w.fps3->rowCount(), 3);
    EXPECT_EQ(int(hook.messages().size()), before);

    // a workbook past a limit of the reader says which, and loads nothing:
    // too large a file (its sheet box stays empty), too long a text in a
    // cell of the sheet (its column list stays empty)
    const QString large = dir.filePath("large.xlsx");
    {
        QFile f(large);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file begins like a zip container and is one byte longer than 64 MB, so its size is
        // what the message must name.
        f.write("PK\x03\x04");
        ASSERT_TRUE(f.resize(64LL * 1024 * 1024 + 1)); // sparse: no disk taken
    }
    const QString longText = dir.filePath("long.ods");
    // Each repeated element stands for 1000 spaces, so 40 of them put 40000 characters into one
    // cell, above the 32767 allowed, while the file itself stays small.
    ASSERT_TRUE(office::testing::writeZip(
        longText, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}},
        {{"content.xml",
          R"X(<?xml version="1.0" encoding="UTF-8"?><office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"><office:body><office:spreadsheet><table:table table:name="客户"><table:table-row><table:table-cell office:value-type="string"><text:p>)X",
          "<text:s text:c=\"1000\"/>", 40,
          "</text:p></table:table-cell></table:table-row></table:table></office:spreadsheet></office:body></office:document-content>"}}));
    // The number of sheets tells where the refusal came: the large file is refused before its
    // sheets are listed, the long text only when the sheet itself is read.
    const struct {
        QString file;
        const char* says;
        int sheets;
    } refused[] = {{large, "文件大于64 MB", 0}, {longText, "超过32767个字符", 1}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.says);
        w.GWizNav->back();
        {
            ui::OpenDialogHook open([&] { return r.file; });
            w.cmdInButton->click();
        }
        // Counted after the file has been picked, so that the one message expected must come from
        // entering the mapping page.
        const int shown = int(hook.messages().size());
        w.GWizNav->next();
        EXPECT_EQ(w.GWizNav->currentPage(), frmInOutport::WP5);
        ASSERT_EQ(int(hook.messages().size()), shown + 1);
        EXPECT_TRUE(hook.lastText().contains(QString::fromUtf8(r.says))) << hook.lastText().toStdString();
        EXPECT_EQ(w.PC[2]->count(), r.sheets);
        EXPECT_EQ(w.fps2->rowCount(), 0);
        EXPECT_EQ(w.loadedSheet().rows(), 0);
    }
}

TEST_F(InOutportTest, AdministratorsOnly)
{
    exec(cs, "INSERT INTO tblUser (fUserId, fUserName, fPassword, fUserType, fDeleted) VALUES (2, '张三', '', 0, 0)");
    ui::MessageHook hook;
    {
        frmMain w;
        ASSERT_TRUE(w.action("MenuItemImOutPort")->isEnabled());
        QString opened;
        // The callback has to run before runCommand returns, since the title is compared right
        // after it; this holds because the command waits for the wizard. Closing the wizard
        // through its cancel button lets the command go on.
        QTimer::singleShot(0, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* wizard = qobject_cast<frmInOutport*>(top); wizard && wizard->isVisible()) {
                    opened = wizard->windowTitle();
                    wizard->GWizNav->cancelButton()->click();
                }
        });
        w.runCommand("MenuItemImOutPort");
        EXPECT_EQ(opened, "基础数据导入导出向导");
        EXPECT_TRUE(hook.messages().isEmpty());
    }
    login(cs, 2);
    frmMain w;
    // User 2 has type 0, so the command stops at the type check with its own text, which differs
    // from the one for missing rights.
    w.runCommand("MenuItemImOutPort");
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.last()->text, "请用系统管理员身份进行登录!");
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Layout A with further fields: references by name, empty where the id is
// NULL, 0 or unknown; dates yyyy-MM-dd; numbers plain; the full name left out.
TEST_F(InOutportTest, ExportLayoutAValues)
{
    exec(cs, "INSERT INTO tblItemClass (fItemClassId, fItemName, fItemTable, fItemType) VALUES (30, '客户类别', '', 1)");
    exec(cs, "INSERT INTO tblSubType (fItemId, fNumber, fName, fItemClassId) VALUES (1, 'A', 'A类', 30)");
    addField(1, "tblCustomer", "金额", "FMoney", basicinfo::kFieldCurrency);
    addField(1, "tblCustomer", "日期", "FDay", basicinfo::kFieldDate);
    addField(1, "tblCustomer", "部门", "FDept", basicinfo::kFieldText, 5, 0);
    addField(1, "tblCustomer", "类别", "FType", basicinfo::kFieldText, 30, 1);
    item(5, 50, "01", "销售部", false, 0, "tblDepartment");
    item(1, 60, "01", "华东", true);
    item(1, 61, "01.01", "甲", false, 60, "tblCustomer");
    item(1, 62, "01.02", "乙", false, 60, "tblCustomer");
    item(1, 63, "01.03", "丙", false, 60, "tblCustomer");
    item(1, 64, "02", "丁", false, 0); // no class-table row
    // The customers cover one case each: 61 has known references, 62 has department 0 and the
    // unknown type 7, 63 has the unknown department 999 and NULL elsewhere, and 64 has no
    // class-table row.
    exec(cs, "UPDATE tblCustomer SET FMoney = 1234.5, FDay = ?, FDept = 50, FType = 1 WHERE fItemId = 61",
         {QDate(2008, 3, 5)});
    exec(cs, "UPDATE tblCustomer SET FMoney = 0, FDept = 0, FType = 7 WHERE fItemId = 62");
    exec(cs, "UPDATE tblCustomer SET FDept = 999 WHERE fItemId = 63");
    const bd::ExportSheet out = exportKind(kCustomers);
    EXPECT_EQ(out.count, 5);
    // A stored amount of 0 is exported as 0.00 while NULL gives an empty cell, so the two stay
    // distinguishable in the sheet. The group 01 has no field values and gets empty cells.
    EXPECT_EQ(rowsOf(out.sheet), Rows({{"代码", "名称", "是否为上级组", "金额", "日期", "部门", "类别"},
                                       {"01", "华东", "是", "", "", "", ""},
                                       {"01.01", "甲", "否", "1234.50", "2008-03-05", "销售部", "A类"},
                                       {"01.02", "乙", "否", "0.00", "", "", ""},
                                       {"01.03", "丙", "否", "", "", "", ""},
                                       {"02", "丁", "否", "", "", "", ""}}))
        << show(rowsOf(out.sheet));

    // a class without entries: the header row only; a class without a table: three columns
    EXPECT_EQ(rowsOf(exportKind(kStock).sheet), Rows({{"代码", "名称", "是否为上级组"}}));
    item(6, 70, "01", "现金", false);
    EXPECT_EQ(rowsOf(exportKind(kSettle).sheet), Rows({{"代码", "名称", "是否为上级组"}, {"01", "现金", "否"}}));

    // a dictionary field whose column the table lacks: an error, no file
    exec(cs, "INSERT INTO tblTableInfo (finterid, fitemclassid, fname, fFieldName, fFieldType, fIsNull) "
             "VALUES (9, 1, '缺', 'FMissing', 1, 0)");
    ui::MessageHook hook;
    frmInOutport w;
    const QString path = dir.filePath("客户.xlsx");
    w.txtOutFileName->setText(path);
    // A marker text: its replacement below shows that the export began, and the remaining progress
    // text shows that it did not report completion.
    w.Label7->setText("x");
    EXPECT_FALSE(w.exportBasicInfo(1, "tblCustomer"));
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.last()->icon, ui::Icon::Critical);
    EXPECT_EQ(w.Label7->text(), "正在导出数据...");
    // a hostile class-table name never reaches a statement
    EXPECT_FALSE(w.exportBasicInfo(1, "tblCustomer; DROP TABLE tblItem"));
    EXPECT_EQ(items(1).size(), 5);
}

TEST_F(InOutportTest, FailedWriteIsReportedNotCompleted)
{
    item(4, 101, "01", "主仓库", false, 0, "tblStock");
    ui::MessageHook hook;
    frmInOutport w;
    // The folder does not exist, so the rows can be read but the workbook cannot be written.
    w.txtOutFileName->setText(dir.filePath("no/such/folder/x.xlsx"));
    w.Label7->setText("x");
    EXPECT_FALSE(w.exportBasicInfo(4, "tblStock"));
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.last()->icon, ui::Icon::Critical);
    // Only the first four characters are compared, because a completion text goes on with the
    // number of entries.
    EXPECT_NE(w.Label7->text().left(4), "导出完成");
    hook.clear();
    EXPECT_FALSE(w.exportMeasureUnit());
    EXPECT_EQ(hook.messages().size(), 1);
}

// Detail and group rows of a class with fields of every type: the cases of
// one run, in append mode.
TEST_F(InOutportTest, ImportItemRows)
{
    exec(cs, "INSERT INTO tblItemClass (fItemClassId, fItemName, fItemTable, fItemType) VALUES (30, '客户类别', '', 1)");
    exec(cs, "INSERT INTO tblSubType (fItemId, fNumber, fName, fItemClassId) VALUES (1, 'A', 'A类', 30)");
    addField(1, "tblCustomer", "金额", "FMoney", basicinfo::kFieldCurrency);
    addField(1, "tblCustomer", "数量", "FQty", basicinfo::kFieldNumber);
    addField(1, "tblCustomer", "日期", "FDay", basicinfo::kFieldDate);
    addField(1, "tblCustomer", "备注", "FNote", basicinfo::kFieldText);
    addField(1, "tblCustomer", "部门", "FDept", basicinfo::kFieldText, 5, 0);
    addField(1, "tblCustomer", "类别", "FType", basicinfo::kFieldText, 30, 1);
    item(5, 52, "02", "销售部", false, 0, "tblDepartment");
    item(5, 51, "01", "销售部", false, 0, "tblDepartment"); // the same name twice: the lowest id
    const QString longNote(101, QChar(u'长'));
    // A row's number in the errors is its place in this list counted from 1: the amount abc is on
    // row 4. Rows 7 and 15 have a blank code and are skipped without a count, so the 14 rows give
    // 6 correct, 6 failed and 2 skipped.
    const Rows rows = {
        {"代码", "名称", "是否为上级组", "金额", "数量", "日期", "备注", "部门", "类别"},
        {"01", "A", "是"},
        {"01.01", "甲'公司", "否", " 1,234.5 ", "", "2024/3/5", "备注 'x'", "销售部", " A类 "},
        {"01.02", "乙", "否", "abc"},
        {"02.01", "丙", "否"},
        {"01.01", "重复", "否"},
        {"", "无代码", "否"},
        {"01.01.01", "明细下", "否"},
        {"03", "丁", " 是"},
        {"04", "戊", "否", "", "", "", "", "不存在", "不存在"},
        {"05", "己", "否", "", "", "", longNote},
        {"06", "庚", "否", "", "1.234", "2024-13-01"},
        {"01.02", "B", "是"},
        {"01.02.03", "C", "否"},
        {"  ", "空白代码", "否"},
    };
    const Run run = import(kCustomers, rows);
    ASSERT_TRUE(run.outcome.started);
    EXPECT_EQ(run.outcome.total, 14);
    EXPECT_EQ(run.errors, QStringList({"行号：4  金额输入不正确", "行号：5  02结点不存在!", "行号：6  01.01代码已经存在",
                                       "行号：8  01.01结点不存在!", "行号：11  备注输入不正确", "行号：12  日期输入不正确"}));
    EXPECT_EQ(run.statuses.first(), "共14条数据");
    // The progress text is renewed after a row is done: after the first data row it tells 1
    // correct and 0 failed.
    EXPECT_EQ(run.statuses.at(1), "共14条信息，其中1条正确，0条失败");
    EXPECT_EQ(run.statuses.last(), "导入完成，其中6条正确，6条失败");
    // Row 4 failed with the code 01.02, so the code was still free when row 13 used it for a
    // group. Row 14 could then be stored below it, with depth 3 and the full name A_B_C. The blank
    // before 是 on row 9 does not matter: 03 is a group.
    EXPECT_EQ(items(1), QStringList({"01|A|0|1|A|01||", "01.01|甲'公司|1|2|A_甲'公司|01|01|0", "01.02|B|0|2|A_B|02|01|",
                                     "01.02.03|C|1|3|A_B_C|03|01.02|0", "03|丁|0|1|丁|03||", "04|戊|1|1|戊|04||0"}));
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblCustomer"), "3");
    db::Connection c;
    c.open(cs);
    // Sorted by code, the records are 01.01, 01.02.03 and 04. The groups 01, 01.02 and 03 have no
    // row in tblCustomer.
    const db::Recordset r = c.query("SELECT a.FMoney, a.FQty, a.FDay, a.FNote, a.FDept, a.FType FROM tblCustomer a "
                                    "JOIN tblItem i ON i.fItemId = a.fItemId WHERE i.fItemClassId = 1 ORDER BY i.fNumber");
    ASSERT_EQ(r.count(), 3);
    // Outer blanks and the thousands comma are dropped: " 1,234.5 " is stored as 1234.5. The empty
    // quantity cell beside it becomes 0.
    EXPECT_EQ(r.toDecimal(0, "FMoney").toString(), "1234.5");
    EXPECT_EQ(r.toDecimal(0, "FQty").toString(), "0");
    EXPECT_EQ(r.toDate(0, "FDay"), QDate(2024, 3, 5));
    EXPECT_EQ(r.text(0, "FNote"), "备注 'x'");
    EXPECT_EQ(r.toInt(0, "FDept"), 51);
    EXPECT_EQ(r.toInt(0, "FType"), 1);
    // empty cells: 0, 1900-01-01, empty text; unknown names store 0
    EXPECT_EQ(r.toDecimal(2, "FMoney").toString(), "0");
    EXPECT_EQ(r.toDate(2, "FDay"), QDate(1900, 1, 1));
    EXPECT_EQ(r.text(2, "FNote"), "");
    EXPECT_EQ(r.toInt(2, "FDept"), 0);
    EXPECT_EQ(r.toInt(2, "FType"), 0);
    // a failed row left no trace, but took its id
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblItem WHERE fName IN ('乙', '丙', '重复', '明细下', '己', '庚')"), "0");
}

TEST_F(InOutportTest, OverwriteKeepsIdsAndTheSecondOfTwoCodesWins)
{
    item(1, 60, "01", "华东", true);
    item(1, 61, "01.01", "甲", false, 60, "tblCustomer");
    // The lock is set beforehand to show that an overwrite clears it: 01.01 ends with 0 in the
    // expected list.
    exec(cs, "UPDATE tblItem SET fIsLock = 1 WHERE fItemId = 61");
    // 01.01 has to come before 01 here. While 01 is still the group 华东 the child is accepted and
    // its full name becomes 华东_甲一; the later renaming of 01 to 华东区 does not change it. Once 01 is
    // a detail entry, its children are refused.
    const Run run = import(kCustomers,
                           {{"代码", "名称", "是否为上级组"},
                            {"01.01", "甲一", "否"},
                            {"01", "华东区", "否"}, // a group overwritten by a detail row
                            {"05", "五", "否"},
                            {"05", "五号", "否"}},
                           0);
    // Both rows with the code 05 count as correct, though they leave one entry, named by the later
    // row.
    EXPECT_EQ(run.statuses.last(), "导入完成，其中4条正确，0条失败");
    EXPECT_EQ(value("SELECT fItemId FROM tblItem WHERE fNumber = '01' AND fItemClassId = 1"), "60");
    EXPECT_EQ(value("SELECT fItemId FROM tblItem WHERE fNumber = '01.01' AND fItemClassId = 1"), "61");
    EXPECT_EQ(items(1), QStringList({"01|华东区|1|1|华东区|01||0", "01.01|甲一|1|2|华东_甲一|01|01|0", "05|五号|1|1|五号|05||0"}))
        << items(1).join('\n').toStdString();
    EXPECT_EQ(value("SELECT fName FROM tblCustomer WHERE fItemId = 61"), "甲一");
    // The three rows are 01, 01.01 and 05: the former group 01 received a class-table row when it
    // became a detail entry.
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblCustomer"), "3");
    // a child of the former group: 01 is no group any more
    const Run child = import(kCustomers, {{"代码", "名称", "是否为上级组"}, {"01.02", "乙", "否"}}, 0);
    EXPECT_EQ(child.errors, QStringList{"行号：2  01结点不存在!"});
}

TEST_F(InOutportTest, ImportColumnsByPositionAndRefusal)
{
    // included columns out of order feed the fields in their own order
    const Rows rows = {{"名称", "代码", "是否为上级组"}, {"甲", "01", "否"}};
    // Fields are fed by the order of these lines, not by the titles in the sheet. The first line
    // points to sheet column 2, so "01" becomes the code, and the second to column 1, so 甲 becomes
    // the name.
    Run run = import(kCustomers, rows, 1, {{true, "代码", 2}, {true, "名称", 1}, {true, "是否为上级组", 3}});
    EXPECT_EQ(run.statuses.last(), "导入完成，其中1条正确，0条失败");
    EXPECT_EQ(items(1), QStringList{"01|甲|1|1|甲|01||0"});
    // fewer than three columns: refused before the first row
    run = import(kCustomers, rows, 1, {{true, "代码", 2}, {false, "名称", 1}, {true, "是否为上级组", 3}});
    EXPECT_FALSE(run.outcome.started);
    EXPECT_TRUE(run.statuses.isEmpty());
    // a row whose connection cannot be opened: openDB's message, then the row's line
    {
        ui::MessageHook hook;
        const QString good = app().connectionString;
        // Names a database that does not exist. The string is put back right after the run,
        // because the next import uses the same program-wide value.
        app().connectionString = QString(good).replace("qztest", "qzmissing");
        run = import(kCustomers, {{"代码", "名称", "是否为上级组"}, {"02", "乙", "否"}});
        app().connectionString = good;
        EXPECT_EQ(run.errors, QStringList{"行号：2  数据库连接失败!"});
        EXPECT_EQ(hook.texts(), QStringList{"数据库文件不存在或读取错误!"});
    }
    // a class without a table of its own writes tblItem only
    run = import(kSettle, {{"代码", "名称", "是否为上级组"}, {"01", "现金", "否"}});
    EXPECT_EQ(run.statuses.last(), "导入完成，其中1条正确，0条失败");
    EXPECT_EQ(items(6), QStringList{"01|现金|1|1|现金|01||0"});
}

// Units: group, unit, unit, group, unit; units are never a unit's group.
TEST_F(InOutportTest, ImportAndExportUnits)
{
    // A row without a group cell becomes a unit group. 重量 and 长度 are stored that way before the
    // units that name them; cm fails because 千克 is a unit, and mm because its group does not
    // exist.
    const Rows rows = {
        {"代码", "名称", "计量单位组", "系数", "是否默认计量单位"},
        {"重量", "重量"},
        {"kg", "千克", "重量", "1", "是"},
        {"g", "克", " 重量 ", "0.001", " 是"},
        {"长度", "长度"},
        {"m", "米", "长度", "", "是"},
        {"cm", "厘米", "千克", "0.01", "否"},
        {"t", "吨", "重量", "abc", "否"},
        {"mm", "毫米", "不存在", "0.001", "Y"},
        {"zero", "零", "长度", "0", ""},
    };
    const Run run = import(kUnits, rows);
    EXPECT_EQ(run.errors, QStringList({"行号：7  计量单位组输入不正确", "行号：8  系数输入不正确", "行号：9  计量单位组输入不正确"}));
    EXPECT_EQ(run.statuses.last(), "导入完成，其中6条正确，3条失败");
    EXPECT_EQ(items(7), QStringList({"g|克|1|2|克|g|重量|0", "kg|千克|1|2|千克|kg|重量|0", "m|米|1|2|米|m|长度|0",
                                     "zero|零|1|2|零|zero|长度|0", "重量|重量|0|1|重量|重量||", "长度|长度|0|1|长度|长度||"}))
        << items(7).join('\n').toStdString();
    db::Connection c;
    c.open(cs);
    const db::Recordset u = c.query("SELECT fNumber, fxs, fIsDefault FROM tblMeasureUnit ORDER BY fNumber");
    QStringList units;
    for (int r = 0; r < u.count(); ++r)
        units << u.text(r, "fNumber") + ":" + u.toDecimal(r, "fxs").toString() + ":" + u.text(r, "fIsDefault");
    // An empty factor, as for m, is stored as 1, while the 0 typed for zero stays 0. Of the flag
    // cells, those of kg and m end as 1; g ends as 0 although its cell holds 是 after a blank.
    EXPECT_EQ(units, QStringList({"g:0.001:0", "kg:1:1", "m:1:1", "zero:0:0"}));

    // a unit without its card row: empty factor, "否"
    item(7, 900, "box", "箱", false, value("SELECT fItemId FROM tblItem WHERE fNumber = '长度'").toInt());
    const bd::ExportSheet out = exportKind(kUnits);
    // Only the units are counted, g, kg, box, m and zero; the two groups are exported but not
    // counted, unlike the groups of the other kinds.
    EXPECT_EQ(out.count, 5);
    // Each group is followed at once by its own units in the order of their codes, so an import of
    // this sheet finds the group before the units that need it.
    const Rows expected = {{"代码", "名称", "计量单位组", "系数", "是否默认计量单位"},
                           {"重量", "重量", "", "", ""},
                           {"g", "克", "重量", "0.001", "否"},
                           {"kg", "千克", "重量", "1", "是"},
                           {"长度", "长度", "", "", ""},
                           {"box", "箱", "长度", "", "否"},
                           {"m", "米", "长度", "1", "是"},
                           {"zero", "零", "长度", "0", "否"}};
    EXPECT_EQ(rowsOf(out.sheet), expected) << show(rowsOf(out.sheet));

    // append mode, the same sheet again: every row fails
    const Run again = import(kUnits, rows);
    // The six stored rows now fail because their codes exist, and the three faulty ones fail
    // again, which makes nine.
    EXPECT_EQ(again.outcome.failed, 9);
    EXPECT_EQ(again.errors.first(), "行号：2  重量代码已经存在");
    EXPECT_EQ(again.errors.at(1), "行号：3  kg代码已经存在");

    // overwrite: a unit-group row over a unit keeps the unit's card row
    const Run over = import(kUnits, {rows[0], {"kg", "千克组"}}, 0);
    // kg has no group cell, so the overwrite turns the unit into a group. Its entry is no longer a
    // detail, but its row in tblMeasureUnit remains.
    EXPECT_EQ(over.statuses.last(), "导入完成，其中1条正确，0条失败");
    EXPECT_EQ(value("SELECT fIsDetail FROM tblItem WHERE fNumber = 'kg'"), "0");
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblMeasureUnit WHERE fNumber = 'kg'"), "1");
}

// An export imported into a fresh set gives the same rows.
TEST_F(InOutportTest, ExportImportedIntoAFreshSet)
{
    addField(5, "tblDepartment", "电话", "FPhone", basicinfo::kFieldText);
    addField(1, "tblCustomer", "部门", "FDept", basicinfo::kFieldText, 5, 0);
    addField(1, "tblCustomer", "额度", "FLimit", basicinfo::kFieldCurrency);
    item(7, 10, "重量", "重量", true);
    item(7, 11, "kg", "千克", false, 10);
    exec(cs, "INSERT INTO tblMeasureUnit (fItemId, fNumber, fName, fxs, fIsDefault) VALUES (11, 'kg', '千克', 1, 1)");
    item(4, 20, "01", "主仓库", false, 0, "tblStock");
    item(3, 30, "01", "原料", true);
    item(3, 31, "01.001", "钢材", false, 30, "icitem");
    exec(cs, "UPDATE icitem SET fModel = 'Q235', fUnitParentId = 10, fUnitId = 11 WHERE fItemId = 31");
    item(5, 40, "01", "销售部", false, 0, "tblDepartment");
    exec(cs, "UPDATE tblDepartment SET FPhone = '021-1' WHERE fItemId = 40");
    item(1, 50, "01", "华东", true);
    item(1, 51, "01.01", "甲", false, 50, "tblCustomer");
    exec(cs, "UPDATE tblCustomer SET FDept = 40, FLimit = 5000.25 WHERE fItemId = 51");

    // every kind to a workbook
    QMap<int, QString> files;
    // The order matters for the import below, because references travel as names and are looked up
    // in the new set. Units come before the goods that use them and departments before the
    // customers; otherwise 销售部 would be unknown and stored as 0.
    const QVector<bd::DataKind> kinds = {kUnits, kStock, kGoods, kDepartments, kCustomers};
    for (const bd::DataKind& k : kinds) {
        files[k.classId] = dir.filePath(QString("kind%1.xlsx").arg(k.classId));
        ASSERT_TRUE(office::writeGridXlsx(exportKind(k).sheet, files[k.classId]));
    }
    QMap<int, QStringList> before;
    for (const bd::DataKind& k : kinds)
        before[k.classId] = items(k.classId);

    // a fresh set with the same fields
    fixture::AccountSetOptions o;
    o.dbName = "qzfresh";
    o.code = "002";
    const QString old = cs;
    // From here on the helpers work on the new set, a second database on the same server. The old
    // set's lists were taken beforehand.
    cs = fixture::createAccountSet(server, o);
    // The exported sheets carry these extra columns, and columns feed the fields by position, so
    // the new set needs the same fields in the same order.
    addField(5, "tblDepartment", "电话", "FPhone", basicinfo::kFieldText);
    addField(1, "tblCustomer", "部门", "FDept", basicinfo::kFieldText, 5, 0);
    addField(1, "tblCustomer", "额度", "FLimit", basicinfo::kFieldCurrency);
    // Logging in again points the program's connection at the new set; without it the import would
    // write to the old one.
    login(cs, 1);
    for (const bd::DataKind& k : kinds) {
        const auto sheet = office::readSheet(files[k.classId], 0);
        ASSERT_TRUE(sheet);
        const Run run = import(k, rowsOf(*sheet));
        EXPECT_TRUE(run.errors.isEmpty()) << run.errors.join('\n').toStdString();
    }
    for (const bd::DataKind& k : kinds)
        EXPECT_EQ(items(k.classId), before[k.classId]) << k.name.toStdString();
    // The ids of the new set need not match the old ones, so each reference is followed to the
    // name it leads to.
    EXPECT_EQ(value("SELECT d.fName FROM tblCustomer c JOIN tblItem d ON d.fItemId = c.FDept"), "销售部");
    EXPECT_EQ(value("SELECT FPhone FROM tblDepartment"), "021-1");
    EXPECT_EQ(value("SELECT u.fName FROM icitem g JOIN tblItem u ON u.fItemId = g.fUnitId"), "千克");
    EXPECT_EQ(value("SELECT u.fName FROM icitem g JOIN tblItem u ON u.fItemId = g.fUnitParentId"), "重量");
    EXPECT_EQ(value("SELECT fModel FROM icitem"), "Q235");
    db::Connection c;
    c.open(cs);
    // Amounts and factors are compared as decimals, which shows that neither lost digits on the
    // way through the text of the cells.
    EXPECT_EQ(c.query("SELECT FLimit FROM tblCustomer").toDecimal(0, "FLimit").toString(), "5000.25");
    EXPECT_EQ(c.query("SELECT fxs FROM tblMeasureUnit").toDecimal(0, "fxs").toString(), "1");
    (void)old;
}
