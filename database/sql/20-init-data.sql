-- The opening stock lines with the texts the entry grid shows: the goods
-- card's code, name, model and unit group, and the line's unit (NULL when
-- the line names none).
CREATE VIEW vInitData AS
SELECT d.fStockID, d.fItemId AS fitemid, g.fNumber AS fitemNumber, g.fName AS fItemname, g.fModel AS fitemModel,
       u.fItemId AS fUnitId, u.fNumber AS fUnitNumber, u.fName AS fUnitName, g.fUnitParentId, d.fbatchno,
       d.fInQty, d.fInAmount, d.fOutQty, d.fOutAmount, d.fQty AS fqty, d.fAmount AS famount
FROM tblInitData d
LEFT JOIN icitem g ON g.fItemId = d.fItemId
LEFT JOIN tblMeasureUnit u ON u.fItemId = d.fUnitId;
