// The windows of the library that the entry methods open. A window's file
// provides a function that shows it modally (and returns when it has
// closed); it is named here, on its own line, when the window is built.
#include "components/basic-info/windowfactory.h"

namespace qz::basicinfo {

WindowOpener builtWindow(LibraryWindow w)
{
    switch (w) {
    case LibraryWindow::BasicInfoList: return {}; // frmBasicInfoList
    case LibraryWindow::UnitList: return {};      // frmUnitList
    case LibraryWindow::JCBasicInfo: return {};   // frmJCBasicInfo
    case LibraryWindow::JCZLList: return {};      // frmJCZLList
    case LibraryWindow::HSXM: return {};          // frmHSXM
    }
    return {};
}

} // namespace qz::basicinfo
