#pragma once
// The figures behind the opening-balance grid of frmKMInit: one row per
// account of the view in the order of sp_WQ_AccountInit, and the parent
// sums. A parent row (an account with sub-accounts) shows in its
// transaction- and base-currency columns the sums of its direct children:
// the year-to-date turnovers added, the opening balances and the actual
// profit and loss added when the child has the parent's direction and
// subtracted when it has the other one. A parent of parents follows through
// its children's sums. Quantities of a parent row are never summed: they
// show the figure loaded for it. The model keeps these sums whenever a
// figure changes and tells which cells changed; it knows nothing of widgets.
//
// Rows are numbered from 1 as in the grid; columns are the grid's (figures
// in columns 3 to 14, column 10 the direction).
#include "components/voucher/opening/accountinit.h"

#include <QVector>

namespace qz::voucher {

class KMInitModel {
public:
    // Grid columns of the figures.
    static constexpr int kFirstFigureColumn = 3;
    static constexpr int kLastFigureColumn = 14;
    static constexpr int kDirectionColumn = 10;
    // The tblAccountInit field of a grid column; -1 when it holds none.
    static int fieldOfColumn(int col);
    // The grid column of a tblAccountInit field.
    static int columnOfField(int field);
    // Whether a parent row sums its children in this column.
    static bool isSumColumn(int col);

    struct Cell {
        int col = 0;
        int row = 0;
        bool operator==(const Cell&) const = default;
    };

    // Takes the rows of a load and computes every parent sum; raises
    // DecimalOverflow for a sum beyond a figure's range.
    void load(QVector<AccountInitRow> rows);
    void clear() { load({}); }

    int rowCount() const { return int(rows_.size()); }
    const AccountInitRow& row(int r) const { return rows_[r - 1]; }
    // The row of the account's parent, 0 when it has none in the view.
    int parentRow(int r) const { return parent_[r - 1]; }
    bool isParentRow(int r) const { return !row(r).detail; }

    Decimal figure(int r, int col) const;
    // Writes one figure of row r and keeps the sums of its ancestors. Answers
    // the cells whose figure changed, the cell itself first. A figure of a
    // parent row's sum column cannot be written (nothing changes). A sum
    // beyond a figure's range raises DecimalOverflow with nothing changed.
    QVector<Cell> setFigure(int r, int col, const Decimal& value);
    // Writes every figure of row r (the totals of the item-level window),
    // all of them or, on DecimalOverflow, none.
    QVector<Cell> setFigures(int r, const InitFigures& figures);

    // The own row of every account of the view, as the grid shows it.
    QVector<AccountFigures> rowsToSave() const;

private:
    Decimal childrenSum(int r, int field) const;
    void propagate(int r, int field, QVector<Cell>& changed);

    QVector<AccountInitRow> rows_;
    QVector<int> parent_;            // by row - 1
    QVector<QVector<int>> children_; // by row - 1
};

} // namespace qz::voucher
