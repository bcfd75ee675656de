/*
 * Joins formula texts from plain strings: the call builders quote each field between fixed
 * separators, and accountArgument folds account codes and item rows into one piped text. Nothing
 * here keeps state.
 */
#include "components/self-reports/functiontexts.h"

namespace qz::selfreports {

namespace {

QString quoted(const QString& s)
{
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// A code or a range of two codes, as both Acct parts write them.
QString codeOrRange(const QString& from, const QString& to)
{
    // Two empty codes are equal as well and give an empty text; codes that differ only in case
    // keep the spelling of the first.
    if (from.compare(to, Qt::CaseInsensitive) == 0)
        return from;
    if (!from.isEmpty() && !to.isEmpty())
        return from + QLatin1Char(':') + to;
    return from.isEmpty() ? to : from;
}

} // namespace

QString acctFormulaText(const QStringList& fields)
{
    const QStringList separators{QString(), QStringLiteral(" ,"), QStringLiteral(" , "), QStringLiteral(", "),
                                 QStringLiteral(","), QStringLiteral(",")};
    QString text = QStringLiteral("Acct(");
    // value(i) answers an empty string past the end of the list, so the call gets six quoted
    // arguments even with fewer fields.
    for (int i = 0; i < 6; ++i)
        text += separators[i] + quoted(fields.value(i));
    return text + QLatin1Char(')');
}

QString refFFormulaText(const QStringList& fields)
{
    return QStringLiteral("REF_F(") + quoted(fields.value(0)) + QStringLiteral(" ,") + quoted(fields.value(1))
           + QStringLiteral(" , ") + quoted(fields.value(2)) + QLatin1Char(')');
}

QString accountArgument(const QString& accountFrom, const QString& accountTo, const QVector<WizardItemRow>& rows)
{
    QString argument = codeOrRange(accountFrom.trimmed(), accountTo.trimmed());
    for (const WizardItemRow& row : rows) {
        // With accounts 1001 and 1002 and a row A holding 01 and 01 the result is 1001:1002|A|01;
        // a row without a class is dropped together with its codes.
        if (row.className.isEmpty())
            continue;
        argument += QLatin1Char('|') + row.className + QLatin1Char('|')
                    + codeOrRange(row.itemFrom.trimmed(), row.itemTo.trimmed());
    }
    return argument;
}

} // namespace qz::selfreports
