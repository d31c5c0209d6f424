// The authorizer's rules checked before a document leaves: tax numbers and state registrations,
// the code of the access key, payments against the total, the issuer's time zone, the CSRT hash.
#include <gtest/gtest.h>

#include <functional>

#include "NFeExemplos.h"
#include "fiscal/ErroFiscal.h"
#include "fiscal/RegrasAutorizadora.h"
#include "support/CurrencyLiteral.h"
#include "support/FusoDoProcesso.h"

using frota::Currency;

namespace {

QString recusaDe(const NFeFonte &f, Currency vNF)
{
    try {
        regras::conferirNFe(f, vNF);
    } catch (const ErroFiscal &e) {
        return e.mensagem();
    }
    return QString();
}

} // namespace

TEST(RegrasAutorizadora, CnpjECpf)
{
    struct Caso {
        const char *numero;
        bool valido;
    };
    const Caso casos[] = {
        {"11.222.333/0001-81", true},   {"11222333000181", true},     {"11.222.333/0001-82", false},
        {"11.222.333/0001-18", false},  {"33.444.555/0001-81", true}, {"33.444.555/0001-66", false},
        {"00.000.000/0000-00", false},  {"11.111.111/1111-11", false}, {"1122233300018", false},
        {"123.456.789-09", true},       {"12345678909", true},        {"123.456.789-00", false},
        {"987.654.321-00", true},       {"111.111.111-11", false},    {"", false},
        {"ABC", false},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.numero);
        EXPECT_EQ(regras::cnpjOuCpfValido(QLatin1String(k.numero)), k.valido);
    }
    // Each check only takes its own length.
    EXPECT_FALSE(regras::cnpjValido(QStringLiteral("12345678909")));
    EXPECT_FALSE(regras::cpfValido(QStringLiteral("11222333000181")));
}

// The valid rows are the worked examples of the states' published rules (Sintegra, "Conferência
// de Inscrições Estaduais", and the states' own pages), each followed by the same with a wrong
// digit, and the states' own cases (lengths, prefixes, the digit that picks the modulus).
TEST(RegrasAutorizadora, InscricaoEstadualPorEstado)
{
    struct Caso {
        const char *uf;
        const char *ie;
        bool valida;
    };
    const Caso casos[] = {
        {"SP", "110.042.490.114", true},  {"SP", "110.042.490.115", false}, {"SP", "110.042.491.114", false},
        {"SP", "11004249011", false},     {"SP", "P-01100424.3/002", true}, {"SP", "P-01100425.3/002", false},
        {"RJ", "99.999.99-3", true},      {"RJ", "99.999.99-4", false},     {"RJ", "12.345.67-4", true},
        {"RS", "224/3658792", true},      {"RS", "224/3658793", false},
        {"PR", "123.45678-50", true},     {"PR", "123.45678-51", false},
        {"SC", "251.040.852", true},      {"SC", "251.040.853", false},
        {"MS", "28.324.143-0", false},    {"MS", "28.324.143-8", true},
        {"PE", "0321418-40", true},       {"PE", "0321418-41", false},      {"PE", "18.1.001.0000004-9", true},
        {"PE", "18.1.001.0000004-8", false}, {"PE", "1234567890", false},
        // BA, 8 digits: modulo 10 when the first digit is 0-5 or 8, modulo 11 for 6, 7 and 9.
        {"BA", "123456-63", true},        {"BA", "123456-64", false},       {"BA", "123456-73", false},
        {"BA", "623456-99", true},        {"BA", "623456-98", false},
        // BA, 9 digits: the second digit picks the modulus (2: modulo 10, 6: modulo 11).
        {"BA", "1234567-48", true},       {"BA", "1234567-47", false},      {"BA", "1234567-58", false},
        {"BA", "1623456-51", true},       {"BA", "1623456-52", false},      {"BA", "1234563", false},
        {"BA", "12.345.678-90", false},
        // GO: 9 digits starting 10, 11 or 20-29; 11094402 and 10103105..10119997 with a
        // remainder of 1 take 0 or 1, any other number with that remainder only 0.
        {"GO", "10.987.654-7", true},     {"GO", "10.987.654-8", false},    {"GO", "12.987.654-2", false},
        {"GO", "11.094.402-0", true},     {"GO", "11.094.402-1", true},     {"GO", "11.094.402-2", false},
        {"GO", "10.103.105-1", true},     {"GO", "10.103.105-0", true},     {"GO", "10.120.003-1", false},
        {"GO", "10.120.003-0", true},     {"GO", "123456789012345", false}, {"GO", "10987654", false},
        // MG: 13 digits; the first check digit over the number with a 0 after the city code.
        {"MG", "062.307.904/0081", true}, {"MG", "062.307.904/0082", false}, {"MG", "062.307.904/0091", false},
        {"MG", "62.307.904/0081", false},
        // RO: 9 digits before 08/2000, 14 since (the former number padded keeps its digit).
        {"RO", "101.62521-3", true},      {"RO", "101.62521-4", false},     {"RO", "0000000062521-3", true},
        {"RO", "0000000062521-4", false}, {"RO", "62521-3", false},
        // TO: the 11-digit number, the kind of company (01, 02, 03, 99) out of the sum; the
        // 9-digit one on its format only.
        {"TO", "29 01 022783 6", true},   {"TO", "29 01 022783 7", false},  {"TO", "29 99 022783 6", true},
        {"TO", "29 04 022783 6", false},  {"TO", "29022783-6", true},
        {"sp", " isento ", true},         {"RJ", "ISENTO", true},           {"SP", "", false},
        {"ba", " isento ", true},         {"MG", "ISENTO", true},           {"RO", "", false},
        // States without a check-digit rule here: 2 to 14 digits.
        {"AC", "01.004.823/001-12", true}, {"PA", "1", false},             {"AP", "123456789012345", false},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(std::string(k.uf) + " " + k.ie);
        EXPECT_EQ(regras::inscricaoEstadualValida(QLatin1String(k.uf), QLatin1String(k.ie)), k.valida);
    }
    for (const char *uf : {"pr", "BA", "GO", "MG", "RO", "TO"})
        EXPECT_TRUE(regras::temRegraInscricao(QLatin1String(uf))) << uf;
    EXPECT_FALSE(regras::temRegraInscricao(QStringLiteral("AP")));
}

// Rejection 897: equal to nNF, a repeated digit, an ascending run (9 followed by 0).
TEST(RegrasAutorizadora, CodigoNumericoQueARegra897Recusa)
{
    struct Caso {
        qint64 cNF, nNF;
        bool recusado;
    };
    const Caso casos[] = {
        {0, 1, true},          {11111111, 1, true},    {99999999, 1, true},    {12345678, 1, true},
        {23456789, 1, true},   {34567890, 1, true},    {45678901, 1, true},    {56789012, 1, true},
        {67890123, 1, true},   {78901234, 1, true},    {89012345, 1, true},    {90123456, 1, true},
        {1234567, 1, true},    {457, 457, true},       {10000457, 457, false}, {87654321, 1, false},
        {12345679, 1, false},  {11111112, 1, false},   {98765432, 1, false},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.cNF);
        EXPECT_EQ(regras::codigoNumericoRecusado(k.cNF, k.nNF), k.recusado);
    }
    // The derived code of every number below 90,000,000 is one the rule accepts.
    for (const qint64 n : {1LL, 1111111LL, 2345678LL, 13456789LL, 79012345LL, 80123456LL, 89999999LL}) {
        SCOPED_TRACE(n);
        const qint64 c = regras::codigoNumerico(0, n, QStringLiteral("A NF-e"));
        EXPECT_FALSE(regras::codigoNumericoRecusado(c, n));
        EXPECT_GE(c, 0);
        EXPECT_LE(c, 99999999);
        EXPECT_EQ(regras::codigoNumerico(0, n, QStringLiteral("A NF-e")), c);   // always the same
    }
}

// What the authorizer would reject is refused with the invoice and the rule named; what it
// accepts passes.
TEST(RegrasAutorizadora, ConferenciaAntesDoEnvio)
{
    struct Caso {
        const char *nome;
        std::function<void(NFeFonte &)> mudar;
        const char *recusa;   // "" accepted, else what the message names
    };
    const Caso casos[] = {
        {"a nota de exemplo", [](NFeFonte &) {}, ""},
        {"CNPJ do emitente", [](NFeFonte &f) { f.emitente.EMPCNPJ = QStringLiteral("11.222.333/0001-80"); }, "rejeição 207"},
        {"IE do emitente", [](NFeFonte &f) { f.emitente.EMPIE = QStringLiteral("111.222.333.444"); }, "rejeição 209"},
        {"emitente isento", [](NFeFonte &f) { f.emitente.EMPIE = QStringLiteral("ISENTO"); }, ""},
        {"CNPJ do destinatário", [](NFeFonte &f) { f.nota.NFCNPJCPF = QStringLiteral("99.888.777/0001-66"); }, "rejeição 208"},
        {"CPF do destinatário", [](NFeFonte &f) { f.nota.NFCNPJCPF = QStringLiteral("123.456.789-00"); }, "rejeição 237"},
        {"IE do destinatário, pela UF dele", [](NFeFonte &f) { f.nota.NFIESTPROD = QStringLiteral("12345678"); }, "rejeição 210"},
        {"destinatário isento", [](NFeFonte &f) { f.nota.NFIESTPROD = QStringLiteral("isento"); }, ""},
        {"destinatário em MG",
         [](NFeFonte &f) {
             f.nota.NFUF = QStringLiteral("MG");
             f.nota.NFIESTPROD = QStringLiteral("062.307.904/0081");
         },
         ""},
        {"IE de MG com o dígito errado",
         [](NFeFonte &f) {
             f.nota.NFUF = QStringLiteral("MG");
             f.nota.NFIESTPROD = QStringLiteral("062.307.904/0082");
         },
         "não é válida para MG (rejeição 210)"},
        {"destinatário sem IE", [](NFeFonte &f) { f.nota.NFIESTPROD.clear(); }, ""},
        {"destinatário no exterior",
         [](NFeFonte &f) {
             f.nota.CPAIS = 1600;
             f.nota.NFCNPJCPF = QStringLiteral("AR778899");
         },
         ""},
        {"CNPJ do transportador", [](NFeFonte &f) { f.transporte.DOCUME = QStringLiteral("55.666.777/0001-88"); }, "rejeição 542"},
        {"CPF do transportador", [](NFeFonte &f) { f.transporte.DOCUME = QStringLiteral("111.111.111-11"); }, "rejeição 543"},
        {"IE do transportador",
         [](NFeFonte &f) { f.transporte.ISNCEST = QStringLiteral("244.555.666.777"); }, "rejeição 544"},
        {"transportador válido com IE",
         [](NFeFonte &f) { f.transporte.ISNCEST = QStringLiteral("244.555.668.770"); }, ""},
        {"sem nome, o transportador não é escrito", [](NFeFonte &f) {
             f.transporte.TRANOM.clear();
             f.transporte.DOCUME = QStringLiteral("1");
         }, ""},
        {"CNPJ autorizado a obter o XML",
         [](NFeFonte &f) { f.autorizados.push_back(QStringLiteral("55.666.777/0001-88")); }, "autorizado a obter o XML"},
        {"pagamentos abaixo do total",
         [](NFeFonte &f) { f.pagamentos = {{QStringLiteral("T"), C("11.99")}}; }, "rejeição 865"},
        {"pagamentos em duas formas somam o total",
         [](NFeFonte &f) { f.pagamentos = {{QStringLiteral("A"), C("2.004")}, {QStringLiteral("T"), C("9.996")}}; }, ""},
        {"troco: pagamentos acima do total", [](NFeFonte &f) { f.pagamentos = {{QStringLiteral("A"), C("50")}}; }, ""},
        {"sem pagamento (tPag 90)", [](NFeFonte &f) { f.pagamentos.clear(); }, ""},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.nome);
        NFeFonte f = frota::test::exemploNFe(1);   // total 12,00
        k.mudar(f);
        const QString recusa = recusaDe(f, C("12"));
        if (*k.recusa == 0) {
            EXPECT_EQ(recusa, QString());
        } else {
            EXPECT_TRUE(recusa.startsWith(QStringLiteral("A NF-e 457 (série 1) não foi enviada"))) << qPrintable(recusa);
            EXPECT_TRUE(recusa.contains(QString::fromUtf8(k.recusa))) << qPrintable(recusa);
            if (QString::fromUtf8(k.recusa) == QStringLiteral("rejeição 865")) {
                EXPECT_TRUE(recusa.contains(QStringLiteral("(vPag 11,99)"))) << qPrintable(recusa);
            }
        }
    }

    // The NFC-e: a consumer without a tax number passes; a CPF is checked.
    NFeFonte nfce = frota::test::exemploNFCe();
    EXPECT_EQ(recusaDe(nfce, C("20")), QString());
    nfce.nota.NFCNPJCPF.clear();
    EXPECT_EQ(recusaDe(nfce, C("20")), QString());
    nfce.nota.NFCNPJCPF = QStringLiteral("12345678900");
    EXPECT_TRUE(recusaDe(nfce, C("20")).startsWith(QStringLiteral("A NFC-e 1234 (série 1)")));
    nfce.nota.NFCNPJCPF.clear();
    EXPECT_TRUE(recusaDe(nfce, C("20.01")).contains(QStringLiteral("865")));
}

// Date-times in the issuer's zone: FusoHorario when set, else the state's default zone; the
// machine's zone (UTC here) never shows.
TEST(RegrasAutorizadora, FusoDoEmitente)
{
    const frota::test::FusoDoProcesso utc("UTC");
    const QDateTime local(QDate(2025, 11, 10), QTime(10, 0));
    struct Caso {
        const char *configurado;
        const char *uf;
        const char *escrito;
    };
    const Caso casos[] = {
        {"", "SP", "2025-11-10T10:00:00-03:00"}, {"", "rj", "2025-11-10T10:00:00-03:00"},
        {"", "BA", "2025-11-10T10:00:00-03:00"}, {"", "PE", "2025-11-10T10:00:00-03:00"},
        {"", "AM", "2025-11-10T10:00:00-04:00"}, {"", "MS", "2025-11-10T10:00:00-04:00"},
        {"", "RO", "2025-11-10T10:00:00-04:00"}, {"", "AC", "2025-11-10T10:00:00-05:00"},
        {"", "", "2025-11-10T10:00:00-03:00"},   {" -02:00 ", "SP", "2025-11-10T10:00:00-02:00"},
        {"+00:00", "SP", "2025-11-10T10:00:00+00:00"},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(std::string(k.configurado) + "/" + k.uf);
        EXPECT_EQ(regras::dataHoraNoFuso(local, regras::fusoDoEmitente(QLatin1String(k.configurado), QLatin1String(k.uf))),
                  QLatin1String(k.escrito));
    }
    for (const char *ruim : {"3 horas", "-3", "America/Sao_Paulo", "-13:00"}) {
        SCOPED_TRACE(ruim);
        EXPECT_THROW(regras::fusoDoEmitente(QLatin1String(ruim), QStringLiteral("SP")), ErroFiscal);
    }
}

// The authorizer's instants shown on the issuer's clock.
TEST(RegrasAutorizadora, InstanteNoFusoDoEmitente)
{
    struct Caso {
        const char *escrito;
        const char *fuso;
        QDateTime esperado;
    };
    const QDateTime dez(QDate(2025, 11, 10), QTime(10, 1, 2));
    const Caso casos[] = {
        {"2025-11-10T10:01:02-03:00", "-03:00", dez},
        {"2025-11-10T13:01:02+00:00", "-03:00", dez},
        {"2025-11-10T13:01:02Z", "-03:00", dez},
        {"2025-11-10T09:01:02-04:00", "-03:00", dez},
        {"2025-11-11T00:01:02+00:00", "-04:00", QDateTime(QDate(2025, 11, 10), QTime(20, 1, 2))},
        {"2025-11-10T10:01:02-03:00", "", dez},          // no zone to convert to: as written
        {"2025-11-10T10:01:02", "-05:00", dez},          // no offset written: as written
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.escrito);
        EXPECT_EQ(regras::noFuso(QLatin1String(k.escrito), QLatin1String(k.fuso)), k.esperado);
    }
}

// hashCSRT: Base64 of SHA-1 over the CSRT followed by the key (a value computed apart).
TEST(RegrasAutorizadora, HashDoCSRT)
{
    EXPECT_EQ(regras::hashCSRT(QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO"),
                               QStringLiteral("35251111222333000181550010000004571100004572")),
              QByteArrayLiteral("vBs6TX5ojJL4HmLhiHLlhOwm6q8="));
}
