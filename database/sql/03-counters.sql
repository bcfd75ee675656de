-- Id counters: fMaxNum holds the last id handed out for the key.
CREATE TABLE tblMaxNum (
    fTableName VARCHAR(50) NOT NULL,
    fMaxNum INTEGER
);
CREATE UNIQUE INDEX ux_tblMaxNum ON tblMaxNum (fTableName);
