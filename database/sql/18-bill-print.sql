-- Print templates of bills and vouchers, one row per template: the bill type
-- (18 vouchers), the template's file name and name, the view whose rows feed
-- it, whether it is the default template of its type, and the template
-- itself (a ".grf" file, byte for byte). A new account set starts with the
-- voucher form "记账凭证", built with the programs from the voucher line
-- view's columns; qz_resource names that file.
CREATE TABLE tblBillPrint (
    fInterId INTEGER NOT NULL,
    fTypeId INTEGER NOT NULL,
    fFileName VARCHAR(255),
    fReportName VARCHAR(100),
    fViewName VARCHAR(128),
    fIsDefault INTEGER,
    fContent BLOB
);
CREATE UNIQUE INDEX ux_tblBillPrint ON tblBillPrint (fInterId);

INSERT INTO tblBillPrint (fInterId, fTypeId, fFileName, fReportName, fViewName, fIsDefault, fContent) VALUES (1, 18, '记账凭证.grf', '记账凭证', 'vWVoucher', 1, qz_resource('voucher.grf'));
