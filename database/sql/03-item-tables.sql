-- Class tables that other routines read before their own windows exist:
-- the goods card of class 3, the tables of the classes 客户 (1), 供应商 (2),
-- 部门 (5) and 职员 (9), and the entries of the basic-data types.

-- The goods card: one row per goods item, under the item's tblItem id;
-- fUnitId the default unit of measure (a tblMeasureUnit id), fUnitParentId
-- the item's unit group (a class-7 group's tblItem id).
CREATE TABLE icitem (
    fItemId INTEGER NOT NULL,
    fNumber VARCHAR(80),
    fName VARCHAR(80),
    fModel VARCHAR(80),
    fUnitId INTEGER,
    fUnitParentId INTEGER
);
CREATE UNIQUE INDEX ux_icitem ON icitem (fItemId);

-- The own tables of the classes 客户, 供应商, 部门 and 职员: one row per
-- item under its tblItem id with its code and name, as a user class's table
-- begins; the class manager adds a column per user field.
CREATE TABLE tblCustomer (
    fitemid INTEGER,
    fnumber VARCHAR(100),
    fname VARCHAR(100)
);
CREATE TABLE tblSupplier (
    fitemid INTEGER,
    fnumber VARCHAR(100),
    fname VARCHAR(100)
);
CREATE TABLE tblDepartment (
    fitemid INTEGER,
    fnumber VARCHAR(100),
    fname VARCHAR(100)
);
CREATE TABLE tblEmployee (
    fitemid INTEGER,
    fnumber VARCHAR(100),
    fname VARCHAR(100)
);

-- Entries of the basic-data types (tblItemClass rows with fItemType 1):
-- fItemId from the counter "tblSubType", fItemClassId the type.
CREATE TABLE tblSubType (
    fItemId INTEGER NOT NULL,
    fNumber VARCHAR(80),
    fName VARCHAR(80),
    fItemClassId INTEGER
);
CREATE UNIQUE INDEX ux_tblSubType ON tblSubType (fItemId);
-- Entry codes are unique within their type, compared without regard to
-- letter case, also when two desktops save the same code at once.
CREATE UNIQUE INDEX ux_tblSubType_code ON tblSubType (fItemClassId, lower(fNumber));
