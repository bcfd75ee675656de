#pragma once
// The batch audit: audits every entered voucher of the current finance
// period, or takes the audit back from every audited one, through the
// single-voucher procedures, one call per voucher; only vouchers that are
// neither posted nor cancelled take part.
#include <QString>
#include <functional>

class QWidget;

namespace qz::voucher {

// The first panel of the voucher list's status bar, which carries the
// progress text during a run; either function may be empty.
struct StatusPanel {
    std::function<QString()> text;
    std::function<void(const QString&)> setText;
};

// One run (audit true: audit, else unaudit) over the vouchers of (year,
// period). Nothing selected: "没有符合条件的凭证!" (warning). All accepted:
// "共审核了n张凭证" ("共反审核了n张凭证") with the warning icon; otherwise the
// summary and the refusals in the result window. True when vouchers were
// selected and the run came to its summary.
bool operateVoucher(bool audit, int year, int period, const StatusPanel& status, QWidget* parent = nullptr);

} // namespace qz::voucher
