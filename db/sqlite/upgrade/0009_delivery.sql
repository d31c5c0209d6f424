-- Step 9: delivery and table orders, the sales' signature rule and the cash-desk receipts.
--
-- The marketplace order document (JSON) of a sale with its expected delivery, table, tracking
-- locator and marketplace data, the change asked for, the payment condition and the service
-- type; each item's complements (JSON); the service types; the customer's purchase count; the
-- sale types that ask for a signature; the cash-desk receipts with their payments and change.
--
-- The rules of step 1 hold: texts read by CASE ... WHEN '' or a concatenation are NOT NULL
-- DEFAULT ''; amounts are NUMERIC NOT NULL DEFAULT 0; rows of earlier versions keep their
-- values, new columns take their defaults. CONDPAG, CODTIPSERV and QUANTCOMPR stay NULL-able:
-- the tickets read a NULL as "none".

-- ---------------------------------------------------------------------------------------------
-- Delivery and table orders
-- ---------------------------------------------------------------------------------------------

-- The marketplace order document as received (JSON text; '' for an order typed at the store).
ALTER TABLE SAIDA ADD COLUMN ARQ_JSON            TEXT COLLATE CI_AS NOT NULL DEFAULT '';
ALTER TABLE SAIDA ADD COLUMN DAT_PREV_ENTREG     DATETIME CHECK (DAT_PREV_ENTREG GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*');
-- The table of a table order (0: none).
ALTER TABLE SAIDA ADD COLUMN CODMESA             INTEGER NOT NULL DEFAULT 0;
ALTER TABLE SAIDA ADD COLUMN LOCALIZER           VARCHAR(50) COLLATE CI_AS NOT NULL DEFAULT '';
ALTER TABLE SAIDA ADD COLUMN LOCALIZEREXPIRATION VARCHAR(30) COLLATE CI_AS NOT NULL DEFAULT '';
ALTER TABLE SAIDA ADD COLUMN DESCMARKPLACE       VARCHAR(100) COLLATE CI_AS NOT NULL DEFAULT '';
-- The marketplace's short order number ("PEDIDO #" + DIPLAYID).
ALTER TABLE SAIDA ADD COLUMN DIPLAYID            VARCHAR(20) COLLATE CI_AS NOT NULL DEFAULT '';
-- Change asked for by a customer paying in cash (0: none).
ALTER TABLE SAIDA ADD COLUMN VLR_TROCO           NUMERIC(12,2) NOT NULL DEFAULT 0;
-- Payment condition of the order: FORMA_PAGTO.FORMPAG.
ALTER TABLE SAIDA ADD COLUMN CONDPAG             INTEGER;
-- Service type of the order: TIPO_SERV.TIPSER.
ALTER TABLE SAIDA ADD COLUMN CODTIPSERV          VARCHAR(2) COLLATE CI_AS;

-- An item's complements (JSON array; '' for none).
ALTER TABLE SAIDA_PROD ADD COLUMN COMPLEMENTOS   TEXT COLLATE CI_AS NOT NULL DEFAULT '';

-- Service types of the orders; TIPSER 'I' marks a marketplace order (its complements have the
-- marketplace's layout).
CREATE TABLE TIPO_SERV (
    TIPSER      VARCHAR(2) COLLATE CI_AS NOT NULL PRIMARY KEY,
    DESCRICAO   VARCHAR(50) COLLATE CI_AS NOT NULL DEFAULT ''
);

-- How many orders the customer has placed (NULL or 0: none yet).
ALTER TABLE CLIENTE ADD COLUMN QUANTCOMPR        INTEGER;

-- A sale type whose sales are signed for by the customer ('S').
ALTER TABLE TIPO_SAIDA ADD COLUMN TRANSFOFIC     CHAR(1) COLLATE CI_AS NOT NULL DEFAULT 'N';

-- ---------------------------------------------------------------------------------------------
-- Cash-desk receipts (the sales they cover are in CAIXA_RECEB_PEDIDO)
-- ---------------------------------------------------------------------------------------------

CREATE TABLE CAIXA_RECEB (
    EMPCOD      INTEGER NOT NULL,
    CODIGO      INTEGER NOT NULL,
    VPROD       NUMERIC(12,2) NOT NULL DEFAULT 0,
    VSERV       NUMERIC(12,2) NOT NULL DEFAULT 0,
    VFRET       NUMERIC(12,2) NOT NULL DEFAULT 0,
    VDESC       NUMERIC(12,2) NOT NULL DEFAULT 0,
    VJURO       NUMERIC(12,2) NOT NULL DEFAULT 0,
    VTOTA       NUMERIC(12,2) NOT NULL DEFAULT 0,
    DATCAI      DATETIME CHECK (DATCAI GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'),
    VALDESC     NUMERIC(12,2) NOT NULL DEFAULT 0,
    PRIMARY KEY (EMPCOD, CODIGO)
);

-- The payments of a receipt PARREC, by payment form PARFOR.
CREATE TABLE CAIXA_RECEB_PARCELA (
    EMPCOD      INTEGER NOT NULL,
    PARREC      INTEGER NOT NULL,
    PARCEL      INTEGER NOT NULL,
    PARVEN      DATE CHECK (PARVEN GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'),
    PARVAL      NUMERIC(12,2) NOT NULL DEFAULT 0,
    PARFOR      INTEGER NOT NULL,
    PRIMARY KEY (EMPCOD, PARREC, PARCEL)
);

-- The change a receipt PARREC gave back, by payment form PARFOR.
CREATE TABLE CAIXA_RECEB_TROCO (
    EMPCOD      INTEGER NOT NULL,
    PARREC      INTEGER NOT NULL,
    PARCEL      INTEGER NOT NULL,
    PARVAL      NUMERIC(12,2) NOT NULL DEFAULT 0,
    PARFOR      INTEGER NOT NULL,
    PRIMARY KEY (EMPCOD, PARREC, PARCEL)
);
