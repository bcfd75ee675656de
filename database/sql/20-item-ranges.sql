-- Per-user item code ranges: an ordinary user works only with the items of a
-- class whose codes lie in one of his ranges (the goods ranges become the
-- inventory login's item filter). Any number of rows per user and class; the
-- two codes are kept as typed, in either order.
CREATE TABLE tblUserItemNumber (
    fUserId INTEGER NOT NULL,
    fItemNumber1 VARCHAR(80),
    fItemNumber2 VARCHAR(80),
    fItemClassId INTEGER NOT NULL
);
CREATE INDEX ix_tblUserItemNumber ON tblUserItemNumber (fUserId, fItemClassId);
