/*
 * Converts a report Template to indented JSON bytes and back, and moves those bytes to and from
 * disk. Writing builds one JSON tree from small helpers, turning enumerations into names through
 * the Named tables, and reading uses the same tables the other way round. A read passes the size,
 * JSON, format and version checks first; then readRoot walks the tree through Obj wrappers that
 * check each value they hand out. A bad value throws Damaged with its path, which readTemplate
 * catches and turns into an error beside an empty template. The file functions only add disk
 * access around the byte functions.
 */
#include "platform/report/grffile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cmath>

namespace qz::report {

namespace {

// Written into each file and compared on reading before anything else in the root is looked at. A
// change here makes readTemplate refuse the files already saved.
const QString kFormatName = QStringLiteral("qz-report-template");

// ---- names of the enumerations in the file ----

struct Named {
    // Held as int so that one table type, one nameOf and one Obj::named serve all the
    // enumerations.
    int value;
    const char* name;
};
// These names are part of the file format: renaming one makes files that hold the old name fail in
// Obj::named. The first entry of each table is also what nameOf falls back to, so the order
// matters there.
constexpr Named kKinds[] = {{int(ControlKind::StaticText), "text"},
                            {int(ControlKind::FieldBox), "field"},
                            {int(ControlKind::SystemBox), "system"},
                            {int(ControlKind::Line), "line"},
                            {int(ControlKind::Box), "box"}};
constexpr Named kSystemValues[] = {{int(SystemValue::PageNumber), "pageNumber"},
                                   {int(SystemValue::PageCount), "pageCount"},
                                   {int(SystemValue::PrintDate), "printDate"}};
constexpr Named kAligns[] = {{int(Align::Left), "left"}, {int(Align::Center), "center"}, {int(Align::Right), "right"}};

// Looks the value up by a linear search. A value that is not in the table gets the first entry's
// name, so writing always yields a name that Obj::named can read back, though such a value returns
// as the first one.
template <size_t N>
QString nameOf(const Named (&table)[N], int value)
{
    for (const Named& n : table)
        if (n.value == value)
            return QString::fromLatin1(n.name);
    return QString::fromLatin1(table[0].name);
}

// ---- writing ----

QJsonObject fontJson(const Font& f)
{
    return QJsonObject{{"family", f.family}, {"size", f.size},           {"bold", f.bold},
                       {"italic", f.italic}, {"underline", f.underline}};
}

// Bounds are not checked while writing; they apply when readControl takes the values back.
QJsonObject controlJson(const Control& c)
{
    QJsonObject o{{"kind", nameOf(kKinds, int(c.kind))},
                  {"name", c.name},
                  {"left", c.rect.left()},
                  {"top", c.rect.top()},
                  {"width", c.rect.width()},
                  {"height", c.rect.height()},
                  {"text", c.text},
                  {"font", fontJson(c.font)},
                  {"align", nameOf(kAligns, int(c.align))},
                  {"border", c.border},
                  {"lineWidth", c.lineWidth},
                  {"formOnly", c.formOnly}};
    // An empty field or format is left out, which loses nothing: readControl gives an empty string
    // for a missing member.
    if (!c.field.isEmpty())
        o.insert("field", c.field);
    // The system value is kept for system boxes only. A control of another kind comes back with
    // PageNumber, the default in readControl.
    if (c.kind == ControlKind::SystemBox)
        o.insert("system", nameOf(kSystemValues, int(c.system)));
    if (!c.format.isEmpty())
        o.insert("format", c.format);
    return o;
}

QJsonArray sectionsJson(const QVector<Section>& sections)
{
    QJsonArray a;
    for (const Section& s : sections) {
        QJsonArray controls;
        for (const Control& c : s.controls)
            controls.append(controlJson(c));
        a.append(QJsonObject{{"height", s.height}, {"repeatOnPage", s.repeatOnPage}, {"controls", controls}});
    }
    return a;
}

// ---- reading ----

struct Damaged {
    // Path of the offending value, such as "title" for a member of the root; it goes into the
    // error text as it is.
    QString what;
};

// Reads one JSON object's members with their bounds; the first value that is
// missing where required, of the wrong kind or out of bounds throws Damaged.
class Obj {
public:
    // Keeps its own copy of the object, so a wrapper made from a temporary stays valid. The path
    // serves error texts only.
    Obj(const QJsonObject& o, QString path) : o_(o), path_(std::move(path)) {}

    // A missing member gives def, which is not checked against the bounds. An explicit JSON null
    // is not a missing member, so it fails here and in the other getters as a value of the wrong
    // kind.
    double number(const char* key, double def, double min, double max) const
    {
        const QJsonValue v = o_.value(QLatin1String(key));
        if (v.isUndefined())
            return def;
        if (!v.isDouble() || !std::isfinite(v.toDouble()) || v.toDouble() < min || v.toDouble() > max)
            fail(key);
        return v.toDouble();
    }
    // JSON knows only doubles, so the value is read as one and must have no fraction: 2.0 is
    // accepted as 2, while 2.5 fails. The int bounds are tested before the cast, which therefore
    // cannot overflow.
    int integer(const char* key, int def, int min, int max) const
    {
        const double d = number(key, def, min, max);
        if (d != std::floor(d))
            fail(key);
        return int(d);
    }
    bool boolean(const char* key, bool def) const
    {
        const QJsonValue v = o_.value(QLatin1String(key));
        if (v.isUndefined())
            return def;
        if (!v.isBool())
            fail(key);
        return v.toBool();
    }
    QString text(const char* key, const QString& def = {}) const
    {
        const QJsonValue v = o_.value(QLatin1String(key));
        if (v.isUndefined())
            return def;
        // The length is counted in UTF-16 units, as QString counts it, not in bytes of the file.
        if (!v.isString() || v.toString().size() > TemplateLimits::kText)
            fail(key);
        return v.toString();
    }
    // Finds the enumeration value for a name, matched exactly and with case. Unlike nameOf it has
    // no fallback: an unknown name or a value that is not a string reaches fail, and only a
    // missing member gives def.
    template <size_t N>
    int named(const char* key, const Named (&table)[N], int def) const
    {
        const QJsonValue v = o_.value(QLatin1String(key));
        if (v.isUndefined())
            return def;
        if (v.isString())
            for (const Named& n : table)
                if (v.toString() == QLatin1String(n.name))
                    return n.value;
        fail(key);
    }
    // A missing array reads as an empty one. Only the count is checked here; the kind of each
    // element is checked by item.
    QJsonArray array(const char* key, int maxCount) const
    {
        const QJsonValue v = o_.value(QLatin1String(key));
        if (v.isUndefined())
            return {};
        if (!v.isArray() || v.toArray().size() > maxCount)
            fail(key);
        return v.toArray();
    }
    // A missing object becomes an empty one, so each member asked of it takes its default. This is
    // why a file without "page" or "grid" can still be read.
    Obj object(const char* key) const
    {
        const QJsonValue v = o_.value(QLatin1String(key));
        if (!v.isUndefined() && !v.isObject())
            fail(key);
        return Obj(v.toObject(), path_ + QLatin1Char('.') + QLatin1String(key));
    }
    // Wraps element i and puts its index in the path, so that an error points at the one element.
    // Key is the array's name and is used for the path only. An element that is not an object
    // fails under the array's name, without the index.
    Obj item(const QJsonArray& a, int i, const char* key) const
    {
        if (!a.at(i).isObject())
            fail(key);
        return Obj(a.at(i).toObject(), QStringLiteral("%1.%2[%3]").arg(path_, QLatin1String(key)).arg(i));
    }

    // Must stay noreturn and throw: the getters go on to use the value right after a check, and
    // named has no return after its call.
    [[noreturn]] void fail(const char* key) const
    {
        throw Damaged{path_.isEmpty() ? QLatin1String(key) : path_ + QLatin1Char('.') + QLatin1String(key)};
    }

private:
    QJsonObject o_;
    QString path_;
};

// Starts from a default Font, so a missing family or size keeps that font's own value, while a
// missing style flag means false.
Font readFont(const Obj& o)
{
    Font f;
    f.family = o.text("family", f.family);
    f.size = o.number("size", f.size, 1, TemplateLimits::kFontSize);
    f.bold = o.boolean("bold", false);
    f.italic = o.boolean("italic", false);
    f.underline = o.boolean("underline", false);
    return f;
}

// Every member is optional. Position and size are each held between 0 and kLength on their own;
// their sum is not limited here. The field name is taken as it stands and is not looked up among
// the template's fields.
Control readControl(const Obj& o)
{
    constexpr double L = TemplateLimits::kLength;
    Control c;
    c.kind = ControlKind(o.named("kind", kKinds, int(ControlKind::StaticText)));
    c.name = o.text("name");
    c.rect = QRectF(o.number("left", 0, 0, L), o.number("top", 0, 0, L), o.number("width", 0, 0, L),
                    o.number("height", 0, 0, L));
    c.text = o.text("text");
    c.field = o.text("field");
    c.system = SystemValue(o.named("system", kSystemValues, int(SystemValue::PageNumber)));
    c.format = o.text("format");
    c.font = readFont(o.object("font"));
    c.align = Align(o.named("align", kAligns, int(Align::Left)));
    c.border = o.integer("border", BorderNone, BorderNone, BorderAll);
    c.lineWidth = o.number("lineWidth", c.lineWidth, 0, 1440);
    c.formOnly = o.boolean("formOnly", false);
    return c;
}

// Serves headers and footers alike, each with its own limit of kSections. The control limit counts
// per section, not over the whole template.
QVector<Section> readSections(const Obj& root, const char* key)
{
    QVector<Section> sections;
    const QJsonArray a = root.array(key, TemplateLimits::kSections);
    for (int i = 0; i < a.size(); ++i) {
        const Obj o = root.item(a, i, key);
        Section s;
        s.height = o.number("height", s.height, 0, TemplateLimits::kLength);
        s.repeatOnPage = o.boolean("repeatOnPage", false);
        const QJsonArray controls = o.array("controls", TemplateLimits::kControls);
        // The item is made from o, not root, so the path of a bad control names its section as
        // well as its own index.
        for (int j = 0; j < controls.size(); ++j)
            s.controls.append(readControl(o.item(controls, j, "controls")));
        sections.append(s);
    }
    return sections;
}

// Fills a fresh Template whose defaults stand in for missing members. Members that are not asked
// for are ignored. If a getter throws, the half-filled template is dropped with the stack, so the
// caller never sees it.
Template readRoot(const Obj& root)
{
    constexpr double L = TemplateLimits::kLength;
    Template t;
    t.title = root.text("title");

    const Obj page = root.object("page");
    // The current value of t.page is passed as the default, so the defaults are defined in one
    // place, the page setup type itself.
    t.page.paperSize = page.integer("paper", t.page.paperSize, 0, 9999);
    t.page.orientation = page.integer("orientation", t.page.orientation, 0, 1);
    t.page.left = page.integer("left", t.page.left, 0, int(L));
    t.page.right = page.integer("right", t.page.right, 0, int(L));
    t.page.top = page.integer("top", t.page.top, 0, int(L));
    t.page.bottom = page.integer("bottom", t.page.bottom, 0, int(L));

    const QJsonArray fields = root.array("fields", TemplateLimits::kFields);
    for (int i = 0; i < fields.size(); ++i) {
        const Obj o = root.item(fields, i, "fields");
        Field f;
        f.name = o.text("name");
        const int type = o.integer("type", int(FieldType::Text), 0, 255);
        // A name is required: a missing one reads as empty and fails. The lookup sees only the
        // fields appended so far, so the second of two equal names is the one reported. This check
        // has to run before the append, or each field would find itself.
        if (f.name.trimmed().isEmpty() || t.fieldIndex(f.name) >= 0)
            o.fail("name");
        // The range 0 to 255 alone is not enough, since the codes in use may have gaps; the cast
        // below relies on this test.
        if (!isFieldTypeCode(type))
            o.fail("type");
        f.type = FieldType(type);
        t.fields.append(f);
    }

    t.headers = readSections(root, "headers");
    t.footers = readSections(root, "footers");

    const Obj grid = root.object("grid");
    t.grid.titleHeight = grid.number("titleHeight", t.grid.titleHeight, 0, L);
    t.grid.rowHeight = grid.number("rowHeight", t.grid.rowHeight, 0, L);
    t.grid.titleFont = readFont(grid.object("titleFont"));
    t.grid.contentFont = readFont(grid.object("contentFont"));
    t.grid.formOnly = grid.boolean("formOnly", false);
    t.grid.rowsPerPage = grid.integer("rowsPerPage", 0, 0, TemplateLimits::kRowsPerPage);
    t.grid.pageGroupField = grid.text("pageGroupField");
    const QJsonArray columns = grid.array("columns", TemplateLimits::kColumns);
    for (int i = 0; i < columns.size(); ++i) {
        const Obj o = grid.item(columns, i, "columns");
        DetailColumn c;
        c.title = o.text("title");
        c.width = o.number("width", c.width, 0, L);
        c.field = o.text("field");
        c.format = o.text("format");
        c.blankWhenZero = o.boolean("blankWhenZero", false);
        c.align = Align(o.named("align", kAligns, int(Align::Left)));
        t.grid.columns.append(c);
    }
    return t;
}

// The error must not be empty, because ok() judges a read by the error text alone.
TemplateRead failed(const QString& error)
{
    return TemplateRead{Template(), error};
}

} // namespace

// QJsonObject keeps its keys sorted, so the order in the file is alphabetical and not the one
// listed here, and equal templates give equal bytes.
QByteArray writeTemplate(const Template& t)
{
    QJsonArray fields;
    for (const Field& f : t.fields)
        fields.append(QJsonObject{{"name", f.name}, {"type", int(f.type)}});
    QJsonArray columns;
    for (const DetailColumn& c : t.grid.columns) {
        QJsonObject o{{"title", c.title},
                      {"width", c.width},
                      {"blankWhenZero", c.blankWhenZero},
                      {"align", nameOf(kAligns, int(c.align))}};
        // Left out when empty, as in controlJson; readRoot gives an empty string for the missing
        // member.
        if (!c.field.isEmpty())
            o.insert("field", c.field);
        if (!c.format.isEmpty())
            o.insert("format", c.format);
        columns.append(o);
    }
    const QJsonObject root{
        {"format", kFormatName},
        {"version", kGrfVersion},
        {"title", t.title},
        {"page", QJsonObject{{"paper", t.page.paperSize},
                             {"orientation", t.page.orientation},
                             {"left", t.page.left},
                             {"right", t.page.right},
                             {"top", t.page.top},
                             {"bottom", t.page.bottom}}},
        {"fields", fields},
        {"headers", sectionsJson(t.headers)},
        {"footers", sectionsJson(t.footers)},
        {"grid", QJsonObject{{"titleHeight", t.grid.titleHeight},
                             {"rowHeight", t.grid.rowHeight},
                             {"titleFont", fontJson(t.grid.titleFont)},
                             {"contentFont", fontJson(t.grid.contentFont)},
                             {"formOnly", t.grid.formOnly},
                             {"rowsPerPage", t.grid.rowsPerPage},
                             {"pageGroupField", t.grid.pageGroupField},
                             {"columns", columns}}},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

TemplateRead readTemplate(const QByteArray& bytes)
{
    // Tested before parsing, so an oversized input costs no parse. This also covers callers that
    // pass bytes not read through readTemplateBytes.
    if (bytes.size() > kGrfMaxBytes)
        return failed(QStringLiteral("打印模板文件过大。"));
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        return failed(QStringLiteral("不是有效的打印模板文件。"));
    const QJsonObject root = doc.object();
    // A missing or non-string format turns into an empty string, which differs from kFormatName
    // and is refused.
    if (root.value("format").toString() != kFormatName)
        return failed(QStringLiteral("不是有效的打印模板文件。"));
    // The version is settled before the body is read, so a file of a later version is reported as
    // such and not as damaged. With kGrfVersion 1, a version of 0, 1.5 or "1" counts as damaged,
    // and 2 as too new. The comparison stays in double, so a huge number is not cast to int.
    const QJsonValue version = root.value("version");
    if (!version.isDouble() || version.toDouble() < 1 || version.toDouble() != std::floor(version.toDouble()))
        return failed(QStringLiteral("打印模板文件已损坏：version 的值无效。"));
    if (version.toDouble() > kGrfVersion)
        return failed(QStringLiteral("打印模板文件的版本（%1）高于本程序能读取的版本（%2）。")
                          .arg(version.toDouble())
                          .arg(kGrfVersion));
    try {
        return TemplateRead{readRoot(Obj(root, QString())), QString()};
    } catch (const Damaged& d) {
        return failed(QStringLiteral("打印模板文件已损坏：%1 的值无效。").arg(d.what));
    }
}

TemplateBytes readTemplateBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {QByteArray(), QStringLiteral("打印模板文件无法打开：%1（%2）").arg(path, f.errorString())};
    // read one byte past the limit, so a file that grows meanwhile is refused as well
    QByteArray bytes = f.read(kGrfMaxBytes + 1);
    // A failed read can return no bytes, just as an empty file does; the error state tells them
    // apart. An empty file passes here and is refused later by readTemplate, as it is not JSON.
    if (f.error() != QFileDevice::NoError)
        return {QByteArray(), QStringLiteral("打印模板文件无法读取：%1（%2）").arg(path, f.errorString())};
    if (bytes.size() > kGrfMaxBytes)
        return {QByteArray(), QStringLiteral("打印模板文件过大：%1（不能超过 %2 字节）。").arg(path).arg(kGrfMaxBytes)};
    return {std::move(bytes), QString()};
}

bool writeTemplateBytes(const QByteArray& bytes, const QString& path, QString* error)
{
    QSaveFile f(path);
    // The order matters: commit runs only after a complete write. When a step fails, f is
    // destroyed without a commit and QSaveFile discards what was written, leaving the target as it
    // was.
    if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit())
        return true;
    if (error)
        *error = QStringLiteral("打印模板文件无法写入：%1（%2）").arg(path, f.errorString());
    return false;
}

TemplateRead readTemplateFile(const QString& path)
{
    const TemplateBytes read = readTemplateBytes(path);
    if (!read.ok())
        return failed(read.error);
    return readTemplate(read.bytes);
}

bool writeTemplateFile(const Template& tpl, const QString& path, QString* error)
{
    return writeTemplateBytes(writeTemplate(tpl), path, error);
}

} // namespace qz::report
