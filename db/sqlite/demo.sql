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

-- Bank slips -------------------------------------------------------------------------------
-- A Banco do Brasil collection account (agreement of 7 digits, portfolio 17) and three open
-- installments of two customers due in the coming weeks. Title 1 covers cash receipt 1 (one
-- sale), so its slips carry detail lines. Interest R$ 0,50 a day and a 2 % fine.

UPDATE PARAMPROG SET MORADIA = 0.50, MULTA = 2 WHERE EMPCODIGO = 1;

INSERT OR IGNORE INTO BANCO (BANCO, BANCNOME) VALUES (1, 'Banco do Brasil S.A.');
INSERT INTO CONT_BANC (EMPCODIGO, BANCO, CONTBAN, CONTAGENCIA, CARTEIRA, VARIACAO, Convenio,
                       CONTBANCTITULAR, DOCUMENT)
VALUES (1, 1, '12345-6', '1234-5', '17', '019', '1234567', 'Transportadora Exemplo Ltda',
        '12.345.678/0001-95');

INSERT OR IGNORE INTO MUNICIPIOS (CODIGO, MUNICIPIO) VALUES (3509502, 'Campinas'), (3525904, 'Jundiaí');
INSERT INTO CLIENTE (CLIECODIGO, CLIENOME, TIPCAD, CLIESITUACAO, CLIEFISIJUR, CLIECNPJ, CLIECPF) VALUES
    (30, 'Mercado Bom Preço Ltda', 1, 'L', 'J', '22.333.444/0001-05', ''),
    (31, 'José Carlos Pereira', 1, 'L', 'F', '', '987.654.321-00');
-- Billing addresses are of type 4.
INSERT INTO CLIENTE_ENDERECO (CLIECODIGO, SEGEND, ENDTIP, ENDERE, NUMERO, BAIRRO, CIDADE, ENDUF, CEP) VALUES
    (30, 1, 1, 'Avenida Brasil', '2000', 'Jardim Guanabara', 3509502, 'SP', '13070-178'),
    (30, 2, 4, 'Rua Coronel Quirino', '845', 'Cambuí', 3509502, 'SP', '13025-001'),
    (31, 1, 1, 'Rua do Retiro', '77', 'Anhangabaú', 3525904, 'SP', '13208-010');

INSERT OR IGNORE INTO TIPO_SAIDA (TIPSAID, TIPSAIDNOME, GERVEND) VALUES (1, 'Venda', 'S');
INSERT INTO SAIDA (EMPCODIGO, PEDIDO, SAIDATA, CLIECODIGO, SAIDTIP, SAIDVALPROD, VALFRETCOB, TOTSERV,
                   VALJURO, VALDESCADI, VALHAVER)
VALUES (1, 3001, date('now', 'localtime', '-5 days'), 30, 1, 2450.00, 50.00, 0, 0, 0, 0);
INSERT INTO CAIXA_RECEB_PEDIDO (EMPCOD, CODIGO, CODVEN, CANCELADO) VALUES (1, 1, 3001, 'N');

INSERT INTO TIT_REC (EMPCODIGO, TITREC, CLIECODIGO, TITRECNUMDOC, TITRECDATA, BOLETOOBS, CAIREC) VALUES
    (1, 1, 30, 'FT0001', date('now', 'localtime', '-5 days'), 'Pedido 3001', 1),
    (1, 2, 31, 'FT0002', date('now', 'localtime', '-1 days'), '', NULL);
INSERT INTO PARCEL_TITREC (EMPCODIGO, TITREC, PARCTITREC, PARTITRECVENC, PARTITRECVAL, NROBANCO,
                           NROCONTA, NOSSONRO, VALBOLETO, VENBOLETO, BOLETOOBS) VALUES
    (1, 1, '1', date('now', 'localtime', '+10 days'), 1250.00, 1, '12345-6', '1', 1250.00,
     date('now', 'localtime', '+10 days'), 'Parcela 1 de 2'),
    (1, 1, '2', date('now', 'localtime', '+40 days'), 1250.00, 1, '12345-6', '2', 1250.00,
     date('now', 'localtime', '+40 days'), 'Parcela 2 de 2'),
    (1, 2, '1', date('now', 'localtime', '+15 days'), 389.90, 1, '12345-6', '3', 389.90,
     date('now', 'localtime', '+15 days'), '');
