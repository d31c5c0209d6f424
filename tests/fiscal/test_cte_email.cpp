// The CT-e e-mail: its body lines and subject, the company's SMTP settings (always secure), and
// the message as a loopback SMTP server reads it.

#include <gtest/gtest.h>

#include <QDateTime>

#include "FiscalFixture.h"
#include "Padrao/ContextoLogin.h"
#include "fiscal/CTeEmail.h"
#include "fiscal/UDMS1.h"
#include "support/CurrencyLiteral.h"

using frota::test::Linha;

namespace {

// Converts to std::string so each EXPECT_EQ below can compare against a plain char literal and
// print readable text on failure.
std::string S(const QString &s) { return s.toStdString(); }

// Builds one fixed set of CT-e data; the emission time of 23:59:59 checks that the date line takes
// only the calendar day (20240131) and never rolls over to the next day.
DadosEmailCTe dados()
{
    DadosEmailCTe d;
    d.numero = QStringLiteral("482");
    d.emitente = QStringLiteral("Transportes Ação Ltda");
    d.emissao = QDateTime(QDate(2024, 1, 31), QTime(23, 59, 59));
    d.valorTotal = C("1234.5");
    d.chave = QStringLiteral("35240111222333000181570010000004821200004829");
    d.remetente = QStringLiteral("Remetente São João");
    d.destinatario = QStringLiteral("Destinatário Ltda");
    return d;
}

} // namespace

TEST(EmailCTe, TheSevenLinesInOrder)
{
    // The body must be exactly these seven lines in this order, with the date as yyyyMMdd and the
    // total with dot thousands separators and a comma before two decimals.
    EXPECT_EQ(LinhasEmailCTe(dados()),
              (QStringList{QStringLiteral("Seguem em anexo os arquivos xml e pdf da CTe Nro 482"),
                           QStringLiteral("Emitida por Transportes Ação Ltda"), QStringLiteral("Data da Emissão 20240131"),
                           QStringLiteral("Valor Total 1.234,50"),
                           QStringLiteral("Chave de acesso 35240111222333000181570010000004821200004829"),
                           QStringLiteral("Remetente Remetente São João"), QStringLiteral("Destinatario Destinatário Ltda")}));
}

TEST(EmailCTe, TotalAndDateFormatsWhateverTheLocale)
{
    // Keeps the current default locale so it can be restored at the end; the loop uses EXPECT
    // rather than ASSERT, so a failing case still reaches the restore.
    const QLocale antes;
    // With US English as the default, separators would come out swapped if LinhasEmailCTe took the
    // default locale, so these cases show the format is fixed.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Caso {
        const char *valor;
        QDate data;
        const char *linhaValor;
        const char *linhaData;
    };
    // 1234567.895 becomes 1.234.567,90 and 0.005 becomes 0,01, so halves round up at two places;
    // zero still shows 0,00, and 2000-02-29 checks a leap day.
    const Caso casos[] = {
        {"1234.5", QDate(2024, 1, 31), "Valor Total 1.234,50", "Data da Emissão 20240131"},
        {"0", QDate(2023, 12, 1), "Valor Total 0,00", "Data da Emissão 20231201"},
        {"1234567.895", QDate(2000, 2, 29), "Valor Total 1.234.567,90", "Data da Emissão 20000229"},
        {"0.005", QDate(1999, 10, 9), "Valor Total 0,01", "Data da Emissão 19991009"},
    };
    for (const Caso &c : casos) {
        DadosEmailCTe d = dados();
        d.valorTotal = C(c.valor);
        d.emissao = QDateTime(c.data, QTime(0, 0));
        const QStringList linhas = LinhasEmailCTe(d);
        // Index 3 is the total line and index 2 the date line; the streamed value names the
        // failing case.
        EXPECT_EQ(S(linhas.at(3)), c.linhaValor) << c.valor;
        EXPECT_EQ(S(linhas.at(2)), c.linhaData);
    }
    QLocale::setDefault(antes);
}

TEST(EmailCTe, DefaultSubject)
{
    EXPECT_EQ(S(AssuntoPadraoEmailCTe(QStringLiteral("482"), QStringLiteral("Loja Ação"))), "Cte Nro 482 Emitente Loja Ação");
}

namespace {

class ConfigEmailCTe : public frota::test::ModuloFiscal {};

} // namespace

TEST_F(ConfigEmailCTe, TheCompanysServerAlwaysSecure)
{
    struct Caso {
        const char *porta;
        int numero;
        bool implicito;
        bool startTls;
    };
    // Only "465" selects implicit TLS; every other port, including " 25 " (trimmed to 25) and an
    // empty one (read as 0), selects STARTTLS, so one of the two is always on.
    const Caso casos[] = {{"465", 465, true, false}, {"587", 587, false, true}, {" 25 ", 25, false, true}, {"", 0, false, true}};
    NomeFantasia = QStringLiteral("Loja Ação");
    int empresa = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.porta);
        // Each case inserts its own company row under a new code, so no two rows collide.
        ++empresa;
        inserir(QStringLiteral("EMPRESA_NFE"), {{"COD_EMPRESA", empresa},
                                                {"EMAIL_SERVIDOR_SMTP", " smtp.loja.com.br "},
                                                {"EMAIL_PORTA", c.porta},
                                                {"EMAIL_USUARIO", "cte@loja.com.br"},
                                                {"EMAIL_SENHA", "s3nha com espaço "}});
        // ConfigEmail reads the row for EmpresaNF, so the code must be set before the call.
        dms1->EmpresaNF = QString::number(empresa);
        dms1->ConfigEmail();
        const TConfiguracaoEmail &m = dms1->ACBrMail1;
        // The host loses its spaces but the password keeps its trailing space; the sender address
        // is the user and the sender name is NomeFantasia.
        EXPECT_EQ(S(m.Servidor.host), "smtp.loja.com.br");
        EXPECT_EQ(m.Servidor.port, c.numero);
        EXPECT_EQ(m.Servidor.implicitTls, c.implicito);
        EXPECT_EQ(m.Servidor.startTls, c.startTls);
        EXPECT_EQ(m.Servidor.attempts, 3);
        EXPECT_EQ(S(m.Servidor.user), "cte@loja.com.br");
        EXPECT_EQ(S(m.Servidor.password), "s3nha com espaço ");
        EXPECT_EQ(S(m.From), "cte@loja.com.br");
        EXPECT_EQ(S(m.FromName), "Loja Ação");
    }

    // A company without a row: empty settings, refused when sent.
    dms1->EmpresaNF = QStringLiteral("99");
    // Company 99 has no row.
    dms1->ConfigEmail();
    EXPECT_TRUE(dms1->ACBrMail1.Servidor.host.isEmpty());
    EXPECT_TRUE(dms1->ACBrMail1.From.isEmpty());
}

TEST_F(ConfigEmailCTe, TheBodyAndTheSubjectOfEachEmail)
{
    NomeFantasia = QStringLiteral("Loja Centro");
    dms1->NumeroNF = QStringLiteral("482");
    dms1->ChaveNF = QStringLiteral("35240111222333000181570010000004821200004829");
    dms1->DataEmissaoCTe = QDateTime(QDate(2024, 1, 31), QTime(10, 0));
    dms1->ValorTotalCTe = C("1234.5");
    dms1->emailcarregar();
    // ASSERT stops the test here, so the at() calls below never index past the end.
    ASSERT_EQ(dms1->CorpoEmailCTe.size(), 7);
    EXPECT_EQ(S(dms1->CorpoEmailCTe.at(0)), "Seguem em anexo os arquivos xml e pdf da CTe Nro 482");
    EXPECT_EQ(S(dms1->CorpoEmailCTe.at(2)), "Data da Emissão 20240131");
    EXPECT_EQ(S(dms1->CorpoEmailCTe.at(3)), "Valor Total 1.234,50");
    // The default subject is not kept for the next e-mail.
    EXPECT_TRUE(dms1->AssuntoEmailCTe.isEmpty());

    dms1->NumeroNF = QStringLiteral("483");
    // A second call rebuilds the body from the new number rather than keeping the old lines.
    dms1->emailcarregar();
    EXPECT_EQ(S(dms1->CorpoEmailCTe.at(0)), "Seguem em anexo os arquivos xml e pdf da CTe Nro 483");
    EXPECT_TRUE(dms1->AssuntoEmailCTe.isEmpty());

    dms1->AssuntoEmailCTe = QStringLiteral("Assunto do chamador");
    // A subject set by the caller comes through emailcarregar unchanged.
    dms1->emailcarregar();
    EXPECT_EQ(S(dms1->AssuntoEmailCTe), "Assunto do chamador");
}
