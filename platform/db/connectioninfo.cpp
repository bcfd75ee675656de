/*
 * Reads key=value connection strings into a ConnectionInfo and quotes values for writing into one.
 * parse walks the text once with a single index, cutting out a key and its value per round and
 * handing both to assign, which maps the key's synonyms to one field. quoteValue writes the
 * double-quoted form that parse undoes, so the two must change together.
 */
#include "platform/db/connectioninfo.h"

namespace qz::db {

namespace {

void assign(ConnectionInfo& info, const QString& rawKey, const QString& value)
{
    // Runs of blanks inside the key collapse to one, so "Initial   Catalog" still matches; a key
    // given twice keeps its last value.
    const QString key = rawKey.simplified().toLower();
    if (key == "server" || key == "data source" || key == "address" || key == "addr")
        info.server = value;
    else if (key == "uid" || key == "user id" || key == "user")
        info.user = value;
    else if (key == "pwd" || key == "password")
        info.password = value;
    else if (key == "database" || key == "initial catalog")
        info.database = value;
    else if (key == "integrated security" || key == "trusted_connection") {
        const QString v = value.trimmed().toLower();
        info.integratedSecurity = v == "sspi" || v == "true" || v == "yes";
    }
    // Provider, driver, network library and similar keys choose nothing here.
}

} // namespace

ConnectionInfo ConnectionInfo::parse(const QString& s)
{
    ConnectionInfo info;
    int i = 0;
    const int n = s.size();
    while (i < n) {
        while (i < n && (s[i] == ';' || s[i].isSpace()))
            ++i;
        const int keyStart = i;
        while (i < n && s[i] != '=' && s[i] != ';')
            ++i;
        const QString key = s.mid(keyStart, i - keyStart);
        if (i >= n || s[i] == ';') {
            // The index rests on the ';' or the end here, so the outer loop moves on without
            // assigning.
            continue; // a key without value is ignored
        }
        ++i; // '='
        while (i < n && s[i] == ' ')
            ++i;
        QString value;
        if (i < n && (s[i] == '"' || s[i] == '\'' || s[i] == '{')) {
            // A delimited value: a doubled closing mark stands for one.
            const QChar close = s[i] == '{' ? QChar('}') : s[i];
            ++i;
            while (i < n) {
                if (s[i] == close) {
                    // The input "a"";b" gives a";b: the doubled mark adds one quote, and the ';'
                    // stays inside the value.
                    if (i + 1 < n && s[i + 1] == close) {
                        value += close;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += s[i++];
            }
            // Text between the closing mark and the next ';' is dropped.
            while (i < n && s[i] != ';')
                ++i;
        } else {
            const int vs = i;
            while (i < n && s[i] != ';')
                ++i;
            value = s.mid(vs, i - vs).trimmed();
        }
        assign(info, key, value);
    }
    return info;
}

QString quoteValue(const QString& value)
{
    const bool needs = value.contains(';') || value.contains('"') || value.contains('\'')
        || value.startsWith('{') || (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace()));
    if (!needs)
        return value;
    QString v = value;
    // Doubling keeps parse from ending the value early: a"b is written as "a""b".
    v.replace('"', "\"\"");
    return '"' + v + '"';
}

} // namespace qz::db
