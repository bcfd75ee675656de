#pragma once
// The posting run and the number-gap check of the posting window.
//
// The run posts the audited, unposted, uncancelled vouchers of the current
// finance period (codes 53 and 54, read afresh each run), word by word in
// number order, through the batch posting under sp_WQ_VoucherPost (a
// voucher refused keeps its own text while the others post); under the gap
// rule it stops at the first voucher whose number does not follow the one
// taken just before it in the same word, under the error rule after the
// first refusal.
#include <QDate>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

namespace qz::db {
class Connection;
}

namespace qz::voucher {

struct PostingOptions {
    bool stopOnGap = false;   // "凭证号不连续时": "停止过账"
    bool stopOnError = false; // "过账发生错误时": "停止过账"
    std::optional<QDate> lastDate; // "指定日期之前的凭证": on or before this date
};

struct PostingRun {
    int selected = 0; // N
    int posted = 0;   // n
    QStringList refusals;
    // "共计有 N 张未过账的凭证,其中正确导入的有 n 张,未导入或错误有 N-n 张" and a
    // line per refusal.
    QString text() const;
};

// Called before each batch of vouchers (done so far, total) and after it;
// lets the window show progress and let pending window messages run.
using PostingProgress = std::function<void(int done, int total)>;

// Runs on the library's connection. Answers the run, or none when the
// connection failed, the finance initialisation is not finished ("财务系统未结束
// 初始化,凭证不能过账!"), nothing was selected ("没有符合条件的未过账凭证!") or a
// database error ended it; those messages have been shown.
std::optional<PostingRun> runPosting(const PostingOptions& options, const PostingProgress& progress,
                                     QWidget* parent = nullptr);

// The number gaps of every voucher word in the current period, one line
// each ("凭证字： 记 ,凭证号 7丢失"), on an open connection. Throws DbError.
QString voucherGapText(db::Connection& c);

// The gap check of the posting window: the gaps in the result window, or
// "未发现有断号的凭证!". Answers true when gaps were found.
bool checkVoucherGaps(QWidget* parent = nullptr);

// The gap check before a period close: gaps found are listed in the result
// window. True when the close may go on: the check ran and found no gap.
bool noVoucherGapsBeforeClose(QWidget* parent = nullptr);

} // namespace qz::voucher
