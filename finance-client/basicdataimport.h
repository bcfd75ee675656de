#pragma once
// The basic-data import: the run over the data rows of a loaded sheet and the
// routines that store one row each (a detail item, an item group, a unit
// group, a unit). Each row opens the finance program's connection itself
// (openDB, which shows its own message when that fails), stores the row in a
// transaction of its own and closes the connection again; a row that cannot
// be stored leaves nothing behind and tells why in strErrorText. The run
// shows no message box: failed rows become lines of the error list.
//
// Values are converted here, by field type, before they reach a statement:
// currency and number to exact decimals, dates to days, text within its
// column's length; a value that does not convert fails the row with the
// field's caption + "输入不正确". References are looked up by name (the
// lowest id when names repeat); a name that matches nothing stores 0.
#include "finance-client/basicdatakinds.h"
#include "platform/office/workbookreader.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class QWidget;

namespace qz::finance::basicdata {

// What a run works on: the wizard's choices.
struct ImportJob {
    DataKind kind;
    int importMode = 1;               // intImportMode: 1 append, 0 overwrite
    QVector<FieldLine> fields;        // the field list; the run assigns the sheet columns
    const office::SheetData* sheet = nullptr; // row 0 is the header row (sheet row 1)
    QWidget* parent = nullptr;        // the window openDB's message belongs to
    QString strErrorText;             // why the last row failed
};

// The rows routines; sheetRow counts from 1 (the header row). Code and name
// arrive trimmed and not empty.
bool importBasicInfo(ImportJob& job, const QString& code, const QString& name, int sheetRow);
bool importItemGroup(ImportJob& job, const QString& code, const QString& name);
bool importUnitGroup(ImportJob& job, const QString& code, const QString& name);
bool importMeasureUnit(ImportJob& job, const QString& code, const QString& name, int sheetRow);

// What the run tells the window while it works.
struct RunHooks {
    std::function<void(const QString&)> status;        // the status line
    std::function<void(const QString&)> errorLine;     // one line for the error list
    std::function<void(int done, int total)> progress; // after each data row
    std::function<void()> pump;                        // pending window messages
};

struct RunOutcome {
    bool started = false; // false: refused before the first row
    int total = 0;        // last sheet row holding data - 1
    int correct = 0;
    int failed = 0;
};

// The refusal of a run whose first three field lines lack a sheet column.
inline constexpr char kTooFewColumns[] = "引入的数据列不足,至少需要三列!";

// The run: assigns the included columns to the field lines, then hands every
// data row with a code and a name to its row routine and reports as it goes.
// Refused (nothing run) when the code, name or third line has no column.
RunOutcome importSheet(ImportJob& job, const QVector<ColumnLine>& columns, const RunHooks& hooks = {});

// The number (from 1) of the sheet's last row holding a text; 0 for none.
int lastDataRow(const office::SheetData& sheet);

} // namespace qz::finance::basicdata
