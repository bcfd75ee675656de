-- Exact arithmetic for the figures a set keeps (balances): a + b and a - b
-- rounded to six places, and the total of a group. PostgreSQL's numerics are
-- exact as they stand; the embedded store, which keeps numbers as doubles,
-- brings its own dec_add, dec_sub and dec_sum that work on the decimals the
-- doubles stand for and refuse a figure no double keeps exactly
-- (platform/db/exactdecimal.h).
CREATE FUNCTION dec_add(a NUMERIC, b NUMERIC) RETURNS NUMERIC AS $$ SELECT ROUND(a + b, 6) $$ LANGUAGE sql IMMUTABLE;
CREATE FUNCTION dec_sub(a NUMERIC, b NUMERIC) RETURNS NUMERIC AS $$ SELECT ROUND(a - b, 6) $$ LANGUAGE sql IMMUTABLE;
CREATE AGGREGATE dec_sum(NUMERIC) (SFUNC = numeric_add, STYPE = NUMERIC);
