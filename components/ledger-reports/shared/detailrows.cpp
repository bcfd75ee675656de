/*
 * Turns the records of the detail-ledger procedures into tab-separated grid rows and lays out,
 * fills and finishes the grid that shows them. The layout comes first, since it cuts the grid back
 * to its header rows; then one DetailRows object takes the records in order, each text it builds
 * is appended as a row, and a finishing step runs after the last one. The running balance lives in
 * the DetailRows object, so a row's balance cells depend on the records given before it. The
 * column numbers are shared by the design table, the header layouts and the row builder, and have
 * to change together.
 */
#include "components/ledger-reports/shared/detailrows.h"

#include "components/ledger-reports/shared/balancecells.h"
#include "components/ledger-reports/shared/gridlook.h"
#include "platform/os/os.h"
#include "platform/ui/listgrid.h"

namespace qz::ledger {

namespace {

const QColor kFigureFill(255, 255, 218);

// Indexed by column number: the header layouts take their titles from here, and the cells written
// by DetailRows::line follow the same order.
const DesignedColumn kDesign[kDetailCols] = {
    {"年份", 900, ui::Align::General, false},       {"期间", 900, ui::Align::General, false},
    {"科目内部ID", 900, ui::Align::General, false}, {"日期", 1275, ui::Align::CenterCenter, false},
    {"业务日期", 900, ui::Align::CenterCenter, false}, {"凭证字号", 1290, ui::Align::LeftCenter, false},
    {"摘要", 1185, ui::Align::LeftCenter, false},   {"币别", 1185, ui::Align::LeftCenter, false},
    {"汇率", 1050, ui::Align::RightCenter, false},  {"对方科目", 1230, ui::Align::LeftCenter, false},
    {"借方原币", 900, ui::Align::RightCenter, true}, {"借方金额", 1125, ui::Align::RightCenter, true},
    {"贷方原币", 900, ui::Align::RightCenter, true}, {"贷方金额", 900, ui::Align::RightCenter, true},
    {"余额方向", 1080, ui::Align::CenterCenter, false}, {"原币余额", 1185, ui::Align::RightCenter, true},
    {"余额", 1245, ui::Align::RightCenter, true},
};

// A row's text written into room made for it at once: its cells, tabs and
// amounts go straight into place, in a buffer kept for the next row; the
// row keeps a copy of the length written (the room is several times that).
class RowText {
public:
    // The buffer is shared by every RowText of the thread, so a second one must not be started
    // before done() has been called on the first. Nothing checks the room while writing; the
    // caller's figure has to cover the whole row.
    explicit RowText(qsizetype room)
    {
        thread_local QString buffer;
        if (buffer.size() < room)
            buffer.resize(room);
        start_ = at_ = buffer.data();
    }
    RowText& operator+=(QChar c)
    {
        *at_++ = c;
        return *this;
    }
    RowText& operator+=(QStringView v)
    {
        std::copy(v.begin(), v.end(), at_);
        at_ += v.size();
        return *this;
    }
    void number(qint64 n) { *this += QString::number(n); }
    // An amount as its plain text, "0" for zero.
    void amount(const Decimal& d)
    {
        if (d.isZero()) {
            *at_++ = QLatin1Char('0');
            return;
        }
        char text[Decimal::kTextChars];
        // The returned count gives the length; no terminating zero is relied on.
        const int n = d.toChars(text);
        for (int i = 0; i < n; ++i)
            *at_++ = QLatin1Char(text[i]);
    }
    QString done() const { return QString(start_, at_ - start_); }

private:
    QChar* start_;
    QChar* at_;
};

// Holds for 0 to 99 only: 7 gives "07", while 100 would give a character that is no digit.
void twoDigits(QString& out, int v)
{
    out += QLatin1Char(char('0' + v / 10));
    out += QLatin1Char(char('0' + v % 10));
}

} // namespace

QString dayText(const QDate& d)
{
    if (!d.isValid())
        return {};
    static const QString plain = QStringLiteral("yyyy-MM-dd");
    const QString format = os::dateFormat();
    // The short way needs a year of exactly four digits, as it is written in two halves: 2024
    // becomes 20 and 24. Other formats and years go through Qt.
    if (format != plain || d.year() < 1000 || d.year() > 9999)
        return d.toString(format);
    // The usual form, written without the general formatter.
    QString out;
    out.reserve(10);
    twoDigits(out, d.year() / 100);
    twoDigits(out, d.year() % 100);
    out += QLatin1Char('-');
    twoDigits(out, d.month());
    out += QLatin1Char('-');
    twoDigits(out, d.day());
    return out;
}

void designDetailGrid(ui::ListGrid& grid)
{
    designColumns(grid, kDesign, kDetailCols, 2);
}

short detailTemplateId(qint64 currencyId)
{
    return currencyId == 0 || currencyId == 1 ? 5 : 6;
}

short layoutDetailGrid(ui::ListGrid& grid, qint64 currencyId)
{
    const short templateId = detailTemplateId(currencyId);
    // Down to the header rows first: every data row of an earlier run goes.
    grid.setFixedRows(1);
    grid.setRows(1);
    // A template 6 run leaves merging switched on, so it is cleared before either layout is built.
    grid.setMergeRow(0, false);
    for (int c = 0; c < kDetailCols; ++c)
        grid.setMergeCol(c, false);
    if (templateId == 5) {
        for (int c = 3; c < kDetailCols; ++c)
            grid.setText(0, c, QString::fromUtf8(kDesign[c].title));
        // These three replace the longer design titles just written; column 16 keeps its own.
        grid.setText(0, 11, QStringLiteral("借方"));
        grid.setText(0, 13, QStringLiteral("贷方"));
        grid.setText(0, 14, QStringLiteral("方向"));
        for (int c : {7, 8, 10, 12, 15})
            grid.setColHidden(c, true);
    } else {
        grid.setFixedRows(2);
        grid.setRows(2);
        // Both header rows get the same title and the column is set to merge, so that the pair can
        // show as one cell.
        for (int c = 3; c <= 9; ++c) {
            grid.setText(0, c, QString::fromUtf8(kDesign[c].title));
            grid.setText(1, c, QString::fromUtf8(kDesign[c].title));
            grid.setMergeCol(c, true);
        }
        const char* row0[] = {"借方", "借方", "贷方", "贷方", "余额", "余额", "余额"};
        const char* row1[] = {"原币", "本位币", "原币", "本位币", "方向", "原币", "本位币"};
        // The two arrays start at column 10: column 14, for instance, takes entry 4, "余额" above
        // "方向".
        for (int c = 10; c < kDetailCols; ++c) {
            grid.setText(0, c, QString::fromUtf8(row0[c - 10]));
            grid.setText(1, c, QString::fromUtf8(row1[c - 10]));
        }
        grid.setMergeRow(0, true);
        grid.setColHidden(7, true);
        // An earlier template 5 run on the same grid may have hidden these, so they are shown
        // again explicitly.
        for (int c : {8, 10, 12, 15})
            grid.setColHidden(c, false);
    }
    grid.setColHidden(9, true);
    borderHeaderRows(grid);
    return templateId;
}

DetailRows::DetailRows(qint64 accountId, bool runningBalance)
    : accountId_(QString::number(accountId)), runningBalance_(runningBalance)
{
}

const QString& DetailRows::day(const QDate& d)
{
    // The second test retries a valid day whose kept text is empty. The returned reference is to
    // the member, so the next call with another day changes the text behind it.
    if (d != lastDay_ || (lastDayText_.isEmpty() && d.isValid())) {
        lastDay_ = d;
        lastDayText_ = dayText(d);
    }
    return lastDayText_;
}

// Changes the running balance, so each record is to be passed once and in order. An opening of
// debit 100 and credit 250 shows 150 in column 13 and a balance of 贷 150; a following line with
// debit 200 turns that into 借 50.
QString DetailRows::line(const DetailRecord& r)
{
    // The four amounts of columns 10 to 13, each written or left empty.
    struct Amount {
        Decimal value;
        bool shown = false;
    };
    Amount a[4];
    auto show = [&](const Decimal& debitYB, const Decimal& debit, const Decimal& creditYB, const Decimal& credit) {
        a[0] = {debitYB, true};
        a[1] = {debit, true};
        a[2] = {creditYB, true};
        a[3] = {credit, true};
    };
    const QString* date = nullptr;
    QString date1;
    switch (r.type) {
    case kOpeningRow: {
        date = &day(r.date3);
        // The sign of the base-currency net picks the side for both currencies; a net of zero
        // takes the debit side, where it ends up as an empty cell.
        const Decimal net = r.debit - r.credit;
        const Decimal netYB = r.debitYB - r.creditYB;
        if (!runningBalance_) {
            show(r.debitYB, r.debit, r.creditYB, r.credit);
        } else if (!net.isNegative()) {
            a[0] = {netYB, true};
            a[1] = {net, true};
        } else {
            a[2] = {absolute(netYB), true};
            a[3] = {absolute(net), true};
        }
        balance_ = net;
        balanceYB_ = netYB;
        break;
    }
    case kLineRow:
        date = &day(r.date);
        // A differing business date goes through dayText, not day(), because day() would overwrite
        // the text that date points to.
        date1 = r.date1 == r.date ? *date : dayText(r.date1);
        show(r.debitYB, r.debit, r.creditYB, r.credit);
        balance_ += r.debit - r.credit;
        balanceYB_ += r.debitYB - r.creditYB;
        break;
    // Totals leave the balance alone, so their balance cells repeat the one reached by the rows
    // before.
    default: // the period and the year total
        date = &day(r.date4);
        show(r.debitYB, r.debit, r.creditYB, r.credit);
        break;
    }
    // The cells written one after another into a text of the room they
    // need at most.
    RowText s(80 + 7 * Decimal::kTextChars + accountId_.size() + (date ? date->size() : 0) + date1.size() + r.keyName.size()
              + r.exp.size() + r.number.size() + r.fullName.size());
    // The room counts seven decimals: the rate, four amounts and two balances. The fixed 80 covers
    // the sixteen tabs, the voucher id, the blank in column 9 and the direction sign. A further
    // cell needs its share added there.
    const QChar t = QLatin1Char('\t');
    if (r.type == kOpeningRow)
        s += QLatin1Char('0');
    else if (r.type == kLineRow)
        s.number(r.interId);
    s += t; // 1: left empty
    s += t;
    s += accountId_;
    s += t;
    if (date)
        s += *date;
    s += t;
    s += date1;
    s += t;
    if (r.type == kLineRow)
        s += r.keyName;
    s += t;
    s += r.exp;
    s += t; // 7: the currency, left empty
    s += t;
    // Unlike the four amounts, a rate of zero is written as "0".
    if (r.type == kLineRow)
        s.amount(r.rate);
    s += t;
    s += r.number;
    s += QLatin1Char(' ');
    s += r.fullName;
    // A zero amount is left empty here rather than written as "0" and
    // emptied again when the rows are finished (finishDetailRows).
    for (const Amount& cell : a) {
        s += t;
        if (cell.shown && !cell.value.isZero())
            s.amount(cell.value);
    }
    // The balance cells by the sign of the balance (balancecells.h).
    s += t;
    if (runningBalance_) {
        // The base-currency balance alone decides: when it is zero, both balance cells stay empty,
        // whatever the transaction-currency balance is.
        if (balance_.isZero()) {
            s += QChar(u'平');
            s += t;
            s += t;
        } else if (balance_.isNegative()) {
            s += QChar(u'贷');
            s += t;
            s.amount(absolute(balanceYB_));
            s += t;
            s.amount(absolute(balance_));
        } else {
            s += QChar(u'借');
            s += t;
            s.amount(balanceYB_);
            s += t;
            s.amount(balance_);
        }
    } else {
        s += t;
        s += t;
    }
    return s.done();
}

void appendDetailRow(ui::ListGrid& grid, const QString& line, int type)
{
    grid.addItem(line);
    // The new row is taken to be the last one, so the border and fill below go to the row just
    // added.
    const int row = grid.rows() - 1;
    const ui::CellRange whole{row, 0, row, grid.cols() - 1};
    grid.setCellBorder(whole, kLedgerGrey, ui::BorderLeft | ui::BorderBottom | ui::BorderInnerVertical);
    if (type != kLineRow)
        grid.setCellBackColor(whole, kFigureFill);
}

void finishDetailRows(ui::ListGrid& grid)
{
    for (int c = 10; c <= 13; ++c)
        grid.clearExact(c, QStringLiteral("0"));
    // With header rows only, the current row is left as it was.
    if (grid.rows() > grid.fixedRows())
        grid.setRow(grid.rows() - 1);
}

} // namespace qz::ledger
