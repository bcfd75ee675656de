#pragma once
// The account set of the transfer tests: the period-end fixture (current
// period 2009/1, the library initialised with user 7) with helpers that write
// transfer definitions, balance rows, and run a generation.
#include "components/voucher/tests/periodendfixture.h"
#include "components/voucher/transfers/transfersheet.h"

#include <QVector>

namespace qz::testing {

// A parent account of the fixture: 2201, with the detail account 2201.01.
enum : qint64 {
    kTransferParent = 2100,
    kTransferParentChild = 2101,
};

struct TLine {
    qint64 account = kCash;
    QString type = QStringLiteral("按比例转出发生额");
    int dc = 0;
    QString ratio = QStringLiteral("100");
    QString amountFormula = QString();
    QString fcFormula = QString();
    QString qtyFormula = QString();
    qint64 currency = 1;
    qint64 detail = 0;
    QString exp = QStringLiteral("结转");
};

class TransferTest : public PeriodEndTest {
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // (public: the case tables' set-up functions take the test)
    db::Connection& conn() { return c; }

    // Writes definition id (replacing it) with these lines, numbered from 1.
    void define(qint32 id, const QVector<TLine>& lines, const QString& periods = QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12"),
                qint64 word = 1, const QString& name = QStringLiteral("结转"));
    // A balance row of 2009/1 (amounts equal in both currencies).
    void balance(qint64 account, const QString& beg, const QString& in, const QString& out, qint64 detail = 0,
                 qint64 currency = 1);
    void qtyBalance(qint64 account, const QString& begin, const QString& in, const QString& out, qint64 detail = 0);
    // generateVoucher on the library's session and the test's sheet.
    bool generate(qint32 id);
    // The id of the newest voucher; 0 without one.
    qint64 lastVoucher();
    // Line `entry` of voucher id as "debit/credit/fc/qty".
    QString lineFigures(qint64 id, int entry);

    voucher::TransferSheet sheet;
};

} // namespace qz::testing
