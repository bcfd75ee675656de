#pragma once
// Entry class of the self-defined report library: the interface its callers
// bind to. See common/entryclasses.h for how the library implements and
// registers it.
#include "common/components.h"

#include <QString>

namespace qz::entry::selfreport {

class clsSelfReport : public common::EntryObject {
public:
    static constexpr const char* kClassId = common::classid::kSelfReport;
    ~clsSelfReport() override;

    virtual int editForm(int intType, int isShow) = 0;
    virtual int init(const QString& strConnString, const QString& strTitle, const QString& strLoginUserId,
                     const QString& strAppPath) = 0;
    // The report list (maintenance and running).
    virtual int cwSelfReport(const QString& strSerialNo) = 0;
    // Runs one report (tblCWSelfReport.noid) in the report editor.
    virtual int cwSelfReportExe(const QString& strSerialNo, qint32 intInterId) = 0;
};

} // namespace qz::entry::selfreport
