-- Automatic transfer definitions: one header per definition (fInterId the
-- largest id plus one; fKey the voucher word of the vouchers made from it;
-- fPeriod the transfer periods as typed, e.g. "1,2,3"; fExeDate when a
-- voucher was last made from it) and its lines (fEntryId the editor's grid
-- row; fDC 1 debit, -1 credit, 0 chosen by the figure; fType the transfer
-- method; fbl the ratio in percent; fDetailId the item combination).
CREATE TABLE tblAutoVoucher (
    fInterId INTEGER NOT NULL,
    fName VARCHAR(100),
    fPeriod VARCHAR(100),
    fKey INTEGER,
    fExeDate TIMESTAMP
);
CREATE UNIQUE INDEX ux_tblAutoVoucher ON tblAutoVoucher (fInterId);
CREATE INDEX ix_tblAutoVoucher_key ON tblAutoVoucher (fKey);

CREATE TABLE tblAutoVoucherEntry (
    fInterId INTEGER NOT NULL,
    fEntryId INTEGER NOT NULL,
    fExp VARCHAR(255),
    fAccountId INTEGER,
    fCurrencyId INTEGER,
    fDC INTEGER,
    fType VARCHAR(20),
    fbl NUMERIC(18,6),
    fQtyFormula VARCHAR(60),
    fYBAmountFormula VARCHAR(60),
    fAmountFormula VARCHAR(60),
    fDetailId INTEGER
);
CREATE UNIQUE INDEX ux_tblAutoVoucherEntry ON tblAutoVoucherEntry (fInterId, fEntryId);

-- The definition view: one row per line (a definition without lines has
-- none), the header repeated on every line, beside the word's name and the
-- code and name of the line's account and currency. The lines are joined to
-- their header; word, currency and account are outer joins, so a line whose
-- reference is gone is still listed: a missing account or currency reads as
-- empty texts, a missing word as NULL.
CREATE VIEW vwAutoVoucher AS
SELECT a.fInterId AS finterid,
       b.fEntryId AS fentryid,
       COALESCE(b.fExp, '') AS fExp,
       a.fName AS fname,
       a.fPeriod AS fperiod,
       a.fKey AS fkey,
       k.fName AS fKeyname,
       b.fYBAmountFormula AS fYBAmountFormula,
       b.fQtyFormula AS fQtyFormula,
       b.fAmountFormula AS fAmountFormula,
       b.fCurrencyId AS fCurrencyid,
       b.fbl AS fbl,
       b.fType AS ftype,
       b.fDC AS fdc,
       b.fDetailId AS fdetailid,
       b.fAccountId AS faccountid,
       COALESCE(d.fNumber, '') AS fAccountIdNumber,
       COALESCE(d.fName, '') AS fAccountIdname,
       COALESCE(c.fNumber, '') AS fCurrencyIdnumber,
       COALESCE(c.fName, '') AS fCurrencyIdName
FROM tblAutoVoucher a
INNER JOIN tblAutoVoucherEntry b ON b.fInterId = a.fInterId
LEFT OUTER JOIN tblCurrency c ON c.fItemId = b.fCurrencyId
LEFT OUTER JOIN tblVoucherKey k ON k.fItemId = a.fKey
LEFT OUTER JOIN tblAccount d ON d.fItemId = b.fAccountId;
