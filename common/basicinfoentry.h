#pragma once
// Entry classes of the basic-information library (accounting items, units,
// basic data and their pickers): the interfaces its callers bind to. See
// common/entryclasses.h for how the library implements and registers them.
//
// init takes the title, the user id and the program folder only; the
// connection string reaches the classes through their entry methods or the
// DBConnection property. Each entry method compares its caller key
// strSerialNo exactly with its own value (common/callerkeys.h, one key per
// method) and returns at once, 0, when it does not match.
//
// Properties: every property holds its own value per instance; a put
// (setX) stores it and a get returns it. They are kept here, once, for every
// implementation; the library writes the pickers' results through the same
// setters after its window closes.
#include "common/components.h"
#include "common/itemfilter.h"

#include <QString>
#include <QVariant>

namespace qz::entry::basicinfo {

// An extra condition of the item list, handed as a structure rather than SQL
// text (common/itemfilter.h). Every caller in the system passes none.
using ItemCondition = common::ItemCondition;
using ItemFilter = common::ItemFilter;

// The results every picker leaves after its window closes: the code, the id
// (as text) and the name of the chosen row; empty texts when nothing was
// picked. A caller may put empty texts before the next pick.
class PickerResults {
public:
    virtual ~PickerResults();
    virtual QString fNumber() const { return fNumber_; }
    virtual QString fItemId() const { return fItemId_; }
    virtual QString fName() const { return fName_; }
    virtual void setFNumber(const QString& v) { fNumber_ = v; }
    virtual void setFItemId(const QString& v) { fItemId_ = v; }
    virtual void setFName(const QString& v) { fName_ = v; }

private:
    QString fNumber_, fItemId_, fName_;
};

// The account set's connection string of clsUnit and clsHSXMManage, put
// before mainInterface (clsBasicInfo keeps one that nothing reads).
class DBConnectionProperty {
public:
    virtual ~DBConnectionProperty();
    virtual QString DBConnection() const { return DBConnection_; }
    virtual void setDBConnection(const QString& v) { DBConnection_ = v; }

private:
    QString DBConnection_;
};

// A rights text a caller may put (no caller in the system does); clsUnit,
// clsJCZL and clsHSXMManage copy it into the library's state when an entry
// method starts, and nothing reads it there.
class UserRightProperty {
public:
    virtual ~UserRightProperty();
    virtual QString UserRight() const { return UserRight_; }
    virtual void setUserRight(const QString& v) { UserRight_ = v; }

private:
    QString UserRight_;
};

// Accounting items of one class: maintenance and the item picker.
class clsBasicInfo : public common::EntryObject, public PickerResults, public DBConnectionProperty {
public:
    static constexpr const char* kClassId = common::classid::kBasicInfo;
    ~clsBasicInfo() override;

    virtual int init(const QString& strTitle, const QString& strLoginUserId, const QString& strAppPath) = 0;
    // intIsReturn 1: pick; any other value: maintenance. strParamNumber: the
    // goods condition, used for class 3 only; strParamSQL: a further
    // condition joined to the item search.
    virtual int mainInterface(short intFitemClassId, const QString& strFindField, const QString& strFindValue,
                              const QString& strDBConn, short intIsReturn, const QString& strSerialNo,
                              const ItemFilter& strParamNumber, const ItemFilter& strParamSQL) = 0;

    // The class of the last call, with its name and table (tblItemClass).
    virtual short fitemClassId() const { return fitemClassId_; }
    virtual QString fItemName() const { return fItemName_; }
    virtual QString fTableName() const { return fTableName_; }
    virtual void setFitemClassId(short v) { fitemClassId_ = v; }
    virtual void setFItemName(const QString& v) { fItemName_ = v; }
    virtual void setFTableName(const QString& v) { fTableName_ = v; }

    // Stored and returned; nothing in the library reads or writes them.
    // UserRight is a variant here.
    virtual QVariant UserRight() const { return UserRight_; }
    virtual void setUserRight(const QVariant& v) { UserRight_ = v; }
    virtual QString strFindValue() const { return strFindValue_; }
    virtual void setStrFindValue(const QString& v) { strFindValue_ = v; }
    virtual QString strFindSql() const { return strFindSql_; }
    virtual void setStrFindSql(const QString& v) { strFindSql_ = v; }
    virtual short Status() const { return Status_; }
    virtual void setStatus(short v) { Status_ = v; }

private:
    short fitemClassId_ = 0;
    QString fItemName_, fTableName_;
    QVariant UserRight_;
    QString strFindValue_, strFindSql_;
    short Status_ = 0;
};

// Units of measure and the unit picker.
class clsUnit : public common::EntryObject,
                public PickerResults,
                public DBConnectionProperty,
                public UserRightProperty {
public:
    static constexpr const char* kClassId = common::classid::kUnit;
    ~clsUnit() override;

    virtual int init(const QString& strTitle, const QString& strLoginUserId, const QString& strAppPath) = 0;
    // intParentId: the unit group shown, 0 all groups.
    virtual int mainInterface(short intIsReturn, qint32 intParentId, const QString& strSerialNo) = 0;
};

// Basic data: the basic-data window and the one-type picker.
class clsJCZL : public common::EntryObject, public PickerResults, public UserRightProperty {
public:
    static constexpr const char* kClassId = common::classid::kJCZL;
    ~clsJCZL() override;

    virtual int init(const QString& strTitle, const QString& strLoginUserId, const QString& strAppPath) = 0;
    virtual int mainInterface(const QString& strDBConnection, const QString& strSerialNo) = 0;
    virtual int mainSingleInterface(short intIsReturn, short intFitemClassId, const QString& strDBConnection,
                                    const QString& strSerialNo) = 0;
};

// The accounting-item class manager.
class clsHSXMManage : public common::EntryObject, public DBConnectionProperty, public UserRightProperty {
public:
    static constexpr const char* kClassId = common::classid::kHSXMManage;
    ~clsHSXMManage() override;

    virtual int init(const QString& strTitle, const QString& strLoginUserId, const QString& strAppPath) = 0;
    virtual int mainInterface(const QString& strSerialNo) = 0;
};

} // namespace qz::entry::basicinfo
