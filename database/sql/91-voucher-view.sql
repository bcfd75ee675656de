-- The voucher line view: one row per voucher line, the header repeated on
-- every line, beside the codes and names of what the line refers to. The
-- lines are joined (a voucher without lines has no row); everything else is
-- an outer join, so a line whose account, currency, word, unit, settlement
-- method, users or origin is missing is still listed. It comes after every
-- table it reads. The settlement method's code and name are those of its
-- item (class 6) in tblItem.
CREATE VIEW vWVoucher AS
SELECT v.fInterId AS finterid,
       e.fEntryId AS fentryid,
       e.fOrderId AS forderid,
       v.fDate AS fdate,
       v.fDate1 AS fdate1,
       v.fYear AS fyear,
       v.fPeriod AS fperiod,
       v.fCancellation AS fcancellation,
       v.fStatus AS fStatus,
       v.fOperator AS fOperator,
       v.fKey AS fKey,
       v.fNum AS fNum,
       COALESCE(v.fSequence, 0) AS fSequence,
       COALESCE(e.fSerialNo, '') AS fSerialNo,
       v.fReference AS fReference,
       COALESCE(v.fPosted, 0) AS fposted,
       COALESCE(v.fFJNum, 0) AS fFJNum,
       COALESCE(e.fExp, '') AS fExp,
       e.fAccountId AS fAccountId,
       a.fNumber AS fAccountIdNumber,
       a.fName AS fAccountIdName,
       COALESCE(e.fJF, 0) AS fJF,
       COALESCE(e.fDF, 0) AS fDF,
       COALESCE(e.fPrice, 0) AS fPrice,
       COALESCE(e.fQty, 0) AS fQty,
       COALESCE(e.fYBAmount, 0) AS fYBAmount,
       e.fRate AS fRate,
       e.fCurrencyId AS fCurrencyid,
       c.fNumber AS fCurrencyIdNumber,
       c.fName AS fCurrencyIdName,
       CASE WHEN v.fStatus = 0 THEN '' ELSE '√' END AS fStatusName,
       CASE WHEN v.fPosted = 0 THEN '' ELSE '√' END AS fPostedName,
       COALESCE(k.fName, '') AS fKeyname,
       substr(COALESCE(k.fName, ''), 1, 50) || ' - ' || CAST(v.fNum AS VARCHAR(12)) AS fKeyNum,
       CAST(v.fYear AS VARCHAR(12)) || ',' || CAST(v.fPeriod AS VARCHAR(12)) AS fPeriods,
       COALESCE(e.fUnitId, 0) AS fUnitId,
       COALESCE(a.fUnitGroupId, 0) AS fUnitGroupId,
       COALESCE(u.fNumber, '') AS fUnitIdnumber,
       COALESCE(u.fName, '') AS fUnitIdName,
       COALESCE(uo.fUserName, '') AS fOperatorName,
       COALESCE(e.fJSId, 0) AS fjsid,
       COALESCE(s.fNumber, '') AS fJSIdNumber,
       COALESCE(s.fName, '') AS fJSIdName,
       CASE WHEN a.f3 = 1 OR a.f6 = 1 THEN 1 ELSE 0 END AS fCash,
       a.f4 AS f4,
       e.fDetailId AS fdetailid,
       COALESCE(e.fCashFlow, 0) AS fCashFlow,
       COALESCE(uc.fUserName, '') AS fCheckerName,
       COALESCE(up.fUserName, '') AS fPosterName,
       substr(COALESCE(a.fNumber, ''), 1, 60) || '  --  ' || substr(COALESCE(a.fFullName, ''), 1, 200) AS fShowFullName,
       a.fIsLock AS fislock,
       COALESCE(v.fEntryCount, 0) AS fEntryCount,
       COALESCE(v.fAmountSum, 0) AS fAmountSum,
       CASE WHEN ROUND(e.fJF, 6) <> 0 THEN '借' ELSE '贷' END AS fDCName,
       hsxmNumber(e.fDetailId) AS hsxmNumber,
       hsxmName(e.fDetailId) AS hsxmName,
       hsxmNumber1(e.fDetailId) AS hsxmNumber1,
       hsxmName1(e.fDetailId) AS hsxmName1,
       a.fFullName || hsxmAll(e.fDetailId) AS fAccountIdAllName,
       COALESCE(v.fJZType, 0) AS fJZType,
       COALESCE(j.fTypeName, '') AS fJZTypeName,
       a.fCurrencyId AS fAccountCurrencyId,
       a.f2 AS f2,
       a.fIsLock AS fAccountLock,
       a.fDC AS fDC
FROM tblVoucher v
INNER JOIN tblVoucherEntry e ON e.fInterId = v.fInterId
LEFT OUTER JOIN tblAccount a ON a.fItemId = e.fAccountId
LEFT OUTER JOIN tblCurrency c ON c.fItemId = e.fCurrencyId
LEFT OUTER JOIN tblVoucherKey k ON k.fItemId = v.fKey
LEFT OUTER JOIN tblMeasureUnit u ON u.fItemId = e.fUnitId
LEFT OUTER JOIN tblUser uo ON uo.fUserId = v.fOperator
LEFT OUTER JOIN tblItem s ON s.fItemId = e.fJSId
LEFT OUTER JOIN tblUser uc ON uc.fUserId = v.fChecker
LEFT OUTER JOIN tblUser up ON up.fUserId = v.fPoster
LEFT OUTER JOIN tblJZType j ON j.fTypeId = v.fJZType;
