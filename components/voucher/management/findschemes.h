#pragma once
// The saved condition schemes of the voucher find window: tblProject (one row
// per scheme of type 18), tblProjectEntry (the condition grid's rows 1 to 8
// columns as text) and tblProjectOrder (sort rows nothing writes). Schemes are
// shared by all users of the account set; "默认方案" is created when the type
// has no scheme and cannot be deleted. Every write is one transaction.
#include "components/voucher/management/voucherfind.h"
#include "platform/db/connection.h"

#include <QString>
#include <QVector>

namespace qz::voucher {

inline constexpr char kDefaultSchemeName[] = "默认方案";

struct FindScheme {
    qint32 id = 0;
    QString name;
    bool isDefault = false; // fIsDefault 1
};

// The schemes of type 18, the default one first, then by id. When there is
// none, creates "默认方案" (next id of the counter "tblProject", fIsDefault
// 1) and answers it. Throws DbError.
QVector<FindScheme> listSchemes(db::Connection& c);
// The window's default scheme: the last listed scheme named "默认方案"; 0 none.
qint32 defaultSchemeId(const QVector<FindScheme>& schemes);
bool isDefaultSchemeName(const QString& name);

// Saves the rows (grid rows 1 upward, empty rows included) as a new scheme
// and answers its id. Names may repeat. Throws DbError; nothing is saved then.
qint32 saveScheme(db::Connection& c, const QString& name, int isDefault, const QVector<ConditionRow>& rows);
// The stored rows of a scheme by grid row (fLine, 1 upward; rows beyond
// `maxRows` are left out). Throws DbError.
QVector<QPair<int, ConditionRow>> loadScheme(db::Connection& c, qint32 id, int maxRows);
// Deletes the scheme's tblProject and tblProjectEntry rows (its
// tblProjectOrder rows stay). Throws DbError.
void deleteScheme(db::Connection& c, qint32 id);
// Replaces the rows of a scheme (its entry and order rows) by `rows`. Throws DbError.
void rewriteScheme(db::Connection& c, qint32 id, const QVector<ConditionRow>& rows);

} // namespace qz::voucher
