-- Settings, company card and accounting calendars of an account set.

-- One row per numbered setting (at most one per code); fValue holds the
-- value as text.
CREATE TABLE tblSystemInfo (
    fTypeId INTEGER NOT NULL,
    fName VARCHAR(100),
    fValue VARCHAR(255),
    fDescription VARCHAR(255)
);
CREATE UNIQUE INDEX ux_tblSystemInfo_type ON tblSystemInfo (fTypeId);

-- The company card: at most one row.
CREATE TABLE tblStockInfo (
    fOrgName VARCHAR(200),
    fAddress VARCHAR(200),
    fPhone VARCHAR(100),
    fLinker VARCHAR(100),
    fPost VARCHAR(50),
    fEmail VARCHAR(100)
);

-- Accounting calendars: fTypeId 1 finance, 2 logistics; fEndDate is the
-- first day of the next period.
CREATE TABLE tblPeriod (
    fTypeId INTEGER NOT NULL,
    fYear INTEGER NOT NULL,
    fPeriod INTEGER NOT NULL,
    fStartDate TIMESTAMP,
    fEndDate TIMESTAMP
);
CREATE UNIQUE INDEX ux_tblPeriod ON tblPeriod (fTypeId, fYear, fPeriod);
