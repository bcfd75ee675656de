-- Balances that posting keeps, one row per year, period, account, currency
-- and item combination. Amounts are debit-positive; the end of a row is the
-- beginning plus the debit minus the credit (fEndBal, fEndBalYB and fEndQty
-- stay 0). The YB columns hold the lines' transaction currency.
CREATE TABLE tblAccountBal (
    fYear INTEGER NOT NULL,
    fPeriod INTEGER NOT NULL,
    fAccountId INTEGER NOT NULL,
    fCurrencyId INTEGER NOT NULL,
    fDetailId INTEGER NOT NULL DEFAULT 0,
    fBegBal NUMERIC(18,6),
    fInAmount NUMERIC(18,6),
    fOutAmount NUMERIC(18,6),
    fYearInAmount NUMERIC(18,6),
    fYearOutAmount NUMERIC(18,6),
    fEndBal NUMERIC(18,6),
    fBegBalYB NUMERIC(18,6),
    fInAmountYB NUMERIC(18,6),
    fOutAmountYB NUMERIC(18,6),
    fYearInAmountYB NUMERIC(18,6),
    fYearOutAmountYB NUMERIC(18,6),
    fEndBalYB NUMERIC(18,6)
);
CREATE UNIQUE INDEX ux_tblAccountBal ON tblAccountBal (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId);
CREATE INDEX ix_tblAccountBal_account ON tblAccountBal (fAccountId);

-- Quantities in the account's unit of measure, for the lines' own accounts.
CREATE TABLE tblQtyBalance (
    fYear INTEGER NOT NULL,
    fPeriod INTEGER NOT NULL,
    fAccountId INTEGER NOT NULL,
    fCurrencyId INTEGER NOT NULL,
    fDetailId INTEGER NOT NULL DEFAULT 0,
    fBeginQty NUMERIC(18,6),
    fInQty NUMERIC(18,6),
    fOutQty NUMERIC(18,6),
    fYearInQty NUMERIC(18,6),
    fYearOutQty NUMERIC(18,6),
    fEndQty NUMERIC(18,6)
);
CREATE UNIQUE INDEX ux_tblQtyBalance ON tblQtyBalance (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId);
CREATE INDEX ix_tblQtyBalance_account ON tblQtyBalance (fAccountId);
