/*
 * Moves one warehouse's opening stock between the database and a vector of text lines. Loading
 * builds its lines in a private vector and hands them over once the query has run through. Saving
 * goes in a fixed order: convert the texts, open a session, lock, check that the initialisation is
 * still open, delete the old rows, insert the new ones and commit. Both answer false when a step
 * fails.
 */
#include "inventory-client/opening/initdata.h"

#include "database/systeminfo.h"
#include "inventory-client/shell/app.h"
#include "inventory-client/shell/commands.h"
#include "inventory-client/shell/conversions.h"

namespace qz::inventory {

namespace {

// In the order of InitLine::figures, which is also the order of the six figures in the INSERT
// below; changing one place alone would put figures under the wrong columns.
constexpr const char* kFigureColumns[6] = {"fInQty", "fInAmount", "fOutQty", "fOutAmount", "fqty", "famount"};

QString absolute(const db::Recordset& rs, int row, const char* field)
{
    // NULL becomes an empty text, so that a missing figure differs from a stored 0.
    if (rs.isNull(row, QString::fromLatin1(field)))
        return {};
    Decimal d = rs.toDecimal(row, QString::fromLatin1(field));
    // The sign is dropped: a stored -12.5 is returned as 12.5.
    if (d.isNegative())
        d = -d;
    return d.toString();
}

} // namespace

bool loadInitData(QWidget* parent, qint32 stockId, QVector<InitLine>& lines)
{
    common::ScopedSession s = openSession(parent);
    if (!s)
        return false;
    // Filled apart from the caller's vector, so that an error halfway through the rows leaves that
    // untouched.
    QVector<InitLine> read;
    const bool ok = s.run([&](db::Connection& c) {
        const db::Recordset rs = c.query(
            QStringLiteral("SELECT fitemid, fitemNumber, fItemname, fitemModel, fUnitId, fUnitNumber, fUnitName, "
                           "fUnitParentId, fbatchno, fInQty, fInAmount, fOutQty, fOutAmount, fqty, famount "
                           "FROM vInitData WHERE fStockID = ? ORDER BY fitemNumber, fbatchno, fitemid"),
            {stockId});
        for (int r = 0; r < rs.count(); ++r) {
            InitLine l;
            l.itemId = rs.text(r, QStringLiteral("fitemid"));
            l.itemNumber = rs.text(r, QStringLiteral("fitemNumber"));
            l.itemName = rs.text(r, QStringLiteral("fItemname"));
            l.model = rs.text(r, QStringLiteral("fitemModel"));
            l.unitId = rs.text(r, QStringLiteral("fUnitId"));
            l.unitNumber = rs.text(r, QStringLiteral("fUnitNumber"));
            l.unitName = rs.text(r, QStringLiteral("fUnitName"));
            l.unitParentId = rs.text(r, QStringLiteral("fUnitParentId"));
            l.batch = rs.text(r, QStringLiteral("fbatchno"));
            for (int i = 0; i < 6; ++i)
                l.figures[i] = absolute(rs, r, kFigureColumns[i]);
            read << l;
        }
    });
    if (ok)
        lines = read;
    return ok;
}

bool saveInitData(QWidget* parent, qint32 stockId, const QVector<InitLine>& lines)
{
    // The values as the statement takes them, converted before anything is
    // written; a text that is no number is the save's error.
    QVector<QVariantList> rows;
    try {
        for (const InitLine& l : lines) {
            // Skipped before the conversions, so a bad figure in a line without code or unit does
            // not stop the save.
            if (l.itemNumber.trimmed().isEmpty() || l.unitName.trimmed().isEmpty())
                continue;
            // Ten values in the column order of the INSERT: warehouse, unit, six figures, item,
            // batch.
            QVariantList v{stockId, toLong(l.unitId)};
            for (const QString& f : l.figures)
                v << QVariant::fromValue(toDouble(f));
            // An empty batch is stored as an empty text, never as NULL.
            const QString batch = toTrimString(l.batch);
            v << toLong(l.itemId) << (batch.isEmpty() ? QStringLiteral("") : batch);
            rows << v;
        }
    } catch (const ConversionError& e) {
        ui::msgBox(parent, app().msgTitle, ui::Icon::None, QString::fromUtf8(e.what()));
        return false;
    }
    common::ScopedSession s = openSession(parent);
    if (!s)
        return false;
    // Kept outside the lambda, because a refusal returns from it normally and is not an error of
    // the run.
    bool refused = false;
    const bool ran = s.run(
        [&](db::Connection& c) {
            db::Transaction t(c);
            // Another desktop may have ended the initialisation since the
            // window opened: the opening stock is then fixed.
            c.lockTable(QStringLiteral("tblSystemInfo"));
            // Read after the lock, so that the answer still holds at the commit. A missing setting
            // counts as 0 and lets the save go on.
            if (database::readSettingNumber(c, database::sysinfo::kInventoryInitFinished).value_or(0) == 1) {
                refused = true;
                return;
            }
            // Runs even when there is no line to insert: saving an empty grid clears the
            // warehouse.
            c.execute(QStringLiteral("DELETE FROM tblInitData WHERE fStockID = ?"), {stockId});
            for (const QVariantList& v : rows)
                c.execute(QStringLiteral("INSERT INTO tblInitData (fStockID, fUnitId, fInQty, fInAmount, fOutQty, "
                                         "fOutAmount, fQty, fAmount, fItemId, fbatchno) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                          v);
            t.commit();
        },
        ui::Icon::None);
    if (!ran)
        return false;
    if (refused) {
        s.fail(QString::fromUtf8(kInitialisedRefusal), ui::Icon::Warning);
        return false;
    }
    return true;
}

} // namespace qz::inventory
