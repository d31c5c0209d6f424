-- Step 3: what the order print form reads besides the sale tables.
--
-- The order's payment mode and receipt text, the customer's state registration, identity card,
-- phone and birth date, the promotional message of the company, the user's printer and copies,
-- the e-mail typed with the walk-in customer's address, an item's serial number and a product's
-- sub-group. Same rules as step 1: every unprefixed column lives in one table of the joins,
-- texts NOT NULL DEFAULT '', amounts NUMERIC NOT NULL DEFAULT 0.

-- PAGAMENT 'S': the order is paid in instalments the shop collects itself (collection slips, the
-- due-date note). ACRESCI the order's addition, IMP_INFOR a free text for the 40-column receipt.
ALTER TABLE SAIDA ADD COLUMN PAGAMENT  CHAR(1) COLLATE CI_AS NOT NULL DEFAULT 'N';
ALTER TABLE SAIDA ADD COLUMN ACRESCI   NUMERIC(12,2) NOT NULL DEFAULT 0;
ALTER TABLE SAIDA ADD COLUMN IMP_INFOR VARCHAR(100) COLLATE CI_AS NOT NULL DEFAULT '';

ALTER TABLE CLIENTE ADD COLUMN CLIERG    VARCHAR(20) COLLATE CI_AS NOT NULL DEFAULT '';
-- CLIEIE (state registration) and CLIEFONE1 come with step 2.
ALTER TABLE CLIENTE ADD COLUMN CLIENASC  DATE CHECK (CLIENASC GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*');

-- The company's promotional message, printed at the foot of the order receipts.
ALTER TABLE PARAMPROG ADD COLUMN MESGPROMO VARCHAR(200) COLLATE CI_AS NOT NULL DEFAULT '';

-- The user's own 40-column printer (blank: the program's) and copies of the 40-column receipt
-- (0: the order's).
ALTER TABLE USUARIO ADD COLUMN NOMEIMP  VARCHAR(100) COLLATE CI_AS NOT NULL DEFAULT '';
ALTER TABLE USUARIO ADD COLUMN QUANTVIA INTEGER NOT NULL DEFAULT 0;

ALTER TABLE SAIDA_CLIENTE ADD COLUMN EMAIL VARCHAR(100) COLLATE CI_AS NOT NULL DEFAULT '';

ALTER TABLE SAIDA_PROD ADD COLUMN NROSERIE VARCHAR(30) COLLATE CI_AS NOT NULL DEFAULT '';

-- Sub-groups are numbered within the product's group (SUBGRUPO.GRUPO, SUBGRUPO.SUBGRUPO).
ALTER TABLE PRODUTO ADD COLUMN SUBGRUPO INTEGER;
