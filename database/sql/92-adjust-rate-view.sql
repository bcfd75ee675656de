-- The history of the exchange-rate adjustments read back for its report: one
-- row per tblAdjustRateHistory row, whatever is missing around it (every join
-- left outer), with the voucher's word and number ("记-12"; NULL when the
-- voucher or its word is gone), the currency's name, and the account's code,
-- own name and balance side (1 debit, -1 credit).
CREATE VIEW vWAdjustRateHistory AS
SELECT h.fYear AS fYear,
       h.fPeriod AS fPeriod,
       h.fInterId AS fInterId,
       h.fEntryId AS fEntryId,
       h.fAccountId AS fAccountId,
       h.fCurrencyId AS fCurrencyId,
       h.fYBAmount AS fYBAmount,
       h.fRate1 AS fRate1,
       h.fRate2 AS fRate2,
       h.fEnd1 AS fEnd1,
       h.fEnd2 AS fEnd2,
       k.fName || '-' || CAST(v.fNum AS VARCHAR(10)) AS fKeyName,
       c.fName AS fCurrencyname,
       a.fNumber AS fAccountIdNumber,
       a.fName AS fAccountIdName,
       a.fDC AS fDC
FROM tblAdjustRateHistory h
LEFT JOIN tblVoucher v ON v.fInterId = h.fInterId
LEFT JOIN tblVoucherKey k ON k.fItemId = v.fKey
LEFT JOIN tblCurrency c ON c.fItemId = h.fCurrencyId
LEFT JOIN tblAccount a ON a.fItemId = h.fAccountId;
