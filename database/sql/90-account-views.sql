-- Views of the chart of accounts. They come after every table they read.

-- The tree of the account management window: classes (level 1), types under
-- their class (level 2), then every account with sub-accounts at its own
-- level + 2, a top-level one under its type, a deeper one under its parent.
-- Type ids and account ids share fGroupId. Readers order by fLevel.
CREATE VIEW vAccountType AS
SELECT t.fGroupId AS fGroupId,
       t.fName AS fName,
       CASE WHEN t.fGroupId < 10 THEN 1 ELSE 2 END AS fLevel,
       CASE WHEN t.fGroupId > 10 THEN t.fTypeId ELSE 0 END AS fParentId,
       CAST('' AS VARCHAR(80)) AS fNumber
FROM tblAccountType t
UNION ALL
SELECT a.fItemId AS fGroupId,
       a.fName AS fName,
       a.fLevel + 2 AS fLevel,
       CASE WHEN a.fLevel = 1 THEN a.fGroupId ELSE a.fParentId END AS fParentId,
       a.fNumber AS fNumber
FROM tblAccount a
WHERE a.fDetail = 0;

-- The account list with its display texts.
CREATE VIEW vAccount AS
SELECT a.fItemId AS fItemId,
       a.fNumber AS fNumber,
       a.fLevel AS fLevel,
       a.fDetail AS fDetail,
       a.fParentId AS fParentId,
       a.fRootId AS fRootId,
       a.f1 AS f1,
       a.f2 AS f2,
       a.f3 AS f3,
       a.f4 AS f4,
       a.f5 AS f5,
       a.f6 AS f6,
       a.fGroupId AS fGroupId,
       a.fDC AS fDC,
       a.fCurrencyId AS fCurrencyId,
       a.fAdjustRate AS fAdjustRate,
       a.fName AS fName,
       COALESCE(a.fHelpNumber, '') AS fHelpNumber,
       t.fName AS fGroupIdname,
       CASE WHEN a.fDC = 1 THEN '借方' ELSE '贷方' END AS fDCName,
       CASE WHEN a.fCurrencyId = -1 THEN '不核算' WHEN a.fCurrencyId = 0 THEN '所有币别' ELSE c.fName END AS fCurrencyIdname,
       a.fFullName AS fFullName,
       CASE WHEN a.fAdjustRate = 1 THEN '是' ELSE '否' END AS fAdjustRatename,
       CASE WHEN a.f1 = 1 THEN '是' ELSE '否' END AS f1Name,
       CASE WHEN a.f2 = 1 THEN '是' ELSE '否' END AS f2Name,
       CASE WHEN COALESCE(a.fUnitGroupId, 0) = 0 THEN ''
            ELSE substr(COALESCE(g.fName, ''), 1, 60) || '-' || substr(COALESCE(u.fName, ''), 1, 60) END AS fUnitIdName,
       CASE WHEN a.f3 = 1 THEN '是' ELSE '否' END AS f3name,
       CASE WHEN a.f4 = 1 THEN '是' ELSE '否' END AS f4name,
       CASE WHEN a.f5 = 1 THEN '是' ELSE '否' END AS f5name,
       CASE WHEN a.f6 = 1 THEN '是' ELSE '否' END AS f6name,
       CASE WHEN a.fIsLock = 0 THEN '否' ELSE '是' END AS fIsLockName,
       a.fIsLock AS fIsLock
FROM tblAccount a
LEFT OUTER JOIN tblAccountType t ON t.fGroupId = a.fGroupId
LEFT OUTER JOIN tblCurrency c ON c.fItemId = a.fCurrencyId
LEFT OUTER JOIN tblItem g ON g.fItemId = a.fUnitGroupId
LEFT OUTER JOIN tblMeasureUnit u ON u.fItemId = a.fMeasureUnitId;
