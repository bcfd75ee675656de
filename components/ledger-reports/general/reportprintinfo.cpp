/*
 * Carries the page setup of the ledger's printout between tblReportPrintInfo, which keeps margins
 * in inches, and the sheet's print settings, which keep them in twips. applyReportPrintInfo goes
 * from table to sheet. The store's reading methods answer from the sheet and never query the
 * table, while its writing methods change the table alone, so the sheet takes stored values only
 * when applyReportPrintInfo runs on it again. Title, zoom entry and row type come from the shared
 * module state.
 */
#include "components/ledger-reports/general/reportprintinfo.h"

#include "components/ledger-reports/mdlmain.h"
#include "platform/sheet/workbook.h"

namespace qz::ledger {

namespace {

const Decimal kTwipsPerInch(1440);

// Rounds to whole twips before dividing by 1000000, which takes off the six decimals units()
// carries: 0.7 inch gives 1008. The clamp runs on the 64-bit value, so the cast to int cannot
// overflow; a negative margin becomes 0.
int twipsOf(const db::Recordset& rs, const char* column, int fallback)
{
    const QString f = QString::fromLatin1(column);
    if (rs.isNull(0, f))
        return fallback;
    const Decimal twips = (rs.toDecimal(0, f) * kTwipsPerInch).rounded(0);
    return int(std::clamp<qint64>(twips.units() / 1000000, 0, sheet::kMaxMarginTwips));
}

} // namespace

bool applyReportPrintInfo(db::Connection& conn, short type, sheet::PrintSettings& p)
{
    const db::Recordset rs = conn.query(
        QStringLiteral("SELECT fHeader, fFooter, fTop, fLeft, fRight, fBottom, fOrientation FROM tblReportPrintInfo "
                       "WHERE fType = ?"),
        {int(type)});
    // Must come before the first assignment, so that a missing row leaves all of p as it was.
    if (rs.isEmpty())
        return false;
    p.header = rs.isNull(0, QStringLiteral("fHeader")) ? QString() : rs.text(0, QStringLiteral("fHeader"));
    p.footer = rs.isNull(0, QStringLiteral("fFooter")) ? QString() : rs.text(0, QStringLiteral("fFooter"));
    p.marginTop = twipsOf(rs, "fTop", kReportPrintTopTwips);
    p.marginLeft = twipsOf(rs, "fLeft", kReportPrintSideTwips);
    p.marginRight = twipsOf(rs, "fRight", kReportPrintSideTwips);
    p.marginBottom = twipsOf(rs, "fBottom", kReportPrintSideTwips);
    // NULL and any number other than 1 mean landscape.
    p.portrait = !rs.isNull(0, QStringLiteral("fOrientation")) && rs.toInt(0, QStringLiteral("fOrientation")) == 1;
    return true;
}

QString TblReportPrintInfoStore::title() const
{
    return state().gTitle;
}

std::optional<selfreports::StoredPageSetup> TblReportPrintInfoStore::readPageSetup(QWidget* parent)
{
    Q_UNUSED(parent);
    const sheet::PrintSettings& p = sheet_.printSettings();
    // The reverse of twipsOf: 1080 twips give 0.75 inch.
    auto inches = [](int twips) { return Decimal(twips) / kTwipsPerInch; };
    return selfreports::StoredPageSetup{inches(p.marginTop), inches(p.marginBottom), inches(p.marginLeft),
                                        inches(p.marginRight), p.portrait};
}

void TblReportPrintInfoStore::writePageSetup(QWidget* parent, const selfreports::StoredPageSetup& setup)
{
    ModuleState& st = state();
    auto s = st.scope(parent);
    if (!s)
        return;
    s.run([&](db::Connection& c) {
        // The header and footer columns are not named here, so an existing row keeps its texts;
        // writeHeaderText likewise touches just its one column.
        c.execute(QStringLiteral("INSERT INTO tblReportPrintInfo (fType, fTop, fBottom, fLeft, fRight, fOrientation) "
                                 "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (fType) DO UPDATE SET fTop = excluded.fTop, "
                                 "fBottom = excluded.fBottom, fLeft = excluded.fLeft, fRight = excluded.fRight, "
                                 "fOrientation = excluded.fOrientation"),
                  {int(st.gReportPrintInfoType), QVariant::fromValue(setup.top), QVariant::fromValue(setup.bottom),
                   QVariant::fromValue(setup.left), QVariant::fromValue(setup.right), setup.portrait ? 1 : 0});
    });
}

QString TblReportPrintInfoStore::headerText(bool footer) const
{
    const sheet::PrintSettings& p = sheet_.printSettings();
    return footer ? p.footer : p.header;
}

bool TblReportPrintInfoStore::writeHeaderText(QWidget* parent, bool footer, const QString& text)
{
    ModuleState& st = state();
    auto s = st.scope(parent);
    if (!s)
        return false;
    s.run([&](db::Connection& c) {
        // A null text is stored as an empty one, so the column holds a text and not NULL.
        c.execute(footer ? QStringLiteral("INSERT INTO tblReportPrintInfo (fType, fFooter) VALUES (?, ?) "
                                          "ON CONFLICT (fType) DO UPDATE SET fFooter = excluded.fFooter")
                         : QStringLiteral("INSERT INTO tblReportPrintInfo (fType, fHeader) VALUES (?, ?) "
                                          "ON CONFLICT (fType) DO UPDATE SET fHeader = excluded.fHeader"),
                  {int(st.gReportPrintInfoType), text.isNull() ? QStringLiteral("") : text});
    });
    return true;
}

int TblReportPrintInfoStore::zoomIndex() const
{
    return state().gPreviewZoomIndex;
}

void TblReportPrintInfoStore::keepZoomIndex(int index, bool confirmed)
{
    // An index from a page setup that was not confirmed is dropped, and the old entry stays.
    if (confirmed)
        state().gPreviewZoomIndex = short(index);
}

} // namespace qz::ledger
