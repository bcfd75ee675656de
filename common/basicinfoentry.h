#pragma once
// Entry classes of the basic-information library (accounting items, units,
// basic data and their pickers): the interfaces its callers bind to. See
// common/entryclasses.h for how the library implements and registers them.
//
// init takes the title, the user id and the program folder only; the
// connection string reaches the classes through their entry methods or the
// DBConnection property. Each entry method compares its caller key
// strSerialNo exactly and returns at once, 0, when it does not match.
#include "common/components.h"

#include <QString>
#include <QVariant>
#include <QVector>

namespace qz::entry::basicinfo {

// An extra condition of the item list, handed as a structure rather than SQL
// text: a column of the class, an operator from the fixed list and a value
// that the library binds. The library checks the column against the class's
// columns before use. Every caller in the system passes none.
struct ItemCondition {
    enum class Op { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };
    QString field;
    Op op = Op::Equal;
    QVariant value;
};
using ItemFilter = QVector<ItemCondition>;

// The results every picker leaves after its window closes: empty texts when
// nothing was picked.
class PickerResults {
public:
    virtual ~PickerResults();
    virtual QString fNumber() const = 0;
    virtual QString fItemId() const = 0;
    virtual QString fName() const = 0;
};

// Accounting items of one class: maintenance and the item picker.
class clsBasicInfo : public common::EntryObject, public PickerResults {
public:
    static constexpr const char* kClassId = common::classid::kBasicInfo;
    ~clsBasicInfo() override;

    virtual int init(const QString& strTitle, const QString& strLoginUserId, const QString& strAppPath) = 0;
    // intIsReturn 1: pick; any other value: maintenance.
    virtual int mainInterface(short intFitemClassId, const QString& strFindField, const QString& strFindValue,
                              const QString& strDBConn, short intIsReturn, const QString& strSerialNo,
                              const QString& strParamNumber, const ItemFilter& strParamSQL) = 0;
    // The class of the last call, with its name and table.
    virtual short fitemClassId() const = 0;
    virtual QString fItemName() const = 0;
    virtual QString fTableName() const = 0;
};

// Units of measure and the unit picker.
class clsUnit : public common::EntryObject, public PickerResults {
public:
    static constexpr const char* kClassId = common::classid::kUnit;
    ~clsUnit() override;

    virtual int init(const QString& strTitle, const QString& strLoginUserId, const QString& strAppPath) = 0;
    // The account set's connection string; put before mainInterface.
    virtual void setDBConnection(const QString& value) = 0;
    // intParentId: the unit group shown, 0 all groups.
    virtual int mainInterface(short intIsReturn, qint32 intParentId, const QString& strSerialNo) = 0;
};

// Basic data: the basic-data window and the one-type picker.
class clsJCZL : public common::EntryObject, public PickerResults {
public:
    static constexpr const char* kClassId = common::classid::kJCZL;
    ~clsJCZL() override;

    virtual int init(const QString& strTitle, const QString& strLoginUserId, const QString& strAppPath) = 0;
    virtual int mainInterface(const QString& strDBConnection, const QString& strSerialNo) = 0;
    virtual int mainSingleInterface(short intIsReturn, short intFitemClassId, const QString& strDBConnection,
                                    const QString& strSerialNo) = 0;
};

// The accounting-item class manager.
class clsHSXMManage : public common::EntryObject {
public:
    static constexpr const char* kClassId = common::classid::kHSXMManage;
    ~clsHSXMManage() override;

    virtual int init(const QString& strTitle, const QString& strLoginUserId, const QString& strAppPath) = 0;
    virtual void setDBConnection(const QString& value) = 0;
    virtual int mainInterface(const QString& strSerialNo) = 0;
};

} // namespace qz::entry::basicinfo
