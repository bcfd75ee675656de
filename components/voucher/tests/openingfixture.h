#pragma once
// The account set of the opening-balance tests: a fresh server and set with
// the chart of database/testing/openingchart.h, the library's login context
// pointing at it, and helpers that drive the entry grids as a user does.
#include "components/voucher/mdlmain.h"
#include "database/systeminfo.h"
#include "database/testing/fixture.h"
#include "database/testing/openingchart.h"
#include "platform/ui/entrygrid.h"

#include <QApplication>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace qz::testing {

class OpeningSetTest : public ::testing::Test {
protected:
    void SetUp() override { open(1); }
    void TearDown() override { voucher::state().closeDB(); }

    void open(int startPeriod)
    {
        if (c.isOpen())
            c.close();
        fixture::AccountSetOptions o;
        o.startPeriod = startPeriod;
        o.dbName = QStringLiteral("qzopen%1").arg(++sets_);
        o.code = QStringLiteral("%1").arg(sets_, 3, 10, QLatin1Char('0'));
        cs = fixture::createAccountSet(server, o);
        c.open(cs);
        fixture::opening::addOpeningChart(c);
        voucher::state().init(cs, QStringLiteral("Qz财务管理系统"), QStringLiteral("1"), QString());
    }
    void setSetting(int code, const QString& value) { database::writeSetting(c, code, QString(), value); }
    QString scalar(const QString& sql, const QVariantList& params = {})
    {
        const db::Recordset rs = c.query(sql, params);
        if (rs.isEmpty() || rs.value(0, 0).isNull())
            return QStringLiteral("NULL");
        return rs.text(0, rs.columns().value(0));
    }
    Decimal decimal(const QString& sql, const QVariantList& params = {})
    {
        const db::Recordset rs = c.query(sql, params);
        return rs.isEmpty() ? Decimal() : rs.toDecimal(0, rs.columns().value(0));
    }
    // Makes a stored figure of fAmount equal to 666 fail, on either backend,
    // so that a save breaks part-way.
    void refuseAmount666()
    {
        c.execute(QStringLiteral("ALTER TABLE tblAccountInit RENAME TO tblAccountInitOld"));
        c.execute(QStringLiteral("DROP INDEX ux_tblAccountInit"));
        c.execute(QStringLiteral("CREATE TABLE tblAccountInit (fAccountId INTEGER NOT NULL, fDetailId INTEGER NOT NULL, "
                                 "fCurrencyId INTEGER NOT NULL, %1, CHECK (fAmount <> 666))")
                      .arg(database::initFieldList().replace(QStringLiteral(","), QStringLiteral(" NUMERIC(18,6),"))
                           + QStringLiteral(" NUMERIC(18,6)")));
        c.execute(QStringLiteral("CREATE UNIQUE INDEX ux_tblAccountInit ON tblAccountInit (fAccountId, fDetailId, fCurrencyId)"));
        c.execute(QStringLiteral("INSERT INTO tblAccountInit SELECT * FROM tblAccountInitOld"));
        c.execute(QStringLiteral("DROP TABLE tblAccountInitOld"));
    }

    fixture::TempServer server;
    QString cs;
    db::Connection c;

private:
    int sets_ = 0;
};

// Types text into a cell of a shown grid and ends the edit, as a user does.
inline void typeInto(ui::EntryGrid& g, int col, int row, const QString& text)
{
    g.setActiveCell(col, row);
    for (QChar ch : text)
        QTest::keyClick(g.editor() ? g.editor() : static_cast<QWidget*>(g.view()), ch.toLatin1());
    g.commitEdit();
}

// Runs f on the modal window that the next call opens, once it is shown.
inline void onNextModal(std::function<void(QWidget*)> f)
{
    QTimer::singleShot(0, [f = std::move(f)] {
        QWidget* w = QApplication::activeModalWidget();
        f(w);
    });
}

} // namespace qz::testing
