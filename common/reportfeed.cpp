#include "common/reportfeed.h"

#include <optional>

namespace qz::common {

namespace {

struct FieldPair {
    int field;  // 1-based position in the report's record set
    int column; // column of the result
    report::FieldType type;
};

// A boolean from a number (non-zero is true), a boolean, or the words
// "true" / "false"; nullopt for anything else.
std::optional<bool> toBoolean(const QVariant& v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    const QString text = db::Recordset::toText(v).trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    const std::optional<Decimal> d = Decimal::parse(text);
    if (!d)
        return std::nullopt;
    return !d->isZero();
}

bool feed(report::ReportRecordset& out, const FieldPair& p, const db::Recordset& rs, int row)
{
    const QVariant v = rs.value(row, p.column);
    switch (p.type) {
    case report::FieldType::Text:
        return out.setText(p.field, db::Recordset::toText(v));
    case report::FieldType::Integer:
        return out.setValue(p.field, v); // the kit turns whole numbers, amounts and digits into an integer
    case report::FieldType::Float: {
        bool ok = false;
        const double d = v.toDouble(&ok);
        return ok && out.setDouble(p.field, d);
    }
    case report::FieldType::Boolean: {
        const std::optional<bool> b = toBoolean(v);
        return b && out.setBool(p.field, *b);
    }
    case report::FieldType::DateTime: {
        const QDateTime d = db::Recordset::toDateTime(v);
        return d.isValid() && out.setDateTime(p.field, d);
    }
    default:
        // Amounts go exactly: the embedded store's REAL read to six places,
        // the server's numeric text parsed.
        if (v.typeId() == QMetaType::Double || rs.kind(p.column) == db::ColumnKind::Numeric)
            return out.setValue(p.field, QVariant::fromValue(rs.toDecimal(row, rs.columns().at(p.column))));
        return out.setValue(p.field, v);
    }
}

} // namespace

void GRFetchRecordFromRecordset(report::Report& report, const db::Recordset& rs)
{
    if (rs.isEmpty())
        return;
    report::ReportRecordset& out = report.records();
    QVector<FieldPair> pairs;
    for (int f = 1; f <= out.fieldCount(); ++f) {
        const report::Field* field = out.field(f);
        for (int c = 0; c < rs.columnCount(); ++c)
            if (rs.columns().at(c).compare(field->name, Qt::CaseInsensitive) == 0) {
                pairs.append({f, c, field->type});
                break;
            }
    }
    for (int r = 0; r < rs.count(); ++r) {
        out.append();
        for (const FieldPair& p : pairs) {
            if (rs.value(r, p.column).isNull())
                continue;
            if (!feed(out, p, rs, r)) {
                out.post();
                throw db::DbError(db::kCommandFailed, QStringLiteral("字段 %1 的值“%2”不能转换为报表字段的类型。")
                                                          .arg(out.field(p.field)->name,
                                                               db::Recordset::toText(rs.value(r, p.column))));
            }
        }
        out.post();
    }
}

} // namespace qz::common
