// Basic data: the type dialog, the entry dialog, the one-type list and the
// basic-data window, on a fresh account set, answering their message boxes
// and dialogs through the test hooks.
#include "common/callerkeys.h"
#include "components/basic-info/basic-data/frmjcbasicinfo.h"
#include "components/basic-info/basic-data/frmjczl.h"
#include "components/basic-info/basic-data/frmjczllist.h"
#include "components/basic-info/basic-data/frmjczltype.h"
#include "components/basic-info/basic-data/jczl.h"
#include "components/basic-info/entryclasses.h"
#include "components/basic-info/mdlmain.h"
#include "database/testing/fixture.h"
#include "platform/db/dberror.h"
#include "platform/testkit/modalkeys.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/numberbox.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace qz;
using basicinfo::frmJCBasicInfo;
using basicinfo::frmJCZL;
using basicinfo::frmJCZLList;
using basicinfo::frmJCZLType;
using basicinfo::state;
namespace jczl = basicinfo::jczl;

namespace {

// Every test runs on its own server and account set and starts from a fresh module state. The
// helpers reach the database directly, beside the windows, so that what a window shows can be
// compared with what is really stored.
class JCZLTest : public ::testing::Test {
protected:
    fixture::TempServer server;
    QString cs;
    // Records each message box with its title, text and icon, and gives the scripted answer to a
    // question. The record grows until clear(), so steps that compare the whole list clear it
    // first.
    ui::MessageHook hook;

    void SetUp() override
    {
        cs = fixture::createAccountSet(server);
        state() = basicinfo::ModuleState();
        state().init("资料标题", "1", "/opt/qz");
        // With this prefix the change and delete commands ask for the rights Z04 and Z05.
        state().gRightArea = "Z";
        state().frmItem.txtDBConnection = cs;
    }
    void TearDown() override
    {
        // The runner is a static that outlives the test, and the one driveDialogs installs holds
        // this fixture's pointer. Left in place, it would be called in the next test with the
        // fixture already destroyed.
        basicinfo::jczlDialogRunner() = nullptr;
        basicinfo::closeDB();
        state() = basicinfo::ModuleState();
    }

    // Runs f on a connection of its own, separate from the one the windows use and destroyed on
    // return. The plain auto return type makes the result a value, so nothing refers back to the
    // connection variable.
    template <class F>
    auto onConn(F f)
    {
        db::Connection c;
        c.open(cs);
        return f(c);
    }
    void addType(int id, const QString& name)
    {
        EXPECT_EQ(onConn([&](db::Connection& c) { return jczl::insertType(c, id, name); }), jczl::SaveResult::Saved);
    }
    // Returns the id that insertEntry hands out. Without a name the code plus 名 is stored, so A02
    // becomes A02名. A refused save marks the test as failed but lets it run on.
    qint32 addEntry(int type, const QString& code, const QString& name = QString())
    {
        qint32 id = 0;
        EXPECT_EQ(onConn([&](db::Connection& c) {
                      return jczl::insertEntry(c, type, code, name.isEmpty() ? code + "名" : name, &id);
                  }),
                  jczl::SaveResult::Saved);
        return id;
    }
    QStringList entries(int type)
    {
        QStringList out;
        for (const jczl::Entry& e : onConn([&](db::Connection& c) { return jczl::readEntries(c, type); }))
            out << e.fNumber + "|" + e.fName;
        return out;
    }
    // The statement must call its result column n, because the value is read by that name.
    qint32 count(const QString& sql, const QVariantList& params = {})
    {
        return onConn([&](db::Connection& c) { return c.query(sql, params).toInt(0, "n"); });
    }
    // The texts of one column from row 1 on, leaving out the header; a grid without entries gives
    // an empty list.
    static QStringList column(const ui::ListGrid* g, int col)
    {
        QStringList out;
        for (int r = 1; r < g->rows(); ++r)
            out << g->text(r, col);
        return out;
    }
    // Each node as caption|key, a parent before its children. The key is D and the type id, as in
    // D101, and D0 for the root.
    static QStringList treeTexts(const frmJCBasicInfo& w)
    {
        QStringList out;
        for (QTreeWidgetItemIterator it(w.tv1); *it; ++it)
            out << (*it)->text(0) + "|" + (*it)->data(0, Qt::UserRole).toString();
        return out;
    }
    // Finds a node by key rather than caption, since the caption changes with a rename or a
    // rebuild; null when no node has the key.
    static QTreeWidgetItem* node(const frmJCBasicInfo& w, const QString& key)
    {
        for (QTreeWidgetItemIterator it(w.tv1); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == key)
                return *it;
        return nullptr;
    }
    // Making the item current does not count as a click in Qt, so the handler is called directly.
    // The assertion leaves only this helper when the key is missing; the calling test goes on.
    static void click(frmJCBasicInfo& w, const QString& key)
    {
        QTreeWidgetItem* n = node(w, key);
        ASSERT_TRUE(n);
        w.tv1->setCurrentItem(n);
        w.treeClicked(n);
    }
    // Every dialog the windows open is recorded (caption) and handed to act.
    QStringList dialogs;
    // Without act a dialog is only recorded and counts as closed at once, never having been shown.
    // A second call replaces act but keeps the captions gathered so far. act is captured by value,
    // so it outlives the caller's argument.
    void driveDialogs(std::function<void(QDialog&)> act = {})
    {
        basicinfo::jczlDialogRunner() = [this, act](QDialog& d) {
            dialogs << d.windowTitle();
            if (act)
                act(d);
        };
    }
};

TEST(JCZLTypeId, WholeNumbersFromOneTo32767)
{
    const struct {
        const char* text;
        int id; // 0: refused
    } cases[] = {{"1", 1},   {" 12 ", 12}, {"007", 7},  {"32767", 32767}, {"", 0},         {"0", 0},
                 {"32768", 0}, {"-1", 0},  {"3.5", 0}, {"3.0", 0},       {"1e3", 0},      {"12345678901", 0},
                 {"abc", 0}, {"1 2", 0}};
    // A refusal comes back as an empty optional and is compared as 0, which can mark it in the
    // table because 0 is itself outside the range. Spaces around the number and leading zeros are
    // accepted (" 12 " gives 12, "007" gives 7), while "3.0" is refused although its value is
    // whole.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<int> id = jczl::typeIdFromText(QString::fromUtf8(c.text));
        EXPECT_EQ(id.value_or(0), c.id);
    }
}

TEST_F(JCZLTest, TypeDialogChecksAndAddsATypeNode)
{
    frmJCBasicInfo w;
    EXPECT_EQ(treeTexts(w), QStringList({"基础资料|D0"})); // no types: the root alone
    // The mode must be set before the dialog is constructed, because the caption and button text
    // follow from it: 0 adds a type, 1 renames one.
    state().gTypeEditMode = 0;
    frmJCZLType d(&w);
    EXPECT_EQ(d.windowTitle(), "基础资料类别新增");
    EXPECT_EQ(d.cmdOK->text(), "新增(&A)");
    EXPECT_EQ(d.cmdClose->text(), "关闭(&C)");

    // Each row has one bad field and a usable other one, so the message and the focus can only
    // come from that field. In the last row, for example, id 102 is free and only the name
    // collides.
    const struct {
        const char* id;
        const char* name;
        const char* message;
        bool focusOnId;
    } refusals[] = {
        {"", "颜色", "类别ID不能为空", true},
        {"  ", "颜色", "类别ID不能为空", true},
        {"101", "  ", "名称不能为空！", false},
        {"3", "颜色", "类别ID已经存在，请重新输入！", true}, // the goods class
        {"0", "颜色", "类别ID应在1-32767之间", true},
        {"40000", "颜色", "类别ID应在1-32767之间", true},
        {"1.5", "颜色", "类别ID应在1-32767之间", true},
        {"102", "商品", "名称已经存在,保存不成功!", false}, // class and type names are unique together
    };
    // Taken before the loop and compared after it, so a refusal that still wrote a row would show
    // up.
    const qint32 classes = count("SELECT COUNT(*) AS n FROM tblItemClass");
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.id);
        hook.clear();
        d.txt1->setText(QString::fromUtf8(r.id));
        d.txt->setText(QString::fromUtf8(r.name));
        EXPECT_FALSE(d.ok());
        EXPECT_EQ(hook.texts(), QStringList({QString::fromUtf8(r.message)}));
        EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
        EXPECT_EQ(hook.last()->title, "资料标题");
        EXPECT_EQ(d.focusWidget(), r.focusOnId ? d.txt1 : d.txt);
    }
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM tblItemClass"), classes);

    hook.clear();
    d.txt1->setText("101");
    // The surrounding spaces must go and the quote must stay: the count below is 1 only when the
    // stored name is exactly O'Neil色.
    d.txt->setText(" O'Neil色 ");
    EXPECT_TRUE(d.ok());
    EXPECT_EQ(hook.texts(), QStringList({"数据保存成功！"}));
    EXPECT_EQ(hook.last()->icon, ui::Icon::Information);
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM tblItemClass WHERE fItemClassId = 101 AND fItemName = ? "
                    "AND fItemType = 1 AND fItemTable = ''",
                    {"O'Neil色"}),
              1);
    // The new node shows the name alone until the tree is rebuilt.
    EXPECT_EQ(treeTexts(w), QStringList({"基础资料|D0", "O'Neil色|D101"}));
    EXPECT_TRUE(d.txt1->text().isEmpty());
    EXPECT_TRUE(d.txt->text().isEmpty());

    // The same id again, now a basic-data type.
    hook.clear();
    // The successful save emptied both fields, so they are filled again. The name is new this
    // time, which leaves the id as the only reason to refuse.
    d.txt1->setText("101");
    d.txt->setText("尺码");
    EXPECT_FALSE(d.ok());
    EXPECT_EQ(hook.texts(), QStringList({"类别ID已经存在，请重新输入！"}));
    // The rebuild reads the types from the database, and from then on the caption carries the id:
    // O'Neil色 becomes O'Neil色(101).
    w.getListInfo(1);
    EXPECT_EQ(treeTexts(w), QStringList({"基础资料|D0", "O'Neil色(101)|D101"}));
}

TEST_F(JCZLTest, RenameKeepsTheIdAndRebuildsTheTree)
{
    // Inserted with the higher id first, so the order in the tree below shows sorting by id and
    // not the order of insertion.
    addType(120, "尺码");
    addType(101, "颜色");
    frmJCBasicInfo w;
    // Types in id order, accounting-item classes not among them.
    EXPECT_EQ(treeTexts(w), QStringList({"基础资料|D0", "颜色(101)|D101", "尺码(120)|D120"}));
    click(w, "D120");
    // This runs inside updateType below, in place of the modal loop, so the rename is finished
    // when updateType returns. The cast holds because that command opens a frmJCZLType.
    driveDialogs([&](QDialog& dlg) {
        auto& d = static_cast<frmJCZLType&>(dlg);
        EXPECT_EQ(d.cmdOK->text(), "修改(&U)");
        EXPECT_EQ(d.txt1->text(), "120");
        EXPECT_TRUE(d.txt1->isReadOnly());
        EXPECT_EQ(d.txt->text(), "尺码");
        d.txt->setText("规格");
        EXPECT_TRUE(d.ok());
    });
    w.updateType();
    EXPECT_EQ(dialogs, QStringList({"基础资料类别修改"}));
    EXPECT_EQ(hook.texts(), QStringList({"数据修改成功！"}));
    EXPECT_EQ(treeTexts(w), QStringList({"基础资料|D0", "颜色(101)|D101", "规格(120)|D120"}));
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM tblItemClass WHERE fItemClassId = 120 AND fItemName = ?", {"规格"}), 1);

    // The rename dialog never renames an accounting-item class.
    state().gTypeEditMode = 1;
    // Id 3 is the goods class of a fresh account set. The dialog does not load it, hence the empty
    // id field; the test then types the 3 in by hand, and the save must still fail and leave the
    // name 商品 as it was.
    state().frmJCZLItem.txtFItemClassId = "3";
    frmJCZLType d(&w);
    EXPECT_TRUE(d.txt1->text().isEmpty());
    d.txt1->setText("3");
    d.txt->setText("改名");
    hook.clear();
    EXPECT_FALSE(d.ok());
    EXPECT_EQ(hook.texts(), QStringList({"数据读取错误!"}));
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM tblItemClass WHERE fItemClassId = 3 AND fItemName = ?", {"商品"}), 1);
}

TEST_F(JCZLTest, BasicDataWindowCommandsNeedAType)
{
    addType(101, "颜色");
    // Added with the higher code first, so the grid has to sort by code to show A01 before B02.
    addEntry(101, "B02", "蓝");
    addEntry(101, "A01", "红");
    frmJCBasicInfo w;
    EXPECT_EQ(w.windowTitle(), "基础资料");
    EXPECT_TRUE(w.vsf1->colHidden(0));
    driveDialogs();

    // Nothing selected.
    w.updateType();
    w.newEntry();
    EXPECT_EQ(hook.texts(), QStringList({"请选择基础资料", "请选择基础资料"}));
    hook.clear();
    // A null node, as for a click beside the tree's items, gives the same message as having no
    // selection.
    w.treeClicked(nullptr);
    EXPECT_EQ(hook.texts(), QStringList({"请选择基础资料"}));

    click(w, "D101");
    EXPECT_EQ(column(w.vsf1, 1), QStringList({"A01", "B02"}));
    EXPECT_EQ(column(w.vsf1, 2), QStringList({"红", "蓝"}));
    // The click leaves the type's id and caption in the shared state. The entry dialog builds its
    // own caption from them, as in 颜色(101)新增 further down.
    EXPECT_EQ(state().frmJCZLItem.txtFItemClassId, "101");
    EXPECT_EQ(state().frmJCZLItem.txtName, "颜色(101)");

    // The root: an empty grid, and no type to rename or fill.
    hook.clear();
    // The root counts as selected but is no type, so both commands now answer with messages other
    // than the one for no selection.
    click(w, "D0");
    EXPECT_EQ(w.vsf1->rows(), 1);
    w.updateType();
    w.newEntry();
    EXPECT_EQ(hook.texts(), QStringList({"请选择基础资料类别进行修改", "请选择基础资料类别进行新增"}));
    for (const ui::RecordedMessage& m : hook.messages())
        EXPECT_EQ(m.icon, ui::Icon::Warning);
    // An empty grid: change and delete do nothing.
    hook.clear();
    // For a grid of one row currentEntryRow gives -1, so both commands return before a dialog or a
    // question appears.
    w.updateEntry();
    w.deleteEntry();
    EXPECT_TRUE(hook.messages().isEmpty());
    EXPECT_TRUE(dialogs.isEmpty());

    // Back to a real type, without which newEntry would only warn again.
    click(w, "D101");
    w.newType();
    w.newEntry();
    EXPECT_EQ(dialogs, QStringList({"基础资料类别新增", "颜色(101)新增"}));
    EXPECT_EQ(state().gTypeEditMode, 0);
    EXPECT_EQ(state().frmJCZLItem.txtIsUpdate, "0");
    // Row 2 holds B02; its hidden id is what the change command must hand to the dialog.
    w.vsf1->setRow(2);
    w.updateEntry();
    EXPECT_EQ(dialogs.last(), "颜色(101)修改");
    EXPECT_EQ(state().frmJCZLItem.txtIsUpdate, "1");
    EXPECT_EQ(state().frmJCZLItem.txtFInterId, w.vsf1->text(2, 0));
}

TEST_F(JCZLTest, EntryDialogSavesAndRefreshesTheOpener)
{
    addType(101, "颜色");
    addType(102, "尺码");
    // The same code under another type: A01 must still be free for type 101.
    addEntry(102, "A01", "小");
    frmJCBasicInfo w;
    click(w, "D101");

    state().frmJCZLItem.txtIsUpdate = "0";
    frmJCZL d(&w);
    EXPECT_EQ(d.windowTitle(), "颜色(101)新增");
    // The steps run in order on one dialog and build on each other: the third stores A01, and only
    // that makes a01 in the fourth a duplicate.
    const struct {
        const char* code;
        const char* name;
        const char* message;
    } steps[] = {
        {"", "红", "代码不能为空！"},
        {"A01", " ", "名称不能为空！"},
        {"A01", "红", "数据保存成功！"},    // the code of another type
        {"a01", "粉", "代码已经存在,保存不成功!"}, // the same code in any case
        {"B'02", "O'Brien蓝", "数据保存成功！"},   // quotes stored as typed
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.code);
        hook.clear();
        d.txt[0]->setText(QString::fromUtf8(s.code));
        d.txt[1]->setText(QString::fromUtf8(s.name));
        d.ok();
        EXPECT_EQ(hook.texts(), QStringList({QString::fromUtf8(s.message)}));
    }
    // The last step was a successful add, which empties the fields and puts the focus back on the
    // code, ready for the next entry.
    EXPECT_EQ(d.focusWidget(), d.txt[0]);
    EXPECT_TRUE(d.txt[0]->text().isEmpty());
    EXPECT_EQ(entries(101), QStringList({"A01|红", "B'02|O'Brien蓝"}));
    EXPECT_EQ(entries(102), QStringList({"A01|小"}));
    // Nobody clicked the tree again; the dialog itself had its opener refill the grid after
    // saving.
    EXPECT_EQ(column(w.vsf1, 1), QStringList({"A01", "B'02"})); // refilled

    // A change without a new code; the opener keeps its current row.
    w.vsf1->setRow(2);
    // Flag and id stand in for what the change command would set, and must be in place before the
    // dialog is constructed.
    state().frmJCZLItem.txtIsUpdate = "1";
    state().frmJCZLItem.txtFInterId = w.vsf1->text(2, 0);
    frmJCZL e(&w);
    EXPECT_EQ(e.windowTitle(), "颜色(101)修改");
    EXPECT_EQ(e.cmdOK->text(), "修改(&U)");
    EXPECT_EQ(e.txt[0]->text(), "B'02");
    EXPECT_EQ(e.txt[1]->text(), "O'Brien蓝");
    hook.clear();
    // The code stays B'02. The entry's own code must not count as taken, or no name could be
    // changed alone.
    e.txt[1]->setText("深蓝");
    EXPECT_TRUE(e.ok());
    EXPECT_EQ(hook.texts(), QStringList({"数据修改成功！"}));
    // After a change the dialog keeps its texts, unlike after an add.
    EXPECT_EQ(e.txt[1]->text(), "深蓝");
    EXPECT_EQ(column(w.vsf1, 2), QStringList({"红", "深蓝"}));
    // The refill rebuilds the rows, so the current row and its selection have to be put back
    // afterwards.
    EXPECT_EQ(w.vsf1->row(), 2);
    EXPECT_TRUE(w.vsf1->isSelected(2));
    // Another entry's code.
    hook.clear();
    e.txt[0]->setText("a01");
    EXPECT_FALSE(e.ok());
    EXPECT_EQ(hook.texts(), QStringList({"代码已经存在,保存不成功!"}));
    // Deleted by another desktop meanwhile: no success.
    onConn([&](db::Connection& c) { return c.execute("DELETE FROM tblSubType WHERE fItemId = ?", {state().frmJCZLItem.txtFInterId.toInt()}); });
    hook.clear();
    // C03 is free, so the missing row is the only thing that can make this save fail.
    e.txt[0]->setText("C03");
    EXPECT_FALSE(e.ok());
    EXPECT_EQ(hook.texts(), QStringList({"数据读取错误!"}));
    EXPECT_EQ(entries(101), QStringList({"A01|红"}));
}

TEST_F(JCZLTest, CodesStayUniqueWithinATypeAgainstEveryWriter)
{
    addType(101, "颜色");
    addEntry(101, "A01");
    // A writer that skips the test is refused by the database itself.
    EXPECT_THROW(onConn([&](db::Connection& c) {
                     // The code differs from the stored A01 only in case, so the database's own
                     // rule must ignore case just as the save function does.
                     return c.execute("INSERT INTO tblSubType (fItemId, fNumber, fName, fItemClassId) "
                                      "VALUES (900, 'a01', 'x', 101)");
                 }),
                 db::DbError);
    // A refused save takes no id; a saved one takes the next.
    const qint32 next = addEntry(101, "A02");
    EXPECT_EQ(onConn([&](db::Connection& c) { return jczl::insertEntry(c, 101, "A02", "y"); }),
              jczl::SaveResult::Taken);
    // Had the refused save used up an id, this would give next + 2.
    EXPECT_EQ(addEntry(101, "A03"), next + 1);
}

TEST_F(JCZLTest, DeleteSelectsTheRowAtTheSamePlace)
{
    addType(101, "颜色");
    // Three entries make 4 grid rows, and 3 after the delete. Deleting row 3 selects min(3, 2) =
    // 2, which is B; deleting row 1 selects min(1, 2) = 1, where B has moved up; deleting row 2
    // keeps 2, now C.
    const struct {
        int row;          // deleted row of three
        QStringList left; // codes left
        int selected;     // row selected afterwards
    } cases[] = {{3, {"A", "B"}, 2}, {1, {"B", "C"}, 1}, {2, {"A", "C"}, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // Only the entries go; the type stays, so each case can start again with A, B and C in
        // rows 1 to 3.
        onConn([](db::Connection& conn) { return conn.execute("DELETE FROM tblSubType"); });
        for (const char* code : {"A", "B", "C"})
            addEntry(101, code);
        frmJCBasicInfo w;
        click(w, "D101");
        w.vsf1->setRow(c.row);
        hook.clear();
        // The answer has to be scripted beforehand, because the question is asked and answered
        // inside deleteEntry.
        hook.script(ui::Answer::Yes);
        w.deleteEntry();
        EXPECT_EQ(hook.texts(), QStringList({"确定要删除吗？", "数据删除成功！"}));
        EXPECT_EQ(hook.messages()[0].icon, ui::Icon::Question);
        EXPECT_EQ(hook.messages()[1].icon, ui::Icon::Information);
        EXPECT_EQ(column(w.vsf1, 1), c.left);
        EXPECT_EQ(entries(101).size(), 2);
        EXPECT_EQ(w.vsf1->row(), c.selected);
        EXPECT_TRUE(w.vsf1->isSelected(c.selected));
    }

    // No: nothing deleted. The only entry: the header row alone.
    onConn([](db::Connection& conn) { return conn.execute("DELETE FROM tblSubType"); });
    addEntry(101, "A");
    frmJCBasicInfo w;
    click(w, "D101");
    w.vsf1->setRow(1);
    hook.clear();
    hook.script(ui::Answer::No);
    w.deleteEntry();
    EXPECT_EQ(entries(101).size(), 1);
    // The answer No left row 1 current, so the command can run again without another setRow. This
    // time the grid shrinks from 2 rows to 1 and there is no row left to select.
    hook.script(ui::Answer::Yes);
    w.deleteEntry();
    EXPECT_EQ(w.vsf1->rows(), 1);
    EXPECT_TRUE(entries(101).isEmpty());
}

TEST_F(JCZLTest, WithoutTheRightNothingIsAsked)
{
    addType(101, "颜色");
    addEntry(101, "A");
    frmJCBasicInfo w;
    click(w, "D101");
    // A type and an entry row are made current in both windows, so none of the commands below can
    // stop merely for lack of a selection.
    w.vsf1->setRow(1);
    state().frmJCZLItem.txtIsReturn = "0";
    state().frmJCZLItem.txtFItemClassId = "101";
    frmJCZLList list;
    list.vsf1->setRow(1);
    driveDialogs();
    // Switched only now, after both windows have been built and filled, so that just the commands
    // meet the missing right.
    state().gLoginUserId = "99"; // holds no right
    hook.clear();
    w.newType();
    w.updateType();
    w.newEntry();
    w.updateEntry();
    w.deleteEntry();
    list.newInfo();
    list.updateInfo();
    list.deleteInfo();
    // With txtIsReturn at 0 a double click means change, so it needs the right as well.
    list.gridDoubleClicked();
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.texts().join('|').toStdString();
    EXPECT_TRUE(dialogs.isEmpty());
    EXPECT_EQ(entries(101).size(), 1);
}

TEST_F(JCZLTest, OneTypeListMaintainsAndPicks)
{
    addType(101, "颜色");
    addEntry(101, "C", "白");
    addEntry(101, "A", "红");
    addEntry(101, "B", "蓝");
    // A reference into the module state: what the test sets here is what the windows read, and
    // what they write back can be checked through it.
    basicinfo::FrmJCZLItem& j = state().frmJCZLItem;
    j.txtFItemClassId = "101";
    // 0 opens the list for maintenance and 1 for picking; it decides what a double click does.
    j.txtIsReturn = "0";
    j.txtCallType = "2";
    {
        frmJCZLList w;
        EXPECT_EQ(w.windowTitle(), "颜色");
        // The list writes the type's name back into the state without the id, so the dialogs
        // opened from it are called 颜色新增 and not 颜色(101)新增.
        EXPECT_EQ(j.txtName, "颜色");
        EXPECT_EQ(w.vsf1->cols(), 10);
        EXPECT_EQ(w.vsf1->text(0, 0), "内部ID");
        EXPECT_EQ(w.vsf1->text(0, 1), "代码");
        EXPECT_EQ(w.vsf1->text(0, 2), "名称");
        EXPECT_TRUE(w.vsf1->colHidden(0));
        EXPECT_EQ(w.vsf1->colWidth(1), 2415);
        EXPECT_EQ(w.vsf1->colWidth(9), 900);
        EXPECT_EQ(column(w.vsf1, 1), QStringList({"A", "B", "C"}));
        EXPECT_EQ(w.cmd[0]->text(), "关闭(&C)");
        EXPECT_EQ(w.cmd[1]->text(), "新增(&A)");
        EXPECT_EQ(w.cmd[2]->text(), "修改(&U)");
        EXPECT_EQ(w.cmd[3]->text(), "删除(&D)");

        // Maintenance: a new entry through the dialog refills the list.
        driveDialogs([](QDialog& dlg) {
            // One function drives both the add and the change, told apart by the button's caption:
            // an add types in AA and 粉, a change appends 色 to the name it finds.
            auto& d = static_cast<frmJCZL&>(dlg);
            if (d.cmdOK->text() == "新增(&A)") {
                d.txt[0]->setText("AA");
                d.txt[1]->setText("粉");
            } else {
                d.txt[1]->setText(d.txt[1]->text() + "色");
            }
            d.ok();
        });
        w.vsf1->setRow(3);
        w.cmd[1]->click();
        EXPECT_EQ(column(w.vsf1, 1), QStringList({"A", "AA", "B", "C"}));
        // The list keeps the position, not the entry: row 3 was C before the add and is B after
        // it, since AA moved in above. The double click that follows therefore edits B, turning 蓝
        // into 蓝色.
        EXPECT_EQ(w.vsf1->row(), 3);
        // A double click in maintenance edits the current row.
        w.gridDoubleClicked();
        EXPECT_EQ(dialogs, QStringList({"颜色新增", "颜色修改"}));
        EXPECT_EQ(column(w.vsf1, 2), QStringList({"红", "粉", "蓝色", "白"}));

        // The last row deleted: the row above it is selected.
        hook.clear();
        // Row 4 is C. The grid goes from 5 rows to 4, and min(4, 3) selects row 3.
        w.vsf1->setRow(4);
        w.cmd[3]->click();
        EXPECT_EQ(hook.texts(), QStringList({"确定要删除吗？", "数据删除成功！"}));
        EXPECT_EQ(column(w.vsf1, 1), QStringList({"A", "AA", "B"}));
        EXPECT_EQ(w.vsf1->row(), 3);
    }

    // Pick mode: the last selected row wins and the window closes.
    j.txtIsReturn = "1";
    frmJCZLList w;
    // Shown without a modal loop, so that isVisible() turning false below proves that the pick
    // closed the window.
    w.show();
    // Rows 1 to 3 are A, AA and B; the pick must take B, with the name as changed above.
    w.vsf1->selectRows(1, 3);
    w.gridDoubleClicked();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(j.txtFnumber, "B");
    EXPECT_EQ(j.txtFName, "蓝色");
    EXPECT_EQ(j.txtFItemId, w.vsf1->text(3, 0));

    // An id that names no basic-data type (here a class): no caption.
    j.txtFItemClassId = "3";
    // The window still opens for such an id, with the header row alone, so a double click finds
    // nothing to pick and must not accept.
    frmJCZLList none;
    EXPECT_TRUE(none.windowTitle().isEmpty());
    EXPECT_EQ(none.vsf1->rows(), 1);
    none.gridDoubleClicked(); // the header row alone: nothing
    EXPECT_NE(none.result(), QDialog::Accepted);
}

TEST_F(JCZLTest, TheEntryClassOpensTheRealWindows)
{
    addType(101, "颜色");
    const qint32 red = addEntry(101, "A", "红");
    addEntry(101, "B", "蓝");
    basicinfo::clsJCZL c;
    c.init("资料标题", "1", "/opt/qz");
    // Closed with "关闭(&C)": empty results.
    QTimer::singleShot(0, [] {
        // The timer is queued before the call below blocks, and fires once the event loop of the
        // modal window runs; that window is then the active modal widget.
        auto* w = qobject_cast<frmJCZLList*>(QApplication::activeModalWidget());
        ASSERT_TRUE(w);
        w->cmd[0]->click();
    });
    // The return value is 0 although the window was closed without a pick, so a caller has to tell
    // the two outcomes apart by the results.
    EXPECT_EQ(c.mainSingleInterface(1, 101, cs, callerkeys::kBasicInfoDataPick), 0);
    EXPECT_EQ(c.fNumber(), "");
    EXPECT_EQ(c.fItemId(), "");
    EXPECT_EQ(c.fName(), "");
    // Picked with a double click.
    QTimer::singleShot(0, [] {
        auto* w = qobject_cast<frmJCZLList*>(QApplication::activeModalWidget());
        ASSERT_TRUE(w);
        w->vsf1->selectRows(1, 1);
        w->gridDoubleClicked();
    });
    c.mainSingleInterface(1, 101, cs, callerkeys::kBasicInfoDataPick);
    EXPECT_EQ(c.fNumber(), "A");
    // The id comes back as text and must be the one the database gave the entry when it was added.
    EXPECT_EQ(c.fItemId(), QString::number(red));
    EXPECT_EQ(c.fName(), "红");

    // The basic-data window: maximised, its types listed, closed by "关闭".
    bool maximised = false;
    QStringList tree;
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<frmJCBasicInfo*>(QApplication::activeModalWidget());
        ASSERT_TRUE(w);
        // Copied out here because the window is to be examined while it is open. Capturing by
        // reference works since mainInterface blocks in the test's own frame until the window
        // closes.
        maximised = w->isMaximized();
        tree = treeTexts(*w);
        w->Toolbar1->findChild<QAction*>("Exit")->trigger();
    });
    EXPECT_EQ(c.mainInterface(cs, callerkeys::kBasicInfoData), 0);
    EXPECT_TRUE(maximised);
    EXPECT_EQ(tree, QStringList({"基础资料|D0", "颜色(101)|D101"}));
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.texts().join('|').toStdString();
}

// The basic-data picker by keyboard alone: the focus in the grid on its
// first entry, the arrows, Enter, Esc.
TEST_F(JCZLTest, ThePickerChoosesWithArrowsAndEnter)
{
    addType(101, "颜色");
    addEntry(101, "A", "红");
    addEntry(101, "B", "蓝");
    // Return alone giving A shows that the first entry is already current when the window opens;
    // one Down moves on to B. Escape closes without a pick and leaves the code empty.
    const struct {
        std::vector<int> keys;
        const char* chosen;
    } cases[] = {
        {{Qt::Key_Return}, "A"},
        {{Qt::Key_Down, Qt::Key_Return}, "B"},
        {{Qt::Key_Escape}, ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.chosen);
        // A new object for each case, so a code picked in an earlier round cannot pass for this
        // round's result.
        basicinfo::clsJCZL c;
        c.init("资料标题", "1", "/opt/qz");
        const qz::testing::ModalKeys m = qz::testing::typeIntoModal(
            [&] { c.mainSingleInterface(1, 101, cs, callerkeys::kBasicInfoDataPick); }, k.keys,
            qz::testing::listGridOf<frmJCZLList>);
        EXPECT_TRUE(m.focusInList);
        EXPECT_TRUE(m.closedByKeys);
        EXPECT_EQ(c.fNumber(), k.chosen);
    }
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.texts().join('|').toStdString();
}

TEST_F(JCZLTest, DatabaseErrorsAreShownAndChangeNothing)
{
    addType(101, "颜色");
    addEntry(101, "A");
    frmJCBasicInfo w;
    click(w, "D101");
    // The connection stays usable and the types stay readable, but from here on each access to the
    // entries fails.
    onConn([](db::Connection& c) { return c.execute("DROP TABLE tblSubType"); });
    hook.clear();
    EXPECT_FALSE(w.getDetail(101));
    // An assertion rather than an expectation, because the lines below dereference last().
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
    EXPECT_EQ(hook.last()->title, "资料标题");
    EXPECT_EQ(column(w.vsf1, 1), QStringList({"A"})); // the grid as it was

    w.vsf1->setRow(1);
    hook.clear();
    w.deleteEntry();
    ASSERT_EQ(hook.messages().size(), 2); // the question, then the error
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
    // Header and entry are both still there: the row is removed only after the database has
    // confirmed the delete.
    EXPECT_EQ(w.vsf1->rows(), 2);

    state().frmJCZLItem.txtIsUpdate = "0";
    frmJCZL d(&w);
    d.txt[0]->setText("B");
    d.txt[1]->setText("蓝");
    hook.clear();
    EXPECT_FALSE(d.ok());
    ASSERT_EQ(hook.messages().size(), 1);
    // A database error while saving in the dialog comes with the critical icon, where the refill
    // and the delete above show a warning.
    EXPECT_EQ(hook.last()->icon, ui::Icon::Critical);
    // The failed save must also have given its connection back.
    EXPECT_FALSE(state().holdsConnection());

    // The type tree when the account set cannot be reached: the error's
    // text with the warning icon, the tree as it was.
    state().frmItem.txtDBConnection = server.connectionString("missing");
    hook.clear();
    EXPECT_FALSE(w.getListInfo(1));
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
    EXPECT_FALSE(hook.lastText().isEmpty());
    EXPECT_EQ(treeTexts(w), QStringList({"基础资料|D0", "颜色(101)|D101"}));
}

} // namespace
