-- Frota: schema of the embedded support database (suporte.db): records of failed SQL statements
-- and copies of fiscal XML documents. Created by the program's database layer on a new empty
-- file (the texts use the collation CI_AS that the layer registers). Timestamps are ISO text
-- 'YYYY-MM-DD hh:mm:ss' in local time.

-- One row per failed statement: the company's customer code with the maker (clicod), the user
-- (usucli), where it happened (app, tela, comando) and the statement's text.
CREATE TABLE erro_sql (
    id          INTEGER PRIMARY KEY AUTOINCREMENT,
    datahora    DATETIME NOT NULL DEFAULT (datetime('now', 'localtime')),
    clicod      INTEGER,
    usucli      INTEGER,
    app         VARCHAR(100) COLLATE CI_AS,
    tela        VARCHAR(100) COLLATE CI_AS,
    comando     VARCHAR(200) COLLATE CI_AS,
    tex_sql     TEXT COLLATE CI_AS
);
CREATE INDEX erro_sql_datahora ON erro_sql (datahora);

-- Copies of fiscal XML, one row per document (company, model, series, number) and kind:
-- 'C' an NF-e/NFC-e found authorised, 'D' a CT-e, 'I' a number voiding. A second copy of the
-- same document and kind replaces the first (update), so the key is unique.
CREATE TABLE nota_fiscal_xml (
    docemp      INTEGER NOT NULL,
    docmod      VARCHAR(10) NOT NULL COLLATE CI_AS,
    docser      VARCHAR(3) NOT NULL COLLATE CI_AS,
    doctip      VARCHAR(3) NOT NULL COLLATE CI_AS,
    doccod      INTEGER NOT NULL,
    docxml      TEXT COLLATE CI_AS,
    docdat      DATETIME CHECK (docdat GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*'),
    PRIMARY KEY (docemp, docmod, docser, doctip, doccod)
);
