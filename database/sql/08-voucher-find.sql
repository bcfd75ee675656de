-- Voucher find: the filter fields and list columns of the find window (type
-- 18, vouchers) and the saved condition schemes.

-- Filter fields offered in the find window's condition grid: fTitleName the
-- name shown, fFieldName the column of vWVoucher compared, fNumType 1 number,
-- 2 text, 3 date; fItemClassId 0 a plain field, 7 a unit, 8 an account, 10 a
-- currency, any other the accounting-item class (or basic-data type) whose
-- picker supplies the value; fNumberName 0 a picked value is entered as its
-- code, 1 as its name. Rows numbered 1, 2, 3 ... per type.
CREATE TABLE tblFindInfoEntry2 (
    fTypeId INTEGER NOT NULL,
    fEntryId INTEGER NOT NULL,
    fTitleName VARCHAR(50) NOT NULL,
    fFieldName VARCHAR(50) NOT NULL,
    fNumType INTEGER NOT NULL,
    fItemClassId INTEGER NOT NULL,
    fNumberName INTEGER NOT NULL
);
CREATE UNIQUE INDEX ux_tblFindInfoEntry2 ON tblFindInfoEntry2 (fTypeId, fEntryId);

-- Columns of the voucher list: fFieldName the column of vWVoucher, fTitleName
-- the heading, fAlign the list grid's alignment code, fDataFormat the display
-- format (empty: none), fIsMerge 1 a voucher-header column shown on a
-- voucher's first line only (these rows come first), fIsSum 1 totalled.
CREATE TABLE tblFindInfoEntry (
    fTypeId INTEGER NOT NULL,
    fEntryId INTEGER NOT NULL,
    fFieldName VARCHAR(50) NOT NULL,
    fTitleName VARCHAR(50) NOT NULL,
    fAlign INTEGER NOT NULL,
    fDataFormat VARCHAR(50),
    fIsMerge INTEGER NOT NULL,
    fIsSum INTEGER NOT NULL
);
CREATE UNIQUE INDEX ux_tblFindInfoEntry ON tblFindInfoEntry (fTypeId, fEntryId);

-- Saved condition schemes of the find window, shared by all users:
-- fInterId from the counter "tblProject", fType the document type (18),
-- fIsDefault 1 the default scheme "默认方案" the window creates.
CREATE TABLE tblProject (
    fInterId INTEGER NOT NULL,
    fType INTEGER NOT NULL,
    fName VARCHAR(80),
    fItemClassId INTEGER,
    fIsDefault INTEGER NOT NULL
);
CREATE UNIQUE INDEX ux_tblProject ON tblProject (fInterId);

-- The condition rows of a scheme: fLine the grid row, f1col to f8col the
-- texts of grid columns 1 to 8 (and/or, field shown, field, field type,
-- operator, SQL operator, value, class id).
CREATE TABLE tblProjectEntry (
    fInterId INTEGER NOT NULL,
    fType INTEGER NOT NULL,
    fLine INTEGER NOT NULL,
    f1col VARCHAR(255),
    f2col VARCHAR(255),
    f3col VARCHAR(255),
    f4col VARCHAR(255),
    f5col VARCHAR(255),
    f6col VARCHAR(255),
    f7col VARCHAR(255),
    f8col VARCHAR(255)
);
CREATE INDEX ix_tblProjectEntry ON tblProjectEntry (fInterId, fLine);

-- Sort-order rows of a scheme; nothing writes them, rewriting the default
-- scheme deletes its rows.
CREATE TABLE tblProjectOrder (
    fInterId INTEGER NOT NULL,
    fType INTEGER,
    fLine INTEGER,
    fFieldName VARCHAR(50),
    fOrder INTEGER
);
CREATE INDEX ix_tblProjectOrder ON tblProjectOrder (fInterId);

-- Filter fields of vouchers.
INSERT INTO tblFindInfoEntry2 (fTypeId, fEntryId, fTitleName, fFieldName, fNumType, fItemClassId, fNumberName) VALUES (18, 1, '日期', 'fdate', 3, 0, 0);
INSERT INTO tblFindInfoEntry2 (fTypeId, fEntryId, fTitleName, fFieldName, fNumType, fItemClassId, fNumberName) VALUES (18, 2, '凭证字', 'fKeyname', 2, 0, 0);
INSERT INTO tblFindInfoEntry2 (fTypeId, fEntryId, fTitleName, fFieldName, fNumType, fItemClassId, fNumberName) VALUES (18, 3, '凭证号', 'fNum', 1, 0, 0);
INSERT INTO tblFindInfoEntry2 (fTypeId, fEntryId, fTitleName, fFieldName, fNumType, fItemClassId, fNumberName) VALUES (18, 4, '凭证顺序号', 'fSequence', 1, 0, 0);
INSERT INTO tblFindInfoEntry2 (fTypeId, fEntryId, fTitleName, fFieldName, fNumType, fItemClassId, fNumberName) VALUES (18, 5, '摘要', 'fExp', 2, 0, 0);
INSERT INTO tblFindInfoEntry2 (fTypeId, fEntryId, fTitleName, fFieldName, fNumType, fItemClassId, fNumberName) VALUES (18, 6, '科目代码', 'fAccountIdNumber', 2, 8, 0);
INSERT INTO tblFindInfoEntry2 (fTypeId, fEntryId, fTitleName, fFieldName, fNumType, fItemClassId, fNumberName) VALUES (18, 7, '科目名称', 'fAccountIdName', 2, 8, 1);
INSERT INTO tblFindInfoEntry2 (fTypeId, fEntryId, fTitleName, fFieldName, fNumType, fItemClassId, fNumberName) VALUES (18, 8, '币别', 'fCurrencyIdName', 2, 10, 1);
INSERT INTO tblFindInfoEntry2 (fTypeId, fEntryId, fTitleName, fFieldName, fNumType, fItemClassId, fNumberName) VALUES (18, 9, '借方金额', 'fJF', 1, 0, 0);
INSERT INTO tblFindInfoEntry2 (fTypeId, fEntryId, fTitleName, fFieldName, fNumType, fItemClassId, fNumberName) VALUES (18, 10, '贷方金额', 'fDF', 1, 0, 0);
INSERT INTO tblFindInfoEntry2 (fTypeId, fEntryId, fTitleName, fFieldName, fNumType, fItemClassId, fNumberName) VALUES (18, 11, '原币金额', 'fYBAmount', 1, 0, 0);
INSERT INTO tblFindInfoEntry2 (fTypeId, fEntryId, fTitleName, fFieldName, fNumType, fItemClassId, fNumberName) VALUES (18, 12, '数量', 'fQty', 1, 0, 0);
INSERT INTO tblFindInfoEntry2 (fTypeId, fEntryId, fTitleName, fFieldName, fNumType, fItemClassId, fNumberName) VALUES (18, 13, '单价', 'fPrice', 1, 0, 0);
INSERT INTO tblFindInfoEntry2 (fTypeId, fEntryId, fTitleName, fFieldName, fNumType, fItemClassId, fNumberName) VALUES (18, 14, '计量单位', 'fUnitIdName', 2, 7, 1);
INSERT INTO tblFindInfoEntry2 (fTypeId, fEntryId, fTitleName, fFieldName, fNumType, fItemClassId, fNumberName) VALUES (18, 15, '结算方式', 'fJSIdName', 2, 0, 0);
INSERT INTO tblFindInfoEntry2 (fTypeId, fEntryId, fTitleName, fFieldName, fNumType, fItemClassId, fNumberName) VALUES (18, 16, '结算号', 'fSerialNo', 2, 0, 0);
INSERT INTO tblFindInfoEntry2 (fTypeId, fEntryId, fTitleName, fFieldName, fNumType, fItemClassId, fNumberName) VALUES (18, 17, '客户', 'hsxmName1', 2, 1, 1);
INSERT INTO tblFindInfoEntry2 (fTypeId, fEntryId, fTitleName, fFieldName, fNumType, fItemClassId, fNumberName) VALUES (18, 18, '供应商', 'hsxmName1', 2, 2, 1);
INSERT INTO tblFindInfoEntry2 (fTypeId, fEntryId, fTitleName, fFieldName, fNumType, fItemClassId, fNumberName) VALUES (18, 19, '部门', 'hsxmName1', 2, 5, 1);
INSERT INTO tblFindInfoEntry2 (fTypeId, fEntryId, fTitleName, fFieldName, fNumType, fItemClassId, fNumberName) VALUES (18, 20, '职员', 'hsxmName1', 2, 9, 1);
INSERT INTO tblFindInfoEntry2 (fTypeId, fEntryId, fTitleName, fFieldName, fNumType, fItemClassId, fNumberName) VALUES (18, 21, '制单人', 'fOperatorName', 2, 0, 0);
INSERT INTO tblFindInfoEntry2 (fTypeId, fEntryId, fTitleName, fFieldName, fNumType, fItemClassId, fNumberName) VALUES (18, 22, '审核人', 'fCheckerName', 2, 0, 0);
INSERT INTO tblFindInfoEntry2 (fTypeId, fEntryId, fTitleName, fFieldName, fNumType, fItemClassId, fNumberName) VALUES (18, 23, '过账人', 'fPosterName', 2, 0, 0);
INSERT INTO tblFindInfoEntry2 (fTypeId, fEntryId, fTitleName, fFieldName, fNumType, fItemClassId, fNumberName) VALUES (18, 24, '附件数', 'fFJNum', 1, 0, 0);
INSERT INTO tblFindInfoEntry2 (fTypeId, fEntryId, fTitleName, fFieldName, fNumType, fItemClassId, fNumberName) VALUES (18, 25, '参考信息', 'fReference', 2, 0, 0);

-- Columns of the voucher list: the voucher-header columns first.
INSERT INTO tblFindInfoEntry (fTypeId, fEntryId, fFieldName, fTitleName, fAlign, fDataFormat, fIsMerge, fIsSum) VALUES (18, 1, 'fdate', '日期', 1, 'yyyy-MM-dd', 1, 0);
INSERT INTO tblFindInfoEntry (fTypeId, fEntryId, fFieldName, fTitleName, fAlign, fDataFormat, fIsMerge, fIsSum) VALUES (18, 2, 'fPeriods', '会计期间', 1, '', 1, 0);
INSERT INTO tblFindInfoEntry (fTypeId, fEntryId, fFieldName, fTitleName, fAlign, fDataFormat, fIsMerge, fIsSum) VALUES (18, 3, 'fKeyNum', '凭证字号', 1, '', 1, 0);
INSERT INTO tblFindInfoEntry (fTypeId, fEntryId, fFieldName, fTitleName, fAlign, fDataFormat, fIsMerge, fIsSum) VALUES (18, 4, 'fExp', '摘要', 1, '', 0, 0);
INSERT INTO tblFindInfoEntry (fTypeId, fEntryId, fFieldName, fTitleName, fAlign, fDataFormat, fIsMerge, fIsSum) VALUES (18, 5, 'fAccountIdNumber', '科目代码', 1, '', 0, 0);
INSERT INTO tblFindInfoEntry (fTypeId, fEntryId, fFieldName, fTitleName, fAlign, fDataFormat, fIsMerge, fIsSum) VALUES (18, 6, 'fAccountIdAllName', '科目名称', 1, '', 0, 0);
INSERT INTO tblFindInfoEntry (fTypeId, fEntryId, fFieldName, fTitleName, fAlign, fDataFormat, fIsMerge, fIsSum) VALUES (18, 7, 'fCurrencyIdName', '币别', 1, '', 0, 0);
INSERT INTO tblFindInfoEntry (fTypeId, fEntryId, fFieldName, fTitleName, fAlign, fDataFormat, fIsMerge, fIsSum) VALUES (18, 8, 'fRate', '汇率', 7, '0.0000', 0, 0);
INSERT INTO tblFindInfoEntry (fTypeId, fEntryId, fFieldName, fTitleName, fAlign, fDataFormat, fIsMerge, fIsSum) VALUES (18, 9, 'fYBAmount', '原币金额', 7, '#,##0.00', 0, 0);
INSERT INTO tblFindInfoEntry (fTypeId, fEntryId, fFieldName, fTitleName, fAlign, fDataFormat, fIsMerge, fIsSum) VALUES (18, 10, 'fJF', '借方', 7, '#,##0.00', 0, 1);
INSERT INTO tblFindInfoEntry (fTypeId, fEntryId, fFieldName, fTitleName, fAlign, fDataFormat, fIsMerge, fIsSum) VALUES (18, 11, 'fDF', '贷方', 7, '#,##0.00', 0, 1);
INSERT INTO tblFindInfoEntry (fTypeId, fEntryId, fFieldName, fTitleName, fAlign, fDataFormat, fIsMerge, fIsSum) VALUES (18, 12, 'fUnitIdName', '单位', 1, '', 0, 0);
INSERT INTO tblFindInfoEntry (fTypeId, fEntryId, fFieldName, fTitleName, fAlign, fDataFormat, fIsMerge, fIsSum) VALUES (18, 13, 'fQty', '数量', 7, '#,##0.00', 0, 0);
INSERT INTO tblFindInfoEntry (fTypeId, fEntryId, fFieldName, fTitleName, fAlign, fDataFormat, fIsMerge, fIsSum) VALUES (18, 14, 'fPrice', '单价', 7, '#,##0.00', 0, 0);
INSERT INTO tblFindInfoEntry (fTypeId, fEntryId, fFieldName, fTitleName, fAlign, fDataFormat, fIsMerge, fIsSum) VALUES (18, 15, 'fJSIdName', '结算方式', 1, '', 0, 0);
INSERT INTO tblFindInfoEntry (fTypeId, fEntryId, fFieldName, fTitleName, fAlign, fDataFormat, fIsMerge, fIsSum) VALUES (18, 16, 'fSerialNo', '结算号', 1, '', 0, 0);
INSERT INTO tblFindInfoEntry (fTypeId, fEntryId, fFieldName, fTitleName, fAlign, fDataFormat, fIsMerge, fIsSum) VALUES (18, 17, 'fOperatorName', '制单', 1, '', 0, 0);
INSERT INTO tblFindInfoEntry (fTypeId, fEntryId, fFieldName, fTitleName, fAlign, fDataFormat, fIsMerge, fIsSum) VALUES (18, 18, 'fCheckerName', '审核', 1, '', 0, 0);
INSERT INTO tblFindInfoEntry (fTypeId, fEntryId, fFieldName, fTitleName, fAlign, fDataFormat, fIsMerge, fIsSum) VALUES (18, 19, 'fPosterName', '过账', 1, '', 0, 0);
INSERT INTO tblFindInfoEntry (fTypeId, fEntryId, fFieldName, fTitleName, fAlign, fDataFormat, fIsMerge, fIsSum) VALUES (18, 20, 'fJZTypeName', '机制凭证', 1, '', 0, 0);
INSERT INTO tblFindInfoEntry (fTypeId, fEntryId, fFieldName, fTitleName, fAlign, fDataFormat, fIsMerge, fIsSum) VALUES (18, 21, 'fFJNum', '附件数', 7, '', 0, 0);
