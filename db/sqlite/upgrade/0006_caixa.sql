-- Step 5: the cash desk as its reports read it, referral commissions, the day's sales summary,
-- paint formulas and purchases.
--
-- Cash-desk entries with their installment count per payment form and the payment forms' kind
-- (TIPO 'A': a form whose balance carries over from one closing to the next, such as cash);
-- the occurrences of a cash register; the referral commissions with the sales, returned sales
-- and returned items they cover; the sale types a user may see on the sales screen; the paint
-- formulas with their car makers, paint brands and bases; the purchase entries' kinds and the
-- values of their items.
--
-- The rules of step 1 hold: a column that the statements name without a table prefix lives in
-- exactly one of the tables they join; texts read by CASE ... WHEN '' or a concatenation are
-- NOT NULL DEFAULT ''; amounts and quantities are NUMERIC NOT NULL DEFAULT 0; rows of earlier
-- versions keep their values, new columns take their defaults.

-- ---------------------------------------------------------------------------------------------
-- Cash desk
-- ---------------------------------------------------------------------------------------------

-- Installments of a card payment (0: none); the closing report writes "(Parcelado em nX) - "
-- before the history when above 0.
ALTER TABLE CAIXA_FRENTE_FORPAG ADD COLUMN QPAR INTEGER NOT NULL DEFAULT 0;

-- Kind of a payment form: 'A' for a form whose balance carries over (cash), anything else for
-- forms that count only in the movement of their own period or closing.
ALTER TABLE FORMA_PAGTO ADD COLUMN TIPO CHAR(1) COLLATE CI_AS NOT NULL DEFAULT '';

-- The movement reports read a company's entries by date, by closing and by operator.
CREATE INDEX CAIXA_FRENTE_EMPRESA_FECHAMENTO ON CAIXA_FRENTE (EMPCODIGO, CODFECH);
CREATE INDEX CAIXA_FRENTE_EMPRESA_USUARIO_DATA ON CAIXA_FRENTE (EMPCODIGO, USUCOD, CAIDAT);
-- A payment form's rows of a company (its balance over every earlier movement).
CREATE INDEX CAIXA_FRENTE_FORPAG_FORMA ON CAIXA_FRENTE_FORPAG (EMPCODIGO, FORPAG, CAICOD, VALCRED, VALDEBI);

-- Occurrences of a cash register (a difference found, a withdrawal to be explained): SITUA 'A'
-- while open, 'F' once settled by the closing CODFECH. USUCOD is the operator, CAIXA the
-- register.
CREATE TABLE CAIXA_FRENTE_OCORECIA (
    CAICOD      INTEGER PRIMARY KEY AUTOINCREMENT,
    EMPCODIGO   INTEGER NOT NULL,
    CAIXA       INTEGER,
    USUCOD      INTEGER,
    CAIDAT      DATETIME CHECK (CAIDAT GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'),
    CAIDOC      VARCHAR(20) COLLATE CI_AS NOT NULL DEFAULT '',
    VALTOT      NUMERIC(12,2) NOT NULL DEFAULT 0,
    HISTORICO   VARCHAR(200) COLLATE CI_AS NOT NULL DEFAULT '',
    SITUA       CHAR(1) COLLATE CI_AS NOT NULL DEFAULT 'A',
    CODFECH     INTEGER
);
CREATE INDEX CAIXA_FRENTE_OCORECIA_EMPRESA ON CAIXA_FRENTE_OCORECIA (EMPCODIGO, SITUA, USUCOD);
CREATE INDEX CAIXA_FRENTE_OCORECIA_FECHAMENTO ON CAIXA_FRENTE_OCORECIA (EMPCODIGO, CODFECH);

-- ---------------------------------------------------------------------------------------------
-- Referral commissions
-- ---------------------------------------------------------------------------------------------

-- A commission paid to a referrer (CODVEN, a customer) by the company EMPCOD, booked by the
-- user USUCOD on DATLAN, paid through the cash-desk entry CAICOD (NULL: not through the cash
-- desk).
CREATE TABLE COMISSAO_INDICACAO (
    CODCOM      INTEGER PRIMARY KEY AUTOINCREMENT,
    EMPCOD      INTEGER NOT NULL,
    CODVEN      INTEGER,                                    -- CLIENTE.CLIECODIGO
    DATLAN      DATETIME CHECK (DATLAN GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'),
    USUCOD      INTEGER,
    CAICOD      INTEGER                                     -- CAIXA_FRENTE.CAICOD
);

-- What a commission covers: TIPMOV 'V' a sale, 'E' a returned sale, 'D' a returned item (the
-- item ITEMDV of product PRODDV among the sale's returned items). CODSAI / EMPSAI the sale,
-- COMISSIND the commission earned, COMISSPG the part paid, COMISSINDVAL the commission a
-- returned item takes back, COMDATBAI the day it was settled.
CREATE TABLE COMISSAO_INDICACAO_VENDAS (
    CODCOM          INTEGER NOT NULL,
    SEQCOM          INTEGER NOT NULL,
    TIPMOV          CHAR(1) COLLATE CI_AS NOT NULL DEFAULT 'V',
    EMPSAI          INTEGER NOT NULL,
    CODSAI          INTEGER NOT NULL,
    PRODDV          INTEGER,
    ITEMDV          INTEGER,
    COMISSIND       NUMERIC(12,2) NOT NULL DEFAULT 0,
    COMISSPG        NUMERIC(12,2) NOT NULL DEFAULT 0,
    COMISSINDVAL    NUMERIC(12,2) NOT NULL DEFAULT 0,
    COMDATBAI       DATETIME CHECK (COMDATBAI GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'),
    PRIMARY KEY (CODCOM, SEQCOM)
);

-- A returned item's number among the sale's returned items and the referral commission paid on
-- it.
ALTER TABLE SAIDA_PROD_ENT ADD COLUMN ITEMD INTEGER;
ALTER TABLE SAIDA_PROD_ENT ADD COLUMN COMISSINDPAGO NUMERIC(12,2) NOT NULL DEFAULT 0;

-- ---------------------------------------------------------------------------------------------
-- Sales summary
-- ---------------------------------------------------------------------------------------------

-- CANCELADO 'S' a cancelled sale (the sales summary and the settlement receipt read it without a
-- prefix over SAIDA; the slip statement that joins SAIDA with CAIXA_RECEB_PEDIDO names the
-- receipt's CANCELADO with its prefix); SAIDTRASFDAT the day the sale was handed over (printed on
-- the paint production order).
ALTER TABLE SAIDA ADD COLUMN CANCELADO CHAR(1) COLLATE CI_AS NOT NULL DEFAULT 'N';
ALTER TABLE SAIDA ADD COLUMN SAIDTRASFDAT DATETIME CHECK (SAIDTRASFDAT GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*');
-- The day's sales of a company.
CREATE INDEX SAIDA_EMPRESA_DATA ON SAIDA (EMPCODIGO, SAIDATA);

-- Sale types per user: USUACESSA 'S' may use the type, VISUTELVEND 'S' sees its sales on the
-- sales screen (and in the day's summary).
CREATE TABLE IF NOT EXISTS USUARIO_CONTVEND (
    USUCOD      INTEGER NOT NULL,
    TIPSAID     INTEGER NOT NULL,                           -- TIPO_SAIDA.TIPSAID
    USUACESSA   CHAR(1) COLLATE CI_AS NOT NULL DEFAULT 'N',
    VISUTELVEND CHAR(1) COLLATE CI_AS NOT NULL DEFAULT 'N',
    PRIMARY KEY (USUCOD, TIPSAID)
);

-- ---------------------------------------------------------------------------------------------
-- Paint formulas
-- ---------------------------------------------------------------------------------------------

-- A formula's code, car maker (cod_mot), universal code, colour year, line, base kind, unit
-- code and the vehicle, system, country, variant, origin and use it is meant for.
ALTER TABLE tintometria_cad_formula ADD COLUMN cod_form      VARCHAR(30) COLLATE CI_AS NOT NULL DEFAULT '';
ALTER TABLE tintometria_cad_formula ADD COLUMN cod_mot       VARCHAR(30) COLLATE CI_AS NOT NULL DEFAULT '';
ALTER TABLE tintometria_cad_formula ADD COLUMN cod_universal VARCHAR(30) COLLATE CI_AS NOT NULL DEFAULT '';
ALTER TABLE tintometria_cad_formula ADD COLUMN ano_cor       VARCHAR(10) COLLATE CI_AS NOT NULL DEFAULT '';
ALTER TABLE tintometria_cad_formula ADD COLUMN linha         VARCHAR(60) COLLATE CI_AS NOT NULL DEFAULT '';
ALTER TABLE tintometria_cad_formula ADD COLUMN tip_base      VARCHAR(30) COLLATE CI_AS NOT NULL DEFAULT '';
ALTER TABLE tintometria_cad_formula ADD COLUMN cod_unid      VARCHAR(30) COLLATE CI_AS NOT NULL DEFAULT '';
ALTER TABLE tintometria_cad_formula ADD COLUMN veiculo       VARCHAR(60) COLLATE CI_AS NOT NULL DEFAULT '';
ALTER TABLE tintometria_cad_formula ADD COLUMN sistema       VARCHAR(60) COLLATE CI_AS NOT NULL DEFAULT '';
ALTER TABLE tintometria_cad_formula ADD COLUMN pais          VARCHAR(60) COLLATE CI_AS NOT NULL DEFAULT '';
ALTER TABLE tintometria_cad_formula ADD COLUMN variante      VARCHAR(60) COLLATE CI_AS NOT NULL DEFAULT '';
ALTER TABLE tintometria_cad_formula ADD COLUMN origem        VARCHAR(60) COLLATE CI_AS NOT NULL DEFAULT '';
ALTER TABLE tintometria_cad_formula ADD COLUMN utilizacao    VARCHAR(60) COLLATE CI_AS NOT NULL DEFAULT '';

-- Car makers of a paint brand (id_marca, tintometria_cad_marca.cod_marca).
CREATE TABLE tintometria_cad_montadora (
    id_marca        INTEGER NOT NULL,
    cod_motadora    VARCHAR(30) COLLATE CI_AS NOT NULL,
    des_motadora    VARCHAR(60) COLLATE CI_AS,
    PRIMARY KEY (id_marca, cod_motadora)
);

-- Paint brands.
CREATE TABLE tintometria_cad_marca (
    cod_marca   INTEGER NOT NULL PRIMARY KEY,
    dec_marca   VARCHAR(60) COLLATE CI_AS NOT NULL DEFAULT ''
);

-- Bases and colourants: at most one per product (the item's product names its base).
CREATE TABLE tintometria_cad_base (
    id_base     VARCHAR(30) COLLATE CI_AS NOT NULL PRIMARY KEY,
    des_base    VARCHAR(100) COLLATE CI_AS,
    id_produto  INTEGER NOT NULL UNIQUE                     -- PRODUTO.PRODUTO
);

-- A formula item: 'C' concentrated or else diluted, the volume in litres; its bases and
-- colourants are the items whose ITEM_PAI is it, each with its quantity in the formula.
ALTER TABLE SAIDA_PROD ADD COLUMN FORM_CON_DIL CHAR(1) COLLATE CI_AS NOT NULL DEFAULT '';
ALTER TABLE SAIDA_PROD ADD COLUMN FORM_VOLUME  NUMERIC(10,3) NOT NULL DEFAULT 0;
ALTER TABLE SAIDA_PROD ADD COLUMN QTD_FORMULA  NUMERIC(14,4) NOT NULL DEFAULT 0;
-- The children of an item.
CREATE INDEX SAIDA_PROD_ITEM_PAI ON SAIDA_PROD (EMPCODIGO, PEDIDO, ITEM_PAI);

-- ---------------------------------------------------------------------------------------------
-- Purchases
-- ---------------------------------------------------------------------------------------------

-- Kinds of purchase entry.
CREATE TABLE TIPO_ENTRADA (
    TIPENT      INTEGER NOT NULL PRIMARY KEY,
    TIPENTNOME  VARCHAR(50) COLLATE CI_AS NOT NULL DEFAULT ''
);

ALTER TABLE ENTRADA ADD COLUMN TIPENT INTEGER;                  -- TIPO_ENTRADA.TIPENT
CREATE INDEX ENTRADA_EMPRESA_DATA ON ENTRADA (EMPCODIGO, ENTDATA);

-- An item's total, discount, freight, unit cost and average cost at the entry, and the day the
-- entry took effect.
ALTER TABLE ENTRA_PROD ADD COLUMN ENTPRODVALTOT NUMERIC(14,2) NOT NULL DEFAULT 0;
ALTER TABLE ENTRA_PROD ADD COLUMN ENTPRODDESC   NUMERIC(12,2) NOT NULL DEFAULT 0;
ALTER TABLE ENTRA_PROD ADD COLUMN VALFRET       NUMERIC(12,2) NOT NULL DEFAULT 0;
ALTER TABLE ENTRA_PROD ADD COLUMN VALCUSTO      NUMERIC(14,4) NOT NULL DEFAULT 0;
ALTER TABLE ENTRA_PROD ADD COLUMN CUSTOMED      NUMERIC(14,4) NOT NULL DEFAULT 0;
ALTER TABLE ENTRA_PROD ADD COLUMN ENTPRODATEFET DATETIME CHECK (ENTPRODATEFET GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*');

-- The maker's own code of a product.
ALTER TABLE PRODUTO ADD COLUMN CODFINAME VARCHAR(30) COLLATE CI_AS NOT NULL DEFAULT '';
