/*
 * Stores the cells of all pages in one sparse table and recalculates the formulas that a change
 * touches. setValue() and setFormula() edit a cell and, with automatic calculation on, call
 * calculateFrom(), which collects the formulas that read it directly or through others.
 * calculate() then sorts these so that each runs after the ones it reads. The search uses an index
 * from cells to their readers, built when first needed and marked by dependentsValid_.
 * formulaCells_ must match the cells that hold a formula, and formulasChanged() follows each
 * change to it.
 */
#include "platform/sheet/workbook.h"

#include <QRegularExpression>
#include <algorithm>
#include <vector>

namespace qz::sheet {

namespace {


qint64 area(const CellBlock& b)
{
    // Both ends belong to the block: rows 1 to 3 and columns 2 to 3 give 3 * 2 = 6. Multiplying in
    // 64 bits keeps large blocks from overflowing.
    return qint64(b.row2 - b.row1 + 1) * qint64(b.column2 - b.column1 + 1);
}

} // namespace

Workbook::Workbook() = default;
Workbook::~Workbook() = default;

CellValue Workbook::value(const CellAddress& cell) const
{
    const auto it = cells_.constFind(cell);
    return it == cells_.constEnd() ? CellValue() : it->value;
}

QString Workbook::formula(const CellAddress& cell) const
{
    const auto it = cells_.constFind(cell);
    return it == cells_.constEnd() || !it->formula ? QString() : it->formula->text();
}

// A value replaces the cell's formula as well. An empty value removes the entry, so an empty cell
// takes no room.
bool Workbook::setValue(const CellAddress& cell, const CellValue& value)
{
    if (!inBounds(cell))
        return false;
    auto it = cells_.find(cell);
    if (it != cells_.end() && it->formula) {
        formulaCells_.remove(cell);
        formulasChanged();
    }
    if (value.isEmpty())
        cells_.remove(cell);
    else
        cells_[cell] = Cell{value, nullptr};
    if (autoCalc_)
        calculateFrom(cell);
    return true;
}

// Changes the displayed result of a formula cell and keeps its formula. Cells that read it are not
// recalculated.
bool Workbook::showValue(const CellAddress& cell, const CellValue& value)
{
    auto it = cells_.find(cell);
    if (it == cells_.end() || !it->formula)
        return false;
    it->value = value;
    return true;
}

QString Workbook::setFormula(const CellAddress& cell, const QString& text)
{
    if (!inBounds(cell))
        return QStringLiteral("单元格超出表格范围");
    // Empty text removes the formula but keeps its last result as a plain value. Readers see no
    // new value, so nothing is recalculated.
    if (text.isEmpty()) {
        auto it = cells_.find(cell);
        if (it != cells_.end() && it->formula) {
            it->formula.reset();
            formulaCells_.remove(cell);
            if (it->value.isEmpty())
                cells_.erase(it);
            formulasChanged();
        }
        return {};
    }
    QString error;
    // Parsed before anything is stored: on an error the cell keeps its old content and the message
    // is returned.
    std::shared_ptr<const Formula> f = Formula::parse(text, &error);
    if (!f)
        return error;
    cells_[cell].formula = std::move(f);
    formulaCells_.insert(cell);
    formulasChanged();
    if (autoCalc_)
        calculateFrom(cell);
    return {};
}

void Workbook::recalculate()
{
    calculate(formulaCells_);
}

bool Workbook::addCustomFunction(const QString& name, int argCount, CustomFunction fn)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.]*$"));
    if (!plain.match(name).hasMatch() || argCount < 0 || !fn)
        return false;
    // A built-in function keeps its name.
    if (isBuiltinFunction(name))
        return false;
    // The lower-case key makes names match in any case, while the entry keeps the given spelling.
    functions_.insert(name.toLower(), CustomFunctionEntry{name, argCount, std::move(fn)});
    return true;
}

const CustomFunctionEntry* Workbook::customFunction(const QString& name) const
{
    const auto it = functions_.constFind(name.toLower());
    return it == functions_.constEnd() ? nullptr : &*it;
}

void Workbook::forEachValue(int page, const CellBlock& block, const std::function<void(const CellValue&)>& visit) const
{
    // Takes the shorter way: 6 lookups for a block of 6 cells among 100 stored, but a scan of the
    // 100 for a block of 1000. The order of the visits differs between the two, so callers must
    // not depend on it.
    if (area(block) <= cells_.size()) {
        for (int r = block.row1; r <= block.row2; ++r)
            for (int c = block.column1; c <= block.column2; ++c) {
                const auto it = cells_.constFind(CellAddress{page, r, c});
                if (it != cells_.constEnd() && !it->value.isEmpty())
                    visit(it->value);
            }
        return;
    }
    for (auto it = cells_.constBegin(); it != cells_.constEnd(); ++it)
        if (it.key().page == page && block.contains(it.key().row, it.key().column) && !it->value.isEmpty())
            visit(it->value);
}

void Workbook::buildDependents()
{
    singleDependents_.clear();
    rangeDependents_.clear();
    for (const CellAddress& f : std::as_const(formulaCells_)) {
        for (const CellBlock& b : cells_.value(f).formula->precedents()) {
            if (area(b) == 1) {
                singleDependents_[CellAddress{f.page, b.row1, b.column1}].append(f);
                continue;
            }
            // A larger block is entered once for each column it covers: A1:C10 makes 3 entries
            // instead of 30. dependentsOf() then checks the row.
            for (int c = b.column1; c <= b.column2; ++c)
                rangeDependents_[qMakePair(f.page, c)].append(RangeDependent{b, f});
        }
    }
    dependentsValid_ = true;
}

// Visits direct readers only, and may visit one twice if several of its blocks contain the cell.
void Workbook::dependentsOf(const CellAddress& cell, const std::function<void(const CellAddress&)>& visit)
{
    if (!dependentsValid_)
        buildDependents();
    const auto s = singleDependents_.constFind(cell);
    if (s != singleDependents_.constEnd())
        for (const CellAddress& d : *s)
            visit(d);
    const auto r = rangeDependents_.constFind(qMakePair(cell.page, cell.column));
    if (r != rangeDependents_.constEnd())
        for (const RangeDependent& d : *r)
            if (d.block.contains(cell.row, cell.column))
                visit(d.dependent);
}

// Lists the cells read by the formula that are themselves due for calculation; the others count as
// up to date. Blocks refer to the formula's own page.
void Workbook::formulaPrecedents(const CellAddress& cell, const QSet<CellAddress>& among,
                                 QVector<CellAddress>& out) const
{
    out.clear();
    const auto it = cells_.constFind(cell);
    if (it == cells_.constEnd() || !it->formula)
        return;
    for (const CellBlock& b : it->formula->precedents()) {
        if (area(b) <= among.size()) {
            for (int r = b.row1; r <= b.row2; ++r)
                for (int c = b.column1; c <= b.column2; ++c) {
                    const CellAddress p{cell.page, r, c};
                    if (among.contains(p))
                        out.append(p);
                }
        } else {
            for (const CellAddress& p : among)
                if (p.page == cell.page && b.contains(p.row, p.column))
                    out.append(p);
        }
    }
}

void Workbook::calculate(const QSet<CellAddress>& cells)
{
    QVector<CellAddress> start(cells.begin(), cells.end());
    std::sort(start.begin(), start.end(), addressBefore);

    // Depth-first over the precedents (no recursion: chains may be long);
    // a cell is calculated after every formula it reads. A precedent met
    // while it is still on the path closes a cycle: every cell of the
    // cycle gets the cycle's error value.
    enum : char { Open = 1, Done = 2 };
    QHash<CellAddress, char> state;
    state.reserve(cells.size());
    QSet<CellAddress> cyclic;
    QVector<CellAddress> order;
    order.reserve(cells.size());
    struct Frame {
        CellAddress cell;
        QVector<CellAddress> precedents;
        int next = 0;
    };
    std::vector<Frame> path;
    auto push = [&](const CellAddress& c) {
        state.insert(c, Open);
        Frame f{c, {}, 0};
        formulaPrecedents(c, cells, f.precedents);
        path.push_back(std::move(f));
    };
    for (const CellAddress& s : std::as_const(start)) {
        if (state.contains(s))
            continue;
        push(s);
        while (!path.empty()) {
            // This reference dies when push() enlarges the path, so next is advanced beforehand
            // and the loop starts over afterwards.
            Frame& top = path.back();
            if (top.next < top.precedents.size()) {
                const CellAddress p = top.precedents[top.next++];
                const char st = state.value(p, 0);
                if (st == 0) {
                    push(p);
                } else if (st == Open) {
                    // Marks from the top of the path down to p. If A1 reads B1, B1 reads C1 and C1
                    // reads B1, then C1 and B1 are marked but A1 is not.
                    for (auto f = path.rbegin(); f != path.rend(); ++f) {
                        cyclic.insert(f->cell);
                        if (f->cell == p)
                            break;
                    }
                }
                continue;
            }
            // Reached once all precedents are dealt with: if A1 reads B1 and B1 reads C1, the
            // order is C1, B1, A1.
            state[top.cell] = Done;
            order.append(top.cell);
            path.pop_back();
        }
    }

    for (const CellAddress& c : std::as_const(order)) {
        auto it = cells_.find(c);
        if (it == cells_.end() || !it->formula)
            continue;
        if (cyclic.contains(c)) {
            it->value = CellValue::error(ErrorCode::Cycle);
            continue;
        }
        // The formula stays alive while it runs, whatever a handler does.
        const std::shared_ptr<const Formula> f = it->formula;
        const Evaluation e = evaluate(*f, c, *this);
        if (!e.answered)
            continue;
        // A custom function may have changed the table during the evaluation, so the cell is
        // looked up again. The result is dropped if its formula was removed or replaced meanwhile.
        it = cells_.find(c);
        if (it != cells_.end() && it->formula == f)
            it->value = e.value;
    }
}

void Workbook::calculateFrom(const CellAddress& changed)
{
    QSet<CellAddress> affected;
    if (formulaCells_.contains(changed))
        affected.insert(changed);
    QVector<CellAddress> queue{changed};
    while (!queue.isEmpty()) {
        const CellAddress x = queue.takeLast();
        dependentsOf(x, [&](const CellAddress& d) {
            // Queuing each formula once also ends the search when formulas read each other in a
            // circle.
            if (!affected.contains(d)) {
                affected.insert(d);
                queue.append(d);
            }
        });
    }
    if (!affected.isEmpty())
        calculate(affected);
}

} // namespace qz::sheet
