-- Currencies: id 1 is the base currency, written when the set is enabled;
-- other ids come from the counter "tblCurrency". fOperator "*" or "/" is
-- the conversion direction the editor shows.
CREATE TABLE tblCurrency (
    fItemId INTEGER NOT NULL,
    fNumber VARCHAR(20),
    fName VARCHAR(40),
    fExchangeRate NUMERIC(18,6),
    fScale INTEGER,
    fFixRate INTEGER,
    fIsLock INTEGER,
    fOperator VARCHAR(1)
);
CREATE UNIQUE INDEX ux_tblCurrency ON tblCurrency (fItemId);
