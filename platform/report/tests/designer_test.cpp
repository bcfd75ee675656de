#include "platform/report/designer.h"
#include "platform/report/gridtemplate.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace qz;
using namespace qz::report;

namespace {

Template ledger()
{
    GridTemplateSpec s;
    s.title = QStringLiteral("明细分类账");
    s.headerTexts = {QStringLiteral("单位名称:"), QString()};
    s.footerTexts = {QStringLiteral("制表人:")};
    for (const char* title : {"日期", "摘要", "借方"}) {
        GridTemplateColumn c;
        c.title = QString::fromUtf8(title);
        c.width = 2000;
        s.columns.append(c);
    }
    s.columns[2].type = FieldType::Money;
    return gridTemplate(s);
}

// A designer shown on screen over a report holding the ledger template.
struct Fixture {
    Report report;
    ReportDesigner designer;
    Fixture()
    {
        report.setTemplate(ledger());
        designer.setReport(&report);
        designer.resize(1400, 900);
        designer.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&designer));
    }
    DesignCanvas* canvas() { return designer.canvas(); }
    template <typename W>
    W* editor(const char* name)
    {
        W* w = designer.properties()->findChild<W*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void click(const QPointF& at) { QTest::mouseClick(canvas(), Qt::LeftButton, {}, at.toPoint()); }
    void drag(const QPointF& from, const QPointF& to)
    {
        QTest::mousePress(canvas(), Qt::LeftButton, {}, from.toPoint());
        QTest::mouseMove(canvas(), to.toPoint());
        QTest::mouseRelease(canvas(), Qt::LeftButton, {}, to.toPoint());
    }
    // Chinese arrives through the input method, as a commit string
    void type(QLineEdit* e, const QString& text)
    {
        e->selectAll();
        QInputMethodEvent ev;
        ev.setCommitString(text);
        QApplication::sendEvent(e, &ev);
    }
};

} // namespace

TEST(Designer, EditCommitSaveAndReloadShowsTheEdit)
{
    Fixture f;
    // a column chosen with the mouse, retitled in the property panel
    f.click(f.canvas()->columnRect(1).center());
    ASSERT_EQ(f.designer.properties()->currentPage(), "column");
    f.type(f.editor<QLineEdit>("columnTitle"), QStringLiteral("凭证摘要"));
    f.editor<QCheckBox>("blankWhenZero")->setChecked(true);
    // the header's second control chosen and its text changed
    f.click(f.canvas()->controlRect(false, 0, 1).center());
    ASSERT_EQ(f.designer.properties()->currentPage(), "control");
    f.type(f.editor<QLineEdit>("controlText"), QStringLiteral("核算单位："));
    // the report's template is untouched until the commit
    EXPECT_EQ(f.report.tpl().grid.columns[1].title, "摘要");
    f.designer.commit();

    Report back;
    ASSERT_TRUE(back.loadFromBytes(f.report.saveToBytes()));
    EXPECT_EQ(back.tpl().grid.columns[1].title, "凭证摘要");
    EXPECT_TRUE(back.tpl().grid.columns[1].blankWhenZero);
    EXPECT_EQ(back.headerControl(1, 2)->text, "核算单位：");
    EXPECT_EQ(back.tpl(), f.designer.state()->tpl());

    // a designer opened on the reloaded report shows it
    ReportDesigner again;
    again.setReport(&back);
    again.state()->select(DesignSelection{DesignSelection::Column, -1, false, 1});
    EXPECT_EQ(again.properties()->findChild<QLineEdit*>("columnTitle")->text(), "凭证摘要");
}

TEST(Designer, MouseMovesResizesAndSelects)
{
    Fixture f;
    const double s = f.canvas()->scale();
    const QRectF control = f.canvas()->controlRect(false, 0, 1);
    const QRectF before = f.report.tpl().headers[0].controls[1].rect;

    // moving a control by 30 pixels right and 15 up: snapped to 10 twips
    f.drag(control.center(), control.center() + QPointF(30, -15));
    const QRectF moved = f.designer.state()->tpl().headers[0].controls[1].rect;
    EXPECT_NEAR(moved.left(), before.left() + 30 / s, 5.01);
    EXPECT_NEAR(moved.top(), before.top() - 15 / s, 5.01);
    EXPECT_EQ(moved.size(), before.size());
    EXPECT_EQ(std::fmod(moved.left(), 10), 0);
    // the panel follows
    EXPECT_EQ(f.editor<QDoubleSpinBox>("controlLeft")->value(), moved.left());

    // the corner handle resizes it
    const QRectF now = f.canvas()->controlRect(false, 0, 1);
    f.drag(now.bottomRight(), now.bottomRight() + QPointF(-20, 6));
    const QRectF resized = f.designer.state()->tpl().headers[0].controls[1].rect;
    EXPECT_EQ(resized.topLeft(), moved.topLeft());
    EXPECT_NEAR(resized.width(), moved.width() - 20 / s, 5.01);

    // a column's right edge sets its width
    const QRectF col = f.canvas()->columnRect(0);
    f.drag(QPointF(col.right(), col.center().y()), QPointF(col.right() + 40, col.center().y()));
    EXPECT_NEAR(f.designer.state()->tpl().grid.columns[0].width, 2000 + 40 / s, 5.01);
    EXPECT_EQ(f.designer.state()->selection().kind, DesignSelection::Column);

    // a footer's lower edge sets its height
    const QRectF footer = f.canvas()->sectionRect(true, 0);
    const double height = f.designer.state()->tpl().footers[0].height;
    f.drag(QPointF(footer.center().x(), footer.bottom()), QPointF(footer.center().x(), footer.bottom() + 20));
    EXPECT_NEAR(f.designer.state()->tpl().footers[0].height, height + 20 / s, 5.01);
    EXPECT_EQ(f.designer.properties()->currentPage(), "section");

    // the caption of the grid selects the grid, a click beside everything selects nothing
    f.click(f.canvas()->gridRect().topLeft() + QPointF(5, -5));
    EXPECT_EQ(f.designer.properties()->currentPage(), "grid");
    f.click(QPointF(2, 2));
    EXPECT_EQ(f.designer.properties()->currentPage(), "report");

    // Delete removes the selected control, the arrow keys move one
    f.click(f.canvas()->controlRect(false, 0, 0).center());
    const QPointF at = f.designer.state()->tpl().headers[0].controls[0].rect.topLeft();
    QTest::keyClick(f.canvas(), Qt::Key_Right);
    EXPECT_EQ(f.designer.state()->tpl().headers[0].controls[0].rect.topLeft(), at + QPointF(10, 0));
    const int controls = int(f.designer.state()->tpl().headers[0].controls.size());
    QTest::keyClick(f.canvas(), Qt::Key_Delete);
    EXPECT_EQ(f.designer.state()->tpl().headers[0].controls.size(), controls - 1);
    EXPECT_EQ(f.designer.properties()->currentPage(), "report");
}

TEST(Designer, ToolbarCommandsAndControlProperties)
{
    Fixture f;
    auto act = [&](const char* name) { f.designer.toolBar()->findChild<QAction*>(QLatin1String(name))->trigger(); };
    const Template& t = f.designer.state()->tpl();

    act("addFooter"); // selected: a new second footer
    act("addSystem"); // goes into it
    ASSERT_EQ(t.footers.size(), 2);
    ASSERT_EQ(t.footers[1].controls.size(), 1);
    EXPECT_EQ(f.editor<QLineEdit>("controlText")->text(), "第%1页");
    EXPECT_TRUE(f.editor<QComboBox>("controlSystem")->isVisibleTo(&f.designer));
    EXPECT_FALSE(f.editor<QComboBox>("controlField")->isVisibleTo(&f.designer));
    f.editor<QComboBox>("controlSystem")->setCurrentIndex(2);
    f.editor<QCheckBox>("controlFormOnly")->setChecked(true);
    EXPECT_EQ(t.footers[1].controls[0].system, SystemValue::PrintDate);
    EXPECT_TRUE(t.footers[1].controls[0].formOnly);

    act("addLine"); // a line has no text, field or font
    EXPECT_FALSE(f.editor<QLineEdit>("controlText")->isVisibleTo(&f.designer));
    EXPECT_EQ(t.footers[1].controls[1].kind, ControlKind::Line);

    act("addColumn"); // the fourth column, with no field left to print
    ASSERT_EQ(t.grid.columns.size(), 4);
    EXPECT_EQ(t.grid.columns[3].title, "列4");
    f.editor<QComboBox>("columnAlign")->setCurrentIndex(2);
    EXPECT_EQ(t.grid.columns[3].align, Align::Right);
    act("remove");
    EXPECT_EQ(t.grid.columns.size(), 3);

    act("addHeader");
    f.editor<QCheckBox>("repeatOnPage")->setChecked(true);
    f.editor<QDoubleSpinBox>("sectionHeight")->setValue(900);
    EXPECT_TRUE(t.headers[1].repeatOnPage);
    EXPECT_EQ(t.headers[1].height, 900);

    f.designer.state()->select(DesignSelection{DesignSelection::Grid});
    f.editor<QDoubleSpinBox>("rowHeight")->setValue(450);
    f.editor<QCheckBox>("titleFontItalic")->setChecked(true);
    EXPECT_EQ(t.grid.rowHeight, 450);
    EXPECT_TRUE(t.grid.titleFont.italic);

    f.designer.state()->select(DesignSelection());
    f.type(f.editor<QLineEdit>("reportTitle"), QStringLiteral("日记账"));
    EXPECT_EQ(t.title, "日记账");
}

TEST(Designer, FieldListRenamesAddsAndBinds)
{
    Fixture f;
    ui::MessageHook hook;
    QTableWidget* table = f.designer.fieldList()->table();
    const Template& t = f.designer.state()->tpl();
    ASSERT_EQ(table->rowCount(), 3);
    EXPECT_EQ(table->item(2, 0)->text(), "f3");
    EXPECT_EQ(qobject_cast<QComboBox*>(table->cellWidget(2, 1))->currentText(), "金额");

    // renaming a field carries the columns bound to it along
    table->item(0, 0)->setText(QStringLiteral("fDate"));
    EXPECT_EQ(t.fields[0].name, "fDate");
    EXPECT_EQ(t.grid.columns[0].field, "fDate");
    // a name taken (in any letter case) or blank is refused with a message
    table->item(1, 0)->setText(QStringLiteral("FDATE"));
    EXPECT_EQ(hook.lastText(), "字段名不能为空，也不能与其他字段重名。");
    EXPECT_EQ(t.fields[1].name, "f2");
    EXPECT_EQ(table->item(1, 0)->text(), "f2");

    // the type chosen in the list
    qobject_cast<QComboBox*>(table->cellWidget(0, 1))->setCurrentIndex(5);
    EXPECT_EQ(t.fields[0].type, FieldType::DateTime);

    // a new field, bound by a double-click to the selected column, then added as a field box
    f.designer.fieldList()->findChild<QPushButton*>("addField")->click();
    ASSERT_EQ(t.fields.size(), 4);
    EXPECT_EQ(t.fields[3].name, "f4");
    f.designer.state()->select(DesignSelection{DesignSelection::Column, -1, false, 2});
    emit f.designer.fieldList()->fieldActivated("f4");
    EXPECT_EQ(t.grid.columns[2].field, "f4");
    EXPECT_EQ(f.editor<QComboBox>("columnField")->currentText(), "f4");
    f.designer.state()->select(DesignSelection{DesignSelection::Header, 0});
    emit f.designer.fieldList()->fieldActivated("f4");
    EXPECT_EQ(t.headers[0].controls.last().kind, ControlKind::FieldBox);
    EXPECT_EQ(t.headers[0].controls.last().field, "f4");
}

TEST(Designer, PreviewShowsTheTemplateWithoutRecords)
{
    Fixture f;
    f.report.records().append();
    f.report.records().setText("f2", QStringLiteral("不应出现"));
    f.report.records().post();
    const auto doc = f.designer.previewDocument();
    ASSERT_EQ(doc->pageCount(), 1);
    const QStringList texts = doc->pageTexts(0);
    EXPECT_TRUE(texts.contains("明细分类账"));
    EXPECT_TRUE(texts.contains("摘要"));
    EXPECT_FALSE(texts.contains("不应出现"));
    for (const PageBand& b : doc->bands(0))
        EXPECT_NE(b.kind, PageBand::Rows);

    // a designer without a report commits nothing and shows an empty template
    ReportDesigner none;
    none.setReport(nullptr);
    none.commit();
    EXPECT_TRUE(none.state()->tpl().isEmpty());
    EXPECT_EQ(none.previewDocument()->pageCount(), 1);
}
