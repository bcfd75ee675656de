// Voucher numbering (see vouchernumbers.h) and its two procedures:
//
// sp_WQ_getVoucherNum (@fYear, @fPeriod, @fType, @fVoucherKey, @F1 output,
// @f2 output): proposes the next number of a word and the next sequence of
// a period (or year, @fType 1); a freed number first while setting 65 is 1.
// Only reads; returns 0.
//
// sp_WQ_getVoucherNum1 (@fDate, @fVoucherKey, @fNum, @F1 output, @f2 output,
// @strReturnvalue output, @fIsUpdate output, @fMaxNum output, @fIsDel
// output): takes a number, a sequence and an id for a new voucher of that
// date and word; returns 1, or -1 with the refusal in @strReturnvalue.
#include "database/procedures/vouchers/vouchernumbers.h"

#include "common/maxnum.h"
#include "database/procedures/procargs.h"
#include "database/systeminfo.h"
#include "platform/db/procedures.h"

namespace qz::database {

namespace {

// A setting as a number (0 when missing or no number).
int settingOf(const QMap<int, QString>& settings, int code)
{
    return settingNumber(settings.value(code));
}

bool numberTaken(db::Connection& conn, int year, int period, qint64 word, qint64 number)
{
    return !conn.query(QStringLiteral("SELECT 1 AS x FROM tblVoucher WHERE fYear = ? AND fPeriod = ? AND fKey = ? "
                                      "AND fNum = ? LIMIT 1"),
                       {year, period, word, number})
                .isEmpty();
}

} // namespace

namespace {

void readNumberingSettings(db::Connection& conn, VoucherPeriodState& s)
{
    using namespace sysinfo;
    const QMap<int, QString> set = readSettings(
        conn, {kCurrentYear, kCurrentPeriod, kVoucherNumberPerYear, kRefillVoucherNumbers, kManualVoucherNumber});
    s.currentYear = settingOf(set, kCurrentYear);
    s.currentPeriod = settingOf(set, kCurrentPeriod);
    s.byYear = settingOf(set, kVoucherNumberPerYear) == 1;
    s.reuseFreed = settingOf(set, kRefillVoucherNumbers) == 1;
    s.typedNumbers = settingOf(set, kManualVoucherNumber) == 1;
}

// The date's own period, and whether it lies before the start of the
// current period. A NULL date lies in no period and before none.
void readDateInCalendar(db::Connection& conn, VoucherPeriodState& s, const QDate& date)
{
    s.beforeCurrentPeriod = false;
    s.dateInCalendar = false;
    s.dateYear = s.datePeriod = 0;
    const QVariant d = date.isValid() ? QVariant(date) : QVariant();
    const db::Recordset cal = conn.query(
        QStringLiteral("SELECT 0 AS fDateRow, CASE WHEN fStartDate > ? THEN 1 ELSE 0 END AS fLater, fYear, fPeriod "
                       "FROM tblPeriod WHERE fTypeId = 1 AND fYear = ? AND fPeriod = ? "
                       "UNION ALL SELECT 1, 0, fYear, fPeriod FROM (SELECT fYear, fPeriod FROM tblPeriod "
                       "WHERE fTypeId = 1 AND fStartDate <= ? AND fEndDate > ? ORDER BY fStartDate DESC LIMIT 1) d"),
        {d, s.currentYear, s.currentPeriod, d, d});
    for (int r = 0; r < cal.count(); ++r) {
        if (cal.toInt(r, QStringLiteral("fDateRow")) == 0) {
            s.beforeCurrentPeriod = s.beforeCurrentPeriod || cal.toInt(r, QStringLiteral("fLater")) == 1;
        } else {
            s.dateInCalendar = true;
            s.dateYear = cal.toInt(r, QStringLiteral("fYear"));
            s.datePeriod = cal.toInt(r, QStringLiteral("fPeriod"));
        }
    }
}

// The number and sequence the counters give: a freed number first while
// the set reuses them.
void chooseNumber(TakenVoucherNumber& t)
{
    t.number = t.counters.nextNumber;
    t.sequence = t.counters.nextSequence;
    t.isDel = 0;
    if (t.state.reuseFreed && t.counters.lowestFreed != 0) {
        t.number = t.counters.lowestFreed;
        t.isDel = 1;
    }
}

} // namespace

VoucherPeriodState readVoucherPeriodState(db::Connection& conn, const QDate& date)
{
    VoucherPeriodState s;
    readNumberingSettings(conn, s);
    readDateInCalendar(conn, s, date);
    return s;
}

VoucherCounters readVoucherCounters(db::Connection& conn, int year, int period, bool byYear, qint64 word)
{
    // By year the word's numbers run through every row of the year (rows of
    // periods are left from numbering by period); the largest counts.
    const int byYearFlag = byYear ? 1 : 0;
    const db::Recordset rs = conn.query(
        QStringLiteral("SELECT (SELECT MAX(fNum1) FROM tblVoucherNum WHERE fYear = ? AND (fPeriod = ? OR ? = 1) "
                       "AND fVoucherKey = ?) AS fNum1, "
                       "(SELECT MAX(fNum2) FROM tblVoucherNum WHERE fYear = ? AND (fPeriod = ? OR ? = 1) "
                       "AND fVoucherKey = 0) AS fNum2, "
                       "(SELECT MIN(fNum) FROM tblVoucherDelNum WHERE fYear = ? AND fPeriod = ? AND fKey = ? "
                       "AND fNum > 0) AS fFreed, "
                       "(SELECT COUNT(*) FROM tblVoucherDelNum WHERE fYear = ? AND fPeriod = ? AND fKey = ?) AS fFreedRows"),
        {year, period, byYearFlag, word, year, period, byYearFlag, year, period, word, year, period, word});
    VoucherCounters c;
    c.nextNumber = rs.toInt64(0, QStringLiteral("fNum1")) + 1;
    c.nextSequence = rs.toInt64(0, QStringLiteral("fNum2")) + 1;
    c.lowestFreed = rs.toInt64(0, QStringLiteral("fFreed"));
    c.anyFreed = rs.toInt64(0, QStringLiteral("fFreedRows")) > 0;
    return c;
}

TakenVoucherNumber takeVoucherNumber(db::Connection& conn, const QDate& date, qint64 word, qint64 typedNumber)
{
    // Every writer of numbers takes the numbering lock before it reads a
    // counter, a freed number or the numbers in use, and keeps it until it
    // commits: the numbering of a run of one.
    VoucherNumbering numbering(conn, 1);
    return numbering.take(date, word, typedNumber);
}

void raiseVoucherCounters(db::Connection& conn, const TakenVoucherNumber& t)
{
    const int period = t.counterPeriod();
    if (t.isDel == 1 && t.isUpdate != 1) {
        // The voucher takes a freed number: only the sequence rises.
        conn.execute(QStringLiteral("INSERT INTO tblVoucherNum (fYear, fPeriod, fVoucherKey, fNum1, fNum2) "
                                    "VALUES (?, ?, 0, 0, ?) ON CONFLICT (fYear, fPeriod, fVoucherKey) "
                                    "DO UPDATE SET fNum2 = excluded.fNum2"),
                     {t.year, period, t.counters.nextSequence});
        return;
    }
    // The word's row and the sequence row (word 0) in one statement: a new
    // word row holds the number and fNum2 0, a new sequence row fNum1 0.
    conn.execute(QStringLiteral("INSERT INTO tblVoucherNum (fYear, fPeriod, fVoucherKey, fNum1, fNum2) "
                                "VALUES (?, ?, ?, ?, 0), (?, ?, 0, 0, ?) ON CONFLICT (fYear, fPeriod, fVoucherKey) "
                                "DO UPDATE SET fNum1 = CASE WHEN excluded.fVoucherKey = 0 THEN tblVoucherNum.fNum1 "
                                "ELSE excluded.fNum1 END, fNum2 = CASE WHEN excluded.fVoucherKey = 0 "
                                "THEN excluded.fNum2 ELSE COALESCE(tblVoucherNum.fNum2, 0) + 1 END"),
                 {t.year, period, t.word, t.counters.nextNumber, t.year, period, t.counters.nextSequence});
}

void removeFreedNumber(db::Connection& conn, int year, int period, qint64 word, qint64 number)
{
    conn.execute(QStringLiteral("DELETE FROM tblVoucherDelNum WHERE fYear = ? AND fPeriod = ? AND fKey = ? AND fNum = ?"),
                 {year, period, word, number});
}

VoucherNumbering::VoucherNumbering(db::Connection& conn, int vouchers) : conn_(conn), vouchers_(qMax(vouchers, 1))
{
    conn.lockTable(QStringLiteral("tblVoucherNum"));
    readNumberingSettings(conn, settings_);
}

TakenVoucherNumber VoucherNumbering::take(const QDate& date, qint64 word, qint64 typedNumber)
{
    TakenVoucherNumber t;
    t.word = word;
    auto refuse = [&t](const QString& text) {
        t.returnValue = -1;
        t.refusal = text;
        return t;
    };
    if (word <= 0)
        return refuse(QStringLiteral("请选择凭证字!"));

    t.state = settings_;
    auto cal = calendar_.find(date);
    if (cal == calendar_.end()) {
        readDateInCalendar(conn_, t.state, date);
        cal = calendar_.insert(date, Calendar{t.state.beforeCurrentPeriod, t.state.dateInCalendar, t.state.dateYear,
                                              t.state.datePeriod});
    }
    t.state.beforeCurrentPeriod = cal->before;
    t.state.dateInCalendar = cal->inCalendar;
    t.state.dateYear = cal->year;
    t.state.datePeriod = cal->period;
    if (t.state.beforeCurrentPeriod)
        return refuse(QStringLiteral("不能保存以前期间的凭证"));
    t.year = t.state.dateInCalendar ? t.state.dateYear : t.state.currentYear;
    t.period = t.state.dateInCalendar ? t.state.datePeriod : t.state.currentPeriod;

    t.isUpdate = t.state.typedNumbers ? 1 : 0;
    if (t.isUpdate == 1
        && (given_.count({t.year, t.period, word, typedNumber}) || numberTaken(conn_, t.year, t.period, word, typedNumber)))
        return refuse(QStringLiteral("凭证号出现重复"));

    // The counters as the run has left them; read the first time.
    const WordKey wordKey{t.year, t.counterPeriod(), word};
    const std::pair<int, int> sequenceKey{t.year, t.counterPeriod()};
    const WordKey freedKey{t.year, t.period, word};
    auto w = words_.find(wordKey);
    auto q = sequences_.find(sequenceKey);
    auto f = freed_.find(freedKey);
    if (w == words_.end() || q == sequences_.end() || f == freed_.end()) {
        const VoucherCounters read = readVoucherCounters(conn_, t.year, t.period, t.state.byYear, word);
        if (w == words_.end())
            w = words_.emplace(wordKey, WordCounter{read.nextNumber, 0}).first;
        if (q == sequences_.end())
            q = sequences_.emplace(sequenceKey, Sequence{read.nextSequence, false}).first;
        if (f == freed_.end()) {
            QVector<qint64> numbers;
            if (read.anyFreed) {
                const db::Recordset rs = conn_.query(
                    QStringLiteral("SELECT fNum FROM tblVoucherDelNum WHERE fYear = ? AND fPeriod = ? AND fKey = ?"),
                    {t.year, t.period, word});
                for (int r = 0; r < rs.count(); ++r)
                    numbers << rs.toInt64(r, QStringLiteral("fNum"));
            }
            f = freed_.emplace(freedKey, numbers).first;
        }
    }
    t.counters.nextNumber = w->second.nextNumber;
    t.counters.nextSequence = q->second.next;
    t.counters.anyFreed = !f->second.isEmpty();
    t.counters.lowestFreed = 0;
    for (qint64 n : f->second)
        if (n > 0 && (t.counters.lowestFreed == 0 || n < t.counters.lowestFreed))
            t.counters.lowestFreed = n;
    chooseNumber(t);

    if (nextId_ == 0 || nextId_ > endId_) {
        const int block = nextId_ == 0 ? vouchers_ : 1;
        nextId_ = common::getMaxNum(conn_, QStringLiteral("tblVoucher"), 1, block);
        endId_ = nextId_ + block - 1;
    }
    t.maxNum = nextId_++ - 1;

    // The raise: a voucher taking the freed number offered (numbers not
    // typed) raises only the sequence.
    q->second.next = t.counters.nextSequence + 1;
    q->second.raised = true;
    if (!(t.isDel == 1 && t.isUpdate != 1)) {
        w->second.nextNumber = t.counters.nextNumber + 1;
        ++w->second.raises;
    }
    return t;
}

void VoucherNumbering::saved(const TakenVoucherNumber& t, qint64 number)
{
    given_.insert({t.year, t.period, t.word, number});
    if (!t.counters.anyFreed)
        return;
    QVector<qint64>& numbers = freed_[WordKey{t.year, t.period, t.word}];
    if (numbers.removeAll(number) > 0)
        removed_.append({t.year, t.period, t.word, number});
}

void VoucherNumbering::finish()
{
    // The word's row holds the last number raised; its fNum2 rises by one
    // with each raise of a row that was there (a new row starts at 0).
    QVector<QVariantList> rows;
    for (const auto& [key, w] : words_)
        if (w.raises > 0)
            rows.append({std::get<0>(key), std::get<1>(key), std::get<2>(key), w.nextNumber - 1, w.raises - 1});
    if (!rows.isEmpty())
        conn_.executeBatch(QStringLiteral("INSERT INTO tblVoucherNum (fYear, fPeriod, fVoucherKey, fNum1, fNum2) "
                                          "VALUES (?, ?, ?, ?, ?) ON CONFLICT (fYear, fPeriod, fVoucherKey) "
                                          "DO UPDATE SET fNum1 = excluded.fNum1, "
                                          "fNum2 = COALESCE(tblVoucherNum.fNum2, 0) + excluded.fNum2 + 1"),
                           rows);
    rows.clear();
    for (const auto& [key, q] : sequences_)
        if (q.raised)
            rows.append({key.first, key.second, q.next - 1});
    if (!rows.isEmpty())
        conn_.executeBatch(QStringLiteral("INSERT INTO tblVoucherNum (fYear, fPeriod, fVoucherKey, fNum1, fNum2) "
                                          "VALUES (?, ?, 0, 0, ?) ON CONFLICT (fYear, fPeriod, fVoucherKey) "
                                          "DO UPDATE SET fNum2 = excluded.fNum2"),
                           rows);
    if (!removed_.isEmpty())
        conn_.executeBatch(QStringLiteral("DELETE FROM tblVoucherDelNum WHERE fYear = ? AND fPeriod = ? AND fKey = ? "
                                          "AND fNum = ?"),
                           removed_);
    words_.clear();
    sequences_.clear();
    freed_.clear();
    removed_.clear();
}

namespace {

db::ProcResult getVoucherNum(db::Connection& conn, const QVariantList& in)
{
    const int year = int(intArg(in.value(0), QStringLiteral("@fYear")).value_or(0));
    const int period = int(intArg(in.value(1), QStringLiteral("@fPeriod")).value_or(0));
    const bool byYear = intArg(in.value(2), QStringLiteral("@fType")).value_or(0) == 1;
    const qint64 word = intArg(in.value(3), QStringLiteral("@fVoucherKey")).value_or(0);
    const bool reuseFreed = readSettingNumber(conn, sysinfo::kRefillVoucherNumbers).value_or(0) == 1;
    const VoucherCounters c = readVoucherCounters(conn, year, period, byYear, word);
    qint64 number = c.nextNumber;
    if (reuseFreed && c.lowestFreed != 0)
        number = c.lowestFreed;
    db::ProcResult r;
    r.returnValue = 0;
    r.setOutput(QStringLiteral("@F1"), number);
    r.setOutput(QStringLiteral("@f2"), c.nextSequence);
    return r;
}

db::ProcResult getVoucherNum1(db::Connection& conn, const QVariantList& in)
{
    QDate date;
    if (!in.value(0).isNull()) {
        date = db::Recordset::toDateTime(in.value(0)).date();
        if (!date.isValid())
            throw db::DbError(db::kCommandFailed,
                              QStringLiteral("参数 @fDate 的值“%1”不是日期。").arg(in.value(0).toString()));
    }
    const qint64 word = intArg(in.value(1), QStringLiteral("@fVoucherKey")).value_or(0);
    const qint64 typed = intArg(in.value(2), QStringLiteral("@fNum")).value_or(0);
    const TakenVoucherNumber t = takeVoucherNumber(conn, date, word, typed);
    const bool taken = t.returnValue == 1;
    db::ProcResult r;
    r.returnValue = t.returnValue;
    r.setOutput(QStringLiteral("@F1"), taken ? t.number : 0);
    r.setOutput(QStringLiteral("@f2"), taken ? t.sequence : 0);
    r.setOutput(QStringLiteral("@strReturnvalue"), t.refusal);
    r.setOutput(QStringLiteral("@fIsUpdate"), t.isUpdate);
    r.setOutput(QStringLiteral("@fMaxNum"), taken ? t.maxNum : 0);
    r.setOutput(QStringLiteral("@fIsDel"), taken ? t.isDel : 0);
    return r;
}

const bool registered = [] {
    auto in = [](const char* n) { return db::ProcParam{QString::fromLatin1(n)}; };
    auto out = [](const char* n) { return db::ProcParam{QString::fromLatin1(n), true}; };
    db::ProcedureRegistry::global().add(
        db::ProcSignature{QStringLiteral("sp_WQ_getVoucherNum"),
                          {in("@fYear"), in("@fPeriod"), in("@fType"), in("@fVoucherKey"), out("@F1"), out("@f2")},
                          true, db::ProcScope::AccountSet, false},
        getVoucherNum);
    db::ProcedureRegistry::global().add(
        db::ProcSignature{QStringLiteral("sp_WQ_getVoucherNum1"),
                          {in("@fDate"), in("@fVoucherKey"), in("@fNum"), out("@F1"), out("@f2"),
                           out("@strReturnvalue"), out("@fIsUpdate"), out("@fMaxNum"), out("@fIsDel")},
                          true, db::ProcScope::AccountSet, true},
        getVoucherNum1);
    return true;
}();

} // namespace

} // namespace qz::database
