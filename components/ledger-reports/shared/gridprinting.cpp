/*
 * Turns result grids into print documents and hands them to the print windows. Both ways open a
 * session, read page setup, operator name and print texts into PrintInputs, make options of them
 * and copy the grid named "vsf1". printGridAs prints the form's grid as it stands, while
 * printGrid1As runs the report again for each entry and gathers one section per run. setDocument
 * comes last, so an earlier failure leaves the print window alone.
 */
#include "components/ledger-reports/shared/gridprinting.h"

#include "common/usersettings.h"
#include "components/ledger-reports/mdlmain.h"
#include "components/ledger-reports/shared/frmreportprint.h"
#include "components/ledger-reports/shared/printsettings.h"
#include "components/ledger-reports/shared/printtypes.h"
#include "platform/report/gridprint.h"
#include "platform/report/printpreview.h"
#include "platform/ui/listgrid.h"

#include <QLineEdit>

namespace qz::ledger {

namespace {

// What a printout reads from the database.
struct PrintInputs {
    report::PageSetup page;
    PrintParam param;
};

bool readInputs(common::ScopedSession& s, PageKind kind, int pageKey, int printType, PrintInputs& in)
{
    return s.run([&](db::Connection& c) {
        in.page = readPageSetup(c, kind, pageKey);
        // The name goes into the shared state, where codeValues picks it up, so this read must
        // come before printOptions. Without a matching user the previous name stays.
        if (const auto name = operatorName(c, state().gLoginUserId))
            state().gLoginUserName = *name;
        in.param = readPrintParam(c, printType);
    });
}

report::PrintCodeValues codeValues()
{
    report::PrintCodeValues v;
    v.operatorName = state().gLoginUserName;
    v.company = common::userValue(QStringLiteral("QzCommERP"), QStringLiteral("SystemSetup"), QStringLiteral("StockName"));
    v.titleTip = state().gReportTitleTip;
    return v;
}

report::GridPrintOptions printOptions(const PrintInputs& in, const QString& caption)
{
    const report::PrintCodeValues codes = codeValues();
    const PrintParam& p = in.param;
    report::GridPrintOptions o;
    o.page = in.page;
    o.headerLeft = report::fillPrintCodes(p.headerLeft, codes);
    o.headerMiddle = report::fillPrintCodes(p.headerMiddle, codes);
    o.headerRight = report::fillPrintCodes(p.headerRight, codes);
    o.footerLeft = report::fillPrintCodes(p.footerLeft, codes);
    o.footerMiddle = report::fillPrintCodes(p.footerMiddle, codes);
    o.footerRight = report::fillPrintCodes(p.footerRight, codes);
    o.footerPlacement = report::FooterPlacement::BelowGrid;
    o.headerFontName = p.headerFontName;
    o.headerFontSize = p.headerFontSize;
    o.title = caption;
    o.titleFontName = p.titleFontName;
    o.titleFontSize = p.titleFontSize;
    o.titleTop = p.titleTop;
    return o;
}

const ui::ListGrid* gridOf(const QWidget* form)
{
    // Searches the form's children at any depth; nullptr for a null form as well as for a form
    // without such a grid.
    return form ? form->findChild<const ui::ListGrid*>(QStringLiteral("vsf1")) : nullptr;
}

// The grid as it prints: its header cells on white.
ui::GridData printLook(const ui::ListGrid& grid)
{
    ui::GridData d = grid.data();
    d.setFixedBackColor(Qt::white);
    return d;
}

const QString kNoGrid = QStringLiteral("报表窗口中没有可打印的表格。");

} // namespace

bool printGridAs(QWidget* form, const QString& caption, int printType, int pageKey)
{
    auto s = state().scope(form);
    if (!s)
        return false;
    PrintInputs in;
    if (!readInputs(s, PageKind::MultiColumn, pageKey, printType, in))
        return false;
    const ui::ListGrid* grid = gridOf(form);
    if (!grid) {
        s.fail(kNoGrid);
        return false;
    }
    auto doc = std::make_shared<report::GridPrintDocument>(printLook(*grid), printOptions(in, caption));
    FrmReportPrint* w = frmReportPrint();
    w->setWindowTitle(caption);
    w->setDocument(std::move(doc), printType, pageKey);
    return true;
}

bool printGrid(QWidget* form, const QString& caption)
{
    // Takes the hand-over values once, at the call; a later rebuild passes its own to printGridAs.
    return printGridAs(form, caption, state().gReportType, state().gPrintInfoType);
}

bool printGrid1As(const QString& caption, int printType, QWidget* parent)
{
    const PrintTypeSource* source = printTypeSource(printType);
    if (!source || !source->sections())
        return false; // the report's windows are not there
    auto s = state().scope(parent);
    if (!s)
        return false;
    PrintInputs in;
    // The print type serves twice here, as the key of the page setup and as the key of the texts.
    if (!readInputs(s, PageKind::PrintType, printType, printType, in))
        return false;
    report::GridPrintOptions o = printOptions(in, caption); // "@TitleTip" as it stands before the first section
    o.lineColor = Qt::black;
    const int entries = source->entryCount();
    if (entries <= 0) {
        s.fail(QStringLiteral("没有要打印的科目或核算项目。"));
        return false;
    }
    QVector<report::GridSection> sections;
    for (int i = 0; i < entries; ++i) {
        // One failed entry ends the whole printout, and the sections gathered so far are dropped.
        if (!source->runEntry(i))
            return false;
        const ui::ListGrid* grid = gridOf(source->resultWindow());
        if (!grid) {
            s.fail(kNoGrid);
            return false;
        }
        // The grid is copied now because the next entry runs into the same window. Left and middle
        // header are the same for all sections; the right part is the subtitle this run has just
        // set.
        sections.append(report::GridSection{printLook(*grid), o.headerLeft, o.headerMiddle, state().gReportTitleTip});
    }
    auto doc = std::make_shared<report::GridPrintDocument>(sections, o);
    QStringList ends;
    for (int page : doc->sectionEnds())
        ends << QString::number(page);
    FrmReportPrint1* w = frmReportPrint1();
    w->setWindowTitle(caption);
    // Section ends 3 and 5 give ",3,5,", so each page number stands between two commas, the first
    // and last included.
    w->txt->setText(QLatin1Char(',') + ends.join(QLatin1Char(',')) + QLatin1Char(','));
    w->setDocument(std::move(doc), printType, printType);
    return true;
}

bool printGrid1(QWidget* form, const QString& caption)
{
    return printGrid1As(caption, state().gReportType, form);
}

} // namespace qz::ledger
