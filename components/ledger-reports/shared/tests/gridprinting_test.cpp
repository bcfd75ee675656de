// Grid printing of the ledger reports on a real account set: the stored page
// setups and header/footer settings, printGrid and printGrid1 into their
// print windows, the windows' page setup and the settings window "打印设置".
#include "common/usersettings.h"
#include "components/ledger-reports/general/frmresult1.h"
#include "components/ledger-reports/mdlmain.h"
#include "components/ledger-reports/shared/frmreportprint.h"
#include "components/ledger-reports/shared/frmreportprintsetup.h"
#include "components/ledger-reports/shared/gridprinting.h"
#include "components/ledger-reports/shared/printsettings.h"
#include "components/ledger-reports/shared/printtypes.h"
#include "components/ledger-reports/tests/ledgerfixture.h"
#include "platform/report/gridprint.h"
#include "platform/report/printdocument.h"
#include "platform/report/printpreview.h"
#include "platform/ui/listgrid.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace qz;
using namespace qz::ledger;
using namespace qz::ledger::testing;

namespace {

// A result window as grid printing sees one: a window owning the grid "vsf1".
class ResultStandIn : public QWidget {
public:
    ResultStandIn()
    {
        vsf1 = new ui::ListGrid(this);
        vsf1->setObjectName(QStringLiteral("vsf1"));
        auto* l = new QVBoxLayout(this);
        l->addWidget(vsf1);
        vsf1->setCols(3);
        vsf1->setFixedRows(1);
        vsf1->setText(0, 0, QStringLiteral("日期"));
        vsf1->setText(0, 1, QStringLiteral("摘要"));
        vsf1->setText(0, 2, QStringLiteral("金额"));
    }
    // `rows` data rows, each naming the entry.
    void fill(int rows, const QString& entry = QStringLiteral("现金"))
    {
        vsf1->setRows(1);
        for (int i = 0; i < rows; ++i)
            vsf1->addItem(QStringLiteral("%1\t%2\t%3").arg(i + 1).arg(entry).arg(i * 10));
    }
    ui::ListGrid* vsf1;
};

// A detail-type report of entries for printGrid1: each run fills the stand-in
// with the entry's rows and sets the subtitle line.
struct EntryReport {
    ResultStandIn window;
    QStringList entries;
    QVector<int> rows;
    int index = -1;
    QVector<int> runs;
    int failAt = -1;

    PrintTypeSource source()
    {
        return PrintTypeSource{[this]() -> QWidget* { return &window; }, [this] { return int(entries.size()); },
                               [this](int i) {
                                   runs << i;
                                   index = i;
                                   if (i == failAt)
                                       return false;
                                   window.fill(rows.value(i, 3), entries[i]);
                                   state().gReportTitleTip = QStringLiteral("科目：%1").arg(entries[i]);
                                   return true;
                               }};
    }
};

// Registers a source for a print type for the time of a test.
class Registration {
public:
    Registration(int type, PrintTypeSource s) : type_(type), previous_(registerPrintType(type, std::move(s))) {}
    ~Registration() { registerPrintType(type_, previous_); }

private:
    int type_;
    PrintTypeSource previous_;
};

class GridPrintTest : public LedgerSetTest {
protected:
    ui::MessageHook hook;

    void SetUp() override
    {
        LedgerSetTest::SetUp();
        state().gReportType = 0;
        state().gPrintInfoType = 0;
        state().gReportTitleTip.clear();
        common::setUserValue(QStringLiteral("QzCommERP"), QStringLiteral("SystemSetup"), QStringLiteral("StockName"),
                             QStringLiteral("演示公司"));
    }
    void TearDown() override
    {
        if (frmReportPrintLoaded())
            frmReportPrint()->close();
        if (frmReportPrint1Loaded())
            frmReportPrint1()->close();
        LedgerSetTest::TearDown();
    }

    void setParam(int type, const QStringList& values)
    {
        c.execute("DELETE FROM tblPrintParam WHERE fTypeId = ?", {type});
        QVariantList params{type};
        for (const QString& v : values)
            params << (v == "NULL" ? QVariant() : QVariant(v));
        c.execute("INSERT INTO tblPrintParam (fTypeId, fHeaderLeft, fHeaderMiddle, fHeaderRight, fFooterLeft, "
                  "fFooterMiddle, fFooterRight, fHeaderFontName, fHeaderFontSize, fTitleFontName, fTitleFontSize, "
                  "fTitleTop) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  params);
    }
    report::PageSetup pageSetup(PageKind kind, int key)
    {
        report::PageSetup s;
        EXPECT_TRUE(state().scope().run([&](db::Connection& conn) { s = readPageSetup(conn, kind, key); }));
        return s;
    }
    PrintParam param(int type)
    {
        PrintParam p;
        EXPECT_TRUE(state().scope().run([&](db::Connection& conn) { p = readPrintParam(conn, type); }));
        return p;
    }
    QString pageRow(int kind, int key)
    {
        return scalar("SELECT CAST(fLeft AS INTEGER) || ',' || CAST(fRight AS INTEGER) || ',' || CAST(fTop AS INTEGER) "
                      "|| ',' || CAST(fBottom AS INTEGER) || ',' || fOrientation || ',' || fPaperSize FROM tblPrintInfo "
                      "WHERE fKind = ? AND fTypeId = ?",
                      {kind, key});
    }
    // Runs act on the settings window once it is shown modally.
    void onSettingsWindow(const std::function<void(FrmReportPrintSetup&)>& act, bool* seen = nullptr)
    {
        QTimer::singleShot(0, [=] {
            auto* w = qobject_cast<FrmReportPrintSetup*>(QApplication::activeModalWidget());
            if (seen)
                *seen = w != nullptr;
            if (!w)
                return;
            act(*w);
            if (w->isVisible())
                w->reject();
        });
    }
};

TEST_F(GridPrintTest, StoredPageSetupsKeyedByKindAndKey)
{
    // the template's rows of the sectioned printouts; nothing else
    EXPECT_EQ(pageRow(1, 2), "500,500,1240,700,0,9");
    EXPECT_EQ(pageRow(1, 5), "500,500,1240,700,0,9");
    EXPECT_EQ(pageRow(1, 12), "500,500,1240,700,0,9");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblPrintInfo"), "3");

    const report::PageSetup defaults;
    EXPECT_EQ(pageSetup(PageKind::MultiColumn, 0), defaults);
    EXPECT_EQ(pageSetup(PageKind::MultiColumn, 2), defaults);

    // a stored row: margins to the nearest twip, NULL paper is A4
    c.execute("INSERT INTO tblPrintInfo (fKind, fTypeId, fLeft, fRight, fTop, fBottom, fOrientation, fPaperSize) "
              "VALUES (0, 7, 720.4, 360.5, 1440, 1000, 1, NULL)");
    EXPECT_EQ(pageSetup(PageKind::MultiColumn, 7), (report::PageSetup{720, 361, 1440, 1000, 1, 9}));
    c.execute("UPDATE tblPrintInfo SET fPaperSize = ' 8' WHERE fKind = 0 AND fTypeId = 7");
    EXPECT_EQ(pageSetup(PageKind::MultiColumn, 7).paperSize, 8);
    c.execute("UPDATE tblPrintInfo SET fPaperSize = 'A4' WHERE fKind = 0 AND fTypeId = 7");
    EXPECT_FALSE(state().scope().run([](db::Connection& conn) { readPageSetup(conn, PageKind::MultiColumn, 7); }));
    EXPECT_EQ(hook.lastText(), "纸张大小“A4”不是数字。");
    EXPECT_EQ(hook.last()->icon, ui::Icon::Critical);
    EXPECT_EQ(hook.last()->title, kTitle);

    // saving a key without a row stores one; the two kinds never share a row
    const report::PageSetup mine{600, 610, 1300, 800, 1, 8};
    ASSERT_TRUE(state().scope().run([&](db::Connection& conn) {
        savePageSetup(conn, PageKind::MultiColumn, 5, mine);
        savePageSetup(conn, PageKind::MultiColumn, 5, mine); // again: the same row
    }));
    EXPECT_EQ(pageRow(0, 5), "600,610,1300,800,1,8");
    EXPECT_EQ(pageRow(1, 5), "500,500,1240,700,0,9");
    c.execute("DELETE FROM tblPrintInfo WHERE fKind = 0 AND fTypeId = 5"); // the definition goes
    EXPECT_EQ(pageRow(1, 5), "500,500,1240,700,0,9");
}

TEST_F(GridPrintTest, StoredHeaderSettingsReadWithDefaults)
{
    // the template's row: texts with codes, every font value NULL
    const PrintParam t = param(kPrintDetailLedger);
    EXPECT_EQ(t.headerLeft, "");
    EXPECT_EQ(t.headerRight, "@TitleTip");
    EXPECT_EQ(t.footerLeft, "制表人：@fOperatorName");
    EXPECT_EQ(t.footerMiddle, "第%d页 共@Pages页");
    EXPECT_EQ(t.footerRight, "打印日期：@fDate");
    EXPECT_EQ(t.headerFontName, "宋体");
    EXPECT_EQ(t.headerFontSize, 10);
    EXPECT_EQ(t.titleFontName, "宋体");
    EXPECT_EQ(t.titleFontSize, 15);
    EXPECT_EQ(t.titleTop, 900);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblPrintParam WHERE fTypeId BETWEEN 1 AND 13"), "13");

    // no row at all: the defaults
    const PrintParam none = param(60);
    EXPECT_EQ(none.headerRight, "");
    EXPECT_EQ(none.footerLeft, "");
    EXPECT_EQ(none.headerFontSize, 10);
    EXPECT_EQ(none.titleTop, 900);

    // stored sizes and distances: blanks around a number in range, or the default
    const struct {
        const char* header;
        const char* title;
        const char* top;
        double headerSize, titleSize;
        int titleTop;
    } cases[] = {
        {" 10", "12", " 600", 10, 12, 600},  {"  9 ", " 72", "0", 9, 72, 0},   {"", "", "", 10, 15, 900},
        {"abc", "1e3", "abc", 10, 15, 900}, {"4", "73", "-5", 10, 15, 900}, {"100", " 5", "32768", 10, 5, 900},
    };
    for (const auto& k : cases) {
        setParam(3, {"NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "  ", k.header, "NULL", k.title, k.top});
        const PrintParam p = param(3);
        EXPECT_EQ(p.headerFontSize, k.headerSize) << k.header;
        EXPECT_EQ(p.titleFontSize, k.titleSize) << k.title;
        EXPECT_EQ(p.titleTop, k.titleTop) << k.top;
        EXPECT_EQ(p.headerFontName, "宋体"); // a blank name reads as the default too
    }

    // saved by upsert: a type without a row gets one; texts as typed
    PrintParamTexts texts{"O'Brien's", "中", "右''", "", "%d", "@Pages", "abc", "黑体", " 12", "", " 20"};
    ASSERT_TRUE(state().scope().run([&](db::Connection& conn) { savePrintParam(conn, 60, texts); }));
    EXPECT_EQ(scalar("SELECT fHeaderLeft || '|' || fHeaderRight || '|' || fTitleTop || '|' || fHeaderFontSize || '|' "
                     "|| fTitleFontName FROM tblPrintParam WHERE fTypeId = 60"),
              "O'Brien's|右''|abc| 12|");
    texts.headerLeft = "又一次";
    ASSERT_TRUE(state().scope().run([&](db::Connection& conn) { savePrintParam(conn, 60, texts); }));
    EXPECT_EQ(scalar("SELECT COUNT(*) || fHeaderLeft FROM tblPrintParam WHERE fTypeId = 60 GROUP BY fHeaderLeft"), "1又一次");
    const PrintParam back = param(60);
    EXPECT_EQ(back.headerRight, "右''");
    EXPECT_EQ(back.titleTop, 900);
    EXPECT_EQ(back.headerFontSize, 12);
    EXPECT_EQ(back.titleFontName, "宋体");
}

TEST_F(GridPrintTest, PrintGridPagesCodesTitleAndFooters)
{
    c.execute("UPDATE tblUser SET fUserName = '张会计' WHERE fUserId = 1");
    state().gLoginUserName = QStringLiteral("登录名");
    state().gReportType = kPrintMultiColumnLedger;
    state().gReportTitleTip = QStringLiteral("2009年第1期");
    setParam(kPrintMultiColumnLedger, {"共@Pages页 &comp", "@fdate @FDATE", "@TitleTip", "制表:@fOperatorName",
                                       "第%d页", "@fDate@fDate", "NULL", " 12", "NULL", "NULL", "NULL"});
    ResultStandIn form;
    form.vsf1->setFixedBackColor(QColor(228, 228, 228));
    form.fill(100); // 300-twip rows under a 300-twip header: 48 rows a page

    ASSERT_TRUE(printGrid(&form, QStringLiteral("多栏式明细账")));
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.lastText().toStdString();
    ASSERT_TRUE(frmReportPrintLoaded());
    FrmReportPrint* w = frmReportPrint();
    EXPECT_FALSE(w->isVisible()); // the caller shows it
    EXPECT_EQ(w->windowTitle(), "多栏式明细账");
    EXPECT_EQ(w->printType(), kPrintMultiColumnLedger);
    EXPECT_EQ(w->pageKind(), PageKind::MultiColumn);
    EXPECT_EQ(w->pageKey(), 0);
    const report::GridPrintDocument* doc = w->document();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->pageCount(), 3);
    EXPECT_EQ(w->vp1->pageCount(), 3);
    EXPECT_EQ(w->vp1->zoom(), 100);
    EXPECT_EQ(doc->pageSetup(), report::PageSetup{}); // no row for key 0: the defaults
    EXPECT_EQ(state().gLoginUserName, "张会计");
    const QString date = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
    for (int p = 0; p < 3; ++p) {
        const report::PageContent pc = doc->content(p);
        EXPECT_EQ(pc.title, "多栏式明细账");
        EXPECT_EQ(pc.headerLeft, "共3页 演示公司");
        EXPECT_EQ(pc.headerMiddle, "@fdate @FDATE"); // codes in another case print as typed
        EXPECT_EQ(pc.headerRight, "2009年第1期");
        ASSERT_EQ(pc.footers.size(), 3);
        EXPECT_EQ(pc.footers[0], "制表: 张会计");
        EXPECT_EQ(pc.footers[1], QStringLiteral("第%1页").arg(p + 1));
        EXPECT_EQ(pc.footers[2], " " + date + " " + date);
    }
    // at the bottom margin, on the last page 100 twips under the grid
    const double paperHeight = report::PageSetup{}.paperTwips().height();
    EXPECT_EQ(doc->content(0).footerY, qRound(paperHeight - 700));
    EXPECT_EQ(doc->content(1).footerY, qRound(paperHeight - 700));
    EXPECT_EQ(doc->content(2).footerY, 1240 + 300 + 4 * 300 + 100);
    // the screen grid keeps its look
    EXPECT_EQ(form.vsf1->fixedBackColor(), QColor(228, 228, 228));

    // a grid that fits on one page: its footers under the grid only
    form.fill(5);
    ASSERT_TRUE(printGrid(&form, QStringLiteral("多栏式明细账")));
    doc = w->document();
    ASSERT_EQ(doc->pageCount(), 1);
    EXPECT_EQ(doc->content(0).footerY, 1240 + 300 + 5 * 300 + 100);
    EXPECT_EQ(doc->content(0).footers[1], "第1页");
    EXPECT_EQ(doc->content(0).headerLeft, "共1页 演示公司");

    // the definition's page setup (kind 0) and the operator without a row
    state().gPrintInfoType = 5;
    c.execute("INSERT INTO tblPrintInfo (fKind, fTypeId, fLeft, fRight, fTop, fBottom, fOrientation, fPaperSize) "
              "VALUES (0, 5, 1000, 1000, 2000, 1000, 1, '9')");
    c.execute("DELETE FROM tblUser WHERE fUserId = 1");
    state().gLoginUserName = QStringLiteral("登录名");
    ASSERT_TRUE(printGrid(&form, QStringLiteral("多栏式明细账")));
    EXPECT_EQ(w->document()->pageSetup(), (report::PageSetup{1000, 1000, 2000, 1000, 1, 9}));
    EXPECT_EQ(w->pageKey(), 5);
    EXPECT_EQ(w->document()->content(0).footers[0], "制表: 登录名");
    EXPECT_EQ(frmReportPrint(), w); // one instance

    // a paper size that is not a number: the message, the printout stays
    c.execute("UPDATE tblPrintInfo SET fPaperSize = 'x' WHERE fKind = 0 AND fTypeId = 5");
    const report::GridPrintDocument* before = w->document();
    EXPECT_FALSE(printGrid(&form, QStringLiteral("另一个")));
    EXPECT_EQ(hook.lastText(), "纸张大小“x”不是数字。");
    EXPECT_EQ(w->document(), before);
    EXPECT_EQ(w->windowTitle(), "多栏式明细账");
}

TEST_F(GridPrintTest, PrintGridDefaultsWithoutRowsAndStoredFonts)
{
    c.execute("DELETE FROM tblPrintParam");
    c.execute("DELETE FROM tblPrintInfo");
    ResultStandIn form;
    form.fill(2);
    state().gReportType = kPrintGeneralLedger;
    ASSERT_TRUE(printGrid(&form, QStringLiteral("总分类账")));
    const report::PageContent pc = frmReportPrint()->document()->content(0);
    EXPECT_EQ(pc.headerLeft + pc.headerMiddle + pc.headerRight, "");
    EXPECT_EQ(pc.footers, (QStringList{"", "", ""}));
    EXPECT_EQ(frmReportPrint()->document()->pageSetup(), report::PageSetup{});

    // " 10" prints at 10 points, an empty size at the default: the footers
    // land under the grid with the line height of the stored size
    setParam(kPrintGeneralLedger, {"", "", "", "a", "b", "c", "NULL", " 10", "NULL", "", "abc"});
    ASSERT_TRUE(printGrid(&form, QStringLiteral("总分类账")));
    EXPECT_EQ(frmReportPrint()->document()->content(0).footers, (QStringList{"a", "b", "c"}));
    EXPECT_TRUE(hook.messages().isEmpty());
}

TEST_F(GridPrintTest, PrintGrid1OneSectionPerEntry)
{
    EntryReport report;
    report.entries = {"现金", "银行存款", "应收账款"};
    report.rows = {3, 60, 2}; // the second entry runs over two pages
    Registration reg(kPrintDetailLedger, report.source());
    state().gReportType = kPrintDetailLedger;
    state().gReportTitleTip = QStringLiteral("打印前的副标题");
    setParam(kPrintDetailLedger, {"&comp", "@TitleTip", "不用", "第%d页", "共@Pages页", "NULL", "NULL", "NULL", "NULL",
                                  "NULL", "NULL"});

    ASSERT_TRUE(printGrid1(&report.window, QStringLiteral("明细分类账")));
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.lastText().toStdString();
    EXPECT_EQ(report.runs, (QVector<int>{0, 1, 2}));
    EXPECT_EQ(report.index, 2); // left on the last entry
    FrmReportPrint1* w = frmReportPrint1();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "明细分类账");
    EXPECT_EQ(w->printType(), kPrintDetailLedger);
    EXPECT_EQ(w->pageKind(), PageKind::PrintType);
    EXPECT_EQ(w->pageKey(), kPrintDetailLedger);
    const report::GridPrintDocument* doc = w->document();
    ASSERT_EQ(doc->sectionCount(), 3);
    ASSERT_EQ(doc->pageCount(), 4);
    EXPECT_EQ(doc->sectionEnds(), (QVector<int>{1, 3, 4}));
    EXPECT_EQ(w->txt->text(), ",1,3,4,");
    EXPECT_TRUE(w->txt->isHidden());

    const int sectionOf[] = {0, 1, 1, 2};
    const QString subtitles[] = {"科目：现金", "科目：银行存款", "科目：银行存款", "科目：应收账款"};
    const double bottom = report::PageSetup{}.paperTwips().height() - 700;
    const int footerY[] = {1240 + 300 + 3 * 300 + 100, qRound(bottom), 1240 + 300 + 12 * 300 + 100,
                           1240 + 300 + 2 * 300 + 100};
    for (int p = 0; p < 4; ++p) {
        const report::PageContent pc = doc->content(p);
        EXPECT_EQ(pc.section, sectionOf[p]);
        EXPECT_EQ(pc.title, "明细分类账");
        EXPECT_EQ(pc.headerLeft, "演示公司");         // "&comp" filled too
        EXPECT_EQ(pc.headerMiddle, "打印前的副标题"); // completed once, before the first section
        EXPECT_EQ(pc.headerRight, subtitles[p]);      // the entry's own subtitle
        EXPECT_EQ(pc.footers, (QStringList{QStringLiteral("第%1页").arg(p + 1), "共4页", ""}));
        EXPECT_EQ(pc.footerY, footerY[p]) << p;
    }
    // each section begins with its first row on a new page
    EXPECT_EQ(doc->content(0).firstRow, 1);
    EXPECT_EQ(doc->content(1).firstRow, 1);
    EXPECT_EQ(doc->content(2).firstRow, 1 + 48);
    EXPECT_EQ(doc->content(3).firstRow, 1);
    EXPECT_EQ(doc->content(3).lastRow, 2);

    // one entry: one section, no new page
    report.entries = {"现金"};
    report.runs.clear();
    ASSERT_TRUE(printGrid1(&report.window, QStringLiteral("明细分类账")));
    EXPECT_EQ(w->document()->pageCount(), 1);
    EXPECT_EQ(w->txt->text(), ",1,");

    // a run that fails stops the print; the printout stays
    report.entries = {"现金", "银行存款"};
    report.failAt = 1;
    const report::GridPrintDocument* before = w->document();
    EXPECT_FALSE(printGrid1(&report.window, QStringLiteral("明细分类账")));
    EXPECT_EQ(w->document(), before);

    // no entries: the message
    report.entries.clear();
    EXPECT_FALSE(printGrid1(&report.window, QStringLiteral("明细分类账")));
    EXPECT_EQ(hook.lastText(), "没有要打印的科目或核算项目。");

    // a type whose report is not registered builds nothing
    state().gReportType = kPrintItemDetail;
    hook.clear();
    EXPECT_FALSE(printGrid1(&report.window, QStringLiteral("核算项目明细表")));
    EXPECT_TRUE(hook.messages().isEmpty());
}

TEST_F(GridPrintTest, PrintWindowsCommands)
{
    FrmReportPrint1* w = frmReportPrint1();
    EXPECT_EQ(w->windowTitle(), "报表打印");
    EXPECT_EQ(w->MenuFile->title(), "文件(&F)");
    EXPECT_EQ(w->MenuPageSetup->text(), "页面设置");
    EXPECT_EQ(w->MenuPageHeaderFooter->text(), "页眉页脚设置");
    EXPECT_EQ(w->MenuPrint->text(), "打印");
    EXPECT_EQ(w->MenuPrint->shortcut(), QKeySequence("Ctrl+P"));
    EXPECT_EQ(w->MenuFileExit->text(), "关闭");
    ASSERT_TRUE(w->button("Print"));
    ASSERT_TRUE(w->button("Exit"));
    EXPECT_EQ(w->button("Print")->text(), "打印");
    EXPECT_EQ(w->button("Exit")->text(), "关闭");
    EXPECT_EQ(frmReportPrint()->objectName(), "frmReportPrint");

    // an empty printout is not printed: no printer dialog
    bool dialog = false;
    QTimer::singleShot(0, [&] {
        if (QWidget* m = QApplication::activeModalWidget()) {
            dialog = true;
            m->close();
        }
    });
    EXPECT_FALSE(w->print());
    w->MenuPrint->trigger();
    w->button("Print")->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(dialog);

    // shown maximised; "关闭" unloads it
    w->showPreview();
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
    w->button("Exit")->trigger();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmReportPrint1Loaded());
}

TEST_F(GridPrintTest, PageSetupStoresUnderTheWindowsKeyAndRebuilds)
{
    EntryReport report;
    report.entries = {"现金", "银行存款"};
    Registration reg(kPrintDetailLedger, report.source());
    state().gReportType = kPrintDetailLedger;
    ASSERT_TRUE(printGrid1(&report.window, QStringLiteral("明细分类账")));
    FrmReportPrint1* w = frmReportPrint1();
    const report::GridPrintDocument* first = w->document();

    // another report's hand-over meanwhile changes nothing of this window
    state().gReportType = 45;
    report::PageSetupHook answer([](report::PageSetup& s) {
        EXPECT_EQ(s, report::PageSetup{}); // the printout's page setup
        s.left = 800;
        s.orientation = 1;
        s.paperSize = 8;
        return true;
    });
    report.runs.clear();
    w->MenuPageSetup->trigger();
    EXPECT_EQ(answer.calls(), 1);
    EXPECT_EQ(pageRow(1, 2), "800,500,1240,700,1,8");
    EXPECT_EQ(report.runs, (QVector<int>{0, 1})); // built again
    EXPECT_NE(w->document(), first);
    EXPECT_EQ(w->document()->pageSetup(), (report::PageSetup{800, 500, 1240, 700, 1, 8}));
    EXPECT_EQ(w->printType(), kPrintDetailLedger);
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.lastText().toStdString();

    // frmReportPrint: the definition's key; a key without a row gets one;
    // Cancel stores what the printout held and builds again
    ResultStandIn form;
    form.fill(3);
    Registration six(kPrintMultiColumnLedger, PrintTypeSource{[&]() -> QWidget* { return &form; }, {}, {}});
    state().gReportType = kPrintMultiColumnLedger;
    state().gPrintInfoType = 9;
    ASSERT_TRUE(printGrid(&form, QStringLiteral("多栏式明细账")));
    FrmReportPrint* p = frmReportPrint();
    state().gPrintInfoType = 0;
    form.fill(70);
    report::PageSetupHook cancel([](report::PageSetup& s) {
        s.left = 1; // what the dialog showed is dropped on Cancel
        return false;
    });
    p->MenuPageSetup->trigger();
    EXPECT_EQ(pageRow(0, 9), "500,500,1240,700,0,9");
    EXPECT_EQ(pageRow(1, 9), "NULL");
    EXPECT_EQ(p->document()->pageCount(), 2); // built again from the grid as it is now
    EXPECT_EQ(p->pageKey(), 9);
}

TEST_F(GridPrintTest, SettingsWindowLoadsStoresAndRebuildsItsWindow)
{
    EntryReport report;
    report.entries = {"现金", "银行存款", "应收账款"};
    Registration reg(kPrintDetailLedger, report.source());
    state().gReportType = kPrintDetailLedger;
    ASSERT_TRUE(printGrid1(&report.window, QStringLiteral("明细分类账")));
    FrmReportPrint1* w = frmReportPrint1();
    state().gReportType = 60; // a template id left by template printing

    bool seen = false;
    report.runs.clear();
    onSettingsWindow(
        [&](FrmReportPrintSetup& s) {
            EXPECT_EQ(s.windowTitle(), "打印设置");
            EXPECT_EQ(s.printType(), kPrintDetailLedger);
            EXPECT_EQ(s.txt(6)->text(), "@TitleTip");
            EXPECT_EQ(s.txt(7)->text(), "制表人：@fOperatorName");
            EXPECT_EQ(s.txt(10)->text(), "900");
            EXPECT_EQ(s.list2->currentText(), " 10");
            EXPECT_EQ(s.Combo2->currentText(), " 15");
            EXPECT_EQ(s.list2->count(), 68);
            EXPECT_EQ(s.list2->itemText(0), " 5");
            EXPECT_EQ(s.Combo2->itemText(67), " 72");
            EXPECT_EQ(s.list1->count(), QFontDatabase::families().size());
            EXPECT_EQ(s.list1->currentIndex(), s.list1->findText("宋体", Qt::MatchExactly | Qt::MatchCaseSensitive));
            s.txt(4)->setText("O'Brien's 账");
            s.txt(9)->setText("第%d页/共@Pages页");
            s.list2->setCurrentIndex(s.list2->findText(" 12"));
            s.Combo1->setCurrentIndex(0);
            s.Combo2->setCurrentIndex(-1); // no size: the default is stored
            s.cmdXPOK->click();
            EXPECT_FALSE(s.isVisible());
        },
        &seen);
    w->MenuPageHeaderFooter->trigger();
    ASSERT_TRUE(seen);
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.lastText().toStdString();
    EXPECT_EQ(scalar("SELECT fHeaderLeft || '|' || fFooterRight || '|' || fHeaderFontSize || '|' || fTitleFontSize || "
                     "'|' || fTitleTop FROM tblPrintParam WHERE fTypeId = 2"),
              "O'Brien's 账|第%d页/共@Pages页| 12| 15|900");
    EXPECT_EQ(scalar("SELECT fTitleFontName FROM tblPrintParam WHERE fTypeId = 2"), QFontDatabase::families().value(0));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM tblPrintParam WHERE fTypeId = 60"), "0");
    // this window was built again through its sections
    EXPECT_EQ(report.runs, (QVector<int>{0, 1, 2}));
    EXPECT_EQ(w->document()->content(0).headerLeft, "O'Brien's 账");
    EXPECT_EQ(w->document()->content(2).footers[2], "第3页/共3页");

    // the next opening shows what was stored; Cancel stores nothing
    onSettingsWindow([&](FrmReportPrintSetup& s) {
        EXPECT_EQ(s.txt(4)->text(), "O'Brien's 账");
        EXPECT_EQ(s.list2->currentText(), " 12");
        EXPECT_EQ(s.Combo2->currentText(), " 15");
        s.txt(4)->clear();
        s.cmdXPClose->click();
    });
    w->MenuPageHeaderFooter->trigger();
    EXPECT_EQ(scalar("SELECT fHeaderLeft FROM tblPrintParam WHERE fTypeId = 2"), "O'Brien's 账");

    // stored values the lists do not hold, and a distance that is not a number
    c.execute("UPDATE tblPrintParam SET fHeaderFontSize = 'abc', fTitleFontSize = '12', fTitleTop = 'abc', "
              "fHeaderFontName = '没有这种字体' WHERE fTypeId = 2");
    onSettingsWindow([&](FrmReportPrintSetup& s) {
        EXPECT_EQ(s.list2->currentText(), " 10");
        EXPECT_EQ(s.Combo2->currentText(), " 12");
        EXPECT_EQ(s.txt(10)->text(), "900");
        EXPECT_EQ(s.list1->currentIndex(), -1);
        s.ok();
    });
    w->MenuPageHeaderFooter->trigger();
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.lastText().toStdString();
    EXPECT_EQ(scalar("SELECT fHeaderFontName || '|' || fHeaderFontSize || '|' || fTitleTop FROM tblPrintParam "
                     "WHERE fTypeId = 2"),
              "| 10|900");
}

TEST_F(GridPrintTest, SettingsOfATypeWithoutRowAreStoredAndPrinted)
{
    // frmReportPrint on the general ledger's own result window
    c.execute("DELETE FROM tblPrintParam WHERE fTypeId = 1");
    state().gReportType = kPrintGeneralLedger;
    ASSERT_NE(printTypeSource(kPrintGeneralLedger), nullptr);
    ASSERT_TRUE(printGrid(frmResult1(), QStringLiteral("总分类账")));
    FrmReportPrint* w = frmReportPrint();
    onSettingsWindow([&](FrmReportPrintSetup& s) {
        EXPECT_EQ(s.txt(4)->text(), "");
        EXPECT_EQ(s.list2->currentText(), " 10");
        s.txt(8)->setText("第%d页");
        s.ok();
    });
    w->MenuPageHeaderFooter->trigger();
    EXPECT_EQ(scalar("SELECT fFooterMiddle FROM tblPrintParam WHERE fTypeId = 1"), "第%d页");
    EXPECT_EQ(w->document()->content(0).footers[1], "第1页");
    EXPECT_EQ(w->windowTitle(), "总分类账");
}

} // namespace
