-- Self-defined financial reports.
CREATE TABLE tblCWSelfReport (
    noid INTEGER NOT NULL,
    fName VARCHAR(100)
);
