-- Day brackets of the inventory ageing report: noid the bracket's position
-- (1, 2, 3 ... in saving order), fDay1 its first day (0 for the first),
-- fDay2 its last day.
CREATE TABLE tblMoneyAgeSetup (
    noid INTEGER NOT NULL,
    fDay1 INTEGER,
    fDay2 INTEGER
);
CREATE UNIQUE INDEX ux_tblMoneyAgeSetup ON tblMoneyAgeSetup (noid);
