/*
 * Passes the calls of an outside program on to the report windows. init stores the login context
 * in the module state, which all instances share, and the entry methods set the run mode there
 * before opening a window, so init has to come first.
 */
#include "components/self-reports/clsselfreport.h"

#include "common/callerkeys.h"
#include "common/entryclasses.h"
#include "components/self-reports/entryclasses.h"
#include "components/self-reports/frmeditor.h"
#include "components/self-reports/frmselfreportmain.h"
#include "components/self-reports/reportstate.h"

namespace qz::selfreports {

namespace {

// Exact, whole-text, case-sensitive.
bool isCallerKey(const QString& key)
{
    return key == QString::fromUtf8(callerkeys::kSelfReport);
}

} // namespace

// The session belongs to the shared state, so releasing any instance closes it for all.
clsSelfReport::~clsSelfReport()
{
    reportState().session.closeDB();
}

int clsSelfReport::editForm(int, int)
{
    showEditor();
    return 0;
}

int clsSelfReport::init(const QString& strConnString, const QString& strTitle, const QString& strLoginUserId,
                        const QString& strAppPath)
{
    ReportState& s = reportState();
    s.session.connectionString = strConnString;
    s.session.title = strTitle;
    s.loginUserId = strLoginUserId;
    s.appPath = strAppPath;
    return 0;
}

int clsSelfReport::cwSelfReport(const QString& strSerialNo)
{
    if (!isCallerKey(strSerialNo))
        return 0;
    // An earlier cwSelfReportExe leaves the mode on, so it is reset here.
    reportState().runMode = false;
    showReportList();
    return 0;
}

int clsSelfReport::cwSelfReportExe(const QString& strSerialNo, qint32 intInterId)
{
    if (!isCallerKey(strSerialNo))
        return 0;
    ReportState& s = reportState();
    s.runMode = true;
    s.reportStored = true;
    s.reportId = intInterId;
    s.zoomIndex = -1;
    showEditor();
    return 0;
}

void registerEntryClasses()
{
    // The registered function makes a new instance on every call and hands its ownership to the
    // caller.
    entry::registerClass<entry::selfreport::clsSelfReport>([] { return std::make_unique<clsSelfReport>(); });
}

} // namespace qz::selfreports
