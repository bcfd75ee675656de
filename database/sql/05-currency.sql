-- Currencies: id 1 is the base currency, written when the set is enabled;
-- other ids come from the counter "tblCurrency". fOperator "*" or "/" is
-- the conversion direction the editor shows.
CREATE TABLE tblCurrency (
    fItemId INTEGER NOT NULL,
    fNumber VARCHAR(20),
    fName VARCHAR(40),
    fExchangeRate NUMERIC(18,6),
    fScale INTEGER,
    fFixRate INTEGER,
    fIsLock INTEGER,
    fOperator VARCHAR(1)
);
CREATE UNIQUE INDEX ux_tblCurrency ON tblCurrency (fItemId);

-- Voucher words (凭证字): vouchers are numbered per word. fDeleted 1 a
-- disabled word, fStandard 1 the one default word, fLimitDC the box
-- "限制多借多贷凭证"; the six ranges are account ranges as typed, stored
-- and shown only. New ids come from the counter "tblVoucherKey" (start 3).
CREATE TABLE tblVoucherKey (
    fItemId INTEGER NOT NULL,
    fName VARCHAR(50),
    fDRange VARCHAR(255),
    fCRange VARCHAR(255),
    fDCRange VARCHAR(255),
    fNDRange VARCHAR(255),
    fNCRange VARCHAR(255),
    fNDCRange VARCHAR(255),
    fDeleted INTEGER DEFAULT 0,
    fStandard INTEGER DEFAULT 0,
    fLimitDC INTEGER DEFAULT 0
);
CREATE UNIQUE INDEX ux_tblVoucherKey ON tblVoucherKey (fItemId);

-- The words a new set starts with: 记 (the default) and 转.
INSERT INTO tblVoucherKey (fItemId, fName, fDRange, fCRange, fDCRange, fNDRange, fNCRange, fNDCRange, fDeleted, fStandard, fLimitDC) VALUES (1, '记', '', '', '', '', '', '', 0, 1, 0);
INSERT INTO tblVoucherKey (fItemId, fName, fDRange, fCRange, fDCRange, fNDRange, fNCRange, fNDCRange, fDeleted, fStandard, fLimitDC) VALUES (2, '转', '', '', '', '', '', '', 0, 0, 0);
