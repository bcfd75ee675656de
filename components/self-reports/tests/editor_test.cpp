// The report editor headless: opening in design and run mode, the run
// preparation, the formula bar written back on every move, the label, the
// font boxes, the context menu, recalculation and the save command.
#include "selfreportfixture.h"

#include "common/usersettings.h"
#include "components/self-reports/frmeditor.h"
#include "components/self-reports/headerfooter.h"
#include "components/self-reports/reportstore.h"
#include "platform/sheet/headercodes.h"
#include "platform/ui/entrygrid.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolBar>

using namespace qz;
using namespace qz::selfreports;
using namespace qz::selfreports::testing;
using sheet::CellValue;

namespace {

const QString kAcct1002 = QStringLiteral("Acct(\"1002.01\",\"C\",\"\",\"0\",\"0\",\"0\")"); // 1180

class EditorTest : public SelfReportTest {
protected:
    // Opens the editor on a stored report (or a new one for id 0).
    std::unique_ptr<frmEditor> open(qint64 id, bool run)
    {
        ReportState& s = reportState();
        s.reportId = id;
        s.reportStored = id != 0;
        s.runMode = run;
        auto w = std::make_unique<frmEditor>();
        w->resize(1000, 700);
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        w->activateWindow();
        QApplication::processEvents();
        w->fps1->setFocus();
        return w;
    }
    // A report with two Acct cells and a REF_F cell, stored unevaluated
    // with the values "旧1", "旧2" and "旧3".
    qint64 storeFigures()
    {
        sheet::Workbook ref;
        ref.setValue(at(2, 2), CellValue::text(QStringLiteral("引用值")));
        store(QStringLiteral("来源"), ref);
        sheet::Workbook book;
        book.setAutoCalc(false);
        book.setValue(at(1, 1), CellValue::text(QStringLiteral("旧1")));
        book.setFormula(at(1, 1), kAcct1001);
        book.setValue(at(2, 1), CellValue::text(QStringLiteral("旧2")));
        book.setFormula(at(2, 1), kAcct1002);
        book.setValue(at(3, 1), CellValue::text(QStringLiteral("旧3")));
        book.setFormula(at(3, 1), QStringLiteral("REF_F(\"来源\",\"B2\",\"1\")"));
        return store(QStringLiteral("资产负债表"), book);
    }
    static void leave(frmEditor& w, int column, int row, int newColumn, int newRow)
    {
        w.fps1_LeaveCell(column, row, newColumn, newRow);
    }
    // Types text into cell (column, row) of the sheet and presses Enter.
    static void type(frmEditor& w, int column, int row, const QString& text)
    {
        w.fps1->setFocus();
        leave(w, w.fps1->activeColumn(), w.fps1->activeRow(), column, row);
        // Keys for what a keyboard types; other text as an input method gives it.
        const bool keys = text.toLatin1() == text.toUtf8();
        if (keys)
            QTest::keyClicks(w.fps1, text.left(1));
        else
            w.fps1->beginEdit(text);
        ASSERT_TRUE(w.fps1->isEditing()) << text.toStdString();
        if (keys)
            QTest::keyClicks(w.fps1->lineEditor(), text.mid(1));
        QTest::keyClick(w.fps1->lineEditor(), Qt::Key_Return);
    }
};

TEST_F(EditorTest, DesignModeShowsStoredValuesAndRecalculationEvaluates)
{
    const qint64 id = storeFigures();
    ui::MessageHook hook;
    auto w = open(id, false);
    sheet::Workbook& book = w->fps1->workbook();
    EXPECT_EQ(w->windowTitle(), "报表系统");
    EXPECT_EQ(w->txtReportName->text(), "资产负债表");
    EXPECT_EQ(book.text(at(1, 1)), "旧1");
    EXPECT_EQ(book.text(at(3, 1)), "旧3");
    EXPECT_EQ(acctCalls(), 0);
    EXPECT_EQ(w->fps1->operationMode(), sheet::SheetView::OperationMode::Normal);
    // The bar starts on the active cell's formula.
    EXPECT_EQ(w->txtFormula->text(), kAcct1001);
    EXPECT_EQ(w->Label1->text(), "A1单元格公式为：");

    QTest::keyClick(w->fps1, Qt::Key_J, Qt::ControlModifier); // 重算
    EXPECT_EQ(acctCalls(), 2);
    EXPECT_EQ(book.displayText(at(1, 1)), "100.00");
    EXPECT_EQ(book.displayText(at(2, 1)), "1180.00");
    EXPECT_EQ(book.text(at(3, 1)), "引用值");
    EXPECT_EQ(book.format(at(1, 1)).type, sheet::celltype::Number);
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.lastText().toStdString();

    // The first move writes the cell's own formula back: nothing is lost.
    QTest::keyClick(w->fps1, Qt::Key_Down);
    EXPECT_EQ(book.formula(at(1, 1)), kAcct1001);
    EXPECT_EQ(w->txtFormula->text(), kAcct1002);
}

TEST_F(EditorTest, RunModeEvaluatesOnceRefusesTypingAndSavingButTakesTheBar)
{
    const qint64 id = storeFigures();
    ui::MessageHook hook;
    auto w = open(id, true);
    sheet::Workbook& book = w->fps1->workbook();
    EXPECT_EQ(acctCalls(), 2); // each Acct cell once
    EXPECT_EQ(book.displayText(at(1, 1)), "100.00");
    EXPECT_EQ(book.text(at(3, 1)), "引用值");
    EXPECT_EQ(w->fps1->operationMode(), sheet::SheetView::OperationMode::ReadOnly);

    // Moving about evaluates nothing more.
    QTest::keyClick(w->fps1, Qt::Key_Down);
    QTest::keyClick(w->fps1, Qt::Key_Up);
    EXPECT_EQ(acctCalls(), 2);

    // Typing is refused.
    w->fps1->setActiveCell(3, 5);
    leave(*w, 1, 1, 3, 5);
    QTest::keyClicks(w->fps1, "5");
    EXPECT_FALSE(w->fps1->isEditing());
    EXPECT_TRUE(book.value(at(5, 3)).isEmpty());

    // A formula typed into the bar reaches the cell when the cursor leaves it.
    w->txtFormula->setText(QStringLiteral("  ") + kAcct1001 + QStringLiteral("*2 "));
    w->fps1->setFocus();
    QTest::keyClick(w->fps1, Qt::Key_Right);
    EXPECT_EQ(book.formula(at(5, 3)), kAcct1001 + QStringLiteral("*2"));
    EXPECT_EQ(book.text(at(5, 3)), "200");
    EXPECT_EQ(acctCalls(), 3);

    // 保存 is refused.
    hook.clear();
    QTest::keyClick(w->fps1, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(hook.lastText(), "请在报表编辑状态下进行保存,保存不成功!");
    w->toolButton("Save")->trigger();
    EXPECT_EQ(hook.messages().size(), 2);
    EXPECT_EQ(one("SELECT COUNT(*) FROM tblCWSelfReport WHERE fName = '资产负债表'"), "1");
}

TEST_F(EditorTest, ASheetSavedShowingFormulasRunsWithItsTypesBack)
{
    // A formula cell kept as a text cell showing its formula, its number
    // type (13) in the tag; a tag on a cell without a formula stays unused.
    sheet::Workbook book;
    book.setAutoCalc(false);
    sheet::CellFormat shown;
    shown.type = sheet::celltype::Text;
    shown.tag = QStringLiteral("13");
    book.setFormat(at(2, 2), shown);
    book.setValue(at(2, 2), CellValue::text(kAcct1001));
    book.setFormula(at(2, 2), kAcct1001);
    book.setFormat(at(3, 2), shown);
    book.setValue(at(3, 2), CellValue::text(QStringLiteral("文字")));
    const qint64 id = store(QStringLiteral("显示公式"), book);

    ui::MessageHook hook;
    {
        auto design = open(id, false);
        const sheet::Workbook& b = design->fps1->workbook();
        EXPECT_EQ(b.format(at(2, 2)).type, sheet::celltype::Text);
        EXPECT_EQ(b.text(at(2, 2)), kAcct1001);
    }
    auto run = open(id, true);
    const sheet::Workbook& b = run->fps1->workbook();
    EXPECT_EQ(b.format(at(2, 2)).type, sheet::celltype::Number);
    EXPECT_EQ(b.format(at(2, 2)).tag, "13");
    EXPECT_EQ(b.displayText(at(2, 2)), "100.00");
    EXPECT_EQ(b.format(at(3, 2)).type, sheet::celltype::Text);
}

TEST_F(EditorTest, RunPreparationVisitsTheUsedArea)
{
    auto w = open(0, false);
    sheet::Workbook& book = w->fps1->workbook();
    book.setValue(at(3, 8), CellValue::number(Decimal(1)));
    EXPECT_EQ(w->prepareRun(), 24);
    book.setValue(at(1, 1), CellValue());
    EXPECT_EQ(w->prepareRun(), 24);
    book.clear();
    EXPECT_EQ(w->prepareRun(), 0);
}

TEST_F(EditorTest, LabelNamesTheCellLeftTo)
{
    const struct {
        int column;
        const char* name;
    } names[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"}, {704, "AAB"}};
    for (const auto& n : names)
        EXPECT_EQ(frmEditor::columnName(n.column), n.name) << n.column;
    EXPECT_EQ(frmEditor::cellCaption(2, 12), "B12单元格公式为：");

    auto w = open(0, false);
    w->fps1->workbook().setColumnCount(0, 702);
    w->fps1->refresh();
    for (const auto& n : names) {
        if (n.column > 702)
            continue;
        const int from = w->fps1->activeColumn();
        leave(*w, from, 1, n.column, 5);
        EXPECT_EQ(w->Label1->text(), QString::fromUtf8(n.name) + "5单元格公式为：");
        EXPECT_EQ(w->fps1->activeColumn(), n.column);
    }
}

TEST_F(EditorTest, TheBarIsWrittenIntoTheCellLeft)
{
    ui::MessageHook hook;
    auto w = open(0, false);
    sheet::Workbook& book = w->fps1->workbook();
    ASSERT_EQ(book.setFormula(at(1, 1), QStringLiteral("1+2")), "");
    w->txtFormula->setText(QStringLiteral("1+2"));

    // The same cell again: nothing happens, even with an empty bar.
    w->txtFormula->clear();
    leave(*w, 1, 1, 1, 1);
    EXPECT_EQ(book.formula(at(1, 1)), "1+2");

    // An empty bar removes the formula, the value stays.
    leave(*w, 1, 1, 2, 1);
    EXPECT_EQ(book.formula(at(1, 1)), "");
    EXPECT_EQ(book.text(at(1, 1)), "3");

    // Leaving the sheet writes the bar; bar and label stay on the cell.
    w->txtFormula->setText(QStringLiteral("B5*2"));
    const QString label = w->Label1->text();
    leave(*w, 2, 1, -1, -1);
    EXPECT_EQ(book.formula(at(1, 2)), "B5*2");
    EXPECT_EQ(w->txtFormula->text(), "B5*2");
    EXPECT_EQ(w->Label1->text(), label);

    // Through the real focus: the bar is written when the focus leaves.
    w->fps1->setActiveCell(3, 3);
    leave(*w, 2, 1, 3, 3);
    w->txtFormula->setFocus(Qt::MouseFocusReason);
    w->txtFormula->setText(QStringLiteral("7"));
    w->fps1->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(w->fps1, Qt::Key_Down);
    EXPECT_EQ(book.formula(at(3, 3)), "7");
    EXPECT_EQ(w->Label1->text(), "C4单元格公式为：");

    // A text that is no formula: its description, critical icon, the rest skipped.
    hook.clear();
    w->txtFormula->setText(QStringLiteral("1+(2"));
    const QString before = w->Label1->text();
    leave(*w, 3, 4, 5, 6);
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.last()->icon, ui::Icon::Critical);
    EXPECT_EQ(hook.last()->title, kTitle);
    EXPECT_FALSE(hook.lastText().isEmpty());
    EXPECT_EQ(w->Label1->text(), before);
    EXPECT_EQ(w->txtFormula->text(), "1+(2");
    EXPECT_EQ(book.formula(at(4, 3)), "");

    // A value typed over a formula cell replaces the formula, also once
    // the cursor has left the cell.
    ASSERT_EQ(book.setFormula(at(8, 1), QStringLiteral("10*10")), "");
    w->fps1->setActiveCell(1, 7);
    w->txtFormula->clear();
    QTest::keyClick(w->fps1, Qt::Key_Down);
    EXPECT_EQ(w->txtFormula->text(), "10*10");
    QTest::keyClicks(w->fps1, "5");
    QTest::keyClick(w->fps1->lineEditor(), Qt::Key_Return);
    EXPECT_EQ(book.formula(at(8, 1)), "");
    EXPECT_EQ(book.text(at(8, 1)), "5");
    EXPECT_EQ(w->Label1->text(), "A9单元格公式为：");
}

// A row or column inserted before a formula cell is empty: the bar shows
// the active cell as it now is, so the next move writes nothing into it,
// and a formula waiting in the bar goes with the cell it was typed for.
TEST_F(EditorTest, InsertedLinesAreEmptyAndTheBarFollowsTheCell)
{
    ui::MessageHook hook;
    const struct {
        const char* command;
        sheet::CellAddress moved; // where B4 goes
        sheet::CellAddress total; // where the SUM of B6 goes
        const char* waiting;      // a formula typed into the bar for B4 before the command
        const char* movedShows;
    } cases[] = {
        {"MenuInsertRow", at(5, 2), at(7, 2), "", "200"},
        {"MenuInsertCol", at(4, 3), at(6, 3), "", "200"},
        {"MenuInsertRow", at(5, 2), at(7, 2), "B3+1", "101"},
        {"MenuInsertCol", at(4, 3), at(6, 3), "B3+1", "101"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.waiting);
        auto w = open(0, false);
        sheet::Workbook& book = w->fps1->workbook();
        book.setValue(at(3, 2), CellValue::number(Decimal(100)));
        ASSERT_EQ(book.setFormula(at(4, 2), QStringLiteral("B3*2")), "");
        book.setValue(at(5, 2), CellValue::number(Decimal(7)));
        ASSERT_EQ(book.setFormula(at(6, 2), QStringLiteral("SUM(B3:B5)")), "");
        leave(*w, 1, 1, 2, 4);
        ASSERT_EQ(w->txtFormula->text(), "B3*2");
        if (*c.waiting)
            w->txtFormula->setText(QString::fromLatin1(c.waiting));
        w->action(c.command)->trigger();
        EXPECT_EQ(w->txtFormula->text(), "");
        EXPECT_EQ(w->Label1->text(), "B4单元格公式为：");
        // The cursor moves on, as to the total: the new cell stays empty.
        leave(*w, 2, 4, c.total.column, c.total.row);
        EXPECT_EQ(book.formula(at(4, 2)), "");
        EXPECT_TRUE(book.value(at(4, 2)).isEmpty());
        EXPECT_EQ(book.text(c.moved), c.movedShows);
        EXPECT_EQ(book.text(c.total), *c.waiting ? "208" : "307");
        EXPECT_TRUE(hook.messages().isEmpty()) << hook.lastText().toStdString();
    }
}

// What a total adds is what the cells add: a pasted figure, one typed with
// thousands separators and one fetched by REF_F are numbers; a text that is
// no figure makes the total an error value instead of leaving it out.
TEST_F(EditorTest, FiguresPastedTypedOrFetchedAreSummedWhole)
{
    sheet::Workbook source;
    source.setValue(at(2, 2), CellValue::number(*Decimal::parse("12345.67")));
    source.setValue(at(2, 3), CellValue::number(*Decimal::parse("24691.34")));
    store(QStringLiteral("来源表"), source);
    ui::MessageHook hook;
    auto w = open(0, false);
    sheet::Workbook& book = w->fps1->workbook();

    type(*w, 1, 1, "5");
    leave(*w, 1, 2, 1, 1);
    w->copyCell();
    leave(*w, 1, 1, 1, 2);
    w->pasteCell();
    type(*w, 1, 3, "1,234.50");
    ASSERT_EQ(book.setFormula(at(8, 2), QStringLiteral("REF_F(\"来源表\",\"B2\",\"1\")")), "");
    ASSERT_EQ(book.setFormula(at(8, 3), QStringLiteral("REF_F(\"来源表\",\"C2\",\"1\")")), "");
    const struct {
        const char* formula;
        const char* shown;
    } cases[] = {
        {"SUM(A1:A2)", "10"},          {"A1+A2", "10"},
        {"SUM(A1:A3)", "1244.5"},      {"A1+A2+A3", "1244.5"},
        {"SUM(B8:C8)", "37037.01"},    {"B8+C8", "37037.01"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(book.setFormula(at(10, 1), QString::fromLatin1(c.formula)), "") << c.formula;
        EXPECT_EQ(book.displayText(at(10, 1)).toStdString(), c.shown) << c.formula;
    }
    type(*w, 1, 4, "合计");
    ASSERT_EQ(book.setFormula(at(10, 1), QStringLiteral("SUM(A1:A4)")), "");
    EXPECT_EQ(book.displayText(at(10, 1)), "#VALUE!");
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.lastText().toStdString();

    // A text that no number cell can hold is not pasted into one.
    sheet::CellFormat number;
    number.type = sheet::celltype::Number;
    book.setFormat(at(2, 1), number);
    QApplication::clipboard()->setText(QStringLiteral("abc"));
    leave(*w, 1, 4, 1, 2);
    w->pasteCell();
    EXPECT_EQ(book.value(at(2, 1)), CellValue::number(Decimal(5)));
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(hook.lastText(), "剪贴板中的内容“abc”不能放入这个单元格，没有粘贴。");
    EXPECT_EQ(hook.last()->icon, ui::Icon::Warning);
}

// 新增 after a stored report: neither its header nor its footer comes
// along, and the placeholders print the user's values from the start.
TEST_F(EditorTest, ANewReportStartsWithoutTheHeaderOfTheReportBefore)
{
    sheet::Workbook old;
    const qint64 id = store(QStringLiteral("旧表"), old);
    conn().execute("UPDATE tblCWSelfReport SET fHeader = '/l旧页眉/n', fFooter = '/r旧页脚/n' WHERE noid = ?", {id});
    common::setUserValue("QzCW", "ParamValue", "Value3", QStringLiteral("张三"));
    ui::MessageHook hook;
    {
        auto stored = open(id, false);
        EXPECT_EQ(stored->fps1->workbook().printSettings().header, "/l旧页眉/n");
    }
    auto w = open(0, false);
    const sheet::PrintSettings& p = w->fps1->workbook().printSettings();
    EXPECT_EQ(p.header, "");
    EXPECT_EQ(p.footer, "");
    EXPECT_EQ(p.placeholders.operatorName, "张三");
    {
        headerfooter editor(w->printTarget());
        EXPECT_EQ(editor.fpSpread1->text(1, 1), "");
        editor.Option3_Click(1);
        EXPECT_EQ(editor.fpSpread1->text(1, 5), "");
        editor.Option3_Click(0);
        editor.fpSpread1->setText(1, 1, QStringLiteral("制表：&operator"));
        editor.cmdXPOK_Click();
    }
    const QVector<sheet::HeaderLine> printed = sheet::printedHeaderLines(p.header, p.placeholders);
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0].parts[0].printedText(1), "制表：张三");
    EXPECT_TRUE(sheet::printedHeaderLines(p.footer, p.placeholders).isEmpty());
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.lastText().toStdString();
}

TEST_F(EditorTest, FontBoxesShowTheCellAndApplyAChoice)
{
    auto w = open(0, false);
    sheet::Workbook& book = w->fps1->workbook();
    ASSERT_GT(w->list1->count(), 0);
    ASSERT_EQ(w->list2->count(), 68);
    EXPECT_EQ(w->list2->itemText(0), " 5");
    EXPECT_EQ(w->list2->itemText(67), " 72");

    sheet::CellFormat f;
    f.fontSize = 10.5;
    f.fontName = w->list1->itemText(0);
    book.setFormat(at(2, 1), f);
    f.fontSize = 11.5;
    book.setFormat(at(3, 1), f);
    f.fontSize = 80;
    f.fontName = QStringLiteral("没有这种字体");
    book.setFormat(at(4, 1), f);

    QTest::keyClick(w->fps1, Qt::Key_Down); // A2: 10.5
    EXPECT_EQ(w->list2->currentText(), " 10");
    EXPECT_EQ(w->list1->currentText(), w->list1->itemText(0));
    EXPECT_EQ(book.format(at(2, 1)).fontSize, 10.5);
    QTest::keyClick(w->fps1, Qt::Key_Down); // A3: 11.5, a half to the even one
    EXPECT_EQ(w->list2->currentText(), " 12");
    QTest::keyClick(w->fps1, Qt::Key_Down); // A4: 80 and an unknown font keep the entries
    EXPECT_EQ(w->list2->currentText(), " 12");
    EXPECT_EQ(w->list1->currentText(), w->list1->itemText(0));
    EXPECT_EQ(book.format(at(4, 1)).fontSize, 80);

    // A 2 x 3 block takes " 12"; cells outside it do not.
    w->fps1->setActiveCell(2, 6);
    w->fps1->setSelection({2, 6, 4, 7});
    w->list2_Click(w->list2->findText(" 12"));
    for (int row = 6; row <= 7; ++row)
        for (int column = 2; column <= 4; ++column)
            EXPECT_EQ(book.format(at(row, column)).fontSize, 12) << row << "," << column;
    EXPECT_EQ(book.format(at(8, 2)).fontSize, 0);
    // Without a block the active cell alone takes a name.
    w->fps1->setActiveCell(5, 9);
    w->List1_click(w->list1->count() - 1);
    EXPECT_EQ(book.format(at(9, 5)).fontName, w->list1->itemText(w->list1->count() - 1));
    EXPECT_EQ(book.format(at(9, 6)).fontName, "");
}

TEST_F(EditorTest, RightClickOpensTheEditMenuLeftDoesNot)
{
    auto w = open(0, false);
    const QPoint p = w->fps1->cellRect(2, 2).center();
    QTest::mouseClick(w->fps1->viewport(), Qt::LeftButton, {}, p);
    EXPECT_FALSE(w->MenuEdit->isVisible());
    QTest::mouseClick(w->fps1->viewport(), Qt::RightButton, {}, p);
    EXPECT_TRUE(w->MenuEdit->isVisible());
    // The visible items in order; the four hidden ones stay hidden.
    QStringList shown;
    for (QAction* a : w->MenuEdit->actions())
        if (a->isVisible() && !a->isSeparator())
            shown << a->text();
    EXPECT_EQ(shown.first(), "整行插入");
    EXPECT_EQ(shown.last(), "设置边框");
    EXPECT_EQ(shown.size(), 18);
    EXPECT_FALSE(w->action("MenuInsertCellsAcross")->isVisible());
    w->MenuEdit->close();
}

TEST_F(EditorTest, SaveGoesThroughTheStorage)
{
    ui::MessageHook hook;
    auto w = open(0, false);
    sheet::Workbook& book = w->fps1->workbook();
    book.setValue(at(1, 1), CellValue::text(QStringLiteral("标题")));

    QTest::keyClick(w->fps1, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(hook.lastText(), "报表名称不能为空！");
    EXPECT_TRUE(w->txtReportName->hasFocus());

    // The box holds what the name's column holds.
    w->txtReportName->insert(QString(101, QChar(0x8868)));
    EXPECT_EQ(w->txtReportName->text().size(), 100);
    w->txtReportName->setText(QStringLiteral("利润表"));
    w->action("MenuFileSave")->trigger();
    EXPECT_EQ(hook.lastText(), "报表保存成功!");
    const qint64 id = reportState().reportId;
    EXPECT_GT(id, 0);
    w->toolButton("Save")->trigger();
    EXPECT_EQ(hook.lastText(), "报表修改成功!");
    EXPECT_EQ(one("SELECT COUNT(*) FROM tblCWSelfReport"), "1");
    w.reset();

    // Reopened: the sheet as saved.
    auto again = open(id, false);
    EXPECT_EQ(again->fps1->workbook().text(at(1, 1)), "标题");
    again.reset();

    // An unreadable stored sheet cannot be saved over.
    conn().execute("UPDATE tblCWSelfReport SET fFileContent = ? WHERE noid = ?", {QByteArray("damaged"), id});
    hook.clear();
    auto broken = open(id, false);
    EXPECT_EQ(hook.messages().size(), 1);
    EXPECT_EQ(broken->txtReportName->text(), "利润表");
    broken->action("MenuFileSave")->trigger();
    EXPECT_EQ(hook.lastText(), "报表内容读取失败,不能保存!");
    EXPECT_EQ(conn().query("SELECT fFileContent FROM tblCWSelfReport").toBytes(0, "fFileContent"),
              QByteArray("damaged"));
}

TEST_F(EditorTest, EveryCommandIsOffered)
{
    auto w = open(0, false);
    for (const char* name : {"MenuFileSave", "MenuRecalculate", "MenuFileClose", "MenuFileExit", "MenuFormula",
                             "MenuBold", "MenuCellBorder", "MenuImpoertSpreadFile", "MenuEmportSpreadFile",
                             "MenuImportExcelFile", "MenuExportExcel",
                             "MenuPreview", "MenuPrint", "MenuShowDate", "MenuShowFormula"})
        EXPECT_TRUE(w->action(name)->isEnabled()) << name;
    EXPECT_EQ(w->action("MenuFormula")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_G));
    // The format buttons show the active cell's format.
    sheet::CellFormat f;
    f.bold = true;
    f.hAlign = 2;
    w->fps1->workbook().setFormat(at(2, 1), f);
    QTest::keyClick(w->fps1, Qt::Key_Down);
    EXPECT_TRUE(w->toolButton("Bold")->isChecked());
    EXPECT_TRUE(w->toolButton("Middle")->isChecked());
    EXPECT_FALSE(w->toolButton("Left")->isChecked());
    EXPECT_FALSE(w->toolButton("Italic")->isChecked());
    // 关闭 closes the window; Escape does not.
    QTest::keyClick(w->fps1, Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    w->action("MenuFileClose")->trigger();
    EXPECT_FALSE(w->isVisible());
}

} // namespace
