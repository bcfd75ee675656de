-- Template vouchers.

-- Lines of the template vouchers: fInterId the template, fEntryId the line,
-- fAccountId the account the line names (0 none).
CREATE TABLE tblModuleVoucherEntry (
    fInterId INTEGER NOT NULL,
    fEntryId INTEGER NOT NULL,
    fAccountId INTEGER
);
CREATE INDEX ix_tblModuleVoucherEntry_account ON tblModuleVoucherEntry (fAccountId);
