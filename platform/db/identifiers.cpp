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

QStringList restoreSpellings(const QStringList& folded, const QString& statement)
{
    // A word of a statement, or a quoted text (which names nothing).
    static const QRegularExpression word(QStringLiteral("'(?:[^']|'')*'|[A-Za-z_][A-Za-z0-9_]*"));
    // Each name as first written in the statement, outside quoted texts.
    QHash<QString, QString> wanted;
    for (const QString& f : folded)
        wanted.insert(f.toLower(), QString());
    qsizetype left = wanted.size();
    auto it = word.globalMatch(statement);
    while (left > 0 && it.hasNext()) {
        const auto m = it.next();
        if (m.capturedView(0).startsWith(QLatin1Char('\'')))
            continue;
        const auto at = wanted.find(m.capturedView(0).toString().toLower());
        if (at != wanted.end() && at->isNull()) {
            *at = m.captured(0);
            --left;
        }
    }
    QStringList out;
    out.reserve(folded.size());
    QMutexLocker lock(&g_mutex);
    for (const QString& f : folded) {
        const QString& w = wanted.value(f.toLower());
        out << (w.isNull() ? declared().value(f.toLower(), f) : w);
    }
    return out;
}

QString restoreSpelling(const QString& folded, const QString& statement)
{
    return restoreSpellings({folded}, statement).value(0);
}

} // namespace qz::db
