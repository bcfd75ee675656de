#include "platform/db/session.h"

namespace qz::db {

bool isPreparable(const QString& sql)
{
    int i = 0;
    const int n = int(sql.size());
    while (i < n && (sql[i].isSpace() || sql[i] == QLatin1Char('(')))
        ++i;
    int j = i;
    while (j < n && sql[j].isLetter())
        ++j;
    const QStringView word = QStringView(sql).mid(i, j - i);
    for (const char* k : {"SELECT", "INSERT", "UPDATE", "DELETE", "WITH", "VALUES", "REPLACE"})
        if (word.compare(QLatin1String(k), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace qz::db
