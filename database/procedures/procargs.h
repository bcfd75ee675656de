#pragma once
// Reading the input parameters of the server procedures as the server would
// convert them: an int parameter takes a whole number or the text of one, and
// a value it cannot convert is an error of the call.
#include "platform/db/dberror.h"
#include "platform/db/procedures.h"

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

// The maintenance procedures that delete or change one master record answer
// alike: (@id, @strReturnValue output, @intValue output) returning the status
// too; 0 done, -1 refused, with the text to show either way.
inline db::ProcResult statusAnswer(const QString& text, int status)
{
    db::ProcResult r;
    r.returnValue = status;
    r.setOutput(QStringLiteral("@strReturnValue"), text);
    r.setOutput(QStringLiteral("@intValue"), qlonglong(status));
    return r;
}

// Registers such a procedure under name with its id parameter idParam.
inline void addStatusProcedure(const QString& name, const QString& idParam, db::ProcFunction fn)
{
    db::ProcedureRegistry::global().add(
        db::ProcSignature{name,
                          {db::ProcParam{idParam}, db::ProcParam{QStringLiteral("@strReturnValue"), true},
                           db::ProcParam{QStringLiteral("@intValue"), true}},
                          true, db::ProcScope::AccountSet, true},
        std::move(fn));
}

} // namespace qz::database
