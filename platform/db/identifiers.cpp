#include "platform/db/identifiers.h"

#include <QHash>
#include <QMutex>

namespace qz::db {

namespace {

QMutex g_mutex;

QHash<QString, QString>& declared()
{
    static QHash<QString, QString> h;
    return h;
}

// The words of a statement outside its quoted texts, by lower-case
// spelling, each as first written. A word is a letter or "_" and the
// letters, digits and "_" that follow it; a quoted text ('...', with ''
// for a quote) names nothing, however long it is.
QHash<QString, QString> wordsOf(const QString& statement)
{
    auto starts = [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'; };
    auto continues = [&](QChar c) { return starts(c) || (c >= u'0' && c <= u'9'); };
    QHash<QString, QString> out;
    const qsizetype n = statement.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = statement.at(i);
        if (c == u'\'') {
            // To the closing quote; a doubled quote stays inside the text.
            ++i;
            while (i < n) {
                if (statement.at(i) == u'\'') {
                    if (i + 1 < n && statement.at(i + 1) == u'\'') {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            continue;
        }
        if (!starts(c)) {
            ++i;
            continue;
        }
        const qsizetype from = i;
        while (i < n && continues(statement.at(i)))
            ++i;
        const QString w = statement.mid(from, i - from);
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
