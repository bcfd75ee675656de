-- The daily account report finds the vouchers of one day.
CREATE INDEX ix_tblVoucher_date ON tblVoucher (fDate);
