/*
 * Registers the custom functions of report workbooks and evaluates REF_F, which fetches one cell
 * of another report by name. changeREF_FInfo loads that report into a temporary workbook,
 * recalculates it and returns the cell's value. The visible workbook's functions follow
 * state.formulasShown, while the temporary one always evaluates Acct and never follows a further
 * REF_F.
 */
#include "components/self-reports/selffunctions.h"

#include "common/acct/acctfunction.h"

namespace qz::selfreports {

namespace {

// The Acct hook of the report workbooks: an evaluated cell shows a number.
common::AcctHook numberCellHook(sheet::Workbook& book)
{
    // The book is captured by reference and must outlive its hook. An error result leaves the
    // cell's format alone.
    return [&book](const sheet::CellAddress& cell, const common::AcctResult& r) {
        if (r.kind == common::AcctResult::Kind::Error)
            return;
        sheet::CellFormat f = book.format(cell);
        f.type = sheet::celltype::Number;
        f.numberDisplay = 2;
        book.setFormat(cell, f);
    };
}

bool argumentsOk(const sheet::FunctionCall& call, int count)
{
    for (int i = 0; i < count; ++i)
        if (call.status(i) != sheet::ArgStatus::Ok)
            return false;
    return true;
}

} // namespace

void addSelfFunction(ReportState& state, sheet::Workbook& book)
{
    // The condition is a callback on the live state, so switching formulasShown takes effect
    // without registering the functions again.
    common::addSelfFunction(book, state.session, numberCellHook(book), [&state] { return !state.formulasShown; });
    book.addCustomFunction(QStringLiteral("REF_F"), 3, [&state](sheet::FunctionCall& call) {
        if (state.formulasShown || !argumentsOk(call, 3))
            return;
        // A figure stays a number, so that totals over REF_F cells count it.
        const sheet::CellValue v = changeREF_FInfo(state, call.text(0), call.text(1), call.text(2));
        if (v.isNumber())
            call.setNumber(v.number());
        else
            call.setText(v.displayText());
    });
}

void addHiddenSelfFunction(ReportState& state, sheet::Workbook& hidden)
{
    common::addSelfFunction(hidden, state.session, numberCellHook(hidden));
    // An empty REF_F ends the chain after one level. Were it evaluated here, two reports referring
    // to each other would load each other without end.
    hidden.addCustomFunction(QStringLiteral("REF_F"), 3, [](sheet::FunctionCall&) {});
}

std::optional<sheet::CellAddress> refFCell(const QString& cellName)
{
    QString digits;
    QString letters;
    // Digits and other characters are gathered separately, wherever they stand: "B12" gives column
    // letters "B" and row 12.
    for (const QChar ch : cellName) {
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'))
            digits += ch;
        else
            letters += ch;
    }
    if (digits.isEmpty())
        return std::nullopt;
    bool ok = false;
    // Nine digits at most always fit an int; a longer row text is rejected without conversion.
    const int row = digits.size() <= 9 ? digits.toInt(&ok) : 0;
    if (!ok || row < 1 || row > sheet::kMaxRows)
        return std::nullopt;
    auto letter = [](QChar c) -> int {
        const char16_t u = c.toUpper().unicode();
        return u >= u'A' && u <= u'Z' ? int(u - u'A') + 1 : 0;
    };
    // Column 1 stands unless one or two letters A to Z are given, in either case: "AB5" gives 1 *
    // 26 + 2 = 28, while "5" and "ABC5" stay at 1.
    int column = 1;
    if (letters.size() == 1 && letter(letters[0]))
        column = letter(letters[0]);
    else if (letters.size() == 2 && letter(letters[0]) && letter(letters[1]))
        column = letter(letters[0]) * 26 + letter(letters[1]);
    return sheet::CellAddress{0, row, column};
}

sheet::CellValue changeREF_FInfo(ReportState& state, const QString& reportName, const QString& cellName,
                                 const QString& tab)
{
    std::optional<sheet::CellAddress> cell = refFCell(cellName);
    common::ScopedSession s(state.session);
    if (!s)
        return {};
    QByteArray bytes;
    try {
        // Names match regardless of case; among several matches the lowest noid wins.
        const db::Recordset rs = s.conn().query(QStringLiteral("SELECT fFileContent FROM tblCWSelfReport "
                                                               "WHERE lower(fName) = lower(?) ORDER BY noid LIMIT 1"),
                                                {reportName});
        if (rs.isEmpty())
            return {};
        bytes = rs.toBytes(0, QStringLiteral("fFileContent"));
    } catch (const db::DbError&) {
        return {};
    }
    if (!cell)
        return {};
    sheet::Workbook hidden;
    if (!bytes.isEmpty() && !hidden.load(bytes))
        return {};
    addHiddenSelfFunction(state, hidden);
    // A blank tab means the page that was active in the stored sheet. Otherwise it is a page
    // number counted from 1, so "2" reads page index 1.
    if (tab.trimmed().isEmpty()) {
        cell->page = hidden.activePage();
    } else {
        bool ok = false;
        const int page = tab.trimmed().toInt(&ok);
        if (!ok || page < 1 || page > hidden.pageCount())
            return {};
        cell->page = page - 1;
    }
    hidden.recalculate();
    const sheet::CellValue v = hidden.value(*cell);
    // Numbers and empty cells pass through unchanged; any other value is returned as the text its
    // cell displays.
    if (v.isNumber() || v.isEmpty())
        return v;
    return sheet::CellValue::text(hidden.displayText(*cell));
}

void recalculateReport(ReportState& state, sheet::Workbook& book)
{
    if (state.formulasShown) {
        book.recalculate(); // nothing answers: the shown values stay
        return;
    }
    // Held for the whole pass, during which each evaluated REF_F opens its own ScopedSession on
    // the same session.
    common::ScopedSession s(state.session);
    book.recalculate();
}

} // namespace qz::selfreports
