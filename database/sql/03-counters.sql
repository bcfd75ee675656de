-- Id counters: fMaxNum holds the last id handed out for the key. Keys compare
-- without regard to letter case, so one key has one row whatever spelling a
-- caller uses; getMaxNum advances or creates the row in one upsert on this
-- index.
CREATE TABLE tblMaxNum (
    fTableName VARCHAR(50) NOT NULL,
    fMaxNum INTEGER
);
CREATE UNIQUE INDEX ux_tblMaxNum ON tblMaxNum (lower(fTableName));
