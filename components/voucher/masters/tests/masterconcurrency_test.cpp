// Eight desktops writing the master lists at the same moment, each on its own
// connection: every currency code, voucher word and explanation code is
// written once, ids are never handed out twice, and the default word is never
// left disabled.
#include "components/voucher/masters/currency.h"
#include "components/voucher/masters/explanation.h"
#include "components/voucher/masters/voucherkey.h"
#include "database/testing/fixture.h"

#include <QMutex>
#include <gtest/gtest.h>
#include <thread>

using namespace qz;
using namespace qz::voucher;

namespace {

class MasterConcurrencyTest : public fixture::BackendTest {};

} // namespace

TEST_P(MasterConcurrencyTest, EightWritersKeepCodesUniqueAndOneEnabledDefault)
{
    fixture::TempServer server(backend());
    const QString cs = fixture::createAccountSet(server);
    {
        db::Connection c;
        c.open(cs);
        c.execute("INSERT INTO tblExpGroup (fGroupId, fName) VALUES (1, '常用')");
    }
    constexpr int kWriters = 8;
    constexpr int kEach = 6;
    QMutex mutex;
    QStringList errors;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&, w] {
            try {
                db::Connection conn;
                conn.open(cs);
                for (int i = 0; i < kEach; ++i) {
                    // Every writer tries the same codes; only one of each may land.
                    const QString code = QString("C%1").arg(i);
                    for (const MasterAnswer& a :
                         {insertCurrency(conn, {code, "币" + code, "1", "2"}, nullptr),
                          insertVoucherKey(conn, {"字" + code, {}, false}, nullptr),
                          insertExp(conn, {1, code, "摘要" + code}, nullptr)}) {
                        if (a.outcome == MasterAnswer::Failed) {
                            QMutexLocker lock(&mutex);
                            errors << a.text;
                        }
                    }
                    // Words 1 and 2 (the template's) pass the default between
                    // them while others try to disable and enable them.
                    const int word = 1 + (w + i) % 2;
                    if (w % 2)
                        conn.call("sp_WQ_setVoucherKeyDefault", {word});
                    else
                        setVoucherKeyDeleted(conn, word, i % 2 == 0);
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
    const auto n = [&](const char* sql) { return c.query(sql).toInt(0, "n"); };
    EXPECT_EQ(n("SELECT COUNT(*) AS n FROM tblCurrency"), kEach);
    EXPECT_EQ(n("SELECT COUNT(DISTINCT lower(fNumber)) AS n FROM tblCurrency"), kEach);
    EXPECT_EQ(n("SELECT COUNT(*) AS n FROM tblVoucherKey"), kEach + 2);
    EXPECT_EQ(n("SELECT COUNT(DISTINCT fName) AS n FROM tblVoucherKey"), kEach + 2);
    EXPECT_EQ(n("SELECT COUNT(*) AS n FROM tblExp"), kEach);
    EXPECT_EQ(n("SELECT COUNT(DISTINCT fNumber) AS n FROM tblExp"), kEach);
    EXPECT_LE(n("SELECT COUNT(*) AS n FROM tblVoucherKey WHERE fStandard = 1"), 1);
    EXPECT_EQ(n("SELECT COUNT(*) AS n FROM tblVoucherKey WHERE fStandard = 1 AND fDeleted <> 0"), 0);
}

QZ_ON_BOTH_BACKENDS(MasterConcurrencyTest);
