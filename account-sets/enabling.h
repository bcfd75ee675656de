#pragma once
// Enabling an account set: start year and period, name, base currency, the
// finance calendar (natural months or a custom table of period starts), the
// voucher numbering and the standard chart, written in one transaction on the
// account set the connection string points at (useAccountSet).
#include "account-sets/manager.h"
#include "database/calendar.h"

#include <QDate>
#include <QVector>

class QWidget;

namespace qz::accountsets {

// What the enabling window shows when it loads.
struct StockInfo {
    bool enabled = false; // code 51 present with a value other than 0
    int startYear = 0;
    int startPeriod = 0;
    QString name;         // code 15
    int standard = 0;     // code 100 (1 to 3), 0 when none
    QString currencyCode; // currency 1
    QString currencyName;
};

// Reads codes 51, 52, 15, 100 and currency 1. Shows the error and answers
// false when the read fails.
bool getStockInfo(QWidget* parent, StockInfo* info);

// The chart entries of the enabling window, by standard number 1 to 3.
QStringList chartStandards();

struct EnableInput {
    QString year;
    QString period;
    QString name;
    QString currencyCode;
    QString currencyName;
    int standard = 0;           // 1 企业会计, 2 小企业会计, 3 新会计制度; 0 none chosen
    bool numberPerYear = false; // "按年生成"
    bool customCalendar = false; // "自定义" chosen and its table opened
    QVector<QDate> customStarts; // start date of each period of the custom table (12 or 13)
};

enum class EnableField { None, Chart, Year, Period, Name, CurrencyCode, CurrencyName };

// The checks of "启用(&S)" in their order; shows the refusal, sets *focus.
bool checkEnableInput(QWidget* parent, const EnableInput& in, EnableField* focus = nullptr);

// The natural or custom calendar rows (year, period, start, end) of the 51
// years from the start year.
using PeriodRow = database::PeriodRow;
QVector<PeriodRow> calendarRows(int startYear, bool custom, const QVector<QDate>& customStarts);

// The custom table's default rows for year y: 12 rows on the first of each
// month, or 13 with period 13 starting on 31 December.
QVector<QDate> defaultCustomStarts(int year, int periods);

// Writes the enabling in one transaction; refuses a set that is already
// enabled. Shows the error and answers false on any failure (nothing of the
// enabling remains then).
bool startStock(QWidget* parent, const EnableInput& in);
// The same work on an open connection to the set; throws DbError.
void enableSet(db::Connection& c, const EnableInput& in);

} // namespace qz::accountsets
