/*
 * Connects the print windows to the report the editor holds. The page setup is read from and
 * written to the row of reportId in tblCWSelfReport, each call opening the connection for itself.
 * Header and footer texts are answered from the shared module state, and a change goes to both the
 * state and the row. The zoom entry lives in the state alone.
 */
#include "components/self-reports/printstore.h"

#include "components/self-reports/reportstate.h"
#include "platform/db/recordset.h"

namespace qz::selfreports {

namespace {

const Decimal kNeverStored = *Decimal::parse(QStringLiteral("0.6"));

} // namespace

QString ReportPrintStore::title() const
{
    return reportState().session.title;
}

std::optional<StoredPageSetup> ReportPrintStore::readPageSetup(QWidget* parent)
{
    ReportState& st = reportState();
    common::ScopedSession s(st.session, parent);
    if (!s)
        return std::nullopt;
    std::optional<StoredPageSetup> out;
    s.run([&](db::Connection& c) {
        const db::Recordset rs = c.query(
            QStringLiteral("SELECT fTop, fBottom, fLeft, fRight, fDirection FROM tblCWSelfReport WHERE noid = ?"),
            {st.reportId});
        // With no row the result stays empty, so the caller sees the same answer as when the
        // connection fails.
        if (rs.isEmpty())
            return;
        // Each margin falls back on its own: a row with only fTop filled gives that value and 0.6
        // for the other three.
        auto margin = [&](const char* column) {
            const QString f = QString::fromLatin1(column);
            return rs.isNull(0, f) ? kNeverStored : rs.toDecimal(0, f);
        };
        // NULL or 1 means portrait; any other number means landscape.
        out = StoredPageSetup{margin("fTop"), margin("fBottom"), margin("fLeft"), margin("fRight"),
                              rs.isNull(0, QStringLiteral("fDirection")) || rs.toInt(0, QStringLiteral("fDirection")) == 1};
    });
    return out;
}

void ReportPrintStore::writePageSetup(QWidget* parent, const StoredPageSetup& p)
{
    ReportState& st = reportState();
    common::ScopedSession s(st.session, parent);
    if (!s)
        return;
    s.run([&](db::Connection& c) {
        c.execute(QStringLiteral("UPDATE tblCWSelfReport SET fTop = ?, fBottom = ?, fLeft = ?, fRight = ?, "
                                 "fDirection = ? WHERE noid = ?"),
                  {QVariant::fromValue(p.top), QVariant::fromValue(p.bottom), QVariant::fromValue(p.left),
                   QVariant::fromValue(p.right), p.portrait ? 1 : 0, st.reportId});
    });
}

QString ReportPrintStore::headerText(bool footer) const
{
    const ReportState& st = reportState();
    return footer ? st.footerText : st.headerText;
}

bool ReportPrintStore::writeHeaderText(QWidget* parent, bool footer, const QString& text)
{
    ReportState& st = reportState();
    common::ScopedSession s(st.session, parent);
    if (!s)
        return false;
    (footer ? st.footerText : st.headerText) = text;
    s.run([&](db::Connection& c) {
        // A null QString would be bound as SQL NULL, so it is replaced by the empty text.
        c.execute(footer ? QStringLiteral("UPDATE tblCWSelfReport SET fFooter = ? WHERE noid = ?")
                         : QStringLiteral("UPDATE tblCWSelfReport SET fHeader = ? WHERE noid = ?"),
                  {text.isNull() ? QStringLiteral("") : text, st.reportId});
    });
    return true;
}

int ReportPrintStore::zoomIndex() const
{
    const int kept = reportState().zoomIndex;
    // Only a negative value means no choice yet, so a kept entry 0 is answered as 0, not as 2.
    return kept < 0 ? 2 : kept;
}

void ReportPrintStore::keepZoomIndex(int index, bool confirmed)
{
    Q_UNUSED(confirmed);
    reportState().zoomIndex = index;
}

} // namespace qz::selfreports
