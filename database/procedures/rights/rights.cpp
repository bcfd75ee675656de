// sp_WQ_isHaveRight (@gLoginUserId, @StrValue, @gIsHaveRight output): whether
// a user holds a right code. An administrator (fUserType 1) holds every code
// (output 1, return value 1); any other user holds a code granted to him or
// to one of his groups (output 1); otherwise the output is 0. The return
// value is 0 except for an administrator.
#include "database/procedures/procargs.h"
#include "platform/db/connection.h"
#include "platform/db/procedures.h"

namespace qz::database {

namespace {

db::ProcResult answer(qint64 holds, qint64 returnValue)
{
    db::ProcResult r;
    r.returnValue = returnValue;
    r.setOutput(QStringLiteral("@gIsHaveRight"), holds);
    return r;
}

db::ProcResult isHaveRight(db::Connection& conn, const QVariantList& in)
{
    const std::optional<qint64> user = intArg(in.value(0), QStringLiteral("@gLoginUserId"));
    if (!user || in.value(1).isNull())
        return answer(0, 0);
    const QString code = in.value(1).toString();

    // One statement, so the check reads one state without a transaction of
    // its own. Right codes compare without regard to letter case, as every
    // code look-up does.
    const db::Recordset rs = conn.query(
        QStringLiteral("SELECT (SELECT MAX(fUserType) FROM tblUser WHERE fUserId = ?) AS fUserType, "
                       "CASE WHEN EXISTS (SELECT 1 FROM tblUserPrivillenge u "
                       "JOIN tblSystemPrivillenge s ON s.fItemId = u.fPrivillengeId "
                       "WHERE u.fUserId = ? AND lower(s.fNumber) = lower(?)) "
                       "OR EXISTS (SELECT 1 FROM tblGroupPrivillenge g "
                       "JOIN tblSystemPrivillenge s ON s.fItemId = g.fPrivillengeId "
                       "WHERE g.fUserId IN (SELECT r.fGroupId FROM tblUserGroupRelation r WHERE r.fUserId = ?) "
                       "AND lower(s.fNumber) = lower(?)) THEN 1 ELSE 0 END AS fGranted"),
        {*user, *user, code, *user, code});
    if (rs.toInt(0, QStringLiteral("fUserType")) == 1)
        return answer(1, 1);
    return answer(rs.toInt(0, QStringLiteral("fGranted")) == 1 ? 1 : 0, 0);
}

const bool registered = [] {
    db::ProcedureRegistry::global().add(
        db::ProcSignature{QStringLiteral("sp_WQ_isHaveRight"),
                          {db::ProcParam{QStringLiteral("@gLoginUserId")}, db::ProcParam{QStringLiteral("@StrValue")},
                           db::ProcParam{QStringLiteral("@gIsHaveRight"), true}},
                          true, db::ProcScope::AccountSet, false},
        isHaveRight);
    return true;
}();

} // namespace

} // namespace qz::database
