/*
 * Carries a call from a caller into one modal window of the library and brings the picked row
 * back. An entry method first compares the caller key, then writes its arguments into the shared
 * module state and the hand-over records, and only then opens the window, since the windows read
 * their input from there. The pickers copy the return fields into the instance's properties before
 * the record is emptied, because unloading wipes those fields too. As the state belongs to the
 * module and not to the instance, two instances share the same records.
 */
#include "components/basic-info/entryclasses.h"

#include "common/callerkeys.h"
#include "common/entryclasses.h"
#include "components/basic-info/item-classes/classrow.h"
#include "components/basic-info/mdlmain.h"
#include "platform/ui/messagebox.h"

#include <QApplication>

namespace qz::basicinfo {

namespace {

using common::ItemCondition;
using common::ItemFilter;

// Compares the whole text, case included, after decoding the key as UTF-8. On a mismatch the entry
// methods return 0 before touching the module state, and they also return 0 after a normal run, so
// the return value does not tell the two apart.
bool keyMatches(const QString& strSerialNo, const char* key)
{
    return strSerialNo == QString::fromUtf8(key);
}

// The window the caller works in: the parent of the library's modal windows
// and messages.
QWidget* caller()
{
    // Null when no window of this application is active, so pass the result on as a parent but do
    // not dereference it.
    return QApplication::activeWindow();
}

// The entry methods here ignore the result: they go on to copy the return fields and tidy up
// whether or not a window was shown.
bool showWindow(LibraryWindow w)
{
    ModuleState& g = state();
    return g.windows.showModal(w, caller(), g.gTitle);
}

// The end of clsBasicInfo, clsUnit and clsHSXMManage: frmItem emptied, the
// connection object dropped.
void releaseItemRecord()
{
    // The connection string is emptied along with the rest, so an entry method has to write
    // txtDBConnection again before the next database access.
    state().frmItem.unload();
    state().closeDB();
}

} // namespace

// Builds the condition as (fNumber contains text or fName contains text) joined with strParamSQL.
// For the text "01" an item with the code "A01" passes the first part, whatever its name, and must
// still meet the caller's condition.
ItemFilter itemSearchFilter(const QString& strFindValue, const ItemFilter& strParamSQL)
{
    ItemFilter f;
    f.whereAny({ItemCondition{QStringLiteral("fNumber"), ItemCondition::Op::Contains, strFindValue, {}},
                ItemCondition{QStringLiteral("fName"), ItemCondition::Op::Contains, strFindValue, {}}});
    f += strParamSQL;
    return f;
}

// ---------------------------------------------------------------- clsBasicInfo

clsBasicInfo::~clsBasicInfo()
{
    releaseItemRecord();
}

int clsBasicInfo::init(const QString& strTitle, const QString& strLoginUserId, const QString& strAppPath)
{
    return state().init(strTitle, strLoginUserId, strAppPath);
}

// Fills the state and frmItem, looks up the class's name and table, shows the list and copies the
// picked row out. A database error ends the call with a message before the list opens.
int clsBasicInfo::mainInterface(short intFitemClassId, const QString& strFindField, const QString& strFindValue,
                                const QString& strDBConn, short intIsReturn, const QString& strSerialNo,
                                const ItemFilter& strParamNumber, const ItemFilter& strParamSQL)
{
    if (!keyMatches(strSerialNo, callerkeys::kBasicInfoItems))
        return 0;
    ModuleState& g = state();
    // Class 3 gives "Y3"; clsUnit writes the same form as the fixed text "Y7".
    g.gRightArea = QStringLiteral("Y") + QString::number(intFitemClassId);
    // Only class 3 takes the caller's strParamNumber; other classes get an empty filter, which
    // also clears one left by an earlier call.
    g.gParamNumber = intFitemClassId == 3 ? strParamNumber : ItemFilter();
    g.gNewAfterSave = true;
    g.gFindByName = strFindField == QLatin1String("fName") ? 1 : 0;
    setFitemClassId(intFitemClassId);

    FrmItem& f = g.frmItem;
    f.txtDBConnection = strDBConn;
    f.paramFilter = itemSearchFilter(strFindValue, strParamSQL);
    // With a search text the list starts in its search view, without one in the group tree.
    f.txtStatus = strFindValue.isEmpty() ? QStringLiteral("0") : QStringLiteral("1");
    f.txtFItemClassId = QString::number(intFitemClassId);
    f.txtFindValue = strFindValue;
    f.txtIsReturn = QString::number(intIsReturn);
    // Without this, a list closed with no choice could hand back the row picked in an earlier
    // call.
    f.clearReturn();

    // The class's name and table. A class without a row leaves them empty;
    // the list still opens and its own queries report what is missing.
    QWidget* parent = caller();
    try {
        // Needs txtDBConnection, set above, because opening the connection reads it from frmItem.
        Scope s(g);
        const std::optional<ItemClassRow> row = readItemClassRow(s.conn(), intFitemClassId);
        setFItemName(row ? row->fItemName : QString());
        setFTableName(row ? row->fItemTable : QString());
        f.txtFName = fItemName();
        f.txtTable = fTableName();
    } catch (const db::DbError& e) {
        // Dropped before the message, so that no connection is held while the box waits for the
        // user.
        g.closeDB();
        ui::critical(parent, g.gTitle, e.text());
        return 0;
    }
    g.closeDB();
    g.gItemClassName = fItemName();

    showWindow(LibraryWindow::BasicInfoList);
    // f refers to the shared record, so these copies must come before releaseItemRecord empties
    // it.
    setFNumber(f.txtReturnNumber);
    setFItemId(f.txtReturnItemId);
    setFName(f.txtReturnName);
    releaseItemRecord();
    return 0;
}

// ---------------------------------------------------------------- clsUnit

clsUnit::~clsUnit()
{
    releaseItemRecord();
}

int clsUnit::init(const QString& strTitle, const QString& strLoginUserId, const QString& strAppPath)
{
    return state().init(strTitle, strLoginUserId, strAppPath);
}

// Works like clsBasicInfo::mainInterface with the class fixed to 7 and its caption and table
// written here, so no class row is read. The connection string comes from the instance's
// DBConnection property, which the caller must set beforehand.
int clsUnit::mainInterface(short intIsReturn, qint32 intParentId, const QString& strSerialNo)
{
    if (!keyMatches(strSerialNo, callerkeys::kBasicInfoUnits))
        return 0;
    ModuleState& g = state();
    g.gRightArea = QStringLiteral("Y7");
    g.gUserRight = UserRight();
    FrmItem& f = g.frmItem;
    f.clearReturn();
    f.txtFName = QStringLiteral("计量单位");
    f.txtFItemClassId = QStringLiteral("7");
    f.txtTable = QStringLiteral("tblMeasureUnit");
    f.txtDBConnection = DBConnection();
    f.txtIsReturn = QString::number(intIsReturn);
    f.txtUnitParentId = QString::number(intParentId);

    showWindow(LibraryWindow::UnitList);
    setFNumber(f.txtReturnNumber);
    setFItemId(f.txtReturnItemId);
    setFName(f.txtReturnName);
    releaseItemRecord();
    return 0;
}

// ---------------------------------------------------------------- clsJCZL

clsJCZL::~clsJCZL()
{
    state().frmJCZLItem.unload();
}

int clsJCZL::init(const QString& strTitle, const QString& strLoginUserId, const QString& strAppPath)
{
    return state().init(strTitle, strLoginUserId, strAppPath);
}

// Copies nothing back. frmJCZLItem stays filled after the window closes and is emptied when the
// instance is released.
int clsJCZL::mainInterface(const QString& strDBConnection, const QString& strSerialNo)
{
    if (!keyMatches(strSerialNo, callerkeys::kBasicInfoData))
        return 0;
    ModuleState& g = state();
    g.gRightArea = QStringLiteral("Z");
    g.gUserRight = UserRight();
    g.frmJCZLItem.txtCallType = QStringLiteral("1");
    g.frmItem.txtDBConnection = strDBConnection;
    showWindow(LibraryWindow::JCBasicInfo);
    return 0;
}

// Opens the list of a single basic-data type and returns the chosen entry. The three result fields
// are cleared first, so closing the list without a choice does not return an older entry.
int clsJCZL::mainSingleInterface(short intIsReturn, short intFitemClassId, const QString& strDBConnection,
                                 const QString& strSerialNo)
{
    if (!keyMatches(strSerialNo, callerkeys::kBasicInfoDataPick))
        return 0;
    ModuleState& g = state();
    FrmJCZLItem& j = g.frmJCZLItem;
    j.txtFName.clear();
    j.txtFnumber.clear();
    j.txtFItemId.clear();
    g.gRightArea = QStringLiteral("Z");
    g.gUserRight = UserRight();
    j.txtIsReturn = QString::number(intIsReturn);
    j.txtCallType = QStringLiteral("2");
    g.frmItem.txtDBConnection = strDBConnection;
    j.txtFItemClassId = QString::number(intFitemClassId);

    showWindow(LibraryWindow::JCZLList);
    setFName(j.txtFName);
    setFNumber(j.txtFnumber);
    setFItemId(j.txtFItemId);
    // Has to follow the three copies above, as j is the shared record itself.
    j.unload();
    return 0;
}

// ---------------------------------------------------------------- clsHSXMManage

clsHSXMManage::~clsHSXMManage()
{
    releaseItemRecord();
}

int clsHSXMManage::init(const QString& strTitle, const QString& strLoginUserId, const QString& strAppPath)
{
    return state().init(strTitle, strLoginUserId, strAppPath);
}

// Takes the connection from the DBConnection property and copies nothing back, since the class
// manager picks no row.
int clsHSXMManage::mainInterface(const QString& strSerialNo)
{
    if (!keyMatches(strSerialNo, callerkeys::kBasicInfoClasses))
        return 0;
    ModuleState& g = state();
    g.gRightArea = QStringLiteral("Y");
    g.gUserRight = UserRight();
    g.frmItem.txtDBConnection = DBConnection();
    showWindow(LibraryWindow::HSXM);
    releaseItemRecord();
    return 0;
}

// ---------------------------------------------------------------- registration

void registerEntryClasses()
{
    namespace eb = entry::basicinfo;
    entry::registerClass<eb::clsBasicInfo>([] { return std::make_unique<clsBasicInfo>(); });
    entry::registerClass<eb::clsUnit>([] { return std::make_unique<clsUnit>(); });
    entry::registerClass<eb::clsJCZL>([] { return std::make_unique<clsJCZL>(); });
    entry::registerClass<eb::clsHSXMManage>([] { return std::make_unique<clsHSXMManage>(); });

    // Captures w by value because the returned function outlives this call. It asks the window
    // factory when queried, not at registration, and ignores the method name, since these classes
    // have one window each.
    auto opens = [](LibraryWindow w) { return [w](const QString&) { return state().windows.has(w); }; };
    entry::registerWindowQuery<eb::clsBasicInfo>(opens(LibraryWindow::BasicInfoList));
    entry::registerWindowQuery<eb::clsUnit>(opens(LibraryWindow::UnitList));
    // clsJCZL has two entry methods with different windows, so here the method name decides; a
    // name other than mainSingleInterface is answered for JCBasicInfo.
    entry::registerWindowQuery<eb::clsJCZL>([](const QString& method) {
        return state().windows.has(method == QLatin1String("mainSingleInterface") ? LibraryWindow::JCZLList
                                                                                  : LibraryWindow::JCBasicInfo);
    });
    entry::registerWindowQuery<eb::clsHSXMManage>(opens(LibraryWindow::HSXM));
}

} // namespace qz::basicinfo
