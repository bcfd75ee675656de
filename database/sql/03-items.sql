-- Items of every accounting-item class (groups and detail items, units and
-- unit groups) and the class table of the units. Codes are levels joined by
-- "."; fParentId is the parent group (0 at the top level); fFullName the
-- names of all levels joined with "_"; fShortNumber the part of the code
-- after its last "."; fDepth 1 at the top level; fIsDetail 1 a detail item,
-- 0 a group; fIsLock 1 disabled.
CREATE TABLE tblItem (
    fItemId INTEGER NOT NULL,
    fNumber VARCHAR(80),
    fName VARCHAR(80),
    fFullName VARCHAR(255),
    fShortNumber VARCHAR(80),
    fItemClassId INTEGER,
    fParentId INTEGER,
    fIsDetail INTEGER,
    fDepth INTEGER,
    fIsLock INTEGER
);
CREATE UNIQUE INDEX ux_tblItem ON tblItem (fItemId);

-- Codes are unique within a class, compared without regard to letter case,
-- also when two desktops save the same code at once.
CREATE UNIQUE INDEX ux_tblItem_code ON tblItem (fItemClassId, lower(fNumber));

-- Units of measure (class 7): one row per unit, under the unit's tblItem id;
-- fxs the conversion factor within its group, fIsDefault 1 for the group's
-- default unit.
CREATE TABLE tblMeasureUnit (
    fItemId INTEGER NOT NULL,
    fNumber VARCHAR(80),
    fName VARCHAR(80),
    fxs NUMERIC(18,6),
    fIsDefault INTEGER
);
CREATE UNIQUE INDEX ux_tblMeasureUnit ON tblMeasureUnit (fItemId);

-- Item classes (fItemType 0, their items in tblItem) and basic-data types
-- (fItemType 1, their entries in tblSubType). fItemTable names the table of a
-- class's own fields. The built-in classes come with every account set;
-- 6, 7, 8, 10 and 11 are never offered as accounting items of an account.
CREATE TABLE tblItemClass (
    fItemClassId INTEGER NOT NULL,
    fItemName VARCHAR(80),
    fItemTable VARCHAR(80),
    fItemType INTEGER DEFAULT 0
);
CREATE UNIQUE INDEX ux_tblItemClass ON tblItemClass (fItemClassId);

INSERT INTO tblItemClass (fItemClassId, fItemName, fItemTable, fItemType) VALUES (1, '客户', 'tblCustomer', 0);
INSERT INTO tblItemClass (fItemClassId, fItemName, fItemTable, fItemType) VALUES (2, '供应商', 'tblSupplier', 0);
INSERT INTO tblItemClass (fItemClassId, fItemName, fItemTable, fItemType) VALUES (3, '商品', 'icitem', 0);
INSERT INTO tblItemClass (fItemClassId, fItemName, fItemTable, fItemType) VALUES (4, '仓库', 'tblStock', 0);
INSERT INTO tblItemClass (fItemClassId, fItemName, fItemTable, fItemType) VALUES (5, '部门', 'tblDepartment', 0);
INSERT INTO tblItemClass (fItemClassId, fItemName, fItemTable, fItemType) VALUES (6, '结算方式', 'tblSettle', 0);
INSERT INTO tblItemClass (fItemClassId, fItemName, fItemTable, fItemType) VALUES (7, '计量单位', 'tblMeasureUnit', 0);
INSERT INTO tblItemClass (fItemClassId, fItemName, fItemTable, fItemType) VALUES (9, '职员', 'tblEmployee', 0);
INSERT INTO tblItemClass (fItemClassId, fItemName, fItemTable, fItemType) VALUES (11, '现金流量项目', 'tblCashFlowItem', 0);
