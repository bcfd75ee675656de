-- The explanation library (财务摘要库): explanation groups and the ready-made
-- explanation texts filed under them. Group ids come from the counter
-- "tblExpGroup" (start 20), explanation ids from "tblExp" (start 100). A
-- group holding explanations is not deleted; no two explanations share a
-- code (compared without regard to letter case, over the whole library).
CREATE TABLE tblExpGroup (
    fGroupId INTEGER NOT NULL,
    fName VARCHAR(80)
);
CREATE UNIQUE INDEX ux_tblExpGroup ON tblExpGroup (fGroupId);

CREATE TABLE tblExp (
    fItemId INTEGER NOT NULL,
    fGroupId INTEGER NOT NULL,
    fNumber VARCHAR(30),
    fContent VARCHAR(255)
);
CREATE UNIQUE INDEX ux_tblExp ON tblExp (fItemId);
CREATE INDEX ix_tblExp_group ON tblExp (fGroupId);
