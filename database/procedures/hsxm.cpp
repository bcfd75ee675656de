// The item texts of an item combination, for the embedded store:
// hsxmText(detail id, kind) and the five functions it answers, hsxmAll (kind
// 1), hsxmName (2), hsxmName1 (3), hsxmNumber (4) and hsxmNumber1 (5).
// PostgreSQL keeps the same rules as the SQL functions of sql/07-vouchers.sql;
// the tests hold both to the same answers.
#include "database/procedures/hsxm.h"

#include "database/procedures/procargs.h"
#include "platform/db/functions.h"

namespace qz::database {

namespace {

enum Kind { kAll = 1, kName = 2, kClassAndName = 3, kCode = 4, kClassAndCode = 5 };

// Segments in class order: "/[code]name" run together (kAll), or the code or
// name, with "class," before it for kinds 3 and 5, joined by "/". Detail id 0
// gives empty text, NULL or an id without items empty text (kAll) or NULL; a
// NULL code or name that a segment uses makes the result NULL. At most 1000
// characters.
QVariant itemText(const QVariant& detailId, int kind, const db::ReadRows& read)
{
    const std::optional<qint64> id = intArg(detailId, QStringLiteral("@fDetailId"));
    if (kind < kAll || kind > kClassAndCode)
        throw db::DbError(db::kCommandFailed, QStringLiteral("核算项目文本的种类 %1 无效。").arg(kind));
    if (id && *id == 0)
        return QString();
    const QVector<QVariantList> rows =
        id ? read(QStringLiteral("SELECT v.fItemClassId, i.fNumber, i.fName FROM tblItemDetailV v "
                                 "JOIN tblItem i ON i.fItemId = v.fItemId WHERE v.fDetailId = ? ORDER BY v.fItemClassId"),
                  {*id})
           : QVector<QVariantList>();
    if (rows.isEmpty())
        return kind == kAll ? QVariant(QString()) : QVariant();
    QStringList segments;
    for (const QVariantList& row : rows) {
        const QVariant code = row.value(1);
        const QVariant name = row.value(2);
        const bool usesCode = kind != kName && kind != kClassAndName;
        const bool usesName = kind != kCode && kind != kClassAndCode;
        if ((usesCode && code.isNull()) || (usesName && name.isNull()))
            return QVariant();
        if (kind == kAll) {
            segments << QStringLiteral("/[") + code.toString() + QLatin1Char(']') + name.toString();
            continue;
        }
        const QString prefix = kind == kClassAndName || kind == kClassAndCode
                                   ? QString::number(row.value(0).toLongLong()) + QLatin1Char(',')
                                   : QString();
        segments << prefix + (usesCode ? code.toString() : name.toString());
    }
    return segments.join(kind == kAll ? QString() : QStringLiteral("/")).left(1000);
}

const bool registered = [] {
    auto& reg = db::FunctionRegistry::global();
    reg.add({QStringLiteral("hsxmText"), 2, [](const QVariantList& args, const db::ReadRows& read) {
                 return itemText(args.value(0), int(intArg(args.value(1), QStringLiteral("@kind")).value_or(0)), read);
             }});
    const struct {
        const char* name;
        int kind;
    } functions[] = {{"hsxmAll", kAll},
                     {"hsxmName", kName},
                     {"hsxmName1", kClassAndName},
                     {"hsxmNumber", kCode},
                     {"hsxmNumber1", kClassAndCode}};
    for (const auto& f : functions) {
        const int kind = f.kind;
        reg.add({QString::fromLatin1(f.name), 1, [kind](const QVariantList& args, const db::ReadRows& read) {
                     return itemText(args.value(0), kind, read);
                 }});
    }
    return true;
}();

} // namespace

QVariant hsxmAll(db::Connection& conn, const QVariant& detailId)
{
    return itemText(detailId, kAll, [&conn](const QString& sql, const QVariantList& params) {
        const db::Recordset rs = conn.query(sql, params);
        QVector<QVariantList> rows;
        rows.reserve(rs.count());
        for (int r = 0; r < rs.count(); ++r)
            rows.append(QVariantList(rs.row(r).begin(), rs.row(r).end()));
        return rows;
    });
}

} // namespace qz::database
