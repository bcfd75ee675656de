// The template categories: the list window and its name dialog driven as a
// user drives them (rights, selection, questions, messages), one step after
// another on one account set; and eight desktops adding categories at once.
#include "components/voucher/templates/frmmodulevouchertype.h"
#include "components/voucher/templates/frmmsvouchertypenew.h"
#include "components/voucher/templates/msvouchertype.h"
#include "components/voucher/tests/masterfixture.h"
#include "platform/ui/listgrid.h"

#include <QLineEdit>
#include <QMutex>
#include <QTableView>
#include <functional>
#include <thread>

using namespace qz;
using namespace qz::voucher;
using qz::testing::onModal;

namespace {

// Both helpers give the same text form, so one expected string checks the window and the table,
// and a list that was not read again after a write shows up as a difference.
class CategoryTest : public qz::testing::MasterListTest {
protected:
    // "id:name|id:name" of the list's data rows.
    static QString rows(const ui::ListGrid& g)
    {
        QStringList out;
        // Row 0 is the heading. Column 0 is hidden from the user but still holds the id, so two
        // categories read "2:日常|3:Abc".
        for (int r = 1; r < g.rows(); ++r)
            out << g.text(r, 0) + ":" + g.text(r, 1);
        return out.join('|');
    }
    QString stored()
    {
        QStringList out;
        // Ordered by id like readMSVoucherTypes, or equal contents could compare as different.
        const db::Recordset rs = c.query("SELECT fItemId, fName FROM tblModuleVoucherType ORDER BY fItemId");
        for (int r = 0; r < rs.count(); ++r)
            out << rs.text(r, "fItemId") + ":" + rs.text(r, "fName");
        return out.join('|');
    }
};

// One user action on the list window.
struct Ctx {
    Ctx(FrmModuleVoucherType& l, ui::MessageHook& h) : list(l), hook(h) {}
    FrmModuleVoucherType& list;
    ui::MessageHook& hook;
    bool dialogShown = false;
    QString caption;       // the dialog's caption when it opened
    QString loadedName;    // its box when it opened
};

// Opens the name dialog through button index (0 new, 1 modify) and saves
// each name in turn in it.
std::function<void(Ctx&)> save(int button, int row, QStringList names)
{
    // Captures by value, because the returned function runs long after save has returned and its
    // arguments are gone.
    return [=](Ctx& x) {
        // A negative row leaves the selection as it is; remove clears it instead.
        if (row >= 0)
            x.list.vsf1->setRow(row);
        // Set up before the click, since the modal dialog opens and closes inside cmd_Click. An
        // empty list of names opens the dialog and saves nothing.
        onModal<FrmMSVoucherTypeNew>(
            [&x, names](FrmMSVoucherTypeNew& d) {
                x.caption = d.windowTitle();
                x.loadedName = d.txt->text();
                for (const QString& n : names) {
                    d.txt->setText(n);
                    d.cmdSave_Click();
                }
            },
            &x.dialogShown);
        x.list.cmd_Click(button);
    };
}

std::function<void(Ctx&)> remove(int row, ui::Answer answer)
{
    return [=](Ctx& x) {
        if (row >= 0)
            x.list.vsf1->setRow(row);
        else
            x.list.vsf1->view()->setCurrentIndex(QModelIndex());
        // The answer must be waiting before the click, because the question is asked within it.
        x.hook.script(answer);
        x.list.cmd_Click(2);
    };
}

} // namespace

// The steps share one list window and one table, and each expects what the ones before it left
// behind; moving or dropping a step changes the ids and rows of those that follow.
TEST_F(CategoryTest, ListAndNameDialogStepByStep)
{
    FrmModuleVoucherType list;
    EXPECT_EQ(list.windowTitle(), "模式凭证类别");
    EXPECT_EQ(list.vsf1->text(0, 1), "名称");
    EXPECT_TRUE(list.vsf1->colHidden(0));
    // The width is checked although the column is hidden.
    EXPECT_EQ(list.vsf1->colWidth(0), 900);
    EXPECT_EQ(list.vsf1->colWidth(1), 3045);

    const QString saved = "数据保存成功！", changed = "数据修改成功！", ask = "确定要删除吗?";
    auto noSelection = [](Ctx& x) {
        x.list.vsf1->view()->setCurrentIndex(QModelIndex());
        x.list.cmd_Click(1);
    };
    auto refused = [this](Ctx& x) {
        loginWithoutRights();
        // A row is selected on purpose, so that the missing rights and not a missing selection
        // stop the modify and the delete.
        x.list.vsf1->setRow(1);
        save(0, -1, {"无权"})(x);
        save(1, 1, {"无权"})(x);
        remove(1, ui::Answer::Yes)(x);
        // Puts the user back, or every later step would run without rights.
        state().gLoginUserId = "1";
    };
    auto fullIds = [this](Ctx& x) {
        // Inserted past the dialog to reach the limit at once; the list is then read again because
        // it can't know of this row.
        c.execute("INSERT INTO tblModuleVoucherType (fItemId, fName) VALUES (32767, '最后')");
        x.list.getMSVoucherInfo();
        save(0, -1, {"满"})(x);
    };
    auto used = [this](Ctx& x) {
        // The template uses category 2, which stands in row 1. The question still comes first, and
        // the refusal follows the Yes.
        c.execute("INSERT INTO tblModuleVoucher (fInterId, fName, fTypeId, fVoucherKey, fFJNum) VALUES (1, 'T', 2, 1, 0)");
        remove(1, ui::Answer::Yes)(x);
    };

    // The ids follow from the largest one stored: the first category gets 2, then 3 and 4.
    // Deleting 4 leaves 3 as the largest, so the next category is 4 again. An empty message list
    // demands that the step shows nothing at all.
    const struct {
        const char* what;
        std::function<void(Ctx&)> act;
        QStringList messages;
        QString rows;       // the list afterwards
        int current = -2;   // the list's current row afterwards (-2: not checked)
    } steps[] = {
        {"the first category gets 2, trimmed", save(0, -1, {"  日常 "}), {saved}, "2:日常"},
        {"blanks only", save(0, -1, {"   "}), {"名称不能为空"}, "2:日常"},
        {"the next gets the largest plus one", save(0, -1, {"Abc"}), {saved}, "2:日常|3:Abc"},
        {"a duplicate", save(0, -1, {"日常"}), {"名称重复!"}, "2:日常|3:Abc"},
        {"a duplicate in other letter case", save(0, -1, {"ABC"}), {"名称重复!"}, "2:日常|3:Abc"},
        {"renamed to its own name", save(1, 2, {"abc"}), {changed}, "2:日常|3:abc", 2},
        {"renamed to another's name", save(1, 2, {"日常"}), {"名称重复!"}, "2:日常|3:abc"},
        {"a third", save(0, 1, {"月末"}), {saved}, "2:日常|3:abc|4:月末", 1},
        {"delete answered No", remove(3, ui::Answer::No), {ask}, "2:日常|3:abc|4:月末"},
        {"delete the top one", remove(3, ui::Answer::Yes), {ask, "删除成功!"}, "2:日常|3:abc"},
        {"the freed top id is given again", save(0, -1, {"月末"}), {saved}, "2:日常|3:abc|4:月末"},
        {"a used category stays", used, {ask, "当前类别已经使用，不能删除！"}, "2:日常|3:abc|4:月末"},
        {"modify without a selection", noSelection, {}, "2:日常|3:abc|4:月末"},
        {"delete without a selection", remove(-1, ui::Answer::Yes), {}, "2:日常|3:abc|4:月末"},
        {"rights refused", refused, {}, "2:日常|3:abc|4:月末"},
        {"after a modify save the next save adds", save(1, 3, {"期末", "新增的"}), {changed, saved},
         "2:日常|3:abc|4:期末|5:新增的", 3},
        {"no id left past 32767", fullIds, {"类别编号已达到最大值 32767，不能再新增类别！"},
         "2:日常|3:abc|4:期末|5:新增的|32767:最后"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        // Cleared so that texts() holds the messages of this step alone.
        hook.clear();
        Ctx x{list, hook};
        s.act(x);
        EXPECT_EQ(hook.texts(), s.messages);
        EXPECT_EQ(rows(*list.vsf1), s.rows);
        EXPECT_EQ(stored(), s.rows);
        if (s.current != -2) {
            EXPECT_EQ(list.vsf1->row(), s.current);
        }
        // The list window tells the dialog what to edit through these two globals; a value left
        // behind would make the next dialog open on the wrong category.
        EXPECT_EQ(state().gInterId, 0);
        EXPECT_EQ(state().gEditMode, 0);
    }
}

TEST_F(CategoryTest, DialogCaptionsLoadingAndIcons)
{
    c.execute("INSERT INTO tblModuleVoucherType (fItemId, fName) VALUES (2, '日常'), (3, '月末')");
    FrmModuleVoucherType list;
    // Two categories and the heading row.
    ASSERT_EQ(list.vsf1->rows(), 3);

    Ctx x{list, hook};
    // Row 2 is category 3, so the box must open with its name; no name is passed, so nothing is
    // saved.
    save(1, 2, {})(x);
    EXPECT_TRUE(x.dialogShown);
    EXPECT_EQ(x.caption, "模式凭证类别-修改");
    EXPECT_EQ(x.loadedName, "月末");
    // The same row is selected, yet a new category must start with an empty box.
    save(0, 2, {})(x);
    EXPECT_EQ(x.caption, "模式凭证类别-新增");
    EXPECT_EQ(x.loadedName, "");

    // A modify save turns the caption back to new; the dialog stays open.
    state().gInterId = 3;
    // With the mode at 1 and the id at 3, a dialog built directly, without the list's button,
    // loads category 3.
    state().gEditMode = 1;
    {
        FrmMSVoucherTypeNew d(&list);
        EXPECT_EQ(d.txt->text(), "月末");
        d.txt->setText("期末");
        EXPECT_TRUE(d.cmdSave_Click());
        EXPECT_EQ(d.windowTitle(), "模式凭证类别-新增");
        EXPECT_EQ(d.txt->text(), "");
        // The mode is back to add, so a second save in the open dialog would store a new category
        // and not rename 3 again.
        EXPECT_EQ(state().gEditMode, 0);
    }
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.messages()[0].icon, ui::Icon::Information);
    EXPECT_EQ(hook.messages()[0].title, state().gTitle);

    // A category another desktop deleted meanwhile: the box stays empty, a
    // rename is refused rather than reported done.
    hook.clear();
    // Only 2 and 3 are stored, so id 9 stands for the deleted row.
    state().gInterId = 9;
    state().gEditMode = 1;
    FrmMSVoucherTypeNew gone(&list);
    EXPECT_EQ(gone.txt->text(), "");
    gone.txt->setText("新名");
    EXPECT_FALSE(gone.cmdSave_Click());
    EXPECT_EQ(hook.texts(), QStringList({mstype::kGone}));
    // After the refusal the dialog keeps its mode and the typed name.
    EXPECT_EQ(gone.windowTitle(), "模式凭证类别-修改");
    EXPECT_EQ(gone.txt->text(), "新名");
    ASSERT_NE(hook.last(), nullptr);
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
    // This dialog never saved, so the globals are put back by hand.
    state().gInterId = 0;
    state().gEditMode = 0;
}

namespace {

class CategoryConcurrencyTest : public fixture::BackendTest {};

} // namespace

// Each of the 8 threads saves 5 names of its own and the same 5 shared names. Distinct ids show
// that reading the largest id and inserting the next are not interleaved, and the row count shows
// that each shared name was stored once.
TEST_P(CategoryConcurrencyTest, EightDesktopsGetDistinctIdsAndOneRowPerName)
{
    fixture::TempServer server(backend());
    const QString cs = fixture::createAccountSet(server);
    constexpr int kWriters = 8;
    constexpr int kEach = 5;
    // Guards errors and duplicates, which all threads write.
    QMutex mutex;
    QStringList errors;
    int duplicates = 0;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&, w] {
            try {
                // One connection per thread stands for one desktop.
                db::Connection conn;
                conn.open(cs);
                for (int i = 0; i < kEach; ++i) {
                    // One name of its own and one that every desktop saves.
                    for (const QString& name : {QString("类%1-%2").arg(w).arg(i), QString("共同%1").arg(i)}) {
                        const MasterAnswer a = insertMSVoucherType(conn, name);
                        // Taken after the insert has returned, so the mutex does not line the
                        // inserts up and they really compete.
                        QMutexLocker lock(&mutex);
                        // A duplicate is the expected answer for seven of the eight desktops; any
                        // other answer that is not done counts as an error.
                        if (a.outcome == MasterAnswer::Refused && a.text == mstype::kDuplicate)
                            ++duplicates;
                        else if (!a.done())
                            errors << a.text;
                    }
                }
            } catch (const std::exception& e) {
                // An exception leaving a thread's function would end the whole test program, so it
                // is noted as an error instead.
                QMutexLocker lock(&mutex);
                errors << QString::fromUtf8(e.what());
            }
        });
    // All threads must have ended before the counters are read without the lock.
    for (auto& t : writers)
        t.join();
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    // Each shared name is stored once and refused to the other 7 desktops: 7 * 5 = 35.
    EXPECT_EQ(duplicates, (kWriters - 1) * kEach);

    db::Connection c;
    c.open(cs);
    const auto n = [&](const char* sql) { return c.query(sql).toInt(0, "n"); };
    // 40 own names and 5 shared ones make 45 rows.
    EXPECT_EQ(n("SELECT COUNT(*) AS n FROM tblModuleVoucherType"), kWriters * kEach + kEach);
    EXPECT_EQ(n("SELECT COUNT(DISTINCT fItemId) AS n FROM tblModuleVoucherType"), kWriters * kEach + kEach);
    EXPECT_EQ(n("SELECT MIN(fItemId) AS n FROM tblModuleVoucherType"), 2);
    // 45 distinct ids from 2 to 46 leave no gap, so a refused save uses up no id.
    EXPECT_EQ(n("SELECT MAX(fItemId) AS n FROM tblModuleVoucherType"), kWriters * kEach + kEach + 1);
}

// A TEST_P body runs only when its suite is instantiated with parameters.
QZ_ON_BOTH_BACKENDS(CategoryConcurrencyTest);
