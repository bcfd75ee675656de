#pragma once
// The detail ledger's result window "明细分类账" (the pattern of
// shared/resultwindow.h): one entry at a time, an account or an account with
// one accounting item. The detail-ledger query fills it with an entry of its
// list and its toolbar walks the list; the drill-downs of the summary
// reports fill it with a single account. Every filler goes through fill(),
// the one routine that lays the window out and runs the detail ledger.
//
// Toolbar Toolbar2 by position: 1 "过滤", 3 "跳转", 5 "首页", 6 "后退",
// 7 "前进", 8 "末页", 10 "预览", 11 "打印", 17 "关闭" (2, 4, 9, 12 and 16
// separators; 13 to 16, 18 and 19 not shown). The relation menu
// "关联凭证(&R)" holds "关联凭证查看" (Ctrl+R, double-click, Enter): the
// voucher of the current line, read-only.
#include "components/ledger-reports/shared/detailfill.h"
#include "components/ledger-reports/shared/resultwindow.h"

namespace qz::ledger {

class FrmResult2 : public LedgerResultWindow {
    Q_OBJECT
public:
    explicit FrmResult2(QWidget* parent = nullptr);

    QToolBar* Toolbar2;

    // Where a filler stands in its entry list: the index of the entry it
    // shows and the list's last index; a filler of a single account (a
    // drill-down) has no list.
    struct Navigation {
        bool list = false;
        int index = 0;
        int last = 0;
    };

    // The filler contract. Lays the grid out for the request's currency and
    // keeps the template id (5 or 6) and the subtitle line for printing;
    // writes the subtitle; sets the toolbar: with a list, 首页/后退 enabled
    // only above the first entry and 前进/末页 only below the last (过滤 and
    // 跳转 left as they are); for a single account 过滤, 跳转 and the four
    // disabled. Then runs the detail ledger into the grid and writes the
    // status text. True when the grid was filled; false after a failed
    // connection (its message shown) or an error (its text, warning icon),
    // the layout, subtitle and buttons staying, with the rows added so far.
    bool fill(const DetailRequest& request, const Navigation& navigation);

    // ---- commands ----
    // 首页, 后退, 前进, 末页: the entry and the query of the filter window;
    // each only while its button is enabled.
    void first();
    void back();
    void next();
    void end();
    // 跳转: the account picker; the first entry of the picked account, or
    // "当前科目不在选定的范围内!".
    void seekAccount();
    // 关联凭证查看: the voucher of the current line, read-only.
    void showVoucher();

    // What every result window of the library carries; here nothing, 0.
    int getDetail(int intYear, int intMonth, const QString& strItemNumber);

protected:
    void showFilterWindow() override;
    void unloadFilterWindow() override;
    QSet<int> amountColumns() const override { return {10, 11, 12, 13, 15, 16}; }

private:
    void step(const char* key, int index);
};

// The run of the detail ledger. The query does not yield to pending window
// messages, so nothing can start or close under it; the windows share the
// pattern's guard all the same.
ReportRun& detailLedgerRun();

// The loaded result window, loading it (hidden) when none is.
FrmResult2* frmResult2();
bool frmResult2Loaded();
bool frmResult2Visible();
// Shows it modeless and maximised, in front.
void showFrmResult2();

} // namespace qz::ledger
