/*
 * Gives each test a fresh account set, a connection of its own and a module state logged in as
 * user 1. Tear-down closes the library's connection before resetting the state that holds it.
 */
#include "components/voucher/tests/masterfixture.h"

namespace qz::testing {

void MasterListTest::SetUp()
{
    cs = fixture::createAccountSet(server);
    c.open(cs);
    c.execute("INSERT INTO tblCurrency (fItemId, fNumber, fName, fExchangeRate, fScale, fFixRate, fIsLock, fOperator) "
              "VALUES (1, 'RMB', '人民币', 1, 2, 0, 0, '*')");
    voucher::state() = voucher::ModuleState();
    voucher::state().init(cs, QStringLiteral("Qz财务"), QStringLiteral("1"), QString());
}

void MasterListTest::TearDown()
{
    voucher::closeDB();
    voucher::state() = voucher::ModuleState();
}

QString MasterListTest::value(const QString& sql, const QVariantList& params)
{
    const db::Recordset rs = c.query(sql, params);
    // No row and a NULL value read the same.
    if (rs.isEmpty() || rs.value(0, 0).isNull())
        return QStringLiteral("NULL");
    return rs.text(0, rs.columns().value(0));
}

} // namespace qz::testing
