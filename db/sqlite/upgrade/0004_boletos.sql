-- Step 4: receivable titles and their bank slips.
--
-- The receivable titles with their installments and the slip codes written back onto them; the
-- company's bank accounts; the sales a cash receipt covers and the installments a receipt wrote
-- off (the detail lines of a slip); the interest and fine of the slips per company; the SMTP
-- settings through which the slips are mailed.
--
-- Rules of this step (those of step 1 hold as well)
--   * A column that the slip statements name without a table prefix lives in exactly one of the
--     tables they join: CARTEIRA only in CONT_BANC, BANCO only in CONT_BANC and BANCO (always
--     prefixed where both are joined), SITUACAO only in TIT_REC_BAIXA, PARCTITREC in
--     PARCEL_TITREC and TIT_REC_BAIXA (never joined unprefixed together), MORADIA and MULTA
--     only in PARAMPROG, CANCELADO only in CAIXA_RECEB_PEDIDO.
--   * Texts that the statements concatenate (TITRECNUMDOC, PARCTITREC) are NOT NULL DEFAULT ''.
--   * Amounts and rates are NUMERIC NOT NULL DEFAULT 0, read as text into the fixed-point type.

-- Interest and fine of the company's slips: MORADIA the daily interest amount, MULTA the fine
-- percentage after the due date.
ALTER TABLE PARAMPROG ADD COLUMN MORADIA NUMERIC(12,2) NOT NULL DEFAULT 0;
ALTER TABLE PARAMPROG ADD COLUMN MULTA   NUMERIC(6,2) NOT NULL DEFAULT 0;

-- SMTP settings of the company (the slips' e-mail). CONEXAO_SEGURA 'N' is a plain connection;
-- any other value, also NULL, a TLS connection from the start. EMAIL_USUARIO is the login and
-- the sender's address.
-- EMAIL_SERVIDOR_SMTP, EMAIL_PORTA, EMAIL_USUARIO and EMAIL_SENHA come with step 2.
ALTER TABLE EMPRESA_NFE ADD COLUMN CONEXAO_SEGURA      CHAR(1) COLLATE CI_AS;

-- ---------------------------------------------------------------------------------------------
-- Bank accounts
-- ---------------------------------------------------------------------------------------------

-- A company's collection account at a bank. CONTBAN is the account number as the company
-- writes it (it may carry "-" and its check digit), CONTAGENCIA likewise the agency; DIGITO and
-- DIGAGE, when filled, are the check digits. CONTRATO is the payee code the bank assigned,
-- Convenio the collection agreement (Banco do Brasil: 4, 6 or 7 digits), VARIACAO the
-- collection modality (Sicredi: the "posto"), CARTEIRA the title portfolio. CONTBANCTITULAR and
-- DOCUMENT are the holder's name and CNPJ. The web-service and remittance settings (SEQREM,
-- transmission codes, client credentials, TIP_DIST, CARAC_TITULO, REP_EMISSAO, TIP_CARTEIRA,
-- SSL_Lib) are kept as the sibling programs write them.
--
-- The slips find an installment's account by bank and account number alone, so an account is
-- registered once (CONT_BANC_CONTA), whichever company owns it.
CREATE TABLE CONT_BANC (
    EMPCODIGO        INTEGER NOT NULL,
    BANCO            INTEGER NOT NULL,                      -- BANCO.BANCO
    CONTBAN          VARCHAR(20) COLLATE CI_AS NOT NULL,
    CONTAGENCIA      VARCHAR(10) COLLATE CI_AS NOT NULL DEFAULT '',
    DIGAGE           VARCHAR(2) COLLATE CI_AS NOT NULL DEFAULT '',
    DIGITO           VARCHAR(2) COLLATE CI_AS NOT NULL DEFAULT '',
    CARTEIRA         VARCHAR(5) COLLATE CI_AS NOT NULL DEFAULT '',
    VARIACAO         VARCHAR(5) COLLATE CI_AS NOT NULL DEFAULT '',
    CONTRATO         VARCHAR(20) COLLATE CI_AS NOT NULL DEFAULT '',
    Convenio         VARCHAR(20) COLLATE CI_AS NOT NULL DEFAULT '',
    CONTBANCTITULAR  VARCHAR(100) COLLATE CI_AS NOT NULL DEFAULT '',
    DOCUMENT         VARCHAR(20) COLLATE CI_AS NOT NULL DEFAULT '',
    TIPPESSOA        CHAR(1) COLLATE CI_AS NOT NULL DEFAULT 'J',
    SEQREM           INTEGER NOT NULL DEFAULT 0,
    CODTRANSMCNAB400 VARCHAR(20) COLLATE CI_AS NOT NULL DEFAULT '',
    CODTRANSMCNAB240 VARCHAR(20) COLLATE CI_AS NOT NULL DEFAULT '',
    clientID         VARCHAR(200) COLLATE CI_AS NOT NULL DEFAULT '',
    ClientSecret     VARCHAR(200) COLLATE CI_AS NOT NULL DEFAULT '',
    KeyUser          VARCHAR(200) COLLATE CI_AS NOT NULL DEFAULT '',
    TIP_DIST         INTEGER NOT NULL DEFAULT 0,
    CARAC_TITULO     INTEGER NOT NULL DEFAULT 0,
    REP_EMISSAO      INTEGER NOT NULL DEFAULT 0,
    TIP_CARTEIRA     INTEGER NOT NULL DEFAULT 0,
    SSL_Lib          INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (EMPCODIGO, BANCO, CONTBAN)
);
CREATE UNIQUE INDEX CONT_BANC_CONTA ON CONT_BANC (BANCO, CONTBAN);

-- ---------------------------------------------------------------------------------------------
-- Receivable titles
-- ---------------------------------------------------------------------------------------------

-- A receivable title of a customer. TITRECNUMDOC is its document number, TITRECDATA the
-- document date, CAIREC the cash receipt whose sales it collects (CAIXA_RECEB_PEDIDO.CODIGO),
-- RECEBTIT the receipt whose written-off installments it renegotiates (TIT_REC_BAIXA.RECEBTIT).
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

-- The installments of a title, PARCTITREC their number as text ("1", "2", ...). PARTITRECVENC
-- and PARTITRECVAL are the installment's due date and value; VENBOLETO and VALBOLETO those of
-- its slip. NROBANCO and NROCONTA name the slip's account (CONT_BANC.BANCO and CONTBAN; 0 and ''
-- for none), NOSSONRO the bank's "nosso número" sequence. BOLCODBARRA, BOLLINHADIG and
-- BOLNOSSONRO keep the codes of the last slip built: the 44-digit barcode, the digitable line
-- as printed and the "nosso número" as printed.
CREATE TABLE PARCEL_TITREC (
    EMPCODIGO     INTEGER NOT NULL,
    TITREC        INTEGER NOT NULL,
    PARCTITREC    VARCHAR(5) COLLATE CI_AS NOT NULL DEFAULT '',
    PARTITRECVENC DATE CHECK (PARTITRECVENC GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'),
    PARTITRECVAL  NUMERIC(12,2) NOT NULL DEFAULT 0,
    NROBANCO      INTEGER NOT NULL DEFAULT 0,
    NROCONTA      VARCHAR(20) COLLATE CI_AS NOT NULL DEFAULT '',
    NOSSONRO      VARCHAR(20) COLLATE CI_AS NOT NULL DEFAULT '',
    VALBOLETO     NUMERIC(12,2) NOT NULL DEFAULT 0,
    VENBOLETO     DATE CHECK (VENBOLETO GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'),
    BOLETOTAXJ    NUMERIC(12,2) NOT NULL DEFAULT 0,
    BOLETOMULTA   NUMERIC(12,2) NOT NULL DEFAULT 0,
    DATJURO       DATE CHECK (DATJURO GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'),
    DATMULTA      DATE CHECK (DATMULTA GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'),
    BOLETODATCREG DATE CHECK (BOLETODATCREG GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'),
    BOLETOOBS     VARCHAR(200) COLLATE CI_AS NOT NULL DEFAULT '',
    BOLCODBARRA   VARCHAR(44) COLLATE CI_AS NOT NULL DEFAULT '',
    BOLLINHADIG   VARCHAR(60) COLLATE CI_AS NOT NULL DEFAULT '',
    BOLNOSSONRO   VARCHAR(30) COLLATE CI_AS NOT NULL DEFAULT '',
    PRIMARY KEY (EMPCODIGO, TITREC, PARCTITREC)
);
CREATE INDEX PARCEL_TITREC_CONTA ON PARCEL_TITREC (NROBANCO, NROCONTA);

-- The sales (orders CODVEN of company EMPCOD) that cash receipt CODIGO took in; CANCELADO 'S'
-- marks a sale taken out of the receipt.
CREATE TABLE CAIXA_RECEB_PEDIDO (
    EMPCOD      INTEGER NOT NULL,
    CODIGO      INTEGER NOT NULL,
    CODVEN      INTEGER NOT NULL,                           -- SAIDA.PEDIDO
    CANCELADO   CHAR(1) COLLATE CI_AS NOT NULL DEFAULT 'N',
    PRIMARY KEY (EMPCOD, CODIGO, CODVEN)
);

-- Installments written off by receipt RECEBTIT (a payment, or the renegotiation that opened a
-- new title). SITUACAO 'A' marks a write-off in force, any other value one that was undone. An
-- installment with a write-off in force is closed.
CREATE TABLE TIT_REC_BAIXA (
    EMPCODIGO   INTEGER NOT NULL,
    TITREC      INTEGER NOT NULL,
    PARCTITREC  VARCHAR(5) COLLATE CI_AS NOT NULL DEFAULT '',
    RECEBTIT    INTEGER NOT NULL,
    SITUACAO    CHAR(1) COLLATE CI_AS NOT NULL DEFAULT 'A',
    PRIMARY KEY (EMPCODIGO, TITREC, PARCTITREC, RECEBTIT)
);
CREATE INDEX TIT_REC_BAIXA_RECEBIMENTO ON TIT_REC_BAIXA (RECEBTIT);
