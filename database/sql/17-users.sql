-- Users, groups, the right tree and the grants.
CREATE TABLE tblUser (
    fUserId INTEGER NOT NULL,
    fUserName VARCHAR(50),
    fPassword VARCHAR(255),
    fUserType SMALLINT,
    fMemory VARCHAR(255),
    fDeleted INTEGER
);
CREATE UNIQUE INDEX ux_tblUser ON tblUser (fUserId);
-- One name once, whatever its letter case, disabled users included: of two
-- saves of one name at once only one succeeds.
CREATE UNIQUE INDEX ux_tblUser_name ON tblUser (lower(fUserName));

CREATE TABLE tblUserGroup (
    fGroupId INTEGER NOT NULL,
    fGroupName VARCHAR(50),
    fMemory VARCHAR(255)
);
CREATE UNIQUE INDEX ux_tblUserGroup_name ON tblUserGroup (lower(fGroupName));

CREATE TABLE tblUserGroupRelation (
    fUserId INTEGER NOT NULL,
    fGroupId INTEGER NOT NULL
);

CREATE TABLE tblSystemPrivillenge (
    fItemId INTEGER NOT NULL,
    fNumber VARCHAR(30),
    fName VARCHAR(100),
    fIsDetail INTEGER,
    fParentId INTEGER
);

-- A grant table holds one row per user (or group) and right.
CREATE TABLE tblUserPrivillenge (
    fUserId INTEGER NOT NULL,
    fPrivillengeId INTEGER NOT NULL
);
CREATE UNIQUE INDEX ux_tblUserPrivillenge ON tblUserPrivillenge (fUserId, fPrivillengeId);

-- fUserId holds the group's id.
CREATE TABLE tblGroupPrivillenge (
    fUserId INTEGER NOT NULL,
    fPrivillengeId INTEGER NOT NULL
);
CREATE UNIQUE INDEX ux_tblGroupPrivillenge ON tblGroupPrivillenge (fUserId, fPrivillengeId);

-- The built-in administrator (no password) and the two built-in groups.
INSERT INTO tblUser (fUserId, fUserName, fPassword, fUserType, fMemory, fDeleted) VALUES (1, 'admin', '', 1, '系统管理员', 0);
INSERT INTO tblUserGroup (fGroupId, fGroupName, fMemory) VALUES (1, 'Users', '');
INSERT INTO tblUserGroup (fGroupId, fGroupName, fMemory) VALUES (2, '系统管理员组', '');
INSERT INTO tblUserGroupRelation (fUserId, fGroupId) VALUES (1, 2);
