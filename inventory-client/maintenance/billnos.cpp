/*
 * Reads and writes the bill-numbering rows of tblMaxBillNo for a window. Loading fills a vector in
 * type order, the caller edits the values and has the names checked, and saving writes them back
 * by type id. Each database routine opens its own session and returns false when it gets none.
 */
#include "inventory-client/maintenance/billnos.h"

#include "inventory-client/shell/app.h"

namespace qz::inventory {

// Rows are appended and the vector is not cleared first, so the caller passes an empty one.
bool loadBillTypes(QWidget* parent, QVector<BillTypeRow>& rows)
{
    common::ScopedSession s = openSession(parent);
    if (!s)
        return false;
    return s.run([&](db::Connection& c) {
        const db::Recordset r = c.query(QStringLiteral("SELECT fTypeId, fDefaultBillName, fPreLetter, fBillNo, "
                                                       "fLength, fNewBillName FROM tblMaxBillNo "
                                                       "WHERE fTypeId > 0 AND fTypeId <= 9 ORDER BY fTypeId"));
        for (int i = 0; i < r.count(); ++i) {
            BillTypeRow b;
            b.typeId = r.toInt(i, QStringLiteral("fTypeId"));
            b.defaultName = r.text(i, QStringLiteral("fDefaultBillName"));
            b.prefix = r.text(i, QStringLiteral("fPreLetter"));
            b.billNo = r.text(i, QStringLiteral("fBillNo"));
            b.length = r.text(i, QStringLiteral("fLength"));
            b.name = r.text(i, QStringLiteral("fNewBillName"));
            rows << b;
        }
    });
}

int blankBillName(const QVector<BillTypeRow>& rows)
{
    // Walks the nine expected positions, not just the rows given: with 7 named rows, position 7
    // lies past the end and 7 comes back, which the window turns into grid row 8.
    for (int i = 0; i < kBillTypes; ++i)
        if (i >= rows.size() || rows.at(i).name.trimmed().isEmpty())
            return i;
    return -1;
}

bool saveBillTypes(QWidget* parent, const QVector<BillTypeRow>& rows)
{
    common::ScopedSession s = openSession(parent);
    if (!s)
        return false;
    QString refusal;
    const bool ran = s.run([&](db::Connection& c) {
        for (int i = 0; i < rows.size(); ++i) {
            const BillTypeRow& b = rows.at(i);
            bool numberOk = false, lengthOk = false;
            // Parsing fails on blank text and also on text such as 12a or 1.5, so these all end in
            // the refusal below.
            const qlonglong number = b.billNo.trimmed().toLongLong(&numberOk);
            const qlonglong length = b.length.trimmed().toLongLong(&lengthOk);
            if (b.typeId <= 0 || !numberOk || !lengthOk) {
                refusal = QStringLiteral("第%1行的%2不能为空!")
                              .arg(i + 1)
                              .arg(b.typeId <= 0 ? QStringLiteral("单据类型")
                                   : !numberOk  ? QStringLiteral("最大编号")
                                                : QStringLiteral("步长"));
                // This leaves only the lambda, which returns nothing, so the refusal text has to
                // carry the failure out to the check after run.
                return;
            }
            c.execute(QStringLiteral("UPDATE tblMaxBillNo SET fPreLetter = ?, fBillNo = ?, fLength = ?, "
                                     "fNewBillName = ? WHERE fTypeId = ?"),
                      {b.prefix.trimmed(), number, length, b.name, b.typeId});
        }
    });
    if (!ran)
        return false;
    if (!refusal.isEmpty()) {
        s.fail(refusal);
        return false;
    }
    return true;
}

} // namespace qz::inventory
