#pragma once
// Cell addresses of a workbook: a page (tab, from 0), a row and a column
// (both from 1, column 1 = "A"), the column letters of formulas, and the
// bounds every page keeps to.
#include <QHashFunctions>
#include <QString>
#include <QStringView>
#include <optional>

namespace qz::sheet {

// Bounds of every page: rows 1..kMaxRows, columns 1..kMaxColumns (A..ZZ).
inline constexpr int kMaxRows = 65536;
inline constexpr int kMaxColumns = 702;

struct CellAddress {
    int page = 0;
    int row = 1;
    int column = 1;

    bool operator==(const CellAddress&) const = default;
    bool isValid() const { return page >= 0 && row >= 1 && row <= kMaxRows && column >= 1 && column <= kMaxColumns; }
};

// Page, then row, then column.
inline bool addressBefore(const CellAddress& a, const CellAddress& b)
{
    if (a.page != b.page)
        return a.page < b.page;
    if (a.row != b.row)
        return a.row < b.row;
    return a.column < b.column;
}

inline size_t qHash(const CellAddress& a, size_t seed = 0)
{
    return qHashMulti(seed, a.page, a.row, a.column);
}

// "A" for 1, "Z" for 26, "AA" for 27, "ZZ" for 702; empty outside 1..kMaxColumns.
QString columnLetters(int column);
// The column of letters (either case); nothing for no letters, other
// characters or a column beyond kMaxColumns.
std::optional<int> columnNumber(QStringView letters);
// "B3" for row 3, column 2.
QString cellName(int row, int column);

} // namespace qz::sheet
