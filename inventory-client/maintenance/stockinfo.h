#pragma once
// The routines of the account-set settings window (frmstockinfo.cpp): read
// the company card and the inventory options, check what OK is given, and
// write the card and the options in one transaction, then take them into the
// login context and the per-user store where the inventory components read
// them.
#include <QColor>
#include <QMap>
#include <QString>
#include <QStringList>

class QWidget;

namespace qz::inventory {

// The six fields of the company card, in the order of tblStockInfo.
inline constexpr int kStockInfoFields = 6;

struct StockInfoData {
    QStringList company;      // the card's six texts; empty when the set has none
    QMap<int, QString> codes; // codes 1-8, 11, 13, 19, 21, 23 that have a row
    // Whether any of codes 1 to 5, 11 and 13 has a row (the first query).
    bool calendarFound = false;
};

// Reads the card and the settings. False when the connection could not be
// opened or a query failed (its message shown); data then holds what was
// read before.
bool loadStockInfo(QWidget* parent, StockInfoData& data);

// What OK writes.
struct StockInfoSave {
    QStringList company;          // as typed; trimmed on writing
    QString tax;                  // the tax box; blank: no code 13
    QString decimals;             // the decimals box as it stands
    bool averageInPrice = false;  // code 6
    bool billNoEditable = false;  // code 7
    bool byName = false;          // code 11: items searched by name
    QString colour1;              // code 16, decimal text of 0x00BBGGRR
    QString colour2;              // code 17
    bool refillBillNo = false;    // code 19
    bool negativeStock = false;   // code 21
    bool ownBillsOnly = false;    // code 23
    bool showTip = true;          // "F7提示", per user only
};

// The refusal of a tax text ("请输入数字型！", "税率不能大于100",
// "税率不能小于0"); empty when the text may be saved (a blank one too).
QString taxRefusal(const QString& text);
// The decimals as code 8 stores them: blank "2", 6 or more "6", not above 0
// "0", otherwise the whole number.
QString decimalsValue(const QString& text);
// A colour as the settings hold it (0x00BBGGRR as signed decimal text), and
// back; an invalid colour for a text that is none.
QString colourText(const QColor& c);
QColor colourFromText(const QString& text);

// Rewrites the card and codes 6, 7, 8, 11, 13, 16, 17, 19, 21 and 23 in one
// transaction; after the commit takes the values into the login context and
// the per-user store. False, after the error's message, when nothing was
// written.
bool saveStockInfo(QWidget* parent, const StockInfoSave& values);

} // namespace qz::inventory
