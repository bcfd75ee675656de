// The item texts of an item combination, for the embedded store: hsxmAll,
// hsxmName, hsxmName1, hsxmNumber and hsxmNumber1 (one argument, the detail
// id). PostgreSQL keeps the same rules as the SQL functions of
// sql/07-vouchers.sql; the tests hold both to the same answers.
#include "database/procedures/procargs.h"
#include "platform/db/functions.h"

namespace qz::database {

namespace {

enum class Segment { CodeAndName, Name, ClassAndName, Code, ClassAndCode };

// One function: segments in class order; all but hsxmAll join them with "/"
// (a leading "/" cut). Detail id 0 gives empty text, NULL or an id without
// items empty text (hsxmAll) or NULL; a NULL code or name that the segment
// uses makes the result NULL. At most 1000 characters.
QVariant itemText(Segment kind, const QVariantList& args, const db::RowReader& read)
{
    const std::optional<qint64> id = intArg(args.value(0), QStringLiteral("@fDetailId"));
    const bool all = kind == Segment::CodeAndName;
    if (!id)
        return all ? QVariant(QString()) : QVariant();
    if (*id == 0)
        return QString();
    const QVector<QVariantList> rows =
        read(QStringLiteral("SELECT v.fItemClassId, i.fNumber, i.fName FROM tblItemDetailV v "
                            "JOIN tblItem i ON i.fItemId = v.fItemId WHERE v.fDetailId = ? ORDER BY v.fItemClassId"),
             {*id});
    QString out;
    for (const QVariantList& row : rows) {
        const QVariant code = row.value(1);
        const QVariant name = row.value(2);
        const bool usesCode = kind != Segment::Name && kind != Segment::ClassAndName;
        const bool usesName = kind != Segment::Code && kind != Segment::ClassAndCode;
        if ((usesCode && code.isNull()) || (usesName && name.isNull()))
            return QVariant();
        const QString classId = QString::number(row.value(0).toLongLong());
        switch (kind) {
        case Segment::CodeAndName:
            out += QStringLiteral("/[") + code.toString() + QStringLiteral("]") + name.toString();
            break;
        case Segment::Name:
            out += QLatin1Char('/') + name.toString();
            break;
        case Segment::ClassAndName:
            out += QLatin1Char('/') + classId + QLatin1Char(',') + name.toString();
            break;
        case Segment::Code:
            out += QLatin1Char('/') + code.toString();
            break;
        case Segment::ClassAndCode:
            out += QLatin1Char('/') + classId + QLatin1Char(',') + code.toString();
            break;
        }
    }
    if (!all) {
        if (out.isEmpty())
            return QVariant();
        out.remove(0, 1);
    }
    return out.left(1000);
}

const bool registered = [] {
    const struct {
        const char* name;
        Segment kind;
    } functions[] = {{"hsxmAll", Segment::CodeAndName},
                     {"hsxmName", Segment::Name},
                     {"hsxmName1", Segment::ClassAndName},
                     {"hsxmNumber", Segment::Code},
                     {"hsxmNumber1", Segment::ClassAndCode}};
    for (const auto& f : functions) {
        const Segment kind = f.kind;
        db::FunctionRegistry::global().add(
            {QString::fromLatin1(f.name), 1,
             [kind](const QVariantList& args, const db::RowReader& read) { return itemText(kind, args, read); }});
    }
    return true;
}();

} // namespace

} // namespace qz::database
