-- Step 11: the titles of one receipt are found by the receipt, not among all of the company's.
--
-- The receipt of a payment reads the title its renegotiation opened (TIT_REC.RECEBTIT), and the
-- booklet of a cash receipt the titles of that receipt (TIT_REC.CAIREC); both read them by
-- these indexes instead of walking every title of the company (the receipt's in code order, so
-- that no sort makes the company's key look cheaper). No row changes.
CREATE INDEX TIT_REC_RECEBIMENTO ON TIT_REC (EMPCODIGO, RECEBTIT, TITREC);
CREATE INDEX TIT_REC_CAIXA ON TIT_REC (EMPCODIGO, CAIREC);
