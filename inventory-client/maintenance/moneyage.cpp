/*
 * Derives, checks, numbers and stores the day brackets of the ageing report. ageLeaveCell fills in
 * start days while the user types end days, ageRefusal tests the order of the end days, and
 * ageBrackets turns the texts into the numbered rows that saveAgeBrackets writes. Rows count from
 * 1 in ageLeaveCell and in messages, but from 0 in the grid vector.
 */
#include "inventory-client/maintenance/moneyage.h"

#include "inventory-client/shell/app.h"

namespace qz::inventory {

namespace {

// A day as a number; empty or no number is 0.
qlonglong day(const QString& text)
{
    return text.trimmed().toLongLong();
}

bool hasDay(const QString& text)
{
    return day(text) != 0;
}

} // namespace

AgeGrid emptyAgeGrid()
{
    return AgeGrid(kAgeRows);
}

void ageLeaveCell(AgeGrid& g, int row, int newRow)
{
    if (row < 1 || row > g.size())
        return;
    if (newRow == 1)
        g[0].start = QStringLiteral("0");
    AgeRow& r = g[row - 1];
    if (hasDay(r.end)) {
        // g[row] is the row below, as row counts from 1. An end day of 30 in row 1 gives row 2 the
        // start day 31; the last row has none below it.
        if (row < g.size())
            g[row].start = QString::number(day(r.end) + 1);
        // A start day cleared earlier, while the row had no end day, is derived again from the row
        // above.
        if (r.start.trimmed().isEmpty()) {
            if (row == 1)
                r.start = QStringLiteral("0");
            else if (hasDay(g[row - 2].end))
                r.start = QString::number(day(g[row - 2].end) + 1);
        }
    } else {
        r.start.clear();
    }
}

QString ageRefusal(const AgeGrid& g)
{
    for (int i = 1; i < g.size(); ++i) {
        const qlonglong below = day(g[i].end);
        // Equal days are refused too: 30 above 30 names rows 1 and 2. Here i is the index of the
        // lower row and so the number of the upper one.
        if (below != 0 && day(g[i - 1].end) >= below)
            return QStringLiteral("第%1行数据输入有误,应小于%2行数据!").arg(i).arg(i + 1);
    }
    return {};
}

QVector<AgeBracket> ageBrackets(const AgeGrid& g)
{
    QVector<AgeBracket> out;
    for (int i = 0; i < g.size(); ++i) {
        const AgeRow& r = g[i];
        // Row 1 may start at day 0, so only its end day is tested.
        const bool saved = i == 0 ? hasDay(r.end) : hasDay(r.start) && hasDay(r.end);
        if (saved)
            out.append({int(out.size()) + 1, int(day(r.start)), int(day(r.end))});
    }
    return out;
}

bool loadAgeBrackets(QWidget* parent, AgeGrid& g)
{
    common::ScopedSession s = openSession(parent);
    if (!s)
        return false;
    return s.run(
        [&](db::Connection& c) {
            const db::Recordset rs = c.query(QStringLiteral("SELECT fDay1, fDay2 FROM tblMoneyAgeSetup ORDER BY noid"));
            // The grid is neither resized nor cleared here; it must arrive with its rows, as from
            // emptyAgeGrid.
            for (int i = 0; i < rs.count() && i < g.size(); ++i)
                g[i] = {rs.text(i, QStringLiteral("fDay1")), rs.text(i, QStringLiteral("fDay2"))};
        },
        ui::Icon::Warning);
}

bool saveAgeBrackets(QWidget* parent, const QVector<AgeBracket>& brackets)
{
    common::ScopedSession s = openSession(parent);
    if (!s)
        return false;
    return s.run(
        [&](db::Connection& c) {
            db::Transaction t(c);
            c.execute(QStringLiteral("DELETE FROM tblMoneyAgeSetup"));
            for (const AgeBracket& b : brackets)
                c.execute(QStringLiteral("INSERT INTO tblMoneyAgeSetup (noid, fDay1, fDay2) VALUES (?, ?, ?)"),
                          {b.noid, b.day1, b.day2});
            t.commit();
        },
        ui::Icon::Warning);
}

} // namespace qz::inventory
