-- Grid printing settings of the ledger reports.
--
-- tblPrintInfo: the page setup of a grid printout, one row per key. fKind 0
-- keys a multi-column ledger definition (fTypeId its id), fKind 1 a print
-- type (fTypeId 2, 5 or 12, the printouts in sections); the two kinds never
-- share a row. Margins in twips, fOrientation 0 portrait, 1 landscape,
-- fPaperSize the paper code as text (9 A4; NULL reads as 9).
CREATE TABLE tblPrintInfo (
    fKind INTEGER NOT NULL,
    fTypeId INTEGER NOT NULL,
    fLeft NUMERIC(18,6),
    fRight NUMERIC(18,6),
    fTop NUMERIC(18,6),
    fBottom NUMERIC(18,6),
    fOrientation INTEGER,
    fPaperSize VARCHAR(20)
);
CREATE UNIQUE INDEX ux_tblPrintInfo ON tblPrintInfo (fKind, fTypeId);

-- tblPrintParam: page header, footers and title of the grid printout of a
-- print type (1 to 13). Every value is text; the sizes (points) and the
-- title's distance above the top margin (twips) are numbers written as text,
-- possibly with leading blanks. NULL reads as the default: empty texts, font
-- 宋体, header size 10, title size 15, title top 900.
CREATE TABLE tblPrintParam (
    fTypeId INTEGER NOT NULL,
    fHeaderLeft VARCHAR(255),
    fHeaderMiddle VARCHAR(255),
    fHeaderRight VARCHAR(255),
    fFooterLeft VARCHAR(255),
    fFooterMiddle VARCHAR(255),
    fFooterRight VARCHAR(255),
    fHeaderFontName VARCHAR(100),
    fHeaderFontSize VARCHAR(20),
    fTitleFontName VARCHAR(100),
    fTitleFontSize VARCHAR(20),
    fTitleTop VARCHAR(20)
);
CREATE UNIQUE INDEX ux_tblPrintParam ON tblPrintParam (fTypeId);

INSERT INTO tblPrintInfo (fKind, fTypeId, fLeft, fRight, fTop, fBottom, fOrientation, fPaperSize) VALUES (1, 2, 500, 500, 1240, 700, 0, '9');
INSERT INTO tblPrintInfo (fKind, fTypeId, fLeft, fRight, fTop, fBottom, fOrientation, fPaperSize) VALUES (1, 5, 500, 500, 1240, 700, 0, '9');
INSERT INTO tblPrintInfo (fKind, fTypeId, fLeft, fRight, fTop, fBottom, fOrientation, fPaperSize) VALUES (1, 12, 500, 500, 1240, 700, 0, '9');

INSERT INTO tblPrintParam (fTypeId, fHeaderRight, fFooterLeft, fFooterMiddle, fFooterRight) VALUES (1, '@TitleTip', '制表人：@fOperatorName', '第%d页 共@Pages页', '打印日期：@fDate');
INSERT INTO tblPrintParam (fTypeId, fHeaderRight, fFooterLeft, fFooterMiddle, fFooterRight) VALUES (2, '@TitleTip', '制表人：@fOperatorName', '第%d页 共@Pages页', '打印日期：@fDate');
INSERT INTO tblPrintParam (fTypeId, fHeaderRight, fFooterLeft, fFooterMiddle, fFooterRight) VALUES (3, '@TitleTip', '制表人：@fOperatorName', '第%d页 共@Pages页', '打印日期：@fDate');
INSERT INTO tblPrintParam (fTypeId, fHeaderRight, fFooterLeft, fFooterMiddle, fFooterRight) VALUES (4, '@TitleTip', '制表人：@fOperatorName', '第%d页 共@Pages页', '打印日期：@fDate');
INSERT INTO tblPrintParam (fTypeId, fHeaderRight, fFooterLeft, fFooterMiddle, fFooterRight) VALUES (5, '@TitleTip', '制表人：@fOperatorName', '第%d页 共@Pages页', '打印日期：@fDate');
INSERT INTO tblPrintParam (fTypeId, fHeaderRight, fFooterLeft, fFooterMiddle, fFooterRight) VALUES (6, '@TitleTip', '制表人：@fOperatorName', '第%d页 共@Pages页', '打印日期：@fDate');
INSERT INTO tblPrintParam (fTypeId, fHeaderRight, fFooterLeft, fFooterMiddle, fFooterRight) VALUES (7, '@TitleTip', '制表人：@fOperatorName', '第%d页 共@Pages页', '打印日期：@fDate');
INSERT INTO tblPrintParam (fTypeId, fHeaderRight, fFooterLeft, fFooterMiddle, fFooterRight) VALUES (8, '@TitleTip', '制表人：@fOperatorName', '第%d页 共@Pages页', '打印日期：@fDate');
INSERT INTO tblPrintParam (fTypeId, fHeaderRight, fFooterLeft, fFooterMiddle, fFooterRight) VALUES (9, '@TitleTip', '制表人：@fOperatorName', '第%d页 共@Pages页', '打印日期：@fDate');
INSERT INTO tblPrintParam (fTypeId, fHeaderRight, fFooterLeft, fFooterMiddle, fFooterRight) VALUES (10, '@TitleTip', '制表人：@fOperatorName', '第%d页 共@Pages页', '打印日期：@fDate');
INSERT INTO tblPrintParam (fTypeId, fHeaderRight, fFooterLeft, fFooterMiddle, fFooterRight) VALUES (11, '@TitleTip', '制表人：@fOperatorName', '第%d页 共@Pages页', '打印日期：@fDate');
INSERT INTO tblPrintParam (fTypeId, fHeaderRight, fFooterLeft, fFooterMiddle, fFooterRight) VALUES (12, '@TitleTip', '制表人：@fOperatorName', '第%d页 共@Pages页', '打印日期：@fDate');
INSERT INTO tblPrintParam (fTypeId, fHeaderRight, fFooterLeft, fFooterMiddle, fFooterRight) VALUES (13, '@TitleTip', '制表人：@fOperatorName', '第%d页 共@Pages页', '打印日期：@fDate');
