-- Self-defined SQL reports of the inventory client: a statement over the
-- account set with parameter keys standing in its text, and the bytes of its
-- print template. Keys belong to no report: a key applies to every report
-- whose statement holds its text. Both number their rows with the largest
-- noid plus one.
CREATE TABLE tblReportKey (
    noid INTEGER NOT NULL PRIMARY KEY,
    fKey VARCHAR(100) NOT NULL,
    fKeyName VARCHAR(100) NOT NULL,
    fTypeId SMALLINT NOT NULL DEFAULT 0,
    fItemClassId INTEGER NOT NULL DEFAULT 0,
    fNumberName SMALLINT NOT NULL DEFAULT 0,
    fFieldType SMALLINT NOT NULL DEFAULT 3
);
CREATE UNIQUE INDEX ux_tblReportKey_key ON tblReportKey (lower(fKey));

CREATE TABLE tblSelfReport (
    noid INTEGER NOT NULL PRIMARY KEY,
    fReportName VARCHAR(200) NOT NULL,
    fReportType INTEGER NOT NULL DEFAULT 1,
    fsql TEXT NOT NULL,
    fModuleName BLOB
);
