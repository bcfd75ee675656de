#pragma once
// The print-template designer window "单据打印模板设计器": the designer
// (designer.h) over a report object of the window's own, opened modally and
// maximised by a program that hands it one template to edit. Its menu
// "文件(&F)" holds "保存" (Ctrl+S), "另存为文件" (Ctrl+A), "打印预览",
// "页面设置" and "退出" (no action); the toolbar shows "保存" (key Save),
// "预览" (Preview) and "关闭" (Exit), the one that closes the window.
//
// The window knows nothing of where the template is kept. "保存" commits the
// edits, writes the template into bytes in memory, reads them back to be
// sure they hold a template, and hands them to the host's store function,
// which keeps them (its failures are its own messages); then "保存成功!".
// "另存为文件" writes the committed template to a file the user chooses,
// replacing it only once the new file is complete: "文件导出成功!" after a
// complete write, otherwise the reason. A cancelled file dialog writes
// nothing and shows nothing. Messages carry the host's title.
#include "platform/report/designer.h"
#include "platform/report/report.h"

#include <QDialog>
#include <QMap>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;

namespace qz::report {

class TemplateDesignWindow : public QDialog {
    Q_OBJECT
public:
    struct Host {
        QString title;      // message title
        QString fileFilter; // filter of "另存为文件", as "打印模板文件(*.grf)|*.grf"
        // Keeps the template's bytes; true when kept. Shows its own messages
        // when it cannot.
        std::function<bool(const QByteArray&)> store;
    };

    explicit TemplateDesignWindow(Host host, QWidget* parent = nullptr);

    // The template to edit, as stored; bytes that cannot be read (or none)
    // leave an empty template and answer false with the reason.
    bool load(const QByteArray& bytes, QString* error = nullptr);

    QMenuBar* menuBar;
    QMenu* MenuFile;
    QToolBar* Toolbar1;
    ReportDesigner* grds1;

    // Menu items by their names (MenuSaleToModule, MenuFileSaveAS, MenuPreview,
    // MenuPrintSetup, MenuFileExit) and toolbar buttons by key.
    QAction* menuItem(const QString& name) const { return menuItems_.value(name); }
    QAction* button(const QString& key) const { return buttons_.value(key); }
    Report& report() { return report_; }

    // ---- commands ----
    // "保存": true when the host kept the template.
    bool save();
    // "另存为文件": true when the file was written.
    bool saveAs();
    // "打印预览": the template as it prints, without records.
    void preview();
    // "页面设置".
    void pageSetup();

private:
    QAction* addMenuItem(const QString& name, const QString& caption, const QKeySequence& shortcut = {});
    QAction* addButton(const QString& key, const QString& caption);

    Host host_;
    Report report_;
    QString lastFile_;
    QMap<QString, QAction*> menuItems_;
    QMap<QString, QAction*> buttons_;
};

} // namespace qz::report
