#pragma once
// The inventory login context: the program-wide values every window and
// command of the inventory client reads, under the names they are known by.
// A login fills a new context from the account set and the program takes it
// whole only when the login is accepted, so a refused or cancelled re-login
// leaves the running program on the context of its last login.
#include "common/itemfilter.h"

#include <QString>

namespace qz::inventory {

struct LoginContext {
    // The user (tblUser).
    QString gLoginUserId;   // fUserId as text
    QString gLoginUserName; // fUserName
    short IsAdmin = 0;      // fUserType: 1 administrator, 0 ordinary user

    // tblSystemInfo; a code without a row keeps the value here.
    short gStartYear = 0;       // code 1, logistics start year
    short gStartPeriod = 0;     // code 2
    short gCurrentYear = 0;     // code 4, current logistics year; 0: the set is not enabled
    short gCurrentPeriod = 0;   // code 5
    short gIsUpdateInPrice = 0; // code 6
    short gIsUpdateBillNo = 0;  // code 7
    short intZeroNumber = 2;    // code 8, decimals of quantities
    short gIsCloseStock = 0;    // code 10
    QString gSeekItem = QStringLiteral("fNumber"); // code 11: "fName" when it holds "1"
    double fTax1 = 17;          // code 13, tax rate in percent
    short gIsInit = 0;          // code 14, initialisation finished
    QString gAccountSetName;    // code 15
    QString gColor1;            // code 16
    QString gColor2;            // code 17
    short gIsAddDelNumber = 0;  // code 19
    short gIsAllowFJC = 0;      // code 21; the login starts it at 1
    short gIsCheckUpdate = 0;   // code 22
    short gUpdateSingleBill = 0; // code 23

    QString gAppPath; // the program folder
    // The user's goods code ranges (tblUserItemNumber, class 3) as an item
    // filter on fNumber; empty for a user without ranges.
    common::ItemFilter gItemNumberFilter;

    // Per-user values of the start-up (not touched by the login).
    bool gIsShowTip = true;
    short gIsShowNotice = 0;

    friend bool operator==(const LoginContext&, const LoginContext&) = default;
};

} // namespace qz::inventory
