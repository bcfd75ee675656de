/*
 * Keeps the opening figures of an account tree in flat rows and holds the parents' sums in step
 * with their children. load() links the rows through parent and child indexes, then sums from the
 * bottom up; later edits go through setFigure(), which stores the value and walks up the parent
 * chain with propagate(). Both ways sum with childrenSum(), so the signs are decided in one place.
 * Row numbers count from 1 while the vectors count from 0, hence the r - 1 throughout.
 */
#include "components/voucher/opening/kminitmodel.h"

#include "components/voucher/opening/initcolumns.h"

#include <QHash>

namespace qz::voucher {

int KMInitModel::fieldOfColumn(int col)
{
    // Column 3 is position 1 and column 14 position 12; column 10 is position 8, the direction,
    // and gives -1.
    return initcols::field(col - 2);
}

int KMInitModel::columnOfField(int field)
{
    for (int c = kFirstFigureColumn; c <= kLastFigureColumn; ++c)
        if (fieldOfColumn(c) == field)
            return c;
    return -1;
}

bool KMInitModel::isSumColumn(int col)
{
    const int f = fieldOfColumn(col);
    return f >= 0 && !initcols::isQuantity(col - 2);
}

void KMInitModel::load(QVector<AccountInitRow> rows)
{
    rows_ = std::move(rows);
    const int n = int(rows_.size());
    parent_ = QVector<int>(n, 0);
    children_ = QVector<QVector<int>>(n);
    // The children of a parent row are the rows below it naming its account
    // as their parent.
    QHash<qint64, int> parentRows; // account id -> row, among the rows above
    for (int r = 1; r <= n; ++r) {
        const AccountInitRow& a = rows_[r - 1];
        // Row 0 means no parent: a row whose parent is not listed above it enters no sum.
        if (const int p = parentRows.value(a.parentId, 0); p != 0 && p != r) {
            parent_[r - 1] = p;
            children_[p - 1].append(r);
        }
        // Entered after the row's own look-up, so a row naming itself as parent does not find
        // itself.
        if (!a.detail)
            parentRows.insert(a.accountId, r);
    }
    // Children come below their parents: summing from the last row up
    // finishes every child before its parent.
    for (int r = n; r >= 1; --r) {
        if (!isParentRow(r))
            continue;
        for (int col = kFirstFigureColumn; col <= kLastFigureColumn; ++col)
            if (isSumColumn(col))
                rows_[r - 1].figures[std::size_t(fieldOfColumn(col))] = childrenSum(r, fieldOfColumn(col));
    }
}

Decimal KMInitModel::figure(int r, int col) const
{
    const int f = fieldOfColumn(col);
    if (r < 1 || r > rowCount() || f < 0)
        return Decimal();
    return row(r).figures[std::size_t(f)];
}

Decimal KMInitModel::childrenSum(int r, int field) const
{
    // Turnovers are added whatever the side. Under a debit parent, a debit child of 100 and a
    // credit child of 30 give 130 in a turnover column but 70 in a balance column.
    const bool plain = field == database::kYBAmount1 || field == database::kAmount1 || field == database::kYBAmount2
                       || field == database::kAmount2;
    const int dc = row(r).dc;
    Decimal sum;
    for (int c : children_[r - 1]) {
        const Decimal& v = rows_[c - 1].figures[std::size_t(field)];
        if (plain || rows_[c - 1].dc == dc)
            sum += v;
        else
            sum -= v;
    }
    return sum;
}

void KMInitModel::propagate(int r, int field, QVector<Cell>& changed)
{
    const int gridCol = columnOfField(field);
    for (int p = parentRow(r); p != 0; p = parentRow(p)) {
        const Decimal sum = childrenSum(p, field);
        Decimal& slot = rows_[p - 1].figures[std::size_t(field)];
        // Ancestors further up are built from this sum, so when it stays the same theirs do too
        // and the walk can stop.
        if (slot == sum)
            break;
        slot = sum;
        changed.append({gridCol, p});
    }
}

QVector<KMInitModel::Cell> KMInitModel::setFigure(int r, int col, const Decimal& value)
{
    QVector<Cell> changed;
    const int f = fieldOfColumn(col);
    // Quantities of a parent row pass this test, as they are no sum column.
    if (r < 1 || r > rowCount() || f < 0 || (isParentRow(r) && isSumColumn(col)))
        return changed;
    Decimal& slot = rows_[r - 1].figures[std::size_t(f)];
    if (slot == value)
        return changed;
    // A sum beyond what a figure holds changes nothing: the row and its
    // ancestors are put back before the overflow goes on to the window.
    QVector<QPair<int, InitFigures>> before;
    for (int p = r; p != 0; p = parentRow(p))
        before.append({p, rows_[p - 1].figures});
    try {
        slot = value;
        changed.append({col, r});
        if (isSumColumn(col))
            propagate(r, f, changed);
    } catch (const DecimalOverflow&) {
        for (const auto& [row, figures] : before)
            rows_[row - 1].figures = figures;
        throw;
    }
    return changed;
}

QVector<KMInitModel::Cell> KMInitModel::setFigures(int r, const InitFigures& figures)
{
    QVector<Cell> changed;
    // setFigure() undoes its own column alone; columns written earlier in the loop come back from
    // this copy.
    const QVector<AccountInitRow> before = rows_; // all figures or none
    try {
        for (int col = kFirstFigureColumn; col <= kLastFigureColumn; ++col) {
            const int f = fieldOfColumn(col);
            if (f >= 0)
                changed << setFigure(r, col, figures[std::size_t(f)]);
        }
    } catch (const DecimalOverflow&) {
        rows_ = before;
        throw;
    }
    return changed;
}

QVector<AccountFigures> KMInitModel::rowsToSave() const
{
    QVector<AccountFigures> out;
    out.reserve(rows_.size());
    // Parent rows go out too, with their computed sums.
    for (const AccountInitRow& a : rows_)
        out.append({a.accountId, a.figures});
    return out;
}

} // namespace qz::voucher
