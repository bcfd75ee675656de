/*
 * Checks a voucher draft, writes its header and lines, and answers with an outcome and a text. New
 * vouchers are numbered in a run and their rows collected, then inserted together just before the
 * commit; an edited voucher has its lines deleted and written again under the numbering lock. Both
 * paths share the draft check, the line writer and the balance check, which runs after the lines
 * are worked out, so a failed check relies on the transaction being left uncommitted. The
 * overloads that take a parent widget open the connection, call the plain ones and show the
 * message.
 */
#include "components/voucher/entry/vouchersave.h"

#include "components/voucher/entry/itemdetail.h"
#include "components/voucher/mdlmain.h"
#include "database/procedures/vouchers/voucheredit.h"
#include "database/procedures/vouchers/vouchernumbers.h"
#include "platform/db/multirow.h"
#include "platform/ui/messagebox.h"

#include <QHash>
#include <exception>
#include <limits>

namespace qz::voucher {

namespace {

const QString kUnbalanced = QStringLiteral("借贷方金额不相同,数据保存不成功!");

SaveAnswer answer(SaveOutcome outcome, const QString& text = {})
{
    return SaveAnswer{outcome, text};
}

// A row without an account code is no line. The draft check, the totals and the writer all use
// this one test, so the stored line count agrees with the rows written.
bool isLine(const VoucherLine& line)
{
    return !line.accountCode.trimmed().isEmpty();
}

// What keeps a draft from being saved before any database work: a missing
// date, no line, texts longer than their columns.
QString draftRefusal(const VoucherDraft& d)
{
    if (!d.date.isValid())
        return QStringLiteral("请录入凭证日期!");
    if (d.reference.trimmed().size() > 255)
        return QStringLiteral("参考信息不能超过255个字符!");
    bool anyLine = false;
    for (const VoucherLine& line : d.lines) {
        if (!isLine(line))
            continue;
        anyLine = true;
        if (line.explanation.trimmed().size() > 255)
            return QStringLiteral("第%1行摘要不能超过255个字符!").arg(line.row);
        // Measured untrimmed because it is also stored untrimmed, whereas the explanation is
        // trimmed both here and when written.
        if (line.settlementNo.size() > 50)
            return QStringLiteral("第%1行结算号不能超过50个字符!").arg(line.row);
    }
    return anyLine ? QString() : QStringLiteral("请录入分录信息!");
}

// The header's amount total (the debit cells as shown) and line count.
struct Totals {
    Decimal amount;
    int lines = 0;
};

Totals totalsOf(const VoucherDraft& d)
{
    Totals t;
    for (const VoucherLine& line : d.lines)
        if (isLine(line)) {
            t.amount += line.debit;
            ++t.lines;
        }
    return t;
}

// Sums of the signed amounts, with red ones negative, unlike Totals, which adds the debit cells as
// they are shown.
struct WrittenLines {
    Decimal debit;
    Decimal credit;
    int zeroRateRow = 0; // first row whose amount cannot be turned into its currency
};

const QString kLineInsertHead = QStringLiteral(
    "INSERT INTO tblVoucherEntry (fInterId, fEntryId, fOrderId, fExp, fAccountId, fCurrencyId, fRate, fYBAmount, "
    "fUnitId, fPrice, fQty, fJF, fDF, fJSId, fSerialNo, fDetailId) VALUES ");
// Sixteen marks for the sixteen columns above. The value list in writeLines must keep the same
// order.
const QString kLineTuple = QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

// Lines and headers of new vouchers, written together before the save's
// transaction commits; the item combinations found so far, by their text.
struct NewRows {
    QVector<QVariantList> headers;
    QVector<QVariantList> lines;
    QHash<QString, qint64> details;
};

// Writes every line of the draft: its combination, then the line with the
// red amounts negative and the transaction-currency amount worked out from
// the amount in the base currency (credit over debit over column 5). With
// `rows` the line rows are kept there to be written later.
WrittenLines writeLines(db::Connection& conn, VoucherDraft& d, qint64 id, bool newVoucher, NewRows* rows = nullptr)
{
    WrittenLines w;
    for (VoucherLine& line : d.lines) {
        if (!isLine(line))
            continue;
        const QVector<ItemPair> pairs = itemPairs(line.itemClassIds, line.itemIds);
        qint64 detail = 0;
        if (!pairs.isEmpty()) {
            const QString key = line.itemClassIds + QLatin1Char('|') + line.itemIds;
            // Without rows the iterator is only a placeholder; the test below checks rows first
            // and so never compares it.
            const auto known = rows ? rows->details.constFind(key) : QHash<QString, qint64>::const_iterator();
            if (rows && known != rows->details.constEnd()) {
                detail = *known;
            } else {
                // Asked once for each distinct combination in a run of new vouchers, since later
                // lines with the same class and item text take the id from the cache. An edit has
                // no cache and asks for each line that has items.
                detail = getDetailId(conn, pairs);
                if (rows)
                    rows->details.insert(key, detail);
            }
        }
        if (pairs.isEmpty() && newVoucher)
            line.detailId = 0;
        // A red debit of 50 is stored as -50, so it lowers the debit total instead of raising the
        // credit total.
        const Decimal jf = line.debitRed ? -line.debit : line.debit;
        const Decimal df = line.creditRed ? -line.credit : line.credit;
        Decimal fc = line.amountFC;
        // The credit is taken when it is not zero, otherwise the debit. 700 at rate 7 gives 100 in
        // the line's currency, and a red 700 gives -100. With both sides zero the draft's own
        // currency amount is kept.
        const Decimal& base = !df.isZero() ? df : jf;
        if (!base.isZero()) {
            if (line.rate.isZero()) {
                // Noted rather than reported at once, so that checkLines can put an unbalanced
                // voucher first. Skipping the division also avoids dividing by zero.
                if (w.zeroRateRow == 0)
                    w.zeroRateRow = line.row;
            } else {
                fc = base / line.rate;
            }
        }
        // The grid row serves as both entry id and order id, so blank rows leave gaps: lines in
        // rows 1 and 3 are stored as 1 and 3.
        QVariantList values{id, line.row, line.row, line.explanation.trimmed(), line.accountId, line.currencyId,
                            QVariant::fromValue(line.rate), QVariant::fromValue(fc), line.unitId,
                            QVariant::fromValue(line.price), QVariant::fromValue(line.quantity),
                            QVariant::fromValue(jf), QVariant::fromValue(df), line.settlementId, line.settlementNo,
                            detail};
        if (rows)
            rows->lines.append(std::move(values));
        else
            conn.execute(kLineInsertHead + kLineTuple, values);
        line.entryId = line.row;
        w.debit += jf;
        w.credit += df;
    }
    return w;
}

// After the lines: the debit = credit test (exact), then the rate test
// that the currency amounts need. Empty when both pass.
SaveAnswer checkLines(const WrittenLines& w)
{
    // Compares decimals with no tolerance: 100.00 against 99.99 is refused.
    if (w.debit != w.credit)
        return answer(SaveOutcome::Unbalanced, kUnbalanced);
    if (w.zeroRateRow != 0)
        return answer(SaveOutcome::Failed,
                      QStringLiteral("第%1行汇率为零,无法折算原币金额。").arg(w.zeroRateRow));
    return answer(SaveOutcome::Saved);
}

QString errorText(const std::exception& e)
{
    const QString t = QString::fromUtf8(e.what()).trimmed();
    return t.isEmpty() ? QStringLiteral("保存凭证时发生错误。") : t;
}

// Whether another voucher of the word holds the number in the numbering
// period (year, and period unless numbering by year).
bool numberUsedElsewhere(db::Connection& conn, qint64 id, qint64 word, qint64 number, int year, int period,
                         bool byYear)
{
    // When numbering by year the last condition holds for any period, so number 12 used in period
    // 3 blocks 12 in period 5 of that year. Otherwise only the same period counts. The voucher's
    // own row is left out, so it may keep its number.
    return !conn.query(QStringLiteral("SELECT 1 AS x FROM tblVoucher WHERE fInterId <> ? AND fKey = ? AND fNum = ? "
                                      "AND fYear = ? AND (fPeriod = ? OR ? = 1) LIMIT 1"),
                       {id, word, number, year, period, byYear ? 1 : 0})
                .isEmpty();
}

void show(const SaveAnswer& a, QWidget* parent, const QString& title)
{
    switch (a.outcome) {
    case SaveOutcome::Saved:
        break;
    case SaveOutcome::Refused:
    case SaveOutcome::Unbalanced:
        ui::warn(parent, title, a.text);
        break;
    case SaveOutcome::Failed:
        ui::critical(parent, title, a.text);
        break;
    }
}

// Runs a save on a connection of its own and returns whether it succeeded. The user id comes from
// the login, replacing what the draft held. When no connection can be had it returns false and
// leaves the caller's answer untouched.
template <typename Save>
bool saveWithLibraryConnection(VoucherDraft& d, QWidget* parent, SaveAnswer* out, Save save)
{
    ModuleState& m = state();
    d.userId = m.gLoginUserId.trimmed().toLongLong();
    auto s = m.scope(parent);
    if (!s)
        return false;
    const SaveAnswer a = save(s.conn(), d);
    // Closed before the message, so that no connection stays open while the user reads it.
    s.close();
    show(a, parent, m.gTitle);
    if (out)
        *out = a;
    return a.saved();
}

} // namespace

// Turns the text of an input box into a number, with the given value for an empty box. Anything
// beyond 32 bits, such as 2147483648, is refused like text that is no number. The refusal is
// thrown as a DbError, which the save functions catch and return as Failed with this text.
qint64 boxNumber(const QString& text, const QString& caption, qint64 empty)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return empty;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (!ok || n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
        throw db::DbError(db::kCommandFailed, QStringLiteral("%1“%2”不是有效的整数。").arg(caption, t));
    return n;
}

namespace {

const QString kHeaderInsertHead = QStringLiteral(
    "INSERT INTO tblVoucher (fInterId, fDate, fDate1, fYear, fPeriod, fKey, fNum, fSequence, fOperator, fChecker, "
    "fPoster, fFJNum, fStatus, fPosted, fCancellation, fReference, fJZType, fAmountSum, fEntryCount, fModule, "
    "fDeleted, fChecked, fAutoChecked, fHX) VALUES ");
// Thirteen bound values and eleven fixed zeros fill the 24 columns. The header list in
// writeNewVoucher must supply the thirteen in this order.
const QString kHeaderTuple = QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, 0, 0, 0, ?, 0, ?, ?, 0, 0, 0, 0, 0)");

// The save of one new voucher of a run inside the caller's write
// transaction: numbered by the run's numbering, its rows kept in `rows`.
// On any outcome but Saved, or an exception, the caller rolls the
// transaction back.
SaveAnswer writeNewVoucher(db::Connection& conn, database::VoucherNumbering& numbering, NewRows& rows,
                           VoucherDraft& d)
{
    if (const QString refusal = draftRefusal(d); !refusal.isEmpty())
        return answer(SaveOutcome::Refused, refusal);
    // Both boxes are converted before a number is taken, so bad input does not reach the
    // numbering.
    const qint64 typed = boxNumber(d.number, QStringLiteral("凭证号"), 0);
    const qint64 attachments = boxNumber(d.attachments, QStringLiteral("附件数"), 1);
    const Totals totals = totalsOf(d);

    const database::TakenVoucherNumber t = numbering.take(d.date, d.wordId, typed);
    if (t.returnValue != 1)
        return answer(SaveOutcome::Refused, t.refusal);
    const qint64 id = t.voucherId();
    // The typed number stands only when the numbering says so through isUpdate; otherwise its own
    // number is used and written back to the draft for display.
    const qint64 number = t.isUpdate == 1 ? typed : t.number;
    if (t.isUpdate != 1)
        d.number = QString::number(t.number);
    d.sequence = QString::number(t.sequence);
    d.interId = id;

    rows.headers.append({id, d.date, d.businessDate.isValid() ? QVariant(d.businessDate) : QVariant(), t.year,
                         t.period, d.wordId, number, t.sequence, d.userId, attachments, d.reference.trimmed(),
                         QVariant::fromValue(totals.amount), totals.lines});
    const SaveAnswer checked = checkLines(writeLines(conn, d, id, true, &rows));
    if (!checked.saved())
        return checked;
    // Reported only after the lines have passed their checks; the numbering is told the number
    // that really went into the header.
    numbering.saved(t, number);
    return answer(SaveOutcome::Saved);
}

} // namespace

SaveAnswer saveNewVoucher(db::Connection& conn, VoucherDraft& d)
{
    // The single save is a run of one. The draft is copied back on failure too, so the caller sees
    // the cleared id.
    QVector<VoucherDraft> one{d};
    const SaveAnswer a = saveNewVouchers(conn, one);
    d = one[0];
    return a;
}

SaveAnswer saveNewVouchers(db::Connection& conn, QVector<VoucherDraft>& drafts, int* failed)
{
    if (failed)
        *failed = -1;
    int at = 0;
    // Clears the ids of all drafts, including those already worked through, because the whole run
    // is given up and none of those vouchers exists. The index of the draft at fault goes to the
    // caller.
    auto fail = [&](const SaveAnswer& a) {
        for (VoucherDraft& d : drafts)
            d.interId = 0;
        if (failed)
            *failed = at;
        return a;
    };
    try {
        db::Transaction tx(conn);
        // Every number first, then the rows of all the vouchers together.
        database::VoucherNumbering numbering(conn, int(drafts.size()));
        NewRows rows;
        for (; at < drafts.size(); ++at) {
            drafts[at].interId = 0;
            const SaveAnswer a = writeNewVoucher(conn, numbering, rows, drafts[at]);
            // Returning here leaves the transaction uncommitted, so one bad voucher stops the
            // entire run.
            if (!a.saved())
                return fail(a);
        }
        // The loop has moved the index past the end. A failure in the joint writes below cannot be
        // tied to one voucher and is reported against the last.
        at = int(drafts.size()) - 1;
        numbering.finish();
        // Headers go in before the lines that refer to them by id.
        db::insertRows(conn, kHeaderInsertHead, kHeaderTuple, rows.headers);
        db::insertRows(conn, kLineInsertHead, kLineTuple, rows.lines);
        tx.commit();
        return answer(SaveOutcome::Saved);
    } catch (const db::DbError& e) {
        return fail(answer(SaveOutcome::Failed, e.text()));
    } catch (const std::exception& e) {
        return fail(answer(SaveOutcome::Failed, errorText(e)));
    }
}

SaveAnswer saveEditedVoucher(db::Connection& conn, VoucherDraft& d)
{
    try {
        // The draft and the attachment box are checked before the transaction begins, so plain
        // input errors take no lock.
        if (const QString refusal = draftRefusal(d); !refusal.isEmpty())
            return answer(SaveOutcome::Refused, refusal);
        const qint64 id = d.interId;
        const qint64 attachments = boxNumber(d.attachments, QStringLiteral("附件数"), 1);
        const Totals totals = totalsOf(d);

        db::Transaction tx(conn);
        // The numbering lock first, as every writer of numbers takes it; then
        // the voucher's own row, so that no audit, posting or second edit
        // changes it between the checks and the writes.
        conn.lockTable(QStringLiteral("tblVoucherNum"));
        const database::VoucherPeriodState s = database::readVoucherPeriodState(conn, d.date);
        if (s.beforeCurrentPeriod)
            return answer(SaveOutcome::Refused, QStringLiteral("不能保存为以前期间的凭证,保存不成功！"));
        // Sets a column to its own value: no data changes, but the row stays locked for writing
        // until the transaction ends. The values read next therefore still hold when the voucher
        // is updated.
        conn.execute(QStringLiteral("UPDATE tblVoucher SET fStatus = fStatus WHERE fInterId = ?"), {id});
        const db::Recordset stored =
            conn.query(QStringLiteral("SELECT fKey, fNum, fYear, fPeriod FROM tblVoucher WHERE fInterId = ?"), {id});

        // Where the voucher's number will stand: its own word, the typed
        // number (setting 66) or its own, in the period of the new date.
        qint64 word = 0;
        qint64 number = 0;
        int year = 0;
        int period = 0;
        if (!stored.isEmpty()) {
            word = stored.toInt64(0, QStringLiteral("fKey"));
            const qint64 storedNumber = stored.toInt64(0, QStringLiteral("fNum"));
            number = s.typedNumbers ? boxNumber(d.number, QStringLiteral("凭证号"), 0) : storedNumber;
            const int storedYear = stored.toInt(0, QStringLiteral("fYear"));
            const int storedPeriod = stored.toInt(0, QStringLiteral("fPeriod"));
            // A date outside the calendar leaves the voucher in its stored year and period.
            year = s.dateInCalendar ? s.dateYear : storedYear;
            period = s.dateInCalendar ? s.datePeriod : storedPeriod;
            // Going from period 3 to 4 of one year counts as a move when numbers run by period,
            // but not when they run by year. Without a move or a typed number the voucher keeps
            // its place, and the duplicate query is skipped.
            const bool moves = year != storedYear || (!s.byYear && period != storedPeriod);
            if ((s.typedNumbers || moves) && numberUsedElsewhere(conn, id, word, number, year, period, s.byYear))
                return answer(SaveOutcome::Refused, QStringLiteral("凭证号重复,保存不成功！"));
        }
        if (const QString refusal = database::voucherEditRefusal(conn, id); !refusal.isEmpty())
            return answer(SaveOutcome::Refused, refusal);

        // The old lines are deleted and all lines inserted anew, which saves matching them row by
        // row. This has to follow the refusals above and precede writeLines, whose entry ids may
        // repeat the old ones.
        conn.execute(QStringLiteral("DELETE FROM tblVoucherEntry WHERE fInterId = ?"), {id});
        conn.execute(QStringLiteral("UPDATE tblVoucher SET fDate = ?, fDate1 = ?, fNum = ?, fOperator = ?, fFJNum = ?, "
                                    "fReference = ?, fYear = ?, fPeriod = ?, fAmountSum = ?, fEntryCount = ? "
                                    "WHERE fInterId = ?"),
                     {d.date, d.businessDate.isValid() ? QVariant(d.businessDate) : QVariant(), number, d.userId,
                      attachments, d.reference.trimmed(), year, period, QVariant::fromValue(totals.amount),
                      totals.lines, id});
        const SaveAnswer checked = checkLines(writeLines(conn, d, id, false));
        // By now the old lines are deleted and the header is updated; returning without a commit
        // is what keeps the stored voucher as it was.
        if (!checked.saved())
            return checked;
        // Part of the same transaction, so this change to the numbering stands or falls with the
        // voucher.
        database::removeFreedNumber(conn, year, period, word, number);
        tx.commit();
        return answer(SaveOutcome::Saved);
    } catch (const db::DbError& e) {
        return answer(SaveOutcome::Failed, e.text());
    } catch (const std::exception& e) {
        return answer(SaveOutcome::Failed, errorText(e));
    }
}

bool saveNewVoucher(VoucherDraft& draft, QWidget* parent, SaveAnswer* answer)
{
    // The lambda picks the overload that takes a connection; the function name alone would be
    // ambiguous as an argument.
    return saveWithLibraryConnection(draft, parent, answer,
                                     [](db::Connection& c, VoucherDraft& d) { return saveNewVoucher(c, d); });
}

bool saveEditedVoucher(VoucherDraft& draft, QWidget* parent, SaveAnswer* answer)
{
    return saveWithLibraryConnection(draft, parent, answer,
                                     [](db::Connection& c, VoucherDraft& d) { return saveEditedVoucher(c, d); });
}

} // namespace qz::voucher
