// The designer window a program hosts: what "保存" hands the host and what
// it says, the menu and toolbar it shows, loading bytes that are no template.
#include "platform/report/designerwindow.h"
#include "platform/report/grffile.h"
#include "platform/report/gridtemplate.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace qz;
using namespace qz::report;

namespace {

Template small()
{
    GridTemplateSpec s;
    s.title = QStringLiteral("总分类账");
    s.headerTexts = {QStringLiteral("单位："), QString()};
    GridTemplateColumn c;
    c.title = QStringLiteral("摘要");
    s.columns = {c};
    return gridTemplate(s);
}

TEST(TemplateDesignWindow, SaveHandsTheCommittedTemplateToTheHostAndSaysSoOnlyWhenKept)
{
    ui::MessageHook hook;
    QVector<QByteArray> kept;
    bool accept = true;
    TemplateDesignWindow w({QStringLiteral("标题"), QStringLiteral("打印模板文件(*.grf)"), [&](const QByteArray& b) {
                                kept << b;
                                return accept;
                            }, {}});
    ASSERT_TRUE(w.load(writeTemplate(small())));
    w.grds1->state()->edit().title = QStringLiteral("改");
    w.grds1->state()->touch();
    ASSERT_TRUE(w.save());
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(readTemplate(kept[0]).tpl.title, "改");
    EXPECT_EQ(hook.texts(), QStringList({"保存成功!"}));
    EXPECT_EQ(hook.last()->title, "标题");
    accept = false; // the host could not keep it: its own message, no success
    hook.clear();
    EXPECT_FALSE(w.save());
    EXPECT_TRUE(hook.messages().isEmpty());
}

TEST(TemplateDesignWindow, MenuAndToolbarAreThoseOfTheWindow)
{
    TemplateDesignWindow w({QStringLiteral("t"), QStringLiteral("打印模板文件(*.grf)"), {}, {}});
    EXPECT_EQ(w.MenuTable, nullptr); // no field list offered: no 表信息(&T)
    EXPECT_EQ(w.menuItem(QStringLiteral("MenuFieldDesc")), nullptr);
    QStringList menu;
    for (QAction* a : w.MenuFile->actions())
        menu << (a->isSeparator() ? QStringLiteral("-") : a->text() + a->shortcut().toString());
    EXPECT_EQ(menu, QStringList({"保存Ctrl+S", "另存为文件Ctrl+A", "-", "打印预览", "页面设置", "-", "退出"}));
    QStringList tools;
    for (QAction* a : w.Toolbar1->actions())
        tools << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(tools, QStringList({"保存", "-", "预览", "-", "关闭"}));
    EXPECT_EQ(w.windowTitle(), "单据打印模板设计器");
    // bytes that hold no template: an empty one to design
    QString error;
    EXPECT_FALSE(w.load("not a template", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(w.report().tpl().isEmpty());
    // without a host's store nothing is kept and nothing said
    ui::MessageHook hook;
    EXPECT_FALSE(w.save());
    EXPECT_TRUE(hook.messages().isEmpty());
}

// A host that lists the fields its templates may use gets 表信息(&T) >
// 字段描述 (Ctrl+D), which calls it over the window.
TEST(TemplateDesignWindow, AHostsFieldListIsTheTableMenu)
{
    QWidget* over = nullptr;
    TemplateDesignWindow w({QStringLiteral("t"), QStringLiteral("打印模板文件(*.grf)"), {},
                            [&](QWidget* window) { over = window; }});
    ASSERT_NE(w.MenuTable, nullptr);
    EXPECT_EQ(w.MenuTable->title(), "表信息(&T)");
    QAction* a = w.menuItem(QStringLiteral("MenuFieldDesc"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text() + a->shortcut().toString(), "字段描述Ctrl+D");
    EXPECT_EQ(w.MenuTable->actions(), QList<QAction*>({a}));
    a->trigger();
    EXPECT_EQ(over, &w);
}

} // namespace
