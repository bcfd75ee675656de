/*
 * Checks that templates survive writing and reading, and that bad input is refused with a reason.
 * One template with nearly all members set serves the round trips and, with pieces of its written
 * text replaced, most of the refusal cases. A last test damages valid files at random and holds
 * whatever still reads to the template limits.
 */
#include "platform/report/grffile.h"
#include "platform/report/gridtemplate.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>

using namespace qz::report;

namespace {

// A template that sets every member away from its default.
Template everything()
{
    Template t;
    t.title = QStringLiteral("总分类账");
    t.page = PageSetup{720, 650, 1000, 900, 1, 8};
    // One field of each type. The refusal cases rely on this order: fNumber comes first, fQty is
    // fields[1], and fDate, with type code 8, is fields[5].
    t.fields = {{QStringLiteral("fNumber"), FieldType::Text}, {QStringLiteral("fQty"), FieldType::Integer},
                {QStringLiteral("fRate"), FieldType::Float},  {QStringLiteral("fAmount"), FieldType::Money},
                {QStringLiteral("fOk"), FieldType::Boolean},  {QStringLiteral("fDate"), FieldType::DateTime}};
    Section h;
    h.height = 1234.5;
    h.repeatOnPage = true;
    Control text;
    text.name = QStringLiteral("标题");
    text.text = QStringLiteral("单位名称：");
    // The left position of 10 and the fractional height matter: the first is the text a refusal
    // case turns into -10, the second shows that fractions of a twip are kept.
    text.rect = QRectF(10, 20, 3000, 400.25);
    text.font = Font{QStringLiteral("黑体"), 16, true, true, true};
    text.align = Align::Center;
    text.border = BorderLeft | BorderBottom;
    text.lineWidth = 30;
    text.formOnly = true;
    Control field;
    field.kind = ControlKind::FieldBox;
    field.field = QStringLiteral("fAmount");
    field.format = QStringLiteral("#,##0.00");
    field.align = Align::Right;
    Control system;
    system.kind = ControlKind::SystemBox;
    system.system = SystemValue::PrintDate;
    system.text = QStringLiteral("打印日期：%1");
    Control line;
    line.kind = ControlKind::Line;
    line.rect = QRectF(0, 100, 5000, 0);
    Control box;
    box.kind = ControlKind::Box;
    box.rect = QRectF(0, 0, 5000, 1000);
    h.controls = {text, field, system, line, box};
    // A default section beside the full one checks that defaults come back as well; the default
    // column further down does the same.
    t.headers = {h, Section()};
    Section f;
    Control pages;
    pages.kind = ControlKind::SystemBox;
    pages.system = SystemValue::PageCount;
    f.controls = {pages};
    t.footers = {f};
    t.grid.titleHeight = 500;
    t.grid.rowHeight = 280;
    t.grid.titleFont.bold = true;
    t.grid.contentFont.family = QStringLiteral("仿宋");
    t.grid.formOnly = true;
    t.grid.rowsPerPage = 6;
    t.grid.pageGroupField = QStringLiteral("fNumber");
    DetailColumn c;
    c.title = QStringLiteral("金额");
    c.width = 1666.75;
    c.field = QStringLiteral("fAmount");
    c.format = QStringLiteral("¥#,##0.00");
    c.blankWhenZero = true;
    c.align = Align::Right;
    t.grid.columns = {c, DetailColumn()};
    return t;
}

} // namespace

TEST(GrfFile, EveryMemberRoundTrips)
{
    // Equality compares every member, so one that the writer or the reader drops shows up here,
    // provided everything() sets it away from its default. A new member of the template therefore
    // needs a value there too.
    const Template t = everything();
    const TemplateRead back = readTemplate(writeTemplate(t));
    ASSERT_TRUE(back.ok()) << back.error.toStdString();
    EXPECT_EQ(back.tpl, t);
    // and the empty template too
    EXPECT_TRUE(readTemplate(writeTemplate(Template())).tpl.isEmpty());
}

TEST(GrfFile, FilesWrittenWholeAndReadBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("模板.grf"));
    QString error;
    ASSERT_TRUE(writeTemplateFile(everything(), path, &error)) << error.toStdString();
    EXPECT_EQ(readTemplateFile(path).tpl, everything());
    // The folder doesn't exist, so the file can't be created, and the caller must be told why.
    EXPECT_FALSE(writeTemplateFile(everything(), dir.filePath("missing/x.grf"), &error));
    EXPECT_FALSE(error.isEmpty());

    const TemplateRead missing = readTemplateFile(dir.filePath("none.grf"));
    EXPECT_FALSE(missing.ok());
    EXPECT_TRUE(missing.tpl.isEmpty());
}

// Template bytes move between files and rows unread: any bytes up to the
// limit, exactly; a larger or missing file gives the reason and no bytes.
TEST(GrfFile, BytesCopiedExactlyUpToTheLimit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("任意.grf"));
    // The length is given because the data starts with a zero byte, where a search for the end
    // would stop at once. The 20 bytes are the 19 characters written and the literal's own closing
    // zero.
    const QByteArray any("\0\xff not a template\r\n", 20);
    ASSERT_TRUE(writeTemplateBytes(any, path));
    EXPECT_EQ(readTemplateBytes(path).bytes, any);
    // Exactly at the limit, which must still be read; one byte more is tried below.
    const QByteArray full(kGrfMaxBytes, 'x');
    ASSERT_TRUE(writeTemplateBytes(full, path));
    EXPECT_EQ(readTemplateBytes(path).bytes.size(), kGrfMaxBytes);

    QString error;
    EXPECT_FALSE(writeTemplateBytes(any, dir.filePath("missing/x.grf"), &error));
    EXPECT_TRUE(error.contains("x.grf"));
    // The write of an oversized file succeeds; it is the read that enforces the limit.
    ASSERT_TRUE(writeTemplateBytes(full + 'x', path));
    const TemplateBytes large = readTemplateBytes(path);
    EXPECT_TRUE(large.error.contains(QStringLiteral("过大")));
    EXPECT_TRUE(large.bytes.isEmpty());
    const TemplateBytes none = readTemplateBytes(dir.filePath("none.grf"));
    EXPECT_TRUE(none.error.contains("none.grf"));
    EXPECT_FALSE(none.ok());
}

TEST(GrfFile, RefusedFilesGiveAnErrorAndAnEmptyTemplate)
{
    // The variants below edit this text, so they depend on how the writer spells it, down to the
    // space after the colon. If that changes, a replacement finds nothing, the bytes stay valid,
    // and the case fails for being accepted.
    const QByteArray good = writeTemplate(everything());
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* error; // part of the message
    };
    QByteArray later = good;
    later.replace("\"version\": 1", "\"version\": 2");
    QByteArray badMember = good;
    badMember.replace("\"left\": 10", "\"left\": -10");
    // 4 is one of the gaps between the field type codes.
    QByteArray badType = good;
    badType.replace("\"type\": 8", "\"type\": 4");
    QByteArray badRows = good;
    badRows.replace("\"rowsPerPage\": 6", "\"rowsPerPage\": 2.5");
    // Differs from fNumber only in letter case, so the two count as one name; the error points at
    // the second of them.
    QByteArray dupField = good;
    dupField.replace("\"fQty\"", "\"FNUMBER\"");
    // Built by hand with one field over the limit, f0 to f2000, all names distinct so that only
    // the count can be at fault.
    QByteArray hugeCount = "{\"format\":\"qz-report-template\",\"version\":1,\"fields\":[";
    for (int i = 0; i < TemplateLimits::kFields + 1; ++i)
        hugeCount += QByteArray(i ? "," : "") + "{\"name\":\"f" + QByteArray::number(i) + "\"}";
    hugeCount += "]}";
    const Case cases[] = {
        {"empty", QByteArray(), "不是有效的打印模板文件"},
        {"other json", "{\"a\":1}", "不是有效的打印模板文件"},
        {"truncated", good.left(good.size() / 2), "不是有效的打印模板文件"},
        {"later version", later, "版本（2）"},
        {"negative position", badMember, "headers[0].controls[0].left"},
        {"unknown field type", badType, "fields[5].type"},
        {"two fields of one name", dupField, "fields[1].name"},
        {"part of a row", badRows, "rowsPerPage"},
        {"too many fields", hugeCount, "fields"},
        {"too large", QByteArray(kGrfMaxBytes + 1, ' '), "过大"},
    };
    for (const Case& c : cases) {
        const TemplateRead r = readTemplate(c.bytes);
        EXPECT_FALSE(r.ok()) << c.what;
        // Only a part of the message is compared: the path of the offending member or the key
        // words, so the rest of the wording may change.
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.error))) << c.what << ": " << r.error.toStdString();
        EXPECT_TRUE(r.tpl.isEmpty()) << c.what;
    }
}

// Damaged copies of a real template: each is either refused with an error and
// an empty template, or read into a template that keeps every limit, and the
// read never crashes. The seeds are fixed so a failure repeats.
TEST(GrfFile, SeededMutationsNeverCrashOrBreakTheLimits)
{
    GridTemplateSpec spec;
    spec.title = QStringLiteral("明细分类账");
    spec.headerTexts = {QStringLiteral("单位名称:"), QString()};
    spec.footerTexts = {QStringLiteral("制表人:")};
    // Even columns are text and odd ones money, so the damage can hit both kinds.
    for (int i = 0; i < 6; ++i) {
        GridTemplateColumn c;
        c.title = QStringLiteral("列%1").arg(i);
        c.type = i % 2 ? FieldType::Money : FieldType::Text;
        spec.columns.append(c);
    }
    QByteArray base = gridTemplateBytes(spec);
    base = writeTemplate(everything()) + base; // two objects: refused as a whole
    const QByteArray single = gridTemplateBytes(spec);
    int readable = 0, refused = 0;
    for (unsigned seed = 1; seed <= 400; ++seed) {
        // A generator of its own for each seed, so a failing seed can be run without the ones
        // before it.
        std::mt19937 rng(seed);
        // Every seventh seed, 57 of the 400, starts from the doubled file.
        QByteArray bytes = seed % 7 == 0 ? base : single;
        const int edits = 1 + int(rng() % 4);
        // A cut can leave nothing, and the position below is taken modulo the size, which must not
        // be 0.
        for (int e = 0; e < edits && !bytes.isEmpty(); ++e) {
            const int at = int(rng() % bytes.size());
            switch (rng() % 5) {
            case 0: bytes[at] = char(rng() % 256); break;                               // any byte
            case 1: bytes[at] = "0123456789-.e"[rng() % 13]; break;                      // number-like
            case 2: bytes.remove(at, 1 + int(rng() % 8)); break;                         // cut
            // Inserts one to six copies of a single character: a digit, an opening bracket or
            // brace, or a quote, which upset numbers, nesting and strings.
            case 3: bytes.insert(at, QByteArray(1 + int(rng() % 6), "9[{\""[rng() % 4])); break;
            case 4: bytes.truncate(at); break;
            }
        }
        const TemplateRead r = readTemplate(bytes);
        // A refusal is a valid outcome, but it must not leave a half-read template behind.
        if (!r.ok()) {
            ++refused;
            EXPECT_TRUE(r.tpl.isEmpty()) << "seed " << seed;
            continue;
        }
        ++readable;
        // Goes over both lists through pointers, so neither is copied.
        for (const QVector<Section>* list : {&r.tpl.headers, &r.tpl.footers})
            for (const Section& s : *list) {
                EXPECT_LE(s.height, TemplateLimits::kLength);
                for (const Control& c : s.controls)
                    EXPECT_TRUE(c.rect.left() >= 0 && c.rect.width() <= TemplateLimits::kLength) << "seed " << seed;
            }
        for (const DetailColumn& c : r.tpl.grid.columns)
            EXPECT_TRUE(c.width >= 0 && c.width <= TemplateLimits::kLength) << "seed " << seed;
        // An enum can hold a number that none of its names has, so the type read is checked
        // against the known codes.
        for (const Field& f : r.tpl.fields)
            EXPECT_TRUE(isFieldTypeCode(int(f.type))) << "seed " << seed;
    }
    // both outcomes occur, so the mutations reach past the parser
    EXPECT_GT(readable, 0);
    EXPECT_GT(refused, 0);
}
