-- The fields of every item class and the columns of its item list.
--
-- tblTableInfo: one row per field of a class. finterid numbers the fields
-- within their class (1 fNumber, 2 fName, 3 ffullname, the rest added by
-- users); fFieldName names the field's column in the class table; fFieldType
-- 0 date, 1 text (an int column when the field has a value class), 12
-- currency, 13 number with fNumberDec places between FMinNumber and
-- FMaxNumber; fIsNull 1 the field must be filled; fValueItemID and fItemType
-- the class whose rows the field's value is picked from (empty or 0: none).
CREATE TABLE tblTableInfo (
    finterid INTEGER NOT NULL,
    fitemclassid INTEGER NOT NULL,
    fname VARCHAR(100),
    fFieldName VARCHAR(100),
    fFieldType INTEGER,
    fNumberDec INTEGER,
    FMaxNumber NUMERIC(18,6),
    FMinNumber NUMERIC(18,6),
    fDefaultValue VARCHAR(255),
    fIsNull INTEGER,
    fValueItemID INTEGER,
    fItemType INTEGER
);
CREATE UNIQUE INDEX ux_tblTableInfo ON tblTableInfo (fitemclassid, finterid);

-- The base fields of the classes 客户, 供应商, 部门 and 职员, as every class
-- made in the class manager gets them.
INSERT INTO tblTableInfo (finterid, fitemclassid, fname, fFieldName, fFieldType, fIsNull) VALUES (1, 1, '代码', 'fNumber', 1, 1);
INSERT INTO tblTableInfo (finterid, fitemclassid, fname, fFieldName, fFieldType, fIsNull) VALUES (2, 1, '名称', 'fName', 1, 1);
INSERT INTO tblTableInfo (finterid, fitemclassid, fname, fFieldName, fFieldType, fIsNull) VALUES (3, 1, '全名', 'ffullname', 1, 1);
INSERT INTO tblTableInfo (finterid, fitemclassid, fname, fFieldName, fFieldType, fIsNull) VALUES (1, 2, '代码', 'fNumber', 1, 1);
INSERT INTO tblTableInfo (finterid, fitemclassid, fname, fFieldName, fFieldType, fIsNull) VALUES (2, 2, '名称', 'fName', 1, 1);
INSERT INTO tblTableInfo (finterid, fitemclassid, fname, fFieldName, fFieldType, fIsNull) VALUES (3, 2, '全名', 'ffullname', 1, 1);
INSERT INTO tblTableInfo (finterid, fitemclassid, fname, fFieldName, fFieldType, fIsNull) VALUES (1, 5, '代码', 'fNumber', 1, 1);
INSERT INTO tblTableInfo (finterid, fitemclassid, fname, fFieldName, fFieldType, fIsNull) VALUES (2, 5, '名称', 'fName', 1, 1);
INSERT INTO tblTableInfo (finterid, fitemclassid, fname, fFieldName, fFieldType, fIsNull) VALUES (3, 5, '全名', 'ffullname', 1, 1);
INSERT INTO tblTableInfo (finterid, fitemclassid, fname, fFieldName, fFieldType, fIsNull) VALUES (1, 9, '代码', 'fNumber', 1, 1);
INSERT INTO tblTableInfo (finterid, fitemclassid, fname, fFieldName, fFieldType, fIsNull) VALUES (2, 9, '名称', 'fName', 1, 1);
INSERT INTO tblTableInfo (finterid, fitemclassid, fname, fFieldName, fFieldType, fIsNull) VALUES (3, 9, '全名', 'ffullname', 1, 1);

-- tblDetailShowInfo: the list columns of a class, rewritten together by the
-- list-column setup. fFieldName is the column key (a field's fFieldName, or
-- fFieldName + "Number" / "Name" for the code and name of a value-class
-- field); fOrder keeps the order in which the setup wrote the rows, and every
-- reader sorts by it.
CREATE TABLE tblDetailShowInfo (
    fitemclassid INTEGER NOT NULL,
    fFieldName VARCHAR(110),
    fisShow INTEGER,
    fColWidth INTEGER,
    fOrder INTEGER NOT NULL
);
CREATE INDEX ix_tblDetailShowInfo ON tblDetailShowInfo (fitemclassid, fOrder);

-- Bill-number and name counters: fBillNo is the last number handed out,
-- fPreLetter the prefix put before it. Row 100 proposes the class-table names
-- of user item classes ("tblSelf" + prefix + number), row 101 the column
-- names of user fields ("FSelf" + class id + prefix + number).
CREATE TABLE tblMaxBillNo (
    fTypeId INTEGER NOT NULL,
    fPreLetter VARCHAR(10),
    fBillNo INTEGER,
    fLength INTEGER,
    fDefaultBillName VARCHAR(50),
    fNewBillName VARCHAR(50)
);
CREATE UNIQUE INDEX ux_tblMaxBillNo ON tblMaxBillNo (fTypeId);

INSERT INTO tblMaxBillNo (fTypeId, fPreLetter, fBillNo, fLength, fDefaultBillName, fNewBillName) VALUES (100, '', 0, NULL, NULL, NULL);
INSERT INTO tblMaxBillNo (fTypeId, fPreLetter, fBillNo, fLength, fDefaultBillName, fNewBillName) VALUES (101, '', 0, NULL, NULL, NULL);

-- Class names and class-table names are unique over both kinds of class,
-- whatever the letter case (a table name is one identifier to the server).
-- Basic-data types have no table: their empty fItemTable is no name.
CREATE UNIQUE INDEX ux_tblItemClass_name ON tblItemClass (lower(fItemName));
CREATE UNIQUE INDEX ux_tblItemClass_table ON tblItemClass (lower(fItemTable)) WHERE fItemTable <> '';
