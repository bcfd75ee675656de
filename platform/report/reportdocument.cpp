/*
 * Turns a template and its records into pages of placed bands, then lists or paints those bands.
 * The constructor formats the grid cells, finds where the page groups end and calls layout, which
 * spreads the rows over the pages; pageTexts and paintPage just read the result. Layout is
 * finished before a page is painted, so the first page can already show the page count. Overprint
 * filtering comes after layout and therefore moves nothing.
 */
#include "platform/report/reportdocument.h"

#include "platform/decimal/decimal.h"
#include "platform/report/reportpaint.h"
#include "platform/report/valueformat.h"

#include <QPainter>

#include <cmath>

namespace qz::report {

namespace {

constexpr double kMinRowHeight = 10; // twips; keeps a page's row count finite

// Negative and non-finite heights count as 0, so one bad section cannot spoil the running y of a
// page.
double height(double h)
{
    return std::isfinite(h) ? std::max(0.0, h) : 0.0;
}

// What tells the records of one page group apart: the exact value.
QString groupKey(const QVariant& v)
{
    // Qt treats a null string as equal to an empty one, so a record without a value joins a
    // neighbour whose text is empty.
    if (v.isNull())
        return QString();
    // QVariant has no built-in text conversion for this type, so without this step different
    // amounts could share a key.
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>().toString();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(Qt::ISODateWithMs);
    return v.toString();
}

} // namespace

ReportDocument::ReportDocument(const Template& tpl, const ReportRecordset& records, Output output,
                               const QDateTime& printTime)
    : tpl_(tpl), records_(records), output_(output), printTime_(printTime)
{
    const QVector<DetailColumn>& cols = tpl_.grid.columns;
    QVector<int> fieldOf(cols.size());
    // Column names are resolved once, not per record. A column with no field or an unknown one
    // gets -1 and prints blank cells.
    for (int c = 0; c < cols.size(); ++c)
        fieldOf[c] = cols[c].field.isEmpty() ? -1 : records_.indexOf(FieldKey(cols[c].field));
    // Without columns rows_ stays 0, so layout makes no row bands even when there are records.
    if (!cols.isEmpty()) {
        rows_ = records_.recordCount();
        cells_.reserve(rows_);
        for (int r = 0; r < rows_; ++r) {
            QStringList texts;
            texts.reserve(cols.size());
            for (int c = 0; c < cols.size(); ++c) {
                const int f = fieldOf[c];
                texts.append(f < 0 ? QString()
                                   : formatValue(records_.value(r, f), records_.fields()[f].type, cols[c].format,
                                                 cols[c].blankWhenZero));
            }
            cells_.append(texts);
        }
        groupEnd_.fill(rows_, rows_);
        const int g = tpl_.grid.pageGroupField.isEmpty() ? -1 : records_.indexOf(FieldKey(tpl_.grid.pageGroupField));
        // Walks backwards so that a record can take over the group end of the one after it. Values
        // A, A, B give 2, 2, 3. Just neighbours are compared: A, B, A makes three groups, so
        // records need to arrive sorted by the group field. Without a group field the whole set is
        // one group ending at rows_.
        if (g >= 0)
            for (int r = rows_ - 2; r >= 0; --r)
                groupEnd_[r] = groupKey(records_.value(r, g)) == groupKey(records_.value(r + 1, g)) ? groupEnd_[r + 1]
                                                                                                   : r + 1;
    }
    layout();
}

void ReportDocument::layout()
{
    const PageSetup& ps = tpl_.page;
    const QSizeF paper = ps.paperTwips();
    // At least 1 twip of height remains even if the margins take up the whole paper; the body
    // width below is held the same way.
    const double top = ps.top, bottom = std::max(top + 1, paper.height() - ps.bottom);
    const double bodyWidth = std::max(1.0, paper.width() - ps.left - ps.right);
    double gridWidth = 0;
    for (const DetailColumn& c : tpl_.grid.columns)
        gridWidth += std::isfinite(c.width) ? std::max(0.0, c.width) : 0.0;
    // Shrinks a grid that is too wide and leaves a narrow one as it is: 12000 twips in a body of
    // 10000 give about 0.833.
    gridScale_ = gridWidth > bodyWidth ? bodyWidth / gridWidth : 1.0;

    const bool hasGrid = !tpl_.grid.columns.isEmpty();
    const double titleH = height(tpl_.grid.titleHeight);
    const double rowH = std::max(kMinRowHeight, height(tpl_.grid.rowHeight));
    double repeatedFooters = 0, allFooters = 0;
    for (const Section& s : tpl_.footers) {
        allFooters += height(s.height);
        if (s.repeatOnPage)
            repeatedFooters += height(s.height);
    }

    pages_.clear();
    // Puts the band at y and moves y past it, so the order of the calls is the order down the
    // page.
    auto place = [](Page& page, double& y, PageBand band) {
        band.y = y;
        y += band.height;
        page.bands.append(band);
    };
    auto startPage = [&](double& y) {
        pages_.append(Page());
        y = top;
        const bool first = pages_.size() == 1;
        for (int i = 0; i < tpl_.headers.size(); ++i)
            if (first || tpl_.headers[i].repeatOnPage)
                place(pages_.last(), y, PageBand{PageBand::Header, i + 1, 0, -1, 0, height(tpl_.headers[i].height)});
    };
    auto placeFooters = [&](double& y, bool all) {
        for (int i = 0; i < tpl_.footers.size(); ++i)
            if (all || tpl_.footers[i].repeatOnPage)
                place(pages_.last(), y, PageBand{PageBand::Footer, i + 1, 0, -1, 0, height(tpl_.footers[i].height)});
    };

    int next = 0;
    double y = 0;
    for (;;) {
        startPage(y);
        // Taken after startPage, because appending to pages_ can move the pages and leave an older
        // reference dangling.
        Page& page = pages_.last();
        // The first page gets the titles even with no records; a later pass through the loop
        // happens only while rows remain.
        if (hasGrid && (next < rows_ || pages_.size() == 1)) {
            place(page, y, PageBand{PageBand::Titles, 0, 0, -1, 0, titleH});
            if (next < rows_) {
                // At least one row is placed even when none fits, or the loop would not advance.
                // With bottom 10000, repeated footers 400, y 2000 and rows of 300, 7600 / 300
                // gives 25 rows.
                int fit = std::max(1, int(std::floor((bottom - repeatedFooters - y) / rowH)));
                if (tpl_.grid.rowsPerPage > 0)
                    fit = std::min(fit, tpl_.grid.rowsPerPage);
                // Ends at the page's room, the last record or the group's end, whichever comes
                // first. groupEnd_ lies beyond its own record, so count is at least 1.
                const int count = std::min({fit, rows_ - next, groupEnd_[next] - next});
                // With a fixed number of rows per page the unused lines still take space: 20 lines
                // with 7 records left keep 13 blank ones.
                const int lines = tpl_.grid.rowsPerPage > 0 ? fit : count;
                place(page, y, PageBand{PageBand::Rows, 0, next, next + count - 1, 0, lines * rowH, lines});
                page.firstRecord = next;
                page.lastRecord = next + count - 1;
                next += count;
            }
        }
        if (next < rows_) {
            placeFooters(y, false);
            continue;
        }
        // Half a twip absorbs rounding in the summed heights. If the footers not marked as
        // repeating add no height, a further page would gain nothing, so they are placed here even
        // when they overrun.
        if (y + allFooters <= bottom + 0.5 || allFooters == repeatedFooters) {
            placeFooters(y, true);
        } else {
            // the closing footers need a page of their own
            placeFooters(y, false);
            // Repeated headers appear on this extra page and repeated footers on both pages. It
            // has no rows, so its firstRecord and lastRecord stay -1.
            startPage(y);
            placeFooters(y, true);
        }
        break;
    }
}

bool ReportDocument::prints(const Control& c) const
{
    return output_ == Output::Normal || !c.formOnly;
}

// On a page without rows, headers take the first record on page 0 and the last one on a later
// page, while footers take the last. With no records the result is -1 and field boxes show an
// empty value.
int ReportDocument::recordFor(int page, bool header) const
{
    const Page& p = pages_[page];
    const int n = records_.recordCount();
    if (header)
        return p.firstRecord >= 0 ? p.firstRecord : n == 0 ? -1 : page == 0 ? 0 : n - 1;
    return p.lastRecord >= 0 ? p.lastRecord : n - 1;
}

QString ReportDocument::shownText(const Control& c, int page, bool header) const
{
    switch (c.kind) {
    case ControlKind::StaticText:
        return c.text;
    case ControlKind::FieldBox: {
        const int f = records_.indexOf(FieldKey(c.field));
        const int r = recordFor(page, header);
        const QString value =
            f < 0 || r < 0 ? QString() : formatValue(records_.value(r, f), records_.fields()[f].type, c.format);
        return boxText(c, value);
    }
    case ControlKind::SystemBox:
        switch (c.system) {
        case SystemValue::PageNumber:
            return boxText(c, QString::number(page + 1));
        case SystemValue::PageCount:
            return boxText(c, QString::number(pageCount()));
        case SystemValue::PrintDate:
            // printTime_ is fixed at construction, so the pages of one document agree even if
            // printing runs past midnight.
            return boxText(c, formatValue(printTime_, FieldType::DateTime,
                                          c.format.isEmpty() ? QStringLiteral("yyyy-MM-dd") : c.format));
        }
        break;
    case ControlKind::Line:
    case ControlKind::Box:
        break;
    }
    return {};
}

QStringList ReportDocument::pageTexts(int page) const
{
    QStringList out;
    if (page < 0 || page >= pageCount())
        return out;
    for (const PageBand& b : pages_[page].bands) {
        switch (b.kind) {
        case PageBand::Header:
        case PageBand::Footer: {
            const Section& s = (b.kind == PageBand::Header ? tpl_.headers : tpl_.footers)[b.index - 1];
            // Left-out controls add no entry, but a box with an empty value still adds its text,
            // so positions in the list depend on the output mode.
            for (const Control& c : s.controls)
                if (prints(c) && c.kind != ControlKind::Line && c.kind != ControlKind::Box)
                    out << shownText(c, page, b.kind == PageBand::Header);
            break;
        }
        case PageBand::Titles:
            if (output_ == Output::Normal || !tpl_.grid.formOnly)
                for (const DetailColumn& c : tpl_.grid.columns)
                    out << c.title;
            break;
        case PageBand::Rows:
            for (int r = b.first; r <= b.last; ++r)
                out << cells_[r];
            break;
        }
    }
    return out;
}

// Draws in the twips of layout, measured from the paper's top left corner, so the caller must have
// scaled the painter to them.
void ReportDocument::paintPage(QPainter& p, int page) const
{
    if (page < 0 || page >= pageCount())
        return;
    const PageSetup& ps = tpl_.page;
    const bool ruled = output_ == Output::Normal || !tpl_.grid.formOnly;
    const QVector<double> edges = columnEdges(tpl_.grid, ps.left, gridScale_);
    p.save();
    p.setRenderHint(QPainter::TextAntialiasing);
    for (const PageBand& b : pages_[page].bands) {
        switch (b.kind) {
        case PageBand::Header:
        case PageBand::Footer: {
            const bool header = b.kind == PageBand::Header;
            const Section& s = (header ? tpl_.headers : tpl_.footers)[b.index - 1];
            p.save();
            // Cuts off what reaches beyond the section's band. The restore after the controls
            // lifts the clip, or the next band would be clipped away.
            p.setClipRect(QRectF(0, b.y, ps.paperTwips().width(), b.height));
            for (const Control& c : s.controls)
                if (prints(c))
                    paintControl(p, c, QPointF(ps.left, b.y), shownText(c, page, header));
            p.restore();
            break;
        }
        case PageBand::Titles:
            if (ruled)
                paintGridTitles(p, tpl_.grid, edges, b.y, true);
            break;
        case PageBand::Rows: {
            const int filled = b.last - b.first + 1;
            const int lines = std::max(b.lines, filled);
            // Recovers the row height used by layout, which can exceed the template's: a height of
            // 4 was raised to 10, so 30 lines make a band of 300 and 300 / 30 gives 10 again. The
            // copied grid carries it to paintGridRow.
            const double rowH = lines > 0 ? b.height / lines : 0;
            DetailGrid grid = tpl_.grid;
            grid.rowHeight = rowH;
            // Lines past the last record get an empty list, so they show ruling without text. In
            // an overprint of a form-only grid ruled is false, but the cell texts are still passed
            // on.
            for (int i = 0; i < lines; ++i)
                paintGridRow(p, grid, edges, b.y + i * rowH, i < filled ? cells_[b.first + i] : QStringList(), ruled);
            break;
        }
        }
    }
    p.restore();
}

} // namespace qz::report
