#pragma once
// The stored settings of grid printing, and all SQL on them:
// - tblPrintInfo: the page setup of a printout under (kind, key): kind 0 a
//   multi-column ledger definition, kind 1 a print type (the printouts in
//   sections). No row: margins 500, 500, 1240, 700 twips (left, right, top,
//   bottom), portrait, A4.
// - tblPrintParam: page header, footers, their font, the title's font and
//   its distance above the top margin, per print type. Every value is text;
//   NULL, a blank font name and a size or distance that is empty, not a
//   number or out of range read as the default (宋体, 10, 15, 900), so what
//   prints and what the settings window shows are the same.
// Both tables are saved by upsert on their key: a setting is never dropped
// for want of a row.
#include "platform/report/pagesetup.h"

#include <QString>
#include <optional>

namespace qz::db {
class Connection;
}

namespace qz::ledger {

enum class PageKind { MultiColumn = 0, PrintType = 1 };

// The page setup stored under a key, or the default one. A paper size that
// is not a whole number throws a DbError describing it.
report::PageSetup readPageSetup(db::Connection& c, PageKind kind, int key);
void savePageSetup(db::Connection& c, PageKind kind, int key, const report::PageSetup& setup);

struct PrintParam {
    QString headerLeft, headerMiddle, headerRight;
    QString footerLeft, footerMiddle, footerRight;
    QString headerFontName = QStringLiteral("宋体");
    double headerFontSize = 10;
    QString titleFontName = QStringLiteral("宋体");
    double titleFontSize = 15;
    int titleTop = 900;
};

// The settings as they are saved: every value a text, as typed or shown.
struct PrintParamTexts {
    QString headerLeft, headerMiddle, headerRight;
    QString footerLeft, footerMiddle, footerRight;
    QString titleTop;
    QString headerFontName, headerFontSize, titleFontName, titleFontSize;
};

// The settings of a print type; the defaults for a type without a row.
PrintParam readPrintParam(db::Connection& c, int printType);
void savePrintParam(db::Connection& c, int printType, const PrintParamTexts& texts);

// A stored size in points: blanks around a number from 5 to 72; otherwise
// the default.
double printFontSize(const QString& text, double fallback);
// A stored distance in twips: blanks around a number from 0 to 32767,
// rounded; otherwise the default.
int printTitleTop(const QString& text, int fallback = 900);

// The operator's user name in tblUser; nothing when the id names no user.
std::optional<QString> operatorName(db::Connection& c, const QString& loginUserId);

} // namespace qz::ledger
