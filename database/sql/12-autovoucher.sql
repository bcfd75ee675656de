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
