#pragma once
// The inventory client's check of a code typed into an entry grid (the
// opening stock): the record of an item class with that code, through the
// one lookup of common/itemlookup.h. Its results are module-level values that
// every successful lookup writes and the caller reads right after the call.
#include <QString>

class QWidget;

namespace qz::inventory {

struct ItemLookupResults {
    QString gItemId;
    QString gItemNumber;   // the code as stored
    QString gItemName;
    // Goods (class 3) only; other classes leave them as they were.
    QString gItemModel;
    QString gUnitId;       // the default unit; empty when none
    QString gUnitNumber;
    QString gUnitName;
    QString gUnitParentId; // the item's unit group
};

ItemLookupResults& itemLookup();

// Finds the record of classId (goods, units of unitGroup when it is not 0,
// or any other class's unlocked detail items) whose code is code. True after
// a find, which writes the results; false when none was found (no message,
// results untouched), the connection failed (openDB's message) or an error
// occurred (its description, critical, msgTitle).
bool checkItemNumber(short classId, const QString& code, qint32 unitGroup = 0, QWidget* parent = nullptr);

} // namespace qz::inventory
