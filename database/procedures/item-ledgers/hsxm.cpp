// The item texts of an item combination, for the embedded store:
// hsxmText(detail id, kind) and the five functions it answers, hsxmAll (kind
// 1), hsxmName (2), hsxmName1 (3), hsxmNumber (4) and hsxmNumber1 (5).
// PostgreSQL keeps the same rules as the SQL functions of sql/07-vouchers.sql;
// the tests hold both to the same answers.
#include "database/procedures/item-ledgers/hsxm.h"

#include "database/procedures/procargs.h"
#include "platform/db/functions.h"

namespace qz::database {

namespace {

enum Kind { kAll = 1, kName = 2, kClassAndName = 3, kCode = 4, kClassAndCode = 5 };

const QString kItemsSql = QStringLiteral(
    "SELECT v.fDetailId, v.fItemClassId, v.fItemId, i.fNumber, i.fName FROM tblItemDetailV v "
    "JOIN tblItem i ON i.fItemId = v.fItemId WHERE v.fDetailId IN (%1) ORDER BY v.fDetailId, v.fItemClassId");

// Segments in class order: "/[code]name" run together (kAll), or the code or
// name, with "class," before it for kinds 3 and 5, joined by "/". An id
// without items gives empty text (kAll) or NULL; a NULL code or name that a
// segment uses makes the result NULL. At most 1000 characters.
QVariant formatItems(const QVector<CombinationItem>& items, int kind)
{
    if (items.isEmpty())
        return kind == kAll ? QVariant(QString()) : QVariant();
    QStringList segments;
    for (const CombinationItem& item : items) {
        const bool usesCode = kind != kName && kind != kClassAndName;
        const bool usesName = kind != kCode && kind != kClassAndCode;
        if ((usesCode && item.number.isNull()) || (usesName && item.name.isNull()))
            return QVariant();
        if (kind == kAll) {
            segments << QStringLiteral("/[") + item.number.toString() + QLatin1Char(']') + item.name.toString();
            continue;
        }
        const QString prefix = kind == kClassAndName || kind == kClassAndCode
                                   ? QString::number(item.classId) + QLatin1Char(',')
                                   : QString();
        segments << prefix + (usesCode ? item.number.toString() : item.name.toString());
    }
    return segments.join(kind == kAll ? QString() : QStringLiteral("/")).left(1000);
}

CombinationItem itemFromRow(const QVariantList& row)
{
    return {row.value(1).toLongLong(), row.value(2).toLongLong(), row.value(3), row.value(4)};
}

// The text of one kind for a detail id: 0 gives empty text, NULL as an id
// without items.
QVariant itemText(const QVariant& detailId, int kind, const db::ReadRows& read)
{
    const std::optional<qint64> id = intArg(detailId, QStringLiteral("@fDetailId"));
    if (kind < kAll || kind > kClassAndCode)
        throw db::DbError(db::kCommandFailed, QStringLiteral("核算项目文本的种类 %1 无效。").arg(kind));
    if (id && *id == 0)
        return QString();
    QVector<CombinationItem> items;
    if (id)
        for (const QVariantList& row : read(kItemsSql.arg(QStringLiteral("?")), {*id}))
            items.append(itemFromRow(row));
    return formatItems(items, kind);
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

QVariant hsxmAllText(const QVector<CombinationItem>& items)
{
    return formatItems(items, kAll);
}

QHash<qint64, QVector<CombinationItem>> combinationItems(db::Connection& conn, const QVector<qint64>& detailIds)
{
    QHash<qint64, QVector<CombinationItem>> out;
    constexpr int kBatch = 500;
    for (qsizetype from = 0; from < detailIds.size(); from += kBatch) {
        const qsizetype n = std::min<qsizetype>(kBatch, detailIds.size() - from);
        QVariantList params;
        QStringList marks;
        for (qsizetype i = 0; i < n; ++i) {
            params << detailIds.at(from + i);
            marks << QStringLiteral("?");
        }
        db::RowReader r = conn.read(kItemsSql.arg(marks.join(QLatin1Char(','))), params);
        while (r.next())
            out[r.value(0).toLongLong()].append(
                {r.value(1).toLongLong(), r.value(2).toLongLong(), r.value(3), r.value(4)});
    }
    return out;
}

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
