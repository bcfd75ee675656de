#pragma once
// The ageing brackets of the inventory ageing report (tblMoneyAgeSetup) and
// the rules of their window (frmmoneyagesetup.cpp), kept apart from the
// widgets: the user types each bracket's last day; the first days follow.
#include <QString>
#include <QVector>

class QWidget;

namespace qz::inventory {

inline constexpr int kAgeRows = 10;

// One grid row as the window holds it: start day (locked) and end day, as
// texts; empty or 0 is no end day.
struct AgeRow {
    QString start;
    QString end;
};
using AgeGrid = QVector<AgeRow>; // kAgeRows rows, row 1 first

// A grid of kAgeRows empty rows.
AgeGrid emptyAgeGrid();

// The rules when the cursor leaves a cell of row (1-based) for newRow (-1:
// out of the grid): the first start day 0 when the cursor enters row 1; the
// start day below an end day follows it; a row without an end day loses its
// start day.
void ageLeaveCell(AgeGrid& g, int row, int newRow);

// The check before saving: "第i行数据输入有误,应小于(i+1)行数据!" for the first
// end day not below the end day of the row under it; empty when none.
QString ageRefusal(const AgeGrid& g);

struct AgeBracket {
    int noid = 0;
    int day1 = 0;
    int day2 = 0;
};
// What a save writes: row 1 when it has an end day, a later row when both
// days are there and not 0; positions 1, 2, 3 ... without gaps.
QVector<AgeBracket> ageBrackets(const AgeGrid& g);

// The stored brackets by noid into the grid's rows. False after the error's
// message (warning); the grid then holds what was read.
bool loadAgeBrackets(QWidget* parent, AgeGrid& g);
// Replaces every stored bracket in one transaction. False after the error's
// message (warning), with the stored rows unchanged.
bool saveAgeBrackets(QWidget* parent, const QVector<AgeBracket>& brackets);

} // namespace qz::inventory
