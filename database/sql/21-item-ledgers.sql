-- What the accounting-item ledgers read by item: the combinations holding an
-- item of a class, and the voucher lines and balance rows of a combination.
CREATE INDEX ix_tblItemDetailV_item ON tblItemDetailV (fItemClassId, fItemId);
CREATE INDEX ix_tblVoucherEntry_detail ON tblVoucherEntry (fDetailId);
