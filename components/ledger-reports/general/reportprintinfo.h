#pragma once
// The page setup of the general ledger's sheet printout, kept in
// tblReportPrintInfo: one row per layout (fType 1 base currency, 2 a foreign
// currency) with the header and footer code texts, the four margins in
// inches and the orientation (1 portrait, 0 landscape).
//
// TblReportPrintInfoStore is what the self-defined reports' print windows
// store into when they act on the ledger's sheet: the page setup opens with
// the sheet's own margins and orientation, the header and footer editor
// with the sheet's texts; both store into the row gReportPrintInfoType,
// writing the row when it is missing. The zoom entry is gPreviewZoomIndex,
// set only when the page setup is confirmed.
#include "components/self-reports/printstore.h"
#include "platform/db/connection.h"

namespace qz::sheet {
class Workbook;
struct PrintSettings;
}

namespace qz::ledger {

// What a missing value of a row stands for.
inline constexpr int kReportPrintTopTwips = 720;   // 0.5 inch
inline constexpr int kReportPrintSideTwips = 1080; // 0.75 inch (left, right, bottom)

// Sets the header, footer, margins and orientation of a sheet's print
// settings from the row fType of tblReportPrintInfo, a NULL value as its
// default (empty texts, 0.5 inch on top, 0.75 inch elsewhere, landscape);
// without the row the settings stay and false is answered. Throws DbError.
bool applyReportPrintInfo(db::Connection& conn, short type, sheet::PrintSettings& settings);

class TblReportPrintInfoStore : public selfreports::PrintStore {
public:
    explicit TblReportPrintInfoStore(sheet::Workbook& sheet) : sheet_(sheet) {}

    QString title() const override;
    std::optional<selfreports::StoredPageSetup> readPageSetup(QWidget* parent) override;
    void writePageSetup(QWidget* parent, const selfreports::StoredPageSetup& setup) override;
    QString headerText(bool footer) const override;
    bool writeHeaderText(QWidget* parent, bool footer, const QString& text) override;
    int zoomIndex() const override;
    void keepZoomIndex(int index, bool confirmed) override;

private:
    sheet::Workbook& sheet_;
};

} // namespace qz::ledger
