-- Template vouchers: named voucher patterns grouped by category, loaded into
-- a new voucher by voucher entry. They are never posted, audited or numbered.

-- Categories: fItemId the largest id plus one (2 for the first), fName
-- trimmed and unique without regard to letter case, so two desktops saving
-- one name at once cannot both store it.
CREATE TABLE tblModuleVoucherType (
    fItemId INTEGER NOT NULL,
    fName VARCHAR(255) NOT NULL
);
CREATE UNIQUE INDEX ux_tblModuleVoucherType ON tblModuleVoucherType (fItemId);
CREATE UNIQUE INDEX ux_tblModuleVoucherType_name ON tblModuleVoucherType (lower(fName));

-- Template headers: fInterId from the counter "tblModuleVoucherType"; fName
-- trimmed, never empty, may repeat; fTypeId the category; fVoucherKey the
-- voucher word (tblVoucherKey); fFJNum the number of attachments.
CREATE TABLE tblModuleVoucher (
    fInterId INTEGER NOT NULL,
    fName VARCHAR(255),
    fTypeId INTEGER,
    fVoucherKey INTEGER,
    fFJNum INTEGER
);
CREATE UNIQUE INDEX ux_tblModuleVoucher ON tblModuleVoucher (fInterId);
CREATE INDEX ix_tblModuleVoucher_type ON tblModuleVoucher (fTypeId);

-- Template lines: fEntryId the editor's grid row the line stood in (gaps
-- where rows were empty); fAccountId always set; currency, unit and
-- settlement method 0 when none; amounts 0 when none and need not balance.
-- f1 to f5: the line's accounting items as five comma lists of equal length
-- (class names, class ids, item ids, item codes, item names), element k of
-- each belonging to the k-th class of the account; empty without classes.
CREATE TABLE tblModuleVoucherEntry (
    fInterId INTEGER NOT NULL,
    fEntryId INTEGER NOT NULL,
    fExp VARCHAR(255),
    fAccountId INTEGER,
    fCurrencyId INTEGER,
    fRate NUMERIC(18,6),
    fYBAmount NUMERIC(18,6),
    fMeasureUnitId INTEGER,
    fPrice NUMERIC(18,6),
    fQty NUMERIC(18,6),
    fJF NUMERIC(18,6),
    fDF NUMERIC(18,6),
    fJSId INTEGER,
    fSerialNo VARCHAR(50),
    f1 VARCHAR(4000),
    f2 VARCHAR(4000),
    f3 VARCHAR(4000),
    f4 VARCHAR(4000),
    f5 VARCHAR(4000)
);
CREATE UNIQUE INDEX ux_tblModuleVoucherEntry ON tblModuleVoucherEntry (fInterId, fEntryId);
-- The chart of accounts asks whether a template line names an account.
CREATE INDEX ix_tblModuleVoucherEntry_account ON tblModuleVoucherEntry (fAccountId);

-- The template view (模式凭证视图): one row per template line (a template
-- without lines has none), the header repeated on every line, beside the
-- names of what the line refers to. Word, account, unit, currency and
-- settlement method are outer joins, so a line whose reference is gone is
-- still listed: a missing unit or settlement method reads as empty texts, a
-- missing currency as NULL. The settlement method's code and name are those
-- of its item of class 6. fCash follows the voucher view: a cash (f3) or
-- cash-equivalent (f6) account.
CREATE VIEW vWMSVoucher AS
SELECT a.fInterId AS finterid,
       a.fName AS fname,
       a.fTypeId AS fTypeid,
       a.fVoucherKey AS fVoucherKey,
       a.fFJNum AS fFJNum,
       b.fEntryId AS fentryid,
       b.fExp AS fexp,
       b.fAccountId AS faccountId,
       b.fCurrencyId AS fcurrencyId,
       b.fRate AS fRate,
       b.fYBAmount AS fYBAmount,
       b.fQty AS fQty,
       b.fMeasureUnitId AS fMeasureUnitId,
       b.fPrice AS fPrice,
       b.fJF AS fJF,
       b.fDF AS fDF,
       b.fJSId AS fJSId,
       b.fSerialNo AS fSerialNo,
       COALESCE(b.f1, '') AS fA1,
       COALESCE(b.f2, '') AS fA2,
       COALESCE(b.f3, '') AS fA3,
       COALESCE(b.f4, '') AS fA4,
       COALESCE(b.f5, '') AS fA5,
       c.fName AS fVoucherKeyName,
       d.fName AS fAccountidName,
       d.fNumber AS fAccountIdNumber,
       COALESCE(e.fNumber, '') AS fMeasureUnitIdNumber,
       COALESCE(e.fName, '') AS fMeasureUnitIdName,
       d.fUnitGroupId AS fUnitGroupId,
       g.fNumber AS fCurrencyidNumber,
       g.fName AS fCurrencyidName,
       CASE WHEN d.f3 = 1 OR d.f6 = 1 THEN 1 ELSE 0 END AS fCash,
       d.f4 AS f4,
       COALESCE(h.fNumber, '') AS fJSIdNumber,
       COALESCE(h.fName, '') AS fJSIdName,
       d.fCurrencyId AS fAccountCurrencyId,
       d.f2 AS f2,
       d.fIsLock AS fAccountLock,
       d.fDC AS fDC
FROM tblModuleVoucher a
INNER JOIN tblModuleVoucherEntry b ON b.fInterId = a.fInterId
LEFT OUTER JOIN tblVoucherKey c ON c.fItemId = a.fVoucherKey
LEFT OUTER JOIN tblAccount d ON d.fItemId = b.fAccountId
LEFT OUTER JOIN tblMeasureUnit e ON e.fItemId = b.fMeasureUnitId
LEFT OUTER JOIN tblCurrency g ON g.fItemId = b.fCurrencyId
LEFT OUTER JOIN tblItem h ON h.fItemId = b.fJSId AND h.fItemClassId = 6;
