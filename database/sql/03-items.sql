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
