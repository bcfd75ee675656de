-- Vouchers: headers and lines, the item combinations the lines carry, the
-- numbering counters and the numbers freed by deleted vouchers.

-- Voucher headers. fInterId from the counter "tblVoucher"; fDate the voucher
-- date, fDate1 the business date; fYear / fPeriod the finance period that
-- holds fDate; fKey the word (tblVoucherKey); fNum the number within the
-- word and the numbering period, fSequence the running sequence of the
-- period (or year); fOperator, fChecker, fPoster user ids (0 none); fStatus 1
-- audited, fPosted 1 posted, fCancellation 1 cancelled; fJZType the origin
-- (0 entered by hand, 4 profit-and-loss transfer, 5 exchange adjustment,
-- 7 automatic transfer); fAmountSum and fEntryCount the debit total and line
-- count the voucher form writes. fModule, fDeleted, fChecked, fAutoChecked
-- and fHX are always 0.
CREATE TABLE tblVoucher (
    fInterId INTEGER NOT NULL,
    fDate TIMESTAMP,
    fDate1 TIMESTAMP,
    fYear INTEGER,
    fPeriod INTEGER,
    fKey INTEGER,
    fNum INTEGER,
    fSequence INTEGER,
    fOperator INTEGER,
    fChecker INTEGER DEFAULT 0,
    fPoster INTEGER DEFAULT 0,
    fFJNum INTEGER,
    fStatus INTEGER DEFAULT 0,
    fPosted INTEGER DEFAULT 0,
    fCancellation INTEGER DEFAULT 0,
    fReference VARCHAR(255),
    fJZType INTEGER DEFAULT 0,
    fAmountSum NUMERIC(18,6),
    fEntryCount INTEGER,
    fModule INTEGER DEFAULT 0,
    fDeleted INTEGER DEFAULT 0,
    fChecked INTEGER DEFAULT 0,
    fAutoChecked INTEGER DEFAULT 0,
    fHX INTEGER DEFAULT 0
);
CREATE UNIQUE INDEX ux_tblVoucher ON tblVoucher (fInterId);
CREATE INDEX ix_tblVoucher_number ON tblVoucher (fYear, fPeriod, fKey, fNum);
-- A period's lowest and highest voucher id, which bound its lines by account.
CREATE INDEX ix_tblVoucher_period ON tblVoucher (fYear, fPeriod, fInterId);

-- Voucher lines: fInterId the voucher, fEntryId the line number (the grid
-- row, so it may have gaps), fOrderId the display order; fJF / fDF debit and
-- credit in the base currency (a red amount negative), fYBAmount the amount
-- in the line's currency; fUnitId, fJSId, fDetailId 0 when the line has
-- none; fCashFlow 1 once cash-flow items were assigned.
CREATE TABLE tblVoucherEntry (
    fInterId INTEGER NOT NULL,
    fEntryId INTEGER NOT NULL,
    fOrderId INTEGER,
    fExp VARCHAR(255),
    fAccountId INTEGER,
    fCurrencyId INTEGER,
    fRate NUMERIC(18,6),
    fYBAmount NUMERIC(18,6),
    fUnitId INTEGER,
    fPrice NUMERIC(18,6),
    fQty NUMERIC(18,6),
    fJF NUMERIC(18,6),
    fDF NUMERIC(18,6),
    fJSId INTEGER,
    fSerialNo VARCHAR(50),
    fDetailId INTEGER,
    fCashFlow INTEGER
);
CREATE UNIQUE INDEX ux_tblVoucherEntry ON tblVoucherEntry (fInterId, fEntryId);
-- An account's lines in voucher order, narrowed to a range of voucher ids.
CREATE INDEX ix_tblVoucherEntry_account ON tblVoucherEntry (fAccountId, fInterId);

-- Item combinations: a detail id names a set of (item class, item) pairs,
-- at most one item per class, classes 1 to 19 only; 0 means no items.
-- tblItemDetailV holds one row per pair, tblItemDetailH one row per set with
-- the item of class n in column fn (NULL when class n is not in the set).
-- Ids come from the counter "tblItemDetailV"; combinations are never changed
-- or deleted. The expression index keeps one combination per set and finds
-- a set with one look-up (item ids are positive, so 0 stands for "class not
-- in the set").
CREATE TABLE tblItemDetailV (
    fDetailId INTEGER NOT NULL,
    fItemClassId INTEGER NOT NULL,
    fItemId INTEGER NOT NULL
);
CREATE INDEX ix_tblItemDetailV ON tblItemDetailV (fDetailId);

CREATE TABLE tblItemDetailH (
    fDetailId INTEGER NOT NULL,
    f1 INTEGER,
    f2 INTEGER,
    f3 INTEGER,
    f4 INTEGER,
    f5 INTEGER,
    f6 INTEGER,
    f7 INTEGER,
    f8 INTEGER,
    f9 INTEGER,
    f10 INTEGER,
    f11 INTEGER,
    f12 INTEGER,
    f13 INTEGER,
    f14 INTEGER,
    f15 INTEGER,
    f16 INTEGER,
    f17 INTEGER,
    f18 INTEGER,
    f19 INTEGER
);
CREATE UNIQUE INDEX ux_tblItemDetailH ON tblItemDetailH (fDetailId);
CREATE UNIQUE INDEX ux_tblItemDetailH_set ON tblItemDetailH (
    COALESCE(f1, 0), COALESCE(f2, 0), COALESCE(f3, 0), COALESCE(f4, 0), COALESCE(f5, 0),
    COALESCE(f6, 0), COALESCE(f7, 0), COALESCE(f8, 0), COALESCE(f9, 0), COALESCE(f10, 0),
    COALESCE(f11, 0), COALESCE(f12, 0), COALESCE(f13, 0), COALESCE(f14, 0), COALESCE(f15, 0),
    COALESCE(f16, 0), COALESCE(f17, 0), COALESCE(f18, 0), COALESCE(f19, 0));

-- Numbering counters, one row per year, period (0 while numbering by year)
-- and word: fNum1 the last number handed out for the word; on the word-0 row
-- fNum2 the last running sequence (on a word's row it rises with fNum1 and
-- nothing reads it). Rows are never deleted and never lowered.
CREATE TABLE tblVoucherNum (
    fYear INTEGER NOT NULL,
    fPeriod INTEGER NOT NULL,
    fVoucherKey INTEGER NOT NULL,
    fNum1 INTEGER,
    fNum2 INTEGER
);
CREATE UNIQUE INDEX ux_tblVoucherNum ON tblVoucherNum (fYear, fPeriod, fVoucherKey);

-- Numbers freed by deleted vouchers: the voucher's own year, period, word and
-- number. A row leaves when a voucher with that number is saved.
CREATE TABLE tblVoucherDelNum (
    fYear INTEGER NOT NULL,
    fPeriod INTEGER NOT NULL,
    fKey INTEGER NOT NULL,
    fNum INTEGER NOT NULL
);
CREATE INDEX ix_tblVoucherDelNum ON tblVoucherDelNum (fYear, fPeriod, fKey, fNum);

-- The voucher saves look up the finance period that holds a date.
CREATE INDEX ix_tblPeriod_start ON tblPeriod (fTypeId, fStartDate);

-- Names of the voucher origins (fJZType of tblVoucher), for display.
CREATE TABLE tblJZType (
    fTypeId INTEGER NOT NULL,
    fTypeName VARCHAR(50)
);
CREATE UNIQUE INDEX ux_tblJZType ON tblJZType (fTypeId);

-- The item texts of a combination: one segment per item, in class order;
-- "/[code]name" run together (hsxmAll), or names, "class,name", codes or
-- "class,code" joined by "/" (hsxmName, hsxmName1, hsxmNumber, hsxmNumber1).
-- Detail id 0 gives empty text; an id without items gives empty text from
-- hsxmAll and NULL from the others; an item whose code or name (as the
-- function uses it) is NULL makes the result NULL; at most 1000 characters.
-- hsxmText(id, kind) answers all five: kind 1 hsxmAll, 2 hsxmName,
-- 3 hsxmName1, 4 hsxmNumber, 5 hsxmNumber1. Declared here in PostgreSQL's
-- form; the embedded store, which keeps no functions, runs the same rules in
-- C++ (database/procedures/hsxm.cpp).
CREATE FUNCTION hsxmText(pDetailId INTEGER, pKind INTEGER) RETURNS VARCHAR AS $$
SELECT CASE WHEN pDetailId = 0 OR (pKind = 1 AND (pDetailId IS NULL OR COUNT(*) = 0)) THEN ''
            WHEN COUNT(*) = 0 OR COUNT(*) > COUNT(s.fSegment) THEN NULL
            ELSE substr(string_agg(s.fSegment, CASE WHEN pKind = 1 THEN '' ELSE '/' END ORDER BY s.fItemClassId), 1, 1000) END
FROM (SELECT v.fItemClassId,
             CASE pKind WHEN 1 THEN '/[' || i.fNumber || ']' || i.fName
                        WHEN 2 THEN i.fName
                        WHEN 3 THEN CAST(v.fItemClassId AS VARCHAR) || ',' || i.fName
                        WHEN 4 THEN i.fNumber
                        ELSE CAST(v.fItemClassId AS VARCHAR) || ',' || i.fNumber END AS fSegment
      FROM tblItemDetailV v JOIN tblItem i ON i.fItemId = v.fItemId
      WHERE v.fDetailId = pDetailId) s
$$ LANGUAGE sql STABLE;

CREATE FUNCTION hsxmAll(pDetailId INTEGER) RETURNS VARCHAR AS $$ SELECT hsxmText(pDetailId, 1) $$ LANGUAGE sql STABLE;
CREATE FUNCTION hsxmName(pDetailId INTEGER) RETURNS VARCHAR AS $$ SELECT hsxmText(pDetailId, 2) $$ LANGUAGE sql STABLE;
CREATE FUNCTION hsxmName1(pDetailId INTEGER) RETURNS VARCHAR AS $$ SELECT hsxmText(pDetailId, 3) $$ LANGUAGE sql STABLE;
CREATE FUNCTION hsxmNumber(pDetailId INTEGER) RETURNS VARCHAR AS $$ SELECT hsxmText(pDetailId, 4) $$ LANGUAGE sql STABLE;
CREATE FUNCTION hsxmNumber1(pDetailId INTEGER) RETURNS VARCHAR AS $$ SELECT hsxmText(pDetailId, 5) $$ LANGUAGE sql STABLE;
