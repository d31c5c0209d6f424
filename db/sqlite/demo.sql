-- Frota: demo data for the embedded database, loaded by frota-demodb into a new frota.db.
--
-- Demo login: user ADMIN, password 123 (the login window types in upper case).
--
-- One company with its parameters, the user with every right of the fleet module, five
-- vehicles (four in use), three fuel types, four fuel stations as suppliers, five payment forms
-- and eight past fuel supplies, the last one dated today, each with the cash-desk entry and the
-- payable that saving a supply books. Dates are relative to the day the database is created.

-- Company, parameters, user and rights ------------------------------------------------------

INSERT INTO EMPRESA (EMPCODIGO, EMPNOME, EMPFANTASIA, PRIMARIA, CLICOD, EMPENDERECO, NUMERO,
                     EMPBAIRRO, EMPCIDADE, EMPUF, EMPCEP, EMPDDD, EMPFONE1, EMPEMAIL, EMPCNPJ,
                     EMPIE, NFSERIE)
VALUES (1, 'Transportadora Exemplo Ltda', 'Transportadora Exemplo', 'S', NULL, 'Rua das Acácias',
        '120', 'Centro', 'Campinas', 'SP', '13010-000', '19', '(19) 3232-0000',
        'contato@exemplo.com.br', '12.345.678/0001-95', '244.123.456.119', '1');

-- Cost centres have two levels; level 2 is the company's deepest (5-digit codes).
INSERT INTO PARAMPROG (EMPCODIGO, QGRAU, NOMEIMP1) VALUES (1, 2, NULL);

INSERT INTO USUARIO (USUCOD, USUARIO, USUSENHA, USUCHEC, SENLEB, USUNIV, VENDEDOR, PESQT, ATIVO)
VALUES (1, 'ADMIN', '123', 'N', NULL, 1, NULL, 'N', 'S');

INSERT INTO USUARIO_EMPRESA (USUCOD, EMPCODIGO) VALUES (1, 1);

INSERT INTO ACESSO (USUCOD, MODULO, USUACESSA, CONSULT, INCLUIR, ALTERAR, EXCLUIR)
VALUES (1, 64, 'S', 'S', 'S', 'S', 'S');

INSERT INTO CAIXA_FRENTE_EMPRESA_USUCOD (CAIXA, EMPCOD, USUCOD, ATIVO) VALUES (1, 1, 1, 'S');

-- Vehicle registers ------------------------------------------------------------------------

INSERT INTO MAQUINAS_TIPO (MAQTIPID, MAQTIPDE) VALUES
    (1, 'Automóvel'), (2, 'Caminhão'), (3, 'Utilitário');

INSERT INTO MAQUINAS_STATUS (MAQSTAID, MAQSTADE) VALUES
    (1, 'Em uso'), (2, 'Em manutenção'), (3, 'Vendido');

INSERT INTO MAQMARCA (MARCAS, MARDES) VALUES
    (1, 'Volkswagen'), (2, 'Fiat'), (3, 'Mercedes-Benz'), (4, 'Toyota');

INSERT INTO MODELOS (MAQMOD, MODDES) VALUES
    (1, 'Gol'), (2, 'Strada'), (3, 'Accelo 1016'), (4, 'Hilux');

INSERT INTO MAQCOR (MAQCOR, CORDES) VALUES
    (1, 'Branco'), (2, 'Prata'), (3, 'Vermelho');

INSERT INTO CENTRO_CUSTO (CONTCENT, NOMECENT, GRAUCENT, RECECENT, QUANT) VALUES
    ('001', 'Operações', 1, 'N', 1),
    ('00001', 'Entregas', 2, 'S', 1),
    ('00002', 'Administração', 2, 'S', 2);

INSERT INTO MAQUINAS (MAQCOD, PLACA, CHASSI, MOTOR, MAQDES, MAQANO, MAQTIP, MAQMOD, MARCAS,
                      MAQCOR, STATUS, SITUAC, ODOMETSN, ODOMETRO, ODOMARC, DATCOM, HORCOM,
                      VALCOM, CONTCENCUS, USUCOD, DATCAD, USUALT, DATALT)
VALUES
    (1, 'BRA2E19', '9BWAG45U0MT000101', 'CSE101101', 'Gol 1.0 entregas urbanas', 2021, 1, 1, 1,
     1, 1, 'P', 'S', 0, 'km', '2021-03-15', 0, 62000.00, '00001', 1, '2021-03-15', 0, '1900-01-01'),
    (2, 'RIO4F21', '9BD281A22NY000202', 'FIR202202', 'Strada cabine plus', 2022, 3, 2, 2,
     2, 1, 'P', 'S', 0, 'km', '2022-06-01', 0, 98500.00, '00001', 1, '2022-06-01', 0, '1900-01-01'),
    (3, 'SPX1A23', '9BM979016KB000303', 'OM924303', 'Accelo 1016 baú', 2019, 2, 3, 3,
     1, 1, 'P', 'S', 0, 'km', '2019-09-20', 0, 245000.00, '00001', 1, '2019-09-20', 0, '1900-01-01'),
    (4, 'MGA7C45', '8AJBA3CD0P0000404', '1GD404404', 'Hilux SRV 4x4 diretoria', 2023, 3, 4, 4,
     3, 1, 'P', 'S', 0, 'km', '2023-02-10', 0, 289900.00, '00002', 1, '2023-02-10', 0, '1900-01-01'),
    (5, 'PRT9B87', '9BWAB05U6FT000505', 'CCR505505', 'Gol 1.6 reserva', 2015, 1, 1, 1,
     2, 2, 'P', 'S', 0, 'km', '2015-05-05', 0, 38000.00, '00001', 1, '2015-05-05', 0, '1900-01-01');

-- Fuel types, suppliers (fuel stations), payment forms ---------------------------------------

INSERT INTO TIPO_LANC_VEICULO (TIPLAN, DESLAN, MODALI, AGENDA, TIPAGE) VALUES
    (1, 'Gasolina comum', 'C', 'N', 'N'),
    (2, 'Etanol', 'C', 'N', 'N'),
    (3, 'Diesel S10', 'C', 'N', 'N');

-- TIPCAD 2 = supplier, CLIESITUACAO 'L' = released; the customer below is not offered.
INSERT INTO CLIENTE (CLIECODIGO, CLIENOME, TIPCAD, CLIESITUACAO) VALUES
    (1, 'Auto Posto Central', 2, 'L'),
    (2, 'Posto Rodovia Anhanguera', 2, 'L'),
    (3, 'Posto São Cristóvão', 2, 'L'),
    (4, 'Auto Posto Bandeirantes', 2, 'L'),
    (10, 'Consumidor Final', 1, 'L');

INSERT INTO FORMA_PAGTO (FORMPAG, FORMPAGTIPO) VALUES
    (1, 'Dinheiro'), (2, 'Cartão de Crédito'), (3, 'Cartão de Débito'), (4, 'Boleto Bancário'),
    (5, 'PIX');

-- Past fuel supplies -----------------------------------------------------------------------
-- Per vehicle, in code order: ULTKMR is the previous supply's odometer (0 for the first),
-- ENTREV = KMRODA - ULTKMR, MEDKMR = ENTREV / QUALTR to one decimal (0 for the first),
-- VALTOT = QUALTR * VALUNI to two decimals.

INSERT INTO CONSUMO_VEICULOS (CODIGO, EMPCOD, TIPLAN, CONDAT, CODVEI, CODCON, CODTIP, TIPPAG,
                              USUCOD, QUALTR, VALUNI, VALTOT, KMRODA, ULTKMR, ENTREV, MEDKMR,
                              CODCAI, TITPAG)
VALUES
    (1, 1, 'A', date('now', 'localtime', '-20 days'), 1, 1, 1, 1, 1,
     35.000, 5.890, 206.15, 15200.0, 0.0, 15200.0, 0.0, 1, 1),
    (2, 1, 'A', date('now', 'localtime', '-15 days'), 2, 1, 2, 1, 1,
     40.000, 3.990, 159.60, 48200.0, 0.0, 48200.0, 0.0, 2, 2),
    (3, 1, 'A', date('now', 'localtime', '-12 days'), 3, 2, 3, 4, 1,
     120.000, 6.190, 742.80, 86500.0, 0.0, 86500.0, 0.0, 3, 3),
    (4, 1, 'A', date('now', 'localtime', '-10 days'), 1, 1, 1, 2, 1,
     32.000, 5.790, 185.28, 15630.0, 15200.0, 430.0, 13.4, 4, 4),
    (5, 1, 'A', date('now', 'localtime', '-5 days'), 2, 3, 2, 3, 1,
     45.000, 3.950, 177.75, 48560.0, 48200.0, 360.0, 8.0, 5, 5),
    (6, 1, 'A', date('now', 'localtime', '-3 days'), 1, 2, 1, 5, 1,
     30.000, 5.850, 175.50, 16010.0, 15630.0, 380.0, 12.7, 6, 6),
    (7, 1, 'A', date('now', 'localtime', '-2 days'), 3, 2, 3, 4, 1,
     110.000, 6.150, 676.50, 87150.0, 86500.0, 650.0, 5.9, 7, 7),
    (8, 1, 'A', date('now', 'localtime'), 4, 3, 3, 2, 1,
     60.000, 6.090, 365.40, 32400.0, 0.0, 32400.0, 0.0, 8, 8);

-- What saving each supply booked: a cash-desk entry with its payment-form row and a payable,
-- with the supply's company, user, supplier, date, payment form and total.
INSERT INTO CAIXA_FRENTE (CAICOD, EMPCODIGO, CAIXA, CAITIP, CAIDAT, CAIDOC, HISTORICO, USUCOD,
                          CLICOD, SITUA, CODFECH)
SELECT C.CODIGO, C.EMPCOD, 1, 'ABASTECIMENTO', C.CONDAT, CAST(C.CODIGO AS TEXT),
       'Abastecimento ' || M.PLACA || ' - ' || M.MAQDES, C.USUCOD, C.CODCON, 'A', NULL
FROM CONSUMO_VEICULOS C JOIN MAQUINAS M ON M.MAQCOD = C.CODVEI
ORDER BY C.CODIGO;

INSERT INTO CAIXA_FRENTE_FORPAG (CAICOD, EMPCODIGO, FORPAG, VALOR, VALCRED, VALDEBI)
SELECT C.CODCAI, C.EMPCOD, C.TIPPAG, C.VALTOT, 0, C.VALTOT
FROM CONSUMO_VEICULOS C
ORDER BY C.CODIGO;

INSERT INTO TIT_PAG (TITPAG, EMPCODIGO, FORNCODIGO, FORMPAG, TITPAGNUMDOC, TITPAGORDEM,
                     TITPAGDATEMI, TITPAGDATVEN, TITPAGVALOR, TITPAGOBS, USUCOD)
SELECT C.TITPAG, C.EMPCOD, C.CODCON, C.TIPPAG, CAST(C.CODIGO AS TEXT), '1', C.CONDAT, C.CONDAT,
       C.VALTOT, 'Abastecimento ' || M.PLACA || ' - ' || M.MAQDES, C.USUCOD
FROM CONSUMO_VEICULOS C JOIN MAQUINAS M ON M.MAQCOD = C.CODVEI
ORDER BY C.CODIGO;

-- Cash desk, referral commission, paint formula, purchases and the day's sales -------------
-- A second operator on a register of her own; the kinds of the payment forms (cash carries its
-- balance from one closing to the next); two closed cash periods and an open one; an open
-- occurrence and one settled by the last closing; a referral commission paid through the cash
-- desk; a sale with a paint formula; two purchases of one product; sales of today.

INSERT INTO USUARIO (USUCOD, USUARIO, USUSENHA, USUCHEC, SENLEB, USUNIV, VENDEDOR, PESQT, ATIVO)
VALUES (2, 'MARIA', '123', 'N', NULL, 2, NULL, 'N', 'S');
INSERT INTO USUARIO_EMPRESA (USUCOD, EMPCODIGO) VALUES (2, 1);
INSERT INTO CAIXA_FRENTE_EMPRESA_USUCOD (CAIXA, EMPCOD, USUCOD, ATIVO) VALUES (2, 1, 2, 'S');

-- 55: the cash reports filter by operator.
INSERT OR IGNORE INTO PARAM_SISTEM (EMP, CODIGO, ABILIT, VALOR) VALUES (1, 55, 'S', 0);
UPDATE PARAMPROG SET CLIENT = 10 WHERE EMPCODIGO = 1 AND CLIENT IS NULL;

UPDATE FORMA_PAGTO SET TIPO = 'A' WHERE FORMPAG = 1;
UPDATE FORMA_PAGTO SET TIPO = 'C' WHERE FORMPAG IN (2, 3);
UPDATE FORMA_PAGTO SET TIPO = 'B' WHERE FORMPAG = 4;
UPDATE FORMA_PAGTO SET TIPO = 'P' WHERE FORMPAG = 5;

INSERT OR IGNORE INTO TIPO_SAIDA (TIPSAID, TIPSAIDNOME, GERVEND) VALUES (1, 'Venda', 'S');
INSERT OR IGNORE INTO VENDEDOR (VENDEDOR, VENDENOME) VALUES (1, 'Carlos Mendes');
INSERT INTO USUARIO_CONTVEND (USUCOD, TIPSAID, USUACESSA, VISUTELVEND) VALUES (1, 1, 'S', 'S');

INSERT INTO CLIENTE (CLIECODIGO, CLIENOME, TIPCAD, CLIESITUACAO) VALUES
    (30, 'Ana Beatriz Indicações', 1, 'L'),
    (31, 'Construtora Horizonte Ltda', 1, 'L'),
    (32, 'Distribuidora Paulista de Peças', 2, 'L');

INSERT INTO PRODUTO (PRODUTO, PRODNOME, PRODCODBARRA, CODFINAME) VALUES
    (200, 'Bateria 60 Ah', '7891234600014', 'BT60'),
    (201, 'Lâmpada H4', '7891234600021', 'H4-12V'),
    (205, 'Tinta automotiva poliéster 900 ml', '7891234600052', 'PE900'),
    (206, 'Base poliéster branca', NULL, 'BPB'),
    (207, 'Concentrado azul ftalo', NULL, 'CAF');

-- Closing 1 (forty days ago) and closing 2 (yesterday), then today's open movement.
INSERT INTO CAIXA_FRENTE (CAICOD, EMPCODIGO, CAIXA, CAITIP, CAIDAT, CAIDOC, HISTORICO, USUCOD,
                          CLICOD, SITUA, CODFECH) VALUES
    (101, 1, 1, 'VENDA', datetime('now', 'localtime', 'start of day', '-40 days', '+9 hours'), '2101', 'Venda balcão', 1, 10, 'F', 1),
    (102, 1, 1, 'SANGRIA', datetime('now', 'localtime', 'start of day', '-40 days', '+17 hours'), 'S1', 'Retirada para depósito', 1, NULL, 'F', 1),
    (103, 1, 2, 'VENDA', datetime('now', 'localtime', 'start of day', '-40 days', '+11 hours'), '2103', 'Venda parcelada', 2, 31, 'F', 1),
    (104, 1, 1, 'VENDA', datetime('now', 'localtime', 'start of day', '-1 days', '+10 hours'), '2104', 'Venda balcão', 1, 10, 'F', 2),
    (105, 1, 1, 'RECEBIMENTO', datetime('now', 'localtime', 'start of day', '-1 days', '+14 hours'), 'R55', 'Recebimento de título', 1, 31, 'F', 2),
    (106, 1, 2, 'VENDA', datetime('now', 'localtime', 'start of day', '-1 days', '+15 hours'), '2106', 'Venda de bateria', 2, 31, 'F', 2),
    (107, 1, 1, 'COMISSÃO', datetime('now', 'localtime', 'start of day', '-1 days', '+16 hours'), 'C1', 'Pagamento de comissão de indicação', 1, 30, 'F', 2),
    (108, 1, 2, 'VENDA', datetime('now', 'localtime', 'start of day', '+8 hours'), '2108', 'Venda balcão', 2, 10, 'A', NULL);

INSERT INTO CAIXA_FRENTE_FORPAG (CAICOD, EMPCODIGO, FORPAG, VALOR, VALCRED, VALDEBI, QPAR) VALUES
    (101, 1, 1, 500.00, 500.00, 0, 0),
    (102, 1, 1, 200.00, 0, 200.00, 0),
    (103, 1, 2, 300.00, 300.00, 0, 3),
    (104, 1, 1, 150.00, 150.00, 0, 0),
    (104, 1, 3, 80.00, 80.00, 0, 0),
    (105, 1, 5, 120.00, 120.00, 0, 0),
    (106, 1, 2, 450.00, 450.00, 0, 3),
    (107, 1, 1, 35.00, 0, 35.00, 0),
    (108, 1, 1, 90.00, 90.00, 0, 0),
    (108, 1, 5, 60.00, 60.00, 0, 0);

INSERT INTO CAIXA_FRENTE_OCORECIA (CAICOD, EMPCODIGO, CAIXA, USUCOD, CAIDAT, CAIDOC, VALTOT,
                                   HISTORICO, SITUA, CODFECH) VALUES
    (1, 1, 1, 1, datetime('now', 'localtime', 'start of day', '-1 days', '+18 hours'), 'OC1', 5.00,
     'Diferença na conferência do dinheiro', 'F', 2),
    (2, 1, 1, 1, datetime('now', 'localtime', 'start of day', '+9 hours'), 'OC2', 12.50,
     'Troco sem comprovante', 'A', NULL);

-- Sales of the commission (2001, 2002), of the paint formula (2003) and of today (2004 to 2006).
INSERT INTO SAIDA (EMPCODIGO, PEDIDO, SAIDATA, PEDDATA, CLIECODIGO, SAIDTIP, VENDEDOR, VENDEXTR,
                   SAIDVALPROD, VALFRETCOB, TOTSERV, VALJURO, VALDESCADI, VALHAVER, SAIDVALDESC,
                   DESCCLIE, CANCELADO, SAIDTRASFDAT) VALUES
    (1, 2001, date('now', 'localtime', '-5 days'), datetime('now', 'localtime', 'start of day', '-5 days', '+10 hours'),
     31, 1, 1, 30, 500.00, 0, 0, 0, 0, 0, 0, '', 'N', NULL),
    (1, 2002, date('now', 'localtime', '-4 days'), datetime('now', 'localtime', 'start of day', '-4 days', '+11 hours'),
     31, 1, 1, 30, 200.00, 0, 0, 0, 0, 0, 0, '', 'N', NULL),
    (1, 2003, date('now', 'localtime', '-2 days'), datetime('now', 'localtime', 'start of day', '-2 days', '+9 hours'),
     31, 1, 1, NULL, 189.90, 0, 0, 0, 0, 0, 0, '', 'N', date('now', 'localtime', '-2 days')),
    (1, 2004, date('now', 'localtime'), datetime('now', 'localtime', 'start of day', '+9 hours'),
     10, 1, 1, NULL, 90.00, 0, 0, 0, 0, 0, 0, 'João da Silva', 'N', NULL),
    (1, 2005, date('now', 'localtime'), datetime('now', 'localtime', 'start of day', '+10 hours'),
     31, 1, 1, NULL, 450.00, 20.00, 0, 0, 10.00, 0, 0, '', 'N', NULL),
    (1, 2006, date('now', 'localtime'), datetime('now', 'localtime', 'start of day', '+10 hours'),
     31, 1, 1, NULL, 999.00, 0, 0, 0, 0, 0, 0, '', 'S', NULL);

INSERT INTO SAIDA_PROD (EMPCODIGO, PEDIDO, ITEM, PRODUTO, SAIDPRODQUANT, SAIDPRODUNID,
                        SAIDPRODVALUN, ITEM_PAI, ID_FORM_AUTO, FORM_MARCA, TIP_FORMULA,
                        FORM_CON_DIL, FORM_VOLUME, QTD_FORMULA) VALUES
    (1, 2001, 1, 200, 1, 'UN', 450.00, 0, NULL, NULL, 0, '', 0, 0),
    (1, 2001, 2, 201, 2, 'UN', 25.00, 0, NULL, NULL, 0, '', 0, 0),
    (1, 2002, 1, 200, 1, 'UN', 200.00, 0, NULL, NULL, 0, '', 0, 0),
    (1, 2003, 1, 205, 1, 'UN', 189.90, 0, 601, 3, 1, 'C', 0.9, 0),
    (1, 2003, 2, 206, 0.8, 'L', 0, 1, NULL, NULL, 0, '', 0, 810.5),
    (1, 2003, 3, 207, 0.1, 'L', 0, 1, NULL, NULL, 0, '', 0, 89.5),
    (1, 2004, 1, 201, 2, 'UN', 45.00, 0, NULL, NULL, 0, '', 0, 0),
    (1, 2005, 1, 200, 1, 'UN', 450.00, 0, NULL, NULL, 0, '', 0, 0),
    (1, 2006, 1, 200, 2, 'UN', 499.50, 0, NULL, NULL, 0, '', 0, 0);

INSERT INTO SAIDA_PROD_ENT (EMPCODIGO, PEDIDO, PRODUTO, SAIDPRODQUANT, SAIDPRODUNID,
                            SAIDPRODVALUN, ITEMD, COMISSINDPAGO) VALUES
    (1, 2001, 201, 1, 'UN', 25.00, 1, 1.25);

INSERT INTO PARCELSAIDA (EMPCODIGO, PEDIDO, PARCEL, PARCVAL, PARCVENC, FROMPAG) VALUES
    (1, 2004, 0, 90.00, date('now', 'localtime'), 1),
    (1, 2005, 0, 200.00, date('now', 'localtime'), 5),
    (1, 2005, 1, 260.00, date('now', 'localtime', '+30 days'), 2),
    (1, 2006, 0, 999.00, date('now', 'localtime'), 1);

INSERT INTO COMISSAO_INDICACAO (CODCOM, EMPCOD, CODVEN, DATLAN, USUCOD, CAICOD) VALUES
    (1, 1, 30, datetime('now', 'localtime', 'start of day', '-1 days', '+16 hours'), 1, 107);
INSERT INTO COMISSAO_INDICACAO_VENDAS (CODCOM, SEQCOM, TIPMOV, EMPSAI, CODSAI, PRODDV, ITEMDV,
                                       COMISSIND, COMISSPG, COMISSINDVAL, COMDATBAI) VALUES
    (1, 1, 'V', 1, 2001, NULL, NULL, 25.00, 25.00, 0, datetime('now', 'localtime', '-1 days')),
    (1, 2, 'E', 1, 2002, NULL, NULL, 10.00, 10.00, 0, datetime('now', 'localtime', '-1 days')),
    (1, 3, 'D', 1, 2001, 201, 1, 0, 0, 1.25, datetime('now', 'localtime', '-1 days'));

-- Paint formula 601 of brand 3 for a car maker, with its base and colourant.
INSERT INTO tintometria_cad_marca (cod_marca, dec_marca) VALUES (3, 'Suvinil Automotiva');
INSERT INTO tintometria_cad_montadora (id_marca, cod_motadora, des_motadora) VALUES (3, 'VW', 'Volkswagen');
INSERT INTO tintometria_cad_formula (cod_marca, id_formula, des_cor, cod_form, cod_mot, cod_universal,
                                     ano_cor, linha, tip_base, cod_unid, veiculo, sistema, pais,
                                     variante, origem, utilizacao) VALUES
    (3, 601, 'Azul Atlântico', 'LB5J', 'VW', 'U-4412', '2019', 'Poliéster', 'Perolizado', 'LB5J-900',
     'Gol', 'Bicamada', 'Brasil', 'Padrão', 'Fábrica', 'Repintura');
INSERT INTO tintometria_cad_base (id_base, des_base, id_produto) VALUES
    ('PB-01', 'Base poliéster branca', 206),
    ('CF-12', 'Concentrado azul ftalo', 207);

-- Two purchases of the battery from the distributor.
INSERT INTO TIPO_ENTRADA (TIPENT, TIPENTNOME) VALUES (1, 'Compra para revenda');
INSERT INTO ENTRADA (EMPCODIGO, ORDCOMP, ENTDATA, ENTNRODOC, FORNCODIGO, TIPENT) VALUES
    (1, 501, date('now', 'localtime', '-20 days'), 'NF 1187', 32, 1),
    (1, 502, date('now', 'localtime', '-6 days'), 'NF 1240', 32, 1);
INSERT INTO ENTRA_PROD (EMPCODIGO, ORDCOMP, PRODUTO, ENTPRODQUANT, ENTPRODVALUN, ENTPRODVALTOT,
                        ENTPRODDESC, VALFRET, VALCUSTO, CUSTOMED, ENTPRODATEFET) VALUES
    (1, 501, 200, 2, 300.00, 600.00, 0, 12.00, 306.00, 306.00, date('now', 'localtime', '-20 days')),
    (1, 502, 200, 1, 330.00, 330.00, 5.00, 6.00, 331.00, 314.33, date('now', 'localtime', '-6 days')),
    (1, 502, 201, 10, 12.00, 120.00, 0, 2.00, 12.20, 12.20, date('now', 'localtime', '-6 days'));
