// Eight desktops saving vouchers of one word at the same moment, each on its
// own connection: every voucher gets its own number, sequence and id, the
// numbers run without gaps, and each item set has one combination.
#include "components/voucher/tests/voucherfixture.h"
#include "components/voucher/entry/vouchersave.h"

#include <QMutex>
#include <gtest/gtest.h>
#include <thread>

using namespace qz;
using namespace qz::testing;

namespace {

// Runs eight threads that each save ten vouchers of one word into a fresh account set, then checks
// the stored rows with aggregate queries. Each thread has its own connection, so only the database
// side can keep their numbers apart. The body runs on both backends, and the rows are counted only
// after the threads have been joined.
class VoucherConcurrencyTest : public fixture::BackendTest {};

} // namespace

TEST_P(VoucherConcurrencyTest, EightWritersGetDistinctNumbersSequencesAndIds)
{
    fixture::TempServer server(backend());
    const QString cs = fixture::createAccountSet(server);
    {
        db::Connection c;
        c.open(cs);
        addVoucherFixtureRows(c);
    }
    constexpr int kWriters = 8;
    constexpr int kEach = 10;
    // The second and third sets are the same combination with its classes in another order, so the
    // four spellings must end as 3 combinations holding 1 + 2 + 1 = 4 items.
    const struct {
        const char* classes;
        const char* items;
    } sets[] = {{"1", "1"}, {"5,1", "3,2"}, {"1,5", "2,3"}, {"5", "3"}};

    QMutex mutex;
    QStringList errors;
    std::vector<std::thread> writers;
    // w is captured by value because the loop goes on changing it; the locals captured by
    // reference outlive the threads, which are joined below.
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&, w] {
            // An exception leaving a std::thread function would end the whole process, so it
            // becomes an error text.
            try {
                db::Connection conn;
                conn.open(cs);
                for (int i = 0; i < kEach; ++i) {
                    voucher::VoucherDraft d = simpleDraft(QDate(2009, 1, 1 + (w + i) % 28));
                    voucher::VoucherLine items = line(3, kReceivable, Decimal(5), 0);
                    items.itemClassIds = sets[(w + i) % 4].classes;
                    items.itemIds = sets[(w + i) % 4].items;
                    d.lines.append(items);
                    // The added debit of 5 is matched here, so that the voucher balances at 105.
                    d.lines[1].credit = Decimal(105);
                    const voucher::SaveAnswer a = voucher::saveNewVoucher(conn, d);
                    if (!a.saved()) {
                        QMutexLocker lock(&mutex);
                        errors << a.text;
                    }
                }
            } catch (const std::exception& e) {
                QMutexLocker lock(&mutex);
                errors << QString::fromUtf8(e.what());
            }
        });
    for (auto& t : writers)
        t.join();
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();

    db::Connection c;
    c.open(cs);
    const int n = kWriters * kEach;
    const db::Recordset rs =
        c.query("SELECT COUNT(*) AS n, COUNT(DISTINCT fNum) AS nums, COUNT(DISTINCT fSequence) AS seqs, "
                "COUNT(DISTINCT fInterId) AS ids, MIN(fNum) AS lo, MAX(fNum) AS hi, MAX(fSequence) AS seq, "
                "MAX(fInterId) AS id FROM tblVoucher WHERE fYear = 2009 AND fPeriod = 1 AND fKey = 1");
    // 80 rows with 80 distinct numbers between 1 and 80 leave no room for a gap.
    for (const char* f : {"n", "nums", "seqs", "ids", "hi", "seq", "id"})
        EXPECT_EQ(rs.toInt(0, f), n) << f;
    EXPECT_EQ(rs.toInt(0, "lo"), 1);
    EXPECT_EQ(scalar(c, "SELECT fNum1 FROM tblVoucherNum WHERE fVoucherKey = 1"), QString::number(n));
    EXPECT_EQ(scalar(c, "SELECT fNum2 FROM tblVoucherNum WHERE fVoucherKey = 0"), QString::number(n));
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM tblItemDetailH"), "3");
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM tblItemDetailV"), "4");
    EXPECT_EQ(scalar(c, "SELECT COUNT(DISTINCT fDetailId) FROM tblVoucherEntry WHERE fDetailId <> 0"), "3");
    EXPECT_EQ(scalar(c, "SELECT COUNT(*) FROM tblVoucherEntry"), QString::number(3 * n));
}

QZ_ON_BOTH_BACKENDS(VoucherConcurrencyTest);
