#pragma once
// The quantity-amount detail ledger's result window "数量金额明细账" (the
// pattern of shared/resultwindow.h): one account (or account and item) at a
// time, filled by fill(), the one routine both fillers use: the drill-down
// from the quantity-amount general ledger (a single page: 过滤, 跳转 and the
// four paging buttons disabled) and the detail ledger's own run, which hands
// the window its own list of entries and the routine that shows an entry;
// paging and 跳转 walk that list only, never outside it.
//
// Toolbar Toolbar2 by position: 1 "过滤", 3 "跳转", 5 "首页", 6 "后退",
// 7 "前进", 8 "末页", 10 "预览", 11 "打印", 17 "关闭". The relation menu
// "关联凭证(&R)" holds "关联凭证查看" (double-click, Enter): the voucher of the
// current line, read-only. Printing from row 2 with the template of the
// window's last fill (60, 61 or 62); widths under "RfrmResult5".
#include "components/ledger-reports/mdlmain.h"
#include "components/ledger-reports/quantity-ledgers/qtydetail.h"
#include "components/ledger-reports/shared/resultwindow.h"

#include <functional>

namespace qz::ledger {

class FrmResult5 : public LedgerResultWindow {
    Q_OBJECT
public:
    explicit FrmResult5(QWidget* parent = nullptr);
    QToolBar* Toolbar2;

    // What a page shows besides its figures.
    struct PageText {
        QString account;  // code "--" name
        QString currency; // the currency's name
        QString item;     // the item's text; empty for the whole account
        QString subtitle; // the filter line printed with the page
    };
    // Lays out the header for the request's currency, writes the title line,
    // runs the page and writes the status text. True when the grid was
    // filled; false after a failed connection (its message shown) or an
    // error (its text, warning icon), the layout and title staying with the
    // lines added so far.
    bool fill(const QtyDetailRequest& request, const PageText& text);

    // The drill-down's single page: no list, 过滤, 跳转 and the paging
    // buttons disabled.
    void setSinglePage();
    // A list of entries and the routine showing entry i (answering whether
    // it filled the page); 过滤 and 跳转 enabled, the paging buttons set for
    // position index.
    void setPages(QVector<LedgerEntry> entries, int index, std::function<bool(int)> show);
    const QVector<LedgerEntry>& pages() const { return pages_; }
    int pageIndex() const { return index_; }

    // ---- commands ----
    void first();
    void back();
    void next();
    void end();
    void seekAccount();
    void showVoucher();
    // What every result window of the library carries; here nothing, 0.
    int getDetail() { return 0; }

protected:
    void showFilterWindow() override;
    void unloadFilterWindow() override;
    QSet<int> amountColumns() const override;

private:
    void showPage(const char* key, int index);
    void setPagingButtons();
    QVector<LedgerEntry> pages_;
    int index_ = 0;
    std::function<bool(int)> show_;
};

// The run of the quantity-amount detail ledger.
ReportRun& qtyDetailRun();

// The loaded result window, loading it (hidden) when none is.
FrmResult5* frmResult5();
bool frmResult5Loaded();
bool frmResult5Visible();
void showFrmResult5();

} // namespace qz::ledger
