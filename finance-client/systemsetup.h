#pragma once
// The routines of the system-parameters window (frmsystemsetup.cpp): load
// what the window shows of the account set's settings, company card, base
// currency and finance calendar, and save the card and the voucher options
// in one transaction.
#include "database/calendar.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

class QWidget;

namespace qz::finance {

// The six fields of the company card, in the order of tblStockInfo.
inline constexpr int kCompanyFields = 6;

// One profit-account field: the code shown and the account id behind it
// (the value of its setting; empty when the setting has no row).
struct AccountChoice {
    QString number;
    QString itemId;
};

struct SystemSetupData {
    // Years of the calendar, ascending, and the periods of the lowest year.
    QVector<int> years;
    QVector<database::PeriodRow> periods;
    QStringList company;             // empty when the set has no card
    bool currencyFound = false;      // the currency with fItemId 1
    QString currencyNumber;
    QString currencyName;
    QMap<int, QString> codes;        // 24, 51-54, 57, 58, 63-66 that have a row
    AccountChoice profit;            // code 61
    AccountChoice distribution;      // code 62
};

// What OK writes.
struct SystemSetupSave {
    QStringList company;             // six fields as typed; trimmed on writing
    bool perYear = false;            // code 24
    bool newVoucherToday = false;    // 57
    bool saveNew = false;            // 58
    bool refillNumbers = false;      // 65
    bool manualNumber = false;       // 66
    QString quantityDecimals;        // 63, as it stands
    QString priceDecimals;           // 64, as it stands
    QString profitId;                // 61; "0" is written when empty
    QString distributionId;          // 62
};

// Loads everything the window shows for calendar periodType. Answers false
// when the connection could not be opened or a query failed (its message
// shown); data then holds what was read before the failure.
bool loadSystemSetup(QWidget* parent, int periodType, SystemSetupData& data);

// Replaces the company card and rewrites codes 24, 57, 58, 61 to 66 in one
// transaction. Answers false, after the error's message, when nothing was
// written.
bool saveSystemSetup(QWidget* parent, const SystemSetupSave& values);

// Whether a unit-price decimals text is a whole number from 0 to 6.
bool validPriceDecimals(const QString& text);

} // namespace qz::finance
