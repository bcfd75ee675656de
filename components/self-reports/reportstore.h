#pragma once
// The storage of self-defined reports: a report is one row of
// tblCWSelfReport (its name, last saver and time, the whole workbook as a
// ".ss7" file, the page setup) and, from its first save, one right row
// "RSelf" + noid in the right tree. Every routine here owns its SQL, opens
// the library's connection for its work and reports its own failures
// (warning icon, the library's title); callers add no message to a false
// answer.
#include "components/self-reports/reportstate.h"
#include "platform/sheet/workbook.h"

#include <QString>

namespace qz::selfreports {

// The longest report name: tblCWSelfReport.fName (and the right's name).
inline constexpr int kReportNameLength = 100;

// The folder of the right tree that holds the reports' rights.
inline constexpr int kReportRightParent = 521;

enum class LoadOutcome {
    Loaded,
    Failed,          // nothing read (no connection, no row, a database error)
    SheetUnreadable, // the row was read but its sheet could not be: the name is filled,
                     // the workbook left as it was, and saving is refused
};

// The right code of a report in the right tree: "RSelf" followed by its id.
QString reportRightCode(qint64 id);

// Without leading and trailing ASCII blanks (no other character counts as
// one): report names and the formula bar.
QString trimBlanks(const QString& s);

// The values of the header and footer placeholders as the finance program
// last set them for this user (QzCW, ParamValue: Value1 the end date, Value2
// the company, Value3 the operator, Value4 the print date).
sheet::PlaceholderValues userPlaceholders();

// What the editor holds before a report is loaded, and all that a new
// report holds: no header or footer (none kept from the report held before,
// none in the sheet) and the user's placeholder values.
void startReport(ReportState& state, sheet::Workbook& book);

// Fills name and the workbook (sheet, margins in twips, orientation, the
// header and footer as stored with the per-user placeholder values) from
// the row of state.reportId, and the state's header and footer texts.
LoadOutcome loadReport(ReportState& state, sheet::Workbook& book, QString& name);

// Adds the report row and its right row in one transaction; sets
// state.reportId on success.
bool insertReport(ReportState& state, const QString& name, const sheet::Workbook& book);

// Replaces the row of state.reportId, keeping its page setup, header and
// footer; the right row stays as it is.
bool updateReport(ReportState& state, const QString& name, const sheet::Workbook& book);

enum class SaveOutcome {
    Saved,
    RunMode,         // refused in run mode
    EmptyName,       // the name is blanks only: the caller puts the focus in the name box
    SheetUnreadable, // the loaded sheet was unreadable: nothing written
    Failed,          // the save failed (its message was shown)
};

// The editor's save command: the checks, then insertReport or updateReport
// with their messages.
SaveOutcome saveReport(ReportState& state, const QString& name, const sheet::Workbook& book);

} // namespace qz::selfreports
