-- Voucher lines: fInterId the voucher, fEntryId the line number, fOrderId
-- the display order; fJF / fDF debit and credit in the base currency,
-- fYBAmount the amount in the line's currency; fUnitId, fJSId, fDetailId 0
-- when the line has none.
CREATE TABLE tblVoucherEntry (
    fInterId INTEGER NOT NULL,
    fEntryId INTEGER NOT NULL,
    fOrderId INTEGER,
    fExp VARCHAR(255),
    fAccountId INTEGER,
    fCurrencyId INTEGER,
    fRate NUMERIC(18,6),
    fYBAmount NUMERIC(18,6),
    fUnitId INTEGER,
    fPrice NUMERIC(18,6),
    fQty NUMERIC(18,6),
    fJF NUMERIC(18,6),
    fDF NUMERIC(18,6),
    fJSId INTEGER,
    fSerialNo VARCHAR(50),
    fDetailId INTEGER,
    fCashFlow INTEGER
);
CREATE INDEX ix_tblVoucherEntry_voucher ON tblVoucherEntry (fInterId);
CREATE INDEX ix_tblVoucherEntry_account ON tblVoucherEntry (fAccountId);
