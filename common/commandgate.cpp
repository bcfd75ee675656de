/*
 * Decides whether a user may run a command and builds the area's rights string for one who passes.
 * An ordinary user holds no codes until loadUserRights has filled txtRight. checkRight tests that
 * text first and asks the server only if it passes, over a connection opened for that one
 * question. Each call overwrites gModuleRight.
 */
#include "common/commandgate.h"

#include "common/haveright.h"
#include "common/rightstext.h"

namespace qz::common {

bool CommandGate::loadUserRights(QWidget* parent)
{
    const ProgramContext ctx = context_();
    const qlonglong userId = ctx.loginUserId.toLongLong();
    // The temporary scope lives until run returns, so the connection closes with this statement;
    // after a failed open the lambda is not called.
    return ctx.open(parent).run(
        [&](db::Connection& c) {
            // The codes of the user's own grants, united with those of the
            // grants of every group he belongs to; duplicates removed.
            const db::Recordset rs = c.query(
                QStringLiteral("SELECT s.fNumber AS fNumber FROM tblUserPrivillenge u "
                               "LEFT JOIN tblSystemPrivillenge s ON s.fItemId = u.fPrivillengeId "
                               "WHERE u.fUserId = ? "
                               "UNION "
                               "SELECT s.fNumber AS fNumber FROM tblGroupPrivillenge g "
                               "LEFT JOIN tblSystemPrivillenge s ON s.fItemId = g.fPrivillengeId "
                               "WHERE g.fUserId IN (SELECT r.fGroupId FROM tblUserGroupRelation r WHERE r.fUserId = ?) "
                               "ORDER BY 1"),
                {userId, userId});
            for (int r = 0; r < rs.count(); ++r) {
                // A grant whose right row is gone has no code and matches nothing.
                if (rs.isNull(r, "fNumber"))
                    continue;
                const QString code = rs.text(r, "fNumber");
                // The first code also brings the leading comma, so each code stands between two
                // commas: M15, then Y320, gives ",M15," and then ",M15,Y320,".
                if (txtRight.isEmpty())
                    txtRight = QStringLiteral(",") + code + QStringLiteral(",");
                else
                    txtRight += code + QStringLiteral(",");
            }
        },
        ui::Icon::Warning);
}

bool CommandGate::holds(const QString& rightsText, const QString& code)
{
    return rightsTextHolds(rightsText, code);
}

QString CommandGate::moduleRight(const QString& rightsText, const QString& area)
{
    QString s;
    // By characters, not by codes: "Y320" gives Y32, and an area of two
    // characters ("Y3") equals no single character.
    for (qsizetype i = 0; i < rightsText.size(); ++i) {
        const QChar ch = rightsText.at(i);
        // With area "M", the text ",M15,Y320," yields ",M15,Y32" here.
        if (area == QString(ch) || ch == QLatin1Char('Z') || ch == QLatin1Char('Y'))
            s += QLatin1Char(',') + rightsText.mid(i, 3);
    }
    for (const char* code : kCrossAreaCodes) {
        const QString c = QString::fromLatin1(code);
        // s has no closing comma yet, so one is lent for the search; otherwise its last entry
        // would be missed and could be added twice.
        if (holds(rightsText, c) && !holds(s + QLatin1Char(','), c))
            s += QLatin1Char(',') + c;
    }
    return s + QLatin1Char(',');
}

bool CommandGate::checkRight(const QString& code, const QString& area, QWidget* parent)
{
    gModuleRight.clear();
    const ProgramContext ctx = context_();
    bool held = ctx.isAdmin == 1 || holds(txtRight, code);
    if (held) {
        // The scope ends with this block, so the connection is closed before the refusal box
        // below. A failed open or query returns here with its own message already shown; a server
        // refusal clears held and falls through.
        ScopedSession s = ctx.open(parent);
        if (!s || !s.run([&](db::Connection& c) { held = askRight(c, ctx.loginUserId, code); }))
            return false;
    }
    if (!held) {
        ui::warn(parent, ctx.title, QString::fromUtf8(kNoRightText));
        return false;
    }
    if (ctx.isAdmin != 1)
        gModuleRight = moduleRight(txtRight, area);
    return true;
}

bool checkAdministrator(const ProgramContext& context, const QString& refusal, ui::Icon icon, QWidget* parent)
{
    // Any nonzero type passes here, while checkRight exempts only type 1 from the rights text.
    if (context.isAdmin != 0)
        return true;
    ui::msgBox(parent, context.title, icon, refusal);
    return false;
}

} // namespace qz::common
