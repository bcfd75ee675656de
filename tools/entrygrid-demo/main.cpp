// Entry grid demo: explanation, account, debit and credit columns over a
// totals strip. The handlers behave as a voucher's do: one amount per line,
// "-" marks an amount negative (red), space moves the amount to the other
// side, a line can be entered only when every line above has an account,
// and F7 or the drop-down button of the explanation and account cells is
// reported in the status line (this demo has no pickers).
#include "platform/ui/entrygrid.h"
#include "platform/ui/totalsstrip.h"
#include "platform/ui/translations.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

using qz::Decimal;
using qz::ui::CellType;
using qz::ui::EntryGrid;

namespace {

// Columns count from 1 because column 0 is the row header, where the strip shows its caption.
// Arrays indexed from 0, such as captions and widths, therefore use c - 1.
enum Col { Exp = 1, Account = 2, Debit = 3, Credit = 4 };

const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);

// A cell holds the amount without its sign; the stored code "-1" makes it negative. So 12.50 with
// code "-1" counts as -12.50, and reading the value alone would lose the sign.
Decimal signedValue(const EntryGrid& g, int col, int row)
{
    const Decimal v = g.value(col, row);
    return g.storedCode(col, row) == QLatin1String("-1") ? -v : v;
}

// Adds the column afresh from row 1 on each call, so no running total can drift. The result is
// written as the cells are, amount and sign apart: 30 and a negative 100 give the text 70.00 with
// code "-1" in red.
void sumColumn(const EntryGrid& grid, qz::ui::TotalsStrip& strip, int col)
{
    Decimal sum;
    for (int r = 1; r <= grid.lastDataRow(); ++r)
        sum += signedValue(grid, col, r);
    strip.setText(col, 1, (sum.isNegative() ? -sum : sum).toString(2));
    strip.setStoredCode(col, 1, sum.isNegative() ? QStringLiteral("-1") : QStringLiteral("0"));
    strip.setTextColor(col, 1, sum.isNegative() ? kRed : kBlack);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    qz::ui::installQtTranslations();
    QWidget window;
    window.setWindowTitle(QStringLiteral("记账凭证"));
    window.resize(760, 420);
    auto* lay = new QVBoxLayout(&window);
    auto* grid = new EntryGrid(&window);
    auto* strip = new qz::ui::TotalsStrip(&window);
    auto* status = new QLabel(&window);
    lay->addWidget(grid);
    lay->addWidget(strip);
    lay->addWidget(status);
    lay->setSpacing(0);

    const QColor headerColor(174, 198, 230);
    grid->setColumnCount(4);
    grid->setRowCount(10);
    grid->setHeaderColor(headerColor);
    const QStringList captions = {QStringLiteral("摘要"), QStringLiteral("科目"), QStringLiteral("借方"), QStringLiteral("贷方")};
    const double widths[] = {17.5, 27.25, 13.75, 14.83};
    for (int c = Exp; c <= Credit; ++c) {
        grid->setHeaderText(c, captions[c - 1]);
        grid->setColumnWidthChars(c, widths[c - 1]);
    }
    grid->setColumnType(Exp, CellType::dropDown());
    grid->setColumnType(Account, CellType::dropDown());
    const Decimal max = Decimal::fromUnits(99999999990000LL);
    // The lower limit of 0 keeps signs out of the typed number; a negative amount comes about only
    // through the "-" key handled below. The totals accept both signs.
    grid->setColumnType(Debit, CellType::number(2, 0, max));
    grid->setColumnType(Credit, CellType::number(2, 0, max));

    strip->follow(grid);
    strip->setText(0, 1, QStringLiteral("合计"));
    strip->setGridColor(QColor(251, 233, 138));
    strip->setHeaderColor(headerColor);
    strip->setColumnType(Debit, CellType::number(2, -max, max));
    strip->setColumnType(Credit, CellType::number(2, -max, max));

    auto report = [status](const QString& what, int col, int row) {
        status->setText(QStringLiteral("%1：列 %2 行 %3").arg(what).arg(col).arg(row));
    };

    QObject::connect(grid, &EntryGrid::editChange, grid, [=](int col, int) {
        if (col == Debit || col == Credit)
            sumColumn(*grid, *strip, col);
    });
    QObject::connect(grid, &EntryGrid::comboDropDown, grid, [=](int col, int row) { report(QStringLiteral("下拉"), col, row); });
    // F7 is reported only in the two columns that have a drop-down button; in the amount columns
    // it passes without a message.
    QObject::connect(grid, &EntryGrid::keyDown, grid, [=](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_F7 && (grid->activeCol() == Exp || grid->activeCol() == Account))
            report(QStringLiteral("F7"), grid->activeCol(), grid->activeRow());
    });
    // The key arrives by reference, and setting it to 0 discards it. Keys outside the two amount
    // columns are left alone.
    QObject::connect(grid, &EntryGrid::keyPress, grid, [=](int& ch) {
        const int c = grid->activeCol(), r = grid->activeRow();
        if (c != Debit && c != Credit)
            return;
        const int otherCol = c == Debit ? Credit : Debit;
        // Keeps to one amount per line: with 50 in debit, a digit typed in credit of the same row
        // is dropped until the debit is zero again.
        if (ch != '-' && ch != ' ') {
            if (!grid->value(otherCol, r).isZero())
                ch = 0;
            return;
        }
        if (ch == ' ') {
            // Both texts are read before either is written, otherwise the first write would
            // destroy the amount still to be moved.
            const QString a = grid->text(Debit, r), b = grid->text(Credit, r);
            grid->setText(Debit, r, b);
            grid->setText(Credit, r, a);
            grid->setActiveCell(otherCol, r);
            // The swap changes both columns, so both totals have to be computed again.
            sumColumn(*grid, *strip, Debit);
            sumColumn(*grid, *strip, Credit);
            return;
        }
        // A zero amount takes no sign, so "-" works only after the amount has been entered.
        if (grid->value(c, r).isZero()) {
            ch = 0;
            return;
        }
        // The key toggles: a second "-" makes the amount positive again. Code and colour must
        // change together, since the total reads the code while the user sees the colour.
        const bool negative = grid->storedCode(c, r) == QLatin1String("-1");
        grid->setStoredCode(c, r, negative ? QStringLiteral("0") : QStringLiteral("-1"));
        grid->setTextColor(c, r, negative ? kBlack : kRed);
        sumColumn(*grid, *strip, c);
    });
    // A new position of -1 means no target cell within the grid, so neither the growth nor the
    // account check applies.
    QObject::connect(grid, &EntryGrid::leaveCell, grid, [=](int, int, int newCol, int newRow, bool& cancel) {
        if (newCol == -1 || newRow == -1)
            return;
        // Grows the grid as the user nears its end: at a row count of 10, a move to row 9 already
        // inserts a row.
        if (newRow >= grid->rowCount() - 1)
            grid->insertRows(grid->rowCount() + 1);
        // Looks only at rows above the target, so moving up to row 1 checks nothing. Going to row
        // 4 while row 2 has no account, or only blanks, is cancelled and the message names row 2.
        for (int r = 1; r < newRow; ++r) {
            if (grid->text(Account, r).trimmed().isEmpty()) {
                cancel = true;
                status->setText(QStringLiteral("请先录入第 %1 行的科目").arg(r));
                return;
            }
        }
        // Reached only when the move is allowed, so a refusal stays readable until the next
        // successful move.
        status->clear();
    });

    window.show();
    grid->setFocus();
    return app.exec();
}
