#include "common/gridwidths.h"

#include "platform/db/backend.h"
#include "platform/db/connectioninfo.h"

#include <gtest/gtest.h>

using namespace qz;
using namespace qz::common;

namespace {

// A scratch account set on the embedded store holding the width table.
struct WidthDb {
    QString name = QStringLiteral("qz_gridwidths_test");
    DbSession session;

    static db::ConnectionInfo master()
    {
        return db::ConnectionInfo::parse(QStringLiteral("server=(local);uid=sa;pwd=;database=master"));
    }
    WidthDb()
    {
        auto b = db::backendFor("(local)");
        if (b->databaseExists(master(), name))
            b->dropDatabase(master(), name);
        b->createDatabase(master(), name);
        session.connectionString = QStringLiteral("server=(local);uid=sa;pwd=;database=") + name;
        session.title = QStringLiteral("凭证");
        db::Connection c;
        c.open(session.connectionString);
        c.execute("create table t_WQ_tableInfo (fTableName VARCHAR(100), fWidth INTEGER, fSequence INTEGER, fType INTEGER)");
    }
    ~WidthDb()
    {
        session.closeDB();
        auto b = db::backendFor("(local)");
        if (b->databaseExists(master(), name))
            b->dropDatabase(master(), name);
    }
    // "seq:width" per stored row of a key and type, in sequence order.
    QStringList rows(const QString& key, int type)
    {
        db::Connection c;
        c.open(session.connectionString);
        const auto rs = c.query("select fSequence, fWidth from t_WQ_tableInfo where fTableName = ? and fType = ? order by fSequence",
                                {key, type});
        QStringList out;
        for (int i = 0; i < rs.count(); ++i)
            out << QStringLiteral("%1:%2").arg(rs.toInt(i, "fSequence")).arg(rs.toInt(i, "fWidth"));
        return out;
    }
    void exec(const QString& sql)
    {
        db::Connection c;
        c.open(session.connectionString);
        c.execute(sql);
    }
};

// A grid as a window designs it: n columns, some hidden.
void design(ui::ListGrid& g, int cols)
{
    g.setCols(cols);
    for (int c = 0; c < cols; ++c)
        g.setColWidth(c, 900 + 100 * c);
    g.setColHidden(0, true);
}

QStringList widths(const ui::ListGrid& g)
{
    QStringList out;
    for (int c = 0; c < g.cols(); ++c)
        out << QStringLiteral("%1:%2").arg(c).arg(g.colWidth(c));
    return out;
}

const QString kKey = QStringLiteral("frmVoucherResult100C");

} // namespace

TEST(GridWidths, FirstOpenRecordsPresetCloseSavesNextOpenApplies)
{
    WidthDb db;
    ui::MessageHook messages;
    {
        ui::ListGrid g;
        design(g, 4);
        const QStringList designed = widths(g);
        EXPECT_FALSE(getWidth(db.session, kKey, g, 1));
        EXPECT_EQ(widths(g), designed); // nothing changes on screen
        EXPECT_EQ(db.rows(kKey, 0), (QStringList{"0:900", "1:1000", "2:1100", "3:1200"}));
        EXPECT_TRUE(db.rows(kKey, 1).isEmpty());
        // while nothing was saved, every opening records the preset afresh
        g.setColWidth(1, 1777);
        EXPECT_FALSE(getWidth(db.session, kKey, g, 1));
        EXPECT_EQ(db.rows(kKey, 0).value(1), "1:1777");
        g.setColWidth(1, 1000);
        EXPECT_FALSE(getWidth(db.session, kKey, g, 1));

        g.setColWidth(2, 2500); // the user widens a column
        EXPECT_TRUE(saveWidth(db.session, kKey, g, 1));
        EXPECT_EQ(db.rows(kKey, 1), (QStringList{"0:900", "1:1000", "2:2500", "3:1200"}));
        EXPECT_FALSE(db.session.isOpen()); // closed after each call
    }
    {
        ui::ListGrid g;
        design(g, 4);
        EXPECT_TRUE(getWidth(db.session, kKey, g, 1));
        EXPECT_EQ(g.colWidth(2), 2500);
        EXPECT_TRUE(g.colHidden(0)); // widths only: hidden stays hidden
        // "恢复预设列宽", then closing stores the preset as the saved widths
        EXPECT_TRUE(getWidth(db.session, kKey, g, 0));
        EXPECT_EQ(g.colWidth(2), 1100);
        EXPECT_TRUE(saveWidth(db.session, kKey, g, 1));
        EXPECT_EQ(db.rows(kKey, 1), db.rows(kKey, 0));
    }
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST(GridWidths, MoreOrFewerColumnsAndOtherKeys)
{
    WidthDb db;
    {
        ui::ListGrid g;
        design(g, 3);
        for (int c = 0; c < 3; ++c)
            g.setColWidth(c, 2000 + c);
        ASSERT_TRUE(saveWidth(db.session, "RfrmResult1", g, 1));
    }
    ui::ListGrid wide;
    design(wide, 5);
    EXPECT_TRUE(getWidth(db.session, "RfrmResult1", wide, 1));
    EXPECT_EQ(widths(wide), (QStringList{"0:2000", "1:2001", "2:2002", "3:1200", "4:1300"}));
    ui::ListGrid narrow;
    design(narrow, 2);
    EXPECT_TRUE(getWidth(db.session, "RfrmResult1", narrow, 1));
    EXPECT_EQ(widths(narrow), (QStringList{"0:2000", "1:2001"}));
    // the same window name under the other library's key shares nothing
    ui::ListGrid other;
    design(other, 3);
    EXPECT_FALSE(getWidth(db.session, "frmResult1100C", other, 1));
    EXPECT_EQ(other.colWidth(0), 900);
    EXPECT_EQ(db.rows("RfrmResult1", 1).size(), 3);

    // the preset went missing while saved widths exist: restoring records
    // the current widths as the preset and changes nothing on screen
    db.exec("delete from t_WQ_tableInfo where fType = 0");
    wide.setColWidth(4, 3333);
    EXPECT_FALSE(getWidth(db.session, "RfrmResult1", wide, 0));
    EXPECT_EQ(wide.colWidth(4), 3333);
    EXPECT_EQ(db.rows("RfrmResult1", 0).value(4), "4:3333");
}

TEST(GridWidths, FailuresAreShownAndChangeNothing)
{
    WidthDb db;
    ui::MessageHook messages;
    ui::ListGrid g;
    design(g, 4);
    ASSERT_TRUE(saveWidth(db.session, kKey, g, 1));
    const QString fresh = QStringLiteral("frmFresh");
    EXPECT_FALSE(getWidth(db.session, fresh, g, 1)); // records the preset
    ASSERT_EQ(db.rows(fresh, 0).size(), 4);

    // a row that cannot be written: the earlier set stays whole
    db.exec("create trigger refuse before insert on t_WQ_tableInfo when new.fSequence = 2 "
            "begin select raise(abort, 'refused'); end");
    g.setColWidth(1, 4444);
    EXPECT_FALSE(saveWidth(db.session, kKey, g, 1));
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.lastText().contains("refused"));
    EXPECT_EQ(messages.last()->icon, ui::Icon::None);
    EXPECT_EQ(db.rows(kKey, 1), (QStringList{"0:900", "1:1000", "2:1100", "3:1200"}));
    EXPECT_FALSE(db.session.isOpen());
    // so does the preset when recording it afresh fails half-way
    messages.clear();
    EXPECT_FALSE(getWidth(db.session, fresh, g, 1));
    EXPECT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(db.rows(fresh, 0), (QStringList{"0:900", "1:1000", "2:1100", "3:1200"}));

    // the ledger library shows its errors with its title and the critical icon
    db.exec("drop table t_WQ_tableInfo");
    messages.clear();
    const GridWidthMessages ledger{QStringLiteral("账簿"), ui::Icon::Critical, nullptr};
    EXPECT_FALSE(getWidth(db.session, kKey, g, 1, ledger));
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.last()->title, "账簿");
    EXPECT_EQ(messages.last()->icon, ui::Icon::Critical);
    EXPECT_EQ(g.colWidth(1), 4444);

    // a refused connection: openDB's own message, false
    messages.clear();
    db.session.connectionString = QStringLiteral("server=(local);uid=sa;pwd=;database=no_such_set");
    EXPECT_FALSE(saveWidth(db.session, kKey, g, 1));
    EXPECT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.last()->title, "凭证");
}
