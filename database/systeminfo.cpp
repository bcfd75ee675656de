/*
 * Reads and rewrites the numbered settings kept as text in tblSystemInfo, and turns such text into
 * numbers. Single-code reads go through readSettings, and writes pass through deleteSettings
 * before they insert. No function here opens a transaction, so a caller that needs the delete and
 * the insert to stand or fall together must hold one.
 */
#include "database/systeminfo.h"

#include <QStringList>
#include <cmath>

namespace qz::database {

namespace {

// "?, ?, ..." for n bound values.
QString placeholders(qsizetype n)
{
    QStringList marks;
    marks.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

QVariantList bound(const QVector<int>& codes)
{
    QVariantList params;
    for (int code : codes)
        params << code;
    return params;
}

} // namespace

short settingNumber(const QString& value)
{
    bool ok = false;
    const int v = value.trimmed().toInt(&ok);
    // The cast keeps the low 16 bits, so "70000" gives 4464 (70000 - 65536); "12.5" and empty text
    // fail to parse and give 0.
    return ok ? static_cast<short>(v) : short(0);
}

double settingDouble(const QString& value)
{
    bool ok = false;
    const double v = value.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

QMap<int, QString> readSettings(db::Connection& c, const QVector<int>& codes)
{
    QMap<int, QString> out;
    // An empty list would produce "IN ()", which standard SQL does not allow.
    if (codes.isEmpty())
        return out;
    const QVariantList params = bound(codes);
    const db::Recordset rs = c.query(QStringLiteral("SELECT fTypeId, fValue FROM tblSystemInfo WHERE fTypeId IN (%1) "
                                                    "ORDER BY fTypeId")
                                         .arg(placeholders(codes.size())),
                                     params);
    for (int r = 0; r < rs.count(); ++r) {
        const int code = rs.toInt(r, "fTypeId");
        if (!out.contains(code)) // at most one row per code; the first counts
            out.insert(code, rs.text(r, "fValue"));
    }
    return out;
}

std::optional<QString> readSetting(db::Connection& c, int code)
{
    const QMap<int, QString> v = readSettings(c, {code});
    if (!v.contains(code))
        return std::nullopt;
    return v.value(code);
}

std::optional<short> readSettingNumber(db::Connection& c, int code)
{
    const std::optional<QString> v = readSetting(c, code);
    if (!v)
        return std::nullopt;
    return settingNumber(*v);
}

void deleteSettings(db::Connection& c, const QVector<int>& codes)
{
    if (codes.isEmpty())
        return;
    c.execute(QStringLiteral("DELETE FROM tblSystemInfo WHERE fTypeId IN (%1)").arg(placeholders(codes.size())),
              bound(codes));
}

void writeSettings(db::Connection& c, const QVector<SettingRow>& rows)
{
    if (rows.isEmpty())
        return;
    QVector<int> codes;
    for (const SettingRow& r : rows)
        codes << r.code;
    // The old rows must go first, or the new ones would stand beside them. A code listed twice in
    // rows is still inserted twice.
    deleteSettings(c, codes);
    QVector<QVariantList> values;
    values.reserve(rows.size());
    for (const SettingRow& r : rows)
        values.append({r.code, r.caption, r.value, r.caption});
    c.executeBatch(QStringLiteral("INSERT INTO tblSystemInfo (fTypeId, fName, fValue, fDescription) VALUES (?, ?, ?, ?)"),
                   values);
}

} // namespace qz::database
