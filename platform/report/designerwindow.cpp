/*
 * Builds the designer window around one report object and moves templates in and out of it. load()
 * fills the report from bytes and shows it in the designer; save() and saveAs() first commit the
 * designer's edits into the report, then write it to the host or to a file. Menu items and toolbar
 * buttons lead to the same commands and are also kept in maps, so they can be looked up by name.
 */
#include "platform/report/designerwindow.h"

#include "platform/report/grffile.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/savedialog.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace qz::report {

TemplateDesignWindow::TemplateDesignWindow(Host host, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint), host_(std::move(host))
{
    setObjectName(QStringLiteral("frmUserDesign"));
    setWindowTitle(QStringLiteral("单据打印模板设计器"));
    setWindowState(Qt::WindowMaximized);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    menuBar = new QMenuBar(this);
    // The layout places a menu bar above its contents, outside the zero margins and the widget
    // order.
    layout->setMenuBar(menuBar);
    MenuFile = menuBar->addMenu(QStringLiteral("文件(&F)"));
    MenuFile->setObjectName(QStringLiteral("MenuFile"));
    connect(addMenuItem(QStringLiteral("MenuSaleToModule"), QStringLiteral("保存"), QKeySequence(QStringLiteral("Ctrl+S"))),
            &QAction::triggered, this, [this] { save(); });
    connect(addMenuItem(QStringLiteral("MenuFileSaveAS"), QStringLiteral("另存为文件"), QKeySequence(QStringLiteral("Ctrl+A"))),
            &QAction::triggered, this, [this] { saveAs(); });
    MenuFile->addSeparator();
    connect(addMenuItem(QStringLiteral("MenuPreview"), QStringLiteral("打印预览")), &QAction::triggered, this,
            &TemplateDesignWindow::preview);
    connect(addMenuItem(QStringLiteral("MenuPrintSetup"), QStringLiteral("页面设置")), &QAction::triggered, this,
            &TemplateDesignWindow::pageSetup);
    MenuFile->addSeparator();
    addMenuItem(QStringLiteral("MenuFileExit"), QStringLiteral("退出")); // no action
    if (host_.fieldDescription) {
        MenuTable = menuBar->addMenu(QStringLiteral("表信息(&T)"));
        MenuTable->setObjectName(QStringLiteral("MenuTable"));
        connect(addMenuItem(QStringLiteral("MenuFieldDesc"), QStringLiteral("字段描述"),
                            QKeySequence(QStringLiteral("Ctrl+D")), MenuTable),
                &QAction::triggered, this, [this] { host_.fieldDescription(this); });
    }

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(addButton(QStringLiteral("Save"), QStringLiteral("保存")), &QAction::triggered, this, [this] { save(); });
    Toolbar1->addSeparator();
    connect(addButton(QStringLiteral("Preview"), QStringLiteral("预览")), &QAction::triggered, this,
            &TemplateDesignWindow::preview);
    Toolbar1->addSeparator();
    // Closing ends the dialog as rejected, even after a successful save, so the dialog result does
    // not tell a caller whether the template was kept; the store function does.
    connect(addButton(QStringLiteral("Exit"), QStringLiteral("关闭")), &QAction::triggered, this, &QDialog::reject);
    layout->addWidget(Toolbar1);

    grds1 = new ReportDesigner(this);
    grds1->setObjectName(QStringLiteral("grds1"));
    // The stretch of 1 gives the designer all the height the toolbar leaves.
    layout->addWidget(grds1, 1);
    grds1->setReport(&report_);
}

QAction* TemplateDesignWindow::addMenuItem(const QString& name, const QString& caption, const QKeySequence& shortcut,
                                           QMenu* menu)
{
    // With no menu given the item goes into MenuFile, which must therefore exist before the first
    // call.
    QAction* a = ui::addMenuItem(menu ? menu : MenuFile, this, name, caption, shortcut);
    menuItems_.insert(name, a);
    return a;
}

QAction* TemplateDesignWindow::addButton(const QString& key, const QString& caption)
{
    QAction* a = Toolbar1->addAction(caption);
    a->setObjectName(key);
    buttons_.insert(key, a);
    return a;
}

bool TemplateDesignWindow::load(const QByteArray& bytes, QString* error)
{
    const bool ok = report_.loadFromBytes(bytes, error);
    // Done whether or not the read succeeded, so the designer shows what the report holds now.
    grds1->setReport(&report_);
    return ok;
}

bool TemplateDesignWindow::save()
{
    // Must come before the bytes are made, or edits still pending in the designer would be missing
    // from them.
    grds1->commit();
    const QByteArray bytes = report_.saveToBytes();
    // What is kept must read back as this template; otherwise nothing is kept.
    const TemplateRead back = readTemplate(bytes);
    if (!back.ok()) {
        ui::warn(this, host_.title, QStringLiteral("打印模板无法保存：%1").arg(back.error));
        return false;
    }
    // An empty std::function throws when called, so a host without a store gets a plain false. No
    // message is shown here because the host reports its own failures.
    if (!host_.store || !host_.store(bytes))
        return false;
    ui::info(this, host_.title, QStringLiteral("保存成功!"));
    return true;
}

bool TemplateDesignWindow::saveAs()
{
    const QString path = ui::askSaveFile(this, host_.fileFilter, QStringLiteral("grf"), lastFile_);
    // A blank path counts as a cancelled dialog and leaves the remembered path and the pending
    // edits as they were.
    if (path.trimmed().isEmpty())
        return false;
    // Remembered before the write, so the next dialog is offered this path even if writing fails.
    lastFile_ = path;
    grds1->commit();
    QString error;
    if (!report_.saveToFile(path, &error)) {
        ui::warn(this, host_.title, error);
        return false;
    }
    ui::info(this, host_.title, QStringLiteral("文件导出成功!"));
    return true;
}

void TemplateDesignWindow::preview()
{
    grds1->preview();
}

void TemplateDesignWindow::pageSetup()
{
    // Page settings changed here reach the host only through a later save().
    grds1->pageSetup();
}

} // namespace qz::report
