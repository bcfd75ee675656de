// The windows of the library that the entry methods open. A window's file
// provides a function that shows it modally (and returns when it has
// closed); it is named here, on its own line, when the window is built.
#include "components/basic-info/windowfactory.h"

#include "components/basic-info/basic-data/frmjcbasicinfo.h"
#include "components/basic-info/basic-data/frmjczllist.h"
#include "components/basic-info/item-classes/frmhsxm.h"
#include "components/basic-info/items/frmbasicinfolist.h"
#include "components/basic-info/units/frmunitlist.h"

namespace qz::basicinfo {

WindowOpener builtWindow(LibraryWindow w)
{
    switch (w) {
    case LibraryWindow::BasicInfoList: return showBasicInfoList;
    case LibraryWindow::UnitList: return showUnitList;
    case LibraryWindow::JCBasicInfo: return showJCBasicInfo;
    case LibraryWindow::JCZLList: return showJCZLList;
    case LibraryWindow::HSXM: return showFrmHSXM; // frmHSXM
    }
    return {};
}

} // namespace qz::basicinfo
