// The SMTP client against a loopback server (aiosmtpd), whose reading of each message by
// Python's email package is the check: envelope, login, headers, UTF-8 body and attachment; TLS
// with and without a trusted certificate; a refused login; a server that is down; and what is
// refused before any connection.

#include <gtest/gtest.h>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include "platform/mail/SmtpClient.h"
#include "support/LoopbackSmtp.h"

using frota::mail::Message;
using frota::mail::SendResult;
using frota::mail::SmtpSettings;
using frota::test::DownSmtp;
using frota::test::FaultySmtp;
using frota::test::LoopbackSmtp;

namespace {

std::string S(const QString &s) { return s.toStdString(); }

const QString kUsuario = QStringLiteral("boletos@lojacentro.com.br");
const QString kSenha = QStringLiteral("s3nh@ çom acento");

// Words of libcurl's own (English) texts, which the user must not read.
const QRegularExpression kIngles(QStringLiteral("failed|timed out|refused|Couldn't|denied|Operation|[Ss]erver|certificate|"
                                                "after \\d+ ms|Login|Connection"));

QByteArray bytesAleatorios(int n)
{
    QByteArray b(n, '\0');
    QRandomGenerator g(17);
    for (char &c : b)
        c = char(g.bounded(256));
    return b;
}

Message mensagem()
{
    Message m;
    m.fromName = QStringLiteral("Loja Centro Ação & Cia \"Matriz\"");
    m.fromAddress = kUsuario;
    m.to = {QStringLiteral("cliente@exemplo.com.br"), QStringLiteral("financeiro@exemplo.com.br")};
    m.subject = QStringLiteral("Boletos de março – vencimentos de abril, maio e junho para a Comércio Vale Verde Ltda");
    m.body = QStringLiteral("Olá,\nsegue o boleto.\n.\n.linha que começa com ponto\n\nÚltima linha: R$ 1.234,56");
    m.attachments.push_back({QStringLiteral("boleto.pdf"), "application/pdf", bytesAleatorios(150000)});
    return m;
}

SmtpSettings servidor(const LoopbackSmtp &smtp, bool tls)
{
    SmtpSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = smtp.port();
    s.implicitTls = tls;
    s.user = kUsuario;
    s.password = kSenha;
    s.timeoutMs = 20000;
    return s;
}

} // namespace

TEST(SmtpClient, TheServerReadsBackWhatWasSent)
{
    LoopbackSmtp smtp({false, kUsuario, kSenha});
    ASSERT_TRUE(smtp.ok()) << S(smtp.error());
    const Message m = mensagem();
    const SendResult r = frota::mail::send(servidor(smtp, false), m);
    ASSERT_TRUE(r.ok) << S(r.error);
    EXPECT_EQ(r.attempts, 1);

    const auto recebidas = smtp.messages();
    ASSERT_EQ(recebidas.size(), 1u);
    const frota::test::ReceivedMail &e = recebidas[0];
    EXPECT_TRUE(e.authenticated);
    EXPECT_EQ(S(e.mailFrom), S(kUsuario));
    EXPECT_EQ(e.rcptTos, m.to);
    EXPECT_EQ(e.to, m.to);
    EXPECT_EQ(S(e.fromName), S(m.fromName));
    EXPECT_EQ(S(e.fromAddress), S(kUsuario));
    EXPECT_EQ(S(e.subject), S(m.subject));
    EXPECT_EQ(S(e.bodyType), "text/plain");
    EXPECT_EQ(S(e.bodyCharset), "utf-8");
    QString corpo = e.body;
    corpo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(S(corpo), S(m.body));
    ASSERT_EQ(e.attachments.size(), 1u);
    EXPECT_EQ(S(e.attachments[0].contentType), "application/pdf");
    EXPECT_EQ(S(e.attachments[0].fileName), "boleto.pdf");
    EXPECT_TRUE(e.attachments[0].data == m.attachments[0].data);

    // Lines as RFC 5322 wants them: CR LF, at most 78 characters.
    for (const QByteArray &linha : e.raw.split('\n')) {
        EXPECT_LE(linha.size(), 79) << linha.constData();
        if (!linha.isEmpty()) {
            EXPECT_TRUE(linha.endsWith('\r')) << linha.constData();
        }
    }
}

TEST(SmtpClient, TlsFromTheFirstByteChecksTheServersCertificate)
{
    LoopbackSmtp smtp({true, kUsuario, kSenha});
    ASSERT_TRUE(smtp.ok()) << S(smtp.error());
    SmtpSettings s = servidor(smtp, true);
    s.attempts = 3;

    // Not trusted by the system: refused, and not tried again.
    SendResult r = frota::mail::send(s, mensagem());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.attempts, 1);
    EXPECT_TRUE(r.error.contains(QStringLiteral("o certificado do servidor não foi aceito"))) << S(r.error);
    EXPECT_FALSE(r.error.contains(kIngles)) << S(r.error);
    EXPECT_TRUE(smtp.messages().empty());

    // Trusted: delivered over TLS.
    s.caBundle = smtp.certificate();
    r = frota::mail::send(s, mensagem());
    ASSERT_TRUE(r.ok) << S(r.error);
    ASSERT_EQ(smtp.messages().size(), 1u);
    EXPECT_TRUE(smtp.messages()[0].authenticated);

    // A plain connection to a TLS server gets no answer it understands.
    s.implicitTls = false;
    s.attempts = 1;
    s.timeoutMs = 3000;
    r = frota::mail::send(s, mensagem());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(smtp.messages().size(), 1u);
}

TEST(SmtpClient, StartTlsIsRequiredWhenAsked)
{
    LoopbackSmtp smtp({true, kUsuario, kSenha, true});
    ASSERT_TRUE(smtp.ok()) << S(smtp.error());
    SmtpSettings s = servidor(smtp, false);
    s.startTls = true;
    s.caBundle = smtp.certificate();
    const Message m = mensagem();
    SendResult r = frota::mail::send(s, m);
    ASSERT_TRUE(r.ok) << S(r.error);
    auto recebidas = smtp.messages();
    ASSERT_EQ(recebidas.size(), 1u);
    EXPECT_TRUE(recebidas[0].startTls);
    EXPECT_TRUE(recebidas[0].authenticated);
    EXPECT_EQ(S(recebidas[0].subject), S(m.subject));
    ASSERT_EQ(recebidas[0].attachments.size(), 1u);
    EXPECT_TRUE(recebidas[0].attachments[0].data == m.attachments[0].data);

    // The server's certificate is checked after STARTTLS as well.
    s.caBundle.clear();
    s.attempts = 3;
    r = frota::mail::send(s, m);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.attempts, 1);
    EXPECT_EQ(smtp.messages().size(), 1u);
}

TEST(SmtpClient, AServerWithoutStartTlsGetsNoMailWhenItIsRequired)
{
    LoopbackSmtp smtp({false, kUsuario, kSenha});
    ASSERT_TRUE(smtp.ok()) << S(smtp.error());
    SmtpSettings s = servidor(smtp, false);
    s.startTls = true;
    s.attempts = 3;
    const SendResult r = frota::mail::send(s, mensagem());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.attempts, 1);
    EXPECT_TRUE(r.error.contains(QStringLiteral("STARTTLS"))) << S(r.error);
    EXPECT_TRUE(smtp.messages().empty());
}

TEST(SmtpClient, SecureSettingsByPort)
{
    struct Caso {
        int porta;
        bool implicito;
        bool startTls;
    };
    for (const Caso &c : {Caso{465, true, false}, Caso{587, false, true}, Caso{25, false, true}, Caso{2525, false, true}}) {
        const SmtpSettings s = frota::mail::secureSettings(QStringLiteral("smtp.x.com.br"), c.porta);
        EXPECT_EQ(s.port, c.porta);
        EXPECT_EQ(s.implicitTls, c.implicito) << c.porta;
        EXPECT_EQ(s.startTls, c.startTls) << c.porta;
    }
}

TEST(SmtpClient, ARefusedLoginIsNotTriedAgain)
{
    LoopbackSmtp smtp({false, kUsuario, kSenha});
    ASSERT_TRUE(smtp.ok()) << S(smtp.error());
    SmtpSettings s = servidor(smtp, false);
    s.password = QStringLiteral("errada");
    s.attempts = 3;
    const SendResult r = frota::mail::send(s, mensagem());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.attempts, 1);
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("Não foi possível enviar o e-mail pelo servidor 127.0.0.1"))) << S(r.error);
    EXPECT_TRUE(r.error.contains(QStringLiteral("o servidor recusou o usuário ou a senha"))) << S(r.error);
    EXPECT_FALSE(r.error.contains(kIngles)) << S(r.error);
    EXPECT_TRUE(smtp.messages().empty());
}

TEST(SmtpClient, AServerThatIsDownIsTriedTheGivenNumberOfTimes)
{
    DownSmtp down;
    ASSERT_GT(down.port(), 0);
    SmtpSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = down.port();
    s.implicitTls = false;
    s.user = kUsuario;
    s.password = kSenha;
    s.attempts = 3;
    const SendResult r = frota::mail::send(s, mensagem());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.attempts, 3);
    EXPECT_EQ(down.connections(), 3);
    EXPECT_TRUE(r.error.endsWith(QStringLiteral("(3 tentativas)"))) << S(r.error);
}

// A plain connection to a test server on the loopback address, without login.
static SmtpSettings semTls(int porta, int tentativas)
{
    SmtpSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = porta;
    s.implicitTls = false;
    s.attempts = tentativas;
    return s;
}

// Servers that refuse or stall at one step. A permanent refusal (5xx) is final; a transient one
// (4xx) before the message is tried again; a message whose text was handed over is never sent
// again, and the caller is told it may have arrived. Every case ends within its bounds.
TEST(SmtpClient, RefusalsAndSilencesAreBoundedAndNeverResendTheMessage)
{
    using Fault = FaultySmtp::Fault;
    struct Caso {
        const char *nome;
        Fault falha;
        int tentativas;        // attempts made
        int mensagens;         // messages the server received whole
        bool podeTerChegado;
        const char *trecho;    // part of the error text
    } casos[] = {
        {"550 ao destinatário", Fault::RecipientRefused, 1, 0, false, "o servidor recusou o destinatário (resposta 550 do servidor)"},
        {"451 ao destinatário", Fault::RecipientDeferred, 3, 0, false, "o servidor recusou o destinatário (resposta 451 do servidor)"},
        {"silêncio depois da mensagem", Fault::SilentAfterMessage, 1, 1, true,
         "o servidor não respondeu em 2 s depois de receber a mensagem. A mensagem já tinha sido entregue"},
        {"servidor fora do ar", Fault::Down, 3, 0, false, "o servidor não está atendendo agora (resposta 421 do servidor) (3 tentativas)"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        FaultySmtp servidor(c.falha);
        ASSERT_GT(servidor.port(), 0);
        SmtpSettings s = semTls(servidor.port(), 3);
        s.stepTimeoutMs = 2000;
        s.totalTimeoutMs = 20000;
        QElapsedTimer relogio;
        relogio.start();
        const SendResult r = frota::mail::send(s, mensagem());
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.attempts, c.tentativas);
        EXPECT_EQ(servidor.messages(), c.mensagens);
        EXPECT_EQ(r.maybeDelivered, c.podeTerChegado);
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.trecho))) << S(r.error);
        EXPECT_FALSE(r.error.contains(kIngles)) << S(r.error);
        EXPECT_LT(relogio.elapsed(), 15000);
        // The silence after the message ends at the step's bound (2 s here; libcurl alone would
        // wait a step more for the answer to its leave-taking).
        if (c.falha == Fault::SilentAfterMessage) {
            EXPECT_LT(relogio.elapsed(), 3000);
        }
    }
}

// The whole send, every attempt included, stops at its total bound.
TEST(SmtpClient, TheTotalBoundStopsFurtherAttempts)
{
    FaultySmtp servidor(FaultySmtp::Fault::SilentAfterMessage);
    SmtpSettings s = semTls(servidor.port(), 5);
    s.stepTimeoutMs = 30000;
    s.totalTimeoutMs = 1500;
    QElapsedTimer relogio;
    relogio.start();
    const SendResult r = frota::mail::send(s, mensagem());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.attempts, 1);
    EXPECT_LT(relogio.elapsed(), 10000);
}

TEST(SmtpClient, WhatIsRefusedBeforeAnyConnection)
{
    DownSmtp down;
    struct Caso {
        const char *nome;
        std::function<void(SmtpSettings &, Message &)> mudar;
        const char *erro;
    };
    const Caso casos[] = {
        {"sem servidor", [](SmtpSettings &s, Message &) { s.host = QStringLiteral("  "); },
         "Servidor de e-mail não informado."},
        {"remetente sem domínio", [](SmtpSettings &, Message &m) { m.fromAddress = QStringLiteral("boletos"); },
         "Endereço do remetente inválido"},
        {"sem destinatário", [](SmtpSettings &, Message &m) { m.to.clear(); }, "Nenhum destinatário"},
        {"destinatário com espaço", [](SmtpSettings &, Message &m) { m.to << QStringLiteral("ana souza@x.com.br"); },
         "Endereço de destinatário inválido: \"ana souza@x.com.br\""},
        {"destinatário que injeta comando",
         [](SmtpSettings &, Message &m) { m.to << QStringLiteral("a@b.com>\r\nRCPT TO:<c@d.com"); },
         "Endereço de destinatário inválido"},
        {"porta fora da faixa", [](SmtpSettings &s, Message &) { s.port = 70000; }, "Porta do servidor de e-mail inválida"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        SmtpSettings s;
        s.host = QStringLiteral("127.0.0.1");
        s.port = down.port();
        s.implicitTls = false;
        Message m = mensagem();
        c.mudar(s, m);
        const SendResult r = frota::mail::send(s, m);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.attempts, 0);
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.erro))) << S(r.error);
    }
    EXPECT_EQ(down.connections(), 0);
}

TEST(SmtpClient, RecipientTexts)
{
    EXPECT_EQ(frota::mail::splitAddresses(QStringLiteral(" a@b.com; c@d.com.br ,e@f.org;; ")),
              (QStringList{"a@b.com", "c@d.com.br", "e@f.org"}));
    EXPECT_TRUE(frota::mail::splitAddresses(QStringLiteral(" ; , ")).isEmpty());
    for (const char *valido : {"a@b.com", "nome.sobrenome+tag@empresa.com.br"})
        EXPECT_TRUE(frota::mail::isValidAddress(QString::fromLatin1(valido))) << valido;
    for (const char *invalido : {"", "a@b", "@b.com", "a@", "a b@c.com", "<a@b.com>", "a@b.com\r\n", "a@@b.com"})
        EXPECT_FALSE(frota::mail::isValidAddress(QString::fromLatin1(invalido))) << invalido;
}
