-- The new rates of the exchange-rate adjustment being run, one row per
-- foreign currency: the adjustment window empties and refills the table right
-- before it calls sp_WQ_adjustRate, which reads it. One table for every user
-- of the account set; a currency appears once.
CREATE TABLE tblAdjustRateCurrencyTemp (
    fCurrencyId INTEGER NOT NULL,
    fRate NUMERIC(18,6)
);
CREATE UNIQUE INDEX ux_tblAdjustRateCurrencyTemp ON tblAdjustRateCurrencyTemp (fCurrencyId);
