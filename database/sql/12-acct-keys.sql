-- Fetch keys of the account-figure function Acct: what a key (fKey, the second
-- argument of the function) fetches. fSQL1 is the expression of the figure over
-- the balance rows a (tblAccountBal), d (tblQtyBalance) and e
-- (tblProfitAndLoss) in the base currency, fSQL2 the one for any other
-- currency; fDC how the summed figure is answered (1 a debit figure, -1 a
-- credit figure, 2 or NULL the absolute figure, 3 the figure with its sign);
-- noid the order of the list of keys of the report library. The procedure takes
-- an expression only when it is made of columns of a, d and e, numbers,
-- + - * / ( ), ABS, CASE WHEN ... THEN ... ELSE ... END and comparisons.
CREATE TABLE tblSelfReportFieldKey (
    fKey VARCHAR(100),
    fKeyName VARCHAR(100),
    fSQL1 VARCHAR(1000),
    fSQL2 VARCHAR(1000),
    noid INTEGER,
    fDC INTEGER
);

INSERT INTO tblSelfReportFieldKey (fKey, fKeyName, fSQL1, fSQL2, noid, fDC) VALUES ('C', '期初余额', 'a.fBegBal', 'a.fBegBalYB', 1, 3);
INSERT INTO tblSelfReportFieldKey (fKey, fKeyName, fSQL1, fSQL2, noid, fDC) VALUES ('JC', '借方期初余额', 'a.fbegbal', 'a.fbegbalYB', 2, 1);
INSERT INTO tblSelfReportFieldKey (fKey, fKeyName, fSQL1, fSQL2, noid, fDC) VALUES ('DC', '贷方期初余额', 'a.fbegbal', 'a.fbegbalYB', 3, -1);
INSERT INTO tblSelfReportFieldKey (fKey, fKeyName, fSQL1, fSQL2, noid, fDC) VALUES ('AC', '期初绝对余额', 'a.fbegbal', 'a.fbegbalYB', 4, 2);
INSERT INTO tblSelfReportFieldKey (fKey, fKeyName, fSQL1, fSQL2, noid, fDC) VALUES ('Y', '期末余额', 'a.fbegbal+a.fInAmount+ case when a.fOutAmount>0 then -a.fOutAmount else abs(a.fOutAmount) end', 'a.fbegbalYB+a.fInAmountYB+ case when a.fOutAmountYB>0 then -a.fOutAmountYB else abs(a.fOutAmountYB)  end', 5, 3);
INSERT INTO tblSelfReportFieldKey (fKey, fKeyName, fSQL1, fSQL2, noid, fDC) VALUES ('JY', '借方期末余额', 'a.fbegbal+a.fInAmount+ case when a.fOutAmount>0 then -a.fOutAmount else abs(a.fOutAmount) end', 'a.fbegbalYB+a.fInAmountYB+ case when a.fOutAmountYB>0 then -a.fOutAmountYB else abs(a.fOutAmountYB)  end', 6, 1);
INSERT INTO tblSelfReportFieldKey (fKey, fKeyName, fSQL1, fSQL2, noid, fDC) VALUES ('DY', '贷方期末余额', 'a.fbegbal+a.fInAmount+ case when a.fOutAmount>0 then -a.fOutAmount else abs(a.fOutAmount) end', 'a.fbegbalYB+a.fInAmountYB+ case when a.fOutAmountYB>0 then -a.fOutAmountYB else abs(a.fOutAmountYB)  end', 7, -1);
INSERT INTO tblSelfReportFieldKey (fKey, fKeyName, fSQL1, fSQL2, noid, fDC) VALUES ('AY', '期末绝对余额', 'a.fbegbal+a.fInAmount+ case when a.fOutAmount>0 then -a.fOutAmount else abs(a.fOutAmount) end', 'a.fbegbalYB+a.fInAmountYB+ case when a.fOutAmountYB>0 then -a.fOutAmountYB else abs(a.fOutAmountYB)  end', 8, 2);
INSERT INTO tblSelfReportFieldKey (fKey, fKeyName, fSQL1, fSQL2, noid, fDC) VALUES ('JF', '借方发生额', 'a.fInAmount', 'a.fInAmountYB', 9, 3);
INSERT INTO tblSelfReportFieldKey (fKey, fKeyName, fSQL1, fSQL2, noid, fDC) VALUES ('DF', '贷方发生额', 'a.fOutAmount', 'a.fOutAmountYB', 10, 3);
INSERT INTO tblSelfReportFieldKey (fKey, fKeyName, fSQL1, fSQL2, noid, fDC) VALUES ('JL', '借方本年累计发生额', 'a.fYearInAmount', 'a.fYearInAmountYB', 11, 3);
INSERT INTO tblSelfReportFieldKey (fKey, fKeyName, fSQL1, fSQL2, noid, fDC) VALUES ('DL', '贷方本年累计发生额', 'a.fYearOutAmount', 'a.fYearOutAmountYB', 12, 3);
INSERT INTO tblSelfReportFieldKey (fKey, fKeyName, fSQL1, fSQL2, noid, fDC) VALUES ('TC', '折合本位币期初余额', 'a.fBegBal', 'a.fBegBal', 13, 3);
INSERT INTO tblSelfReportFieldKey (fKey, fKeyName, fSQL1, fSQL2, noid, fDC) VALUES ('TJC', '折合本位币借方期初余额', 'a.fbegbal', 'a.fbegbal', 14, 1);
INSERT INTO tblSelfReportFieldKey (fKey, fKeyName, fSQL1, fSQL2, noid, fDC) VALUES ('TDC', '折合本位币贷方期初余额', 'a.fbegbal', 'a.fbegbal', 15, -1);
INSERT INTO tblSelfReportFieldKey (fKey, fKeyName, fSQL1, fSQL2, noid, fDC) VALUES ('TAC', '折合本位币期初绝对余额', 'a.fbegbal', 'a.fbegbal', 16, 2);
INSERT INTO tblSelfReportFieldKey (fKey, fKeyName, fSQL1, fSQL2, noid, fDC) VALUES ('TY', '折合本位币期末余额', 'a.fbegbal+a.fInAmount+ case when a.fOutAmount>0 then -a.fOutAmount else abs(a.fOutAmount) end', 'a.fbegbal+a.fInAmount+ case when a.fOutAmount>0 then -a.fOutAmount else abs(a.fOutAmount) end', 17, 3);
INSERT INTO tblSelfReportFieldKey (fKey, fKeyName, fSQL1, fSQL2, noid, fDC) VALUES ('TJY', '折合本位币借方期末余额', 'a.fbegbal+a.fInAmount+ case when a.fOutAmount>0 then -a.fOutAmount else abs(a.fOutAmount) end', 'a.fbegbal+a.fInAmount+ case when a.fOutAmount>0 then -a.fOutAmount else abs(a.fOutAmount) end', 18, 1);
INSERT INTO tblSelfReportFieldKey (fKey, fKeyName, fSQL1, fSQL2, noid, fDC) VALUES ('TDY', '折合本位币贷方期末余额', 'a.fbegbal+a.fInAmount+ case when a.fOutAmount>0 then -a.fOutAmount else abs(a.fOutAmount) end', 'a.fbegbal+a.fInAmount+ case when a.fOutAmount>0 then -a.fOutAmount else abs(a.fOutAmount) end', 19, -1);
INSERT INTO tblSelfReportFieldKey (fKey, fKeyName, fSQL1, fSQL2, noid, fDC) VALUES ('TAY', '折合本位币期末绝对余额', 'a.fbegbal+a.fInAmount+ case when a.fOutAmount>0 then -a.fOutAmount else abs(a.fOutAmount) end', 'a.fbegbal+a.fInAmount+ case when a.fOutAmount>0 then -a.fOutAmount else abs(a.fOutAmount) end', 20, 2);
INSERT INTO tblSelfReportFieldKey (fKey, fKeyName, fSQL1, fSQL2, noid, fDC) VALUES ('TJF', '折合本位币借方发生额', 'a.fInAmount', 'a.fInAmount', 24, 3);
INSERT INTO tblSelfReportFieldKey (fKey, fKeyName, fSQL1, fSQL2, noid, fDC) VALUES ('SY', '利润表本期实际发生额', 'e.fAmount', 'e.fYBAmount', 34, 3);
INSERT INTO tblSelfReportFieldKey (fKey, fKeyName, fSQL1, fSQL2, noid, fDC) VALUES ('SL', '利润表本年实际发生额', 'e.fYearAmount', 'e.fYearYBAmount', 35, 3);
INSERT INTO tblSelfReportFieldKey (fKey, fKeyName, fSQL1, fSQL2, noid, fDC) VALUES ('TSY', '折合本位币利润表本期实际发生额', 'e.fAmount', 'e.fAmount', 36, 3);
INSERT INTO tblSelfReportFieldKey (fKey, fKeyName, fSQL1, fSQL2, noid, fDC) VALUES ('TDF', '折合本位币贷方发生额', 'a.fOutAmount', 'a.fOutAmount', 25, 3);
INSERT INTO tblSelfReportFieldKey (fKey, fKeyName, fSQL1, fSQL2, noid, fDC) VALUES ('TJL', '折合本位币借方本年累计发生额', 'a.fYearInAmount', 'a.fYearInAmount', 26, 3);
INSERT INTO tblSelfReportFieldKey (fKey, fKeyName, fSQL1, fSQL2, noid, fDC) VALUES ('TDL', '折合本位币贷方本年累计发生额', 'a.fYearOutAmount', 'a.fYearOutAmount', 27, 3);
INSERT INTO tblSelfReportFieldKey (fKey, fKeyName, fSQL1, fSQL2, noid, fDC) VALUES ('QC', '期初结存数量', 'd.fBeginQty', 'd.fBeginQty', 28, 3);
INSERT INTO tblSelfReportFieldKey (fKey, fKeyName, fSQL1, fSQL2, noid, fDC) VALUES ('QY', '期末结存数量', 'd.fBeginQty+d.fInQty+case when d.fOutQty>0 then -d.fOutQty else abs(d.fOutQty) end', 'd.fBeginQty+d.fInQty+case when d.fOutQty>0 then -d.fOutQty else abs(d.fOutQty) end', 29, 3);
INSERT INTO tblSelfReportFieldKey (fKey, fKeyName, fSQL1, fSQL2, noid, fDC) VALUES ('QJF', '当期收入数量', 'd.fInQty', 'd.fInQty', 30, 3);
INSERT INTO tblSelfReportFieldKey (fKey, fKeyName, fSQL1, fSQL2, noid, fDC) VALUES ('QDF', '当期发生数量', 'd.fOutQty', 'd.fOutQty', 31, 3);
INSERT INTO tblSelfReportFieldKey (fKey, fKeyName, fSQL1, fSQL2, noid, fDC) VALUES ('QJL', '本年累计收入数量', 'd.fYearInQty', 'd.fYearInQty', 32, 3);
INSERT INTO tblSelfReportFieldKey (fKey, fKeyName, fSQL1, fSQL2, noid, fDC) VALUES ('QDL', '本年累计发出数量', 'd.fYearOutQty', 'd.fYearOutQty', 33, 3);
INSERT INTO tblSelfReportFieldKey (fKey, fKeyName, fSQL1, fSQL2, noid, fDC) VALUES ('TSL', '折合本位币利润表本年实际发生额', 'e.fYearAmount', 'e.fYearAmount', 37, 3);
