-- Frota: demo data for the embedded database, loaded by frota-demodb into a new frota.db.
--
-- Demo login: user ADMIN, password 123 (the login window types in upper case).
--
-- One company with its parameters, the user with every right of the fleet module, five
-- vehicles (four in use), three fuel types, four fuel stations as suppliers, five payment forms
-- and eight past fuel supplies, the last one dated today, each with the cash-desk entry and the
-- payable that saving a supply books; then the sales that the sale documents print (see the
-- section "Sales" below). Dates are relative to the day the database is created.

-- Company, parameters, user and rights ------------------------------------------------------

INSERT INTO EMPRESA (EMPCODIGO, EMPNOME, EMPFANTASIA, PRIMARIA, CLICOD, EMPENDERECO, NUMERO,
                     EMPBAIRRO, EMPCIDADE, EMPUF, EMPCEP, EMPDDD, EMPFONE1, EMPEMAIL, EMPCNPJ,
                     EMPIE, NFSERIE)
VALUES (1, 'Transportadora Exemplo Ltda', 'Transportadora Exemplo', 'S', NULL, 'Rua das Acácias',
        '120', 'Centro', 'Campinas', 'SP', '13010-000', '19', '(19) 3232-0000',
        'contato@exemplo.com.br', '12.345.678/0001-95', '244.123.457.116', '1');

-- Cost centres have two levels; level 2 is the company's deepest (5-digit codes). Customer 10
-- is the walk-in customer ("Consumidor Final").
INSERT INTO PARAMPROG (EMPCODIGO, QGRAU, NOMEIMP1, CLIENT) VALUES (1, 2, NULL, 10);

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

-- Sales -------------------------------------------------------------------------------------
-- What the sale documents print (frota-imprimir, see the README):
--   1001  sale to Maria Aparecida Lima for the Gol BRA2E19, delivered at her second address on a
--         programmed date: a discounted item, a promotional item, a cancelled item (not
--         printed), a child item (not printed), a paint item with its formula, two identical
--         returns, a service with two technicians, three installments (one on a bank slip,
--         a payment form of kind TITINT "T", collected as a title), seller and referrer
--   1002  walk-in sale with the address typed at the sale
--   1003  quote for the Hilux MGA7C45 of Oficina Boa Viagem, without discounts (parameter 299
--         is on, so the vehicle quote prints cash prices)
--   1004  service order for the Accelo SPX1A23: services only
--   1005  sale of gravel weighed on the scale

INSERT INTO PARAM_SISTEM (EMP, CODIGO, ABILIT, VALOR) VALUES (1, 299, 'S', 0);

INSERT INTO PARAM_QUANT_IMPRESSAO (EMPCOD, TEXTOIMPREVENDA, VALIDNOME) VALUES
    (1, 'Obrigado pela preferência! Trocas em até 7 dias com este documento.',
     'Orçamento válido por 10 dias.');

INSERT INTO VENDA_RODAPE (EMPCOD, SEGIMP, MENSSG) VALUES
    (1, 1, 'Garantia de 90 dias para os serviços executados.'),
    (1, 2, 'Confira a mercadoria no ato da entrega.');

INSERT INTO TIPO_SAIDA (TIPSAID, TIPSAIDNOME, GERVEND) VALUES
    (1, 'Venda', 'S'), (2, 'Orçamento', 'N'), (3, 'Ordem de Serviço', 'S');

INSERT INTO VENDEDOR (VENDEDOR, VENDENOME) VALUES (1, 'Carlos Mendes'), (2, 'Marina Souza');
INSERT INTO VENDEDOR_EXTERNO (VENDEXTR, VENDNOME) VALUES (1, 'Paulo Indicações');

INSERT INTO MUNICIPIOS (CODIGO, MUNICIPIO) VALUES (3509502, 'Campinas'), (3552205, 'Sorocaba');
INSERT INTO TIPO_ENDERECO (TIPEND, ENDDES) VALUES (1, 'Residencial'), (2, 'Entrega'), (3, 'Cobrança');
INSERT INTO TIPO_FONE (TIPFON, FONDES) VALUES (1, 'Celular'), (2, 'Residencial'), (3, 'Comercial');

INSERT INTO CLIENTE (CLIECODIGO, CLIENOME, TIPCAD, CLIESITUACAO, CLIEENDERECO, CLIEBAIRRO,
                     CLIECIDADE, CLIEUF, CLIECEP, COMPEND, PONTREF, CLIEFISIJUR, CLIECNPJ, CLIECPF,
                     ENDENTREG) VALUES
    (20, 'Maria Aparecida Lima', 1, 'L', 'Rua Barão de Jaguara, 1200', 'Centro', 'Campinas', 'SP',
     '13015-002', 'Apto 52', 'Próximo à catedral', 'F', '', '123.456.789-09',
     'Avenida Norte-Sul, 455 - Cambuí'),
    (21, 'Oficina Mecânica Boa Viagem Ltda', 1, 'L', 'Rua XV de Novembro, 88', 'Centro', 'Sorocaba',
     'SP', '18010-080', 'Galpão 3', '', 'J', '11.222.333/0001-81', '', '');

INSERT INTO CLIENTE_ENDERECO (CLIECODIGO, SEGEND, ENDTIP, ENDERE, NUMERO, BAIRRO, CIDADE, ENDUF,
                              CEP, COMPLE, REFERE) VALUES
    (20, 1, 1, 'Rua Barão de Jaguara', '1200', 'Centro', 3509502, 'SP', '13015-002', 'Apto 52',
     'Próximo à catedral'),
    (20, 2, 2, 'Avenida Norte-Sul', '455', 'Cambuí', 3509502, 'SP', '13025-320', 'Casa 2',
     'Em frente à praça'),
    (21, 1, 3, 'Rua XV de Novembro', '88', 'Centro', 3552205, 'SP', '18010-080', 'Galpão 3', '');

INSERT INTO CLIENTE_FONE (CLIECODIGO, SEQFON, FONE, OBS, FONTIP) VALUES
    (20, 1, '(19) 99876-5432', 'WhatsApp', 1),
    (20, 2, '(19) 3232-1111', '', 2),
    (21, 1, '(15) 3222-4455', 'Recepção', 3);

INSERT INTO FABRICANTE (FABRICANTE, FABRNOME) VALUES
    (1, 'Pirelli'), (2, 'Castrol'), (3, 'Suvinil'), (4, 'Bosch'), (5, 'Pedreira Itupeva');
INSERT INTO GRUPO (GRUPO, GRUPNOME) VALUES
    (1, 'Pneus'), (2, 'Lubrificantes'), (3, 'Tintas'), (4, 'Peças'), (5, 'Agregados');
INSERT INTO DEPOSITO (DEPOSITO, DEPONOME) VALUES (1, 'Loja');

INSERT INTO PRODUTO (PRODUTO, PRODNOME, PRODCODBARRA, FABRICANTE, GRUPO) VALUES
    (100, 'Pneu 175/70 R14', '7891234500017', 1, 1),
    (101, 'Óleo de motor 5W30 1 L', '7891234500024', 2, 2),
    (102, 'Filtro de óleo', '7891234500031', 4, 4),
    (103, 'Tinta acrílica base 3,6 L', '7891234500048', 3, 3),
    (104, 'Válvula de pneu', NULL, 1, 1),
    (105, 'Palheta do limpador', '7891234500062', 4, 4),
    (106, 'Brita 1 (m³)', NULL, 5, 5);

INSERT INTO PRODUTO_LOCAL (PRODUTO, DEPOSITO, LOCALIZ) VALUES
    (100, 1, 'A-01'), (101, 1, 'B-03'), (102, 1, 'B-07'), (103, 1, 'C-02'), (105, 1, 'B-09'),
    (106, 1, 'Pátio');

INSERT INTO tintometria_cad_formula (cod_marca, id_formula, des_cor) VALUES (3, 501, 'Azul Sereno');

INSERT INTO SERVICO (SERVICO, SERVDESC) VALUES
    (1, 'Alinhamento e balanceamento'), (2, 'Troca de óleo e filtro'), (3, 'Revisão de freios');
INSERT INTO TECNICO (TECCOD, TECNOM, ATIVO, COMISS) VALUES
    (1, 'João Batista', 'S', 5), (2, 'Pedro Henrique', 'S', 5);

UPDATE MAQUINAS SET ANOMOD = MAQANO + 1 WHERE MAQCOD IN (1, 4);
UPDATE MAQUINAS SET ANOMOD = MAQANO WHERE ANOMOD IS NULL;

-- Headers. Totals: VLRTOTAL = SAIDVALPROD + VALFRETCOB + TOTSERV + VALJURO - VALDESCADI - VALHAVER.
INSERT INTO SAIDA (EMPCODIGO, PEDIDO, SAIDATA, PEDDATA, CLIECODIGO, SAIDTIP, VENDEDOR, VENDEXTR,
                   MAQCOD, MAQHORTRAB, SAIDVALPROD, VALFRETCOB, TOTSERV, VALJURO, VALDESCADI,
                   VALHAVER, SAIDVALDESC, SAIDOBS, DESCSER, ENDENTREGA, DESCCLIE, RETIRADPOR,
                   DATPROG, ORCASN, QVIAS, VENDAV, VENDSTAT) VALUES
    -- 1001: products 1539.60 + 170.00 + 459.00, services 110.00, extra discount 28.60, the
    -- returns' credit 70.00: total 2180.00.
    (1, 1001, datetime('now', 'localtime', '-1 day', 'start of day', '+10 hours', '+15 minutes'),
     datetime('now', 'localtime', '-1 day', 'start of day', '+10 hours'), 20, 1, 1, 1,
     1, 16010, 2168.60, 0, 110.00, 0, 28.60, 70.00, 20.00,
     'Cliente leva os pneus usados.', 'Alinhamento com rodízio', 2, '', '',
     datetime('now', 'localtime', '+2 days', 'start of day', '+14 hours'), 'N', 0, 'N', 'S'),
    -- 1002: walk-in sale, 127.50 at sight.
    (1, 1002, datetime('now', 'localtime', 'start of day', '+9 hours', '+40 minutes'),
     datetime('now', 'localtime', 'start of day', '+9 hours', '+40 minutes'), 10, 1, 2, NULL,
     0, 0, 127.50, 0, 0, 0, 0, 0, 0, '', '', 0, 'Ana Paula Ferreira', 'Ana Paula',
     NULL, 'N', 1, 'S', 'S'),
    -- 1003: quote, 1559.60 + 170.00.
    (1, 1003, datetime('now', 'localtime', 'start of day', '+11 hours'),
     datetime('now', 'localtime', 'start of day', '+11 hours'), 21, 2, 1, NULL,
     4, 32400, 1729.60, 0, 0, 0, 0, 0, 0, 'Valores sujeitos a alteração.', '', 0, '', '',
     NULL, 'S', 2, 'N', 'S'),
    -- 1004: service order, services 630.00.
    (1, 1004, datetime('now', 'localtime', '-2 days', 'start of day', '+8 hours'),
     datetime('now', 'localtime', '-2 days', 'start of day', '+8 hours'), 21, 3, 2, NULL,
     3, 87150, 0, 0, 630.00, 0, 0, 0, 0, 'Veículo deixado com a chave no painel.',
     'Revisão dos 90 mil km', 0, '', 'Roberto (motorista)', NULL, 'N', 0, 'N', 'S'),
    -- 1005: 12,8 t of gravel (net weight of the weighing).
    (1, 1005, datetime('now', 'localtime', 'start of day', '+7 hours', '+30 minutes'),
     datetime('now', 'localtime', 'start of day', '+7 hours', '+30 minutes'), 21, 1, 1, NULL,
     0, 0, 1024.00, 0, 0, 0, 0, 0, 0, 'Carga coberta com lona.', '', 0, '', 'Roberto (motorista)',
     NULL, 'N', 0, 'N', 'S');

-- Items. 1001: item 3 is cancelled, item 5 is a child of item 1 (the valve of a tyre).
INSERT INTO SAIDA_PROD (EMPCODIGO, PEDIDO, ITEM, PRODUTO, DEPOSITO, SAIDPRODQUANT, SAIDPRODUNID,
                        SAIDPRODVALUN, SAIDPRODVALDESC, VALJUR, VALJURP, VALDESAD, COR,
                        DESCRICAO, SAIPRODOSB, PROMOCAO, CANCEL, ITEM_PAI, ID_FORM_AUTO,
                        FORM_MARCA, TIP_FORMULA, COD_BARRA) VALUES
    (1, 1001, 1, 100, 1, 4, 'UN', 389.90, 20.00, 0, 0, 0, NULL, '', 'Montagem inclusa', 'N', 'N', 0, NULL, NULL, 0, ''),
    (1, 1001, 2, 101, 1, 4, 'UN', 42.50, 0, 0, 0, 0, NULL, '', '', 'S', 'N', 0, NULL, NULL, 0, ''),
    (1, 1001, 3, 102, 1, 1, 'UN', 38.00, 0, 0, 0, 0, NULL, '', '', 'N', 'S', 0, NULL, NULL, 0, ''),
    (1, 1001, 4, 103, 1, 1, 'GL', 459.00, 0, 0, 0, 0, NULL, '', 'Cor preparada na loja', 'N', 'N', 0, 501, 3, 1, ''),
    (1, 1001, 5, 104, 1, 4, 'UN', 0, 0, 0, 0, 0, NULL, '', '', 'N', 'N', 1, NULL, NULL, 0, '7891234500055'),
    (1, 1002, 1, 101, 1, 3, 'UN', 42.50, 0, 0, 0, 0, NULL, 'Óleo 5W30 sintético', '', 'N', 'N', 0, NULL, NULL, 0, ''),
    (1, 1003, 1, 100, 1, 4, 'UN', 389.90, 0, 0, 0, 0, NULL, '', '', 'N', 'N', 0, NULL, NULL, 0, ''),
    (1, 1003, 2, 101, 1, 4, 'UN', 42.50, 0, 0, 0, 0, NULL, '', '', 'N', 'N', 0, NULL, NULL, 0, ''),
    (1, 1005, 1, 106, 1, 12.8, 'T', 80.00, 0, 0, 0, 0, NULL, '', '', 'N', 'N', 0, NULL, NULL, 0, '');

-- Two identical returns of 1001 (two wiper blades of the same kind, returned one by one).
INSERT INTO SAIDA_PROD_ENT (EMPCODIGO, PEDIDO, PRODUTO, DEPOSITO, SAIDPRODQUANT, SAIDPRODUNID,
                            SAIDPRODVALUN, SAIDPRODVALDESC, ACRESCI, VLRAVISTA, COR, DESCRICAO,
                            CANCEL) VALUES
    (1, 1001, 105, 1, 1, 'UN', 35.00, 0, 0, NULL, NULL, '', 'N'),
    (1, 1001, 105, 1, 1, 'UN', 35.00, 0, 0, NULL, NULL, '', 'N');

INSERT INTO SAIDA_SERV (EMPCODIGO, PEDIDO, CODSERV, SERV, TIPSERV, QUANT, VALUNI, DESCVLR, VALTEC,
                        DATINI, DATFIM, DATVENC, TERCEIRO, CONCLUIDO, IMPL1, LINHA1) VALUES
    (1, 1001, 1, 1, 'Interno', 1, 120.00, 10.00, 12.00,
     datetime('now', 'localtime', '-1 day', 'start of day', '+10 hours', '+30 minutes'),
     datetime('now', 'localtime', '-1 day', 'start of day', '+11 hours', '+45 minutes'),
     date('now', 'localtime', '-1 day'), 'N', 'S', 'S', 'Inclui o rodízio dos pneus'),
    (1, 1004, 1, 2, 'Interno', 1, 180.00, 0, 18.00,
     datetime('now', 'localtime', '-2 days', 'start of day', '+8 hours', '+15 minutes'),
     datetime('now', 'localtime', '-2 days', 'start of day', '+9 hours'),
     date('now', 'localtime', '-2 days'), 'N', 'S', 'N', ''),
    (1, 1004, 2, 3, 'Terceiro', 1, 450.00, 0, 45.00,
     datetime('now', 'localtime', '-2 days', 'start of day', '+9 hours', '+30 minutes'),
     datetime('now', 'localtime', '-2 days', 'start of day', '+13 hours'),
     date('now', 'localtime', '+5 days'), 'S', 'N', 'S', 'Pastilhas e discos dianteiros');

INSERT INTO SAIDA_SERV_TECNICO (EMPCODIGO, PEDIDO, CODSERV, TECCOD) VALUES
    (1, 1001, 1, 1), (1, 1001, 1, 2), (1, 1004, 1, 1), (1, 1004, 2, 2);

-- The address typed at the walk-in sale.
INSERT INTO SAIDA_CLIENTE (EMPCODIGO, PEDIDO, ENDERECO, NUMERO, BAIRRO, CIDADE, ESTADO, CEP,
                           COMPLEMENTO, PONT_REF, FONE, CELULAR) VALUES
    (1, 1002, 'Rua das Hortênsias', '77', 'Jardim Flamboyant', 'Campinas', 'SP', '13091-160',
     'Fundos', 'Portão verde', '(19) 3251-0000', '(19) 98111-2233');

INSERT INTO SAIDA_PESAGEM (EMPCOD, PEDCOD, SEQPES, PLACA, TARA, BRUTO, LIQUIDO, DESCQUANT) VALUES
    (1, 1005, 1, 'SPX1A23', 8500.000, 21300.000, 12800.000, 'Brita 1 a granel');

-- Installments of 1001: 580.00 in cash, 800.00 on the credit card and 800.00 on a bank slip (a
-- form whose kind, FORMA_PAGTO.TITINT below, is 'T': collected as a title).
INSERT INTO PARCELSAIDA (EMPCODIGO, PEDIDO, PARCEL, PARCVAL, PARCVENC, FROMPAG) VALUES
    (1, 1001, 0, 580.00, date('now', 'localtime', '-1 day'), 1),
    (1, 1001, 1, 800.00, date('now', 'localtime', '+29 days'), 2),
    (1, 1001, 2, 800.00, date('now', 'localtime', '+59 days'), 4),
    (1, 1002, 0, 127.50, date('now', 'localtime'), 5),
    (1, 1004, 1, 630.00, date('now', 'localtime', '+28 days'), 4),
    (1, 1005, 0, 1024.00, date('now', 'localtime'), 2);
-- Fiscal documents ---------------------------------------------------------------------------
--
-- The company issues NF-e and NFC-e in homologation with the test certificate that
-- frota-autoridade-teste makes in the application folder (autoridade-teste/empresa.pfx, a path
-- relative to the application folder). Fiscal files go to "Nota Fiscal-e" in that folder.
-- Ready to issue: NF-e 1 of series 1 (a sale on two bank slips to a company in Rio de Janeiro,
-- carried by a carrier), NFC-e 1 of series 1 (a counter sale paid by PIX) and CT-e 482 of
-- series 1 (a road freight from Jundiaí to Sorocaba, see below).

UPDATE EMPRESA SET CODEST = 35, CODCID = 3509502, REGIMET = 3, CNAE = 4930202, ISNCMUNIC = '104567'
WHERE EMPCODIGO = 1;

INSERT INTO EMPRESA_NFE (COD_EMPRESA, CERT_CAMINHO, CERT_SENHA, FORMA_EMISSAO, AMBIENTE, VISUALI_MENS,
                         ARQSEPARARCNPJ, COPIA_IMPRESSAO, CASADQUANT, CASADVUNIT, DIRETORIO_NFE, SALVAR_PDF)
VALUES (1, 'autoridade-teste/empresa.pfx', 'Senha-ção 1', '0', '1', 'S', 'N', 1, 2, 2, '', '');

-- The company's accountant may download its documents.
INSERT INTO EMPRESA_NFE_AUTORIZADO (EMPCOD, CNPJ, ATIVO) VALUES (1, '55.666.777/0001-81', 'S');

INSERT INTO MUNICIPIOS (CODIGO, MUNICIPIO) VALUES (3304557, 'Rio de Janeiro');
INSERT INTO CADASTRO_PAIS (CODPAIS, DESPAIS) VALUES (1058, 'BRASIL');

-- The kind of each payment form (the sales' installments and the invoices' take theirs from it):
-- cash, credit card, debit card, bank slip collected as a title, instant payment.
UPDATE FORMA_PAGTO SET TITINT = CASE FORMPAG WHEN 1 THEN 'A' WHEN 2 THEN 'C' WHEN 3 THEN 'E'
                                             WHEN 4 THEN 'T' WHEN 5 THEN 'B' ELSE '' END;

-- NF-e 1: two items at the interstate ICMS rate, 425.00 in two bank slips.
INSERT INTO NOTA_FISCAL (EMPCODIGO, MODELO, SERIE, NF, NATUREZA, FINEMISS, ENTSAI, NFDATA, DATFAT,
                         NFNOME, NFCNPJCPF, NFIESTPROD, NFENDERECO, NFNUMERO, NFBAIRRO, NFMUNICIPIO,
                         NFUF, NFCEP, NFFONE, EMAIL, CPAIS, NFFRETCIFFOB, NFQUATVOL, ESPECIE, PESOL,
                         PESOB, NFVALPROD, NFVALICMS, BASEICMS, VALPIS, VALCOFINS, NFVALTOTAL,
                         INFOCOMPLEM, MENSTRIB)
VALUES (1, '55', '1', 1, 'VENDA DE MERCADORIA', 0, 'S', datetime('now', 'localtime'),
        datetime('now', 'localtime'), 'Comercial Carioca Ltda', '33.444.555/0001-81', '12.345.674',
        'Rua do Ouvidor', '50', 'Centro', 3304557, 'RJ', '20040-030', '(21) 2222-3333',
        'compras@carioca.example', 1058, '0', 3, 'CAIXA', 24.000, 25.500, 425.00, 51.00, 425.00,
        7.01, 32.30, 425.00, 'Pedido 1234' || char(13) || char(10) || 'Entregar no horário comercial',
        'Tributos aproximados: R$ 80,75');
INSERT INTO NOTA_FISCAL_PROD (EMPCODIGO, MODELO, SERIE, NF, TIPLAN, ITEM, DESCRI, CODBARRA, NCM, CFOP,
                              NFUNID, NFQUANT, NFVALUN, NFVALTOT, STICMS, ORIGSTICM, TIPCBCICM, BASEICMS,
                              NFICMS, NFVALICMS, NFSTPIS, PISBASCAL, PISALIQ, PISVAL, NFSTCOFINS,
                              COFINSBASCAL, COFINSALIQ, COFINSVAL)
VALUES (1, '55', '1', 1, 'P', 1, 'Filtro de óleo “premium”', '7891234567895', '84212300', '6102', 'UN',
        2, 150.00, 300.00, '000', 0, 3, 300.00, 12, 36.00, '01', 300.00, 1.65, 4.95, '01', 300.00,
        7.60, 22.80),
       (1, '55', '1', 1, 'P', 2, 'Óleo lubrificante 5W30 1 L', '', '27101932', '6102', 'LT', 10, 12.50,
        125.00, '000', 0, 3, 125.00, 12, 15.00, '01', 125.00, 1.65, 2.06, '01', 125.00, 7.60, 9.50);
INSERT INTO NOTA_FISCAL_TRANSP (EMPCODIGO, MODELO, SERIE, NF, DOCUME, TRANOM, ISNCEST, ENDERE, ESTADO,
                                MUNICI, PALVEI, UFPVEI)
VALUES (1, '55', '1', 1, '22.333.444/0001-81', 'Transportes Rápidos Ltda', '244.555.668.770',
        'Rodovia Anhanguera, km 90', 'SP', 3509502, 'ABC1D23', 'SP');
INSERT INTO NOTA_FISCAL_PARCEL (EMPCODIGO, MODELO, SERIE, NF, PARCEL, FROMPAG, NFVAL, NFVENC)
VALUES (1, '55', '1', 1, 1, 4, 212.50, date('now', 'localtime', '+30 days')),
       (1, '55', '1', 1, 2, 4, 212.50, date('now', 'localtime', '+60 days'));

-- NFC-e 1: a consumer who gave no tax number, paying by PIX.
INSERT INTO NOTA_FISCAL (EMPCODIGO, MODELO, SERIE, NF, NATUREZA, FINEMISS, ENTSAI, NFDATA, DATFAT,
                         NFUF, CPAIS, NFFRETCIFFOB, NFVALPROD, NFVALICMS, BASEICMS, NFVALTOTAL)
VALUES (1, '65', '1', 1, 'VENDA AO CONSUMIDOR', 0, 'S', datetime('now', 'localtime'),
        datetime('now', 'localtime'), 'SP', 1058, '9', 25.90, 4.66, 25.90, 25.90);
INSERT INTO NOTA_FISCAL_PROD (EMPCODIGO, MODELO, SERIE, NF, TIPLAN, ITEM, DESCRI, CODBARRA, NCM, CFOP,
                              NFUNID, NFQUANT, NFVALUN, NFVALTOT, STICMS, ORIGSTICM, TIPCBCICM, BASEICMS,
                              NFICMS, NFVALICMS, NFSTPIS, PISBASCAL, PISALIQ, PISVAL, NFSTCOFINS,
                              COFINSBASCAL, COFINSALIQ, COFINSVAL)
VALUES (1, '65', '1', 1, 'P', 1, 'Aditivo para radiador 1 L', '7890000000017', '38200000', '5102', 'UN',
        1, 25.90, 25.90, '000', 0, 3, 25.90, 18, 4.66, '01', 25.90, 1.65, 0.43, '01', 25.90, 7.60, 1.97);
INSERT INTO NOTA_FISCAL_PARCEL (EMPCODIGO, MODELO, SERIE, NF, PARCEL, FROMPAG, NFVAL, NFVENC)
VALUES (1, '65', '1', 1, 1, 5, 25.90, date('now', 'localtime'));

-- CT-e 482 (model 57): the company carries a shipper's NF-e of auto parts from Jundiaí to a
-- customer in Sorocaba; the shipper pays the freight (taker 0), 380.00 with 12 % ICMS on the
-- whole value, in two bank slips. The CT-e settings: homologation, files under the NF-e's
-- "Nota Fiscal-e" folder, the company's RNTRC.
INSERT INTO empresa_cte (empcod, ctemodelo, cteversao, ambiente, dir_envio, dir_retorno, logomarca,
                         arq_cnpj, RNTRC)
VALUES (1, 57, 2, 1, '', '', '', 'N', '12345678');
INSERT INTO CLIENTE (CLIECODIGO, CLIENOME, CLIEFANTASIA, TIPCAD, CLIESITUACAO, CLIEFISIJUR, CLIECNPJ,
                     CLIECPF, CLIEIE, CLIEENDERECO, CLIENRO, CLIEBAIRRO, CLIECIDADE, CODCID, CLIEUF,
                     CLIECEP, CLIEFONE1, CLIEEMAIL) VALUES
    (60, 'Indústria de Autopeças Jundiaí Ltda', 'Autopeças Jundiaí', 1, 'L', 'J', '61.485.239/0001-93',
     '', '407.123.459.119', 'Avenida Antônio Frederico Ozanan', '6200', 'Vila Rio Branco', 'Jundiaí',
     3525904, 'SP', '13215-010', '(11) 4582-3300', 'expedicao@autopecasjundiai.example'),
    (61, 'Auto Peças Sorocabana Ltda', 'Sorocabana Peças', 1, 'L', 'J', '07.136.984/0001-81', '',
     '669.543.212.104', 'Avenida General Carneiro', '1450', 'Vila Lucy', 'Sorocaba', 3552205, 'SP',
     '18043-003', '(15) 3221-4400', 'compras@sorocabana.example');
INSERT INTO NOTA_FISCAL (EMPCODIGO, MODELO, SERIE, NF, CLIECODIGO, CTECodDesti, NATUREZA, CODFISCAL,
                         FINEMISS, ENTSAI, NFDATA, DATFAT, CTEUFIni, CTECcidIni, CTEXcidIni, CTEUFFim,
                         CTECcidFim, CTEXcidFim, CTETipSer, CETTipTomador, CTEProduo, CTEUnid, ESPECIE,
                         NFQUATVOL, NFVALPROD, NFVALTOTAL, BASEICMS, NFVALICMS, CTEpICMS, TOTTRIBUTO)
VALUES (1, '57', '1', 482, 60, 61, 'PRESTACAO DE SERVICO DE TRANSPORTE', '5.353', 0, 'S',
        datetime('now', 'localtime'), datetime('now', 'localtime'), 'SP', 3525904, 'JUNDIAI', 'SP',
        3552205, 'SOROCABA', 0, 0, 'AUTOPECAS', 1, 'CAIXAS', 850.5, 12480.00, 380.00, 380.00, 45.60,
        12, 45.60);
-- The NF-e carried (the shipper's, with its check digit).
INSERT INTO NOTA_FISCAL_REFER (EMPCODIGO, MODELO, SERIE, CODNF, ITEM, TIPONF, CHAVE)
VALUES (1, '57', '1', 482, 1, 1, '35241161485239000193550010000035171438562710');
INSERT INTO NOTA_FISCAL_PARCEL (EMPCODIGO, MODELO, SERIE, NF, PARCEL, FROMPAG, NFVAL, NFVENC)
VALUES (1, '57', '1', 482, 1, 4, 190.00, date('now', 'localtime', '+30 days')),
       (1, '57', '1', 482, 2, 4, 190.00, date('now', 'localtime', '+60 days'));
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
                           NROCONTA, NOSSONRO, VALBOLETO, VENBOLETO, BOLETOOBS, PARTITRECSALDPG) VALUES
    (1, 1, '1', date('now', 'localtime', '+10 days'), 1250.00, 1, '12345-6', '1', 1250.00,
     date('now', 'localtime', '+10 days'), 'Parcela 1 de 2', 1250.00),
    (1, 1, '2', date('now', 'localtime', '+40 days'), 1250.00, 1, '12345-6', '2', 1250.00,
     date('now', 'localtime', '+40 days'), 'Parcela 2 de 2', 1250.00),
    (1, 2, '1', date('now', 'localtime', '+15 days'), 389.90, 1, '12345-6', '3', 389.90,
     date('now', 'localtime', '+15 days'), '', 389.90);

-- Order printing ------------------------------------------------------------------------------
--
-- What the order print form reads besides the sales above (frota-imprimir FormCreate,
-- ImpressaoMFMatricial and the form's documents): the company's promotional message, sale 1001
-- paid in instalments the shop collects itself (its instalment collected as a title gets a
-- collection slip), its customer's identity card and a note for its 40-column receipt.
UPDATE PARAMPROG SET MESGPROMO = 'Troca somente com este cupom em até 7 dias.' WHERE EMPCODIGO = 1;
UPDATE SAIDA SET PAGAMENT = 'S', IMP_INFOR = 'Confira os pneus na entrega.'
WHERE EMPCODIGO = 1 AND PEDIDO = 1001;
UPDATE CLIENTE SET CLIERG = '23.456.789-1' WHERE CLIECODIGO = 20;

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
    (40, 'Ana Beatriz Indicações', 1, 'L'),
    (41, 'Construtora Horizonte Ltda', 1, 'L'),
    (42, 'Distribuidora Paulista de Peças', 2, 'L');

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
    (103, 1, 2, 'VENDA', datetime('now', 'localtime', 'start of day', '-40 days', '+11 hours'), '2103', 'Venda parcelada', 2, 41, 'F', 1),
    (104, 1, 1, 'VENDA', datetime('now', 'localtime', 'start of day', '-1 days', '+10 hours'), '2104', 'Venda balcão', 1, 10, 'F', 2),
    (105, 1, 1, 'RECEBIMENTO', datetime('now', 'localtime', 'start of day', '-1 days', '+14 hours'), 'R55', 'Recebimento de título', 1, 41, 'F', 2),
    (106, 1, 2, 'VENDA', datetime('now', 'localtime', 'start of day', '-1 days', '+15 hours'), '2106', 'Venda de bateria', 2, 41, 'F', 2),
    (107, 1, 1, 'COMISSÃO', datetime('now', 'localtime', 'start of day', '-1 days', '+16 hours'), 'C1', 'Pagamento de comissão de indicação', 1, 40, 'F', 2),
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
     41, 1, 1, 40, 500.00, 0, 0, 0, 0, 0, 0, '', 'N', NULL),
    (1, 2002, date('now', 'localtime', '-4 days'), datetime('now', 'localtime', 'start of day', '-4 days', '+11 hours'),
     41, 1, 1, 40, 200.00, 0, 0, 0, 0, 0, 0, '', 'N', NULL),
    (1, 2003, date('now', 'localtime', '-2 days'), datetime('now', 'localtime', 'start of day', '-2 days', '+9 hours'),
     41, 1, 1, NULL, 189.90, 0, 0, 0, 0, 0, 0, '', 'N', date('now', 'localtime', '-2 days')),
    (1, 2004, date('now', 'localtime'), datetime('now', 'localtime', 'start of day', '+9 hours'),
     10, 1, 1, NULL, 90.00, 0, 0, 0, 0, 0, 0, 'João da Silva', 'N', NULL),
    (1, 2005, date('now', 'localtime'), datetime('now', 'localtime', 'start of day', '+10 hours'),
     41, 1, 1, NULL, 450.00, 20.00, 0, 0, 10.00, 0, 0, '', 'N', NULL),
    (1, 2006, date('now', 'localtime'), datetime('now', 'localtime', 'start of day', '+10 hours'),
     41, 1, 1, NULL, 999.00, 0, 0, 0, 0, 0, 0, '', 'S', NULL);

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
    (1, 2001, 0, 500.00, date('now', 'localtime', '-5 days'), 1),
    (1, 2002, 0, 200.00, date('now', 'localtime', '-4 days'), 1),
    (1, 2003, 0, 189.90, date('now', 'localtime', '-2 days'), 2),
    (1, 2004, 0, 90.00, date('now', 'localtime'), 1),
    (1, 2005, 0, 200.00, date('now', 'localtime'), 5),
    (1, 2005, 1, 260.00, date('now', 'localtime', '+30 days'), 2),
    (1, 2006, 0, 999.00, date('now', 'localtime'), 1);

INSERT INTO COMISSAO_INDICACAO (CODCOM, EMPCOD, CODVEN, DATLAN, USUCOD, CAICOD) VALUES
    (1, 1, 40, datetime('now', 'localtime', 'start of day', '-1 days', '+16 hours'), 1, 107);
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
    (1, 501, date('now', 'localtime', '-20 days'), 'NF 1187', 42, 1),
    (1, 502, date('now', 'localtime', '-6 days'), 'NF 1240', 42, 1);
INSERT INTO ENTRA_PROD (EMPCODIGO, ORDCOMP, PRODUTO, ENTPRODQUANT, ENTPRODVALUN, ENTPRODVALTOT,
                        ENTPRODDESC, VALFRET, VALCUSTO, CUSTOMED, ENTPRODATEFET) VALUES
    (1, 501, 200, 2, 300.00, 600.00, 0, 12.00, 306.00, 306.00, date('now', 'localtime', '-20 days')),
    (1, 502, 200, 1, 330.00, 330.00, 5.00, 6.00, 331.00, 314.33, date('now', 'localtime', '-6 days')),
    (1, 502, 201, 10, 12.00, 120.00, 0, 2.00, 12.20, 12.20, date('now', 'localtime', '-6 days'));

-- Booklets, receipts of titles, labels, sheets, transfers and management reports -------------
-- Own codes (customers 50-51, products 210-212, sales 2011-2013, depots 2-3), so that these
-- documents print whatever else the demo holds.

UPDATE EMPRESA SET PAGAVELEM = 'Pagável em qualquer loja da rede até o vencimento' WHERE EMPCODIGO = 1;
-- 56: booklets on A4 portrait (VALOR 1); 150 and 151: receipts of titles in 40 columns, one
-- copy; 356: graded products carry the grade's own barcode.
INSERT INTO PARAM_SISTEM (EMP, CODIGO, ABILIT, VALOR) VALUES
    (1, 56, 'S', 1), (1, 150, 'S', 1), (1, 151, 'S', 1), (1, 356, 'S', NULL);

INSERT INTO FORMA_PAGTO (FORMPAG, FORMPAGTIPO, TITINT) VALUES (6, 'Cheque', ''), (7, 'Crediário', 'T');
INSERT INTO TIPO_COB (cod_tip, nom_tip) VALUES (1, 'Carteira'), (2, 'Banco');
INSERT INTO CLIENTE (CLIECODIGO, CLIENOME, TIPCAD, CLIESITUACAO, CLIEENDERECO, CLIECIDADE, CLIEUF,
                     CLIECEP, CLIEFISIJUR, CLIECPF, CLIECNPJ) VALUES
    (50, 'Ana Beatriz Rocha', 1, 'L', 'Rua José Paulino, 410', 'Campinas', 'SP', '13013-001', 'F',
     '529.982.247-25', ''),
    (51, 'Comercial Ipê Ltda', 1, 'L', 'Avenida Brasil, 2300', 'Valinhos', 'SP', '13270-000', 'J',
     '', '45.723.174/0001-10');

-- Sales of the management reports: two sales today and yesterday, one cancelled, a return.
INSERT INTO FABRICANTE (FABRICANTE, FABRNOME) VALUES (10, 'Malharia Serra Azul');
INSERT INTO COLECAO (CODCOL, NOMCOL) VALUES (10, 'Coleção Verão');
INSERT INTO PRODUTO (PRODUTO, PRODNOME, PRODCODBARRA, FABRICANTE, PRODPRECVEND, PRODVLRAVISTA,
                     PRODCOR, CODINTERNO, PRODVOLUME, PRODUNDVEND, PRODPESOB, ATLICAC, CODCOLECAO,
                     PRODFOTO) VALUES
    (210, 'Camiseta Básica Algodão', '789000020001', 10, 49.90, 44.90, 1, 'CB-200', 0.3, 'UN',
     0.18, 'Estampa em silk, cura a 160 °C', 10, 'C:\Fotos\camiseta.jpg'),
    (211, 'Calça Jeans Slim', '7891234567895', 10, 159.90, 149.90, 2, 'CJ-201', 0.8, 'UN', 0.65,
     '', NULL, ''),
    (212, 'Boné Aba Curva', '', 10, 39.90, 35.00, 3, 'BN-202', 0.2, 'UN', 0.1, '', NULL, '');
INSERT INTO PRODUTO_GRADE (PRODUTO, GRADE1, GRADE2, GRADE3, GRADE4) VALUES (210, 'P', 'M', 'G', 'GG');
INSERT INTO PRODUTO_GRADE_COD (PRODUTO, GRADE, CODIGO) VALUES
    (210, '01', '7890000200013'), (210, '02', '7890000200020'), (210, '03', '7890000200037');

INSERT INTO SAIDA (EMPCODIGO, PEDIDO, SAIDATA, CLIECODIGO, SAIDTIP, SAIDVALPROD, VALFRETCOB,
                   TOTSERV, VALDESCADI, VALHAVER, VALCUSTO, FRETCUST, CANCELADO) VALUES
    (1, 2011, date('now', 'localtime'), 50, 1, 259.70, 0, 0, 0, 0, 140.00, 0, 'N'),
    (1, 2012, date('now', 'localtime', '-1 day'), 51, 1, 479.70, 15.00, 0, 10.00, 0, 260.00, 12.00, 'N'),
    (1, 2013, date('now', 'localtime', '-1 day'), 51, 1, 159.90, 0, 0, 0, 0, 80.00, 0, 'S');
INSERT INTO SAIDA_PROD (EMPCODIGO, PEDIDO, ITEM, PRODUTO, SAIDPRODQUANT, SAIDPRODUNID,
                        SAIDPRODVALUN, SAIDPRODVALDESC) VALUES
    (1, 2011, 1, 210, 2, 'UN', 49.90, 0),
    (1, 2011, 2, 211, 1, 'UN', 159.90, 0),
    (1, 2012, 1, 211, 3, 'UN', 159.90, 0),
    (1, 2013, 1, 211, 1, 'UN', 159.90, 0);
INSERT INTO SAIDA_PROD_ENT (EMPCODIGO, PEDIDO, PRODUTO, SAIDPRODQUANT, SAIDPRODUNID, SAIDPRODVALUN)
VALUES (1, 2012, 211, 1, 'UN', 159.90);
INSERT INTO PARCELSAIDA (EMPCODIGO, PEDIDO, PARCEL, PARCVAL, PARCVENC, FROMPAG) VALUES
    (1, 2011, 1, 86.57, date('now', 'localtime', '+1 month'), 7),
    (1, 2011, 2, 86.57, date('now', 'localtime', '+2 months'), 7),
    (1, 2011, 3, 86.56, date('now', 'localtime', '+3 months'), 7),
    (1, 2012, 1, 484.70, date('now', 'localtime', '-1 day'), 1),
    (1, 2013, 1, 159.90, date('now', 'localtime', '-1 day'), 1);

-- Booklet: cash receipt 301 took in sale 2001; its title has three monthly installments.
INSERT INTO CAIXA_RECEB_PEDIDO (EMPCOD, CODIGO, CODVEN, EMPVEN) VALUES (1, 301, 2011, 1);
INSERT INTO TIT_REC (EMPCODIGO, TITREC, CLIECODIGO, TITRECNUMDOC, TITRECDATA, CAIREC, FORMPAG,
                     COBCOD) VALUES
    (1, 3001, 50, 'V2001', date('now', 'localtime'), 301, 7, 1);
INSERT INTO PARCEL_TITREC (EMPCODIGO, TITREC, PARCTITREC, PARTITRECVENC, PARTITRECVAL,
                           PARTITRECSALDPG, PARTITRECABFEC) VALUES
    (1, 3001, '1', date('now', 'localtime', '+1 month'), 86.57, 86.57, 'A'),
    (1, 3001, '2', date('now', 'localtime', '+2 months'), 86.57, 86.57, 'A'),
    (1, 3001, '3', date('now', 'localtime', '+3 months'), 86.56, 86.56, 'A');

-- Receipt of titles 401: two installments of title 3002 paid in cash and by cheque, change, and
-- the rest renegotiated into title 3003 of three installments.
INSERT INTO TIT_REC (EMPCODIGO, TITREC, CLIECODIGO, TITRECNUMDOC, TITRECDATA, FORMPAG, RECEBTIT)
VALUES (1, 3002, 51, 'V1890', date('now', 'localtime', '-3 months'), 7, NULL),
       (1, 3003, 51, 'RN401', date('now', 'localtime'), 7, 401);
INSERT INTO PARCEL_TITREC (EMPCODIGO, TITREC, PARCTITREC, PARTITRECVENC, PARTITRECVAL,
                           PARTITRECSALDPG, PARTITRECABFEC) VALUES
    (1, 3002, '1', date('now', 'localtime', '-2 months'), 300.00, 0, 'F'),
    (1, 3002, '2', date('now', 'localtime', '-1 month'), 300.00, 0, 'F'),
    (1, 3003, '1', date('now', 'localtime', '+1 month'), 100.00, 100.00, 'A'),
    (1, 3003, '2', date('now', 'localtime', '+2 months'), 100.00, 100.00, 'A'),
    (1, 3003, '3', date('now', 'localtime', '+3 months'), 100.00, 100.00, 'A');
INSERT INTO RECEB_TIT (EMPCODIGO, RECEBTIT, CLIECODIGO, DATALAN, VALCHEQ, VALDINH, VALRENEG, VTROCO)
VALUES (1, 401, 51, datetime('now', 'localtime'), 200.00, 120.00, 300.00, 20.00);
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
    (210, 1, 'Gôndola 3'), (211, 1, 'Arara 1'), (211, 2, 'Prateleira B-4');
INSERT INTO ENTRADA (EMPCODIGO, ORDCOMP, ENTDATA, ENTNRODOC, DEPOSITO) VALUES
    (1, 801, date('now', 'localtime', '-1 day'), '4512', 2);
INSERT INTO ENTRA_PROD (EMPCODIGO, ORDCOMP, PRODUTO, ENTPRODQUANT, ENTPRODVALUN) VALUES
    (1, 801, 210, 6, 21.00), (1, 801, 211, 4, 72.00);
INSERT INTO ENTRA_PROD_GRADE (EMPCODIGO, ORDCOMP, PRODUTO, GRADE1, GRADE2, GRADE3) VALUES
    (1, 801, 210, 2, 3, 1);

-- Production sheets 601 and 602.
INSERT INTO FICHA (cod_ficha, cod_banca, cod_cli, cod_pro, COR, cod_ped, dat_cad, descricao,
                   quant_incial) VALUES
    (601, 51, 50, 210, 1, 2011, date('now', 'localtime'), 'Estampar frente e costas', 120),
    (602, 51, 51, 211, 2, 2012, date('now', 'localtime'), 'Bordar logotipo no bolso', 40);

-- A payment (501) of the first fuel payable.
INSERT INTO TIT_PAG_BAIXA (EMPBAIXA, CODPAG, TITPAG, EMPCODIGO, VALTOTAL, DATABAIX, SITUACAO)
SELECT 1, 501, TITPAG, EMPCODIGO, TITPAGVALOR, date('now', 'localtime'), 'A' FROM TIT_PAG
WHERE TITPAG = 1;

-- Stock transfer 901 from the central depot to the shopping store, not received yet.
INSERT INTO MOV_ESTOQUE (EMPCODIGO, CODMOVEST, MOVDATA, DEPOSRETI, DEPOSDEST, USUREC) VALUES
    (1, 901, datetime('now', 'localtime', '-1 day'), 2, 3, 0);
INSERT INTO MOV_ESTOQUE_PROD (EMPCOD, CODMOV, CODPRO, QUAMOV, DATMOV, VALUNI, DEPRET, DEPENV,
                              USUCON) VALUES
    (1, 901, 210, 10, datetime('now', 'localtime', '-1 day'), 21.00, 2, 3, 1),
    (1, 901, 211, 4, datetime('now', 'localtime', '-1 day'), 72.00, 2, 3, 1);

-- Delivery and table orders -------------------------------------------------------------------
--
-- For the 76 mm tickets (frota-imprimir Impressao40CFrxDelivery, Impressao40CFrxComandaMesa,
-- Impressao40CFrxComandaMultVend ...):
--   1101  marketplace delivery order of Maria Aparecida Lima, paid in cash with change, with
--         complements on its burger; expected within the hour
--   1102, 1103  two orders of table 5, walk-in customer, with the store's complements
-- and the cash-desk receipt 1 of sale 3001 (paid by PIX, no change).
INSERT INTO TIPO_SERV (TIPSER, DESCRICAO) VALUES ('I', 'Marketplace'), ('M', 'Mesa');
INSERT INTO TIPO_SAIDA (TIPSAID, TIPSAIDNOME, GERVEND) VALUES (20, 'Delivery', 'S'), (21, 'Mesa', 'S');
INSERT INTO PRODUTO (PRODUTO, PRODNOME, PRODCODBARRA, FABRICANTE, GRUPO) VALUES
    (300, 'X-Burguer da casa', '2000000000017', NULL, NULL),
    (301, 'Refrigerante lata 350 ml', '2000000000024', NULL, NULL),
    (302, 'Batata frita média', '2000000000031', NULL, NULL),
    (303, 'Água mineral 500 ml', '2000000000048', NULL, NULL);
UPDATE CLIENTE SET QUANTCOMPR = 6 WHERE CLIECODIGO = 20;

INSERT INTO SAIDA (EMPCODIGO, PEDIDO, SAIDATA, PEDDATA, CLIECODIGO, SAIDTIP, VENDEDOR, SAIDVALPROD,
                   VALFRETCOB, TOTSERV, VALJURO, VALDESCADI, VALHAVER, SAIDOBS, DESCCLIE, QVIAS,
                   VENDSTAT, ARQ_JSON, DAT_PREV_ENTREG, CODMESA, LOCALIZER, DESCMARKPLACE, DIPLAYID,
                   VLR_TROCO, CONDPAG, CODTIPSERV) VALUES
    -- 1101: 2 x 35.90 + 9.90 = 81.70, delivery 7.00: 88.70
    (1, 1101, datetime('now', 'localtime', 'start of day', '+19 hours'),
     datetime('now', 'localtime', 'start of day', '+19 hours'), 20, 20, 1, 81.70, 7.00, 0, 0, 0, 0,
     'Portão azul, tocar o interfone.', '', 1, 'S',
     '{"orderType":"DELIVERY","total":88.70,"customer":{"documentNumber":"123.456.789-09"},"retirar":false,"agendamento":false,"payments":{"pending":88.70,"methods":[{"type":"OFFLINE","method":"CASH","cash":{"changeFor":100.00}}]}}',
     datetime('now', 'localtime', 'start of day', '+19 hours', '+50 minutes'), 0, 'MKT-8841-XZ', 'Marketplace',
     '8841', 0, 1, 'I'),
    (1, 1102, datetime('now', 'localtime', 'start of day', '+20 hours'),
     datetime('now', 'localtime', 'start of day', '+20 hours'), 10, 21, 2, 42.80, 0, 0, 0, 0, 0,
     '', 'Mesa 5', 1, 'S', '', NULL, 5, '', '', '', 0, 1, 'M'),
    (1, 1103, datetime('now', 'localtime', 'start of day', '+20 hours', '+30 minutes'),
     datetime('now', 'localtime', 'start of day', '+20 hours', '+30 minutes'), 10, 21, 2, 19.80, 0, 0, 0, 0, 0,
     'Sem gelo na água.', 'Mesa 5', 1, 'S', '', NULL, 5, '', '', '', 0, 1, 'M');

INSERT INTO SAIDA_CLIENTE (EMPCODIGO, PEDIDO, ENDERECO, NUMERO, BAIRRO, CIDADE, ESTADO, CEP,
                           COMPLEMENTO, PONT_REF, FONE, CELULAR) VALUES
    (1, 1101, 'Avenida Norte-Sul', '455', 'Cambuí', 'Campinas', 'SP', '13025-320', 'Casa 2',
     'Em frente à praça', '', '(19) 99876-5432');

INSERT INTO SAIDA_PROD (EMPCODIGO, PEDIDO, ITEM, PRODUTO, DEPOSITO, SAIDPRODQUANT, SAIDPRODUNID,
                        SAIDPRODVALUN, SAIPRODOSB, COMPLEMENTOS) VALUES
    (1, 1101, 1, 300, 1, 2, 'UN', 35.90, 'Ponto da carne: bem passada',
     '[{"name":"Bacon extra","unit":"UN","quantity":2,"unitPrice":3.00,"price":6.00},{"name":"Sem cebola","unit":"","quantity":1,"unitPrice":0,"price":0}]'),
    (1, 1101, 2, 301, 1, 1, 'UN', 9.90, '', '[]'),
    (1, 1102, 1, 302, 1, 2, 'UN', 16.90, '',
     '[{"nome":"Cheddar","unid":"UN","qtd":1,"valor":4.50},{"nome":"Bacon","unid":"UN","qtd":0,"valor":5.00}]'),
    (1, 1102, 2, 301, 1, 1, 'UN', 9.00, '', ''),
    (1, 1103, 1, 303, 1, 2, 'UN', 4.90, '', ''),
    (1, 1103, 2, 301, 1, 1, 'UN', 10.00, '', '');

INSERT INTO PARCELSAIDA (EMPCODIGO, PEDIDO, PARCEL, PARCVAL, PARCVENC, FROMPAG) VALUES
    (1, 1101, 0, 88.70, date('now', 'localtime'), 1),
    (1, 1102, 0, 42.80, date('now', 'localtime'), 1),
    (1, 1103, 0, 19.80, date('now', 'localtime'), 1);

UPDATE CAIXA_RECEB_PEDIDO SET EMPVEN = 1 WHERE EMPCOD = 1 AND CODIGO = 1 AND CODVEN = 3001;
INSERT INTO CAIXA_RECEB (EMPCOD, CODIGO, VPROD, VSERV, VFRET, VDESC, VJURO, VTOTA, DATCAI, VALDESC) VALUES
    (1, 1, 2450.00, 0, 50.00, 0, 0, 2500.00, datetime('now', 'localtime', '-5 days'), 0);
INSERT INTO CAIXA_RECEB_PARCELA (EMPCOD, PARREC, PARCEL, PARVEN, PARVAL, PARFOR) VALUES
    (1, 1, 1, date('now', 'localtime', '-5 days'), 2500.00, 5);
