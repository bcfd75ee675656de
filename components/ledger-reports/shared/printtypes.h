#pragma once
// The print types of grid printing: the numbers 1 to 13 that name a report
// for the grid printout, its title and the key of its header and footer
// settings. A report family registers what grid printing needs of its
// report (its result window and, for the printouts in sections, the re-run
// of its query per entry) when its windows are built; a type nobody
// registered prints nothing.
#include <QString>
#include <functional>

class QWidget;

namespace qz::ledger {

enum PrintType : short {
    kPrintGeneralLedger = 1,      // 总分类账
    kPrintDetailLedger = 2,       // 明细分类账
    kPrintQtyGeneralLedger = 3,   // 数量金额总账
    kPrintItemGeneralLedger = 4,  // 核算项目总账
    kPrintQtyDetailLedger = 5,    // 数量金额明细账
    kPrintMultiColumnLedger = 6,  // 多栏式明细账
    kPrintVoucherSummary = 7,     // 凭证汇总表
    kPrintDailyReport = 8,        // 科目日报表
    kPrintTrialBalance = 9,       // 试算平衡表
    kPrintAccountBalance = 10,    // 科目余额表
    kPrintItemBalance = 11,       // 核算项目余额表
    kPrintItemDetail = 12,        // 核算项目明细表
    kPrintAdjustRateHistory = 13, // 调汇历史记录表
};

bool isPrintType(int type);
// The report name printed as the title; empty outside 1 to 13.
QString printTypeTitle(int type);

struct PrintTypeSource {
    // The report's result window (owning the grid "vsf1"), loaded hidden
    // when none is.
    std::function<QWidget*()> resultWindow;
    // Printing in sections, one per entry of the report's account or item
    // list: the number of entries, and the report run again for entry i (its
    // index set to i, the result grid refilled, gReportTitleTip set to the
    // entry's subtitle line); false when the run failed (it has shown why).
    std::function<int()> entryCount;
    std::function<bool(int)> runEntry;

    bool sections() const { return entryCount && runEntry; }
};

// Registers the source of a print type; answers the one it replaces (empty
// when none). An empty source removes the registration.
PrintTypeSource registerPrintType(int type, PrintTypeSource source);
// The registered source of a type; null when none.
const PrintTypeSource* printTypeSource(int type);

} // namespace qz::ledger
