// The definition view vwAutoVoucher: one row per line with its header, the
// word's name, and the account's and currency's code and name ('' when gone).
#include "components/voucher/transfers/tests/transferfixture.h"

using namespace qz;
using namespace qz::testing;

// Two lines go into one definition: the first has a value of its own in nearly every field, the
// second points at an account and a currency that cannot be found. Reading both back through the
// view checks the column order, the joined names, and that a failed look-up empties the names
// without losing the row.
TEST_F(TransferTest, DefinitionViewListsEachLineWithItsNames)
{
    TLine first;
    first.currency = 2;
    first.fcFormula = "=1";
    first.amountFormula = "=6.8";
    first.qtyFormula = "=3";
    first.ratio = "12.5";
    first.detail = 4;
    first.dc = -1;
    TLine gone;
    gone.account = 9999;
    gone.currency = 0;
    gone.type = "转入";
    define(5, {first, gone}, "1,2", 2, "结转");
    c.execute("UPDATE tblAutoVoucherEntry SET fExp = NULL WHERE fEntryId = 2");
    c.execute("INSERT INTO tblAutoVoucher (fInterId, fName, fPeriod, fKey) VALUES (6, '无分录', '1', 1)");

    const db::Recordset rs = c.query("SELECT * FROM vwAutoVoucher ORDER BY finterid, fentryid");
    QStringList columns;
    for (const QString& col : rs.columns())
        columns << col.toLower();
    // Order counts here as well as the names; both sides are lowercased, so the case of a column
    // name does not matter.
    EXPECT_EQ(columns,
              QStringList({"finterid", "fentryid", "fExp", "fname", "fperiod", "fkey", "fKeyname", "fYBAmountFormula",
                           "fQtyFormula", "fAmountFormula", "fCurrencyid", "fbl", "ftype", "fdc", "fdetailid",
                           "faccountid", "fAccountIdNumber", "fAccountIdname", "fCurrencyIdnumber", "fCurrencyIdName"})
                  .join(',')
                  .toLower()
                  .split(','));
    ASSERT_EQ(rs.count(), 2); // a definition without lines has no row
    auto values = [&](int r) {
        QStringList out;
        // The ratio is read as a decimal and printed, so the rows below can expect plain "12.5"
        // and "100".
        for (const QString& col : rs.columns())
            out << (col == "fbl" ? rs.toDecimal(r, col).toString() : rs.text(r, col));
        return out;
    };
    EXPECT_EQ(values(0), QStringList({"5", "1", "结转", "结转", "1,2", "2", "转", "=1", "=3", "=6.8", "2", "12.5",
                                      "按比例转出发生额", "-1", "4", QString::number(kCash), "1001", "现金", "USD",
                                      "美元"}));
    // Account 9999 and currency 0 keep their ids, while their code and name come back empty.
    EXPECT_EQ(values(1), QStringList({"5", "2", "", "结转", "1,2", "2", "转", "", "", "", "0", "100", "转入", "0", "0",
                                      "9999", "", "", "", ""}));
}
