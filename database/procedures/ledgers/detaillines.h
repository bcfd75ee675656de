#pragma once
// The records of the detail-ledger procedures (sp_WQ_AccountDetail and
// sp_WQ_AccountDetail1) as values, for the callers in this program: a sink
// that is a DetailLineSink gets each record through line() instead of as a
// row of variants, the same figures without packing them into variants and
// reading them out again. Every other sink (qz-sql, tests, a caller that
// wants the record set) gets the rows of the procedure's columns.
#include "platform/db/procedures.h"
#include "platform/decimal/decimal.h"

#include <QDate>
#include <QString>

namespace qz::database {

// Kinds of a record (the column fType).
enum DetailLineType { kDetailOpening = 0, kDetailLine = 1, kDetailPeriodTotal = 2, kDetailYearTotal = 3 };

// One record, as the columns of the same name hold it. A line has its
// voucher id, dates, voucher word and number (keyName) and rate; an opening
// its period's first day (date3), a total its period's last day (date4);
// every record its explanation and four amounts. number and fullName are
// empty (the procedures leave them so).
struct DetailLine {
    int type = kDetailLine;
    qint64 interId = 0;
    QDate date;  // fDate
    QDate date1; // fDate1
    QDate date3; // fDate3: first day of the period
    QDate date4; // fDate4: last day of the period
    QString exp;
    QString number;   // fnumber
    QString fullName; // ffullname
    QString keyName;  // fKeyName
    Decimal debit;    // fJF
    Decimal credit;   // fDF
    Decimal debitYB;  // fYBAmount1
    Decimal creditYB; // fYBAmount2
    Decimal rate;     // fRate
};

class DetailLineSink : public db::RecordSink {
public:
    // Each record in the order of the rows; row() is not called.
    virtual void line(const DetailLine& l) = 0;
};

} // namespace qz::database
