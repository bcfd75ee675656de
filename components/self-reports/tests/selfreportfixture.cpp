/*
 * Gives each test a newly created account set and a reset module state, then wraps the registered
 * account procedure in a counter. The order in SetUp matters: the new connection string goes into
 * the shared session before conn_ opens on it and the figures are filled in. TearDown puts the
 * procedure back, because the registry is global and outlives the test. The helpers read single
 * values through conn_ and store workbooks through saveReport.
 */
#include "selfreportfixture.h"

#include "components/self-reports/reportstore.h"
#include "database/testing/acctset.h"
#include "platform/db/procedures.h"
#include "platform/ui/messagebox.h"

namespace qz::selfreports::testing {

namespace {

const QString kAcctProc = QStringLiteral("sp_WQ_AcctProc");

} // namespace

void SelfReportTest::SetUp()
{
    ReportState& s = reportState();
    s.session.closeDB();
    s.session.title = QString::fromUtf8(kTitle);
    s.session.connectionString = fixture::createAccountSet(server);
    s.loginUserId = QStringLiteral("1");
    s.appPath = QString();
    s.reportId = 0;
    s.reportStored = false;
    s.runMode = false;
    s.headerText.clear();
    s.footerText.clear();
    s.formulasShown = false;
    s.sheetUnreadable = false;
    s.targetRow = s.targetCol = s.targetSheet = 0;
    s.zoomIndex = -1;
    conn_.open(s.session.connectionString);
    fixture::fillAcctSet(conn_);

    // Counts the evaluations of Acct around the real procedure.
    db::ProcedureRegistry& registry = db::ProcedureRegistry::global();
    const db::ProcSignature* sig = registry.find(kAcctProc);
    ASSERT_NE(sig, nullptr);
    db::ProcFunction real = registry.function(kAcctProc);
    // The wrapper captures this, so it must not stay registered once the fixture is destroyed.
    registry.add(*sig, [this, real](db::Connection& c, const QVariantList& args) {
        ++acctCalls_;
        return real(c, args);
    });
    realAcct_ = real;
}

void SelfReportTest::TearDown()
{
    db::ProcedureRegistry& registry = db::ProcedureRegistry::global();
    // realAcct_ is still empty when SetUp stopped at its assertion; then nothing was replaced and
    // nothing needs restoring.
    if (realAcct_)
        registry.add(*registry.find(kAcctProc), realAcct_);
    reportState().session.closeDB();
}

QString SelfReportTest::one(const QString& sql, const QVariantList& params)
{
    const db::Recordset rs = conn_.query(sql, params);
    return rs.isEmpty() ? QStringLiteral("<none>") : db::Recordset::toText(rs.value(0, 0));
}

qint64 SelfReportTest::store(const QString& name, const sheet::Workbook& book)
{
    // The save works on a local state with the shared title and connection, so the id answered
    // comes from s and not from reportState().
    ReportState s;
    s.session.title = reportState().session.title;
    s.session.connectionString = reportState().session.connectionString;
    s.loginUserId = QStringLiteral("1");
    ui::MessageHook quiet;
    EXPECT_EQ(saveReport(s, name, book), SaveOutcome::Saved);
    return s.reportId;
}

} // namespace qz::selfreports::testing
