-- Grid column memory of the list and report windows, per account set and
-- shared by all users: fTableName the grid's key, fSequence the column index
-- from 0, fWidth in twips, fType 0 the preset, 1 the widths saved when the
-- window closed (common/gridwidths.h).
CREATE TABLE t_WQ_tableInfo (
    fTableName VARCHAR(100) NOT NULL,
    fWidth INTEGER,
    fSequence INTEGER NOT NULL,
    fType INTEGER NOT NULL
);
CREATE INDEX ix_t_WQ_tableInfo ON t_WQ_tableInfo (fTableName, fType);
