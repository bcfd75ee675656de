-- Cash-flow items of the vouchers' cash lines.

-- The stored assignment: one row per assignment row of a cash line. A cash
-- line is the voucher's lines on one cash or cash-equivalent account
-- (fAccountId1) in one currency (fCurrencyId, 0 for lines without one); a
-- row names a counterpart line of the voucher (fEntryId, its account
-- fCashAccountId), the main and the supplementary cash-flow item (class 11;
-- fSubItemId 0 when there is none) and the amounts in the transaction and
-- the base currency.
CREATE TABLE tblCashFlow (
    fVoucherId INTEGER NOT NULL,
    fEntryId INTEGER,
    fCashAccountId INTEGER,
    fItemId INTEGER,
    fSubItemId INTEGER DEFAULT 0,
    fCurrencyId INTEGER DEFAULT 0,
    fYBAmount NUMERIC(18,6),
    fAmount NUMERIC(18,6),
    fAccountId1 INTEGER
);
CREATE INDEX ix_tblCashFlow ON tblCashFlow (fVoucherId, fAccountId1, fCurrencyId);

-- The working copy of the assignment window: the same columns, refreshed
-- from tblCashFlow each time the window loads a voucher.
CREATE TABLE tblCashFlow1 (
    fVoucherId INTEGER NOT NULL,
    fEntryId INTEGER,
    fCashAccountId INTEGER,
    fItemId INTEGER,
    fSubItemId INTEGER DEFAULT 0,
    fCurrencyId INTEGER DEFAULT 0,
    fYBAmount NUMERIC(18,6),
    fAmount NUMERIC(18,6),
    fAccountId1 INTEGER
);
CREATE INDEX ix_tblCashFlow1 ON tblCashFlow1 (fVoucherId, fAccountId1, fCurrencyId);

-- The stored assignment with the codes and names of the counterpart account
-- and of the items (NULL when the account or item is gone).
CREATE VIEW vCashFlowZD AS
SELECT f.fVoucherId AS fVoucherId,
       f.fEntryId AS fEntryId,
       f.fCashAccountId AS fcashaccountid,
       a.fNumber AS fcashAccountIdNumber,
       a.fFullName AS fCashAccountIdName,
       i.fNumber AS fItemIdNumber,
       i.fName AS fItemIdName,
       s.fNumber AS fSubItemIdNumber,
       s.fName AS fSubItemIdName,
       f.fYBAmount AS fYBAMount,
       f.fAmount AS fAMount,
       f.fAccountId1 AS fAccountId1,
       f.fItemId AS fitemid,
       f.fSubItemId AS fsubitemid,
       f.fCurrencyId AS fCurrencyId
FROM tblCashFlow f
LEFT JOIN tblAccount a ON a.fItemId = f.fCashAccountId
LEFT JOIN tblItem i ON i.fItemId = f.fItemId AND i.fItemClassId = 11
LEFT JOIN tblItem s ON s.fItemId = f.fSubItemId AND s.fItemClassId = 11;
