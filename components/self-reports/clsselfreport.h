#pragma once
// The self-defined report library's entry class clsSelfReport. A caller
// creates an instance, calls init with its login context, calls one entry
// method and releases the instance. cwSelfReport shows the report list,
// cwSelfReportExe runs one report in the report editor; both compare their
// caller key exactly with the library's and return at once on any other.
// Every method answers 0; everything lives in the library's module state.
#include "common/selfreportentry.h"

namespace qz::selfreports {

class clsSelfReport final : public entry::selfreport::clsSelfReport {
public:
    // Releases the library's connection object; nothing else.
    ~clsSelfReport() override;

    // Opens the editor with the module state as it stands; no key, and
    // neither argument has an effect.
    int editForm(int intType, int isShow) override;
    int init(const QString& strConnString, const QString& strTitle, const QString& strLoginUserId,
             const QString& strAppPath) override;
    int cwSelfReport(const QString& strSerialNo) override;
    int cwSelfReportExe(const QString& strSerialNo, qint32 intInterId) override;
};

} // namespace qz::selfreports
