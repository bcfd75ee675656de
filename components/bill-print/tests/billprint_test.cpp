// The template list and the designer host over a real account set on both
// backends: what the list shows, the four commands on the current row, the
// designer's save into its own row, the field window, and the rows that
// another desktop removed meanwhile.
#include "components/bill-print/billprint.h"
#include "components/bill-print/billprintstore.h"
#include "components/bill-print/frmbillprint.h"
#include "components/bill-print/frmfielddescription.h"
#include "components/bill-print/frmuserdesign.h"
#include "database/testing/fixture.h"
#include "platform/os/os.h"
#include "platform/report/grffile.h"
#include "platform/report/gridtemplate.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/opendialog.h"
#include "platform/ui/savedialog.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace qz;
using namespace qz::billprint;

namespace {

constexpr char kTitle[] = "Qz财务管理系统";
const QString kGone = QString::fromUtf8(kTemplateGone);

QByteArray templateBytes(const QString& title)
{
    report::GridTemplateSpec s;
    s.title = title;
    report::GridTemplateColumn c;
    c.title = QStringLiteral("摘要");
    s.columns = {c};
    return report::writeTemplate(report::gridTemplate(s));
}

QByteArray writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return bytes;
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class BillPrintTest : public fixture::BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        if (IsSkipped())
            return;
        server = std::make_unique<fixture::TempServer>(backend());
        cs = fixture::createAccountSet(*server);
        c = std::make_unique<db::Connection>();
        c->open(cs);
        handOver() = {};
        programFiles = QDir(os::programDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
    void TearDown() override
    {
        if (server) { // no command writes into the program folder
            EXPECT_EQ(QDir(os::programDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), programFiles);
        }
        c.reset();
        session.closeDB();
        server.reset();
    }

    common::ProgramContext context() { return {&session, cs, QString::fromUtf8(kTitle), QStringLiteral("1"), 1}; }

    void addTemplate(qint64 id, int type, const QString& file, const QString& name, const QVariant& isDefault,
                     const QByteArray& content, const QString& view = QStringLiteral("vWVoucher"))
    {
        c->execute("INSERT INTO tblBillPrint (fInterId, fTypeId, fFileName, fReportName, fViewName, fIsDefault, fContent) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?)",
                   {id, type, file, name, view, isDefault, content});
    }
    // Every column of a row but its content, as text; empty when there is no row.
    QString rowText(qint64 id)
    {
        const db::Recordset rs = c->query("SELECT fInterId, fTypeId, fFileName, fReportName, fViewName, fIsDefault "
                                          "FROM tblBillPrint WHERE fInterId = ?",
                                          {id});
        if (rs.isEmpty())
            return {};
        QStringList parts;
        for (const char* f : {"fInterId", "fTypeId", "fFileName", "fReportName", "fViewName", "fIsDefault"})
            parts << (rs.isNull(0, f) ? QStringLiteral("NULL") : rs.text(0, f));
        return parts.join('|');
    }
    QByteArray content(qint64 id)
    {
        return c->query("SELECT fContent FROM tblBillPrint WHERE fInterId = ?", {id}).toBytes(0, "fContent");
    }
    int count(const QString& sql)
    {
        return c->query(sql).toInt(0, c->query(sql).columns().value(0));
    }
    // The grid row holding the template id; 0 when none.
    static int rowOf(const frmBillPrint& w, qint64 id)
    {
        for (int r = 1; r < w.vsf1->rows(); ++r)
            if (w.vsf1->text(r, frmBillPrint::kId).toLongLong() == id)
                return r;
        return 0;
    }
    static void choose(frmBillPrint& w, qint64 id)
    {
        const int r = rowOf(w, id);
        ASSERT_GT(r, 0) << id;
        w.vsf1->setRow(r);
    }
    // Several templates: two more vouchers, one of a type without a name, one
    // of type 1 that is its type's default.
    void addSome()
    {
        addTemplate(5, 18, "凭证2.grf", "凭证二", 0, QByteArray("five\0bytes", 10));
        addTemplate(3, 99, "其它.grf", "无名", 2, "three");
        addTemplate(4, 1, "入库.grf", "入库单", 1, "four");
        addTemplate(2, 18, "凭证3.grf", "凭证三", QVariant(), templateBytes("凭证三"));
    }

    std::unique_ptr<fixture::TempServer> server;
    QString cs;
    std::unique_ptr<db::Connection> c;
    common::DbSession session{common::OpenDbTexts::Finance};
    QStringList programFiles;
    ui::MessageHook hook;
    QTemporaryDir dir;
};

// The list: by type then id, the bill names of tblFindInfo (none for an
// unknown type), "是"/"否"/empty, the hidden columns, the last row current.
TEST_P(BillPrintTest, TheListShowsEveryTemplateByTypeThenId)
{
    addSome();
    frmBillPrint w(context());
    EXPECT_EQ(w.windowTitle(), "打印模板设置");
    ASSERT_EQ(w.vsf1->rows(), 6);
    const QStringList expected = {"类别ID|单据名称|文件名称|模板名称|是否默认打印|",
                                  "1|采购入库单|入库.grf|入库单|是|4",
                                  "18|凭证|记账凭证.grf|记账凭证|是|1",
                                  "18|凭证|凭证3.grf|凭证三||2",
                                  "18|凭证|凭证2.grf|凭证二|否|5",
                                  "99||其它.grf|无名||3"};
    for (int r = 0; r < 6; ++r) {
        QStringList cells;
        for (int col = 0; col < 6; ++col)
            cells << w.vsf1->text(r, col);
        EXPECT_EQ(cells.join('|'), expected[r]);
    }
    EXPECT_TRUE(w.vsf1->colHidden(frmBillPrint::kType));
    EXPECT_TRUE(w.vsf1->colHidden(frmBillPrint::kId));
    const int widths[] = {900, 2370, 2490, 1905, 1980, 900};
    for (int col = 0; col < 6; ++col)
        EXPECT_EQ(w.vsf1->colWidth(col), widths[col]) << col;
    EXPECT_EQ(w.vsf1->colAlignment(frmBillPrint::kDefault), ui::Align::CenterCenter);
    EXPECT_EQ(w.vsf1->data().rowHeight(0), 350);
    EXPECT_TRUE(w.vsf1->data().borders(3, 4).edges & ui::BorderTop); // each template row ruled off above
    EXPECT_EQ(w.vsf1->row(), 5);
    EXPECT_TRUE(w.vsf1->isSelected(5));
    EXPECT_TRUE(hook.messages().isEmpty());

    // menus and shortcuts
    QStringList items;
    for (QMenu* m : {w.mnuFile, w.mnuModule}) {
        items << m->title();
        for (QAction* a : m->actions())
            items << a->text() + a->shortcut().toString();
    }
    EXPECT_EQ(items, QStringList({"文件(&F)", "退出Ctrl+X", "模板设置(&M)", "导出模板文件Ctrl+E", "替换模板文件Ctrl+R",
                                  "模板设计Ctrl+D", "设置为默认打印模板"}));
    ASSERT_EQ(w.Toolbar1->actions().size(), 1);
    EXPECT_EQ(w.Toolbar1->actions()[0]->text(), "关闭");
}

// An empty table: the header only; export, replace and design say nothing
// and ask for no file; set as default asks its question, then does nothing.
TEST_P(BillPrintTest, AnEmptyTableShowsTheHeaderAndTheCommandsEndSilently)
{
    c->execute("DELETE FROM tblBillPrint");
    frmBillPrint w(context());
    EXPECT_EQ(w.vsf1->rows(), 1);
    int dialogs = 0;
    ui::SaveDialogHook save([&] { ++dialogs; return dir.filePath("x.grf"); });
    ui::OpenDialogHook open([&] { ++dialogs; return dir.filePath("x.grf"); });
    EXPECT_FALSE(w.exportTemplate());
    EXPECT_FALSE(w.replaceTemplate());
    EXPECT_FALSE(w.designWindow());
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(hook.messages().isEmpty());
    EXPECT_FALSE(w.setDefault());
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.lastText(), "确定要设置吗?");
    EXPECT_EQ(hook.last()->icon, ui::Icon::Question);
    EXPECT_EQ(hook.last()->title, kTitle);
    EXPECT_FALSE(QFile::exists(dir.filePath("x.grf")));
}

// Set as default: the question first; the chosen row becomes the one default
// of its type, other types keep their flags; the list reloads on the same
// row. A row removed meanwhile changes no flag.
TEST_P(BillPrintTest, SetAsDefaultLeavesOneDefaultInTheRowsType)
{
    addSome();
    frmBillPrint w(context());
    choose(w, 2);
    const int row = w.vsf1->row();
    hook.script(ui::Answer::No);
    EXPECT_FALSE(w.setDefault());
    EXPECT_EQ(rowText(1), "1|18|记账凭证.grf|记账凭证|vWVoucher|1");

    hook.clear();
    ASSERT_TRUE(w.setDefault());
    EXPECT_EQ(hook.texts(), QStringList({"确定要设置吗?", "设置成功！"}));
    EXPECT_EQ(hook.last()->icon, ui::Icon::Information);
    EXPECT_EQ(rowText(2), "2|18|凭证3.grf|凭证三|vWVoucher|1");
    EXPECT_EQ(rowText(1), "1|18|记账凭证.grf|记账凭证|vWVoucher|0");
    EXPECT_EQ(rowText(5), "5|18|凭证2.grf|凭证二|vWVoucher|0");
    EXPECT_EQ(rowText(4), "4|1|入库.grf|入库单|vWVoucher|1");
    EXPECT_EQ(rowText(3), "3|99|其它.grf|无名|vWVoucher|2");
    EXPECT_EQ(w.vsf1->row(), row);
    EXPECT_EQ(w.vsf1->text(row, frmBillPrint::kDefault), "是");
    EXPECT_EQ(w.vsf1->text(rowOf(w, 1), frmBillPrint::kDefault), "否");

    // again on the default row: it stays, the others of its type stay 0
    hook.clear();
    ASSERT_TRUE(w.setDefault());
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblBillPrint WHERE fTypeId = 18 AND fIsDefault = 1"), 1);
    // a flag other than 0 and 1 is shown empty and still reached by its id
    choose(w, 3);
    ASSERT_TRUE(w.setDefault());
    EXPECT_EQ(rowText(3), "3|99|其它.grf|无名|vWVoucher|1");

    // removed by another desktop: nothing changes, and the window says so
    choose(w, 5);
    c->execute("DELETE FROM tblBillPrint WHERE fInterId = 5");
    hook.clear();
    EXPECT_FALSE(w.setDefault());
    EXPECT_EQ(hook.texts(), QStringList({"确定要设置吗?", kGone}));
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
    EXPECT_EQ(rowText(2), "2|18|凭证3.grf|凭证三|vWVoucher|1");
}

// Export writes exactly the chosen template's bytes, under the name the
// dialog proposed or another; a cancelled dialog writes nothing.
TEST_P(BillPrintTest, ExportWritesExactlyTheChosenTemplate)
{
    addSome();
    frmBillPrint w(context());
    QString answer = dir.filePath("out.grf");
    ui::SaveDialogHook save([&] { return answer; });
    choose(w, 5);
    ASSERT_TRUE(w.exportTemplate());
    EXPECT_EQ(save.proposed, "凭证2.grf");
    EXPECT_EQ(hook.texts(), QStringList({"模板导出成功!"}));
    EXPECT_EQ(hook.last()->icon, ui::Icon::Information);
    EXPECT_EQ(fileBytes(answer), QByteArray("five\0bytes", 10));

    // onto the existing file (the dialog asked): replaced whole
    choose(w, 1);
    ASSERT_TRUE(w.exportTemplate());
    EXPECT_EQ(fileBytes(answer), content(1));
    EXPECT_TRUE(report::readTemplateFile(answer).ok());

    answer.clear();
    hook.clear();
    EXPECT_FALSE(w.exportTemplate());
    EXPECT_TRUE(hook.messages().isEmpty());

    // no current row
    w.vsf1->view()->selectionModel()->clearCurrentIndex();
    answer = dir.filePath("none.grf");
    EXPECT_FALSE(w.exportTemplate());
    EXPECT_EQ(hook.texts(), QStringList({"请选择要导出的模板文件!"}));
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);

    // removed meanwhile: no file
    choose(w, 4);
    c->execute("DELETE FROM tblBillPrint WHERE fInterId = 4");
    hook.clear();
    EXPECT_FALSE(w.exportTemplate());
    EXPECT_EQ(hook.texts(), QStringList({kGone}));
    EXPECT_FALSE(QFile::exists(answer));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"out.grf"}));
}

// Without a connection export and design add "数据库连接失败!" to the
// connection's own message; set as default and replace end after it.
TEST_P(BillPrintTest, AFailedConnectionIsReportedOnce)
{
    addSome();
    common::ProgramContext gone = context();
    gone.connectionString = server->connectionString("qzcw_gone");
    frmBillPrint broken(gone);
    EXPECT_EQ(broken.vsf1->rows(), 1); // the list stays empty
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.last()->icon, ui::Icon::Critical);
    const QString openFailure = hook.lastText();

    // a grid row to act on, as a list loaded before the set went away would hold
    broken.vsf1->setRows(2);
    broken.vsf1->setText(1, frmBillPrint::kType, "18");
    broken.vsf1->setText(1, frmBillPrint::kId, "2");
    broken.vsf1->setRow(1);
    ui::SaveDialogHook save([&] { return dir.filePath("x.grf"); });
    ui::OpenDialogHook open([&] { return dir.filePath("x.grf"); });
    writeFile(dir.filePath("x.grf"), "x");
    const struct {
        const char* what;
        std::function<bool()> run;
        QStringList texts;
    } cases[] = {
        {"export", [&] { return broken.exportTemplate(); }, {openFailure, "数据库连接失败!"}},
        {"design", [&] { return broken.designWindow() != nullptr; }, {openFailure, "数据库连接失败!"}},
        {"replace", [&] { return broken.replaceTemplate(); }, {openFailure}},
        {"set as default", [&] { return broken.setDefault(); }, {"确定要设置吗?", openFailure}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        hook.clear();
        EXPECT_FALSE(k.run());
        EXPECT_EQ(hook.texts(), k.texts);
        EXPECT_EQ(hook.last()->title, kTitle);
    }
    EXPECT_EQ(fileBytes(dir.filePath("x.grf")), "x");
    EXPECT_EQ(rowText(2), "2|18|凭证3.grf|凭证三|vWVoucher|NULL");
}

// Replace stores the file's bytes unread and its name without the folder;
// id, type, names, view and default stay; the list shows the new name after
// a reload only. A missing file, one beyond a template's size, or a row
// removed meanwhile leave the table as it was.
TEST_P(BillPrintTest, ReplaceStoresTheFileAndKeepsTheRestOfTheRow)
{
    addSome();
    frmBillPrint w(context());
    QString answer = dir.filePath("新模板.grf");
    const QByteArray bytes = writeFile(answer, QByteArray("any\0thing\xff", 10));
    ui::OpenDialogHook open([&] { return answer; });
    choose(w, 4);
    const int row = w.vsf1->row();
    ASSERT_TRUE(w.replaceTemplate());
    EXPECT_EQ(open.proposed, "入库.grf");
    EXPECT_EQ(hook.texts(), QStringList({"模板文件替换成功!"}));
    EXPECT_EQ(hook.last()->icon, ui::Icon::Information);
    EXPECT_EQ(rowText(4), "4|1|新模板.grf|入库单|vWVoucher|1");
    EXPECT_EQ(content(4), bytes);
    EXPECT_EQ(w.vsf1->text(row, frmBillPrint::kFileName), "入库.grf");
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblBillPrint"), 5);
    w.getBillPrintModule();
    EXPECT_EQ(w.vsf1->text(row, frmBillPrint::kFileName), "新模板.grf");

    const auto refused = [&](const QString& path, const char* what) {
        SCOPED_TRACE(what);
        answer = path;
        choose(w, 2);
        const QString before = rowText(2);
        const QByteArray beforeContent = content(2);
        hook.clear();
        EXPECT_FALSE(w.replaceTemplate());
        EXPECT_EQ(hook.messages().size(), 1);
        EXPECT_TRUE(hook.last() && hook.last()->icon == ui::Icon::Warning);
        EXPECT_EQ(rowText(2), before);
        EXPECT_EQ(content(2), beforeContent);
        return hook.lastText();
    };
    EXPECT_TRUE(refused(dir.filePath("无此文件.grf"), "missing").contains("无此文件.grf"));
    writeFile(dir.filePath("big.grf"), QByteArray(report::kGrfMaxBytes + 1, 'x'));
    EXPECT_TRUE(refused(dir.filePath("big.grf"), "too large").contains("过大"));

    answer.clear();
    hook.clear();
    EXPECT_FALSE(w.replaceTemplate());
    EXPECT_TRUE(hook.messages().isEmpty());

    choose(w, 5);
    c->execute("DELETE FROM tblBillPrint WHERE fInterId = 5");
    answer = dir.filePath("新模板.grf");
    hook.clear();
    EXPECT_FALSE(w.replaceTemplate());
    EXPECT_EQ(hook.texts(), QStringList({kGone}));
    EXPECT_TRUE(rowText(5).isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblBillPrint"), 4);
}

// Design: the designer opens on the row's template with the hand-over set;
// two saves leave one row with everything but its content as it was, and
// the content loads back; a file name stored by replace stays.
TEST_P(BillPrintTest, TheDesignerSavesIntoItsOwnRowOnly)
{
    addSome();
    frmBillPrint w(context());
    // replace first: the designer's save keeps the new file name
    const QString file = dir.filePath("换过.grf");
    writeFile(file, templateBytes("换过的凭证"));
    ui::OpenDialogHook open([&] { return file; });
    choose(w, 2);
    ASSERT_TRUE(w.replaceTemplate());

    auto d = w.designWindow();
    ASSERT_TRUE(d);
    EXPECT_EQ(handOver().gTemplateId, 2);
    EXPECT_EQ(handOver().gTemplateTypeId, 18);
    EXPECT_EQ(d->windowTitle(), "单据打印模板设计器");
    EXPECT_EQ(d->report().tpl().title, "换过的凭证");
    d->grds1->state()->edit().title = "第一次";
    d->grds1->state()->touch();
    hook.clear();
    ASSERT_TRUE(d->save());
    d->grds1->state()->edit().title = "第二次";
    d->grds1->state()->touch();
    d->menuItem("MenuSaleToModule")->trigger();
    EXPECT_EQ(hook.texts(), QStringList({"保存成功!", "保存成功!"}));
    EXPECT_EQ(hook.last()->title, kTitle);
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblBillPrint WHERE fInterId = 2"), 1);
    EXPECT_EQ(rowText(2), "2|18|换过.grf|凭证三|vWVoucher|NULL");
    EXPECT_EQ(report::readTemplate(content(2)).tpl.title, "第二次");
    const QByteArray others = content(1) + content(5);

    // closing after edits without 保存 leaves the row
    d->grds1->state()->edit().title = "不保存";
    d->grds1->state()->touch();
    d->button("Exit")->trigger();
    d.reset();
    EXPECT_EQ(report::readTemplate(content(2)).tpl.title, "第二次");
    EXPECT_EQ(content(1) + content(5), others);

    // the content loads back in a new designer
    auto again = w.designWindow();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->report().tpl().title, "第二次");

    // the row removed while the designer is open: the save says so, stores nothing
    c->execute("DELETE FROM tblBillPrint WHERE fInterId = 2");
    hook.clear();
    EXPECT_FALSE(again->save());
    EXPECT_EQ(hook.texts(), QStringList({kGone}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM tblBillPrint WHERE fInterId = 2"), 0);
}

// A template that cannot be read opens no designer (so no save can put an
// empty one in its place) and hands nothing over; nor does a row removed
// since the list loaded, or a list without a current row.
TEST_P(BillPrintTest, TheDesignerOpensOnlyOnAReadableTemplateOfAnExistingRow)
{
    addSome();
    frmBillPrint w(context());
    choose(w, 2);
    ASSERT_TRUE(w.designWindow());
    ASSERT_EQ(handOver().gTemplateId, 2);

    choose(w, 5); // bytes that are no template
    hook.clear();
    EXPECT_FALSE(w.designWindow());
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
    EXPECT_TRUE(hook.lastText().startsWith("打印模板无法读取：")) << hook.lastText().toStdString();
    EXPECT_EQ(handOver().gTemplateId, 2);
    EXPECT_EQ(content(5), QByteArray("five\0bytes", 10));

    choose(w, 1);
    c->execute("DELETE FROM tblBillPrint WHERE fInterId = 1");
    hook.clear();
    EXPECT_FALSE(w.designWindow());
    EXPECT_EQ(hook.texts(), QStringList({kGone}));
    EXPECT_EQ(handOver().gTemplateId, 2);

    w.vsf1->view()->selectionModel()->clearCurrentIndex();
    hook.clear();
    EXPECT_FALSE(w.designWindow());
    EXPECT_EQ(hook.texts(), QStringList({"请选择要导出的模板文件!"}));
}

// 另存为文件: the designer's filter; no name proposed at first, then the last
// one chosen; a cancelled dialog writes nothing, also after an earlier
// choice; the row is never touched.
TEST_P(BillPrintTest, SaveAsWritesOnlyTheChosenFile)
{
    frmBillPrint w(context());
    choose(w, 1);
    auto d = w.designWindow();
    ASSERT_TRUE(d);
    const QByteArray before = content(1);
    QString answer = dir.filePath("a.grf");
    ui::SaveDialogHook save([&] { return answer; });
    ASSERT_TRUE(d->saveAs());
    EXPECT_EQ(save.proposed, "");
    EXPECT_EQ(hook.texts(), QStringList({"文件导出成功!"}));
    EXPECT_TRUE(report::readTemplateFile(answer).ok());
    answer.clear();
    hook.clear();
    EXPECT_FALSE(d->saveAs());
    EXPECT_EQ(save.proposed, dir.filePath("a.grf"));
    EXPECT_TRUE(hook.messages().isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"a.grf"}));
    EXPECT_EQ(content(1), before);
}

// The field window lists the type's fields in their order, colons left out;
// a type without fields shows the header only. The voucher type's fields
// are columns of the voucher line view.
TEST_P(BillPrintTest, TheFieldWindowListsTheTypesFields)
{
    c->execute("INSERT INTO tblViewDesc (fTypeId, fSeq, fFieldName, fFieldDesc) VALUES (77, 2, 'fB', '乙：说明：')");
    c->execute("INSERT INTO tblViewDesc (fTypeId, fSeq, fFieldName, fFieldDesc) VALUES (77, 1, 'fA', '甲')");
    c->execute("INSERT INTO tblViewDesc (fTypeId, fSeq, fFieldName, fFieldDesc) VALUES (77, 3, 'fC', NULL)");
    handOver().gTemplateTypeId = 77;
    auto f = fieldDescriptionWindow(context(), nullptr);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "字段描述");
    EXPECT_EQ(f->tab->tabText(0), "字段描述");
    EXPECT_EQ(f->cmdXPOK->text(), "确定(&Q)");
    EXPECT_TRUE(f->vsf1->colHidden(0));
    QStringList rows;
    for (int r = 0; r < f->vsf1->rows(); ++r)
        rows << f->vsf1->text(r, 0) + "|" + f->vsf1->text(r, 1) + "|" + f->vsf1->text(r, 2);
    EXPECT_EQ(rows, QStringList({"|字段名|字段说明", "|fA|甲", "|fB|乙说明", "|fC|"}));

    handOver().gTemplateTypeId = 5;
    f = fieldDescriptionWindow(context(), nullptr);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->vsf1->rows(), 1);

    const QVector<ViewField> voucher = readViewFields(*c, 18);
    ASSERT_FALSE(voucher.isEmpty());
    const QStringList columns = c->query("SELECT * FROM vWVoucher WHERE 1 = 0").columns();
    for (const ViewField& v : voucher) {
        EXPECT_TRUE(columns.contains(v.name, Qt::CaseInsensitive)) << v.name.toStdString();
        EXPECT_FALSE(v.description.isEmpty());
        EXPECT_FALSE(v.description.contains(QStringLiteral("："))) << v.description.toStdString();
    }
    // the default voucher template prints only fields the window lists
    QStringList listed;
    for (const ViewField& v : voucher)
        listed << v.name.toLower();
    for (const report::Field& tf : report::readTemplate(content(1)).tpl.fields)
        EXPECT_TRUE(listed.contains(tf.name.toLower())) << tf.name.toStdString();
    EXPECT_TRUE(hook.messages().isEmpty());
}

// The designer of a bill-print template has the menu 表信息(&T) with
// 字段描述 (Ctrl+D), which opens the field window modally over it.
TEST_P(BillPrintTest, TheDesignersTableMenuOpensTheFieldWindow)
{
    frmBillPrint w(context());
    choose(w, 1);
    auto d = w.designWindow();
    ASSERT_TRUE(d);
    ASSERT_TRUE(d->MenuTable);
    EXPECT_EQ(d->MenuTable->title(), "表信息(&T)");
    QAction* a = d->menuItem("MenuFieldDesc");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->text() + a->shortcut().toString(), "字段描述Ctrl+D");
    int listed = -1;
    QTimer::singleShot(0, [&] {
        if (auto* f = qobject_cast<frmFieldDescription*>(QApplication::activeModalWidget())) {
            listed = f->vsf1->rows() - 1;
            f->cmdXPOK->click();
        }
    });
    a->trigger();
    EXPECT_EQ(listed, count("SELECT COUNT(*) FROM tblViewDesc WHERE fTypeId = 18"));
    EXPECT_TRUE(hook.messages().isEmpty());
}

// The inventory client's list carries its own title.
TEST_P(BillPrintTest, TheInventoryClientsListCarriesItsTitle)
{
    common::DbSession inventory{common::OpenDbTexts::Server};
    const common::ProgramContext ctx{&inventory, cs, QStringLiteral("Qz进销存(企业版)"), QStringLiteral("1"), 1};
    frmBillPrint w(ctx);
    ASSERT_EQ(w.vsf1->rows(), 2);
    ASSERT_TRUE(w.setDefault());
    EXPECT_EQ(hook.last()->title, "Qz进销存(企业版)");
    inventory.closeDB();
}

QZ_ON_BOTH_BACKENDS(BillPrintTest);

} // namespace
