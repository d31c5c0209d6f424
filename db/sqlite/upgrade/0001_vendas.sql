-- Step 1: the sales as the sale documents read them.
--
-- The sale header with its print columns, items, returned items, services and their
-- technicians, the address typed at the sale, weighings and installments; the customer's
-- address, documents, address list and phones; sellers and referrers; products with their maker,
-- group, bar code, storage place and paint formula; the per-company print texts and footer lines;
-- the walk-in customer of a company.
--
-- Rules of this step (and of the steps after it)
--   * A column that the statements name without a table prefix lives in exactly one of the
--     tables they join, so no statement becomes ambiguous.
--   * Texts that a CASE ... WHEN '' or a concatenation reads are NOT NULL DEFAULT '': on the
--     company's server a NULL there would blank the whole concatenation.
--   * Amounts and quantities are NUMERIC NOT NULL DEFAULT 0; the program reads them as text into
--     its fixed-point type. The amount columns SAIDA already had keep their NULL-able definition
--     (rows of earlier versions may hold NULL there); the program counts a NULL amount as 0.
--   * Every look-up of a sale's rows goes through an index that starts with (company, order).
--   * Rows of earlier versions stay as they are; new columns get their defaults.

-- The walk-in customer code belongs to the program parameters (PARAMPROG.CLIENT); EMPRESA had
-- a column of that name, which made the company loading, which joins both tables, ambiguous.
-- Its values move to PARAMPROG (a company without a PARAMPROG row gets one).
ALTER TABLE PARAMPROG ADD COLUMN CLIENT INTEGER;            -- walk-in customer, CLIENTE.CLIECODIGO
INSERT INTO PARAMPROG (EMPCODIGO)
    SELECT EMPCODIGO FROM EMPRESA
    WHERE TRIM(COALESCE(CLIENT, '')) <> ''
      AND EMPCODIGO NOT IN (SELECT EMPCODIGO FROM PARAMPROG);
UPDATE PARAMPROG
    SET CLIENT = (SELECT TRIM(E.CLIENT) FROM EMPRESA E WHERE E.EMPCODIGO = PARAMPROG.EMPCODIGO)
    WHERE EXISTS (SELECT 1 FROM EMPRESA E
                  WHERE E.EMPCODIGO = PARAMPROG.EMPCODIGO AND TRIM(COALESCE(E.CLIENT, '')) <> '');
ALTER TABLE EMPRESA DROP COLUMN CLIENT;

-- Per-company texts of the sale documents: TEXTOIMPREVENDA printed on every sale,
-- VALIDNOME (a validity or notice line). One row per company.
CREATE TABLE PARAM_QUANT_IMPRESSAO (
    EMPCOD          INTEGER NOT NULL PRIMARY KEY,
    TEXTOIMPREVENDA TEXT COLLATE CI_AS NOT NULL DEFAULT '',
    VALIDNOME       VARCHAR(200) COLLATE CI_AS NOT NULL DEFAULT ''
);

-- Footer lines of the sale documents per company, printed in SEGIMP order.
CREATE TABLE VENDA_RODAPE (
    EMPCOD      INTEGER NOT NULL,
    SEGIMP      INTEGER NOT NULL,
    MENSSG      VARCHAR(8000) COLLATE CI_AS NOT NULL DEFAULT '',
    PRIMARY KEY (EMPCOD, SEGIMP)
);

-- ---------------------------------------------------------------------------------------------
-- Customers: address and documents, address list, phones
-- ---------------------------------------------------------------------------------------------

ALTER TABLE CLIENTE ADD COLUMN CLIEENDERECO VARCHAR(100) COLLATE CI_AS NOT NULL DEFAULT '';
ALTER TABLE CLIENTE ADD COLUMN CLIEBAIRRO   VARCHAR(50) COLLATE CI_AS NOT NULL DEFAULT '';
ALTER TABLE CLIENTE ADD COLUMN CLIECIDADE   VARCHAR(50) COLLATE CI_AS NOT NULL DEFAULT '';
ALTER TABLE CLIENTE ADD COLUMN CLIEUF       CHAR(2) COLLATE CI_AS NOT NULL DEFAULT '';
ALTER TABLE CLIENTE ADD COLUMN CLIECEP      VARCHAR(9) COLLATE CI_AS NOT NULL DEFAULT '';
ALTER TABLE CLIENTE ADD COLUMN COMPEND      VARCHAR(100) COLLATE CI_AS NOT NULL DEFAULT '';  -- address complement
ALTER TABLE CLIENTE ADD COLUMN PONTREF      VARCHAR(100) COLLATE CI_AS NOT NULL DEFAULT '';  -- reference point
ALTER TABLE CLIENTE ADD COLUMN CLIEFISIJUR  CHAR(1) COLLATE CI_AS NOT NULL DEFAULT '';       -- 'J' company, else person
ALTER TABLE CLIENTE ADD COLUMN CLIECNPJ     VARCHAR(20) COLLATE CI_AS NOT NULL DEFAULT '';
ALTER TABLE CLIENTE ADD COLUMN CLIECPF      VARCHAR(14) COLLATE CI_AS NOT NULL DEFAULT '';
ALTER TABLE CLIENTE ADD COLUMN ENDENTREG    VARCHAR(200) COLLATE CI_AS NOT NULL DEFAULT '';  -- delivery address text

-- Kinds of address (home, delivery, billing ...).
CREATE TABLE TIPO_ENDERECO (
    TIPEND      INTEGER NOT NULL PRIMARY KEY,
    ENDDES      VARCHAR(50) COLLATE CI_AS NOT NULL DEFAULT ''
);

-- Towns.
CREATE TABLE MUNICIPIOS (
    CODIGO      INTEGER NOT NULL PRIMARY KEY,
    MUNICIPIO   VARCHAR(60) COLLATE CI_AS NOT NULL DEFAULT ''
);

-- A customer's addresses, numbered SEGEND per customer; a sale's ENDENTREGA names one of them.
CREATE TABLE CLIENTE_ENDERECO (
    CLIECODIGO  INTEGER NOT NULL,
    SEGEND      INTEGER NOT NULL,
    ENDTIP      INTEGER,                                    -- TIPO_ENDERECO.TIPEND
    ENDERE      VARCHAR(100) COLLATE CI_AS NOT NULL DEFAULT '',
    NUMERO      VARCHAR(10) COLLATE CI_AS NOT NULL DEFAULT '',
    BAIRRO      VARCHAR(50) COLLATE CI_AS NOT NULL DEFAULT '',
    CIDADE      INTEGER,                                    -- MUNICIPIOS.CODIGO
    ENDUF       CHAR(2) COLLATE CI_AS NOT NULL DEFAULT '',
    CEP         VARCHAR(9) COLLATE CI_AS NOT NULL DEFAULT '',
    COMPLE      VARCHAR(100) COLLATE CI_AS NOT NULL DEFAULT '',
    REFERE      VARCHAR(100) COLLATE CI_AS NOT NULL DEFAULT '',
    PRIMARY KEY (CLIECODIGO, SEGEND)
);

-- Kinds of phone (home, mobile, work ...).
CREATE TABLE TIPO_FONE (
    TIPFON      INTEGER NOT NULL PRIMARY KEY,
    FONDES      VARCHAR(50) COLLATE CI_AS NOT NULL DEFAULT ''
);

-- A customer's phones, numbered SEQFON per customer.
CREATE TABLE CLIENTE_FONE (
    CLIECODIGO  INTEGER NOT NULL,
    SEQFON      INTEGER NOT NULL,
    FONE        VARCHAR(20) COLLATE CI_AS NOT NULL DEFAULT '',
    OBS         VARCHAR(100) COLLATE CI_AS NOT NULL DEFAULT '',
    FONTIP      INTEGER,                                    -- TIPO_FONE.TIPFON
    PRIMARY KEY (CLIECODIGO, SEQFON)
);

-- ---------------------------------------------------------------------------------------------
-- Sellers and referrers
-- ---------------------------------------------------------------------------------------------

CREATE TABLE VENDEDOR (
    VENDEDOR    INTEGER NOT NULL PRIMARY KEY,
    VENDENOME   VARCHAR(60) COLLATE CI_AS NOT NULL DEFAULT ''
);

-- External sellers who refer sales (SAIDA.VENDEXTR, unless the referrers are customers).
CREATE TABLE VENDEDOR_EXTERNO (
    VENDEXTR    INTEGER NOT NULL PRIMARY KEY,
    VENDNOME    VARCHAR(60) COLLATE CI_AS NOT NULL DEFAULT ''
);

-- ---------------------------------------------------------------------------------------------
-- Products and services
-- ---------------------------------------------------------------------------------------------

ALTER TABLE PRODUTO ADD COLUMN PRODCODBARRA VARCHAR(16) COLLATE CI_AS;   -- NULL: the item's COD_BARRA
ALTER TABLE PRODUTO ADD COLUMN FABRICANTE   INTEGER;                     -- FABRICANTE.FABRICANTE
ALTER TABLE PRODUTO ADD COLUMN GRUPO        INTEGER;                     -- GRUPO.GRUPO

-- Where a product lies in each deposit.
CREATE TABLE PRODUTO_LOCAL (
    PRODUTO     INTEGER NOT NULL,
    DEPOSITO    INTEGER NOT NULL,
    LOCALIZ     VARCHAR(30) COLLATE CI_AS NOT NULL DEFAULT '',
    PRIMARY KEY (PRODUTO, DEPOSITO)
);

-- Paint formulas per paint brand; des_cor is the colour's name.
CREATE TABLE tintometria_cad_formula (
    cod_marca   INTEGER NOT NULL,
    id_formula  INTEGER NOT NULL,
    des_cor     VARCHAR(60) COLLATE CI_AS NOT NULL DEFAULT '',
    PRIMARY KEY (cod_marca, id_formula)
);

CREATE TABLE SERVICO (
    SERVICO     INTEGER NOT NULL PRIMARY KEY,
    SERVDESC    VARCHAR(100) COLLATE CI_AS NOT NULL DEFAULT ''
);

-- The model year beside the year of make.
ALTER TABLE MAQUINAS ADD COLUMN ANOMOD INTEGER;

-- ---------------------------------------------------------------------------------------------
-- The sale and its rows
-- ---------------------------------------------------------------------------------------------

-- VENDSTAT 'S' marks a confirmed sale; rows of earlier versions are recorded sales. ORCASN 'S'
-- marks a quote. ENDENTREGA names the customer's delivery address (CLIENTE_ENDERECO.SEGEND; 0
-- none). DESCCLIE is the customer's name typed at the sale, RETIRADPOR who took the goods,
-- DATPROG the programmed delivery, VENDEXTR the referrer, QVIAS the copies to print (0: the
-- caller's count), MAQHORTRAB the vehicle's odometer or hours at the sale.
ALTER TABLE SAIDA ADD COLUMN PEDDATA     DATETIME CHECK (PEDDATA GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*');
ALTER TABLE SAIDA ADD COLUMN SAIDOBS     VARCHAR(1000) COLLATE CI_AS NOT NULL DEFAULT '';
ALTER TABLE SAIDA ADD COLUMN DESCSER     VARCHAR(1000) COLLATE CI_AS NOT NULL DEFAULT '';   -- text of the services
ALTER TABLE SAIDA ADD COLUMN MAQHORTRAB  NUMERIC(14,2) NOT NULL DEFAULT 0;
ALTER TABLE SAIDA ADD COLUMN VALJURO     NUMERIC(12,2) NOT NULL DEFAULT 0;                  -- interest
ALTER TABLE SAIDA ADD COLUMN SAIDVALDESC NUMERIC(12,2) NOT NULL DEFAULT 0;                  -- item discounts
ALTER TABLE SAIDA ADD COLUMN ENDENTREGA  INTEGER NOT NULL DEFAULT 0;
ALTER TABLE SAIDA ADD COLUMN DESCCLIE    VARCHAR(100) COLLATE CI_AS NOT NULL DEFAULT '';
ALTER TABLE SAIDA ADD COLUMN RETIRADPOR  VARCHAR(60) COLLATE CI_AS NOT NULL DEFAULT '';
ALTER TABLE SAIDA ADD COLUMN DATPROG     DATETIME CHECK (DATPROG GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*');
ALTER TABLE SAIDA ADD COLUMN VENDEXTR    INTEGER;
ALTER TABLE SAIDA ADD COLUMN ORCASN      CHAR(1) COLLATE CI_AS NOT NULL DEFAULT 'N';
ALTER TABLE SAIDA ADD COLUMN QVIAS       INTEGER NOT NULL DEFAULT 0;
ALTER TABLE SAIDA ADD COLUMN VENDAV      CHAR(1) COLLATE CI_AS NOT NULL DEFAULT 'N';        -- sale at sight
ALTER TABLE SAIDA ADD COLUMN VENDSTAT    CHAR(1) COLLATE CI_AS NOT NULL DEFAULT 'S';

-- Items: CANCEL 'S' a cancelled item, ITEM_PAI the item a child item belongs to (0: none),
-- PROMOCAO 'S' sold at a promotional price, COR the colour (MAQCOR.MAQCOR), DESCRICAO the
-- name typed at the sale (empty: the product's), VALJURP and SAIDPRODVALDESC the item's
-- interest and discount, VALJUR and VALDESAD its share of the sale's interest and extra
-- discount, ID_FORM_AUTO / FORM_MARCA the paint formula, TIP_FORMULA its kind (1 or 2; 0 none).
ALTER TABLE SAIDA_PROD ADD COLUMN SAIDPRODQUANT   NUMERIC(14,4) NOT NULL DEFAULT 0;
ALTER TABLE SAIDA_PROD ADD COLUMN SAIDPRODUNID    VARCHAR(4) COLLATE CI_AS NOT NULL DEFAULT '';
ALTER TABLE SAIDA_PROD ADD COLUMN SAIDPRODVALUN   NUMERIC(14,4) NOT NULL DEFAULT 0;
ALTER TABLE SAIDA_PROD ADD COLUMN SAIDPRODVALDESC NUMERIC(12,2) NOT NULL DEFAULT 0;
ALTER TABLE SAIDA_PROD ADD COLUMN VALJUR          NUMERIC(12,2) NOT NULL DEFAULT 0;
ALTER TABLE SAIDA_PROD ADD COLUMN VALJURP         NUMERIC(12,2) NOT NULL DEFAULT 0;
ALTER TABLE SAIDA_PROD ADD COLUMN VALDESAD        NUMERIC(12,2) NOT NULL DEFAULT 0;
ALTER TABLE SAIDA_PROD ADD COLUMN COR             INTEGER;
ALTER TABLE SAIDA_PROD ADD COLUMN DESCRICAO       VARCHAR(80) COLLATE CI_AS NOT NULL DEFAULT '';
ALTER TABLE SAIDA_PROD ADD COLUMN SAIPRODOSB      VARCHAR(500) COLLATE CI_AS NOT NULL DEFAULT '';
ALTER TABLE SAIDA_PROD ADD COLUMN PROMOCAO        CHAR(1) COLLATE CI_AS NOT NULL DEFAULT 'N';
ALTER TABLE SAIDA_PROD ADD COLUMN CANCEL          CHAR(1) COLLATE CI_AS NOT NULL DEFAULT 'N';
ALTER TABLE SAIDA_PROD ADD COLUMN ITEM_PAI        INTEGER NOT NULL DEFAULT 0;
ALTER TABLE SAIDA_PROD ADD COLUMN ID_FORM_AUTO    INTEGER;
ALTER TABLE SAIDA_PROD ADD COLUMN FORM_MARCA      INTEGER;
ALTER TABLE SAIDA_PROD ADD COLUMN TIP_FORMULA     INTEGER NOT NULL DEFAULT 0;
ALTER TABLE SAIDA_PROD ADD COLUMN COD_BARRA       VARCHAR(16) COLLATE CI_AS NOT NULL DEFAULT '';

-- Returned items of a sale. Two returns of the same product at the same price are two rows.
-- ACRESCI is the line's addition, VLRAVISTA its cash price (NULL: the unit price).
CREATE TABLE SAIDA_PROD_ENT (
    EMPCODIGO       INTEGER NOT NULL,
    PEDIDO          INTEGER NOT NULL,
    PRODUTO         INTEGER,
    DEPOSITO        INTEGER,
    SAIDPRODQUANT   NUMERIC(14,4) NOT NULL DEFAULT 0,
    SAIDPRODUNID    VARCHAR(4) COLLATE CI_AS NOT NULL DEFAULT '',
    SAIDPRODVALUN   NUMERIC(14,4) NOT NULL DEFAULT 0,
    SAIDPRODVALDESC NUMERIC(12,2) NOT NULL DEFAULT 0,
    ACRESCI         NUMERIC(12,2) NOT NULL DEFAULT 0,
    VLRAVISTA       NUMERIC(14,4),
    COR             INTEGER,
    DESCRICAO       VARCHAR(80) COLLATE CI_AS NOT NULL DEFAULT '',
    CANCEL          CHAR(1) COLLATE CI_AS NOT NULL DEFAULT 'N'
);
CREATE INDEX SAIDA_PROD_ENT_PEDIDO ON SAIDA_PROD_ENT (EMPCODIGO, PEDIDO);

-- Services of a sale, numbered CODSERV per sale. DATINI / DATFIM the work's start and end,
-- DATVENC its due date, TERCEIRO 'S' outsourced, CONCLUIDO 'S' done, IMPL1 'S' prints LINHA1 as
-- an extra line, VALTEC the technicians' value.
CREATE TABLE SAIDA_SERV (
    EMPCODIGO   INTEGER NOT NULL,
    PEDIDO      INTEGER NOT NULL,
    CODSERV     INTEGER NOT NULL,
    SERV        INTEGER,                                    -- SERVICO.SERVICO
    TIPSERV     VARCHAR(20) COLLATE CI_AS NOT NULL DEFAULT '',
    QUANT       NUMERIC(14,4) NOT NULL DEFAULT 0,
    VALUNI      NUMERIC(14,4) NOT NULL DEFAULT 0,
    DESCVLR     NUMERIC(12,2) NOT NULL DEFAULT 0,
    VALTEC      NUMERIC(12,2) NOT NULL DEFAULT 0,
    DATINI      DATETIME CHECK (DATINI GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'),
    DATFIM      DATETIME CHECK (DATFIM GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'),
    DATVENC     DATE CHECK (DATVENC GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'),
    TERCEIRO    CHAR(1) COLLATE CI_AS NOT NULL DEFAULT 'N',
    CONCLUIDO   CHAR(1) COLLATE CI_AS NOT NULL DEFAULT 'N',
    IMPL1       CHAR(1) COLLATE CI_AS NOT NULL DEFAULT 'N',
    LINHA1      VARCHAR(200) COLLATE CI_AS NOT NULL DEFAULT '',
    PRIMARY KEY (EMPCODIGO, PEDIDO, CODSERV)
);

-- Technicians of a sale's service.
CREATE TABLE SAIDA_SERV_TECNICO (
    EMPCODIGO   INTEGER NOT NULL,
    PEDIDO      INTEGER NOT NULL,
    CODSERV     INTEGER NOT NULL,
    TECCOD      INTEGER NOT NULL,                           -- TECNICO.TECCOD
    PRIMARY KEY (EMPCODIGO, PEDIDO, CODSERV, TECCOD)
);

-- The address typed at the sale (one per sale), printed in place of the register's.
CREATE TABLE SAIDA_CLIENTE (
    EMPCODIGO   INTEGER NOT NULL,
    PEDIDO      INTEGER NOT NULL,
    ENDERECO    VARCHAR(100) COLLATE CI_AS NOT NULL DEFAULT '',
    NUMERO      VARCHAR(10) COLLATE CI_AS NOT NULL DEFAULT '',
    BAIRRO      VARCHAR(50) COLLATE CI_AS NOT NULL DEFAULT '',
    CIDADE      VARCHAR(50) COLLATE CI_AS NOT NULL DEFAULT '',
    ESTADO      CHAR(2) COLLATE CI_AS NOT NULL DEFAULT '',
    CEP         VARCHAR(9) COLLATE CI_AS NOT NULL DEFAULT '',
    COMPLEMENTO VARCHAR(100) COLLATE CI_AS NOT NULL DEFAULT '',
    PONT_REF    VARCHAR(100) COLLATE CI_AS NOT NULL DEFAULT '',
    FONE        VARCHAR(20) COLLATE CI_AS NOT NULL DEFAULT '',
    CELULAR     VARCHAR(20) COLLATE CI_AS NOT NULL DEFAULT '',
    PRIMARY KEY (EMPCODIGO, PEDIDO)
);

-- Weighings of a sale (company EMPCOD, order PEDCOD), numbered SEQPES; weights in kg.
CREATE TABLE SAIDA_PESAGEM (
    EMPCOD      INTEGER NOT NULL,
    PEDCOD      INTEGER NOT NULL,
    SEQPES      INTEGER NOT NULL,
    PLACA       VARCHAR(10) COLLATE CI_AS NOT NULL DEFAULT '',
    TARA        NUMERIC(14,3) NOT NULL DEFAULT 0,
    BRUTO       NUMERIC(14,3) NOT NULL DEFAULT 0,
    LIQUIDO     NUMERIC(14,3) NOT NULL DEFAULT 0,
    DESCQUANT   VARCHAR(30) COLLATE CI_AS NOT NULL DEFAULT '',  -- what was weighed
    PRIMARY KEY (EMPCOD, PEDCOD, SEQPES)
);

-- Installments of a sale. PARCEL is the installment number (0 at sight; several payments at
-- sight share it), FROMPAG the payment form, TITINT 'T' an installment collected as a title.
CREATE TABLE PARCELSAIDA (
    EMPCODIGO   INTEGER NOT NULL,
    PEDIDO      INTEGER NOT NULL,
    PARCEL      INTEGER NOT NULL DEFAULT 0,
    PARCVAL     NUMERIC(12,2) NOT NULL DEFAULT 0,
    PARCVENC    DATE CHECK (PARCVENC GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'),
    FROMPAG     INTEGER,                                    -- FORMA_PAGTO.FORMPAG
    TITINT      CHAR(1) COLLATE CI_AS NOT NULL DEFAULT ''
);
CREATE INDEX PARCELSAIDA_PEDIDO ON PARCELSAIDA (EMPCODIGO, PEDIDO, PARCEL);
