-- Step 5: payment booklets, receipts of receivable titles, product labels, production sheets,
-- stock transfers, receipts of paid payables and the sale figures of the management reports.
--
-- The rules of step 1 hold: texts read through CASE or concatenation are NOT NULL DEFAULT '',
-- new amounts and quantities NUMERIC NOT NULL DEFAULT 0 (read as text into the fixed-point
-- type), dates ISO text. The statements of these documents prefix every column whose name
-- stands in more than one of the tables they join (VALTOTAL, SITUACAO, CANCELADO).

-- ---------------------------------------------------------------------------------------------
-- Receivable titles: what booklets and receipts read
-- ---------------------------------------------------------------------------------------------

-- Kinds of collection (portfolio, shop, bank ...).
CREATE TABLE TIPO_COB (
    cod_tip     INTEGER NOT NULL PRIMARY KEY,
    nom_tip     VARCHAR(50) COLLATE CI_AS NOT NULL DEFAULT ''
);

-- The title's payment form and kind of collection.
ALTER TABLE TIT_REC ADD COLUMN FORMPAG INTEGER;             -- FORMA_PAGTO.FORMPAG
ALTER TABLE TIT_REC ADD COLUMN COBCOD  INTEGER;             -- TIPO_COB.cod_tip
CREATE INDEX TIT_REC_RECEITA_CAIXA ON TIT_REC (CAIREC, EMPCODIGO);
CREATE INDEX TIT_REC_RENEGOCIACAO ON TIT_REC (RECEBTIT, EMPCODIGO);

-- PARTITRECSALDPG is what is left to pay of the installment, PARTITRECABFEC 'A' an open and
-- 'F' a closed installment, GERABOLETO 'S' an installment collected by bank slip (NULL reads as
-- 'N'), VENDEDOR the seller it is credited to.
ALTER TABLE PARCEL_TITREC ADD COLUMN PARTITRECSALDPG NUMERIC(12,2) NOT NULL DEFAULT 0;
ALTER TABLE PARCEL_TITREC ADD COLUMN PARTITRECABFEC  CHAR(1) COLLATE CI_AS NOT NULL DEFAULT 'A';
ALTER TABLE PARCEL_TITREC ADD COLUMN GERABOLETO      CHAR(1) COLLATE CI_AS;
ALTER TABLE PARCEL_TITREC ADD COLUMN VENDEDOR        INTEGER;   -- VENDEDOR.VENDEDOR

-- The company of the sale a cash receipt took in (the receipt's own company is EMPCOD).
ALTER TABLE CAIXA_RECEB_PEDIDO ADD COLUMN EMPVEN INTEGER;
CREATE INDEX CAIXA_RECEB_PEDIDO_VENDA ON CAIXA_RECEB_PEDIDO (CODVEN, EMPVEN);

-- Where the company's booklets are payable ("LOCAL DE PAGAMENTO"); empty prints nothing.
ALTER TABLE EMPRESA ADD COLUMN PAGAVELEM VARCHAR(100) COLLATE CI_AS NOT NULL DEFAULT '';

-- ---------------------------------------------------------------------------------------------
-- Receipts of receivable titles
-- ---------------------------------------------------------------------------------------------

-- A receipt RECEBTIT of a company: the customer, when it was taken (DATALAN) and how much came
-- in cheques, cash, bank, renegotiation, card and returned goods, less the change (VTROCO).
CREATE TABLE RECEB_TIT (
    EMPCODIGO   INTEGER NOT NULL,
    RECEBTIT    INTEGER NOT NULL,
    CLIECODIGO  INTEGER,                                    -- CLIENTE.CLIECODIGO
    DATALAN     DATETIME CHECK (DATALAN GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'),
    VALCHEQ     NUMERIC(12,2) NOT NULL DEFAULT 0,
    VALDINH     NUMERIC(12,2) NOT NULL DEFAULT 0,
    VBANCO      NUMERIC(12,2) NOT NULL DEFAULT 0,
    VALRENEG    NUMERIC(12,2) NOT NULL DEFAULT 0,
    VALCART     NUMERIC(12,2) NOT NULL DEFAULT 0,
    VALDEV      NUMERIC(12,2) NOT NULL DEFAULT 0,
    VTROCO      NUMERIC(12,2) NOT NULL DEFAULT 0,
    PRIMARY KEY (EMPCODIGO, RECEBTIT)
);

-- The installments a receipt settles (BAIXA 'S'), of company EMPBAIX: amount written off,
-- total paid, days late, fine, interest less its discount, discount, amount received, the
-- sale it came from and the collection costs.
CREATE TABLE TIT_REC_BAIXA_SIMULADA (
    EMPCODIGO    INTEGER NOT NULL,                          -- the receipt's company
    RECEBTIT     INTEGER NOT NULL,
    EMPBAIX      INTEGER NOT NULL,                          -- the installment's company
    TITREC       INTEGER NOT NULL,
    PARCTITREC   VARCHAR(5) COLLATE CI_AS NOT NULL DEFAULT '',
    TIPO         VARCHAR(10) COLLATE CI_AS NOT NULL DEFAULT '',
    BAIXA        CHAR(1) COLLATE CI_AS NOT NULL DEFAULT 'S',
    VALBAIX      NUMERIC(12,2) NOT NULL DEFAULT 0,
    VALTOTAL     NUMERIC(12,2) NOT NULL DEFAULT 0,
    ATRASO       INTEGER NOT NULL DEFAULT 0,
    MULTA        NUMERIC(12,2) NOT NULL DEFAULT 0,
    JUROS        NUMERIC(12,2) NOT NULL DEFAULT 0,
    VDESCJUR     NUMERIC(12,2) NOT NULL DEFAULT 0,
    DESCOTO      NUMERIC(12,2) NOT NULL DEFAULT 0,
    VALRECB      NUMERIC(12,2) NOT NULL DEFAULT 0,
    PEDIDO       INTEGER,
    VLRHONORARIO NUMERIC(12,2) NOT NULL DEFAULT 0,
    VLRCUSTAJUD  NUMERIC(12,2) NOT NULL DEFAULT 0,
    PRIMARY KEY (EMPCODIGO, RECEBTIT, EMPBAIX, TITREC, PARCTITREC)
);

-- The payment forms of a receipt, and the change given back, numbered PARCEL per receipt.
CREATE TABLE RECEB_TIT_PAGAMENTO (
    EMPCODIGO   INTEGER NOT NULL,
    RECEBTIT    INTEGER NOT NULL,
    PARCEL      INTEGER NOT NULL,
    FROPAG      INTEGER,                                    -- FORMA_PAGTO.FORMPAG
    VALPAR      NUMERIC(12,2) NOT NULL DEFAULT 0,
    TITINT      CHAR(1) COLLATE CI_AS NOT NULL DEFAULT '',
    PRIMARY KEY (EMPCODIGO, RECEBTIT, PARCEL)
);

CREATE TABLE RECEB_TIT_TROCO (
    EMPCODIGO   INTEGER NOT NULL,
    RECEBTIT    INTEGER NOT NULL,
    PARCEL      INTEGER NOT NULL,
    FROPAG      INTEGER,                                    -- FORMA_PAGTO.FORMPAG
    VALPAR      NUMERIC(12,2) NOT NULL DEFAULT 0,
    TITINT      CHAR(1) COLLATE CI_AS NOT NULL DEFAULT '',
    PRIMARY KEY (EMPCODIGO, RECEBTIT, PARCEL)
);

-- Cheques; RECEBCHEQ is the receipt of titles that took the cheque in.
CREATE TABLE LANC_CHEQ (
    LANCCHEQ        INTEGER PRIMARY KEY AUTOINCREMENT,
    EMPCODIGO       INTEGER NOT NULL,
    RECEBCHEQ       INTEGER,
    LANCHEQBANCO    VARCHAR(10) COLLATE CI_AS NOT NULL DEFAULT '',
    LANCHEQAGENCIA  VARCHAR(10) COLLATE CI_AS NOT NULL DEFAULT '',
    LANCHEQCONTA    VARCHAR(20) COLLATE CI_AS NOT NULL DEFAULT '',
    LANCHEQNUMCHEQ  VARCHAR(20) COLLATE CI_AS NOT NULL DEFAULT '',
    LANCHEQNOMECHEQ VARCHAR(100) COLLATE CI_AS NOT NULL DEFAULT '',
    LANCHEQVALOR    NUMERIC(12,2) NOT NULL DEFAULT 0,
    LANCHEQVENC     DATE CHECK (LANCHEQVENC GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*')
);
CREATE INDEX LANC_CHEQ_RECEBIMENTO ON LANC_CHEQ (RECEBCHEQ, EMPCODIGO);

-- ---------------------------------------------------------------------------------------------
-- Products: prices, photo, grades
-- ---------------------------------------------------------------------------------------------

-- Sale price and cash price, photo file (as stored by the Windows programs), volume, internal
-- code, colour (MAQCOR), sale unit, gross weight, application text and collection. The cash
-- price and the colour have names of their own: the sale statements read VLRAVISTA and COR of
-- the sale's rows without a prefix while they join PRODUTO.
ALTER TABLE PRODUTO ADD COLUMN PRODPRECVEND NUMERIC(14,4) NOT NULL DEFAULT 0;
ALTER TABLE PRODUTO ADD COLUMN PRODVLRAVISTA NUMERIC(14,4) NOT NULL DEFAULT 0;
ALTER TABLE PRODUTO ADD COLUMN PRODFOTO     VARCHAR(255) COLLATE CI_AS NOT NULL DEFAULT '';
ALTER TABLE PRODUTO ADD COLUMN PRODVOLUME   NUMERIC(14,4) NOT NULL DEFAULT 0;
ALTER TABLE PRODUTO ADD COLUMN CODINTERNO   VARCHAR(30) COLLATE CI_AS NOT NULL DEFAULT '';
ALTER TABLE PRODUTO ADD COLUMN PRODCOR      INTEGER;                        -- MAQCOR.MAQCOR
ALTER TABLE PRODUTO ADD COLUMN PRODUNDVEND  VARCHAR(4) COLLATE CI_AS NOT NULL DEFAULT '';
ALTER TABLE PRODUTO ADD COLUMN PRODPESOB    NUMERIC(14,4) NOT NULL DEFAULT 0;
ALTER TABLE PRODUTO ADD COLUMN ATLICAC      VARCHAR(200) COLLATE CI_AS NOT NULL DEFAULT '';
ALTER TABLE PRODUTO ADD COLUMN CODCOLECAO   INTEGER;                        -- COLECAO.CODCOL

-- The sizes of a graded product: GRADE1 to GRADE13 name the thirteen slots ("P", "M", "38" ...).
CREATE TABLE PRODUTO_GRADE (
    PRODUTO     INTEGER NOT NULL PRIMARY KEY,
    GRADE1      VARCHAR(5) COLLATE CI_AS NOT NULL DEFAULT '',
    GRADE2      VARCHAR(5) COLLATE CI_AS NOT NULL DEFAULT '',
    GRADE3      VARCHAR(5) COLLATE CI_AS NOT NULL DEFAULT '',
    GRADE4      VARCHAR(5) COLLATE CI_AS NOT NULL DEFAULT '',
    GRADE5      VARCHAR(5) COLLATE CI_AS NOT NULL DEFAULT '',
    GRADE6      VARCHAR(5) COLLATE CI_AS NOT NULL DEFAULT '',
    GRADE7      VARCHAR(5) COLLATE CI_AS NOT NULL DEFAULT '',
    GRADE8      VARCHAR(5) COLLATE CI_AS NOT NULL DEFAULT '',
    GRADE9      VARCHAR(5) COLLATE CI_AS NOT NULL DEFAULT '',
    GRADE10     VARCHAR(5) COLLATE CI_AS NOT NULL DEFAULT '',
    GRADE11     VARCHAR(5) COLLATE CI_AS NOT NULL DEFAULT '',
    GRADE12     VARCHAR(5) COLLATE CI_AS NOT NULL DEFAULT '',
    GRADE13     VARCHAR(5) COLLATE CI_AS NOT NULL DEFAULT ''
);

-- The barcode of one slot ("01" to "13") of a graded product.
CREATE TABLE PRODUTO_GRADE_COD (
    PRODUTO     INTEGER NOT NULL,
    GRADE       CHAR(2) COLLATE CI_AS NOT NULL,
    CODIGO      VARCHAR(16) COLLATE CI_AS NOT NULL DEFAULT '',
    PRIMARY KEY (PRODUTO, GRADE)
);

-- Purchase entries: the depot the goods went to; the graded quantities of an entry's product,
-- GRADE1 to GRADE13 the units of each slot (SEQGRADE numbers several grade rows of one product).
ALTER TABLE ENTRADA ADD COLUMN DEPOSITO INTEGER;            -- DEPOSITO.DEPOSITO
CREATE TABLE ENTRA_PROD_GRADE (
    EMPCODIGO   INTEGER NOT NULL,
    ORDCOMP     INTEGER NOT NULL,
    PRODUTO     INTEGER NOT NULL,
    SEQGRADE    INTEGER NOT NULL DEFAULT 1,
    GRADE1      NUMERIC(14,4) NOT NULL DEFAULT 0,
    GRADE2      NUMERIC(14,4) NOT NULL DEFAULT 0,
    GRADE3      NUMERIC(14,4) NOT NULL DEFAULT 0,
    GRADE4      NUMERIC(14,4) NOT NULL DEFAULT 0,
    GRADE5      NUMERIC(14,4) NOT NULL DEFAULT 0,
    GRADE6      NUMERIC(14,4) NOT NULL DEFAULT 0,
    GRADE7      NUMERIC(14,4) NOT NULL DEFAULT 0,
    GRADE8      NUMERIC(14,4) NOT NULL DEFAULT 0,
    GRADE9      NUMERIC(14,4) NOT NULL DEFAULT 0,
    GRADE10     NUMERIC(14,4) NOT NULL DEFAULT 0,
    GRADE11     NUMERIC(14,4) NOT NULL DEFAULT 0,
    GRADE12     NUMERIC(14,4) NOT NULL DEFAULT 0,
    GRADE13     NUMERIC(14,4) NOT NULL DEFAULT 0,
    PRIMARY KEY (EMPCODIGO, ORDCOMP, PRODUTO, SEQGRADE)
);

-- ---------------------------------------------------------------------------------------------
-- Production sheets
-- ---------------------------------------------------------------------------------------------

-- A production or outsourcing sheet: the workshop (cod_banca) or customer (cod_cli) it is for,
-- the product and its colour, the sale it serves, when it was made, its description and
-- starting quantity.
CREATE TABLE FICHA (
    cod_ficha    INTEGER NOT NULL PRIMARY KEY,
    cod_banca    INTEGER,                                   -- CLIENTE.CLIECODIGO
    cod_cli      INTEGER,                                   -- CLIENTE.CLIECODIGO
    cod_pro      INTEGER,                                   -- PRODUTO.PRODUTO
    COR          INTEGER,                                   -- MAQCOR.MAQCOR: the mass ("MASSA")
    cod_ped      INTEGER,
    dat_cad      DATE CHECK (dat_cad GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'),
    descricao    VARCHAR(200) COLLATE CI_AS NOT NULL DEFAULT '',
    quant_incial NUMERIC(14,4) NOT NULL DEFAULT 0
);

-- ---------------------------------------------------------------------------------------------
-- Sales: cancelled sales, costs, the sale types a user may see
-- ---------------------------------------------------------------------------------------------

-- VALCUSTO, FRETCUST, COMISSIND and CUSFINANC the sale's cost of goods, freight, commission and
-- financial cost. (SAIDA.CANCELADO, USUARIO_CONTVEND and the index of the sales by company and
-- day come with step 6.)
ALTER TABLE SAIDA ADD COLUMN VALCUSTO  NUMERIC(12,2) NOT NULL DEFAULT 0;
ALTER TABLE SAIDA ADD COLUMN FRETCUST  NUMERIC(12,2) NOT NULL DEFAULT 0;
ALTER TABLE SAIDA ADD COLUMN COMISSIND NUMERIC(12,2) NOT NULL DEFAULT 0;
ALTER TABLE SAIDA ADD COLUMN CUSFINANC NUMERIC(12,2) NOT NULL DEFAULT 0;

-- ---------------------------------------------------------------------------------------------
-- Payments of payables
-- ---------------------------------------------------------------------------------------------

-- The payables (TITPAG of company EMPCODIGO) a payment CODPAG of company EMPBAIXA settled, the
-- amount paid and when; SITUACAO 'A' marks a payment in force.
CREATE TABLE TIT_PAG_BAIXA (
    EMPBAIXA    INTEGER NOT NULL,
    CODPAG      INTEGER NOT NULL,
    TITPAG      INTEGER NOT NULL,                           -- TIT_PAG.TITPAG
    EMPCODIGO   INTEGER NOT NULL,
    VALTOTAL    NUMERIC(12,2) NOT NULL DEFAULT 0,
    DATABAIX    DATE CHECK (DATABAIX GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'),
    SITUACAO    CHAR(1) COLLATE CI_AS NOT NULL DEFAULT 'A',
    PRIMARY KEY (EMPBAIXA, CODPAG, TITPAG)
);

-- ---------------------------------------------------------------------------------------------
-- Stock transfers between depots
-- ---------------------------------------------------------------------------------------------

-- The company a depot belongs to.
ALTER TABLE DEPOSITO ADD COLUMN EMPCODIGO INTEGER;          -- EMPRESA.EMPCODIGO

-- A transfer CODMOVEST of a company: when, from which depot (DEPOSRETI) to which (DEPOSDEST);
-- USUREC the user who received it, 0 while it is on its way.
CREATE TABLE MOV_ESTOQUE (
    EMPCODIGO   INTEGER NOT NULL,
    CODMOVEST   INTEGER NOT NULL,
    MOVDATA     DATETIME CHECK (MOVDATA GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'),
    DEPOSRETI   INTEGER,                                    -- DEPOSITO.DEPOSITO
    DEPOSDEST   INTEGER,                                    -- DEPOSITO.DEPOSITO
    USUREC      INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (EMPCODIGO, CODMOVEST)
);

-- The products of a transfer: quantity, unit value, the depot they leave (DEPRET) and the one
-- they go to (DEPENV), the user who checked them.
CREATE TABLE MOV_ESTOQUE_PROD (
    EMPCOD      INTEGER NOT NULL,
    CODMOV      INTEGER NOT NULL,
    CODPRO      INTEGER NOT NULL,                           -- PRODUTO.PRODUTO
    QUAMOV      NUMERIC(14,4) NOT NULL DEFAULT 0,
    DATMOV      DATETIME CHECK (DATMOV GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'),
    VALUNI      NUMERIC(14,4) NOT NULL DEFAULT 0,
    DEPRET      INTEGER,                                    -- DEPOSITO.DEPOSITO
    DEPENV      INTEGER,                                    -- DEPOSITO.DEPOSITO
    USUCON      INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (EMPCOD, CODMOV, CODPRO)
);
