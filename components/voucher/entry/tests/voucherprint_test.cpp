// Voucher printing: the voucher form a new set starts with, the rows a
// report of the voucher window and of the voucher list gets, the refusals,
// the overprint against the plain print, and the commands driven headless.
#include "components/voucher/clsvoucher.h"
#include "components/voucher/entry/frmvoucher.h"
#include "components/voucher/entry/vouchercolumns.h"
#include "components/voucher/entry/voucherprint.h"
#include "components/voucher/entry/vouchersave.h"
#include "components/voucher/management/frmvoucherfind.h"
#include "components/voucher/management/frmvoucherresult.h"
#include "components/voucher/mdlmain.h"
#include "components/voucher/tests/voucherfixture.h"
#include "platform/os/os.h"
#include "platform/report/grffile.h"
#include "platform/report/gridtemplate.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

using namespace qz;
using namespace qz::testing;
using namespace qz::voucher;

namespace {

// Runs action while a watcher closes every modal window that opens (the
// preview) and answers the printer dialog by printing into a PDF file at
// pdfPath; answers the titles of the modal windows met, in order.
QStringList modalsDuring(const std::function<void()>& action, const QString& pdfPath = QString())
{
    QStringList seen;
    QTimer t;
    t.setInterval(10);
    QObject::connect(&t, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || qobject_cast<FrmVoucher*>(w) || qobject_cast<FrmVoucherResult*>(w))
            return;
        if (auto* d = qobject_cast<QPrintDialog*>(w)) {
            seen << QStringLiteral("printer");
            d->printer()->setOutputFormat(QPrinter::PdfFormat);
            d->printer()->setOutputFileName(pdfPath);
            d->done(pdfPath.isEmpty() ? QDialog::Rejected : QDialog::Accepted);
            return;
        }
        seen << w->windowTitle();
        w->close();
    });
    t.start();
    action();
    return seen;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The characters a PDF draws: the fonts' maps back to Unicode (single codes
// and ranges, plain or listed), each code in its compatibility form, since a
// font may map a glyph to a radical of the same shape (U+2FA6 for 金).
QString pdfCharacters(const QByteArray& pdf)
{
    static const QRegularExpression block(QStringLiteral("beginbf(?:char|range)(.*?)endbf"),
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression entry(
        QStringLiteral("<([0-9A-Fa-f]+)>\\s*(?:<([0-9A-Fa-f]+)>\\s*)?(?:<([0-9A-Fa-f]+)>|\\[([^\\]]*)\\])"));
    static const QRegularExpression code(QStringLiteral("<([0-9A-Fa-f]+)>"));
    QString out;
    const auto add = [&](uint u) { out += QString(QChar(char16_t(u))).normalized(QString::NormalizationForm_KC); };
    for (auto b = block.globalMatch(QString::fromLatin1(pdf)); b.hasNext();) {
        const QString body = b.next().captured(1);
        for (auto e = entry.globalMatch(body); e.hasNext();) {
            const auto m = e.next();
            if (m.captured(2).isEmpty()) { // bfchar: source, target
                add(m.captured(3).toUInt(nullptr, 16));
            } else if (!m.captured(3).isEmpty()) { // a range onto consecutive codes
                const uint lo = m.captured(1).toUInt(nullptr, 16), hi = m.captured(2).toUInt(nullptr, 16);
                for (uint i = 0; lo + i <= hi && i < 0x10000; ++i)
                    add(m.captured(3).toUInt(nullptr, 16) + i);
            } else { // a range onto a list of codes
                for (auto c = code.globalMatch(m.captured(4)); c.hasNext();)
                    add(c.next().captured(1).toUInt(nullptr, 16));
            }
        }
    }
    return out;
}

bool pdfDraws(const QByteArray& pdf, QChar ch)
{
    return pdfCharacters(pdf).contains(ch);
}

// The values of one field over the report's records, as text.
QStringList fieldTexts(const report::Report& r, const QString& field)
{
    QStringList out;
    const int f = r.records().indexOf(report::FieldKey(field));
    for (int i = 0; i < r.records().recordCount(); ++i) {
        const QVariant v = r.records().value(i, f);
        out << (v.metaType() == QMetaType::fromType<Decimal>() ? v.value<Decimal>().toString() : v.toString());
    }
    return out;
}

// Template files in a folder.
QStringList templateFiles(const QString& path)
{
    return QDir(path).entryList({QStringLiteral("*.grf"), QStringLiteral("*.GRF")}, QDir::Files | QDir::Hidden);
}

class VoucherPrintTest : public VoucherSetTest {
protected:
    ui::MessageHook hook;
    QStringList programFiles, workingFiles;

    void SetUp() override
    {
        VoucherSetTest::SetUp();
        setSetting(c, 53, "2009");
        setSetting(c, 54, "1");
        state() = ModuleState();
        clsVoucher v;
        v.init(cs, QStringLiteral("凭证"), QStringLiteral("1"), os::programDir());
        programFiles = templateFiles(os::programDir());
        workingFiles = templateFiles(QDir::currentPath());
    }
    void TearDown() override
    {
        qz::testing::unloadVoucherWindows();
        state() = ModuleState();
        // Templates load from their bytes: nothing is written beside the
        // programs or into the working folder.
        EXPECT_EQ(templateFiles(os::programDir()), programFiles);
        EXPECT_EQ(templateFiles(QDir::currentPath()), workingFiles);
    }

    qint64 save(VoucherDraft d)
    {
        const SaveAnswer a = saveNewVoucher(c, d);
        EXPECT_TRUE(a.saved()) << a.text.toStdString();
        return d.interId;
    }
    // A voucher of `lines` lines on day `day`: cash debits, one revenue credit.
    qint64 saveLines(int lines, int day = 5, int attachments = 0)
    {
        VoucherDraft d = simpleDraft(QDate(2009, 1, day));
        d.attachments = QString::number(attachments);
        d.lines.clear();
        for (int i = 1; i < lines; ++i)
            d.lines << line(i, kCash, Decimal(i * 10), 0, QStringLiteral("提现%1").arg(i));
        d.lines << line(lines, kRevenue, 0, Decimal(10 * (lines - 1) * lines / 2), QStringLiteral("收入"));
        return save(d);
    }
    std::unique_ptr<FrmVoucher> openStored(qint64 id)
    {
        ModuleState& st = state();
        st.gInterId = qint32(id);
        st.gInterIndex = 1;
        st.gInterCount = 1;
        st.gVoucherLoading = 1;
        return std::make_unique<FrmVoucher>();
    }
    void setViewName(const QString& view) { c.execute("UPDATE tblBillPrint SET fViewName = ?", {view}); }
};

} // namespace

// The blank set's voucher form: one default template of type 18 over the
// voucher line view; every field a column of the view; its captions, title
// and ruling form-only, its field boxes not.
TEST_F(VoucherPrintTest, ANewSetKeepsTheVoucherFormAsItsDefaultTemplate)
{
    const db::Recordset rs = c.query("SELECT * FROM tblBillPrint ORDER BY fInterId");
    ASSERT_EQ(rs.count(), 1);
    EXPECT_EQ(rs.toInt(0, "fTypeId"), 18);
    EXPECT_EQ(rs.toInt(0, "fIsDefault"), 1);
    EXPECT_EQ(rs.text(0, "fFileName"), "记账凭证.grf");
    EXPECT_EQ(rs.text(0, "fReportName"), "记账凭证");
    EXPECT_EQ(rs.text(0, "fViewName"), "vWVoucher");
    const report::TemplateRead read = report::readTemplate(rs.toBytes(0, "fContent"));
    ASSERT_TRUE(read.ok()) << read.error.toStdString();
    const report::Template& t = read.tpl;

    const db::Recordset view = c.query("SELECT * FROM vWVoucher WHERE 1 = 0");
    QStringList fields;
    for (const report::Field& f : t.fields) {
        fields << f.name.toLower();
        EXPECT_TRUE(view.hasField(f.name)) << f.name.toStdString();
    }
    for (const char* used : {"fdate", "fkeynum", "ffjnum", "fexp", "faccountidallname", "fjf", "fdf", "foperatorname",
                             "fcheckername", "fpostername"})
        EXPECT_TRUE(fields.contains(QString::fromLatin1(used))) << used;

    int captions = 0, boxes = 0;
    for (const report::Section& s : t.headers + t.footers)
        for (const report::Control& ctl : s.controls) {
            const bool data = ctl.kind == report::ControlKind::FieldBox;
            EXPECT_EQ(ctl.formOnly, !data) << ctl.text.toStdString() << ctl.field.toStdString();
            (data ? boxes : captions)++;
        }
    EXPECT_EQ(boxes, 6);
    EXPECT_GE(captions, 7);
    EXPECT_TRUE(t.grid.formOnly);
    ASSERT_EQ(t.grid.columns.size(), 4);
    EXPECT_EQ(t.grid.columns[2].field, "fJF");
    EXPECT_EQ(t.grid.columns[3].field, "fDF");
    for (int money : {2, 3})
        EXPECT_TRUE(t.grid.columns[money].blankWhenZero);
    EXPECT_EQ(t.grid.pageGroupField.toLower(), "finterid");
}

// The window prints what is stored, not what is on screen: five lines in
// their order (forderid, here against the entry ids), each with the header.
TEST_F(VoucherPrintTest, TheWindowsReportGetsTheStoredLinesInTheirOrder)
{
    const qint64 id = saveLines(5, 7, 3);
    c.execute("UPDATE tblVoucherEntry SET fOrderId = 10 - fEntryId WHERE fInterId = ?", {id});
    c.execute("UPDATE tblVoucher SET fChecker = 1 WHERE fInterId = ?", {id});
    auto w = openStored(id);
    w->fps1->setText(kColExp, 1, QStringLiteral("屏幕上改过"));

    EXPECT_EQ(modalsDuring([&] { w->menuItem("MenuPreview")->trigger(); }), QStringList({"凭证打印"}));
    EXPECT_TRUE(hook.messages().isEmpty());
    ASSERT_TRUE(w->Report);
    const report::Report& r = *w->Report;
    EXPECT_EQ(r.title(), "凭证打印");
    ASSERT_EQ(r.records().recordCount(), 5);
    EXPECT_EQ(fieldTexts(r, "fExp"), QStringList({"收入", "提现4", "提现3", "提现2", "提现1"}));
    EXPECT_EQ(fieldTexts(r, "fJF"), QStringList({"0", "40", "30", "20", "10"}));
    EXPECT_EQ(fieldTexts(r, "fDF"), QStringList({"100", "0", "0", "0", "0"}));
    EXPECT_EQ(fieldTexts(r, "finterid"), QStringList(5, QString::number(id)));
    EXPECT_EQ(fieldTexts(r, "fKeyNum"), QStringList(5, "记 - 1"));
    EXPECT_EQ(fieldTexts(r, "fFJNum"), QStringList(5, "3"));
    EXPECT_EQ(fieldTexts(r, "fOperatorName"), QStringList(5, "admin"));
    EXPECT_EQ(fieldTexts(r, "fCheckerName"), QStringList(5, "admin"));
    EXPECT_EQ(r.records().value(0, r.records().indexOf(report::FieldKey("fdate"))).toDateTime().date(),
              QDate(2009, 1, 7));

    // The rows were read when the command started: a print from the preview
    // feeds the same ones, whatever changed since.
    c.execute("UPDATE tblVoucherEntry SET fExp = '后来改的' WHERE fInterId = ?", {id});
    const auto again = w->Report->generate();
    EXPECT_EQ(fieldTexts(*w->Report, "fExp"), QStringList({"收入", "提现4", "提现3", "提现2", "提现1"}));
    // One voucher of five lines fills the form's one page.
    EXPECT_EQ(again->pageCount(), 1);

    // The toolbar's "Preview" is the same command, with a new report object.
    const report::Report* before = w->Report.get();
    EXPECT_EQ(modalsDuring([&] { w->toolbar2ButtonClick("Preview"); }), QStringList({"凭证打印"}));
    EXPECT_NE(w->Report.get(), before);
    EXPECT_EQ(fieldTexts(*w->Report, "fExp").first(), "后来改的");
    // Closing the window releases it.
    w->show();
    w->close();
    EXPECT_FALSE(w->Report);
}

TEST_F(VoucherPrintTest, ANewVoucherIsRefusedUntilSaved)
{
    FrmVoucher w;
    const QStringList modals = modalsDuring([&] {
        for (const char* item : {"MenuPreview", "MenuPrint", "MenuOnlyContentPrint"})
            w.menuItem(item)->trigger();
        w.toolbar2ButtonClick("Preview");
        w.toolbar2ButtonClick("Print");
    });
    EXPECT_TRUE(modals.isEmpty());
    EXPECT_EQ(hook.texts(), QStringList(5, "请先保存凭证"));
    EXPECT_EQ(hook.messages().first().icon, ui::Icon::Warning);
}

// Without a default voucher template, with a template whose view is no plain
// name of a table or view of the set with finterid, forderid and fentryid,
// or with a damaged template, nothing opens.
TEST_F(VoucherPrintTest, NoDefaultTemplateOrAnUnfitViewPrintsNothing)
{
    const qint64 id = saveLines(2);
    auto w = openStored(id);
    const auto refused = [&](const QString& text) {
        hook.clear();
        EXPECT_TRUE(modalsDuring([&] { w->menuPreview(); }).isEmpty());
        EXPECT_TRUE(modalsDuring([&] { w->menuOnlyContentPrint(); }).isEmpty());
        EXPECT_EQ(hook.texts(), QStringList(2, text));
        EXPECT_EQ(hook.messages().first().icon, ui::Icon::Warning);
    };

    c.execute("UPDATE tblBillPrint SET fIsDefault = 0");
    refused("未设置默认的凭证打印模板!");
    c.execute("UPDATE tblBillPrint SET fIsDefault = 1, fTypeId = 4");
    refused("未设置默认的凭证打印模板!");
    c.execute("UPDATE tblBillPrint SET fTypeId = 18");

    for (const char* view : {"vWVoucher where 1=1", "vWVoucher;DROP TABLE tblVoucher", "vNoSuchView", "tblVoucher",
                             "", "tblVoucherEntry e"}) {
        SCOPED_TRACE(view);
        setViewName(QString::fromUtf8(view));
        refused("打印模板的数据视图无效!");
        EXPECT_EQ(state().gPrintViewName, QString::fromUtf8(view));
    }
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM tblVoucher"), "1");

    // A table of the set with the three columns serves as well as the view,
    // and names are compared without regard to case.
    for (const char* view : {"tblVoucherEntry", "vwvoucher"}) {
        SCOPED_TRACE(view);
        setViewName(QString::fromUtf8(view));
        hook.clear();
        EXPECT_EQ(modalsDuring([&] { w->menuPreview(); }), QStringList({"凭证打印"}));
        EXPECT_TRUE(hook.messages().isEmpty());
        EXPECT_EQ(w->Report->records().recordCount(), 2);
    }

    c.execute("UPDATE tblBillPrint SET fContent = ?", {QByteArray("{\"format\":\"qz-report-template\",\"version\":9}")});
    hook.clear();
    EXPECT_TRUE(modalsDuring([&] { w->menuPreview(); }).isEmpty());
    ASSERT_EQ(hook.texts().size(), 1);
    EXPECT_TRUE(hook.texts().first().startsWith("打印模板无法读取：")) << hook.texts().first().toStdString();
}

// Several defaults: the one with the largest id prints.
TEST_F(VoucherPrintTest, OfSeveralDefaultsTheLastPrints)
{
    const qint64 id = saveLines(2);
    report::GridTemplateSpec spec;
    spec.title = QStringLiteral("另一个");
    report::GridTemplateColumn col;
    col.title = QStringLiteral("摘要");
    spec.columns = {col};
    report::Template other = report::gridTemplate(spec);
    other.fields = {{"fExp", report::FieldType::Text}};
    other.grid.columns[0].field = "fExp";
    c.execute("INSERT INTO tblBillPrint (fInterId, fTypeId, fFileName, fReportName, fViewName, fIsDefault, fContent) "
              "VALUES (5, 18, 'b.grf', 'b', 'vwVoucher', 1, ?)",
              {report::writeTemplate(other)});
    c.execute("INSERT INTO tblBillPrint (fInterId, fTypeId, fFileName, fReportName, fViewName, fIsDefault, fContent) "
              "VALUES (3, 18, 'c.grf', 'c', 'nothing here', 1, NULL)");
    VoucherReport r;
    ASSERT_TRUE(initReport(r, {{id}, VoucherPrintRows::ByLineOrder}, nullptr));
    EXPECT_EQ(r->tpl().fields, other.fields);
    EXPECT_EQ(r->title(), "凭证打印");
    EXPECT_EQ(fieldTexts(*r, "fExp"), QStringList({"提现1", "收入"}));
    EXPECT_EQ(state().gPrintViewName, "vwVoucher");
}

// The overprint leaves the form's captions and ruling out and keeps the data;
// the plain print has both.
TEST_F(VoucherPrintTest, TheOverprintHoldsTheDataAloneThePlainPrintTheWholeForm)
{
    const qint64 id = saveLines(3, 6, 2);
    VoucherReport r;
    ASSERT_TRUE(initReport(r, {{id}, VoucherPrintRows::ByLineOrder}, nullptr));
    QTemporaryDir dir;
    const QString plainPath = dir.filePath("plain.pdf"), overPath = dir.filePath("over.pdf");
    QString error;
    ASSERT_TRUE(r->exportPdf(plainPath, &error, report::Output::Normal)) << error.toStdString();
    ASSERT_TRUE(r->exportPdf(overPath, &error, report::Output::Overprint)) << error.toStdString();
    const QByteArray plain = readAll(plainPath), over = readAll(overPath);
    // data: the explanations "提现1", "收入", the account names 现金 and 主营业务收入
    for (const QChar ch : QStringLiteral("提收现金营")) {
        EXPECT_TRUE(pdfDraws(plain, ch)) << QString(ch).toStdString();
        EXPECT_TRUE(pdfDraws(over, ch)) << QString(ch).toStdString();
    }
    // form: "摘要", "科目", "借方", "贷方", "附件数：", "制单：", "审核："
    for (const QChar ch : QStringLiteral("摘科借贷附制审")) {
        EXPECT_TRUE(pdfDraws(plain, ch)) << QString(ch).toStdString();
        EXPECT_FALSE(pdfDraws(over, ch)) << QString(ch).toStdString();
    }
    // the amounts print in both, and the overprint's lines stand where the form's do
    const auto normalDoc = r->generate(report::Output::Normal);
    const auto overDoc = r->generate(report::Output::Overprint);
    for (const char* amount : {"10.00", "20.00", "30.00"}) {
        EXPECT_TRUE(normalDoc->pageTexts(0).contains(amount));
        EXPECT_TRUE(overDoc->pageTexts(0).contains(amount));
    }
    EXPECT_TRUE(normalDoc->pageTexts(0).contains("摘要"));
    EXPECT_FALSE(overDoc->pageTexts(0).contains("摘要"));
}

// The list prints the marked vouchers once each, by id, lines by entry id;
// the totals row adds nothing; nothing marked opens nothing.
TEST_F(VoucherPrintTest, TheListPrintsTheMarkedVouchersOnceEachInTheOrderOfTheirIds)
{
    // Twelve vouchers, the 7th of three lines.
    QVector<qint64> ids;
    for (int k = 1; k <= 12; ++k)
        ids << saveLines(k == 7 ? 3 : 2, 20 - k);
    FrmVoucherFind* f = findWindow();
    FrmVoucherResult* list = resultWindow();
    ASSERT_EQ(f->find(*list->vsf1, list->txt, f->buildSeekSQL(), f->buildMainSQL(), f->buildOrderSQL(), list), -1);
    ui::ListGrid& g = *list->vsf1;
    ASSERT_EQ(g.rows(), 1 + 25 + 1);

    // nothing marked: no preview, no message
    g.view()->selectionModel()->clearSelection();
    EXPECT_TRUE(modalsDuring([&] { list->menuItem("成批打印凭证")->trigger(); }).isEmpty());
    EXPECT_TRUE(hook.messages().isEmpty());
    EXPECT_FALSE(list->Report);

    // marks on vouchers 12, 7 (all three of its rows) and 9, and on the totals row
    const auto mark = [&](int row) {
        g.view()->selectionModel()->select(g.view()->model()->index(row - g.fixedRows(), 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    QStringList listed; // the marked vouchers top to bottom
    for (int row = 1; row < g.rows() - 1; ++row) {
        const qint64 id = g.text(row, 0).toLongLong();
        if (id == ids[11] || id == ids[6] || id == ids[8]) {
            mark(row);
            if (!listed.contains(QString::number(id)))
                listed << QString::number(id);
        }
    }
    mark(g.rows() - 1);
    EXPECT_EQ(modalsDuring([&] { list->button("Print")->trigger(); }), QStringList({"凭证打印"}));
    EXPECT_TRUE(hook.messages().isEmpty());
    ASSERT_TRUE(list->Report);
    const QString a = QString::number(ids[6]), b = QString::number(ids[8]), z = QString::number(ids[11]);
    EXPECT_EQ(fieldTexts(*list->Report, "finterid"), QStringList({a, a, a, b, b, z, z}));
    EXPECT_EQ(fieldTexts(*list->Report, "fentryid"), QStringList({"1", "2", "3", "1", "2", "1", "2"}));
    EXPECT_EQ(list->txtFInterIdS, listed.join(','));
    // one voucher a page
    EXPECT_EQ(list->Report->generate()->pageCount(), 3);

    // The same ids straight to the routine, in the order 12, 7, 9.
    VoucherReport r;
    QStringList modals = modalsDuring([&] {
        printMarkedVouchers({qint32(ids[11]), qint32(ids[6]), qint32(ids[8]), qint32(ids[6])}, r, nullptr);
    });
    EXPECT_EQ(modals, QStringList({"凭证打印"}));
    EXPECT_EQ(fieldTexts(*r, "finterid"), QStringList({a, a, a, b, b, z, z}));

    // The list releases its report object when it closes.
    list->close();
    EXPECT_FALSE(list->Report);
}

// A failed connection: openDB's message, then "数据库连接失败!"; nothing opens.
TEST_F(VoucherPrintTest, AFailedConnectionSaysSoTwice)
{
    const qint64 id = saveLines(2);
    auto w = openStored(id);
    state().gConnectionString = "server=(local);uid=sa;pwd=;database=NoSuchSet";
    EXPECT_TRUE(modalsDuring([&] { w->menuPrint(); }).isEmpty());
    ASSERT_EQ(hook.texts().size(), 2);
    EXPECT_EQ(hook.texts().last(), "数据库连接失败!");
    EXPECT_EQ(hook.messages().last().icon, ui::Icon::Warning);

    hook.clear();
    VoucherReport r;
    EXPECT_TRUE(modalsDuring([&] { printMarkedVouchers({qint32(id)}, r, nullptr); }).isEmpty());
    EXPECT_EQ(hook.texts().size(), 2);
    EXPECT_EQ(hook.texts().last(), "数据库连接失败!");
}

// The read-only view a ledger row opens keeps "打印" and "套打输出": both
// offer the printer dialog and print.
TEST_F(VoucherPrintTest, TheReadOnlyViewPrintsAndOverprints)
{
    const qint64 id = saveLines(2, 8);
    QTemporaryDir dir;
    const QString plainPath = dir.filePath("plain.pdf"), overPath = dir.filePath("over.pdf");
    QStringList plainModals, overModals;
    QString title;
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<FrmVoucher*>(QApplication::activeModalWidget());
        if (!w)
            return;
        title = w->windowTitle();
        plainModals = modalsDuring([&] { w->button("Print")->trigger(); }, plainPath);
        overModals = modalsDuring([&] { w->menuItem("MenuOnlyContentPrint")->trigger(); }, overPath);
        w->close();
    });
    clsVoucher v;
    v.init(cs, QStringLiteral("凭证"), QStringLiteral("1"), os::programDir());
    v.getVoucherInfo(qint32(id));
    EXPECT_EQ(title, "凭证-查看");
    EXPECT_EQ(plainModals, QStringList({"printer"}));
    EXPECT_EQ(overModals, QStringList({"printer"}));
    EXPECT_TRUE(hook.messages().isEmpty());
    const QByteArray plain = readAll(plainPath), over = readAll(overPath);
    ASSERT_TRUE(plain.startsWith("%PDF"));
    ASSERT_TRUE(over.startsWith("%PDF"));
    EXPECT_TRUE(pdfDraws(plain, QChar(0x6458))); // 摘
    EXPECT_FALSE(pdfDraws(over, QChar(0x6458)));
    EXPECT_TRUE(pdfDraws(over, QChar(0x63D0))); // 提
}
