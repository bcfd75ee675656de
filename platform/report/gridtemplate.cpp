/*
 * Turns a spec into a report template laid out in twips, and fills records whose fields match it.
 * gridTemplate places the header texts, the detail columns and the footer slots from one printable
 * width, and gridTemplateBytes serialises the result through writeTemplate. appendTextRow is tied
 * to it by the field naming alone: both number "f1", "f2", ... from 1, so a change to the pattern
 * has to be made in both.
 */
#include "platform/report/gridtemplate.h"

#include "platform/report/grffile.h"

namespace qz::report {

namespace {

constexpr double kLineHeight = 300;
constexpr double kGap = 60;

Control staticText(const QString& text, const QRectF& rect, Align align, double size = 10.5, bool bold = false)
{
    Control c;
    c.kind = ControlKind::StaticText;
    c.text = text;
    c.rect = rect;
    c.align = align;
    c.font.size = size;
    c.font.bold = bold;
    return c;
}

// Alignment of slot i of n spread over one line: left, centred ones, right.
Align slotAlign(int i, int n)
{
    // The first test wins, so a lone slot is left-aligned, not right. With n = 3 the slots come
    // out left, centred, right.
    if (i == 0)
        return Align::Left;
    return i == n - 1 ? Align::Right : Align::Center;
}

} // namespace

Template gridTemplate(const GridTemplateSpec& spec)
{
    Template t;
    t.page = spec.page;
    t.title = spec.title;
    // Paper width between the side margins, kept at 1 or more so that oversized margins cannot
    // give zero or negative rectangles.
    const double width = std::max(1.0, t.page.paperTwips().width() - t.page.left - t.page.right);

    Section header;
    header.repeatOnPage = true;
    header.controls.append(staticText(spec.title, QRectF(0, kGap, width, 560), Align::Center, 16, true));
    const int nh = int(spec.headerTexts.size());
    const double headerY = kGap + 560 + kGap;
    // Slots are equal in width: three texts over 9000 twips start at 0, 3000 and 6000. With no
    // texts the loop is skipped, so nh = 0 is never a divisor.
    for (int i = 0; i < nh; ++i)
        header.controls.append(staticText(spec.headerTexts[i], QRectF(width * i / nh, headerY, width / nh, kLineHeight),
                                          slotAlign(i, nh)));
    // 60 + 560 + 60 gives 680 for the title alone, and 1040 with a line of texts.
    header.height = headerY + (nh > 0 ? kLineHeight + kGap : 0);
    t.headers.append(header);

    for (int i = 0; i < spec.columns.size(); ++i) {
        const GridTemplateColumn& gc = spec.columns[i];
        const QString field = QStringLiteral("f%1").arg(i + 1);
        t.fields.append(Field{field, gc.type});
        DetailColumn c;
        c.title = gc.title;
        c.width = gc.width;
        c.field = field;
        c.format = gc.format;
        c.blankWhenZero = gc.blankWhenZero;
        c.align = gc.align;
        t.grid.columns.append(c);
    }
    t.grid.titleFont.bold = true;
    t.grid.titleFont.size = 10;
    t.grid.contentFont.size = 10;

    Section footer;
    footer.repeatOnPage = true;
    const int nf = int(spec.footerTexts.size());
    // The page numbers count as one more slot at the end, so with two texts and page numbers the
    // second text is centred, not right-aligned.
    const int places = nf + (spec.pageNumbers ? 1 : 0);
    for (int i = 0; i < nf; ++i)
        footer.controls.append(staticText(spec.footerTexts[i], QRectF(width * i / places, kGap, width / places, kLineHeight),
                                          slotAlign(i, places)));
    if (spec.pageNumbers) {
        // "第n页" ends at the slot's middle, "/共m页" starts there
        const double left = width * nf / places, half = width / places / 2;
        Control number = staticText(QStringLiteral("第%1页"), QRectF(left, kGap, half, kLineHeight), Align::Right);
        // staticText serves for position and font; the kind is then switched, and "%1" stays in
        // the text unfilled.
        number.kind = ControlKind::SystemBox;
        number.system = SystemValue::PageNumber;
        Control count = staticText(QStringLiteral("/共%1页"), QRectF(left + half, kGap, half, kLineHeight), Align::Left);
        count.kind = ControlKind::SystemBox;
        count.system = SystemValue::PageCount;
        footer.controls << number << count;
    }
    footer.height = kGap + kLineHeight + kGap;
    // A spec without footer texts and page numbers gets no footer section at all.
    if (!footer.controls.isEmpty())
        t.footers.append(footer);
    return t;
}

QByteArray gridTemplateBytes(const GridTemplateSpec& spec)
{
    return writeTemplate(gridTemplate(spec));
}

void appendTextRow(ReportRecordset& records, const QStringList& texts)
{
    records.append();
    for (int n = 1; n <= texts.size(); ++n) {
        const FieldKey key(QStringLiteral("f%1").arg(n));
        const int i = records.indexOf(key);
        // A row may be longer than the field list; the surplus texts are skipped.
        if (i < 0)
            continue;
        switch (records.fields()[i].type) {
        case FieldType::Text:
        case FieldType::DateTime:
        case FieldType::Float:
        case FieldType::Money:
            records.setText(key, texts[n - 1]);
            break;
        // Integer and boolean fields are not set from the text.
        case FieldType::Integer:
        case FieldType::Boolean:
            break;
        }
    }
    records.post();
}

} // namespace qz::report
