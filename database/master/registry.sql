-- Registry of account sets in the server's catalogue database.
CREATE TABLE tblTarnokInfo (
    fNumber VARCHAR(30),
    fName VARCHAR(100),
    fDescription VARCHAR(200),
    fDBName VARCHAR(200),
    fUserName VARCHAR(100),
    fPassword VARCHAR(50),
    fDate TIMESTAMP,
    fVersion VARCHAR(50),
    fInUse INTEGER,
    noid INTEGER
);

-- One row per set number and per code (codes compare without letter case).
CREATE UNIQUE INDEX IF NOT EXISTS uq_tarnok_noid ON tblTarnokInfo (noid);
CREATE UNIQUE INDEX IF NOT EXISTS uq_tarnok_code ON tblTarnokInfo (lower(fNumber));
