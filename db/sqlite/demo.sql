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

-- Booklets, receipts of titles, labels, sheets, transfers and management reports -------------
-- Own codes (customers 30-31, products 200-202, sales 2001-2003, depots 2-3), so that these
-- documents print whatever else the demo holds.

UPDATE EMPRESA SET PAGAVELEM = 'Pagável em qualquer loja da rede até o vencimento' WHERE EMPCODIGO = 1;
-- 56: booklets on A4 portrait (VALOR 1); 150 and 151: receipts of titles in 40 columns, one
-- copy; 356: graded products carry the grade's own barcode.
INSERT INTO PARAM_SISTEM (EMP, CODIGO, ABILIT, VALOR) VALUES
    (1, 56, 'S', 1), (1, 150, 'S', 1), (1, 151, 'S', 1), (1, 356, 'S', NULL);
INSERT INTO USUARIO_CONTVEND (USUCOD, TIPSAID, USUACESSA, VISUTELVEND) VALUES (1, 1, 'S', 'S');

INSERT INTO FORMA_PAGTO (FORMPAG, FORMPAGTIPO) VALUES (6, 'Cheque'), (7, 'Crediário');
INSERT INTO TIPO_COB (cod_tip, nom_tip) VALUES (1, 'Carteira'), (2, 'Banco');
INSERT INTO CLIENTE (CLIECODIGO, CLIENOME, TIPCAD, CLIESITUACAO, CLIEENDERECO, CLIECIDADE, CLIEUF,
                     CLIECEP, CLIEFISIJUR, CLIECPF, CLIECNPJ) VALUES
    (30, 'Ana Beatriz Rocha', 1, 'L', 'Rua José Paulino, 410', 'Campinas', 'SP', '13013-001', 'F',
     '529.982.247-25', ''),
    (31, 'Comercial Ipê Ltda', 1, 'L', 'Avenida Brasil, 2300', 'Valinhos', 'SP', '13270-000', 'J',
     '', '45.723.174/0001-10');

-- Sales of the management reports: two sales today and yesterday, one cancelled, a return.
INSERT INTO FABRICANTE (FABRICANTE, FABRNOME) VALUES (10, 'Malharia Serra Azul');
INSERT INTO COLECAO (CODCOL, NOMCOL) VALUES (10, 'Coleção Verão');
INSERT INTO PRODUTO (PRODUTO, PRODNOME, PRODCODBARRA, FABRICANTE, PRODPRECVEND, PRODVLRAVISTA,
                     PRODCOR, CODINTERNO, PRODVOLUME, PRODUNDVEND, PRODPESOB, ATLICAC, CODCOLECAO,
                     PRODFOTO) VALUES
    (200, 'Camiseta Básica Algodão', '789000020001', 10, 49.90, 44.90, 1, 'CB-200', 0.3, 'UN',
     0.18, 'Estampa em silk, cura a 160 °C', 10, 'C:\Fotos\camiseta.jpg'),
    (201, 'Calça Jeans Slim', '7891234567895', 10, 159.90, 149.90, 2, 'CJ-201', 0.8, 'UN', 0.65,
     '', NULL, ''),
    (202, 'Boné Aba Curva', '', 10, 39.90, 35.00, 3, 'BN-202', 0.2, 'UN', 0.1, '', NULL, '');
INSERT INTO PRODUTO_GRADE (PRODUTO, GRADE1, GRADE2, GRADE3, GRADE4) VALUES (200, 'P', 'M', 'G', 'GG');
INSERT INTO PRODUTO_GRADE_COD (PRODUTO, GRADE, CODIGO) VALUES
    (200, '01', '7890000200013'), (200, '02', '7890000200020'), (200, '03', '7890000200037');

INSERT INTO SAIDA (EMPCODIGO, PEDIDO, SAIDATA, CLIECODIGO, SAIDTIP, SAIDVALPROD, VALFRETCOB,
                   TOTSERV, VALDESCADI, VALHAVER, VALCUSTO, FRETCUST, CANCELADO) VALUES
    (1, 2001, date('now', 'localtime'), 30, 1, 259.70, 0, 0, 0, 0, 140.00, 0, 'N'),
    (1, 2002, date('now', 'localtime', '-1 day'), 31, 1, 479.70, 15.00, 0, 10.00, 0, 260.00, 12.00, 'N'),
    (1, 2003, date('now', 'localtime', '-1 day'), 31, 1, 159.90, 0, 0, 0, 0, 80.00, 0, 'S');
INSERT INTO SAIDA_PROD (EMPCODIGO, PEDIDO, ITEM, PRODUTO, SAIDPRODQUANT, SAIDPRODUNID,
                        SAIDPRODVALUN, SAIDPRODVALDESC) VALUES
    (1, 2001, 1, 200, 2, 'UN', 49.90, 0),
    (1, 2001, 2, 201, 1, 'UN', 159.90, 0),
    (1, 2002, 1, 201, 3, 'UN', 159.90, 0),
    (1, 2003, 1, 201, 1, 'UN', 159.90, 0);
INSERT INTO SAIDA_PROD_ENT (EMPCODIGO, PEDIDO, PRODUTO, SAIDPRODQUANT, SAIDPRODUNID, SAIDPRODVALUN)
VALUES (1, 2002, 201, 1, 'UN', 159.90);

-- Booklet: cash receipt 301 took in sale 2001; its title has three monthly installments.
INSERT INTO CAIXA_RECEB_PEDIDO (EMPCOD, CODIGO, CODVEN, EMPVEN) VALUES (1, 301, 2001, 1);
INSERT INTO TIT_REC (EMPCODIGO, TITREC, CLIECODIGO, TITRECNUMDOC, TITRECDATA, CAIREC, FORMPAG,
                     COBCOD) VALUES
    (1, 3001, 30, 'V2001', date('now', 'localtime'), 301, 7, 1);
INSERT INTO PARCEL_TITREC (EMPCODIGO, TITREC, PARCTITREC, PARTITRECVENC, PARTITRECVAL,
                           PARTITRECSALDPG, PARTITRECABFEC) VALUES
    (1, 3001, '1', date('now', 'localtime', '+1 month'), 86.57, 86.57, 'A'),
    (1, 3001, '2', date('now', 'localtime', '+2 months'), 86.57, 86.57, 'A'),
    (1, 3001, '3', date('now', 'localtime', '+3 months'), 86.56, 86.56, 'A');

-- Receipt of titles 401: two installments of title 3002 paid in cash and by cheque, change, and
-- the rest renegotiated into title 3003 of three installments.
INSERT INTO TIT_REC (EMPCODIGO, TITREC, CLIECODIGO, TITRECNUMDOC, TITRECDATA, FORMPAG, RECEBTIT)
VALUES (1, 3002, 31, 'V1890', date('now', 'localtime', '-3 months'), 7, NULL),
       (1, 3003, 31, 'RN401', date('now', 'localtime'), 7, 401);
INSERT INTO PARCEL_TITREC (EMPCODIGO, TITREC, PARCTITREC, PARTITRECVENC, PARTITRECVAL,
                           PARTITRECSALDPG, PARTITRECABFEC) VALUES
    (1, 3002, '1', date('now', 'localtime', '-2 months'), 300.00, 0, 'F'),
    (1, 3002, '2', date('now', 'localtime', '-1 month'), 300.00, 0, 'F'),
    (1, 3003, '1', date('now', 'localtime', '+1 month'), 100.00, 100.00, 'A'),
    (1, 3003, '2', date('now', 'localtime', '+2 months'), 100.00, 100.00, 'A'),
    (1, 3003, '3', date('now', 'localtime', '+3 months'), 100.00, 100.00, 'A');
INSERT INTO RECEB_TIT (EMPCODIGO, RECEBTIT, CLIECODIGO, DATALAN, VALCHEQ, VALDINH, VALRENEG, VTROCO)
VALUES (1, 401, 31, datetime('now', 'localtime'), 200.00, 120.00, 300.00, 20.00);
INSERT INTO TIT_REC_BAIXA_SIMULADA (EMPCODIGO, RECEBTIT, EMPBAIX, TITREC, PARCTITREC, VALBAIX,
                                    VALTOTAL, ATRASO, MULTA, JUROS, DESCOTO, VALRECB) VALUES
    (1, 401, 1, 3002, '1', 300.00, 306.00, 61, 6.00, 0, 0, 306.00),
    (1, 401, 1, 3002, '2', 300.00, 294.00, 31, 0, 0, 6.00, 294.00);
INSERT INTO RECEB_TIT_PAGAMENTO (EMPCODIGO, RECEBTIT, PARCEL, FROPAG, VALPAR) VALUES
    (1, 401, 1, 1, 120.00), (1, 401, 2, 6, 200.00), (1, 401, 3, 7, 300.00);
INSERT INTO RECEB_TIT_TROCO (EMPCODIGO, RECEBTIT, PARCEL, FROPAG, VALPAR) VALUES (1, 401, 1, 1, 20.00);
INSERT INTO LANC_CHEQ (EMPCODIGO, RECEBCHEQ, LANCHEQBANCO, LANCHEQAGENCIA, LANCHEQCONTA,
                       LANCHEQNUMCHEQ, LANCHEQNOMECHEQ, LANCHEQVALOR, LANCHEQVENC) VALUES
    (1, 401, '341', '0912', '45123-7', '000871', 'Comercial Ipê Ltda', 200.00,
     date('now', 'localtime', '+15 days'));

-- Labels: purchase entry 801 into depot 2, the basic T-shirt graded (P 2, M 3, G 1) and the
-- jeans ungraded (4).
INSERT INTO DEPOSITO (DEPOSITO, DEPONOME, EMPCODIGO) VALUES
    (2, 'Depósito Central', 1), (3, 'Loja Shopping', 2);
INSERT INTO PRODUTO_LOCAL (PRODUTO, DEPOSITO, LOCALIZ) VALUES
    (200, 1, 'Gôndola 3'), (201, 1, 'Arara 1'), (201, 2, 'Prateleira B-4');
INSERT INTO ENTRADA (EMPCODIGO, ORDCOMP, ENTDATA, ENTNRODOC, DEPOSITO) VALUES
    (1, 801, date('now', 'localtime', '-1 day'), '4512', 2);
INSERT INTO ENTRA_PROD (EMPCODIGO, ORDCOMP, PRODUTO, ENTPRODQUANT, ENTPRODVALUN) VALUES
    (1, 801, 200, 6, 21.00), (1, 801, 201, 4, 72.00);
INSERT INTO ENTRA_PROD_GRADE (EMPCODIGO, ORDCOMP, PRODUTO, GRADE1, GRADE2, GRADE3) VALUES
    (1, 801, 200, 2, 3, 1);

-- Production sheets 601 and 602.
INSERT INTO FICHA (cod_ficha, cod_banca, cod_cli, cod_pro, COR, cod_ped, dat_cad, descricao,
                   quant_incial) VALUES
    (601, 31, 30, 200, 1, 2001, date('now', 'localtime'), 'Estampar frente e costas', 120),
    (602, 31, 31, 201, 2, 2002, date('now', 'localtime'), 'Bordar logotipo no bolso', 40);

-- A payment (501) of the first fuel payable.
INSERT INTO TIT_PAG_BAIXA (EMPBAIXA, CODPAG, TITPAG, EMPCODIGO, VALTOTAL, DATABAIX, SITUACAO)
SELECT 1, 501, TITPAG, EMPCODIGO, TITPAGVALOR, date('now', 'localtime'), 'A' FROM TIT_PAG
WHERE TITPAG = 1;

-- Stock transfer 901 from the central depot to the shopping store, not received yet.
INSERT INTO MOV_ESTOQUE (EMPCODIGO, CODMOVEST, MOVDATA, DEPOSRETI, DEPOSDEST, USUREC) VALUES
    (1, 901, datetime('now', 'localtime', '-1 day'), 2, 3, 0);
INSERT INTO MOV_ESTOQUE_PROD (EMPCOD, CODMOV, CODPRO, QUAMOV, DATMOV, VALUNI, DEPRET, DEPENV,
                              USUCON) VALUES
    (1, 901, 200, 10, datetime('now', 'localtime', '-1 day'), 21.00, 2, 3, 1),
    (1, 901, 201, 4, datetime('now', 'localtime', '-1 day'), 72.00, 2, 3, 1);
