-- What the accounting-item ledgers read by item: the combinations holding an
-- item of a class, and the voucher lines and balance rows of a combination.
CREATE INDEX ix_tblItemDetailV_item ON tblItemDetailV (fItemClassId, fItemId);
CREATE INDEX ix_tblVoucherEntry_detail ON tblVoucherEntry (fDetailId);

-- Print templates of the item reports (tblReportPrint, see 09-report-print.sql):
-- 55 and 56 the item general ledger, 30 and 31 the item balance sheet, 35
-- and 36 the item detail report, in base and in foreign currency.
INSERT INTO tblReportPrint (fInterId, fFileName, fReportName, fContent) VALUES (55, '核算项目总账.grf', '核算项目总账', qz_resource('item-ledger.grf'));
INSERT INTO tblReportPrint (fInterId, fFileName, fReportName, fContent) VALUES (56, '核算项目总账(外币).grf', '核算项目总账(外币)', qz_resource('item-ledger-foreign.grf'));
INSERT INTO tblReportPrint (fInterId, fFileName, fReportName, fContent) VALUES (30, '核算项目余额表.grf', '核算项目余额表', qz_resource('item-balance.grf'));
INSERT INTO tblReportPrint (fInterId, fFileName, fReportName, fContent) VALUES (31, '核算项目余额表(外币).grf', '核算项目余额表(外币)', qz_resource('item-balance-foreign.grf'));
INSERT INTO tblReportPrint (fInterId, fFileName, fReportName, fContent) VALUES (35, '核算项目明细表.grf', '核算项目明细表', qz_resource('item-detail.grf'));
INSERT INTO tblReportPrint (fInterId, fFileName, fReportName, fContent) VALUES (36, '核算项目明细表(外币).grf', '核算项目明细表(外币)', qz_resource('item-detail-foreign.grf'));
