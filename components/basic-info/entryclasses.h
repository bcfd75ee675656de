#pragma once
// The library's four creatable classes (common/basicinfoentry.h gives their
// interfaces): each entry method checks its caller key, hands its arguments
// to the module state and the hand-over records, opens one window of the
// library modally through the window factory and, for the pickers, copies
// the chosen row into its result properties when the window has closed.
//
// Releasing an instance of clsBasicInfo, clsUnit or clsHSXMManage empties
// frmItem and drops the connection; releasing a clsJCZL empties frmJCZLItem
// only and leaves frmItem (and its connection string) alone.
#include "common/basicinfoentry.h"

namespace qz::basicinfo {

class clsBasicInfo final : public entry::basicinfo::clsBasicInfo {
public:
    ~clsBasicInfo() override;
    int init(const QString& strTitle, const QString& strLoginUserId, const QString& strAppPath) override;
    int mainInterface(short intFitemClassId, const QString& strFindField, const QString& strFindValue,
                      const QString& strDBConn, short intIsReturn, const QString& strSerialNo,
                      const common::ItemFilter& strParamNumber, const common::ItemFilter& strParamSQL) override;
};

class clsUnit final : public entry::basicinfo::clsUnit {
public:
    ~clsUnit() override;
    int init(const QString& strTitle, const QString& strLoginUserId, const QString& strAppPath) override;
    int mainInterface(short intIsReturn, qint32 intParentId, const QString& strSerialNo) override;
};

class clsJCZL final : public entry::basicinfo::clsJCZL {
public:
    ~clsJCZL() override;
    int init(const QString& strTitle, const QString& strLoginUserId, const QString& strAppPath) override;
    int mainInterface(const QString& strDBConnection, const QString& strSerialNo) override;
    int mainSingleInterface(short intIsReturn, short intFitemClassId, const QString& strDBConnection,
                            const QString& strSerialNo) override;
};

class clsHSXMManage final : public entry::basicinfo::clsHSXMManage {
public:
    ~clsHSXMManage() override;
    int init(const QString& strTitle, const QString& strLoginUserId, const QString& strAppPath) override;
    int mainInterface(const QString& strSerialNo) override;
};

// The item search the entry method hands to the item list: the item's code
// or its name contains the search text (an empty text admits every item),
// and the caller's further condition.
common::ItemFilter itemSearchFilter(const QString& strFindValue, const common::ItemFilter& strParamSQL);

// Registers the four classes by class id, with the question which of their
// entry methods has its window in this build. Each program that offers the
// library's commands calls it once at start-up.
void registerEntryClasses();

} // namespace qz::basicinfo
