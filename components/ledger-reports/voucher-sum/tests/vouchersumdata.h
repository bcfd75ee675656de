#pragma once
// Vouchers for the voucher-summary tests, written straight into the voucher
// tables of the ledger fixture's set.
#include "components/ledger-reports/tests/ledgerfixture.h"

#include <QDate>
#include <QString>
#include <QVector>

namespace qz::ledger::testing {

struct SumLine {
    qint64 account = 0;
    QString jf = QStringLiteral("0");
    QString df = QStringLiteral("0");
    qint64 currency = 1;
    QString yb = QString(); // the base amount when empty
};

struct SumVoucher {
    QDate date = QDate(2009, 1, 15);
    qint64 key = 1;
    qint64 num = 1;
    int attachments = 0;
    int posted = 0;
    int cancelled = 0;
    QVector<SumLine> lines = {};
};

// Writes the voucher; answers its id.
qint64 addSumVoucher(db::Connection& c, const SumVoucher& v);

// An account of the fixture's chart added: code, name, level.
void addSumAccount(db::Connection& c, qint64 id, const QString& number, const QString& name, int level, int detail);

} // namespace qz::ledger::testing
