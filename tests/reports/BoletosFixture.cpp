#include "BoletosFixture.h"

#include "Padrao/ContextoLogin.h"
#include "reports/boletos/SpTituloRecBoletoAtualizarTit.h"

namespace frota::test {

void BoletosTest::SetUp()
{
    dm = std::make_unique<TDMPrint>();
    CodEmpresa = 1;
    CodUsuario = 7;
    NomeFantasia = QStringLiteral("Loja Centro");
    CnpjEmpresa = QStringLiteral("12.345.678/0001-95");
    EnderecoEmpresa = QStringLiteral("Rua das Acácias, 120");
    BairroEmpresa = QStringLiteral("Centro");
    CidadeEmpresa = QStringLiteral("Campinas");
    UFEmpresa = QStringLiteral("SP");
    CepEmpresa = QStringLiteral("13010-000");
    FoneEmpresa = QStringLiteral("(19) 3232-0000");
}

void BoletosTest::TearDown()
{
    dm.reset();
}

void BoletosTest::carregarFixture()
{
    exec("INSERT INTO EMPRESA (EMPCODIGO, EMPNOME, EMPFANTASIA, EMPCNPJ, EMPENDERECO, EMPBAIRRO, EMPCIDADE, "
         "EMPUF, EMPCEP, EMPFONE1) VALUES (1, 'Loja Centro Ltda', 'Loja Centro', '12.345.678/0001-95', "
         "'Rua das Acácias, 120', 'Centro', 'Campinas', 'SP', '13010-000', '(19) 3232-0000')");
    exec("INSERT INTO PARAMPROG (EMPCODIGO, QGRAU, MORADIA, MULTA) VALUES (1, 1, 0.33, 2)");
    exec("INSERT INTO BANCO (BANCO, BANCNOME) VALUES (748, 'Sicredi')");
    exec("INSERT INTO CONT_BANC (EMPCODIGO, BANCO, CONTBAN, CONTAGENCIA, VARIACAO, CONTRATO, CARTEIRA, "
         "CONTBANCTITULAR, DOCUMENT) VALUES (1, 748, '12345-6', '0718', '62', '01309', '1', "
         "'Cooperativa Titular Ltda', '98.765.432/0001-10')");

    exec("INSERT INTO MUNICIPIOS (CODIGO, MUNICIPIO) VALUES (3509502, 'Campinas'), (3552205, 'Sorocaba')");
    exec("INSERT INTO CLIENTE (CLIECODIGO, CLIENOME, TIPCAD, CLIESITUACAO, CLIEFISIJUR, CLIECPF, CLIECNPJ) VALUES "
         "(30, 'Ana Beatriz Souza', 1, 'L', 'F', '123.456.789-09', ''), "
         "(31, 'Comércio Vale Verde Ltda', 1, 'L', 'J', '', '11.222.333/0001-81')");
    exec("INSERT INTO CLIENTE_ENDERECO (CLIECODIGO, SEGEND, ENDTIP, ENDERE, NUMERO, BAIRRO, CIDADE, ENDUF, CEP) VALUES "
         "(30, 1, 2, 'Rua da Entrega', '10', 'Cambuí', 3509502, 'SP', '13025-320'), "
         "(30, 2, 4, 'Rua da Cobrança', '400', 'Centro', 3509502, 'SP', '13015-002'), "
         "(31, 1, 3, 'Rua Três', '3', 'Vila Hortência', 3552205, 'SP', '18020-000'), "
         "(31, 2, 1, 'Avenida Principal', '1500', 'Centro', 3552205, 'SP', '18010-080')");

    // Sales of cash receipt 500 (7003 was taken out of it).
    exec("INSERT INTO TIPO_SAIDA (TIPSAID, TIPSAIDNOME, GERVEND) VALUES (1, 'Venda à prazo', 'S')");
    exec("INSERT INTO SAIDA (EMPCODIGO, PEDIDO, SAIDATA, CLIECODIGO, SAIDTIP, SAIDVALPROD, VALFRETCOB, TOTSERV, "
         "VALJURO, VALDESCADI, VALHAVER) VALUES "
         "(1, 7001, '2025-03-02', 30, 1, 500.00, 20.00, 0, 0, 10.00, 0), "
         "(1, 7002, '2025-03-05 14:30:00', 30, 1, 250.40, NULL, 100.00, 0, 0, 0.40), "
         "(1, 7003, '2025-03-06', 30, 1, 99.00, 0, 0, 0, 0, 0)");
    exec("INSERT INTO CAIXA_RECEB_PEDIDO (EMPCOD, CODIGO, CODVEN, CANCELADO) VALUES "
         "(1, 500, 7001, 'N'), (1, 500, 7002, 'N'), (1, 500, 7003, 'S')");

    exec("INSERT INTO TIT_REC (EMPCODIGO, TITREC, CLIECODIGO, TITRECNUMDOC, TITRECDATA, BOLETOOBS, CAIREC, RECEBTIT) VALUES "
         "(1, 100, 30, 'NF1001', '2025-03-10', 'Referente às compras de março', 500, NULL), "
         "(1, 101, 31, 'RN0101', '2025-03-12', '', NULL, 900), "
         "(1, 90, 31, 'NF0090', '2025-01-15', '', NULL, NULL)");
    exec("INSERT INTO TIT_REC_BAIXA (EMPCODIGO, TITREC, PARCTITREC, RECEBTIT, SITUACAO) VALUES (1, 90, '1', 900, 'A')");

    const QVariant conta = QStringLiteral("12345-6");
    // Title 90 was renegotiated (written off by receipt 900 and closed); the others are open.
    exec("INSERT INTO PARCEL_TITREC (EMPCODIGO, TITREC, PARCTITREC, PARTITRECVENC, PARTITRECVAL, NROBANCO, NROCONTA, "
         "NOSSONRO, VALBOLETO, VENBOLETO, BOLETOOBS, PARTITRECSALDPG, PARTITRECABFEC) VALUES "
         "(1, 90, '1', '2025-02-15', 380.00, 748, ?, '00007', 380.00, '2025-02-15', '', 0, 'F'), "
         "(1, 100, '1', ?, 430.00, 748, ?, '00011', 430.00, ?, 'Parcela 1 de 2', 430.00, 'A'), "
         "(1, 100, '2', ?, 430.00, 748, ?, '00012', 430.00, ?, '', 430.00, 'A'), "
         "(1, 101, '1', ?, 395.25, 748, ?, '00013', 395.25, ?, '   ', 395.25, 'A')",
         {conta, iso(hoje.addDays(10)), conta, iso(hoje.addDays(10)), iso(hoje.addDays(40)), conta,
          iso(hoje.addDays(40)), iso(hoje.addDays(20)), conta, iso(hoje.addDays(20))});
}

QString BoletosTest::codigoBarras(int titulo, const QString &parcela)
{
    return value("SELECT BOLCODBARRA FROM PARCEL_TITREC WHERE EMPCODIGO=1 AND TITREC=? AND PARCTITREC=?",
                 {titulo, parcela}).toString();
}

QString BoletosTest::linhaDigitavel(int titulo, const QString &parcela)
{
    return value("SELECT BOLLINHADIG FROM PARCEL_TITREC WHERE EMPCODIGO=1 AND TITREC=? AND PARCTITREC=?",
                 {titulo, parcela}).toString();
}

QString BoletosTest::nossoNumeroGravado(int titulo, const QString &parcela)
{
    return value("SELECT BOLNOSSONRO FROM PARCEL_TITREC WHERE EMPCODIGO=1 AND TITREC=? AND PARCTITREC=?",
                 {titulo, parcela}).toString();
}

void BoletosTest::selecionarTres()
{
    dm->FiltroBoleto.Limpar();
    dm->FiltroBoleto.Empresa = 1;
    dm->FiltroBoleto.Parcelas = {{101, QStringLiteral("1")}, {100, QStringLiteral("1")}, {100, QStringLiteral("2")}};
}

} // namespace frota::test
