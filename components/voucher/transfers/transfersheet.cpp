/*
 * Evaluates the formulas of a definition line in three cells of one workbook and turns each
 * failure into an exception. addSelfFunction must run before formulas that call Acct: its callback
 * stores errors in acctError_, and watched_ names the one cell whose errors count. evaluate sets
 * up this pair before calculating and reads the error afterwards.
 */
#include "components/voucher/transfers/transfersheet.h"

#include "database/procedures/transfers/generatedvoucher.h"

namespace qz::voucher {

namespace {

sheet::CellAddress formulaCell(int column)
{
    return sheet::CellAddress{0, 1, column};
}

[[noreturn]] void formulaFailed(const QString& text)
{
    throw database::VoucherNotGenerated{text, true};
}

} // namespace

void TransferSheet::addSelfFunction(common::DbSession& session)
{
    common::addSelfFunction(book_, session, [this](const sheet::CellAddress& cell, const common::AcctResult& r) {
        // Keeps the first error of the watched cell; errors of other cells recalculated alongside
        // are ignored.
        if (r.kind != common::AcctResult::Kind::Error || !watched_ || cell != *watched_ || acctError_)
            return;
        acctError_ = r.error.isEmpty() ? QStringLiteral("数据读取错误!") : r.error;
    });
    acctAdded_ = true;
}

Decimal TransferSheet::evaluate(int column, const QString& formula)
{
    const sheet::CellAddress cell = formulaCell(column);
    // Overwrites the formula left by an earlier call, so a blank one leaves 0 in the cell.
    book_.setValue(cell, sheet::CellValue::number(Decimal()));
    const QString text = formula.trimmed();
    if (text.isEmpty())
        return Decimal();

    watched_ = cell;
    acctError_.reset();
    const QString refusal = book_.setFormula(cell, text);
    if (refusal.isEmpty() && !book_.autoCalc())
        book_.recalculate();
    // Stops watching before anything is thrown, so a later recalculation records no error.
    watched_.reset();
    if (!refusal.isEmpty())
        formulaFailed(QStringLiteral("公式“%1”有误:%2").arg(text, refusal));
    if (acctError_)
        formulaFailed(*acctError_);

    const sheet::CellValue v = book_.value(cell);
    if (v.isNumber())
        return v.number();
    if (v.isEmpty() || (v.isText() && v.text().isEmpty()))
        return Decimal();
    formulaFailed(QStringLiteral("公式“%1”的结果“%2”不是数值").arg(text, v.displayText()));
}

void TransferSheet::clear()
{
    const bool autoCalc = book_.autoCalc();
    book_.setAutoCalc(false);
    for (int column = 1; column <= 3; ++column)
        book_.setValue(formulaCell(column), sheet::CellValue());
    book_.setAutoCalc(autoCalc);
}

} // namespace qz::voucher
