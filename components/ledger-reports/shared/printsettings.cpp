/*
 * Reads and writes the page setup in tblPrintInfo and the header, footer and title settings in
 * tblPrintParam, and looks up an operator's name. Margins, font sizes and the title distance are
 * checked on reading, where an unusable value gives way to a default; a paper size that is no
 * number throws instead. Each save is a single upsert, so it creates a missing row and overwrites
 * an existing one.
 */
#include "components/ledger-reports/shared/printsettings.h"

#include "platform/db/connection.h"

#include <cmath>
#include <optional>

namespace qz::ledger {

namespace {

// A stored number: the text without blanks around it, read as a decimal
// number; nothing for anything else.
std::optional<double> storedNumber(const QString& text)
{
    bool ok = false;
    // " 12" gives 12, while an empty text, "12 pt" or "1,5" gives nothing: the conversion takes
    // the whole text and a decimal point only.
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

int twips(const db::Recordset& rs, int row, const char* field, int fallback)
{
    if (rs.isNull(row, QString::fromLatin1(field)))
        return fallback;
    const double v = rs.toDouble(row, QString::fromLatin1(field));
    // The limit keeps the rounded value inside an int, which ends near 2.1e9.
    if (!std::isfinite(v) || std::abs(v) > 1e9)
        return fallback;
    return int(std::lround(v));
}

QString textOr(const db::Recordset& rs, int row, const QString& field, const QString& fallback = QString())
{
    return rs.isNull(row, field) ? fallback : rs.text(row, field);
}

} // namespace

// Accepts 5 to 72, both included, and keeps fractions: "10.5" stays 10.5, "4.9" and "73" give the
// fallback.
double printFontSize(const QString& text, double fallback)
{
    const auto v = storedNumber(text);
    return v && *v >= 5 && *v <= 72 ? *v : fallback;
}

// The range is tested before rounding: "99.6" becomes 100, but "-0.4" gives the fallback and not
// 0.
int printTitleTop(const QString& text, int fallback)
{
    const auto v = storedNumber(text);
    return v && *v >= 0 && *v <= 32767 ? int(std::lround(*v)) : fallback;
}

// Without a matching row the result is a PageSetup as constructed; the defaults below apply only
// to null or unusable columns of a row that exists.
report::PageSetup readPageSetup(db::Connection& c, PageKind kind, int key)
{
    report::PageSetup s;
    const db::Recordset rs = c.query(QStringLiteral("SELECT fLeft, fRight, fTop, fBottom, fOrientation, fPaperSize "
                                                    "FROM tblPrintInfo WHERE fKind = ? AND fTypeId = ?"),
                                     {int(kind), key});
    // Each row overwrites the one before, so the last would count if there were several.
    for (int r = 0; r < rs.count(); ++r) {
        s.left = twips(rs, r, "fLeft", 500);
        s.right = twips(rs, r, "fRight", 500);
        s.top = twips(rs, r, "fTop", 1240);
        s.bottom = twips(rs, r, "fBottom", 700);
        s.orientation = rs.isNull(r, QStringLiteral("fOrientation")) ? 0 : rs.toInt(r, QStringLiteral("fOrientation"));
        s.paperSize = 9;
        if (!rs.isNull(r, QStringLiteral("fPaperSize"))) {
            const QString paper = rs.text(r, QStringLiteral("fPaperSize"));
            const auto v = storedNumber(paper);
            // Only null takes the default above. An empty text or "A4" is no number and throws,
            // which ends the read without a page setup.
            if (!v || std::abs(*v) > 32767)
                throw db::DbError(db::kCommandFailed, QStringLiteral("纸张大小“%1”不是数字。").arg(paper));
            s.paperSize = int(std::lround(*v));
        }
    }
    return s;
}

void savePageSetup(db::Connection& c, PageKind kind, int key, const report::PageSetup& s)
{
    // ON CONFLICT needs a unique key over fKind and fTypeId in the table. The paper size is
    // written as text, the form in which readPageSetup takes it.
    c.execute(QStringLiteral("INSERT INTO tblPrintInfo (fKind, fTypeId, fLeft, fRight, fTop, fBottom, fOrientation, "
                             "fPaperSize) VALUES (?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (fKind, fTypeId) DO UPDATE SET "
                             "fLeft = excluded.fLeft, fRight = excluded.fRight, fTop = excluded.fTop, "
                             "fBottom = excluded.fBottom, fOrientation = excluded.fOrientation, "
                             "fPaperSize = excluded.fPaperSize"),
              {int(kind), key, s.left, s.right, s.top, s.bottom, s.orientation, QString::number(s.paperSize)});
}

PrintParam readPrintParam(db::Connection& c, int printType)
{
    PrintParam p;
    const db::Recordset rs = c.query(QStringLiteral("SELECT fHeaderLeft, fHeaderMiddle, fHeaderRight, fFooterLeft, "
                                                    "fFooterMiddle, fFooterRight, fHeaderFontName, fHeaderFontSize, "
                                                    "fTitleFontName, fTitleFontSize, fTitleTop FROM tblPrintParam "
                                                    "WHERE fTypeId = ?"),
                                     {printType});
    // A second untouched value supplies the fallbacks, since p is overwritten row by row. Without
    // a row p itself still holds the defaults.
    const PrintParam defaults;
    for (int r = 0; r < rs.count(); ++r) {
        p.headerLeft = textOr(rs, r, QStringLiteral("fHeaderLeft"));
        p.headerMiddle = textOr(rs, r, QStringLiteral("fHeaderMiddle"));
        p.headerRight = textOr(rs, r, QStringLiteral("fHeaderRight"));
        p.footerLeft = textOr(rs, r, QStringLiteral("fFooterLeft"));
        p.footerMiddle = textOr(rs, r, QStringLiteral("fFooterMiddle"));
        p.footerRight = textOr(rs, r, QStringLiteral("fFooterRight"));
        // Trimming serves only the test for a blank name; a name that is not blank is taken with
        // its blanks as stored.
        p.headerFontName = textOr(rs, r, QStringLiteral("fHeaderFontName")).trimmed().isEmpty()
            ? defaults.headerFontName
            : rs.text(r, QStringLiteral("fHeaderFontName"));
        p.titleFontName = textOr(rs, r, QStringLiteral("fTitleFontName")).trimmed().isEmpty()
            ? defaults.titleFontName
            : rs.text(r, QStringLiteral("fTitleFontName"));
        p.headerFontSize = printFontSize(textOr(rs, r, QStringLiteral("fHeaderFontSize")), defaults.headerFontSize);
        p.titleFontSize = printFontSize(textOr(rs, r, QStringLiteral("fTitleFontSize")), defaults.titleFontSize);
        p.titleTop = printTitleTop(textOr(rs, r, QStringLiteral("fTitleTop")), defaults.titleTop);
    }
    return p;
}

// Stores the texts unchecked, so a size such as "abc" is written as it is and replaced by the
// default only when readPrintParam meets it.
void savePrintParam(db::Connection& c, int printType, const PrintParamTexts& t)
{
    // every value a text, an empty one too
    auto v = [](const QString& s) { return s.isNull() ? QStringLiteral("") : s; };
    // The values are bound by position, so the column list and the value list must keep the same
    // order; fTitleTop stands before the font columns in both.
    c.execute(QStringLiteral("INSERT INTO tblPrintParam (fTypeId, fHeaderLeft, fHeaderMiddle, fHeaderRight, "
                             "fFooterLeft, fFooterMiddle, fFooterRight, fTitleTop, fHeaderFontName, fHeaderFontSize, "
                             "fTitleFontName, fTitleFontSize) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                             "ON CONFLICT (fTypeId) DO UPDATE SET fHeaderLeft = excluded.fHeaderLeft, "
                             "fHeaderMiddle = excluded.fHeaderMiddle, fHeaderRight = excluded.fHeaderRight, "
                             "fFooterLeft = excluded.fFooterLeft, fFooterMiddle = excluded.fFooterMiddle, "
                             "fFooterRight = excluded.fFooterRight, fTitleTop = excluded.fTitleTop, "
                             "fHeaderFontName = excluded.fHeaderFontName, fHeaderFontSize = excluded.fHeaderFontSize, "
                             "fTitleFontName = excluded.fTitleFontName, fTitleFontSize = excluded.fTitleFontSize"),
              {printType, v(t.headerLeft), v(t.headerMiddle), v(t.headerRight), v(t.footerLeft), v(t.footerMiddle),
               v(t.footerRight), v(t.titleTop), v(t.headerFontName), v(t.headerFontSize), v(t.titleFontName),
               v(t.titleFontSize)});
}

// Gives nothing when the id is no whole number or no user has it, which lets readInputs keep the
// name it already had.
std::optional<QString> operatorName(db::Connection& c, const QString& loginUserId)
{
    bool ok = false;
    // The id is held as text in the shared state and compared as a number, so " 7 " finds user 7.
    const qint64 id = loginUserId.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    const db::Recordset rs = c.query(QStringLiteral("SELECT fUserName FROM tblUser WHERE fUserId = ?"), {id});
    std::optional<QString> name;
    for (int r = 0; r < rs.count(); ++r)
        name = rs.text(r, QStringLiteral("fUserName"));
    return name;
}

} // namespace qz::ledger
