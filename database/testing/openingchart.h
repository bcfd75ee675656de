#pragma once
// A small chart of accounts for the tests of the opening balances and the
// initialisation: parents and children of both directions, a locked parent
// with an unlocked child, a locked detail account, accounts kept in one
// foreign currency and in all currencies, a quantity account, an account
// with accounting items (customers and departments), a profit-and-loss
// account and one of a type from 700 up; currencies 1 (人民币) and 2 (美元),
// two customers and a department.
#include "database/procedures/accounts/openingset.h"
#include "platform/db/connection.h"

#include <initializer_list>
#include <utility>

namespace qz::fixture::opening {

enum : qint64 {
    kCash = 2000,       // 1001 现金, debit
    kBank = 2001,       // 1002 银行存款, parent, debit
    kBankRmb = 2002,    // 1002.01 工行, debit
    kBankUsd = 2003,    // 1002.02 美元户, debit, kept in currency 2
    kReceivable = 2004, // 1122 应收账款, debit, all currencies, items of classes 1 and 5
    kPayable = 2005,    // 2202 应付账款, parent, credit
    kPayableA = 2006,   // 2202.01 甲公司, credit, locked
    kPayableB = 2007,   // 2202.02 乙公司, credit, keeps quantities
    kMaterial = 2008,   // 1403 原材料, debit, keeps quantities
    kRevenue = 2009,    // 6001 主营业务收入, credit, type 501
    kOffBook = 2010,    // 7001 代管物资, debit, type 700
    kCapital = 2011,    // 4001 实收资本, credit, type 301
    kAssets = 2012,     // 1601 固定资产, parent, debit, locked
    kAssetsA = 2013,    // 1601.01 房屋, debit
};

enum : qint64 {
    kCustomerA = 1, // class 1, 01 客户甲
    kCustomerB = 2, // class 1, 02 客户乙
    kSales = 3,     // class 5, 102 销售部
    kLockedCustomer = 4, // class 1, 03 停用客户, locked
};

inline void addOpeningChart(db::Connection& c)
{
    const struct {
        qint64 id;
        const char* number;
        const char* name;
        int level, detail;
        qint64 parent;
        int group, dc, lock, qty;
        int currency; // -1: no value
        int items;
    } accounts[] = {
        {kCash, "1001", "现金", 1, 1, 0, 101, 1, 0, 0, 1, 0},
        {kBank, "1002", "银行存款", 1, 0, 0, 101, 1, 0, 0, 1, 0},
        {kBankRmb, "1002.01", "工行", 2, 1, kBank, 101, 1, 0, 0, -1, 0},
        {kBankUsd, "1002.02", "美元户", 2, 1, kBank, 101, 1, 0, 0, 2, 0},
        {kReceivable, "1122", "应收账款", 1, 1, 0, 101, 1, 0, 0, 0, 1},
        {kPayable, "2202", "应付账款", 1, 0, 0, 201, -1, 0, 0, 1, 0},
        {kPayableA, "2202.01", "甲公司", 2, 1, kPayable, 201, -1, 1, 0, 1, 0},
        {kPayableB, "2202.02", "乙公司", 2, 1, kPayable, 201, -1, 0, 1, 1, 0},
        {kMaterial, "1403", "原材料", 1, 1, 0, 101, 1, 0, 1, 1, 0},
        {kRevenue, "6001", "主营业务收入", 1, 1, 0, 501, -1, 0, 0, 1, 0},
        {kOffBook, "7001", "代管物资", 1, 1, 0, 700, 1, 0, 0, 1, 0},
        {kCapital, "4001", "实收资本", 1, 1, 0, 301, -1, 0, 0, 1, 0},
        {kAssets, "1601", "固定资产", 1, 0, 0, 101, 1, 1, 0, 1, 0},
        {kAssetsA, "1601.01", "房屋", 2, 1, kAssets, 101, 1, 0, 0, 1, 0},
    };
    for (const auto& a : accounts)
        c.execute(QStringLiteral("INSERT INTO tblAccount (fItemId, fNumber, fName, fLevel, fDetail, fParentId, fRootId, "
                                 "fGroupId, fDC, fIsLock, fFullName, f2, fCurrencyId, fDetailId) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {a.id, QString::fromUtf8(a.number), QString::fromUtf8(a.name), a.level, a.detail,
                   a.parent != 0 ? a.parent : a.id, a.parent != 0 ? a.parent : a.id, a.group, a.dc, a.lock,
                   QString::fromUtf8(a.name), a.qty, a.currency < 0 ? QVariant() : QVariant(a.currency), a.items});
    c.execute(QStringLiteral("INSERT INTO tblAccountHSDetail (fDetailId, fItemClassId) VALUES (?, 1), (?, 5)"),
              {kReceivable, kReceivable});
    const struct {
        qint64 id;
        int cls;
        const char* number;
        const char* name;
        int lock;
    } items[] = {{kCustomerA, 1, "01", "客户甲", 0},
                 {kCustomerB, 1, "02", "客户乙", 0},
                 {kSales, 5, "102", "销售部", 0},
                 {kLockedCustomer, 1, "03", "停用客户", 1}};
    for (const auto& i : items)
        c.execute(QStringLiteral("INSERT INTO tblItem (fItemId, fNumber, fName, fFullName, fShortNumber, fItemClassId, "
                                 "fParentId, fIsDetail, fDepth, fIsLock) VALUES (?, ?, ?, ?, ?, ?, 0, 1, 1, ?)"),
                  {i.id, QString::fromUtf8(i.number), QString::fromUtf8(i.name), QString::fromUtf8(i.name),
                   QString::fromUtf8(i.number), i.cls, i.lock});
    c.execute(QStringLiteral("INSERT INTO tblCurrency (fItemId, fNumber, fName, fExchangeRate, fScale, fFixRate, fIsLock, "
                             "fOperator) VALUES (1, 'RMB', '人民币', 1, 2, 0, 0, '*'), (2, 'USD', '美元', 6.8, 2, 0, 0, '*')"));
}

// Writes one opening row; figures not named are 0.
inline void putInit(db::Connection& c, qint64 account, qint64 currency, qint64 detail,
                    std::initializer_list<std::pair<database::InitField, double>> figures)
{
    database::InitFigures f{};
    for (const auto& [field, v] : figures)
        f[std::size_t(field)] = Decimal::fromDouble(v);
    QVariantList values{account, detail, currency};
    values << database::boundFigures(f);
    c.execute(QStringLiteral("INSERT INTO tblAccountInit (fAccountId, fDetailId, fCurrencyId, %1) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                  .arg(database::initFieldList()),
              values);
}

} // namespace qz::fixture::opening
