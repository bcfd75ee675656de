-- Self-defined financial reports: one row per report, its whole sheet in
-- fFileContent and the page setup it prints with (NULL: 0.6-inch margins,
-- portrait, no header or footer).
CREATE TABLE tblCWSelfReport (
    noid INTEGER NOT NULL,
    fName VARCHAR(100),
    fDate TIMESTAMP,
    fIsShow INTEGER,
    fBillerId INTEGER,
    fFileContent BLOB,
    fTop NUMERIC(18,6),
    fBottom NUMERIC(18,6),
    fLeft NUMERIC(18,6),
    fRight NUMERIC(18,6),
    fDirection INTEGER,
    fHeader VARCHAR(4000),
    fFooter VARCHAR(4000)
);
