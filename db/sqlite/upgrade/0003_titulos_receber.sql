-- Step 3: receivable titles, their installments and the sales of a cash receipt.
--
-- Texts that statements concatenate (TITRECNUMDOC, PARCTITREC) are NOT NULL DEFAULT ''; amounts
-- are NUMERIC NOT NULL DEFAULT 0, read as text into the fixed-point type.

-- A receivable title of a customer. TITRECNUMDOC is its document number, TITRECDATA the
-- document date, CAIREC the cash receipt whose sales it collects (CAIXA_RECEB_PEDIDO.CODIGO),
-- RECEBTIT the receipt whose installments it renegotiates.
CREATE TABLE TIT_REC (
    EMPCODIGO    INTEGER NOT NULL,
    TITREC       INTEGER NOT NULL,
    CLIECODIGO   INTEGER,                                    -- CLIENTE.CLIECODIGO
    TITRECNUMDOC VARCHAR(20) COLLATE CI_AS NOT NULL DEFAULT '',
    TITRECDATA   DATE CHECK (TITRECDATA GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'),
    BOLETOOBS    VARCHAR(200) COLLATE CI_AS NOT NULL DEFAULT '',
    CAIREC       INTEGER,
    RECEBTIT     INTEGER,
    PRIMARY KEY (EMPCODIGO, TITREC)
);
CREATE INDEX TIT_REC_CLIENTE ON TIT_REC (CLIECODIGO);

-- The installments of a title, PARCTITREC their number as text ("1", "2", ...), with their due
-- date and value.
CREATE TABLE PARCEL_TITREC (
    EMPCODIGO     INTEGER NOT NULL,
    TITREC        INTEGER NOT NULL,
    PARCTITREC    VARCHAR(5) COLLATE CI_AS NOT NULL DEFAULT '',
    PARTITRECVENC DATE CHECK (PARTITRECVENC GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'),
    PARTITRECVAL  NUMERIC(12,2) NOT NULL DEFAULT 0,
    PRIMARY KEY (EMPCODIGO, TITREC, PARCTITREC)
);

-- The sales (orders CODVEN) that cash receipt CODIGO of company EMPCOD took in; CANCELADO 'S'
-- marks a sale taken out of the receipt.
CREATE TABLE CAIXA_RECEB_PEDIDO (
    EMPCOD      INTEGER NOT NULL,
    CODIGO      INTEGER NOT NULL,
    CODVEN      INTEGER NOT NULL,                           -- SAIDA.PEDIDO
    CANCELADO   CHAR(1) COLLATE CI_AS NOT NULL DEFAULT 'N',
    PRIMARY KEY (EMPCOD, CODIGO, CODVEN)
);
