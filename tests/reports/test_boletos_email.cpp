// The slips by e-mail against a loopback SMTP server: sender, recipients, subject, the exact
// body, one PDF of all slips; the SMTP settings of the login company (missing ones refuse the
// run before anything else, CONEXAO_SEGURA chooses TLS); a server that is down; and the
// refresh, which here runs only for an installment without an account.

#include <gtest/gtest.h>
#include <QFile>

#include "BoletosFixture.h"
#include "Padrao/ContextoLogin.h"
#include "core/Formats.h"
#include "platform/db/ServerObjects.h"
#include "reports/boletos/ErroBoleto.h"
#include "reports/boletos/SpTituloRecBoletoAtualizarTit.h"
#include "support/CurrencyLiteral.h"
#include "support/LoopbackSmtp.h"
#include "support/ReportReaders.h"

using frota::test::BoletosTest;
using frota::test::DownSmtp;
using frota::test::LoopbackSmtp;

namespace {

std::string S(const QString &s) { return s.toStdString(); }

const QString kUsuario = QStringLiteral("boletos@lojacentro.com.br");
const QString kSenha = QStringLiteral("Senha#2025");

class EmailBoleto : public BoletosTest {
public:
    void SetUp() override
    {
        BoletosTest::SetUp();
        carregarFixture();
        // A third installment of Ana Beatriz: three slips of hers, one of Comércio Vale Verde.
        exec("INSERT INTO PARCEL_TITREC (EMPCODIGO, TITREC, PARCTITREC, PARTITRECVENC, PARTITRECVAL, NROBANCO, NROCONTA, "
             "NOSSONRO, VALBOLETO, VENBOLETO, PARTITRECSALDPG) VALUES (1, 100, '3', ?, 430.00, 748, '12345-6', '00014', "
             "1234.5, ?, 430.00)",
             {iso(hoje.addDays(70)), iso(hoje.addDays(70))});
        dm->FiltroBoleto.Empresa = 1;
        dm->FiltroBoleto.Parcelas = {{101, QStringLiteral("1")}, {100, QStringLiteral("3")},
                                     {100, QStringLiteral("1")}, {100, QStringLiteral("2")}};
        dm->EmailDestino = QStringLiteral("cliente@exemplo.com.br; financeiro@exemplo.com.br");
    }

    void configurarSmtp(int porta, const QVariant &conexaoSegura = QStringLiteral("N"),
                        const QString &usuario = kUsuario)
    {
        exec("DELETE FROM EMPRESA_NFE");
        exec("INSERT INTO EMPRESA_NFE (COD_EMPRESA, EMAIL_SERVIDOR_SMTP, EMAIL_PORTA, EMAIL_USUARIO, EMAIL_SENHA, "
             "CONEXAO_SEGURA) VALUES (1, '127.0.0.1', ?, ?, ?, ?)",
             {QString::number(porta), usuario, kSenha, conexaoSegura});
    }

    QString falha()
    {
        try {
            dm->BoletoEmail();
        } catch (const ErroBoleto &e) {
            return e.Mensagem();
        }
        return QString();
    }

    QStringList blocoDoBoleto(int titulo, const QString &parcela, int dias, const char *valor)
    {
        return {QStringLiteral("Documento:  ") + (titulo == 101 ? "RN0101 " : "NF1001 ") + parcela,
                QStringLiteral("Vencimento: ") + hoje.addDays(dias).toString(QStringLiteral("dd/MM/yyyy")),
                QStringLiteral("Valor:      R$ ") + QString::fromUtf8(valor),
                QStringLiteral("Codigo:     ") + linhaDigitavel(titulo, parcela)};
    }
};

} // namespace

TEST_F(EmailBoleto, OneMessageWithTheBodyAndOnePdfOfAllSlips)
{
    LoopbackSmtp smtp({false, kUsuario, kSenha});
    ASSERT_TRUE(smtp.ok()) << S(smtp.error());
    configurarSmtp(smtp.port());
    dm->AssuntoEmail.clear();
    dm->MensagemEmail.clear();

    ASSERT_EQ(S(falha()), "");
    EXPECT_EQ(dm->QtdBoletos, 4);
    EXPECT_EQ(S(dm->AssuntoEmail), "Boleto") << "the default subject stays for later e-mails";
    EXPECT_TRUE(dm->MensagemEmail.isEmpty());
    EXPECT_EQ(S(dm->ModoBoleto), "E");
    EXPECT_FALSE(dm->SmtpSSL);

    const auto recebidas = smtp.messages();
    ASSERT_EQ(recebidas.size(), 1u);
    const frota::test::ReceivedMail &e = recebidas[0];
    EXPECT_TRUE(e.authenticated);
    EXPECT_EQ(S(e.mailFrom), S(kUsuario));
    EXPECT_EQ(S(e.fromAddress), S(kUsuario));
    EXPECT_EQ(S(e.fromName), "Loja Centro");
    EXPECT_EQ(e.rcptTos, (QStringList{"cliente@exemplo.com.br", "financeiro@exemplo.com.br"}));
    EXPECT_EQ(S(e.subject), "Boleto");

    // Ordered by payer, then due date: Ana's three slips under one "Sacado" line, separated by
    // dashes; then the other payer.
    QStringList esperado = {"Olá,", "Atenção, segue em anexo o boleto", "", "Cedente:    Cooperativa Titular Ltda",
                            "Sacado:     Ana Beatriz Souza"};
    const QString tracos(72, '-');
    esperado << blocoDoBoleto(100, "1", 10, "430,00") << tracos << blocoDoBoleto(100, "2", 40, "430,00") << tracos
             << blocoDoBoleto(100, "3", 70, "1.234,50") << "Sacado:     Comércio Vale Verde Ltda"
             << blocoDoBoleto(101, "1", 20, "395,25");
    QString corpo = e.body;
    corpo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(S(corpo), S(esperado.join('\n')));
    EXPECT_EQ(S(e.bodyCharset), "utf-8");

    // One PDF with the four slips.
    ASSERT_EQ(e.attachments.size(), 1u);
    EXPECT_EQ(S(e.attachments[0].contentType), "application/pdf");
    EXPECT_TRUE(e.attachments[0].fileName.endsWith(QStringLiteral(".pdf")));
    const QString pdf = base.db.home().file(QStringLiteral("anexo.pdf"));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(e.attachments[0].data);
    f.close();
    EXPECT_EQ(frota::test::pdfPages(pdf), 4);
    const QString texto = frota::test::pdfText(pdf);
    for (const auto &[titulo, parcela] : dm->FiltroBoleto.Parcelas)
        EXPECT_TRUE(texto.contains(linhaDigitavel(titulo, parcela))) << titulo << "/" << S(parcela);

    // The e-mail's slips: the account holder as payee, acceptance "S", interest 0,50 a day.
    EXPECT_EQ(S(dm->ACBrBoleto1.payee.name), "Cooperativa Titular Ltda");
    for (const frota::boleto::Title &t : dm->ACBrBoleto1.titles) {
        EXPECT_TRUE(t.accepted);
        EXPECT_EQ(t.dailyInterest, C("0.50"));
    }
}

TEST_F(EmailBoleto, TheCallersMessageAndSubject)
{
    LoopbackSmtp smtp({false, QString(), QString()});
    ASSERT_TRUE(smtp.ok()) << S(smtp.error());
    configurarSmtp(smtp.port());
    dm->FiltroBoleto.Parcelas = {{101, QStringLiteral("1")}};
    dm->AssuntoEmail = QStringLiteral("Boletos de março – Loja Centro");
    dm->MensagemEmail = QStringLiteral("Prezado cliente, seguem os boletos combinados.");
    ASSERT_EQ(S(falha()), "");
    const auto recebidas = smtp.messages();
    ASSERT_EQ(recebidas.size(), 1u);
    EXPECT_EQ(S(recebidas[0].subject), "Boletos de março – Loja Centro");
    EXPECT_TRUE(recebidas[0].body.startsWith(QStringLiteral("Prezado cliente, seguem os boletos combinados.\r\n\r\nCedente:    ")))
        << S(recebidas[0].body);
    EXPECT_TRUE(dm->MensagemEmail.isEmpty());
    EXPECT_EQ(S(dm->AssuntoEmail), "Boletos de março – Loja Centro");
}

TEST_F(EmailBoleto, MissingSettingsRefuseBeforeAnythingIsReadOrWritten)
{
    DownSmtp down;
    struct Caso {
        const char *nome;
        const char *preparar;
    };
    const Caso casos[] = {
        {"sem linha em EMPRESA_NFE", "DELETE FROM EMPRESA_NFE"},
        {"servidor vazio", "UPDATE EMPRESA_NFE SET EMAIL_SERVIDOR_SMTP=' '"},
        {"servidor nulo", "UPDATE EMPRESA_NFE SET EMAIL_SERVIDOR_SMTP=NULL"},
        {"usuário vazio", "UPDATE EMPRESA_NFE SET EMAIL_USUARIO=''"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        configurarSmtp(down.port());
        exec(c.preparar);
        dm->MensagemEmail = QStringLiteral("mensagem");
        EXPECT_EQ(S(falha()), "Servidor de e-mail não configurado");
        EXPECT_EQ(value("SELECT COUNT(*) FROM PARCEL_TITREC WHERE BOLCODBARRA<>''").toInt(), 0);
        EXPECT_TRUE(dm->ACBrBoleto1.titles.empty());
        EXPECT_EQ(S(dm->MensagemEmail), "mensagem");
    }
    // Another company's settings are not the login company's.
    exec("INSERT INTO EMPRESA_NFE (COD_EMPRESA, EMAIL_SERVIDOR_SMTP, EMAIL_PORTA, EMAIL_USUARIO, EMAIL_SENHA) "
         "VALUES (2, '127.0.0.1', ?, ?, 'x')", {QString::number(down.port()), kUsuario});
    exec("DELETE FROM EMPRESA_NFE WHERE COD_EMPRESA=1");
    EXPECT_EQ(S(falha()), "Servidor de e-mail não configurado");
    EXPECT_EQ(down.connections(), 0);
}

TEST_F(EmailBoleto, AServerThatIsDownIsTriedThreeTimes)
{
    DownSmtp down;
    configurarSmtp(down.port());
    dm->MensagemEmail = QStringLiteral("Segue o boleto.");
    const QString erro = falha();
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Não foi possível enviar o e-mail pelo servidor 127.0.0.1"))) << S(erro);
    EXPECT_TRUE(erro.endsWith(QStringLiteral("(3 tentativas)"))) << S(erro);
    EXPECT_EQ(down.connections(), 3);
    EXPECT_TRUE(dm->MensagemEmail.isEmpty()) << "the message lasts for one e-mail, sent or not";
    // The slips were built and their codes written before the send.
    EXPECT_EQ(value("SELECT COUNT(*) FROM PARCEL_TITREC WHERE LENGTH(BOLCODBARRA)=44").toInt(), 4);
}

TEST_F(EmailBoleto, ASecureConnectionUnlessConexaoSeguraIsN)
{
    // Against a TLS server whose certificate nobody trusts: the refusal shows that TLS was
    // spoken. "N" speaks plain SMTP, which the server does not understand.
    LoopbackSmtp smtp({true, kUsuario, kSenha});
    ASSERT_TRUE(smtp.ok()) << S(smtp.error());
    for (const QVariant &valor : {QVariant(QStringLiteral("S")), QVariant(), QVariant(QStringLiteral(""))}) {
        SCOPED_TRACE(S(valor.toString()));
        configurarSmtp(smtp.port(), valor);
        const QString erro = falha();
        EXPECT_TRUE(dm->SmtpSSL);
        EXPECT_TRUE(erro.contains(QStringLiteral("o certificado do servidor não foi aceito"))) << S(erro);
    }
    EXPECT_TRUE(smtp.messages().empty());
}

TEST_F(EmailBoleto, OnlyAnInstallmentWithoutAccountIsRefreshedFirst)
{
    // A spy in place of the procedure: it answers "S" and records its calls. Ours is put back
    // however the test ends.
    struct Restaurar {
        ~Restaurar() { RegistrarSpTituloRecBoletoAtualizarTit(); }
    } restaurar;
    QStringList chamadas;
    frota::db::ServerObjects::registerReadOnlyProcedure(NomeSpTituloRecBoletoAtualizarTit, [&](frota::db::ProcedureContext &c) {
        chamadas << QStringLiteral("%1/%2/%3/%4").arg(c.input("EMP").asString(), c.input("TIT").asString(),
                                                     c.input("USU").asString(), c.input("TIP").asString());
        c.setOutput("CHE", QStringLiteral("S"));
        c.setOutput("MEN", QString());
    });
    LoopbackSmtp smtp({false, QString(), QString()});
    ASSERT_TRUE(smtp.ok()) << S(smtp.error());
    configurarSmtp(smtp.port());

    // Overdue: the slip run refreshes, the e-mail does not.
    exec("UPDATE PARCEL_TITREC SET PARTITRECVENC=?, VENBOLETO=? WHERE TITREC=101", {iso(hoje.addDays(-2)), iso(hoje.addDays(-2))});
    ASSERT_EQ(S(falha()), "");
    EXPECT_TRUE(chamadas.isEmpty()) << S(chamadas.join(' '));
    ASSERT_NO_THROW(dm->CarregarBoleto());
    EXPECT_EQ(chamadas, QStringList{"1/101/7/I"});

    // Without an account both refresh it first (and then refuse: it has none still).
    chamadas.clear();
    exec("UPDATE PARCEL_TITREC SET NROBANCO=0, NROCONTA='' WHERE TITREC=101");
    EXPECT_TRUE(falha().contains(QStringLiteral("sem conta bancária")));
    EXPECT_EQ(chamadas, QStringList{"1/101/7/I"});
}
