-- Bill headers of the inventory components: stock bills, orders, notices
-- and invoices. A user named as a bill's operator or checker stays in
-- tblUser (the users window refuses to delete him).
--
-- icstockbill: the stock bills. fTranType the bill type (0 opening stock
-- bills, 1 to 9 the types of tblMaxBillNo); fType a kind the components keep;
-- fStatus 0 not audited; fCancellation 0 not cancelled; fYear / fPeriod the
-- logistics period of fDate.
CREATE TABLE icstockbill (
    fInterId INTEGER NOT NULL,
    fTranType INTEGER,
    fType INTEGER,
    fStatus INTEGER DEFAULT 0,
    fCancellation INTEGER DEFAULT 0,
    fBillNo VARCHAR(50),
    fDate TIMESTAMP,
    fYear INTEGER,
    fPeriod INTEGER,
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
