-- Multi-column ledger definitions.
--
-- tblMultiCols: one row per definition. fName is stored trimmed and unique
-- without regard to letter case. fTypeId 0: the columns are accounts;
-- otherwise the columns are items of the accounting-item class fTypeId
-- (fItemClassId holds the same value). fAccountId is the main account, 0
-- when none. New ids are the largest plus one, the first being 2. The page
-- setup of a definition is its tblPrintInfo row of kind 0.
CREATE TABLE tblMultiCols (
    fInterId INTEGER NOT NULL,
    fName VARCHAR(100) NOT NULL,
    fTypeId INTEGER,
    fAccountId INTEGER,
    fItemClassId INTEGER
);
CREATE UNIQUE INDEX ux_tblMultiCols ON tblMultiCols (fInterId);
CREATE UNIQUE INDEX ux_tblMultiCols_name ON tblMultiCols (lower(fName));

-- tblMultiColsEntry: the amount columns of a definition, numbered 1 to n in
-- the order of the editor's list. fDC 1 a debit column, anything else a
-- credit column; fItemId the account (fTypeId 0) or the item of the column.
CREATE TABLE tblMultiColsEntry (
    fInterId INTEGER NOT NULL,
    fEntryId INTEGER NOT NULL,
    fDC INTEGER,
    fItemId INTEGER
);
CREATE UNIQUE INDEX ux_tblMultiColsEntry ON tblMultiColsEntry (fInterId, fEntryId);
