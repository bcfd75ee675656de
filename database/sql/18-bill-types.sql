-- The bill types of the print templates and the fields their views offer.
--
-- tblFindInfo: the name of each bill type (fTypeId as in tblBillPrint); the
-- template list shows fBillName beside each template, empty for a type
-- without a row.
CREATE TABLE tblFindInfo (
    fTypeId INTEGER NOT NULL,
    fBillName VARCHAR(50)
);
CREATE UNIQUE INDEX ux_tblFindInfo ON tblFindInfo (fTypeId);

-- tblViewDesc: the fields that the view of a bill type offers to template
-- authors, listed by the designer's field window in fSeq order. A
-- description may hold full-width colons, which the window leaves out.
CREATE TABLE tblViewDesc (
    fTypeId INTEGER NOT NULL,
    fSeq INTEGER NOT NULL,
    fFieldName VARCHAR(128) NOT NULL,
    fFieldDesc VARCHAR(255)
);
CREATE UNIQUE INDEX ux_tblViewDesc ON tblViewDesc (fTypeId, fSeq);

INSERT INTO tblFindInfo (fTypeId, fBillName) VALUES (0, '初始值');
INSERT INTO tblFindInfo (fTypeId, fBillName) VALUES (1, '采购入库单');
INSERT INTO tblFindInfo (fTypeId, fBillName) VALUES (2, '完工入库单');
INSERT INTO tblFindInfo (fTypeId, fBillName) VALUES (3, '生产领料单');
INSERT INTO tblFindInfo (fTypeId, fBillName) VALUES (4, '销售出库单');
INSERT INTO tblFindInfo (fTypeId, fBillName) VALUES (5, '盘亏单');
INSERT INTO tblFindInfo (fTypeId, fBillName) VALUES (6, '盘盈单');
INSERT INTO tblFindInfo (fTypeId, fBillName) VALUES (7, '其它入库单');
INSERT INTO tblFindInfo (fTypeId, fBillName) VALUES (8, '其它出库单');
INSERT INTO tblFindInfo (fTypeId, fBillName) VALUES (9, '仓库调拨单');
INSERT INTO tblFindInfo (fTypeId, fBillName) VALUES (18, '凭证');
INSERT INTO tblFindInfo (fTypeId, fBillName) VALUES (30, '采购订单');
INSERT INTO tblFindInfo (fTypeId, fBillName) VALUES (31, '销售订单');
INSERT INTO tblFindInfo (fTypeId, fBillName) VALUES (40, '采购发票');
INSERT INTO tblFindInfo (fTypeId, fBillName) VALUES (42, '销售发票');
INSERT INTO tblFindInfo (fTypeId, fBillName) VALUES (70, '发货通知单');
INSERT INTO tblFindInfo (fTypeId, fBillName) VALUES (71, '收料通知单');

-- The fields of the voucher line view vWVoucher that voucher templates print.
INSERT INTO tblViewDesc (fTypeId, fSeq, fFieldName, fFieldDesc) VALUES (18, 1, 'finterid', '凭证内码：');
INSERT INTO tblViewDesc (fTypeId, fSeq, fFieldName, fFieldDesc) VALUES (18, 2, 'fentryid', '分录号：');
INSERT INTO tblViewDesc (fTypeId, fSeq, fFieldName, fFieldDesc) VALUES (18, 3, 'forderid', '分录顺序：');
INSERT INTO tblViewDesc (fTypeId, fSeq, fFieldName, fFieldDesc) VALUES (18, 4, 'fKeyNum', '凭证字号：');
INSERT INTO tblViewDesc (fTypeId, fSeq, fFieldName, fFieldDesc) VALUES (18, 5, 'fKeyname', '凭证字：');
INSERT INTO tblViewDesc (fTypeId, fSeq, fFieldName, fFieldDesc) VALUES (18, 6, 'fNum', '凭证号：');
INSERT INTO tblViewDesc (fTypeId, fSeq, fFieldName, fFieldDesc) VALUES (18, 7, 'fdate', '凭证日期：');
INSERT INTO tblViewDesc (fTypeId, fSeq, fFieldName, fFieldDesc) VALUES (18, 8, 'fPeriods', '会计年度,会计期间：');
INSERT INTO tblViewDesc (fTypeId, fSeq, fFieldName, fFieldDesc) VALUES (18, 9, 'fFJNum', '附件张数：');
INSERT INTO tblViewDesc (fTypeId, fSeq, fFieldName, fFieldDesc) VALUES (18, 10, 'fExp', '摘要：');
INSERT INTO tblViewDesc (fTypeId, fSeq, fFieldName, fFieldDesc) VALUES (18, 11, 'fAccountIdNumber', '科目代码：');
INSERT INTO tblViewDesc (fTypeId, fSeq, fFieldName, fFieldDesc) VALUES (18, 12, 'fAccountIdName', '科目名称：');
INSERT INTO tblViewDesc (fTypeId, fSeq, fFieldName, fFieldDesc) VALUES (18, 13, 'fAccountIdAllName', '科目全名及核算项目：');
INSERT INTO tblViewDesc (fTypeId, fSeq, fFieldName, fFieldDesc) VALUES (18, 14, 'fJF', '借方金额：');
INSERT INTO tblViewDesc (fTypeId, fSeq, fFieldName, fFieldDesc) VALUES (18, 15, 'fDF', '贷方金额：');
INSERT INTO tblViewDesc (fTypeId, fSeq, fFieldName, fFieldDesc) VALUES (18, 16, 'fCurrencyIdName', '币别：');
INSERT INTO tblViewDesc (fTypeId, fSeq, fFieldName, fFieldDesc) VALUES (18, 17, 'fRate', '汇率：');
INSERT INTO tblViewDesc (fTypeId, fSeq, fFieldName, fFieldDesc) VALUES (18, 18, 'fYBAmount', '原币金额：');
INSERT INTO tblViewDesc (fTypeId, fSeq, fFieldName, fFieldDesc) VALUES (18, 19, 'fQty', '数量：');
INSERT INTO tblViewDesc (fTypeId, fSeq, fFieldName, fFieldDesc) VALUES (18, 20, 'fPrice', '单价：');
INSERT INTO tblViewDesc (fTypeId, fSeq, fFieldName, fFieldDesc) VALUES (18, 21, 'fUnitIdName', '计量单位：');
INSERT INTO tblViewDesc (fTypeId, fSeq, fFieldName, fFieldDesc) VALUES (18, 22, 'fJSIdName', '结算方式：');
INSERT INTO tblViewDesc (fTypeId, fSeq, fFieldName, fFieldDesc) VALUES (18, 23, 'fSerialNo', '结算号：');
INSERT INTO tblViewDesc (fTypeId, fSeq, fFieldName, fFieldDesc) VALUES (18, 24, 'fAmountSum', '金额合计：');
INSERT INTO tblViewDesc (fTypeId, fSeq, fFieldName, fFieldDesc) VALUES (18, 25, 'fOperatorName', '制单人：');
INSERT INTO tblViewDesc (fTypeId, fSeq, fFieldName, fFieldDesc) VALUES (18, 26, 'fCheckerName', '审核人：');
INSERT INTO tblViewDesc (fTypeId, fSeq, fFieldName, fFieldDesc) VALUES (18, 27, 'fPosterName', '过账人：');
