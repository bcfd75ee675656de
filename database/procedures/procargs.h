#pragma once
// Reading the input parameters of the server procedures as the server would
// convert them: an int parameter takes a whole number or the text of one, and
// a value it cannot convert is an error of the call.
#include "platform/db/dberror.h"

#include <QVariant>
#include <cmath>
#include <optional>

namespace qz::database {

// An int parameter: nullopt for NULL; throws DbError for a value that is no
// whole number.
inline std::optional<qint64> intArg(const QVariant& v, const QString& name)
{
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    bool ok = false;
    qint64 n = 0;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        ok = std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e18;
        n = ok ? qint64(d) : 0;
        break;
    }
    case QMetaType::Bool:
        ok = true;
        n = v.toBool() ? 1 : 0;
        break;
    default:
        n = v.toString().trimmed().toLongLong(&ok);
    }
    if (!ok)
        throw db::DbError(db::kCommandFailed,
                          QStringLiteral("参数 %1 的值“%2”不是整数。").arg(name, v.toString()));
    return n;
}

} // namespace qz::database
