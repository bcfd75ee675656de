-- Print templates of the ledger reports, one row per template: the template
-- id (the report and its layout: 1 and 2 the general ledger in base and in
-- foreign currency, 5 and 6 the detail ledger, 26 and 27 the account balance
-- sheet, 21 the trial balance, 15 and 16 the daily report, 10 and 11 the
-- voucher summary, 45 and 46 the exchange-adjustment history of one and of
-- all currencies), the template's file name and the report's name (both kept
-- when the template is designed anew) and the template itself (a ".grf" file,
-- byte for byte). A new account set starts with these templates, built with
-- the programs;
-- qz_resource names their files.
CREATE TABLE tblReportPrint (
    fInterId INTEGER NOT NULL,
    fFileName VARCHAR(255),
    fReportName VARCHAR(100),
    fContent BLOB
);
CREATE UNIQUE INDEX ux_tblReportPrint ON tblReportPrint (fInterId);

INSERT INTO tblReportPrint (fInterId, fFileName, fReportName, fContent) VALUES (1, '总分类账.grf', '总分类账', qz_resource('ledger-general.grf'));
INSERT INTO tblReportPrint (fInterId, fFileName, fReportName, fContent) VALUES (2, '总分类账(外币).grf', '总分类账(外币)', qz_resource('ledger-general-foreign.grf'));
INSERT INTO tblReportPrint (fInterId, fFileName, fReportName, fContent) VALUES (5, '明细分类账.grf', '明细分类账', qz_resource('ledger-detail.grf'));
INSERT INTO tblReportPrint (fInterId, fFileName, fReportName, fContent) VALUES (6, '明细分类账(外币).grf', '明细分类账(外币)', qz_resource('ledger-detail-foreign.grf'));
INSERT INTO tblReportPrint (fInterId, fFileName, fReportName, fContent) VALUES (50, '数量金额总账.grf', '数量金额总账', qz_resource('qty-general.grf'));
INSERT INTO tblReportPrint (fInterId, fFileName, fReportName, fContent) VALUES (51, '数量金额总账(外币).grf', '数量金额总账(外币)', qz_resource('qty-general-foreign.grf'));
INSERT INTO tblReportPrint (fInterId, fFileName, fReportName, fContent) VALUES (52, '数量金额总账(综合本位币).grf', '数量金额总账(综合本位币)', qz_resource('qty-general-all.grf'));
INSERT INTO tblReportPrint (fInterId, fFileName, fReportName, fContent) VALUES (60, '数量金额明细账.grf', '数量金额明细账', qz_resource('qty-detail.grf'));
INSERT INTO tblReportPrint (fInterId, fFileName, fReportName, fContent) VALUES (61, '数量金额明细账(外币).grf', '数量金额明细账(外币)', qz_resource('qty-detail-foreign.grf'));
INSERT INTO tblReportPrint (fInterId, fFileName, fReportName, fContent) VALUES (62, '数量金额明细账(综合本位币).grf', '数量金额明细账(综合本位币)', qz_resource('qty-detail-all.grf'));
INSERT INTO tblReportPrint (fInterId, fFileName, fReportName, fContent) VALUES (26, '科目余额表.grf', '科目余额表', qz_resource('ledger-balance.grf'));
INSERT INTO tblReportPrint (fInterId, fFileName, fReportName, fContent) VALUES (27, '科目余额表(外币).grf', '科目余额表(外币)', qz_resource('ledger-balance-foreign.grf'));
INSERT INTO tblReportPrint (fInterId, fFileName, fReportName, fContent) VALUES (21, '试算平衡表.grf', '试算平衡表', qz_resource('ledger-trial.grf'));
INSERT INTO tblReportPrint (fInterId, fFileName, fReportName, fContent) VALUES (15, '科目日报表.grf', '科目日报表', qz_resource('ledger-daily.grf'));
INSERT INTO tblReportPrint (fInterId, fFileName, fReportName, fContent) VALUES (16, '科目日报表(外币).grf', '科目日报表(外币)', qz_resource('ledger-daily-foreign.grf'));
INSERT INTO tblReportPrint (fInterId, fFileName, fReportName, fContent) VALUES (10, '凭证汇总表.grf', '凭证汇总表', qz_resource('voucher-sum.grf'));
INSERT INTO tblReportPrint (fInterId, fFileName, fReportName, fContent) VALUES (11, '凭证汇总表(外币).grf', '凭证汇总表(外币)', qz_resource('voucher-sum-foreign.grf'));
INSERT INTO tblReportPrint (fInterId, fFileName, fReportName, fContent) VALUES (45, '调汇历史记录表.grf', '调汇历史记录表', qz_resource('adjust-rate-history.grf'));
INSERT INTO tblReportPrint (fInterId, fFileName, fReportName, fContent) VALUES (46, '调汇历史记录表(所有币别).grf', '调汇历史记录表(所有币别)', qz_resource('adjust-rate-history-all.grf'));
