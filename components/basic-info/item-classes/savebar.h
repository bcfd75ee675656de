#pragma once
// The toolbar of the class manager's field windows: "保存" (key "Save") and
// "关闭" (key "Exit", closes the window), above the window's grid.
class QAction;
class QDialog;
class QToolBar;

namespace qz::basicinfo {

struct SaveBar {
    QToolBar* toolbar;
    QAction* save;
    QAction* exit;
};

// Makes the toolbar in window and lets "关闭" close it.
SaveBar makeSaveBar(QDialog* window);

} // namespace qz::basicinfo
