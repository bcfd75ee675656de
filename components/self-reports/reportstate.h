#pragma once
// The module state of the self-defined report library: what init handed
// over, the library's connection, and the report the editor holds.
#include "common/dbsession.h"

#include <QString>

namespace qz::selfreports {

struct ReportState {
    // gConnectionString and gTitle live in the session.
    common::DbSession session;
    QString loginUserId; // gLoginUserId
    QString appPath;     // gAppPath

    qint64 reportId = 0;       // gReportId: 0 while the report has no row
    bool reportStored = false; // gReportStored
    bool runMode = false;      // gRunMode
    QString headerText;        // gHeaderText: as stored, placeholders unreplaced
    QString footerText;        // gFooterText

    // The editor shows formula texts: no function is evaluated.
    bool formulasShown = false;
    // The stored sheet could not be read when the report was loaded: a save
    // would replace it by what the editor shows, so saving is refused.
    bool sheetUnreadable = false;

    // The cell a dialog of the editor acts on (gTargetRow, gTargetCol) and
    // the page "设置表格信息" was given on (gTargetSheet, counted from 0).
    int targetRow = 0;
    int targetCol = 0;
    int targetSheet = 0;
    // The zoom choice the page-setup window keeps between its openings
    // (gZoomIndex); -1: none, the window starts from its default.
    int zoomIndex = -1;
};

// The one state of the process, kept from one component instance to the next.
ReportState& reportState();

} // namespace qz::selfreports
