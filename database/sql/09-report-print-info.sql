-- tblReportPrintInfo: the page setup of the general ledger's sheet
-- printout, one row per layout (fType 1 base currency, 2 a foreign
-- currency). fHeader and fFooter are code texts of the sheet printout's
-- header and footer; the margins are inches; fOrientation 1 portrait,
-- 0 landscape. NULL reads as: empty texts, 0.5 inch on top, 0.75 inch left,
-- right and bottom, landscape.
CREATE TABLE tblReportPrintInfo (
    fType INTEGER NOT NULL,
    fHeader VARCHAR(4000),
    fFooter VARCHAR(4000),
    fTop NUMERIC(18,6),
    fLeft NUMERIC(18,6),
    fRight NUMERIC(18,6),
    fBottom NUMERIC(18,6),
    fOrientation INTEGER
);
CREATE UNIQUE INDEX ux_tblReportPrintInfo ON tblReportPrintInfo (fType);

INSERT INTO tblReportPrintInfo (fType, fHeader, fFooter, fTop, fLeft, fRight, fBottom, fOrientation) VALUES (1, '', '', 0.5, 0.75, 0.75, 0.75, 0);
INSERT INTO tblReportPrintInfo (fType, fHeader, fFooter, fTop, fLeft, fRight, fBottom, fOrientation) VALUES (2, '', '', 0.5, 0.75, 0.75, 0.75, 0);
