#pragma once
// The texts the formula dialogs build: an Acct or REF_F call from the
// dialog's fields, and the account argument of Acct from the account
// wizard's fields and item rows.
#include <QString>
#include <QStringList>
#include <QVector>

namespace qz::selfreports {

// Acct("f0" ,"f1" , "f2", "f3","f4","f5"): the six fields exactly as typed
// (not trimmed, nothing escaped), with these separators.
QString acctFormulaText(const QStringList& fields);
// REF_F("f0" ,"f1" , "f2").
QString refFFormulaText(const QStringList& fields);

// One row of the wizard's item sheet: the class name as shown and the item
// codes typed or picked.
struct WizardItemRow {
    QString className;
    QString itemFrom;
    QString itemTo;
};

// The account argument: the account part from the two account fields
// (trimmed; equal ignoring case: the first; both: from:to; one: that one),
// then "|" + class + "|" + item part for each row with a class.
QString accountArgument(const QString& accountFrom, const QString& accountTo, const QVector<WizardItemRow>& rows);

} // namespace qz::selfreports
