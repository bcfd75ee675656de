/*
 * Builds the save and close toolbar for a dialog, which owns the toolbar as its Qt parent; closing
 * is wired here, while saving is left for the caller to connect.
 */
#include "components/basic-info/item-classes/savebar.h"

#include <QDialog>
#include <QStyle>
#include <QToolBar>

namespace qz::basicinfo {

SaveBar makeSaveBar(QDialog* window)
{
    SaveBar bar;
    bar.toolbar = new QToolBar(window);
    bar.toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    QStyle* style = window->style();
    bar.save = bar.toolbar->addAction(style->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("保存"));
    bar.save->setObjectName(QStringLiteral("Save"));
    bar.exit = bar.toolbar->addAction(style->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("关闭"));
    bar.exit->setObjectName(QStringLiteral("Exit"));
    // Closing goes through reject, so the dialog ends with the Rejected result.
    QObject::connect(bar.exit, &QAction::triggered, window, &QDialog::reject);
    return bar;
}

} // namespace qz::basicinfo
