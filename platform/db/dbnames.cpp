/*
 * Decides which names a database may get and makes the temporary ones. Temporary names start with
 * an underscore, which databaseNameProblem refuses, so typed names that pass the rule cannot
 * collide with them. checkNewDatabaseName therefore has to recognise a temporary name before it
 * applies the rule.
 */
#include "platform/db/dbnames.h"
#include "platform/db/dberror.h"

#include <QRandomGenerator>

namespace qz::db {

namespace {

const QString kTemporaryPrefix = QStringLiteral("_qz_tmp_");
constexpr int kTemporaryDigits = 16;

bool asciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool asciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// CJK unified ideographs and their extension A: the Chinese characters of the
// basic plane.
bool chinese(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DBF);
}

} // namespace

// Works on UTF-16 units, so a character outside the basic plane arrives as two surrogates and is
// refused.
QString databaseNameProblem(const QString& name)
{
    static const QString message = QStringLiteral(
        "数据库名称只能由字母、数字、下划线和汉字组成，须以字母或汉字开头，长度不超过%1个字符（一个汉字按2个字符计）。")
                                       .arg(kMaxDatabaseNameWidth);
    if (name.isEmpty())
        return message;
    int width = 0;
    for (int i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        const bool first = i == 0;
        if (chinese(c))
            width += 2;
        else if (asciiLetter(c) || (!first && (asciiDigit(c) || c == QLatin1Char('_'))))
            width += 1;
        else
            return message;
    }
    // Fifteen Chinese characters make 30 and pass; one more letter makes 31 and fails.
    return width > kMaxDatabaseNameWidth ? message : QString();
}

void checkNewDatabaseName(const QString& name, bool taken)
{
    // Comes before the temporary-name exit, so a taken temporary name is refused too.
    if (taken)
        throw DbError(kCommandFailed, QStringLiteral("数据库 '%1' 已存在。请选择其他数据库名称。").arg(name));
    if (isTemporaryDatabaseName(name))
        return;
    const QString problem = databaseNameProblem(name);
    if (!problem.isEmpty())
        throw DbError(kCommandFailed, problem);
}

QString temporaryDatabaseName()
{
    const quint64 r = QRandomGenerator::system()->generate64();
    // Zero padding keeps the length fixed at 8 + 16 = 24 characters, which isTemporaryDatabaseName
    // tests for.
    return kTemporaryPrefix + QStringLiteral("%1").arg(r, kTemporaryDigits, 16, QLatin1Char('0'));
}

bool isTemporaryDatabaseName(const QString& name)
{
    // Prefix and digits match in either case.
    if (name.size() != kTemporaryPrefix.size() + kTemporaryDigits || !name.startsWith(kTemporaryPrefix, Qt::CaseInsensitive))
        return false;
    for (int i = kTemporaryPrefix.size(); i < name.size(); ++i) {
        const QChar c = name[i].toLower();
        if (!asciiDigit(c) && !(c >= QLatin1Char('a') && c <= QLatin1Char('f')))
            return false;
    }
    return true;
}

} // namespace qz::db
