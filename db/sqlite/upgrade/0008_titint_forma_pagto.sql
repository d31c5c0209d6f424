-- Step 8: the payment kind (TITINT: 'T' a title to be collected, 'A' cash, 'P' cheque, 'B' instant
-- payment, ...) belongs to the payment form alone. Step 1 had also put a TITINT column on the
-- sale installments; the company's server has none there, and the statements read the kind from
-- FORMA_PAGTO through the installment's FROMPAG.
--
-- What the installments knew goes to their payment form first: a form whose own kind is blank
-- takes the kind its installments carry, when every installment of that form that carries one
-- carries the same (blank installments say nothing; letters compared without regard to case).
-- A form whose installments disagree, or that has a kind already, is left as it is. Then the
-- installments' column goes; their rows stay as they were.
UPDATE FORMA_PAGTO
   SET TITINT = (SELECT UPPER(TRIM(MIN(P.TITINT))) FROM PARCELSAIDA P
                  WHERE P.FROMPAG = FORMA_PAGTO.FORMPAG AND TRIM(P.TITINT) <> '')
 WHERE TRIM(TITINT) = ''
   AND (SELECT COUNT(DISTINCT UPPER(TRIM(P.TITINT))) FROM PARCELSAIDA P
         WHERE P.FROMPAG = FORMA_PAGTO.FORMPAG AND TRIM(P.TITINT) <> '') = 1;

ALTER TABLE PARCELSAIDA DROP COLUMN TITINT;
