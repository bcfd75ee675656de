-- The inventory side's own tables: balances, opening stock, warehouses,
-- self-defined bill kinds, and the starting rows of the bill types.

-- Stock balances per period, warehouse, item, unit and batch: written from
-- the opening stock when the initialisation ends, carried into the next
-- period by the period close, emptied when the initialisation is undone.
CREATE TABLE tblStockBal (
    fYear INTEGER NOT NULL,
    fPeriod INTEGER NOT NULL,
    fStockID INTEGER NOT NULL,
    fItemId INTEGER NOT NULL,
    fUnitId INTEGER NOT NULL DEFAULT 0,
    fbatchno VARCHAR(80) NOT NULL DEFAULT '',
    fQty NUMERIC(18,6) NOT NULL DEFAULT 0,
    fAmount NUMERIC(18,6) NOT NULL DEFAULT 0
);
CREATE INDEX ix_tblStockBal ON tblStockBal (fYear, fPeriod, fStockID, fItemId);

-- Customer money balances per period, kept by the inventory components;
-- emptied when the initialisation is undone.
CREATE TABLE tblCustMoneyBal (
    fYear INTEGER NOT NULL,
    fPeriod INTEGER NOT NULL,
    fCustId INTEGER NOT NULL,
    fAmount NUMERIC(18,6) NOT NULL DEFAULT 0
);

-- Opening stock, one row per entry line of a warehouse (fStockID a class-4
-- item, fItemId a goods card, fUnitId a unit or 0, fbatchno '' when none):
-- cumulative receipts and issues and the balance.
CREATE TABLE tblInitData (
    fStockID INTEGER NOT NULL,
    fItemId INTEGER NOT NULL,
    fUnitId INTEGER NOT NULL DEFAULT 0,
    fbatchno VARCHAR(80) NOT NULL DEFAULT '',
    fInQty NUMERIC(18,6) NOT NULL DEFAULT 0,
    fInAmount NUMERIC(18,6) NOT NULL DEFAULT 0,
    fOutQty NUMERIC(18,6) NOT NULL DEFAULT 0,
    fOutAmount NUMERIC(18,6) NOT NULL DEFAULT 0,
    fQty NUMERIC(18,6) NOT NULL DEFAULT 0,
    fAmount NUMERIC(18,6) NOT NULL DEFAULT 0
);
CREATE INDEX ix_tblInitData ON tblInitData (fStockID);

-- The warehouse card of class 4: one row per warehouse under its tblItem id.
CREATE TABLE tblStock (
    fItemId INTEGER NOT NULL,
    fNumber VARCHAR(80),
    fName VARCHAR(80)
);
CREATE UNIQUE INDEX ux_tblStock ON tblStock (fItemId);

-- The kinds of self-defined bills the firm named, one row per kind.
CREATE TABLE tblSelfbillInfo (
    fInterId INTEGER NOT NULL,
    fBillName VARCHAR(50)
);
CREATE UNIQUE INDEX ux_tblSelfbillInfo ON tblSelfbillInfo (fInterId);

-- Bill types 1 to 9: prefix, last number handed out, length of the number,
-- the built-in name and the name the system shows.
INSERT INTO tblMaxBillNo (fTypeId, fPreLetter, fBillNo, fLength, fDefaultBillName, fNewBillName) VALUES (1, 'CGRK', 0, 4, '采购入库单', '采购入库单');
INSERT INTO tblMaxBillNo (fTypeId, fPreLetter, fBillNo, fLength, fDefaultBillName, fNewBillName) VALUES (2, 'WGRK', 0, 4, '完工入库单', '完工入库单');
INSERT INTO tblMaxBillNo (fTypeId, fPreLetter, fBillNo, fLength, fDefaultBillName, fNewBillName) VALUES (3, 'SCLL', 0, 4, '生产领料单', '生产领料单');
INSERT INTO tblMaxBillNo (fTypeId, fPreLetter, fBillNo, fLength, fDefaultBillName, fNewBillName) VALUES (4, 'XSCK', 0, 4, '销售出库单', '销售出库单');
INSERT INTO tblMaxBillNo (fTypeId, fPreLetter, fBillNo, fLength, fDefaultBillName, fNewBillName) VALUES (5, 'PK', 0, 4, '盘亏单', '盘亏单');
INSERT INTO tblMaxBillNo (fTypeId, fPreLetter, fBillNo, fLength, fDefaultBillName, fNewBillName) VALUES (6, 'PY', 0, 4, '盘盈单', '盘盈单');
INSERT INTO tblMaxBillNo (fTypeId, fPreLetter, fBillNo, fLength, fDefaultBillName, fNewBillName) VALUES (7, 'QTRK', 0, 4, '其它入库单', '其它入库单');
INSERT INTO tblMaxBillNo (fTypeId, fPreLetter, fBillNo, fLength, fDefaultBillName, fNewBillName) VALUES (8, 'QTCK', 0, 4, '其它出库单', '其它出库单');
INSERT INTO tblMaxBillNo (fTypeId, fPreLetter, fBillNo, fLength, fDefaultBillName, fNewBillName) VALUES (9, 'DB', 0, 4, '仓库调拨单', '仓库调拨单');

-- The fields of goods (3), warehouses (4) and units of measure (7).
INSERT INTO tblTableInfo (finterid, fitemclassid, fname, fFieldName, fFieldType, fIsNull) VALUES (1, 3, '代码', 'fNumber', 1, 1);
INSERT INTO tblTableInfo (finterid, fitemclassid, fname, fFieldName, fFieldType, fIsNull) VALUES (2, 3, '名称', 'fName', 1, 1);
INSERT INTO tblTableInfo (finterid, fitemclassid, fname, fFieldName, fFieldType, fIsNull) VALUES (3, 3, '全名', 'ffullname', 1, 1);
INSERT INTO tblTableInfo (finterid, fitemclassid, fname, fFieldName, fFieldType, fIsNull) VALUES (4, 3, '规格型号', 'fModel', 1, 0);
INSERT INTO tblTableInfo (finterid, fitemclassid, fname, fFieldName, fFieldType, fIsNull, fValueItemID, fItemType) VALUES (5, 3, '计量单位组', 'fUnitParentId', 1, 0, 7, 0);
INSERT INTO tblTableInfo (finterid, fitemclassid, fname, fFieldName, fFieldType, fIsNull, fValueItemID, fItemType) VALUES (6, 3, '计量单位', 'fUnitId', 1, 0, 7, 0);
INSERT INTO tblTableInfo (finterid, fitemclassid, fname, fFieldName, fFieldType, fIsNull) VALUES (1, 4, '代码', 'fNumber', 1, 1);
INSERT INTO tblTableInfo (finterid, fitemclassid, fname, fFieldName, fFieldType, fIsNull) VALUES (2, 4, '名称', 'fName', 1, 1);
INSERT INTO tblTableInfo (finterid, fitemclassid, fname, fFieldName, fFieldType, fIsNull) VALUES (3, 4, '全名', 'ffullname', 1, 1);
INSERT INTO tblTableInfo (finterid, fitemclassid, fname, fFieldName, fFieldType, fIsNull) VALUES (1, 7, '代码', 'fNumber', 1, 1);
INSERT INTO tblTableInfo (finterid, fitemclassid, fname, fFieldName, fFieldType, fIsNull) VALUES (2, 7, '名称', 'fName', 1, 1);
INSERT INTO tblTableInfo (finterid, fitemclassid, fname, fFieldName, fFieldType, fIsNull) VALUES (3, 7, '全名', 'ffullname', 1, 1);
INSERT INTO tblTableInfo (finterid, fitemclassid, fname, fFieldName, fFieldType, fIsNull, fNumberDec) VALUES (4, 7, '系数', 'fxs', 13, 0, 6);
INSERT INTO tblTableInfo (finterid, fitemclassid, fname, fFieldName, fFieldType, fIsNull, fNumberDec) VALUES (5, 7, '是否默认', 'fIsDefault', 13, 0, 0);
