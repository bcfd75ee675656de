/*
 * Copies the general ledger's grid into a workbook and shows that workbook in a modeless preview.
 * The workbook, the print-settings store bound to it and the pointer to the open preview are
 * single objects that last for the program, so each printout overwrites the one before.
 * layoutLedgerSheet has to run before showLedgerPreview, which either opens a window on the
 * workbook or has the open one lay out its pages again.
 */
#include "components/ledger-reports/general/ledgersheet.h"

#include "components/ledger-reports/general/reportprintinfo.h"
#include "components/self-reports/frmpreview.h"
#include "platform/decimal/decimal.h"
#include "platform/ui/listgrid.h"

#include <QPointer>

namespace qz::ledger {

namespace {

// The sheet's alignment codes (horizontal 0 left, 1 right, 2 centre;
// vertical 0 top, 1 bottom, 2 centre) of a grid alignment; left-top and
// general keep the sheet's default.
std::pair<int, int> sheetAlignment(ui::Align a)
{
    using A = ui::Align;
    switch (a) {
    case A::LeftCenter: return {0, 2};
    case A::LeftBottom: return {0, 1};
    case A::CenterTop: return {2, 0};
    case A::CenterCenter: return {2, 2};
    case A::CenterBottom: return {2, 1};
    case A::RightTop: return {1, 0};
    case A::RightCenter: return {1, 2};
    case A::RightBottom: return {1, 1};
    default: return {sheet::kAlignDefault, sheet::kAlignDefault};
    }
}

TblReportPrintInfoStore& store()
{
    // Building the store builds the workbook first, so at program end the workbook is destroyed
    // after the store that refers to it.
    static TblReportPrintInfoStore s(ledgerSheet());
    return s;
}

QPointer<selfreports::frmPreview>& openPreview()
{
    // The window deletes itself when closed, which sets this pointer to null; the next printout
    // then opens a new one.
    static QPointer<selfreports::frmPreview> p;
    return p;
}

} // namespace

sheet::Workbook& ledgerSheet()
{
    static sheet::Workbook book;
    return book;
}

void layoutLedgerSheet(const ui::ListGrid& grid, sheet::Workbook& book)
{
    book.clear();
    book.setAutoCalc(false);
    const int page = 0;
    // Grid column 0 and header row 0 are not copied as cells, so 17 grid columns become 16. Cell
    // positions keep their grid numbers, starting at 1, and an empty grid still gives a sheet of
    // one cell.
    const int columns = std::max(1, grid.cols() - 1);
    const int rows = std::max(1, grid.rows() - 1);
    book.setColumnCount(page, columns);
    book.setRowCount(page, rows);

    // Columns: title, width, hiding, alignment and number cells.
    QVector<sheet::CellFormat> formats(grid.cols());
    for (int c = 1; c < grid.cols(); ++c) {
        book.setColumnTitle(page, c, grid.rows() > 0 ? grid.text(0, c) : QString());
        book.setColumnWidth(page, c, grid.colHidden(c) ? 0 : std::max(0, grid.colWidth(c)));
        sheet::CellFormat& f = formats[c];
        std::tie(f.hAlign, f.vAlign) = sheetAlignment(grid.colAlignment(c));
        // Only visible columns with a number format become numeric; hidden ones keep their text
        // and get width 0.
        if (!grid.colHidden(c) && !grid.data().colFormat(c).isEmpty()) {
            f.type = sheet::celltype::Number;
            f.decimals = 2;
        }
    }

    // Rows: height, the line under every third row, the texts.
    for (int r = 1; r < grid.rows(); ++r) {
        book.setRowHeight(page, r, std::max(0, grid.data().rowHeight(r)));
        for (int c = 1; c < grid.cols(); ++c) {
            sheet::CellFormat f = formats[c];
            if (r % 3 == 0)
                f.border(sheet::Side::Bottom) = sheet::BorderLine{1, 0};
            if (!f.isDefault())
                book.setFormat({page, r, c}, f);
            const QString text = grid.text(r, c);
            if (text.isEmpty())
                continue;
            std::optional<Decimal> number;
            if (f.type == sheet::celltype::Number)
                number = Decimal::parse(text.trimmed());
            // Text in a numeric column that does not parse as a number is stored as text, so
            // nothing is lost.
            book.setValue({page, r, c}, number ? sheet::CellValue::number(*number) : sheet::CellValue::text(text));
        }
    }
}

selfreports::frmPreview* ledgerPreview()
{
    return openPreview().data();
}

selfreports::frmPreview* showLedgerPreview()
{
    QPointer<selfreports::frmPreview>& p = openPreview();
    if (!p) {
        selfreports::PreviewOptions o;
        o.caption = QStringLiteral("总分类账");
        o.pictureButtons = true;
        o.backColor = QColor(172, 204, 247);
        o.pageTextColor = QColor(74, 97, 251);
        o.modelessPrintDialog = true;
        o.homeShowsWholePage = true;
        o.bindOnActivate = true;
        p = new selfreports::frmPreview(selfreports::PrintTarget{ledgerSheet(), nullptr, store()}, nullptr, o);
        p->setAttribute(Qt::WA_DeleteOnClose);
        p->setModal(false);
    } else {
        // The open window still shows the pages of the previous printout until it is laid out
        // again.
        p->relayout();
    }
    p->Form_Activate();
    p->showMaximized();
    p->raise();
    p->activateWindow();
    return p;
}

} // namespace qz::ledger
