-- Bill headers of the inventory components: stock bills, orders, notices
-- and invoices. A user named as a bill's operator or checker stays in
-- tblUser (the users window refuses to delete him).
CREATE TABLE icstockbill (
    fInterId INTEGER NOT NULL,
    fOperator INTEGER,
    fChecker INTEGER
);

CREATE TABLE icorderbill (
    fInterId INTEGER NOT NULL,
    fOperator INTEGER,
    fChecker INTEGER
);

CREATE TABLE icnoticebill (
    fInterId INTEGER NOT NULL,
    fOperator INTEGER,
    fChecker INTEGER
);

CREATE TABLE icsale (
    fInterId INTEGER NOT NULL,
    fOperator INTEGER,
    fChecker INTEGER
);
