/*
 * Generates balanced four-line vouchers from nothing but an index and a chart, and saves them in
 * batches. fillVouchers drives the run: prepareDemoChart and, when asked, prepareDemoItems read or
 * add the master data, demoVoucher turns an index into a draft without touching the database, and
 * saveNewVouchers stores each batch. The chart has to be complete before the first draft, since
 * the drafts index straight into its lists. Missing accounts and units are looked up and added
 * under the lock on tblAccount, so generators running side by side share them. Refusals are thrown
 * as DbError and end up as text in FillResult.
 */
#include "tools/demo-data/demovouchers.h"

#include "common/maxnum.h"
#include "components/basic-info/item-classes/itemfields.h"
#include "components/basic-info/items/itemcard.h"
#include "components/basic-info/items/itemsave.h"
#include "components/voucher/entry/vouchersave.h"
#include "database/systeminfo.h"

namespace qz::demodata {

namespace {

// The usable detail accounts, by code: no profit-and-loss accounts, so that
// a period of posted demo vouchers can be closed.
db::Recordset usableAccounts(db::Connection& conn, int count)
{
    // NULL flags count as unset, but a NULL fGroupId makes the NOT condition NULL and drops the
    // account. Accounts made by addItemAccount never qualify, because their fDetailId is not 0.
    // Ordering by code makes LIMIT pick the same accounts each time the chart is unchanged.
    return conn.query(QStringLiteral("SELECT fItemId, fNumber FROM tblAccount WHERE fDetail = 1 AND COALESCE(fIsLock, 0) = 0 "
                                     "AND COALESCE(fDetailId, 0) = 0 AND COALESCE(f2, 0) = 0 "
                                     "AND COALESCE(fCurrencyId, 1) IN (1, -1) AND NOT (fGroupId >= 500 AND fGroupId <= 599) "
                                     "ORDER BY fNumber LIMIT ?"),
                      {count});
}

// Adds level-1 detail accounts "99001", "99002", ... (codes the chart does
// not hold yet) until the chart has `count` usable ones. Under the lock of
// the account table, counted again inside it: several generators started
// at once on a fresh set add them once.
void addAccounts(db::Connection& conn, int count)
{
    db::Transaction t(conn);
    conn.lockTable(QStringLiteral("tblAccount"));
    int missing = count - usableAccounts(conn, count).count();
    for (int n = 1; missing > 0; ++n) {
        const QString code = QStringLiteral("99%1").arg(n, 3, 10, QLatin1Char('0'));
        // A taken code is passed over without lowering missing, whatever account holds it: with
        // 99001 in the chart, the first new account is 99002.
        if (!conn.query(QStringLiteral("SELECT 1 AS x FROM tblAccount WHERE lower(fNumber) = lower(?)"), {code}).isEmpty())
            continue;
        const qint64 id = common::getMaxNum(conn, QStringLiteral("tblAccount"), 2000);
        const QString name = QStringLiteral("演示科目%1").arg(n);
        // The fixed values have to pass the filter of usableAccounts: a detail account, not
        // locked, group 101, currency 1, f2 and fDetailId 0. Otherwise the second read in
        // prepareDemoChart would come back short. The account is its own parent and root.
        conn.execute(QStringLiteral("INSERT INTO tblAccount (fItemId, fNumber, fName, fLevel, fDetail, fParentId, fRootId, "
                                    "fGroupId, fDC, fAdjustRate, fIsLock, fStatus, fCheckerId, fFullName, fUnitGroupId, "
                                    "fMeasureUnitId, f1, f2, f3, f4, f5, f6, fHelpNumber, fCurrencyId, fDetailId) "
                                    "VALUES (?, ?, ?, 1, 1, ?, ?, 101, 1, 0, 0, 0, 0, ?, 0, 0, 0, 0, 0, 0, 0, 0, '', 1, 0)"),
                     {id, code, name, id, id, name});
        --missing;
    }
    t.commit();
}

// Makes the items of one class through the item card's save, as the
// administrator: the tblItem row and the row of the class's own table, so
// every table an item belongs in holds it.
class ItemMaker {
public:
    // Reads the class's table name and card fields once into a template without values, which add
    // copies for each item, so a thousand customers cost one reading of the card.
    ItemMaker(db::Connection& conn, qint64 classId) : conn_(conn)
    {
        in_.classId = int(classId);
        in_.table = conn.query(QStringLiteral("SELECT fItemTable FROM tblItemClass WHERE fItemClassId = ?"), {classId})
                        .text(0, QStringLiteral("fItemTable"));
        in_.mode = basicinfo::itemsave::Mode::NewItem;
        in_.rightArea = QStringLiteral("Y%1").arg(classId);
        in_.loginUserId = QStringLiteral("1");
        for (const basicinfo::itemcard::CardField& f : basicinfo::itemcard::readFields(conn, int(classId))) {
            basicinfo::itemsave::FieldValue v;
            v.caption = f.caption;
            v.fieldName = f.fieldName;
            v.type = f.fieldType;
            v.reference = f.isReference();
            v.required = f.isNull.trimmed() == QLatin1String("1");
            if (f.fieldType == basicinfo::kFieldCurrency || f.fieldType == basicinfo::kFieldNumber)
                v.decimals = f.places();
            in_.fields.append(v);
        }
    }

    qint64 add(const QString& code, const QString& name)
    {
        // The copy keeps one item's code and name out of the next. Fields other than fNumber and
        // fName go to the save without a value.
        basicinfo::itemsave::ItemInput in = in_;
        for (basicinfo::itemsave::FieldValue& v : in.fields) {
            if (v.fieldName.compare(QLatin1String("fNumber"), Qt::CaseInsensitive) == 0)
                v.value = code;
            else if (v.fieldName.compare(QLatin1String("fName"), Qt::CaseInsensitive) == 0)
                v.value = name;
        }
        const basicinfo::itemsave::SaveOutcome o = basicinfo::itemsave::insertItem(conn_, in, {});
        if (o.saved())
            return o.newItemId;
        // Another generator on the same set saved the code meanwhile.
        const db::Recordset made = conn_.query(
            QStringLiteral("SELECT fItemId FROM tblItem WHERE fItemClassId = ? AND lower(fNumber) = lower(?)"),
            {in.classId, code});
        // The row saved by the other generator serves as this one's, so both use the same id for
        // the code. With no such row the refusal had another cause and is thrown.
        if (!made.isEmpty())
            return made.toInt64(0, QStringLiteral("fItemId"));
        throw db::DbError(db::kCommandFailed, o.message.isEmpty() ? QStringLiteral("没有新增核算项目的权限。")
                                                                      : o.message);
    }

private:
    db::Connection& conn_;
    basicinfo::itemsave::ItemInput in_;
};

// Adds a detail account that carries items of the given classes. It takes no lock itself;
// prepareDemoItems calls it while holding the one on tblAccount. fDetailId is the account's own
// id, and the tblAccountHSDetail rows under that id name the classes. A unit other than 0 also
// sets f2 to 1.
qint64 addItemAccount(db::Connection& conn, const QString& code, const QString& name, qint64 unit,
                      const QVector<qint64>& classes)
{
    const qint64 id = common::getMaxNum(conn, QStringLiteral("tblAccount"), 2000);
    conn.execute(QStringLiteral("INSERT INTO tblAccount (fItemId, fNumber, fName, fLevel, fDetail, fParentId, fRootId, "
                                "fGroupId, fDC, fAdjustRate, fIsLock, fStatus, fCheckerId, fFullName, fUnitGroupId, "
                                "fMeasureUnitId, f1, f2, f3, f4, f5, f6, fHelpNumber, fCurrencyId, fDetailId) "
                                "VALUES (?, ?, ?, 1, 1, ?, ?, 101, 1, 0, 0, 0, 0, ?, 0, ?, 0, ?, 0, 0, 0, 0, '', 1, ?)"),
                 {id, code, name, id, id, name, unit, unit ? 1 : 0, id});
    for (qint64 c : classes)
        conn.execute(QStringLiteral("INSERT INTO tblAccountHSDetail (fDetailId, fItemClassId) VALUES (?, ?)"), {id, c});
    return id;
}

// Ids of the rows whose code begins with a prefix, by code.
QVector<qint64> idsByPrefix(db::Connection& conn, const QString& table, const QString& prefix, QStringList* codes = nullptr)
{
    // A table name cannot be bound, so it is put into the text; the callers pass literals. substr
    // takes the prefix literally, where LIKE would read % and _ as wildcards. demoVoucher depends
    // on the order by code, as it recognises accounts by position.
    const db::Recordset rs = conn.query(QStringLiteral("SELECT fItemId, fNumber FROM %1 WHERE substr(fNumber, 1, ?) = ? "
                                                       "ORDER BY fNumber").arg(table),
                                        {qlonglong(prefix.size()), prefix});
    QVector<qint64> out;
    for (int r = 0; r < rs.count(); ++r) {
        out << rs.toInt64(r, QStringLiteral("fItemId"));
        if (codes)
            *codes << rs.text(r, QStringLiteral("fNumber"));
    }
    return out;
}

// Item class ids as tblItemClass holds them. The fixed qint64 type lets them go into
// QVector<qint64> lists and through QString::number as 64-bit numbers.
enum : qint64 { kCustomerClass = 1, kWarehouseClass = 4, kDepartmentClass = 5 };

} // namespace

DemoItems prepareDemoItems(db::Connection& conn)
{
    DemoItems items;
    // The items first, each saved in a transaction of its own by the item
    // card's save; then the units and accounts under the lock of the account
    // table.
    const struct {
        qint64 classId;
        const char* prefix;
        const char* name;
        int count;
        QVector<qint64>* ids;
    } kinds[] = {{kCustomerClass, "DK", "演示客户", 1000, &items.customers},
                 {kDepartmentClass, "DB", "演示部门", 10, &items.departments},
                 {kWarehouseClass, "DC", "演示仓库", 5, &items.warehouses}};
    for (const auto& k : kinds) {
        const QString prefix = QString::fromLatin1(k.prefix);
        *k.ids = idsByPrefix(conn, QStringLiteral("tblItem"), prefix);
        if (k.ids->size() >= k.count)
            continue;
        ItemMaker maker(conn, k.classId);
        // Tops up what an interrupted run left: with 437 DK codes found, it goes on from DK0438 to
        // DK1000. This counts on the codes having been given from 0001 without gaps.
        for (int n = int(k.ids->size()) + 1; n <= k.count; ++n)
            *k.ids << maker.add(prefix + QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')),
                                QString::fromUtf8(k.name) + QString::number(n));
    }

    db::Transaction t(conn);
    // The lock covers the units too: unit() looks a code up and inserts it when absent, and two
    // generators doing that at once could both find it absent.
    conn.lockTable(QStringLiteral("tblAccount"));
    auto unit = [&](const QString& code, const QString& name, int factor) {
        const db::Recordset rs = conn.query(QStringLiteral("SELECT fItemId FROM tblMeasureUnit WHERE fNumber = ?"), {code});
        if (!rs.isEmpty())
            return rs.toInt64(0, QStringLiteral("fItemId"));
        const qint64 id = common::getMaxNum(conn, QStringLiteral("tblMeasureUnit"), 1);
        conn.execute(QStringLiteral("INSERT INTO tblMeasureUnit (fItemId, fNumber, fName, fxs, fIsDefault) VALUES (?, ?, ?, ?, 0)"),
                     {id, code, name, factor});
        return id;
    };
    items.piece = unit(QStringLiteral("DJ"), QStringLiteral("件"), 1);
    items.box = unit(QStringLiteral("DX"), QStringLiteral("箱"), 12);
    items.customerAccounts = idsByPrefix(conn, QStringLiteral("tblAccount"), QStringLiteral("97"), &items.customerAccountCodes);
    // Once a code begins with 97, the accounts found are used as they are and none is added. The
    // 40 share one transaction, so a broken run does not leave part of them.
    if (items.customerAccounts.isEmpty()) {
        for (int n = 1; n <= 40; ++n) {
            // 97001 to 97010 carry customer and department, 97011 to 97040 the customer alone. The
            // test a < 10 in demoVoucher relies on this split, so the two numbers must change
            // together.
            const QVector<qint64> classes = n <= 10 ? QVector<qint64>{kCustomerClass, kDepartmentClass}
                                                    : QVector<qint64>{kCustomerClass};
            const QString code = QStringLiteral("97%1").arg(n, 3, 10, QLatin1Char('0'));
            items.customerAccounts << addItemAccount(conn, code, QStringLiteral("演示往来%1").arg(n), 0, classes);
            items.customerAccountCodes << code;
        }
    }
    items.quantityAccounts = idsByPrefix(conn, QStringLiteral("tblAccount"), QStringLiteral("96"), &items.quantityAccountCodes);
    if (items.quantityAccounts.isEmpty()) {
        for (int n = 1; n <= 20; ++n) {
            const QString code = QStringLiteral("96%1").arg(n, 3, 10, QLatin1Char('0'));
            items.quantityAccounts << addItemAccount(conn, code, QStringLiteral("演示存货%1").arg(n), items.piece,
                                                     {kWarehouseClass});
            items.quantityAccountCodes << code;
        }
    }
    t.commit();
    return items;
}

DemoChart prepareDemoChart(db::Connection& conn, int accounts)
{
    DemoChart chart;
    accounts = qMax(accounts, 4); // four different accounts per voucher
    db::Recordset rs = usableAccounts(conn, accounts);
    if (rs.count() < accounts) {
        addAccounts(conn, accounts);
        // Read again as a whole, because the new codes take their place in the order and some may
        // have come from another generator.
        rs = usableAccounts(conn, accounts);
    }
    for (int r = 0; r < rs.count(); ++r) {
        chart.accountIds << rs.toInt64(r, QStringLiteral("fItemId"));
        chart.accountCodes << rs.text(r, QStringLiteral("fNumber"));
    }

    // The word with the highest fStandard wins, then the lowest id, among those not deleted.
    const db::Recordset word = conn.query(QStringLiteral(
        "SELECT fItemId FROM tblVoucherKey WHERE COALESCE(fDeleted, 0) = 0 ORDER BY fStandard DESC, fItemId LIMIT 1"));
    if (word.isEmpty())
        throw db::DbError(db::kCommandFailed, QStringLiteral("账套没有可用的凭证字。"));
    chart.wordId = word.toInt64(0, QStringLiteral("fItemId"));

    const QMap<int, QString> current =
        database::readSettings(conn, {database::sysinfo::kCurrentYear, database::sysinfo::kCurrentPeriod});
    // Earlier periods are left out, so vouchers are dated in the current period or later. An empty
    // result is refused below; demoVoucher calls last() on these lists and needs at least one
    // period.
    const db::Recordset periods = conn.query(
        QStringLiteral("SELECT fStartDate, fEndDate FROM tblPeriod WHERE fTypeId = 1 AND fYear = ? AND fPeriod >= ? "
                       "ORDER BY fPeriod"),
        {database::settingNumber(current.value(database::sysinfo::kCurrentYear)),
         database::settingNumber(current.value(database::sysinfo::kCurrentPeriod))});
    for (int r = 0; r < periods.count(); ++r) {
        chart.periodStarts << periods.toDate(r, QStringLiteral("fStartDate"));
        chart.periodEnds << periods.toDate(r, QStringLiteral("fEndDate"));
    }
    if (chart.periodStarts.isEmpty())
        throw db::DbError(db::kCommandFailed, QStringLiteral("账套未启用,请在账套管理中启用当前账套!"));
    return chart;
}

voucher::VoucherDraft demoVoucher(const DemoChart& chart, int i, int count)
{
    // The seed depends on i alone and unsigned arithmetic wraps, so an i repeats its draws
    // exactly. Their order is part of the result: an extra draw near the top would change
    // everything after it. The item draws come last, so switching items on leaves amounts and the
    // other lines' accounts as they were.
    quint32 h = quint32(i) * 2654435761u + 12345u;
    auto next = [&h] {
        h = h * 1664525u + 1013904223u;
        // The low bits of this kind of generator repeat quickly, the lowest merely alternating,
        // and the results are used with %. Dropping 8 bits leaves values below 16,777,216.
        return h >> 8;
    };
    const int n = int(chart.accountIds.size());
    int picks[4];
    for (int k = 0; k < 4; ++k) {
        int a;
        bool taken;
        // Draws again until the account differs from the earlier picks. With fewer than four
        // accounts that could never end, so repeats are then let through. n must not be 0.
        do {
            a = int(next() % quint32(n));
            taken = false;
            for (int j = 0; j < k; ++j)
                taken = taken || picks[j] == a;
        } while (taken && n >= 4);
        picks[k] = a;
    }
    // Amounts in whole cents: two debits, and their total split 40/60 into
    // two credits.
    const Decimal cent = Decimal::fromUnits(Decimal::kUnit / 100);
    const Decimal x = cent * Decimal(qint64(100 + next() % 1000000));
    const Decimal y = cent * Decimal(qint64(100 + next() % 1000000));
    // The second credit is the remainder and not a rounded 60%, so both sides agree to the cent:
    // 1.00 + 1.01 = 2.01 gives 0.80 (from 0.804) and 1.21.
    const Decimal z = ((x + y) * Decimal::fromUnits(400000)).rounded(2);
    const Decimal amounts[4] = {x, y, z, x + y - z};

    // Multiplied in 64 bits before dividing: with 12 periods and a count of 250,000, voucher
    // 125,000 falls in index 6 and the last voucher in index 11.
    const int p = int(qint64(i) * chart.periodStarts.size() / qMax(count, 1));
    const QDate start = chart.periodStarts.value(p, chart.periodStarts.last());
    const QDate end = chart.periodEnds.value(p, chart.periodEnds.last());
    // end is the first day of the next period, so a 31-day month gives offsets 0 to 30 and never
    // reaches it; i = 45 gives offset 14, the 15th.
    const QDate date = start.addDays(i % qMax<qint64>(1, start.daysTo(end)));

    voucher::VoucherDraft d;
    d.wordId = chart.wordId;
    d.date = date;
    d.businessDate = date;
    d.userId = 1;
    for (int k = 0; k < 4; ++k) {
        voucher::VoucherLine l;
        l.row = k + 1;
        l.accountId = chart.accountIds[picks[k]];
        l.accountCode = chart.accountCodes[picks[k]];
        l.explanation = k < 2 ? QStringLiteral("演示凭证%1").arg(i + 1) : QStringLiteral("演示凭证%1 对方").arg(i + 1);
        l.currencyId = 1;
        l.rate = Decimal(1);
        l.amountFC = amounts[k];
        (k < 2 ? l.debit : l.credit) = amounts[k];
        d.lines.append(l);
    }
    const DemoItems& it = chart.items;
    if (!it.isEmpty()) {
        // The first debit on a customer account, the first credit on a
        // quantity account.
        voucher::VoucherLine& c = d.lines[0];
        // Only the account and its items are replaced. The amount stays, so the voucher remains
        // balanced.
        const int a = int(next() % quint32(it.customerAccounts.size()));
        c.accountId = it.customerAccounts[a];
        c.accountCode = it.customerAccountCodes[a];
        const qint64 customer = next() % 10 == 0 ? it.customers[0] : it.customers[next() % quint32(it.customers.size())];
        c.itemClassIds = QString::number(kCustomerClass);
        c.itemIds = QString::number(customer);
        // Classes and items are comma-separated lists matched by position: classes "1,5" go with
        // the customer's id, then the department's.
        if (a < 10) {
            c.itemClassIds += QStringLiteral(",%1").arg(kDepartmentClass);
            c.itemIds += QStringLiteral(",%1").arg(it.departments[next() % quint32(it.departments.size())]);
        }
        voucher::VoucherLine& q = d.lines[2];
        const int b = int(next() % quint32(it.quantityAccounts.size()));
        q.accountId = it.quantityAccounts[b];
        q.accountCode = it.quantityAccountCodes[b];
        q.itemClassIds = QString::number(kWarehouseClass);
        q.itemIds = QString::number(it.warehouses[next() % quint32(it.warehouses.size())]);
        q.unitId = next() % 2 ? it.box : it.piece;
        // 1 to 50 in the line's own unit; the amount is not derived from it.
        q.quantity = Decimal(qint64(1 + next() % 50));
    }
    return d;
}

FillResult fillVouchers(db::Connection& conn, int count, int accounts,
                        const std::function<bool(int done, int count)>& progress, int batchSize, bool withItems)
{
    FillResult result;
    // A batch size of 0 would keep the loop below from advancing.
    batchSize = qMax(batchSize, 1);
    try {
        DemoChart chart = prepareDemoChart(conn, accounts);
        if (withItems)
            chart.items = prepareDemoItems(conn);
        QVector<voucher::VoucherDraft> batch;
        for (int first = 0; first < count; first += batchSize) {
            batch.clear();
            for (int i = first; i < qMin(count, first + batchSize); ++i)
                batch.append(demoVoucher(chart, i, count));
            const voucher::SaveAnswer a = voucher::saveNewVouchers(conn, batch);
            if (!a.saved()) {
                // saved counts the batches before the refused one.
                result.error = a.text;
                return result;
            }
            result.saved += int(batch.size());
            // A stop leaves error empty; the caller can tell it by saved being below count.
            if (progress && !progress(result.saved, count))
                return result;
        }
    } catch (const db::DbError& e) {
        result.error = e.text();
    }
    return result;
}

} // namespace qz::demodata
