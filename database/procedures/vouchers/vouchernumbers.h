#pragma once
// Voucher numbering: the counters of tblVoucherNum, the numbers freed by
// deleted vouchers (tblVoucherDelNum) and the settings that steer them, as
// the procedures sp_WQ_getVoucherNum (a proposal) and sp_WQ_getVoucherNum1
// (a number and an id for a new voucher) and the voucher saves use them.
//
// A number belongs to a numbering period: the year and period of the
// finance calendar row that holds the voucher's date (the current year and
// period when no row holds it); while the set numbers by year (setting 24 is
// 1) the counter rows of the year carry period 0. Taking a number locks the
// counters first (takeVoucherNumber), so two desktops saving at once never
// get one number, sequence or id; it must run inside the caller's write
// transaction, which then raises the counters (raiseVoucherCounters) and
// writes the voucher before it commits. Every transaction that gives, changes
// or frees voucher numbers takes that lock (db::Connection::lockTable on
// tblVoucherNum) as its first step, before it writes anything else, so that
// no two of them wait for each other.
#include "platform/db/connection.h"

#include <QDate>
#include <QHash>
#include <map>
#include <set>
#include <tuple>
#include <QString>
#include <QVector>

namespace qz::database {

// The settings and calendar rows a voucher save reads, as stored now.
struct VoucherPeriodState {
    int currentYear = 0;       // setting 53
    int currentPeriod = 0;     // setting 54
    bool byYear = false;       // setting 24 is 1
    bool reuseFreed = false;   // setting 65 is 1
    bool typedNumbers = false; // setting 66 is 1
    // The date lies before the start of the current finance period.
    bool beforeCurrentPeriod = false;
    // The finance period (tblPeriod type 1) that holds the date.
    bool dateInCalendar = false;
    int dateYear = 0;
    int datePeriod = 0;
};

// Reads the five settings and the finance calendar rows for a date.
VoucherPeriodState readVoucherPeriodState(db::Connection& conn, const QDate& date);

// What the counters give for one word in one numbering period.
struct VoucherCounters {
    qint64 nextNumber = 1;   // the word's counter plus one
    qint64 nextSequence = 1; // the sequence counter plus one
    qint64 lowestFreed = 0;  // the lowest freed number of the word (0: none)
    bool anyFreed = false;   // the word has freed numbers in the period
};

// Reads the counters of word `word` of year `year` (and period `period`
// unless byYear) and the freed numbers of year, period and word.
VoucherCounters readVoucherCounters(db::Connection& conn, int year, int period, bool byYear, qint64 word);

// A number and an id taken for a new voucher (sp_WQ_getVoucherNum1).
struct TakenVoucherNumber {
    qint64 returnValue = 1; // 1 taken, -1 refused
    QString refusal;        // the refusal's text; empty when taken
    qint64 number = 0;      // F1: the freed number or the counter's next
    qint64 sequence = 0;    // f2
    int isUpdate = 0;       // fIsUpdate: 1 when numbers are typed by hand (66)
    qint64 maxNum = 0;      // fMaxNum: the id counter before; the id is maxNum + 1
    int isDel = 0;          // fIsDel: 1 when number is a freed number
    // The numbering the number belongs to.
    qint64 word = 0;
    int year = 0;   // the numbering period: the date's, or the current one
    int period = 0; // (the actual period, also while numbering by year)
    VoucherPeriodState state;
    VoucherCounters counters;

    qint64 voucherId() const { return maxNum + 1; }
    // The period of the counter rows: 0 while numbering by year.
    int counterPeriod() const { return state.byYear ? 0 : period; }
};

// sp_WQ_getVoucherNum1 in full: locks the counters, refuses a date before
// the current period ("不能保存以前期间的凭证") and, with numbers typed by
// hand, a number the word already has in the period ("凭证号出现重复"),
// works out number and sequence and takes the voucher id. Runs inside the
// caller's transaction. Throws DbError.
TakenVoucherNumber takeVoucherNumber(db::Connection& conn, const QDate& date, qint64 word, qint64 typedNumber);

// Raises the word's counter (unless the voucher takes the freed number that
// was offered and numbers are not typed by hand) and the sequence counter of
// the numbering period. Throws DbError.
void raiseVoucherCounters(db::Connection& conn, const TakenVoucherNumber& taken);

// Removes the freed number (year, period, word, number) of a voucher just
// saved. Throws DbError.
void removeFreedNumber(db::Connection& conn, int year, int period, qint64 word, qint64 number);

// The numbering of a run of new vouchers saved in one write transaction
// (the voucher saves): the lock and the settings are taken once, the
// calendar once per date, each numbering's counters and freed numbers once,
// and the ids as one block; each voucher gets what takeVoucherNumber and
// raiseVoucherCounters would give it at its place in the run, and finish()
// writes the counters and removes the freed numbers taken, as the
// one-voucher steps would have left them. The caller writes the vouchers
// and calls finish() before it commits.
class VoucherNumbering {
public:
    // Takes the numbering lock and reads the settings; ids are taken for
    // `vouchers` vouchers. Throws DbError.
    VoucherNumbering(db::Connection& conn, int vouchers);
    // The next voucher's number, sequence and id (takeVoucherNumber), the
    // counters raised for it. `number` is the number the voucher is saved
    // under (the typed one when numbers are typed by hand); a refusal
    // changes nothing. Throws DbError.
    TakenVoucherNumber take(const QDate& date, qint64 word, qint64 typedNumber);
    // The voucher of `taken` is saved under `number`: a freed number it
    // holds goes.
    void saved(const TakenVoucherNumber& taken, qint64 number);
    // Writes the counters and removes the freed numbers taken. Throws DbError.
    void finish();

private:
    struct Calendar {
        bool before = false, inCalendar = false;
        int year = 0, period = 0;
    };
    struct WordCounter {
        qint64 nextNumber = 1;
        int raises = 0; // full raises of the word's row in the run
    };
    struct Sequence {
        qint64 next = 1;
        bool raised = false;
    };
    using WordKey = std::tuple<int, int, qint64>; // (year, counter period, word)
    db::Connection& conn_;
    int vouchers_;
    VoucherPeriodState settings_;
    QHash<QDate, Calendar> calendar_;
    std::map<WordKey, WordCounter> words_;
    std::map<std::pair<int, int>, Sequence> sequences_; // (year, counter period)
    // Every freed row's number (the non-positive ones too) of (year, period, word).
    std::map<WordKey, QVector<qint64>> freed_;
    QVector<QVariantList> removed_;                       // freed numbers taken
    std::set<std::tuple<int, int, qint64, qint64>> given_; // (year, period, word, number) of the run
    qint64 nextId_ = 0; // the next id of the block taken; 0: none taken yet
    qint64 endId_ = 0;
};

} // namespace qz::database
