#pragma once
#include <QString>

namespace qz::finance {

// What the finance program knows of the logged-in user and the account set.
struct LoginContext {
    QString userId;
    QString userName;
    short userType = 0; // 1 administrator
    QString accountSetName;       // code 15
    short initFinished = 0;       // code 50
    short startYear = 0;          // code 51
    short startPeriod = 0;        // code 52
    short currentYear = 0;        // code 53
    short currentPeriod = 0;      // code 54
    short periodsPerYear = 0;     // code 55
    short saveNew = 0;            // code 58
    QString companyName;          // tblStockInfo.fOrgName
    QString appPath;              // program folder
    QString selfReportIds;        // noid of each self-defined report, joined with ",*,"
    QString selfReportNames;      // their names, joined the same way
};

} // namespace qz::finance
