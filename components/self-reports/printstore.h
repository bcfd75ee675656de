#pragma once
// What the print windows (preview, print dialog, page setup, header and
// footer editor) act on: the workbook that prints, the view that shows it
// (for its selected block), and the store of the report's page setup and
// header and footer. The report editor hands its sheet and the report's row
// of tblCWSelfReport; another caller may hand another store (the general
// ledger's sheet preview hands its tblReportPrintInfo row).
#include "platform/decimal/decimal.h"
#include "platform/sheet/workbook.h"

#include <QString>
#include <optional>

class QWidget;

namespace qz::sheet {
class SheetView;
}

namespace qz::selfreports {

// The page setup as a report stores it: margins in inches, the direction.
struct StoredPageSetup {
    Decimal top, bottom, left, right;
    bool portrait = true;
};

class PrintStore {
public:
    virtual ~PrintStore() = default;
    // The title of the messages.
    virtual QString title() const = 0;
    // The page setup the page-setup window opens with (the report's stored
    // one; another store may answer its sheet's); nothing when there is none
    // or the store could not be read (its message shown).
    virtual std::optional<StoredPageSetup> readPageSetup(QWidget* parent) = 0;
    // Stores the page setup; nothing when there is nowhere to store it.
    virtual void writePageSetup(QWidget* parent, const StoredPageSetup& setup) = 0;
    // The header (footer) as stored, placeholders unreplaced, and storing
    // it: false, with nothing changed, when the store cannot be opened (its
    // message shown); a failure after that is shown and the text is kept.
    virtual QString headerText(bool footer) const = 0;
    virtual bool writeHeaderText(QWidget* parent, bool footer, const QString& text) = 0;
    // The zoom entry (0 to 13) the page-setup window preselects, and keeping
    // the entry chosen when the window closes, by OK (confirmed) or not.
    virtual int zoomIndex() const = 0;
    virtual void keepZoomIndex(int index, bool confirmed) = 0;
};

struct PrintTarget {
    sheet::Workbook& book;
    sheet::SheetView* view = nullptr; // for the selected block; may be null
    PrintStore& store;
};

// The store of the report the editor holds: its row of tblCWSelfReport
// (noid = gReportId; nothing is stored while the id is 0), gHeaderText and
// gFooterText. Margins never stored read as 0.60 inch, the direction as
// portrait. The zoom entry is the library's gZoomIndex, "100%" until one
// is chosen, kept also when the page setup is cancelled.
class ReportPrintStore : public PrintStore {
public:
    QString title() const override;
    std::optional<StoredPageSetup> readPageSetup(QWidget* parent) override;
    void writePageSetup(QWidget* parent, const StoredPageSetup& setup) override;
    QString headerText(bool footer) const override;
    bool writeHeaderText(QWidget* parent, bool footer, const QString& text) override;
    int zoomIndex() const override;
    void keepZoomIndex(int index, bool confirmed) override;
};

} // namespace qz::selfreports
