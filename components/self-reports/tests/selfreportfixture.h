#pragma once
// A fresh account set with the Acct figures of fixture::fillAcctSet, the
// library's module state pointed at it, and helpers to store reports and
// count the evaluations of Acct (calls of sp_WQ_AcctProc).
#include "components/self-reports/reportstate.h"
#include "database/testing/fixture.h"
#include "platform/db/connection.h"
#include "platform/db/procedures.h"
#include "platform/sheet/workbook.h"

#include <QString>
#include <QVariantList>
#include <gtest/gtest.h>

namespace qz::selfreports::testing {

inline constexpr char kTitle[] = "Qz财务管理系统";
// An Acct formula of the fixture's figures: the current balance of 1001, 100.
inline const QString kAcct1001 = QStringLiteral("Acct(\"1001\",\"C\",\"\",\"0\",\"0\",\"0\")");

class SelfReportTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    db::Connection& conn() { return conn_; }
    // The first field of the first row as text; "<none>" without a row.
    QString one(const QString& sql, const QVariantList& params = {});
    // Stores a report holding the workbook (saved as it is, nothing
    // calculated); answers its id.
    qint64 store(const QString& name, const sheet::Workbook& book);
    // Calls of sp_WQ_AcctProc since the test began.
    int acctCalls() const { return acctCalls_; }

    static sheet::CellAddress at(int row, int column) { return sheet::CellAddress{0, row, column}; }

    fixture::TempServer server;

private:
    db::Connection conn_;
    int acctCalls_ = 0;
    db::ProcFunction realAcct_;
};

} // namespace qz::selfreports::testing
