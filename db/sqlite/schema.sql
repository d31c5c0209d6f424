-- Frota: schema of the embedded main database (frota.db), version 0.
--
-- This file stays as the first version of the program shipped it: databases of that version
-- were made from it. Every later change is a numbered step in upgrade/ ("0001_vendas.sql" brings
-- version 0 to 1, and so on); the version of a file is its PRAGMA user_version. A new file runs
-- this schema and every step in one transaction; an older file gets the steps it lacks when the
-- program opens it. To change the schema, add the next step; never edit this file or a step that
-- has shipped.
--
-- The program runs this file once, through its own database layer, on a new empty file. The
-- layer registers the collation CI_AS on every connection (case-insensitive, accent-sensitive:
-- 'ação' = 'AÇÃO', 'ação' <> 'acao'), so this file cannot be run with the sqlite3 command-line
-- tool. The layer also switches foreign keys on for every connection; the few foreign keys below
-- are there to refuse deletes that would leave rows pointing at nothing.
--
-- Conventions
--   * Table and column names are those the company's SQL Server database uses (upper case).
--   * Codes are INTEGER. Tables whose next code the program computes as Max(code)+1 have a plain
--     primary key, so a second workstation inserting the same code fails on the key. Tables whose
--     code the database assigns have INTEGER PRIMARY KEY AUTOINCREMENT (never reused).
--   * Texts are VARCHAR(n) COLLATE CI_AS (the length documents the server's column; SQLite does
--     not cut). Yes/no values are CHAR(1) holding 'S' or 'N'.
--   * Money, quantities, kilometres and rates are NUMERIC(p,s); the program reads them as text
--     into its fixed-point type.
--   * Dates are ISO text: DATE columns hold 'YYYY-MM-DD', DATETIME columns 'YYYY-MM-DD hh:mm:ss'.
--     They keep the binary collation, so text order is time order; a CHECK refuses any other
--     shape (for example 'YYYYMMDD' or 'DD/MM/YYYY').
--   * Columns that the program reads through COALESCE or outer joins are NULL-able.

-- ---------------------------------------------------------------------------------------------
-- Users, rights, companies, parameters
-- ---------------------------------------------------------------------------------------------

-- Users. The login looks for an active row (ATIVO = 'S') with the typed name and password
-- (USUSENHA, plain text, compared with the table's collation) and marks it with USUCHEC = 'B'.
CREATE TABLE USUARIO (
    USUCOD      INTEGER NOT NULL PRIMARY KEY,
    USUARIO     VARCHAR(50) COLLATE CI_AS,
    USUSENHA    VARCHAR(20) COLLATE CI_AS,
    USUCHEC     CHAR(1) COLLATE CI_AS,
    SENLEB      VARCHAR(20) COLLATE CI_AS,          -- release password
    USUNIV      INTEGER,                            -- user level
    VENDEDOR    INTEGER,                            -- salesman code of the user
    PESQT       CHAR(1) COLLATE CI_AS,
    ATIVO       CHAR(1) COLLATE CI_AS
);
CREATE INDEX USUARIO_NOME ON USUARIO (USUARIO);

-- Access rights per user and module (the fleet module is 64). Each right is granted by 'S'.
CREATE TABLE ACESSO (
    USUCOD      INTEGER NOT NULL,
    MODULO      INTEGER NOT NULL,
    USUACESSA   CHAR(1) COLLATE CI_AS,              -- may open the module
    CONSULT     CHAR(1) COLLATE CI_AS,              -- may list
    INCLUIR     CHAR(1) COLLATE CI_AS,              -- may add
    ALTERAR     CHAR(1) COLLATE CI_AS,              -- may change
    EXCLUIR     CHAR(1) COLLATE CI_AS,              -- may delete
    PRIMARY KEY (USUCOD, MODULO)
);

-- Companies (stores). PRIMARIA = 'S' marks the primary company; CLICOD is the company's
-- customer code with the maker (sent with error records), NULL when unknown.
CREATE TABLE EMPRESA (
    EMPCODIGO       INTEGER NOT NULL PRIMARY KEY,
    EMPNOME         VARCHAR(50) COLLATE CI_AS,
    EMPFANTASIA     VARCHAR(50) COLLATE CI_AS,
    PRIMARIA        CHAR(1) COLLATE CI_AS,
    CLICOD          INTEGER,
    GRUPO_COD       INTEGER,
    CLIENT          VARCHAR(20) COLLATE CI_AS,
    DEPOSITO        INTEGER,
    EMPENDERECO     VARCHAR(60) COLLATE CI_AS,
    NUMERO          VARCHAR(10) COLLATE CI_AS,
    EMPBAIRRO       VARCHAR(40) COLLATE CI_AS,
    EMPCIDADE       VARCHAR(50) COLLATE CI_AS,
    EMPUF           CHAR(2) COLLATE CI_AS,
    EMPCEP          VARCHAR(9) COLLATE CI_AS,
    EMPDDD          VARCHAR(4) COLLATE CI_AS,
    EMPFONE1        VARCHAR(20) COLLATE CI_AS,
    EMPFONE2        VARCHAR(20) COLLATE CI_AS,
    EMPEMAIL        VARCHAR(100) COLLATE CI_AS,
    EMPCNPJ         VARCHAR(20) COLLATE CI_AS,
    EMPIE           VARCHAR(20) COLLATE CI_AS,
    NFSERIE         VARCHAR(3) COLLATE CI_AS,
    CODEST          INTEGER,                        -- state code (IBGE)
    CODCID          INTEGER,                        -- city code (IBGE)
    PEDIDOCOMGRADE  CHAR(1) COLLATE CI_AS,
    CREA            VARCHAR(20) COLLATE CI_AS,
    RESPONSAVEL     VARCHAR(50) COLLATE CI_AS,
    PARAMREL        VARCHAR(500) COLLATE CI_AS,     -- free texts printed on reports
    PARAMREL1       VARCHAR(500) COLLATE CI_AS,
    PARAMREL2       VARCHAR(500) COLLATE CI_AS,
    GRAFICO         CHAR(1) COLLATE CI_AS
);
CREATE INDEX EMPRESA_FANTASIA ON EMPRESA (EMPFANTASIA);

-- Companies each user may work for.
CREATE TABLE USUARIO_EMPRESA (
    USUCOD      INTEGER NOT NULL,
    EMPCODIGO   INTEGER NOT NULL,
    PRIMARY KEY (USUCOD, EMPCODIGO)
);

-- Program parameters per company: account level of the cost centres (QGRAU, NULL reads as 0)
-- and the company's default printer (NOMEIMP1).
CREATE TABLE PARAMPROG (
    EMPCODIGO   INTEGER NOT NULL PRIMARY KEY,
    QGRAU       INTEGER,
    NOMEIMP1    VARCHAR(100) COLLATE CI_AS
);

-- System parameters per company and number: a switch (ABILIT, a missing row or NULL reads
-- as 'N') and a value. At most one row per company and number.
CREATE TABLE PARAM_SISTEM (
    EMP         INTEGER NOT NULL,
    CODIGO      INTEGER NOT NULL,
    ABILIT      CHAR(1) COLLATE CI_AS,
    VALOR       NUMERIC(12,2),
    PRIMARY KEY (EMP, CODIGO)
);

-- Fiscal settings per company; the fiscal module adds its columns here.
CREATE TABLE EMPRESA_NFE (
    COD_EMPRESA INTEGER NOT NULL PRIMARY KEY
);

-- Print menu per company, module and print model.
CREATE TABLE EMPRESA_MENU_IMPRESSAO (
    EMPCOD          INTEGER NOT NULL,
    CODMOD          INTEGER NOT NULL,
    CODIMP          INTEGER NOT NULL,
    VISDESCPSN      CHAR(1) COLLATE CI_AS,          -- NULL reads as 'S'
    IMP_VENCIMENTO  CHAR(1) COLLATE CI_AS,          -- NULL reads as 'S'
    RODAPETAMANHO   INTEGER,                        -- footer size of the 76 mm sale ticket
    PRIMARY KEY (EMPCOD, CODMOD, CODIMP)
);

-- Cash registers of a company and the users working on them. A user has at most one active
-- register per company (the company loading reads it with a single-row sub-select).
CREATE TABLE CAIXA_FRENTE_EMPRESA_USUCOD (
    CAIXA       INTEGER NOT NULL,
    EMPCOD      INTEGER NOT NULL,
    USUCOD      INTEGER NOT NULL,
    ATIVO       CHAR(1) COLLATE CI_AS,
    PRIMARY KEY (EMPCOD, CAIXA, USUCOD)
);
CREATE UNIQUE INDEX CAIXA_FRENTE_EMPRESA_USUCOD_ATIVO
    ON CAIXA_FRENTE_EMPRESA_USUCOD (EMPCOD, USUCOD) WHERE ATIVO = 'S';

-- ---------------------------------------------------------------------------------------------
-- Customers, suppliers, payment forms
-- ---------------------------------------------------------------------------------------------

-- Customers and suppliers. TIPCAD 2 marks a supplier; CLIESITUACAO 'L' a released (usable) row.
CREATE TABLE CLIENTE (
    CLIECODIGO      INTEGER NOT NULL PRIMARY KEY,
    CLIENOME        VARCHAR(100) COLLATE CI_AS,
    TIPCAD          INTEGER,
    CLIESITUACAO    CHAR(1) COLLATE CI_AS
);
CREATE INDEX CLIENTE_NOME ON CLIENTE (CLIENOME);
CREATE INDEX CLIENTE_TIPO_NOME ON CLIENTE (TIPCAD, CLIENOME);

CREATE TABLE FORMA_PAGTO (
    FORMPAG     INTEGER NOT NULL PRIMARY KEY,
    FORMPAGTIPO VARCHAR(60) COLLATE CI_AS
);
CREATE INDEX FORMA_PAGTO_TIPO ON FORMA_PAGTO (FORMPAGTIPO);

-- ---------------------------------------------------------------------------------------------
-- Vehicles and other assets, with their look-up tables
-- ---------------------------------------------------------------------------------------------

CREATE TABLE MAQMARCA (                             -- brands
    MARCAS      INTEGER NOT NULL PRIMARY KEY,
    MARDES      VARCHAR(40) COLLATE CI_AS
);

CREATE TABLE MODELOS (                              -- models
    MAQMOD      INTEGER NOT NULL PRIMARY KEY,
    MODDES      VARCHAR(40) COLLATE CI_AS
);

CREATE TABLE MAQCOR (                               -- colours
    MAQCOR      INTEGER NOT NULL PRIMARY KEY,
    CORDES      VARCHAR(30) COLLATE CI_AS
);

CREATE TABLE MAQUINAS_TIPO (                        -- asset types
    MAQTIPID    INTEGER NOT NULL PRIMARY KEY,
    MAQTIPDE    VARCHAR(50) COLLATE CI_AS
);

CREATE TABLE MAQUINAS_STATUS (                      -- asset status; 1 = in use
    MAQSTAID    INTEGER NOT NULL PRIMARY KEY,
    MAQSTADE    VARCHAR(50) COLLATE CI_AS
);

-- Cost centres. The code QUANT is Max+1 within a level (GRAUCENT); CONTCENT is that code
-- zero-filled (5 digits at the company's deepest level QGRAU, else 3) and is what MAQUINAS
-- refers to. RECECENT 'S' marks a cost centre that receives entries.
CREATE TABLE CENTRO_CUSTO (
    CONTCENT    VARCHAR(50) COLLATE CI_AS,
    NOMECENT    VARCHAR(60) COLLATE CI_AS,
    GRAUCENT    INTEGER NOT NULL,
    RECECENT    CHAR(1) COLLATE CI_AS,
    QUANT       INTEGER NOT NULL,
    PRIMARY KEY (GRAUCENT, QUANT)
);
CREATE INDEX CENTRO_CUSTO_CONTA ON CENTRO_CUSTO (CONTCENT);

-- Vehicles and other fixed assets. MAQCOD is Max+1. Type, model, brand, colour and status may be
-- missing (the search lists such rows through outer joins). SITUAC: 'P' own, 'T' third party,
-- 'C' customer's, 'V' for sale. DATALT '1900-01-01' means never changed. DATMOV is the date the
-- asset was aggregated to another one.
CREATE TABLE MAQUINAS (
    MAQCOD      INTEGER NOT NULL PRIMARY KEY,
    PLACA       VARCHAR(10) COLLATE CI_AS,
    CHASSI      VARCHAR(30) COLLATE CI_AS,
    MOTOR       VARCHAR(15) COLLATE CI_AS,
    MAQDES      VARCHAR(40) COLLATE CI_AS,
    MAQANO      INTEGER,
    MAQTIP      INTEGER,                            -- MAQUINAS_TIPO.MAQTIPID
    MAQMOD      INTEGER,                            -- MODELOS.MAQMOD
    MARCAS      INTEGER,                            -- MAQMARCA.MARCAS
    MAQCOR      INTEGER,                            -- MAQCOR.MAQCOR
    STATUS      INTEGER,                            -- MAQUINAS_STATUS.MAQSTAID
    SITUAC      CHAR(1) COLLATE CI_AS,
    VENCGA      DATE CHECK (VENCGA GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'),
    ODOMETSN    CHAR(1) COLLATE CI_AS,
    ODOMETRO    NUMERIC(8,2),
    ODOMARC     VARCHAR(6) COLLATE CI_AS,           -- 'km', 'milhas', 'Horas'
    DATCOM      DATE CHECK (DATCOM GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'),
    HORCOM      NUMERIC(14,2),                      -- odometer at purchase
    VALCOM      NUMERIC(10,2),
    DEPRECI     NUMERIC(6,2),                       -- depreciation rate per year
    DATVEN      DATE CHECK (DATVEN GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'),
    HORVEN      NUMERIC(14,2),                      -- odometer at sale
    VALVEN      NUMERIC(10,2),
    VALDEP      NUMERIC(12,2),
    CONTCENCUS  VARCHAR(50) COLLATE CI_AS,          -- CENTRO_CUSTO.CONTCENT
    CENTCUS     VARCHAR(50) COLLATE CI_AS,
    MAQEMP      INTEGER,
    MAQOBS      TEXT COLLATE CI_AS,
    DATMOV      DATE CHECK (DATMOV GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'),
    USUCOD      INTEGER,
    DATCAD      DATE CHECK (DATCAD GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'),
    USUALT      INTEGER,
    DATALT      DATE CHECK (DATALT GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*')
);
CREATE INDEX MAQUINAS_PLACA ON MAQUINAS (PLACA);
CREATE INDEX MAQUINAS_CHASSI ON MAQUINAS (CHASSI);
CREATE INDEX MAQUINAS_DESCRICAO ON MAQUINAS (MAQDES);
CREATE INDEX MAQUINAS_STATUS_PLACA ON MAQUINAS (STATUS, PLACA);

-- ---------------------------------------------------------------------------------------------
-- Fuel supplies and what they book
-- ---------------------------------------------------------------------------------------------

-- Kinds of vehicle entries. MODALI 'C' marks a fuel type. The database assigns TIPLAN.
CREATE TABLE TIPO_LANC_VEICULO (
    TIPLAN      INTEGER PRIMARY KEY AUTOINCREMENT,
    DESLAN      VARCHAR(40) COLLATE CI_AS,
    MODALI      CHAR(1) COLLATE CI_AS,
    AGENDA      CHAR(1) COLLATE CI_AS,
    TIPAGE      CHAR(1) COLLATE CI_AS
);
CREATE INDEX TIPO_LANC_VEICULO_MODALI ON TIPO_LANC_VEICULO (MODALI, DESLAN);

-- Cash-desk entries. SP_ABASTECIMENTO_FIM books one per fuel supply: EMPCODIGO, USUCOD and
-- CLICOD (the supplier) of the supply, CAIXA the user's active register in the company (0 when
-- none), CAITIP 'ABASTECIMENTO', CAIDAT the supply date, CAIDOC the supply's code, HISTORICO
-- 'Abastecimento ' followed by the vehicle text, SITUA 'A' (open; 'F' once closed, with the
-- closing in CODFECH). The amounts are in CAIXA_FRENTE_FORPAG, one row per payment form.
CREATE TABLE CAIXA_FRENTE (
    CAICOD      INTEGER PRIMARY KEY AUTOINCREMENT,
    EMPCODIGO   INTEGER NOT NULL,
    CAIXA       INTEGER,
    CAITIP      VARCHAR(30) COLLATE CI_AS,
    CAIDAT      DATETIME CHECK (CAIDAT GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'),
    CAIDOC      VARCHAR(20) COLLATE CI_AS,
    HISTORICO   VARCHAR(200) COLLATE CI_AS,
    USUCOD      INTEGER,
    CLICOD      INTEGER,
    SITUA       CHAR(1) COLLATE CI_AS,
    CODFECH     INTEGER
);
CREATE INDEX CAIXA_FRENTE_EMPRESA_DATA ON CAIXA_FRENTE (EMPCODIGO, CAIDAT);

-- Payment forms of a cash-desk entry. A fuel supply books one row: FORPAG the supply's payment
-- form, VALDEBI and VALOR its total, VALCRED 0. Deleting the entry deletes its rows.
CREATE TABLE CAIXA_FRENTE_FORPAG (
    CAICOD      INTEGER NOT NULL REFERENCES CAIXA_FRENTE (CAICOD) ON DELETE CASCADE,
    EMPCODIGO   INTEGER NOT NULL,
    FORPAG      INTEGER NOT NULL,                   -- FORMA_PAGTO.FORMPAG
    VALOR       NUMERIC(12,2),
    VALCRED     NUMERIC(12,2),
    VALDEBI     NUMERIC(12,2),
    PRIMARY KEY (CAICOD, FORPAG)
);

-- Payables. SP_ABASTECIMENTO_FIM books one per fuel supply: EMPCODIGO of the supply, FORNCODIGO
-- the supplier, FORMPAG the payment form, TITPAGNUMDOC the supply's code, TITPAGORDEM '1',
-- TITPAGDATEMI and TITPAGDATVEN the supply date, TITPAGVALOR the supply's total, TITPAGOBS
-- 'Abastecimento ' followed by the vehicle text, USUCOD the user.
CREATE TABLE TIT_PAG (
    TITPAG          INTEGER PRIMARY KEY AUTOINCREMENT,
    EMPCODIGO       INTEGER NOT NULL,
    FORNCODIGO      INTEGER,                        -- CLIENTE.CLIECODIGO
    FORMPAG         INTEGER,                        -- FORMA_PAGTO.FORMPAG
    TITPAGNUMDOC    VARCHAR(20) COLLATE CI_AS,
    TITPAGORDEM     VARCHAR(10) COLLATE CI_AS,
    TITPAGDATEMI    DATE CHECK (TITPAGDATEMI GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'),
    TITPAGDATVEN    DATE CHECK (TITPAGDATVEN GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'),
    TITPAGVALOR     NUMERIC(12,2),
    TITPAGOBS       VARCHAR(200) COLLATE CI_AS,
    USUCOD          INTEGER
);
CREATE INDEX TIT_PAG_EMPRESA ON TIT_PAG (EMPCODIGO);

-- Vehicle entries; fuel supplies have TIPLAN 'A'. The database assigns CODIGO. CODCAI and TITPAG
-- hold the cash-desk entry and the payable that SP_ABASTECIMENTO_FIM booked for the supply.
-- The supplier may be missing. A fuel type in use cannot be deleted.
CREATE TABLE CONSUMO_VEICULOS (
    CODIGO      INTEGER PRIMARY KEY AUTOINCREMENT,
    EMPCOD      INTEGER NOT NULL,
    TIPLAN      CHAR(1) COLLATE CI_AS,
    CONDAT      DATE CHECK (CONDAT GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'),
    CODVEI      INTEGER,                            -- MAQUINAS.MAQCOD
    CODCON      INTEGER,                            -- supplier, CLIENTE.CLIECODIGO
    CODTIP      INTEGER REFERENCES TIPO_LANC_VEICULO (TIPLAN),
    TIPPAG      INTEGER,                            -- FORMA_PAGTO.FORMPAG
    CODMOT      INTEGER,                            -- driver
    USUCOD      INTEGER,
    QUALTR      NUMERIC(14,3),                      -- quantity
    VALUNI      NUMERIC(14,3),                      -- unit price
    VALTOT      NUMERIC(14,2),                      -- total
    KMRODA      NUMERIC(14,2),                      -- odometer
    ULTKMR      NUMERIC(14,1),                      -- last reading before this entry
    ENTREV      NUMERIC(14,1),                      -- kilometres driven
    MEDKMR      NUMERIC(14,1),                      -- average (km per unit)
    CONOBS      VARCHAR(1000) COLLATE CI_AS,
    AGENDA      CHAR(1) COLLATE CI_AS,
    DATAGE      DATE CHECK (DATAGE GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'),
    KILOME      NUMERIC(14,2),
    CODVIA      INTEGER,
    CODCAI      INTEGER,                            -- CAIXA_FRENTE.CAICOD
    TITPAG      INTEGER                             -- TIT_PAG.TITPAG
);
-- The supply list selects a company's supplies (TIPLAN 'A'), optionally within a period, in code
-- order. A short period is found through the date index; a long one (or none) is read through
-- the list index in code order, checking the date in the index itself. The list index also holds
-- the figures of the list's footer, so the totals are read without touching the table.
CREATE INDEX CONSUMO_VEICULOS_EMPRESA_DATA ON CONSUMO_VEICULOS (EMPCOD, CONDAT);
CREATE INDEX CONSUMO_VEICULOS_LISTA
    ON CONSUMO_VEICULOS (EMPCOD, TIPLAN, CODIGO, CONDAT, QUALTR, VALTOT, ENTREV, MEDKMR);
CREATE INDEX CONSUMO_VEICULOS_VEICULO ON CONSUMO_VEICULOS (CODVEI, CODIGO);
CREATE INDEX CONSUMO_VEICULOS_TIPO ON CONSUMO_VEICULOS (CODTIP);

-- ---------------------------------------------------------------------------------------------
-- One-field registers (next code Max+1 unless noted)
-- ---------------------------------------------------------------------------------------------

CREATE TABLE BANCO (                                -- code is the bank's number
    BANCO       INTEGER NOT NULL PRIMARY KEY,
    BANCNOME    VARCHAR(50) COLLATE CI_AS
);

CREATE TABLE MAQTIP (                               -- machine types
    MAQTIP      INTEGER NOT NULL PRIMARY KEY,
    TIPDES      VARCHAR(50) COLLATE CI_AS
);

CREATE TABLE SERVICO_TIPO (
    SERVTIPC    INTEGER NOT NULL PRIMARY KEY,
    SERVTIPN    VARCHAR(50) COLLATE CI_AS
);

CREATE TABLE TECNICO (
    TECCOD      INTEGER NOT NULL PRIMARY KEY,
    TECNOM      VARCHAR(50) COLLATE CI_AS,
    ATIVO       CHAR(1) COLLATE CI_AS,
    COMISS      NUMERIC(6,2)                        -- commission rate
);

CREATE TABLE MARK_TELEMARK_OBJ (                    -- kinds of telemarketing call
    OBJCOD      INTEGER NOT NULL PRIMARY KEY,
    OBJNOM      VARCHAR(50) COLLATE CI_AS
);

CREATE TABLE COBRANCA (
    TIPOC       INTEGER NOT NULL PRIMARY KEY,
    COBRANCA    VARCHAR(50) COLLATE CI_AS,
    RETERNO     CHAR(1) COLLATE CI_AS
);

CREATE TABLE MOTIVTEL (
    MOTCOD      INTEGER NOT NULL PRIMARY KEY,
    MODDES      VARCHAR(50) COLLATE CI_AS
);

CREATE TABLE FABRICANTE (
    FABRICANTE  INTEGER NOT NULL PRIMARY KEY,
    FABRNOME    VARCHAR(50) COLLATE CI_AS
);

CREATE TABLE TIPO_FORN (                            -- supplier kinds
    TIPOFORN        INTEGER NOT NULL PRIMARY KEY,
    TFORNNOME       VARCHAR(50) COLLATE CI_AS,
    TFORNGERACRED   CHAR(1) COLLATE CI_AS,
    TFORNPERCTRIB   NUMERIC(6,2)
);

CREATE TABLE CLIENTE_CLASS (
    CODCLASS    INTEGER NOT NULL PRIMARY KEY,
    DESCLASS    VARCHAR(50) COLLATE CI_AS
);

CREATE TABLE REGIAO (
    CODREG      INTEGER NOT NULL PRIMARY KEY,
    NOMREG      VARCHAR(50) COLLATE CI_AS,
    VEDREG      INTEGER                             -- salesman of the region
);

CREATE TABLE GRUPO (
    GRUPO       INTEGER NOT NULL PRIMARY KEY,
    GRUPNOME    VARCHAR(50) COLLATE CI_AS
);

-- Subgroups are numbered within their group.
CREATE TABLE SUBGRUPO (
    GRUPO       INTEGER NOT NULL,
    SUBGRUPO    INTEGER NOT NULL,
    SUBGNOME    VARCHAR(50) COLLATE CI_AS,
    PRIMARY KEY (GRUPO, SUBGRUPO)
);

CREATE TABLE PRODUTO_SALTO (
    CODSAL      INTEGER NOT NULL PRIMARY KEY,
    DESSAL      VARCHAR(50) COLLATE CI_AS
);

CREATE TABLE FAMILHA (
    FAMCOD      INTEGER NOT NULL PRIMARY KEY,
    FAMNOM      VARCHAR(50) COLLATE CI_AS
);

-- Sectors; the database assigns SETOR.
CREATE TABLE SETOR (
    SETOR       INTEGER PRIMARY KEY AUTOINCREMENT,
    SETORNOME   VARCHAR(50) COLLATE CI_AS,
    SETIMP      CHAR(1) COLLATE CI_AS,
    TERCEIRO    CHAR(1) COLLATE CI_AS
);

CREATE TABLE CONTATO_TIPO (
    CONTIPCOD   INTEGER NOT NULL PRIMARY KEY,
    CONTIPNOM   VARCHAR(50) COLLATE CI_AS
);

CREATE TABLE ACOMPANHAMENTO_STATUS (
    STACOD      INTEGER NOT NULL PRIMARY KEY,
    STANOM      VARCHAR(50) COLLATE CI_AS,
    CONCLU      CHAR(1) COLLATE CI_AS
);

CREATE TABLE ACOMPANHAMENTO_TIPO (
    TIPCOD      INTEGER NOT NULL PRIMARY KEY,
    TIPNOM      VARCHAR(50) COLLATE CI_AS
);

-- Kinds of product options; the database assigns TIPCOD.
CREATE TABLE PRODUTO_OPCIONAL_TIPO (
    TIPCOD      INTEGER PRIMARY KEY AUTOINCREMENT,
    TIPDES      VARCHAR(50) COLLATE CI_AS
);

-- Collections; the database assigns CODCOL (the register reads Max(CODCOL) after the insert).
CREATE TABLE COLECAO (
    CODCOL      INTEGER PRIMARY KEY AUTOINCREMENT,
    NOMCOL      VARCHAR(50) COLLATE CI_AS
);

CREATE TABLE PRODUTO_APLICACAO (
    CODAPL      INTEGER NOT NULL PRIMARY KEY,
    DESAPL      VARCHAR(50) COLLATE CI_AS
);

CREATE TABLE FOLHA_CARGO (                          -- job titles
    CODCARGO        INTEGER NOT NULL PRIMARY KEY,
    NOMECARGO       VARCHAR(50) COLLATE CI_AS,
    INSALUBRIDADE   CHAR(1) COLLATE CI_AS
);

-- Payment conditions and their installments (days after the sale, per installment number).
CREATE TABLE CONDPAG (
    CONDPAG     INTEGER NOT NULL PRIMARY KEY,
    CONDPAGDESC VARCHAR(100) COLLATE CI_AS,
    CONDPAGJURO NUMERIC(6,2)                        -- interest rate, per cent
);

CREATE TABLE PRAZOPAG (
    CONDPAG     INTEGER NOT NULL,
    PRAZPAGPARC INTEGER NOT NULL,
    PRAZPAGDIAS INTEGER,
    PRIMARY KEY (CONDPAG, PRAZPAGPARC)
);

-- Stock deposits.
CREATE TABLE DEPOSITO (
    DEPOSITO    INTEGER NOT NULL PRIMARY KEY,
    DEPONOME    CHAR(30) COLLATE CI_AS
);

-- ---------------------------------------------------------------------------------------------
-- Purchase and sale history of a vehicle (read by the vehicle register)
-- ---------------------------------------------------------------------------------------------

CREATE TABLE PRODUTO (
    PRODUTO     INTEGER NOT NULL PRIMARY KEY,
    PRODNOME    VARCHAR(100) COLLATE CI_AS
);

-- Fiscal operation codes (CFOP).
CREATE TABLE COD_FISCAL (
    CODFISCAL   INTEGER NOT NULL PRIMARY KEY,
    DESFISCAL   VARCHAR(100) COLLATE CI_AS
);

-- Purchases (header per company and purchase order ORDCOMP) and their items.
CREATE TABLE ENTRADA (
    EMPCODIGO   INTEGER NOT NULL,
    ORDCOMP     INTEGER NOT NULL,
    ENTDATA     DATE CHECK (ENTDATA GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'),
    ENTNRODOC   VARCHAR(20) COLLATE CI_AS,          -- supplier's document number
    FORNCODIGO  INTEGER,                            -- CLIENTE.CLIECODIGO
    PRIMARY KEY (EMPCODIGO, ORDCOMP)
);

CREATE TABLE ENTRA_PROD (
    EMPCODIGO       INTEGER NOT NULL,
    ORDCOMP         INTEGER NOT NULL,
    PRODUTO         INTEGER NOT NULL,
    CODFISCAL       INTEGER,                        -- COD_FISCAL.CODFISCAL
    ENTPRODQUANT    NUMERIC(14,4),
    ENTPRODVALUN    NUMERIC(14,4),
    BASEICMS        NUMERIC(12,2),
    REDICMS         NUMERIC(6,2),
    ENTPRODICMS     NUMERIC(6,2),
    ENTPRODIPI      NUMERIC(6,2),
    PRIMARY KEY (EMPCODIGO, ORDCOMP, PRODUTO)
);

-- Purchased items that belong to a vehicle.
CREATE TABLE ENTRADA_MAQUIQ (
    EMPCODIGO   INTEGER NOT NULL,
    ORDCOMP     INTEGER NOT NULL,
    PRODUTO     INTEGER NOT NULL,
    MAQCOD      INTEGER NOT NULL,
    PRIMARY KEY (EMPCODIGO, ORDCOMP, PRODUTO, MAQCOD)
);
CREATE INDEX ENTRADA_MAQUIQ_MAQUINA ON ENTRADA_MAQUIQ (MAQCOD);

-- Kinds of sale documents; GERVEND 'S' marks a kind that is a sale.
CREATE TABLE TIPO_SAIDA (
    TIPSAID     INTEGER NOT NULL PRIMARY KEY,
    TIPSAIDNOME VARCHAR(50) COLLATE CI_AS,
    GERVEND     CHAR(1) COLLATE CI_AS
);

-- States of orders and services.
CREATE TABLE SAIDA_STATUS (
    CODSTA      INTEGER NOT NULL PRIMARY KEY,
    NOMSTA      VARCHAR(50) COLLATE CI_AS
);

-- Sales, orders and services (per company and order number PEDIDO). MAQCOD is the vehicle the
-- order or service is for; SAIDA holds the invoice number.
CREATE TABLE SAIDA (
    EMPCODIGO   INTEGER NOT NULL,
    PEDIDO      INTEGER NOT NULL,
    SAIDATA     DATE CHECK (SAIDATA GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'),
    CLIECODIGO  INTEGER,
    SAIDTIP     INTEGER,                            -- TIPO_SAIDA.TIPSAID
    STATUS      INTEGER,                            -- SAIDA_STATUS.CODSTA
    VENDEDOR    INTEGER,
    SAIDA       INTEGER,
    MAQCOD      INTEGER,
    STOBS       VARCHAR(500) COLLATE CI_AS,
    VALSER      NUMERIC(12,2),
    SAIDVALPROD NUMERIC(12,2),
    VALFRETCOB  NUMERIC(12,2),
    TOTSERV     NUMERIC(12,2),
    VALDESCADI  NUMERIC(12,2),
    VALHAVER    NUMERIC(12,2),
    PRIMARY KEY (EMPCODIGO, PEDIDO)
);
CREATE INDEX SAIDA_MAQUINA ON SAIDA (EMPCODIGO, MAQCOD);

-- Items of a sale; the deposit transfer changes DEPOSITO.
CREATE TABLE SAIDA_PROD (
    EMPCODIGO   INTEGER NOT NULL,
    PEDIDO      INTEGER NOT NULL,
    ITEM        INTEGER NOT NULL,
    PRODUTO     INTEGER,
    DEPOSITO    INTEGER,                            -- DEPOSITO.DEPOSITO
    PRIMARY KEY (EMPCODIGO, PEDIDO, ITEM)
);

-- Vehicles named by a sale; TIPO 'A' marks an asset aggregated to the order's vehicle.
CREATE TABLE SAIDA_MAQUIQ (
    EMPCODIGO   INTEGER NOT NULL,
    PEDIDO      INTEGER NOT NULL,
    MAQCOD      INTEGER NOT NULL,
    TIPO        CHAR(1) COLLATE CI_AS,
    PRIMARY KEY (EMPCODIGO, PEDIDO, MAQCOD)
);
CREATE INDEX SAIDA_MAQUIQ_MAQUINA ON SAIDA_MAQUIQ (MAQCOD);
