// Self-defined SQL reports: keys and their editor, report definitions, the
// safe key replacement, and runs that can only read.
#include "inventory-client/tests/support.h"

#include "inventory-client/reports/frmreportfind.h"
#include "inventory-client/reports/frmreportkey.h"
#include "inventory-client/reports/frmreportkeypro.h"
#include "inventory-client/reports/frmreportpro.h"
#include "inventory-client/reports/frmselfreportmain.h"
#include "inventory-client/reports/selfreportclass.h"
#include "inventory-client/reports/sqlreports.h"
#include "platform/report/grffile.h"
#include "platform/report/report.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/opendialog.h"

#include "common/inifile.h"
#include "common/usersettings.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QSettings>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

using namespace qz;
using namespace qz::inventory;
using Editor = frmReportKeyPro;

namespace {

// Drives the real editor and wizard windows on a fresh data set. The helpers return the texts of
// the messages shown, so a test compares the complete list and also notices a message too many.
class SqlReportTest : public qz::inventory::testing::SetTest {
protected:
    void SetUp() override
    {
        qz::inventory::testing::SetTest::SetUp();
        loginAs(1, "admin", 1);
        // The windows hand ids and modes to one another through this shared object, so what one
        // test leaves there would decide which key or report the next test's windows open.
        sqlReportValues() = SqlReportValues();
    }

    // A key through the editor window, as a user types it.
    QStringList saveKey(const QString& key, const QString& name, int source = kManualKey, int type = 1,
                        int classIndex = 0, bool byName = false)
    {
        // Installed before the window exists, so that its messages are collected here. As it is
        // local, the answer holds the messages of this one save.
        ui::MessageHook hook;
        // A successful save leaves the mode at 1, so without this reset the next editor would open
        // the last key for editing instead of adding one.
        sqlReportValues().gKeyMode = 0;
        Editor e;
        e.fps1->setText(Editor::kValue, Editor::kKeyRow, key);
        e.fps1->setText(Editor::kValue, Editor::kNameRow, name);
        e.picked(Editor::kValue, Editor::kSourceRow, source);
        // The type is picked after the source because picking 手工录入 sets the type to 数字型 and would
        // overwrite an earlier choice. The argument is the position in the list, not the stored
        // code: 0, 1 and 2 store 1, 3 and 6.
        if (source == kManualKey)
            e.picked(Editor::kValue, Editor::kTypeRow, type);
        else {
            // Item classes and basic-data types are chosen in separate rows, and classIndex is a
            // position in that row's list, not a class id.
            const int row = source == kItemKey ? Editor::kItemRow : Editor::kBasicRow;
            e.picked(Editor::kValue, row, classIndex);
            // Position 0 is 代码 and stores 1, position 1 is 名称 and stores 2. The type argument
            // plays no part for these sources.
            e.fps1->setComboIndex(Editor::kNumberName, row, byName ? 1 : 0);
        }
        e.save();
        return hook.texts();
    }
    QString keyRow(int noid)
    {
        // The columns are joined into one text so that a single comparison covers the stored key.
        // A NULL in one of them would make the whole text NULL and fail the comparison.
        return value(QStringLiteral("SELECT fKey || '|' || fKeyName || '|' || fTypeId || '|' || fItemClassId || '|' || "
                                    "fNumberName || '|' || fFieldType FROM tblReportKey WHERE noid = %1")
                         .arg(noid));
    }
    // A template with the given text fields, written to a file.
    QString templateFile(const QStringList& fields)
    {
        report::Template t;
        for (const QString& f : fields)
            t.fields.append({f, report::FieldType::Text});
        report::Report r;
        r.setTemplate(t);
        // The counter gives each template its own file, so a second one in the same test does not
        // overwrite the first.
        const QString path = dir.filePath(QStringLiteral("t%1.grf").arg(++files));
        // EXPECT and not ASSERT, because an ASSERT returns without a value and does not compile in
        // a function that answers a QString.
        EXPECT_TRUE(r.saveToFile(path));
        return path;
    }
    // A report through the wizard; answers the messages.
    QStringList saveReport(frmReportPro& w, const QString& name, const QString& sql, const QString& file)
    {
        // The wizard comes from the caller, so a test can save several times through one window
        // and see a new report turn into an edited one.
        ui::MessageHook hook;
        w.txtReportName->setText(name);
        w.txtSql->setPlainText(sql);
        w.txt1->setText(file);
        w.save();
        return hook.texts();
    }

    QTemporaryDir dir;
    int files = 0;
};

// Closes the modal preview a run opens.
void closePreviewSoon()
{
    // Must be called right before the run: the timer fires once the preview's own event loop is
    // going, while the run is still waiting for the preview to close. With no modal window open it
    // does nothing.
    QTimer::singleShot(0, [] {
        if (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
}

} // namespace

// The blocks build on one another: key 1 is @code, key 2 @stock and key 3 @cust, and the later
// blocks address them by these ids and by their row in the list.
TEST_F(SqlReportTest, KeysAreSavedCheckedAndRewrittenAsTheEditorSays)
{
    EXPECT_EQ(saveKey("@code", QStringLiteral("仓库代码"), kManualKey, 1), QStringList{QStringLiteral("保存成功!")});
    EXPECT_EQ(keyRow(1), QStringLiteral("@code|仓库代码|0|0|0|3")); // the first key is 1; 字符串 stores 3
    // After adding, the editor stands on the new key in edit mode, so saving once more in the same
    // window rewrites that key.
    EXPECT_EQ(sqlReportValues().gKeyId, 1);
    EXPECT_EQ(sqlReportValues().gKeyMode, 1);
    // The same text again, or in other letters, or with blanks around it.
    for (const char* again : {"@code", "@CODE", "  @code "})
        EXPECT_EQ(saveKey(again, "x"), QStringList{QString::fromUtf8(kKeyExists)}) << again;
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblReportKey"), "1");

    // Refusals before anything is looked up.
    EXPECT_EQ(saveKey("   ", "x"), QStringList{QStringLiteral("请输入关键字!")});
    EXPECT_EQ(saveKey("@a", "  "), QStringList{QStringLiteral("请输入关键字名称!")});

    // An item key by name stores its class, 2 and text; by code 1.
    EXPECT_EQ(saveKey("@stock", QStringLiteral("仓库"), kItemKey, 1, 3, true), QStringList{QStringLiteral("保存成功!")});
    EXPECT_EQ(keyRow(2), QStringLiteral("@stock|仓库|1|4|2|3"));
    // The 6 has no effect, since saveKey picks a type for manual keys alone; the key is stored
    // with type 3.
    EXPECT_EQ(saveKey("@cust", QStringLiteral("客户"), kItemKey, 6, 0, false), QStringList{QStringLiteral("保存成功!")});
    EXPECT_EQ(keyRow(3), QStringLiteral("@cust|客户|1|1|1|3"));

    // Loading shows the same choices again, in the row of the key's source.
    {
        // Id and mode have to be set before the editor is built, because it already shows the
        // loaded key when its constructor returns.
        sqlReportValues().gKeyId = 2;
        sqlReportValues().gKeyMode = 1;
        Editor e;
        EXPECT_EQ(e.windowTitle(), QStringLiteral("报表关键字修改"));
        EXPECT_EQ(e.fps1->text(Editor::kValue, Editor::kItemRow), QStringLiteral("仓库"));
        EXPECT_EQ(e.fps1->text(Editor::kNumberName, Editor::kItemRow), QStringLiteral("名称"));
        EXPECT_TRUE(e.rowShown(Editor::kItemRow));
        EXPECT_FALSE(e.rowShown(Editor::kBasicRow));
        // The type row belongs to manual keys; an item key is stored as text without asking.
        EXPECT_FALSE(e.rowShown(Editor::kTypeRow));
        // Its own text is kept on an edit.
        ui::MessageHook hook;
        e.fps1->setText(Editor::kValue, Editor::kNameRow, QStringLiteral("仓库名"));
        EXPECT_TRUE(e.save());
        EXPECT_EQ(hook.texts(), QStringList{QStringLiteral("数据修改成功!")});
        EXPECT_EQ(keyRow(2), QStringLiteral("@stock|仓库名|1|4|2|3"));
        // Another key's text is refused, and the key stays as it was.
        e.fps1->setText(Editor::kValue, Editor::kKeyRow, QStringLiteral("@CODE"));
        // @CODE differs from key 1's text in letter case alone, which is enough to be taken. The
        // comparison leaves out the edited key's own row, which is why the save above went through
        // with @stock unchanged.
        EXPECT_FALSE(e.save());
        EXPECT_EQ(hook.lastText(), QString::fromUtf8(kKeyExists));
        EXPECT_EQ(keyRow(2), QStringLiteral("@stock|仓库名|1|4|2|3"));
        // Copy, then save without a new text: refused.
        e.fps1->setText(Editor::kValue, Editor::kKeyRow, QStringLiteral("@stock"));
        e.copyKey();
        EXPECT_EQ(e.windowTitle(), QStringLiteral("报表关键字新增"));
        // After the copy the editor adds a key, so the text of key 2, which was its own a moment
        // ago, now counts as another key's.
        EXPECT_FALSE(e.save());
        EXPECT_EQ(hook.lastText(), QString::fromUtf8(kKeyExists));
    }

    // A fresh editor: 手工录入 and 字符串; 手工录入 picked again sets 数字型.
    {
        sqlReportValues().gKeyMode = 0;
        Editor e;
        EXPECT_EQ(e.fps1->text(Editor::kValue, Editor::kSourceRow), QStringLiteral("手工录入"));
        EXPECT_EQ(e.fps1->text(Editor::kValue, Editor::kTypeRow), QStringLiteral("字符串"));
        EXPECT_FALSE(e.rowShown(Editor::kItemRow));
        e.picked(Editor::kValue, Editor::kSourceRow, 0);
        EXPECT_EQ(e.fps1->text(Editor::kValue, Editor::kTypeRow), QStringLiteral("数字型"));
        // The code column carries the value that is stored, here kNumberKey, beside the caption
        // the user sees.
        EXPECT_EQ(e.fps1->text(Editor::kCode, Editor::kTypeRow), QStringLiteral("1"));
    }

    // The list: class name and 代码/名称 run together; manual keys none.
    {
        frmReportKey list;
        // The heading plus three keys; the refused saves above added nothing.
        ASSERT_EQ(list.vsf1->rows(), 4);
        EXPECT_EQ(list.vsf1->text(1, 3), QStringLiteral("手工录入"));
        EXPECT_EQ(list.vsf1->text(1, 4), QString());
        EXPECT_EQ(list.vsf1->text(1, 5), QStringLiteral("字符串"));
        EXPECT_EQ(list.vsf1->text(2, 4), QStringLiteral("仓库名称"));
        EXPECT_EQ(list.vsf1->text(3, 4), QStringLiteral("客户代码"));
        // The heading row selected: 修改 and 删除 do nothing.
        ui::MessageHook hook;
        list.vsf1->setRow(0);
        // Row 0 is the heading and has no id to act on, so both commands answer false before
        // asking anything.
        EXPECT_FALSE(list.editSelectedKey());
        EXPECT_FALSE(list.deleteSelectedKey());
        EXPECT_TRUE(hook.texts().isEmpty());
        list.vsf1->setRow(3);
        // Scripted answers are used up in order: the first delete gets No and stops after its
        // question, the second gets Yes and goes on to the success message.
        hook.script(ui::Answer::No);
        hook.script(ui::Answer::Yes);
        EXPECT_FALSE(list.deleteSelectedKey());
        EXPECT_TRUE(list.deleteSelectedKey());
        EXPECT_EQ(hook.texts(), (QStringList{QStringLiteral("确定要删除吗?"), QStringLiteral("确定要删除吗?"),
                                             QStringLiteral("删除成功!")}));
        EXPECT_EQ(hook.messages().first().icon, ui::Icon::None);
        EXPECT_EQ(list.vsf1->rows(), 3);
        EXPECT_EQ(value("SELECT COUNT(*) FROM tblReportKey WHERE noid = 3"), "0");
    }
}

// Adding reads the largest noid and then writes a row under the next one. If two writers could do
// that at the same time, they would take the same id or store the same text twice.
TEST_F(SqlReportTest, WritersAddingKeysAtOnceGetDistinctIdsAndOneRowPerText)
{
    constexpr int kWriters = 8;
    QVector<QThread*> threads;
    QAtomicInt failures = 0;
    for (int w = 0; w < kWriters; ++w) {
        threads << QThread::create([&, w] {
            try {
                // Each writer opens a connection of its own, so their transactions compete as
                // those of separate desktops do.
                db::Connection c;
                c.open(cs);
                for (int i = 0; i < 6; ++i) {
                    // Every writer tries the shared texts and one of its own.
                    ReportKey k;
                    // Rounds 0 to 2 use texts that all writers share, rounds 3 to 5 one that
                    // carries the writer's number.
                    k.fKey = i < 3 ? QStringLiteral("@shared%1").arg(i) : QStringLiteral("@w%1_%2").arg(w).arg(i);
                    k.fKeyName = QStringLiteral("k");
                    // The answer is left unread because false is expected here: of the eight
                    // writers trying a shared text, one stores it and seven are refused.
                    storeKey(c, k, true);
                }
            } catch (const db::DbError& e) {
                qWarning() << e.text();
                // Counted and not passed on, since an exception leaving a thread's function would
                // end the whole test program. The counter is atomic because several threads may
                // add to it.
                failures.fetchAndAddRelaxed(1);
            }
        });
        threads.last()->start();
    }
    for (QThread* t : threads) {
        // A QThread must have finished before it is deleted, and the counts below make sense only
        // when the last writer is done.
        t->wait();
        delete t;
    }
    EXPECT_EQ(failures.loadRelaxed(), 0);
    // Three shared texts plus 8 * 3 own ones make 27 rows out of 48 attempts.
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblReportKey"), QString::number(3 + kWriters * 3));
    EXPECT_EQ(value("SELECT COUNT(DISTINCT noid) FROM tblReportKey"), QString::number(3 + kWriters * 3));
    // Rows, distinct ids and the largest id are all 27, so the ids run from 1 to 27 without a gap:
    // a refused text uses up no id.
    EXPECT_EQ(value("SELECT MAX(noid) FROM tblReportKey"), QString::number(3 + kWriters * 3));
}

TEST_F(SqlReportTest, KeyValuesGoInAsOneLiteralOrOneNumber)
{
    // The caption is the same for all values, so the checks of badKey below can tell that the
    // caption is answered and not the key's text.
    const auto v = [](const char* key, int type, const QString& value) {
        return KeyValue{QString::fromUtf8(key), QStringLiteral("标题"), type, value};
    };
    // The quotes before an occurrence decide its form. In "select '@s', @s from t" the first @s
    // has one quote before it, so it is inside a literal and becomes a bare x; the second has two
    // before it and becomes 'x' with quotes of its own.
    const struct {
        const char* sql;
        // The order of the values matters when one key's text begins another's. With @code first,
        // @code1 turns into 'A'1, and no @code1 is left for the second value; with @code1 first,
        // both get their own value.
        QVector<KeyValue> values;
        // The parentheses in 1-(-5) are needed because 1--5 would start an SQL comment and cut off
        // the rest of the line. Inside a literal the sign does no harm, so '-5' goes in without
        // them.
        const char* expected;
    } cases[] = {
        {"select * from t where a = @n or b = @n", {v("@n", kNumberKey, "12.50")}, "select * from t where a = 12.5 or b = 12.5"},
        {"select * from t where a = @n", {v("@n", kNumberKey, "")}, "select * from t where a = 0"},
        {"select * from t where a = 1-@n", {v("@n", kNumberKey, "-5")}, "select * from t where a = 1-(-5)"},
        {"select * from t where a = '@n'", {v("@n", kNumberKey, "-5")}, "select * from t where a = '-5'"},
        {"select * from t where a = @s", {v("@s", kTextKey, "O'Brien")}, "select * from t where a = 'O''Brien'"},
        {"select * from t where a like '%@s%'", {v("@s", kTextKey, "O'Brien")}, "select * from t where a like '%O''Brien%'"},
        {"select * from t where d >= @d", {v("@d", kDateKey, "2009/1/5")}, "select * from t where d >= '2009-01-05'"},
        {"select * from t where d >= '@d'", {v("@d", kDateKey, "2009-01-05")}, "select * from t where d >= '2009-01-05'"},
        {"select '@s', @s from t", {v("@s", kTextKey, "x")}, "select 'x', 'x' from t"},
        {"select @S from t", {v("@s", kTextKey, "x")}, "select @S from t"},
        // One key inside another: the lower noid first, also inside the other.
        {"select @code1, @code from t", {v("@code", kTextKey, "A"), v("@code1", kTextKey, "B")}, "select 'A'1, 'A' from t"},
        {"select @code1, @code from t", {v("@code1", kTextKey, "B"), v("@code", kTextKey, "A")}, "select 'B', 'A' from t"},
        {"select 1", {}, "select 1"},
    };
    for (const auto& c : cases) {
        const std::optional<QString> out = replaceKeys(QString::fromUtf8(c.sql), c.values);
        // Ends the test here on an empty answer, because the next line reads the value and doing
        // so on an empty optional is undefined.
        ASSERT_TRUE(out.has_value()) << c.sql;
        EXPECT_EQ(*out, QString::fromUtf8(c.expected)) << c.sql;
    }
    QString bad;
    // The value begins like a number but does not read as one in full, so no statement comes back
    // at all, not even one with the leading 1 put in.
    EXPECT_FALSE(replaceKeys("select @n", {v("@n", kNumberKey, "1; delete from t")}, &bad).has_value());
    EXPECT_EQ(bad, QStringLiteral("标题"));
    EXPECT_FALSE(replaceKeys("select @d", {v("@d", kDateKey, "2009-13-40")}, &bad).has_value());
    // An empty date is refused, while an empty number stands for 0: a date has no such neutral
    // value.
    EXPECT_FALSE(replaceKeys("select @d", {v("@d", kDateKey, "")}, &bad).has_value());

    // The keys of a statement: once each, in noid order, letter case counting.
    QVector<ReportKey> keys(3);
    keys[0].fKey = "@b";
    keys[1].fKey = "@a";
    keys[2].fKey = "@C";
    // @a comes first in the statement, yet @b leads the answer because the order of the given keys
    // counts. @b occurs twice and is listed once, and @C stays out because the statement has only
    // @c.
    const QVector<ReportKey> found = keysInStatement("select @a, @b, @b, @c", keys);
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0].fKey, "@b");
    EXPECT_EQ(found[1].fKey, "@a");
}

// Takes two reports through their whole life. 乙表 gets id 1 and 甲表 id 2, and the later blocks rely
// on these ids and on the rows they take in the list.
TEST_F(SqlReportTest, ReportsAreDefinedEditedListedAndDeleted)
{
    const QString grf = templateFile({"fNumber", "fName"});
    frmSelfReportMain list;
    // An empty table leaves the heading row alone, so the three commands below have no report to
    // work on and end silently.
    EXPECT_EQ(list.vsf1->rows(), 1);
    {
        ui::MessageHook hook;
        EXPECT_FALSE(list.openReport());
        EXPECT_FALSE(list.editReport());
        EXPECT_FALSE(list.deleteReport());
        EXPECT_TRUE(hook.texts().isEmpty());
    }
    // Two saves of a new report: one row, rewritten.
    {
        sqlReportValues().gReportMode = 0;
        frmReportPro w(&list, &list);
        // Blank input counts as empty, for the name as well as for the statement, where line
        // breaks count as blanks too.
        EXPECT_EQ(saveReport(w, "  ", "select 1", grf), QStringList{QStringLiteral("请输入报表名称!")});
        EXPECT_EQ(saveReport(w, "r", " \n ", grf), QStringList{QStringLiteral("请输入SQL语句!")});
        EXPECT_EQ(saveReport(w, QStringLiteral(" 乙表 "), " select 2\n from t ", grf),
                  QStringList{QStringLiteral("报表保存成功!")});
        EXPECT_EQ(sqlReportValues().gReportId, 1);
        // The first save turned this window to editing report 1, which is why it now accepts an
        // empty file path and reports a change instead of an addition.
        EXPECT_EQ(saveReport(w, QStringLiteral("乙表"), "select 3", QString()), QStringList{QStringLiteral("报表修改成功!")});
        EXPECT_EQ(value("SELECT COUNT(*) FROM tblSelfReport"), "1");
        w.close();
    }
    EXPECT_EQ(value("SELECT fReportName || '|' || fsql || '|' || fReportType FROM tblSelfReport"), QStringLiteral("乙表|select 3|1"));
    // An edit without a file keeps the stored template bytes.
    QFile f(grf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    {
        db::Connection c;
        c.open(cs);
        EXPECT_EQ(c.query("SELECT fModuleName FROM tblSelfReport WHERE noid = 1").toBytes(0, "fModuleName"), f.readAll());
    }
    // A new report needs a file.
    {
        sqlReportValues().gReportMode = 0;
        frmReportPro w;
        const QStringList texts = saveReport(w, "x", "select 1", QString());
        // Only the number of messages is checked, as the point is that the user is told and that
        // no row is added.
        ASSERT_EQ(texts.size(), 1);
        EXPECT_EQ(value("SELECT COUNT(*) FROM tblSelfReport"), "1");
        QFile big(dir.filePath("big.grf"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // One byte above the limit is the smallest size that has to be refused. Growing the file
        // by resize saves writing the content.
        big.resize(report::kGrfMaxBytes + 1);
        big.close();
        EXPECT_EQ(saveReport(w, "x", "select 1", big.fileName()).size(), 1);
        EXPECT_EQ(value("SELECT COUNT(*) FROM tblSelfReport"), "1");
        // The two refusals left the window in the state of a new report, so it can still add one,
        // now under id 2.
        EXPECT_EQ(saveReport(w, QStringLiteral("甲表"), "select 1", grf), QStringList{QStringLiteral("报表保存成功!")});
        EXPECT_EQ(sqlReportValues().gReportId, 2);
    }
    // Listed in noid order; the wizard's close reloads the list and keeps the row.
    list.getReport();
    ASSERT_EQ(list.vsf1->rows(), 3);
    EXPECT_EQ(list.vsf1->text(1, 1), QStringLiteral("乙表"));
    EXPECT_EQ(list.vsf1->text(2, 1), QStringLiteral("甲表"));
    {
        list.vsf1->setRow(2);
        ASSERT_TRUE(list.getSelectedReport());
        // The wizard fills its fields while it is being built, so the mode and the selected id
        // have to be in place first.
        sqlReportValues().gReportMode = 1;
        frmReportPro w(&list, &list);
        EXPECT_EQ(w.txtReportName->text(), QStringLiteral("甲表"));
        EXPECT_EQ(w.txtSql->toPlainText(), "select 1");
        // A report stores the template's bytes and not the path they came from, so the box opens
        // empty; left that way, a save keeps the stored bytes.
        EXPECT_TRUE(w.txt1->text().isEmpty());
        w.close();
        EXPECT_EQ(list.vsf1->row(), 2);
    }
    // The file dialog's answer replaces the path.
    {
        frmReportPro w;
        // Answers in place of the file dialog, which would otherwise wait for a user.
        ui::OpenDialogHook pick([&] { return grf; });
        w.chooseFile();
        EXPECT_EQ(w.txt1->text(), grf);
    }
    // Deleting a report another desktop deleted a moment before.
    exec("DELETE FROM tblSelfReport WHERE noid = 2");
    ui::MessageHook hook;
    hook.script(ui::Answer::Yes);
    list.vsf1->setRow(2);
    // The list still shows the row that is gone from the table. A DELETE that matches no row is
    // not an error, so the command succeeds and drops the stale row.
    EXPECT_TRUE(list.deleteReport());
    EXPECT_EQ(hook.texts(), (QStringList{QStringLiteral("确定要删除吗?"), QStringLiteral("删除成功!")}));
    EXPECT_EQ(list.vsf1->rows(), 2);
    // The next report takes the largest id plus one again.
    {
        sqlReportValues().gReportMode = 0;
        frmReportPro w;
        saveReport(w, "z", "select 1", grf);
        // With report 2 deleted the largest id is 1, so 2 is given out again. An id therefore does
        // not identify a report beyond its deletion.
        EXPECT_EQ(sqlReportValues().gReportId, 2);
    }
}

// One report is run again and again while its stored statement is changed underneath, and each
// change gets a new run window, because the window sets up its key rows when it is built.
TEST_F(SqlReportTest, AReportRunsWithItsKeysReadOnlyAndShowsItsRows)
{
    exec("INSERT INTO tblItem (fItemId, fNumber, fName, fItemClassId, fIsDetail) VALUES (9001, '01', '主仓库', 4, 1)");
    exec("INSERT INTO tblItem (fItemId, fNumber, fName, fItemClassId, fIsDetail) VALUES (9002, '02', 'O''Brien', 4, 1)");
    EXPECT_EQ(saveKey("@code", QStringLiteral("仓库代码"), kManualKey, 1), QStringList{QStringLiteral("保存成功!")});
    EXPECT_EQ(saveKey("@code", QStringLiteral("仓库代码"), kManualKey, 1), QStringList{QString::fromUtf8(kKeyExists)});
    EXPECT_EQ(saveKey("@n", QStringLiteral("数量"), kManualKey, 0), QStringList{QStringLiteral("保存成功!")});
    EXPECT_EQ(saveKey("@day", QStringLiteral("日期"), kManualKey, 2), QStringList{QStringLiteral("保存成功!")});

    const QString grf = templateFile({"fNumber", "fName"});
    sqlReportValues().gReportMode = 0;
    {
        frmReportPro w;
        // The wizard lists the stored keys too: a heading and three rows, since the refused second
        // @code added none.
        EXPECT_EQ(w.vsf1->rows(), 4);
        EXPECT_EQ(w.vsf1->text(1, 3), QStringLiteral("字符串"));
        EXPECT_EQ(saveReport(w, QStringLiteral("仓库表"),
                             "select fNumber, fName from tblItem where fItemClassId = 4 and fNumber = @code", grf),
                  QStringList{QStringLiteral("报表保存成功!")});
    }

    // The wizard's save left the new report's id in the shared values, and the run window picks
    // the report up from there.
    frmReportFind run;
    ASSERT_EQ(run.fps1->rowCount(), 1); // @n and @day are not in the statement
    EXPECT_EQ(run.fps1->text(frmReportFind::kKeyName, 1), QStringLiteral("仓库代码"));
    // The user sees the caption and the value; the key's own text stays in the grid, but hidden.
    EXPECT_TRUE(run.fps1->isColumnHidden(frmReportFind::kKey));
    // Created after the saves and kept to the end, so it gathers the messages of the runs alone.
    // It keeps adding them up, which is why later checks look at the last one.
    ui::MessageHook hook;
    run.fps1->setText(frmReportFind::kValue, 1, "01");
    closePreviewSoon();
    ASSERT_TRUE(run.run()) << hook.lastText().toStdString();
    // The value goes in as fNumber = '01', which fits the first of the two items.
    ASSERT_EQ(run.rows().count(), 1);
    EXPECT_EQ(run.rows().text(0, "fNumber"), "01");
    EXPECT_EQ(run.rows().text(0, "fName"), QStringLiteral("主仓库"));
    ASSERT_EQ(run.report()->records().recordCount(), 1);

    // A quote in the value is a text, not statement text.
    run.fps1->setText(frmReportFind::kValue, 1, "O'Brien");
    closePreviewSoon();
    ASSERT_TRUE(run.run()) << hook.lastText().toStdString();
    // The statement compares fNumber with 'O''Brien'. The item of that name has the number 02, so
    // nothing matches, and a run without rows still succeeds and opens its preview.
    EXPECT_EQ(run.rows().count(), 0);
    EXPECT_TRUE(hook.texts().isEmpty()) << hook.texts().join("|").toStdString();

    // Limits: too many rows show no preview.
    exec("UPDATE tblSelfReport SET fsql = 'select fNumber, fName from tblItem' WHERE noid = 1");
    frmReportFind all;
    // The two items added at the start are already more than one row, so the unfiltered statement
    // is bound to pass this limit.
    all.limits.maxRows = 1;
    EXPECT_FALSE(all.run());
    EXPECT_EQ(hook.lastText(), QStringLiteral("报表数据超过1行,请增加查询条件!"));
    all.limits = db::QueryLimits{};
    // The figures in the message come from the limits passed in, not from the exception, so the
    // caller has to pass those the run was made with.
    EXPECT_EQ(refusalText(db::QueryRefused(db::QueryRefusal::TooManyRows, {}), all.limits),
              QStringLiteral("报表数据超过100000行,请增加查询条件!"));
    EXPECT_EQ(refusalText(db::QueryRefused(db::QueryRefusal::TimedOut, {}), all.limits),
              QStringLiteral("报表查询超过60秒,已取消!"));

    // A number or date key whose value does not read: nothing runs.
    exec("UPDATE tblSelfReport SET fsql = 'select fNumber from tblItem where fItemId > @n and fName <> @day' WHERE noid = 1");
    {
        frmReportFind typed;
        // The rows follow the ids of the keys: @n is row 1 and @day row 2.
        ASSERT_EQ(typed.fps1->rowCount(), 2);
        // A date key starts out with today's date, whereas the number key is left empty.
        EXPECT_EQ(typed.fps1->text(frmReportFind::kValue, 2), QDate::currentDate().toString("yyyy-MM-dd"));
        typed.fps1->setText(frmReportFind::kValue, 2, "2009-02-30");
        EXPECT_FALSE(typed.run());
        // The message opens with the caption of the key whose value was wrong, here 日期, so the
        // user knows which row to correct.
        EXPECT_EQ(hook.lastText(), QStringLiteral("日期输入不正确"));
        typed.fps1->setText(frmReportFind::kValue, 2, "2009-02-28");
        closePreviewSoon();
        EXPECT_TRUE(typed.run()) << hook.lastText().toStdString(); // @n empty runs as 0
    }

    // A stored statement that writes: refused, the table unchanged.
    const QString before = value("SELECT COUNT(*) FROM tblInitData");
    // Written straight into the table, past the wizard. The template is copied from report 1 so
    // that the statement is the one reason left for a refusal.
    exec("INSERT INTO tblSelfReport (noid, fReportName, fReportType, fsql, fModuleName) "
         "SELECT 2, 'bad', 1, 'delete from tblInitData', fModuleName FROM tblSelfReport WHERE noid = 1");
    sqlReportValues().gReportId = 2;
    frmReportFind bad;
    EXPECT_FALSE(bad.run());
    EXPECT_EQ(hook.lastText(), QString::fromUtf8(kOnlyQueries));
    EXPECT_EQ(value("SELECT COUNT(*) FROM tblInitData"), before);

    // A report without a template shows nothing.
    exec("UPDATE tblSelfReport SET fModuleName = NULL, fsql = 'select 1 as a' WHERE noid = 2");
    frmReportFind empty;
    // The statement is a plain query this time, so it is the missing template that stops the run.
    EXPECT_FALSE(empty.run());
    EXPECT_EQ(hook.messages().last().icon, ui::Icon::Warning);
}

// The result's memory budget is a setting; a run past it stops with its
// message, the window and the program go on, and on a server the report
// login's password is kept sealed.
TEST_F(SqlReportTest, ARunPastItsMemoryBudgetStopsWithItsMessageAndTheClientGoesOn)
{
    const QString section = QString::fromLatin1(kSettings);
    // Blanks around a number are ignored; an empty text, zero, a negative number and a word all
    // fall back to 64.
    const struct {
        const char* stored;
        qint64 megabytes;
    } settings[] = {{"1", 1}, {" 200 ", 200}, {"", 64}, {"0", 64}, {"-5", 64}, {"abc", 64}};
    for (const auto& c : settings) {
        common::SetIniS(section, QStringLiteral("SelfReportMaxMB"), QString::fromUtf8(c.stored));
        // Shifting by 20 turns megabytes into bytes, so 1 becomes 1048576.
        EXPECT_EQ(reportLimits().maxBytes, c.megabytes << 20) << c.stored;
    }
    // Falling back does not rewrite the setting: the unusable text stays as the user left it.
    EXPECT_EQ(common::GetIniS(section, QStringLiteral("SelfReportMaxMB"), QString()), "abc");
    common::SetIniS(section, QStringLiteral("SelfReportMaxMB"), QStringLiteral("1"));

    // Fifty rows of 200,000 characters: 20 MB of text.
    const QString wide = server.isPostgres()
        ? QStringLiteral("select repeat('x', 200000) as fNumber, '' as fName from generate_series(1, 50)")
        : QStringLiteral("with recursive r(n) as (select 1 union all select n + 1 from r where n < 50) "
                         "select hex(zeroblob(100000)) as fNumber, '' as fName from r");
    sqlReportValues().gReportMode = 0;
    {
        frmReportPro w;
        ASSERT_EQ(saveReport(w, QStringLiteral("宽报表"), wide, templateFile({"fNumber", "fName"})),
                  QStringList{QStringLiteral("报表保存成功!")});
    }
    ui::MessageHook hook;
    {
        frmReportFind run;
        // The window takes its limits from the settings when it is built, so a changed setting
        // reaches the next window and not one already open.
        EXPECT_EQ(run.limits.maxBytes, qint64(1) << 20);
        EXPECT_FALSE(run.run());
        // Six of the rows already hold 1,200,000 characters, more than the 1,048,576 bytes
        // allowed.
        EXPECT_EQ(hook.texts(), QStringList{QStringLiteral("报表数据超过1MB,请增加查询条件!")});
        EXPECT_EQ(hook.messages().last().icon, ui::Icon::Warning);
        // The rows read before the limit was met are not kept, so no partial result can pass for a
        // full one.
        EXPECT_EQ(run.rows().count(), 0);
    }
    // The same report within a larger budget shows its rows.
    common::SetIniS(section, QStringLiteral("SelfReportMaxMB"), QStringLiteral("64"));
    // Drops the refusal recorded above, so that the check for no messages covers this run alone.
    hook.clear();
    frmReportFind run;
    closePreviewSoon();
    ASSERT_TRUE(run.run()) << hook.lastText().toStdString();
    // The ten million characters of fifty rows fit into 64 MB with room to spare.
    EXPECT_EQ(run.rows().count(), 50);
    EXPECT_EQ(run.report()->records().recordCount(), 50);
    EXPECT_TRUE(hook.texts().isEmpty());

    if (server.isPostgres()) {
        // The run logged in as the set's report role with a password this
        // desktop set and keeps sealed, never in the clear.
        const auto kept = [] {
            QSettings store(QStringLiteral("Qz"), QStringLiteral("QzCommERP"));
            store.beginGroup(QStringLiteral("ReportLogins"));
            QMap<QString, QString> values;
            for (const QString& k : store.childKeys())
                values.insert(k, store.value(k).toString());
            return values;
        };
        const QMap<QString, QString> before = kept();
        // Without this the loop below would pass with nothing to look at.
        ASSERT_FALSE(before.isEmpty());
        QFile file(QSettings(QStringLiteral("Qz"), QStringLiteral("QzCommERP")).fileName());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray stored = file.readAll();
        // Each stored value is unsealed and its plain text looked for in the raw bytes of the
        // settings, so a copy in another group or under another key would be found as well.
        for (const QString& sealed : before) {
            EXPECT_TRUE(sealed.startsWith(QLatin1String("qzs1:"))) << sealed.toStdString();
            const QString plain = common::unprotectText(sealed);
            EXPECT_EQ(plain.size(), 48);
            EXPECT_FALSE(stored.contains(plain.toLatin1()));
        }
        // The next run uses it again: the role keeps the same password.
        closePreviewSoon();
        ASSERT_TRUE(run.run()) << hook.lastText().toStdString();
        EXPECT_EQ(kept(), before);
    }
}

// On a server, a login that may not make or change the set's report role:
// the run shows what the server administrator must grant and runs nothing.
TEST_F(SqlReportTest, ALoginThatMayNotMakeTheReportRoleIsToldWhatToAskFor)
{
    if (!server.isPostgres())
        GTEST_SKIP() << "the embedded store has no logins of its own";
    // The report is saved under the program's own login, before the switch, because the login made
    // below can only read the two tables.
    sqlReportValues().gReportMode = 0;
    {
        frmReportPro w;
        ASSERT_EQ(saveReport(w, QStringLiteral("用户"), "select current_user as fNumber, '' as fName",
                             templateFile({"fNumber", "fName"})),
                  QStringList{QStringLiteral("报表保存成功!")});
    }
    // Roles belong to the whole server and not to one database, so the process id keeps test
    // programs running at the same time from using the same name.
    const QString login = QStringLiteral("qzt_inv_%1").arg(QCoreApplication::applicationPid());
    exec(QStringLiteral("CREATE ROLE \"%1\" LOGIN NOCREATEROLE PASSWORD 'p1'").arg(login));
    // The window has to be able to read the report and its keys; otherwise it would fail there and
    // never reach the step that needs the report role.
    exec(QStringLiteral("GRANT SELECT ON tblSelfReport, tblReportKey TO \"%1\"").arg(login));
    const QString own = app().DBConnectionString;
    const db::ConnectionInfo info = db::ConnectionInfo::parse(own);
    // The values are quoted because a separator inside one of them would otherwise split the
    // connection string.
    app().DBConnectionString = QStringLiteral("server=%1;uid=%2;pwd=p1;database=%3")
                                   .arg(db::quoteValue(info.server), db::quoteValue(login), db::quoteValue(info.database));
    ui::MessageHook hook;
    {
        frmReportFind run;
        EXPECT_FALSE(run.run());
        ASSERT_EQ(hook.messages().size(), 1);
        EXPECT_EQ(hook.messages().last().icon, ui::Icon::Warning);
        EXPECT_TRUE(hook.lastText().startsWith(QStringLiteral("数据库登录 '%1' 不能建立或设置账套的报表角色").arg(login)))
            << hook.lastText().toStdString();
        EXPECT_TRUE(hook.lastText().contains(QStringLiteral("ALTER ROLE \"%1\" CREATEROLE").arg(login)));
    }
    app().DBConnectionString = own;
    // PostgreSQL does not drop a role that still holds rights on a table, so they are taken back
    // first.
    exec(QStringLiteral("REVOKE ALL ON tblSelfReport, tblReportKey FROM \"%1\"").arg(login));
    exec(QStringLiteral("DROP ROLE \"%1\"").arg(login));
    // The program's own login runs it, as the role.
    hook.clear();
    frmReportFind run;
    closePreviewSoon();
    ASSERT_TRUE(run.run()) << hook.lastText().toStdString();
    // The statement selects current_user, so the row itself shows which role it ran under.
    EXPECT_TRUE(run.rows().text(0, "fNumber").startsWith(QLatin1String("qz_report_")));
}

TEST_F(SqlReportTest, TheSelfReportCommandOpensTheReportList)
{
    registerSelfReportClass();
    std::unique_ptr<common::Component> c = createComponent(outside::kSelfReports);
    ASSERT_NE(c, nullptr);
    bool shown = false;
    // The call below does not return while the list is open, so the check is queued beforehand. It
    // notes the title first and then closes whatever window is open; without that the test would
    // hang.
    QTimer::singleShot(0, [&] {
        QWidget* w = QApplication::activeModalWidget();
        shown = w && w->windowTitle() == QStringLiteral("自定义报表");
        if (w)
            w->close();
    });
    EXPECT_TRUE(c->call("selfReportFun", {cs, app().msgTitle, QStringLiteral("QZJXC-2.0-A"), QString()}).known);
    EXPECT_TRUE(shown);
    // A name the component does not have is answered as not known, without an error.
    EXPECT_FALSE(c->call("nothing", {}).known);
    // The registry is global, so the entry is taken out again to keep it from reaching later
    // tests.
    common::ComponentRegistry::global().remove(QString::fromLatin1(outside::kSelfReports.classId));
}
