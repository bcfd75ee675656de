-- Balances, one row per year, period, account, currency and item combination
-- in each table (item combination 0 on the rows of parent accounts). Amounts
-- are debit-positive; the end of a row is the beginning plus the debit minus
-- the credit (fEndBal, fEndBalYB and fEndQty stay 0). The year columns
-- include the period's turnover. Only the initialisation and its undoing,
-- posting and unposting, the period close and reopen and the profit-and-loss
-- transfer write them; no figure is ever NULL.

-- Amounts in the base currency and, in the YB columns, in the lines'
-- transaction currency.
CREATE TABLE tblAccountBal (
    fYear INTEGER NOT NULL,
    fPeriod INTEGER NOT NULL,
    fAccountId INTEGER NOT NULL,
    fCurrencyId INTEGER NOT NULL,
    fDetailId INTEGER NOT NULL DEFAULT 0,
    fBegBal NUMERIC(18,6) NOT NULL DEFAULT 0,
    fInAmount NUMERIC(18,6) NOT NULL DEFAULT 0,
    fOutAmount NUMERIC(18,6) NOT NULL DEFAULT 0,
    fYearInAmount NUMERIC(18,6) NOT NULL DEFAULT 0,
    fYearOutAmount NUMERIC(18,6) NOT NULL DEFAULT 0,
    fEndBal NUMERIC(18,6) NOT NULL DEFAULT 0,
    fBegBalYB NUMERIC(18,6) NOT NULL DEFAULT 0,
    fInAmountYB NUMERIC(18,6) NOT NULL DEFAULT 0,
    fOutAmountYB NUMERIC(18,6) NOT NULL DEFAULT 0,
    fYearInAmountYB NUMERIC(18,6) NOT NULL DEFAULT 0,
    fYearOutAmountYB NUMERIC(18,6) NOT NULL DEFAULT 0,
    fEndBalYB NUMERIC(18,6) NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX ux_tblAccountBal ON tblAccountBal (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId);
CREATE INDEX ix_tblAccountBal_account ON tblAccountBal (fAccountId);

-- Quantities in the account's unit of measure, for the lines' own accounts
-- only.
CREATE TABLE tblQtyBalance (
    fYear INTEGER NOT NULL,
    fPeriod INTEGER NOT NULL,
    fAccountId INTEGER NOT NULL,
    fCurrencyId INTEGER NOT NULL,
    fDetailId INTEGER NOT NULL DEFAULT 0,
    fBeginQty NUMERIC(18,6) NOT NULL DEFAULT 0,
    fInQty NUMERIC(18,6) NOT NULL DEFAULT 0,
    fOutQty NUMERIC(18,6) NOT NULL DEFAULT 0,
    fYearInQty NUMERIC(18,6) NOT NULL DEFAULT 0,
    fYearOutQty NUMERIC(18,6) NOT NULL DEFAULT 0,
    fEndQty NUMERIC(18,6) NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX ux_tblQtyBalance ON tblQtyBalance (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId);
CREATE INDEX ix_tblQtyBalance_account ON tblQtyBalance (fAccountId);

-- The actual amounts of profit-and-loss accounts (types 500 to 599), own
-- rows and parent rows alike: the turnover on the account's own side (debit
-- when fDC is 1, credit otherwise) of the period and of the year, in the base
-- currency and in the transaction currency (YB).
CREATE TABLE tblProfitAndLoss (
    fYear INTEGER NOT NULL,
    fPeriod INTEGER NOT NULL,
    fAccountId INTEGER NOT NULL,
    fCurrencyId INTEGER NOT NULL,
    fDetailId INTEGER NOT NULL DEFAULT 0,
    fAmount NUMERIC(18,6) NOT NULL DEFAULT 0,
    fYBAmount NUMERIC(18,6) NOT NULL DEFAULT 0,
    fYearAmount NUMERIC(18,6) NOT NULL DEFAULT 0,
    fYearYBAmount NUMERIC(18,6) NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX ux_tblProfitAndLoss ON tblProfitAndLoss (fYear, fPeriod, fAccountId, fCurrencyId, fDetailId);
CREATE INDEX ix_tblProfitAndLoss_account ON tblProfitAndLoss (fAccountId);
