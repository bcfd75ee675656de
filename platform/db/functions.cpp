/*
 * Keeps one program-wide list of functions, searched in order without regard to case, and reads
 * the declared name out of a CREATE statement.
 */
#include "platform/db/functions.h"

#include <QRegularExpression>

namespace qz::db {

FunctionRegistry& FunctionRegistry::global()
{
    static FunctionRegistry r;
    return r;
}

void FunctionRegistry::add(ScalarFunction f)
{
    for (auto& old : functions_)
        if (old.name.compare(f.name, Qt::CaseInsensitive) == 0) {
            old = std::move(f);
            return;
        }
    functions_.append(std::move(f));
}

const ScalarFunction* FunctionRegistry::find(const QString& name) const
{
    // The pointer answered leads into the list itself, so a later add() may leave it dangling.
    for (const auto& f : functions_)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

QString declaredFunctionName(const QString& statement)
{
    // A quoted or schema-qualified name does not match and answers an empty text.
    static const QRegularExpression re(
        QStringLiteral("^\\s*CREATE\\s+(?:OR\\s+REPLACE\\s+)?(?:FUNCTION|AGGREGATE)\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*\\("),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(statement);
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace qz::db
