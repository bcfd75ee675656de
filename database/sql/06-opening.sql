-- Opening balances: one row per account, item combination (0 the account's
-- own row) and currency. Balances are kept on the account's own side;
-- fQty1/fQty2, fYBAmount1/2, fAmount1/2 the debit and credit turnover of the
-- year before the start period; fSYAmount/fSYAmount1 the actual
-- profit-and-loss amount of that time, in the row's and the base currency.
CREATE TABLE tblAccountInit (
    fAccountId INTEGER NOT NULL,
    fDetailId INTEGER NOT NULL DEFAULT 0,
    fCurrencyId INTEGER NOT NULL,
    fQty NUMERIC(18,6),
    fQty1 NUMERIC(18,6),
    fQty2 NUMERIC(18,6),
    fYBAmount NUMERIC(18,6),
    fYBAmount1 NUMERIC(18,6),
    fYBAmount2 NUMERIC(18,6),
    fAmount NUMERIC(18,6),
    fAmount1 NUMERIC(18,6),
    fAmount2 NUMERIC(18,6),
    fSYAmount NUMERIC(18,6),
    fSYAmount1 NUMERIC(18,6)
);
CREATE UNIQUE INDEX ux_tblAccountInit ON tblAccountInit (fAccountId, fDetailId, fCurrencyId);
