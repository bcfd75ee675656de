// Reading and writing a workbook as a ".ss7" file; the layout is described
// in ss7-format.md beside this file.
#include "platform/sheet/workbook.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace qz::sheet {

namespace {

// Eight characters without a closing zero, so sizeof kMagic is the exact length to write and
// compare.
constexpr char kMagic[8] = {'Q', 'Z', 'S', 'S', '7', '\r', '\n', '\x1a'};
// Written into each file; the reader accepts 1 up to this number and refuses a higher one.
constexpr quint16 kVersion = 1;
constexpr qsizetype kMaxFileBytes = 64 * 1024 * 1024;
// Counts UTF-8 bytes, not characters.
constexpr quint32 kMaxTextBytes = 1024 * 1024;

// The common reflected CRC-32: start with all bits set, invert at the end. Writer and reader share
// it, so a change here makes files saved before fail their check.
quint32 crc32(const char* data, qsizetype size)
{
    // Built on the first call and kept; entry i is the effect of shifting the byte i through eight
    // steps.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < size; ++i)
        c = table[(c ^ quint8(data[i])) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}


// A reading that ran past its end or met a value outside its bounds.
struct Damaged {
    // The reason as shown to the user; load() puts its own words in front.
    QString what;
};

} // namespace

// Builds the whole file in out: signature, version, print settings, pages, cells, formats,
// checksum. The fields carry no tags, so their order and widths must match Ss7Reader::read step by
// step. Use a fresh writer for each file, since write() appends to out and the checksum covers
// what out holds.
class Ss7Writer {
public:
    QByteArray out;

    void u8(quint8 v) { out.append(char(v)); }
    void u16(quint16 v)
    {
        // Fixed little-endian order makes the file independent of the machine's byte order.
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    }
    void u32(quint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    }
    void i32(qint32 v) { u32(quint32(v)); }
    void i64(qint64 v)
    {
        char b[8];
        qToLittleEndian(v, b);
        out.append(b, 8);
    }
    void f64(double v)
    {
        quint64 bits;
        // Copies the bit pattern, so the value comes back exactly, with no rounding through text.
        std::memcpy(&bits, &v, 8);
        i64(qint64(bits));
    }
    void str(const QString& s)
    {
        // The length written is that of the UTF-8 bytes: "页" counts as 3. A null string is written
        // like an empty one, with length 0.
        const QByteArray b = s.toUtf8();
        u32(quint32(b.size()));
        out.append(b);
    }

    void write(const Workbook& w)
    {
        out.append(kMagic, sizeof kMagic);
        u16(kVersion);
        const PrintSettings& p = w.print_;
        for (int m : {p.marginTop, p.marginBottom, p.marginLeft, p.marginRight})
            i32(m);
        // Written as 1 or 0, the two values that flag() accepts on reading.
        u8(p.portrait);
        str(p.header);
        str(p.footer);
        str(p.placeholders.endDate);
        str(p.placeholders.company);
        str(p.placeholders.operatorName);
        str(p.placeholders.printDate);
        for (bool b : {p.columnHeaders, p.rowHeaders, p.gridLines, p.border, p.dataOnly, p.color, p.shadow})
            u8(b);
        u8(quint8(p.rangeType));
        for (int v : {p.block.row1, p.block.column1, p.block.row2, p.block.column2, p.firstPage, p.lastPage})
            i32(v);

        // The count comes before the pages because the reader creates them all first and then
        // fills them by index.
        u32(quint32(w.pageCount()));
        u32(quint32(w.activePage_));
        for (const Workbook::Page& page : w.pages_) {
            str(page.name);
            i32(page.rows);
            i32(page.columns);
            // The count, then pairs of row and height at eight bytes a pair, the size the reader
            // passes to count().
            u32(quint32(page.rowHeights.size()));
            for (auto it = page.rowHeights.cbegin(); it != page.rowHeights.cend(); ++it) {
                i32(it.key());
                i32(*it);
            }
            u32(quint32(page.columnWidths.size()));
            for (auto it = page.columnWidths.cbegin(); it != page.columnWidths.cend(); ++it) {
                i32(it.key());
                i32(*it);
            }
            u32(quint32(page.spans.size()));
            for (const Span& s : page.spans)
                for (int v : {s.row, s.column, s.rowCount, s.columnCount})
                    i32(v);
        }

        QVector<CellAddress> keys = w.cells_.keys();
        // Sorting makes the order in the file independent of the order in which the container
        // returns its keys.
        std::sort(keys.begin(), keys.end(), addressBefore);
        u32(quint32(keys.size()));
        for (const CellAddress& a : std::as_const(keys)) {
            const Workbook::Cell& c = w.cells_[a];
            address(a);
            const CellValue& v = c.value;
            // The enum's number goes into the file, so renumbering CellValue::Type would change
            // the meaning of saved files. It also tells the reader how many bytes follow.
            u8(quint8(v.type()));
            switch (v.type()) {
            case CellValue::Type::Empty: break;
            case CellValue::Type::Number: i64(v.number().units()); break;
            case CellValue::Type::Text: str(v.text()); break;
            case CellValue::Type::Bool: u8(v.boolean()); break;
            case CellValue::Type::Error: u8(quint8(v.error())); break;
            }
            // An empty text stands for a cell without a formula.
            str(c.formula ? c.formula->text() : QString());
        }

        // Formats form a list of their own, so an address can have a format without having a
        // value, and the other way round.
        keys = w.formats_.keys();
        std::sort(keys.begin(), keys.end(), addressBefore);
        u32(quint32(keys.size()));
        for (const CellAddress& a : std::as_const(keys)) {
            const CellFormat& f = w.formats_[a];
            address(a);
            i32(f.type);
            i32(f.numberDisplay);
            i32(f.decimals);
            str(f.fontName);
            f64(f.fontSize);
            // One bit per switch: bold and locked together give 17. Five bits are in use, which is
            // why the reader refuses 32 and above.
            u8(quint8((f.bold ? 1 : 0) | (f.italic ? 2 : 0) | (f.underline ? 4 : 0) | (f.strike ? 8 : 0)
                      | (f.locked ? 16 : 0)));
            i32(f.hAlign);
            i32(f.vAlign);
            i32(f.foreColor);
            i32(f.backColor);
            str(f.tag);
            // The number of borders is not written, so the size of f.borders is part of the
            // layout.
            for (const BorderLine& b : f.borders) {
                u8(quint8(b.style));
                u32(b.color);
            }
        }
        // The checksum is computed before u32() appends it, so it covers everything in front of
        // itself, signature included.
        u32(crc32(out.constData(), out.size()));
    }

private:
    void address(const CellAddress& a)
    {
        u16(quint16(a.page));
        i32(a.row);
        i32(a.column);
    }
};

// Reads the fields in the writer's order, moving pos_ towards end_ through take(), and checks
// values on the way. A failed check throws Damaged and may leave the workbook half filled, so
// read() needs one that can be discarded. The reader refers to the caller's bytes, which must
// outlive it.
class Ss7Reader {
public:
    explicit Ss7Reader(const QByteArray& in) : in_(in) {}

    // Reads the file into w (a fresh workbook). Throws Damaged.
    void read(Workbook& w)
    {
        if (in_.size() > kMaxFileBytes)
            throw Damaged{QStringLiteral("文件过大")};
        // Signature, version and checksum take 14 bytes; with fewer, the checksum position
        // computed below would fall into the header.
        if (in_.size() < qsizetype(sizeof kMagic) + 2 + 4 || std::memcmp(in_.constData(), kMagic, sizeof kMagic) != 0)
            throw Damaged{QStringLiteral("不是报表表格文件")};
        pos_ = sizeof kMagic;
        // For now the whole file is readable, so that the version is judged before the checksum
        // and a newer file gets its own message.
        end_ = in_.size();
        const quint16 version = u16();
        if (version > kVersion)
            throw Damaged{QStringLiteral("文件由较新的版本保存（格式 %1），本程序不能读取").arg(version)};
        if (version < 1)
            throw Damaged{QStringLiteral("不是报表表格文件")};
        const qsizetype bodyEnd = in_.size() - 4;
        if (qFromLittleEndian<quint32>(in_.constData() + bodyEnd) != crc32(in_.constData(), bodyEnd))
            throw Damaged{QStringLiteral("文件已损坏（校验不符）")};
        // From here on the fields must end before the checksum.
        end_ = bodyEnd;

        PrintSettings p;
        p.marginTop = margin();
        p.marginBottom = margin();
        p.marginLeft = margin();
        p.marginRight = margin();
        p.portrait = flag();
        p.header = str();
        p.footer = str();
        p.placeholders.endDate = str();
        p.placeholders.company = str();
        p.placeholders.operatorName = str();
        p.placeholders.printDate = str();
        for (bool* b : {&p.columnHeaders, &p.rowHeaders, &p.gridLines, &p.border, &p.dataOnly, &p.color, &p.shadow})
            *b = flag();
        const quint8 range = u8();
        check(range <= 3, "打印范围");
        p.rangeType = PrintRangeType(range);
        p.block.row1 = i32();
        p.block.column1 = i32();
        p.block.row2 = i32();
        p.block.column2 = i32();
        // Both corners belong to the block and count from 1, so a single cell has equal rows and
        // equal columns.
        check(p.block.row1 >= 1 && p.block.row2 >= p.block.row1 && p.block.row2 <= kMaxRows && p.block.column1 >= 1
                  && p.block.column2 >= p.block.column1 && p.block.column2 <= kMaxColumns,
              "打印区域");
        p.firstPage = i32();
        p.lastPage = i32();
        check(p.firstPage >= 0 && p.firstPage <= 32767 && p.lastPage >= 0 && p.lastPage <= 32767, "打印页数");
        w.print_ = p;

        const quint32 pages = u32();
        check(pages >= 1 && pages <= quint32(kMaxPages), "标签页数");
        // The pages must exist before the calls below address them by index.
        w.setPageCount(int(pages));
        const quint32 active = u32();
        // Page indexes start at 0: with 3 pages, 0 to 2 pass.
        check(active < pages, "当前标签页");
        w.setActivePage(int(active));
        for (int page = 0; page < int(pages); ++page) {
            w.setPageName(page, str());
            // The sizes are set before the cells are read, since address() checks cells against
            // them.
            check(w.setRowCount(page, i32()), "行数");
            check(w.setColumnCount(page, i32()), "列数");
            for (quint32 n = count(8); n > 0; --n) {
                // Read in a statement of its own: C++ does not fix the order in which two i32()
                // calls among the arguments of one call would run.
                const int row = i32();
                check(w.setRowHeight(page, row, i32()), "行高");
            }
            for (quint32 n = count(8); n > 0; --n) {
                const int column = i32();
                check(w.setColumnWidth(page, column, i32()), "列宽");
            }
            for (quint32 n = count(16); n > 0; --n) {
                Span s;
                s.row = i32();
                s.column = i32();
                s.rowCount = i32();
                s.columnCount = i32();
                // The size limits come first, so addSpan is not called with a span beyond them.
                check(s.rowCount <= kMaxRows && s.columnCount <= kMaxColumns && w.addSpan(page, s), "合并单元格");
            }
        }

        // Applies to the fresh workbook; load() does not carry the setting over, as it takes just
        // the members it names.
        w.setAutoCalc(false);
        QSet<CellAddress> seen;
        for (quint32 n = count(12); n > 0; --n) {
            const CellAddress a = address(w);
            check(!seen.contains(a), "单元格重复");
            seen.insert(a);
            const quint8 type = u8();
            CellValue v;
            switch (type) {
            case quint8(CellValue::Type::Empty): break;
            case quint8(CellValue::Type::Number): v = CellValue::number(Decimal::fromUnits(i64())); break;
            case quint8(CellValue::Type::Text): v = CellValue::text(str()); break;
            case quint8(CellValue::Type::Bool): v = CellValue::boolean(flag()); break;
            case quint8(CellValue::Type::Error): {
                const quint8 e = u8();
                // Cycle is taken as the highest code, so an ErrorCode added after it needs a new
                // bound here.
                check(e <= quint8(ErrorCode::Cycle), "错误值");
                v = CellValue::error(ErrorCode(e));
                break;
            }
            // Without a known type the length of the value is unknown, and nothing after it could
            // be found.
            default: throw Damaged{QStringLiteral("单元格值的类型不明")};
            }
            const QString formula = str();
            // An empty value is accepted only along with a formula.
            check(!v.isEmpty() || !formula.isEmpty(), "空单元格");
            w.setValue(a, v);
            if (!formula.isEmpty()) {
                // setFormula returns the reason for a refusal, and an empty text when the formula
                // was taken.
                const QString why = w.setFormula(a, formula);
                if (!why.isEmpty())
                    throw Damaged{QStringLiteral("公式“%1”无法读取：%2").arg(formula, why)};
            }
        }

        // An address may stand in both lists, though just once in each.
        seen.clear();
        for (quint32 n = count(12); n > 0; --n) {
            const CellAddress a = address(w);
            check(!seen.contains(a), "格式重复");
            seen.insert(a);
            CellFormat f;
            f.type = i32();
            check(celltype::isKnown(f.type), "数据类型");
            f.numberDisplay = i32();
            check(f.numberDisplay >= 0 && f.numberDisplay <= 255, "数字显示");
            f.decimals = i32();
            check(f.decimals >= 0 && f.decimals <= kMaxDecimals, "小数位数");
            f.fontName = str();
            f.fontSize = f64();
            // The eight bytes can hold any bit pattern, so NaN and infinity have to be refused
            // too.
            check(std::isfinite(f.fontSize) && f.fontSize >= 0 && f.fontSize <= kMaxFontSize, "字号");
            const quint8 flags = u8();
            check(flags < 32, "字体");
            f.bold = flags & 1;
            f.italic = flags & 2;
            f.underline = flags & 4;
            f.strike = flags & 8;
            f.locked = flags & 16;
            f.hAlign = i32();
            f.vAlign = i32();
            check(f.hAlign >= -1 && f.hAlign <= 2 && f.vAlign >= -1 && f.vAlign <= 2, "对齐方式");
            f.foreColor = i32();
            f.backColor = i32();
            check(color(f.foreColor) && color(f.backColor), "颜色");
            f.tag = str();
            for (BorderLine& b : f.borders) {
                b.style = u8();
                b.color = u32();
                check(b.style <= kMaxBorderStyle && b.color <= 0xFFFFFFu, "边框");
            }
            w.setFormat(a, f);
        }
        // The checksum may match while the fields end early; the last field must end exactly where
        // the checksum begins.
        if (pos_ != end_)
            throw Damaged{QStringLiteral("文件末尾有多余的内容")};
    }

private:
    static bool color(qint32 c) { return c == kColorDefault || (c >= 0 && c <= 0xFFFFFF); }
    static void check(bool ok, const char* what)
    {
        if (!ok)
            throw Damaged{QStringLiteral("%1的值无效").arg(QString::fromUtf8(what))};
    }
    const char* take(qsizetype n)
    {
        // Compares with the bytes left rather than adding n to pos_, so a huge length cannot
        // overflow the sum.
        if (n < 0 || end_ - pos_ < n)
            throw Damaged{QStringLiteral("文件不完整")};
        // Points into the input without copying; pos_ moves only after the check has passed.
        const char* p = in_.constData() + pos_;
        pos_ += n;
        return p;
    }
    quint8 u8() { return quint8(*take(1)); }
    bool flag()
    {
        const quint8 b = u8();
        check(b <= 1, "开关");
        return b == 1;
    }
    quint16 u16() { return qFromLittleEndian<quint16>(take(2)); }
    quint32 u32() { return qFromLittleEndian<quint32>(take(4)); }
    // Undoes the writer's cast: 0xFFFFFFFF comes back as -1.
    qint32 i32() { return qint32(u32()); }
    qint64 i64() { return qFromLittleEndian<qint64>(take(8)); }
    double f64()
    {
        const quint64 bits = quint64(i64());
        double v;
        std::memcpy(&v, &bits, 8);
        return v;
    }
    QString str()
    {
        const quint32 n = u32();
        if (n > kMaxTextBytes)
            throw Damaged{QStringLiteral("文本过长")};
        const char* p = take(qsizetype(n));
        return QString::fromUtf8(p, qsizetype(n));
    }
    int margin()
    {
        const int m = i32();
        check(m >= 0 && m <= kMaxMarginTwips, "页边距");
        return m;
    }
    // A count of entries of at least minBytes each: never more than the
    // bytes left could hold.
    quint32 count(int minBytes)
    {
        const quint32 n = u32();
        // The product is taken in 64 bits because n can be close to 2^32. With 100 bytes left,
        // count(8) accepts at most 12 entries, so a false count is refused before its loop starts.
        if (qint64(n) * minBytes > end_ - pos_)
            throw Damaged{QStringLiteral("文件不完整")};
        return n;
    }
    CellAddress address(const Workbook& w)
    {
        CellAddress a;
        a.page = u16();
        a.row = i32();
        a.column = i32();
        // Usable once the page count and sizes are set. The page is tested first because the row
        // and column limits are looked up with it; pages count from 0, rows and columns from 1.
        check(a.page < w.pageCount() && a.row >= 1 && a.row <= w.rowCount(a.page) && a.column >= 1
                  && a.column <= w.columnCount(a.page),
              "单元格地址");
        return a;
    }

    const QByteArray& in_;
    qsizetype pos_ = 0;
    qsizetype end_ = 0;
};

QByteArray Workbook::save() const
{
    Ss7Writer w;
    w.write(*this);
    return w.out;
}

// Replaces this workbook's contents only if the whole file reads: the data goes into a fresh
// workbook first, so on Damaged this one stays as it was and error, if given, gets the reason.
// Other exceptions pass through to the caller.
bool Workbook::load(const QByteArray& file, QString* error)
{
    Workbook fresh;
    try {
        Ss7Reader(file).read(fresh);
    } catch (const Damaged& d) {
        if (error)
            *error = QStringLiteral("报表表格文件无法读取：%1").arg(d.what);
        return false;
    }
    pages_ = std::move(fresh.pages_);
    activePage_ = fresh.activePage_;
    print_ = std::move(fresh.print_);
    formats_ = std::move(fresh.formats_);
    cells_ = std::move(fresh.cells_);
    formulaCells_ = std::move(fresh.formulaCells_);
    // Called last, when the pages, cells and formula cells are all in place.
    formulasChanged();
    return true;
}

} // namespace qz::sheet
