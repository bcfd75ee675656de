#pragma once
// The account set of the list-command, posting, close, batch-audit and
// cash-flow tests: the voucher fixture with the finance initialisation
// finished, the library initialised on it (title "凭证", user 7), and
// vouchers written straight into the tables so that every state can be built.
#include "components/voucher/tests/voucherfixture.h"
#include "platform/ui/messagebox.h"

#include <QDate>

namespace qz::testing {

struct VLine {
    qint64 account;
    QString debit = QStringLiteral("0");
    QString credit = QStringLiteral("0");
    qint64 currency = 1;
    QString fc = QString(); // transaction amount; the line's amount when empty
};

struct VHead {
    qint64 number = 1;
    int status = 0; // 1 audited
    int posted = 0;
    int cancellation = 0;
    qint64 word = 1; // 记
    QDate date = QDate(2009, 1, 10);
    int period = 0; // 0: the date's month (same year)
};

class PeriodEndTest : public VoucherSetTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a voucher with the next id; answers the id.
    qint64 voucher(const VHead& h, const QVector<VLine>& lines);
    // A cash 100 / revenue 100 voucher.
    qint64 simple(const VHead& h, const QString& amount = QStringLiteral("100"));
    QString sql(const QString& text, const QVariantList& params = {}) { return scalar(c, text, params); }

    ui::MessageHook hook;

private:
    qint64 nextId_ = 1000;
};

} // namespace qz::testing
