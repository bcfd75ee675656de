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

// The words of a statement outside its quoted texts, by lower-case
// spelling, each as first written.
QHash<QString, QString> wordsOf(const QString& statement)
{
    // A word of a statement, or a quoted text (which names nothing).
    static const QRegularExpression word(QStringLiteral("'(?:[^']|'')*'|[A-Za-z_][A-Za-z0-9_]*"));
    QHash<QString, QString> out;
    auto it = word.globalMatch(statement);
    while (it.hasNext()) {
        const auto m = it.next();
        if (m.capturedView(0).startsWith(QLatin1Char('\'')))
            continue;
        const QString w = m.captured(0);
        const QString key = w.toLower();
        if (!out.contains(key))
            out.insert(key, w);
    }
    return out;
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
    // A program runs the same statements again and again: the words of the
    // latest statements of an ordinary size are kept (a bounded number,
    // dropped together when full) rather than read again for every result.
    constexpr qsizetype kKeptStatements = 512;
    constexpr qsizetype kKeptLength = 16 * 1024;
    static QHash<QString, QHash<QString, QString>> kept;
    QMutexLocker lock(&g_mutex);
    QHash<QString, QString> own;
    const QHash<QString, QString>* words = nullptr;
    if (const auto at = kept.constFind(statement); at != kept.constEnd()) {
        words = &*at;
    } else {
        lock.unlock();
        own = wordsOf(statement);
        lock.relock();
        words = &own;
        if (statement.size() <= kKeptLength) {
            if (kept.size() >= kKeptStatements)
                kept.clear();
            words = &*kept.insert(statement, own);
        }
    }
    QStringList out;
    out.reserve(folded.size());
    for (const QString& f : folded) {
        const QString key = f.toLower();
        const auto w = words->constFind(key);
        out << (w != words->constEnd() ? *w : declared().value(key, f));
    }
    return out;
}

QString restoreSpelling(const QString& folded, const QString& statement)
{
    return restoreSpellings({folded}, statement).value(0);
}

} // namespace qz::db
