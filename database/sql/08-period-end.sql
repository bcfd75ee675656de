-- Posting and period end: the log of refused postings, the history of the
-- exchange-rate adjustments and the names of the voucher origins.

-- One row per posting or unposting refused for the voucher's own state: the
-- voucher's word and number and a short reason ("记 - 3未审核").
CREATE TABLE tblOperateLog (
    fDescription VARCHAR(255)
);

-- One row per balance row revalued by an exchange-rate adjustment voucher
-- (fInterId, its line fEntryId): the row's transaction-currency end balance
-- fYBAmount, the rate before (fRate1) and the new rate (fRate2), and the
-- balance at each rate (fEnd1, fEnd2, rounded to cents). Deleting the voucher
-- deletes its rows.
CREATE TABLE tblAdjustRateHistory (
    fYear INTEGER,
    fPeriod INTEGER,
    fInterId INTEGER NOT NULL,
    fEntryId INTEGER,
    fAccountId INTEGER,
    fCurrencyId INTEGER,
    fYBAmount NUMERIC(18,6),
    fRate1 NUMERIC(18,6),
    fRate2 NUMERIC(18,6),
    fEnd1 NUMERIC(18,6),
    fEnd2 NUMERIC(18,6)
);
CREATE INDEX ix_tblAdjustRateHistory ON tblAdjustRateHistory (fInterId);

-- The voucher origins (tblVoucher.fJZType) by name.
INSERT INTO tblJZType (fTypeId, fTypeName) VALUES (0, '手工凭证');
INSERT INTO tblJZType (fTypeId, fTypeName) VALUES (4, '结转损益');
INSERT INTO tblJZType (fTypeId, fTypeName) VALUES (5, '期末调汇');
INSERT INTO tblJZType (fTypeId, fTypeName) VALUES (7, '自动转账');
