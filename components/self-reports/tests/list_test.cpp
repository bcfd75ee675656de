// The entry class and the report list on a real account set: caller keys,
// the list's columns, opening, new and delete with the right row and its
// grants, and the list refreshed when the editor closes.
#include "selfreportfixture.h"

#include "common/callerkeys.h"
#include "common/components.h"
#include "common/entryclasses.h"
#include "components/self-reports/clsselfreport.h"
#include "components/self-reports/entryclasses.h"
#include "components/self-reports/frmeditor.h"
#include "components/self-reports/frmselfreportmain.h"
#include "components/self-reports/reportstore.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace qz;
using namespace qz::selfreports;
using namespace qz::selfreports::testing;
using sheet::CellValue;

namespace {

// The wrong keys in the first test are made from this one, by lower-casing it and by adding a
// blank.
const QString kKey = QString::fromUtf8(callerkeys::kSelfReport);

// Runs f on the modal window that the next exec() shows, then closes it.
template <class W, class F>
void onModal(F f)
{
    // exec() blocks its caller, so this must be called before the code that opens the window; the
    // timer then fires inside the window's own event loop. f is copied into the lambda, but
    // whatever f captures by reference must outlive that loop.
    QTimer::singleShot(0, [f] {
        auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
        // The cast gives null with no modal window up and also for a window of another class. f is
        // then skipped and nothing is closed, so a test sees its variables unchanged.
        if (!w)
            return;
        f(w);
        // Closing ends the modal loop, which lets the call in the test return.
        w->close();
    });
}

class ListTest : public SelfReportTest {
protected:
    // A table name cannot be a bound parameter, so it goes into the SQL text; the two values are
    // bound.
    void grant(const QString& table, int userId, qint64 rightId)
    {
        conn().execute(QStringLiteral("INSERT INTO %1 (fUserId, fPrivillengeId) VALUES (?, ?)").arg(table),
                       {userId, rightId});
    }
    // Finds the right through its code, which is built from the report's id. After a delete there
    // is no such row, so tests that need the id later fetch it first.
    qint64 rightId(qint64 report)
    {
        return one("SELECT fItemId FROM tblSystemPrivillenge WHERE fNumber = ?", {reportRightCode(report)}).toLongLong();
    }
    int count(const QString& sql, const QVariantList& params = {}) { return one(sql, params).toInt(); }
};

// The refused calls return 0 just as the accepted ones do, so the test counts windows instead of
// looking at the return value.
TEST_F(ListTest, EntryMethodsCompareTheCallerKeyExactly)
{
    clsSelfReport c;
    EXPECT_EQ(c.init(reportState().session.connectionString, QStringLiteral("标题"), QStringLiteral("1"),
                     QStringLiteral("/opt/qz")),
              0);
    EXPECT_EQ(reportState().session.title, "标题");
    EXPECT_EQ(reportState().appPath, "/opt/qz");
    int opened = 0;
    // One armed timer serves the three refused calls: if one of them opened a window, the timer
    // would fire in that window's loop, count it and close it instead of leaving the test blocked.
    auto watch = [&] {
        QTimer::singleShot(0, [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                ++opened;
                w->close();
            }
        });
    };
    watch();
    EXPECT_EQ(c.cwSelfReport(kKey.toLower()), 0);
    EXPECT_EQ(c.cwSelfReport(kKey + QLatin1Char(' ')), 0);
    EXPECT_EQ(c.cwSelfReportExe(QString(), 1), 0);
    // Lets the pending timer run now. Left waiting, it would fire in the next exec() and close the
    // list that the following check wants to read.
    QApplication::processEvents();
    EXPECT_EQ(opened, 0);
    EXPECT_FALSE(reportState().runMode);

    QString title;
    onModal<frmSelfReportMain>([&](frmSelfReportMain* w) { title = w->windowTitle(); });
    EXPECT_EQ(c.cwSelfReport(kKey), 0);
    EXPECT_EQ(title, "自定义报表");

    // A run: run mode, the stored report, the zoom choice reset.
    const qint64 id = store(QStringLiteral("表"), sheet::Workbook());
    // Any value other than -1 will do here; it makes the reset by the run visible.
    reportState().zoomIndex = 3;
    bool readOnly = false;
    onModal<frmEditor>([&](frmEditor* w) {
        readOnly = w->fps1->operationMode() == sheet::SheetView::OperationMode::ReadOnly;
    });
    EXPECT_EQ(c.cwSelfReportExe(kKey, qint32(id)), 0);
    EXPECT_TRUE(readOnly);
    EXPECT_TRUE(reportState().runMode);
    EXPECT_EQ(reportState().reportId, id);
    EXPECT_EQ(reportState().zoomIndex, -1);
}

TEST_F(ListTest, TheClassIsRegisteredAndReleasesTheConnection)
{
    const QString id = QString::fromUtf8(common::classid::kSelfReport);
    // The registry is shared by the whole process, so the factory found here is kept and put back
    // at the end.
    const common::ComponentFactory previous = common::ComponentRegistry::global().factory(id);
    registerEntryClasses();
    EXPECT_TRUE(entry::present<entry::selfreport::clsSelfReport>());
    auto c = entry::create<entry::selfreport::clsSelfReport>(QStringLiteral("标题"));
    ASSERT_NE(c, nullptr);
    // The session is opened by hand, so the check after reset() shows that releasing the object is
    // what closes it.
    ASSERT_TRUE(reportState().session.openDB());
    c.reset();
    EXPECT_FALSE(reportState().session.isOpen());
    // An empty factory means the id was not registered before; removing it then restores that
    // state.
    if (previous)
        common::ComponentRegistry::global().add(id, previous);
    else
        common::ComponentRegistry::global().remove(id);
}

TEST_F(ListTest, ListShowsEveryReportWithItsSaverAndFlag)
{
    // User 7 is the saver of report 3. Report 1 names user 99, who is not inserted, and is
    // expected with an empty saver. The reports go in as 3, 1, 2 and must come out by id.
    conn().execute("INSERT INTO tblUser (fUserId, fUserName, fPassword, fUserType, fDeleted) VALUES (7, '张三', '', 0, 0)");
    conn().execute("INSERT INTO tblCWSelfReport (noid, fName, fDate, fIsShow, fBillerId) VALUES (3, ' 现金表', ?, 1, 7)",
                   {QDateTime(QDate(2009, 3, 5), QTime(14, 5, 9))});
    conn().execute("INSERT INTO tblCWSelfReport (noid, fName, fDate, fIsShow, fBillerId) VALUES (1, '利润表', ?, 0, 99)",
                   {QDateTime(QDate(2009, 1, 2), QTime(8, 0, 0))});
    // Date, flag and saver are left out; the list must show two empty texts and 不显示 for them.
    conn().execute("INSERT INTO tblCWSelfReport (noid, fName) VALUES (2, '资产表')");
    frmSelfReportMain w;
    // The heading row plus three reports.
    ASSERT_EQ(w.vsf1->rows(), 4);
    EXPECT_TRUE(w.vsf1->colHidden(0));
    EXPECT_EQ(w.vsf1->text(0, 1), "报表名称");
    EXPECT_EQ(w.vsf1->text(0, 2), "上次修改人");
    EXPECT_EQ(w.vsf1->text(0, 3), "上次修改时间");
    EXPECT_EQ(w.vsf1->text(0, 4), "是否显示");
    // The columns are the hidden id, name, saver, time and flag. The blank before 现金表 must
    // survive.
    const QStringList want[] = {
        {"1", "利润表", "", "2009-01-02 08:00:00", "不显示"},
        {"2", "资产表", "", "", "不显示"},
        {"3", " 现金表", "张三", "2009-03-05 14:05:09", "显示"},
    };
    // Row 0 holds the headings, so want[0] is compared with grid row 1.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(w.vsf1->text(r + 1, c), want[r][c]) << r << "," << c;
}

TEST_F(ListTest, AnEmptyListOpensAndDeletesNothing)
{
    ui::MessageHook hook;
    frmSelfReportMain w;
    EXPECT_EQ(w.vsf1->rows(), 1);
    int opened = 0;
    // Guards the clicks below: a window opened by mistake is counted and closed, so the test fails
    // rather than hangs.
    QTimer::singleShot(0, [&] {
        if (QWidget* m = QApplication::activeModalWidget()) {
            ++opened;
            m->close();
        }
    });
    w.cmdXPOK->click();
    w.cmd[1]->click();
    w.cmd[2]->click();
    // Runs the timer while the variable it refers to still exists.
    QApplication::processEvents();
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(hook.messages().isEmpty());
}

TEST_F(ListTest, DeleteRemovesTheReportItsRightAndGrantsTogether)
{
    const qint64 keep = store(QStringLiteral("保留"), sheet::Workbook());
    const qint64 gone = store(QStringLiteral("删除"), sheet::Workbook());
    // Both reports get a grant in both tables, so a delete that reached too far would show in the
    // rows of the kept one.
    for (const char* table : {"tblUserPrivillenge", "tblGroupPrivillenge"}) {
        grant(QString::fromLatin1(table), 1, rightId(gone));
        grant(QString::fromLatin1(table), 1, rightId(keep));
    }
    ui::MessageHook hook;
    frmSelfReportMain w;
    ASSERT_EQ(w.vsf1->rows(), 3);
    // Below the headings the rows follow the ids, so row 2 is the report stored second.
    w.vsf1->setRow(2);

    // No deletes nothing.
    hook.script(ui::Answer::No);
    w.cmd[2]->click();
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.last()->text, "确定要删除吗?");
    EXPECT_EQ(hook.last()->icon, ui::Icon::Question);
    EXPECT_EQ(hook.last()->title, kTitle);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblCWSelfReport"), 2);
    EXPECT_EQ(w.vsf1->rows(), 3);

    // A report saved meanwhile is not shown: the list is not reloaded.
    store(QStringLiteral("其他"), sheet::Workbook());
    // Taken before the delete, since the lookup goes through the row about to disappear.
    const qint64 goneRight = rightId(gone);
    hook.script(ui::Answer::Yes);
    w.cmd[2]->click();
    EXPECT_EQ(hook.lastText(), "删除成功!");
    EXPECT_EQ(hook.last()->icon, ui::Icon::Information);
    // The heading and the kept report. The third one is in the table by now, so a reload would
    // give 3.
    ASSERT_EQ(w.vsf1->rows(), 2);
    EXPECT_EQ(w.vsf1->text(1, 1), "保留");
    EXPECT_EQ(reportState().reportId, gone);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblCWSelfReport WHERE noid = ?", {gone}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblSystemPrivillenge WHERE fNumber = ?", {reportRightCode(gone)}), 0);
    for (const char* table : {"tblUserPrivillenge", "tblGroupPrivillenge"}) {
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE fPrivillengeId = ?").arg(table), {goneRight}), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE fPrivillengeId = ?").arg(table), {rightId(keep)}),
                  1);
    }
    EXPECT_FALSE(reportState().session.isOpen());
}

TEST_F(ListTest, AFailingDeleteKeepsEverything)
{
    const qint64 id = store(QStringLiteral("报表"), sheet::Workbook());
    grant(QStringLiteral("tblUserPrivillenge"), 1, rightId(id));
    conn().execute("DROP TABLE tblGroupPrivillenge"); // the third delete fails
    // No answer is scripted; the second message counted below shows that the delete was tried.
    ui::MessageHook hook;
    frmSelfReportMain w;
    w.vsf1->setRow(1);
    w.cmd[2]->click();
    // The question first, then the warning about the failure.
    ASSERT_EQ(hook.messages().size(), 2);
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
    EXPECT_NE(hook.lastText(), "删除成功!");
    EXPECT_EQ(w.vsf1->rows(), 2);
    // The deletes that ran before the failing one must be undone too: report, right and user grant
    // are all still there.
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblCWSelfReport"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblSystemPrivillenge WHERE fNumber = ?", {reportRightCode(id)}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblUserPrivillenge WHERE fPrivillengeId = ?", {rightId(id)}), 1);
}

// Grants hang on the right's id. When a new report gets the old ids back, grants left behind would
// open it to the former users.
TEST_F(ListTest, AReusedIdStartsWithoutGrants)
{
    store(QStringLiteral("一"), sheet::Workbook());
    const qint64 last = store(QStringLiteral("二"), sheet::Workbook());
    const qint64 lastRight = rightId(last);
    grant(QStringLiteral("tblUserPrivillenge"), 1, lastRight);
    grant(QStringLiteral("tblGroupPrivillenge"), 1, lastRight);
    {
        ui::MessageHook hook;
        frmSelfReportMain w;
        w.vsf1->setRow(2);
        w.deleteReport();
        ASSERT_EQ(hook.lastText(), "删除成功!");
    }
    const qint64 again = store(QStringLiteral("三"), sheet::Workbook());
    // The two counts below prove something only if both ids really came back.
    EXPECT_EQ(again, last);
    EXPECT_EQ(rightId(again), lastRight);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblUserPrivillenge WHERE fPrivillengeId = ?", {lastRight}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblGroupPrivillenge WHERE fPrivillengeId = ?", {lastRight}), 0);
}

TEST_F(ListTest, OpenThenNewStartsANewReportWithoutAnId)
{
    sheet::Workbook book;
    book.setValue(at(1, 1), CellValue::text(QStringLiteral("内容")));
    const qint64 id = store(QStringLiteral("已存"), book);
    frmSelfReportMain w;
    w.vsf1->setRow(1);
    QString name, cell;
    bool design = false;
    // The values are copied out while the editor is up, because the checks run after the click has
    // returned.
    onModal<frmEditor>([&](frmEditor* e) {
        name = e->txtReportName->text();
        cell = e->fps1->workbook().text(at(1, 1));
        design = e->fps1->operationMode() == sheet::SheetView::OperationMode::Normal;
    });
    w.cmd[1]->click(); // 修改(&U)
    EXPECT_EQ(name, "已存");
    EXPECT_EQ(cell, "内容");
    EXPECT_TRUE(design);
    EXPECT_EQ(reportState().reportId, id);
    EXPECT_TRUE(reportState().reportStored);

    // name and cell still hold the first report's texts, so empty strings below prove that this
    // handler ran.
    onModal<frmEditor>([&](frmEditor* e) {
        name = e->txtReportName->text();
        cell = e->fps1->workbook().text(at(1, 1));
    });
    w.cmd[0]->click(); // 新增(&N)
    EXPECT_EQ(name, "");
    EXPECT_EQ(cell, "");
    EXPECT_EQ(reportState().reportId, 0);
    EXPECT_FALSE(reportState().reportStored);
}

TEST_F(ListTest, ClosingTheEditorRefreshesTheListOnTheSameRow)
{
    store(QStringLiteral("一"), sheet::Workbook());
    store(QStringLiteral("二"), sheet::Workbook());
    store(QStringLiteral("三"), sheet::Workbook());
    ui::MessageHook hook;
    frmSelfReportMain w;
    w.vsf1->setRow(2);
    // Saves while the editor is open; onModal closes it afterwards, and that is when the list
    // refreshes.
    onModal<frmEditor>([](frmEditor* e) {
        e->txtReportName->setText(QStringLiteral("二（改）"));
        e->MenuFileSave_Click();
    });
    emit w.vsf1->doubleClicked(2);
    EXPECT_EQ(hook.lastText(), "报表修改成功!");
    EXPECT_EQ(w.vsf1->text(2, 1), "二（改）");
    EXPECT_EQ(w.vsf1->row(), 2);

    // A new report saved: it shows; the current row stays.
    onModal<frmEditor>([](frmEditor* e) {
        e->txtReportName->setText(QStringLiteral("四"));
        e->MenuFileSave_Click();
    });
    w.newReport();
    // The heading and four reports; the new one has the highest id and so comes last, while the
    // current row stays 2.
    ASSERT_EQ(w.vsf1->rows(), 5);
    EXPECT_EQ(w.vsf1->text(4, 1), "四");
    EXPECT_EQ(w.vsf1->row(), 2);
}

TEST_F(ListTest, ARunOfADeletedReportReportsThenOpens)
{
    clsSelfReport c;
    c.init(reportState().session.connectionString, QString::fromUtf8(kTitle), QStringLiteral("1"), QString());
    ui::MessageHook hook;
    // Stays -1 if the editor never opens. A 1 means the message came before the window, and the
    // later count of 1 that none followed.
    int messagesBeforeOpen = -1;
    onModal<frmEditor>([&](frmEditor*) { messagesBeforeOpen = int(hook.messages().size()); });
    c.cwSelfReportExe(kKey, 42);
    EXPECT_EQ(messagesBeforeOpen, 1);
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
}

} // namespace
