#include "platform/db/identifiers.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>

namespace qz::db {

namespace {

QMutex g_mutex;

QHash<QString, QString>& declared()
{
    static QHash<QString, QString> h;
    return h;
}

} // namespace

void registerIdentifierSpellings(const QStringList& names)
{
    QMutexLocker lock(&g_mutex);
    for (const QString& n : names)
        if (!declared().contains(n.toLower()))
            declared().insert(n.toLower(), n);
}

QString restoreSpelling(const QString& folded, const QString& statement)
{
    // As written in the statement, outside quoted texts.
    static const QRegularExpression word(QStringLiteral("'(?:[^']|'')*'|[A-Za-z_][A-Za-z0-9_]*"));
    auto it = word.globalMatch(statement);
    while (it.hasNext()) {
        const auto m = it.next();
        const QString w = m.captured(0);
        if (!w.startsWith(QLatin1Char('\'')) && w.compare(folded, Qt::CaseInsensitive) == 0)
            return w;
    }
    QMutexLocker lock(&g_mutex);
    return declared().value(folded.toLower(), folded);
}

} // namespace qz::db
