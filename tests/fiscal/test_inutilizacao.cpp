// notafiscalInutilizar against the simulated authority: the outcome of each answer in the
// invoice, the support copy, the voiding folder and MensagemInutilizacao; the request itself
// checked by the official schema and xmlsec1 as the authority received it; the year of the day
// of the call on a fixed clock.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "FiscalFixture.h"
#include "support/FiscalCheckers.h"
#include "support/TestPki.h"
#include "support/XmlPath.h"

using frota::test::TestPki;
using frota::test::xpathText;

namespace {

class Inutilizacao : public frota::test::ModuloFiscal {
protected:
    void SetUp() override
    {
        ModuloFiscal::SetUp();
        inserirEmpresa();
    }

    // Runs the procedure; the message of the ErroFiscal it raised, else empty.
    QString inutilizar()
    {
        try {
            dms1->notafiscalInutilizar();
        } catch (const ErroFiscal &e) {
            return e.mensagem();
        }
        return QString();
    }
    QString cancelada(int numero)
    {
        return valor(QStringLiteral("SELECT CANCELADA FROM NOTA_FISCAL WHERE EMPCODIGO=1 AND MODELO='55' AND SERIE='1' AND NF=?"),
                     {numero})
            .toString();
    }
    QByteArray copia(int numero)
    {
        return valorSuporte(QStringLiteral("SELECT docxml FROM nota_fiscal_xml WHERE docemp=1 AND docmod='55' AND docser='1' "
                                           "AND doctip='I' AND doccod=%1")
                                .arg(numero))
            .toString()
            .toUtf8();
    }
    // The inutNFe of the last voiding request the authority received, cut out of the SOAP body
    // as it travelled (it declares its own namespace).
    QByteArray ultimoPedido()
    {
        QByteArray pedido;
        for (const auto &r : servidor->requests()) {
            const qsizetype inicio = r.body.indexOf("<inutNFe");
            const qsizetype fim = r.body.indexOf("</inutNFe>");
            if (inicio >= 0 && fim > inicio)
                pedido = r.body.mid(inicio, fim + 10 - inicio);
        }
        return pedido;
    }
    QString pastaInutilizacao() const { return base->db.home().file(QStringLiteral("fiscal/Inu")); }
};

// Each answer of the authority: what the invoice, the copy "I" and MensagemInutilizacao become.
// A number in use (241) is not marked cancelled: the invoice exists at the authority.
TEST_F(Inutilizacao, OutcomeOfEachAnswer)
{
    struct Caso {
        const char *cenario;
        const char *mensagem;     // how MensagemInutilizacao begins
        const char *cancelada;    // the invoice's CANCELADA afterwards
        bool copia;
        bool resposta;            // the answer is kept in the voiding folder
    };
    const Caso casos[] = {
        {"autoriza", "Faixa inutilizado com sucesso!", "S", true, true},
        {"inutilizacao-repetida", "Já existe pedido de inutilização!", "S", true, true},
        {"numero-usado", "Faixa já foi utilizada!", "N", true, true},
        {"inutilizacao-rejeitada", "252 - Rejeição: Ambiente informado diverge", "N", false, true},
        {"falha", "A inutilização falhou", "N", false, false},
    };
    int numero = 100;
    for (const Caso &k : casos) {
        ++numero;
        SCOPED_TRACE(k.cenario);
        inserirNota(QStringLiteral("55"), numero, {{"CANCELADA", "N"}});
        autoridade(QString::fromLatin1(k.cenario));
        preparar(QStringLiteral("55"), numero);
        dms1->MensagemInutilizacao = QStringLiteral("de uma chamada anterior");
        EXPECT_EQ(inutilizar(), QString());
        EXPECT_TRUE(dms1->MensagemInutilizacao.startsWith(QString::fromUtf8(k.mensagem))) << qPrintable(dms1->MensagemInutilizacao);
        EXPECT_EQ(cancelada(numero), QLatin1String(k.cancelada));
        EXPECT_EQ(!copia(numero).isEmpty(), k.copia);
        const QString nome = xpathText(ultimoPedido(), "//n:infInut/@Id").mid(2);
        EXPECT_TRUE(QFile::exists(QDir(pastaInutilizacao()).filePath(nome + QStringLiteral("-ped-inu.xml"))));
        EXPECT_EQ(QFile::exists(QDir(pastaInutilizacao()).filePath(nome + QStringLiteral("-ret-inu.xml"))), k.resposta);
    }
    // The number in use says what to do about it.
    autoridade(QStringLiteral("numero-usado"));
    inserirNota(QStringLiteral("55"), 200);
    preparar(QStringLiteral("55"), 200);
    inutilizar();
    EXPECT_TRUE(dms1->MensagemInutilizacao.contains(QStringLiteral("consulte"))) << qPrintable(dms1->MensagemInutilizacao);
    EXPECT_TRUE(dms1->MensagemInutilizacao.contains(QStringLiteral("cancele"))) << qPrintable(dms1->MensagemInutilizacao);
}

// The request as the authority received it passes the official schema and xmlsec1; its Id is
// made of the state, the year's last two digits, the CNPJ, the model, the series and the range.
// The copy "I" is the ProcInutNFe, valid and still verifiable.
TEST_F(Inutilizacao, RequestAndCopyPassTheIndependentCheckers)
{
    inserirNota(QStringLiteral("55"), 457);
    autoridade();
    preparar(QStringLiteral("55"), 457);
    dms1->Agora = [] { return QDateTime(QDate(2025, 6, 15), QTime(9, 0)); };
    ASSERT_EQ(inutilizar(), QString());

    const QByteArray pedido = ultimoPedido();
    ASSERT_FALSE(pedido.isEmpty());
    const auto schema = frota::test::xmllintValidate(pedido, frota::test::nfeSchemas() + QStringLiteral("/inutNFe_v4.00.xsd"));
    EXPECT_TRUE(schema.ok) << qPrintable(schema.output);
    const auto assinatura = frota::test::xmlsecVerify(pedido, TestPki::shared().caPem(), QStringLiteral("infInut"));
    EXPECT_TRUE(assinatura.ok) << qPrintable(assinatura.output);
    EXPECT_EQ(xpathText(pedido, "//n:infInut/@Id"), QStringLiteral("ID35251122233300018155001000000457000000457"));
    EXPECT_EQ(xpathText(pedido, "//n:xServ"), QStringLiteral("INUTILIZAR"));
    EXPECT_EQ(xpathText(pedido, "//n:xJust"), QStringLiteral("Cancelamento de emissão de NF-e"));
    EXPECT_EQ(xpathText(pedido, "//n:tpAmb"), QStringLiteral("2"));
    EXPECT_EQ(xpathText(pedido, "//n:serie"), QStringLiteral("1"));
    EXPECT_EQ(xpathText(pedido, "//n:nNFIni"), QStringLiteral("457"));
    EXPECT_EQ(xpathText(pedido, "//n:nNFFin"), QStringLiteral("457"));
    EXPECT_EQ(dms1->AnoInutilizacao, QStringLiteral("2025"));

    const QByteArray proc = copia(457);
    const auto procSchema = frota::test::xmllintValidate(proc, frota::test::nfeSchemas() + QStringLiteral("/procInutNFe_v4.00.xsd"));
    EXPECT_TRUE(procSchema.ok) << qPrintable(procSchema.output) << proc.constData();
    const auto procAssinatura = frota::test::xmlsecVerify(proc, TestPki::shared().caPem(), QStringLiteral("infInut"));
    EXPECT_TRUE(procAssinatura.ok) << qPrintable(procAssinatura.output);
    EXPECT_EQ(xpathText(proc, "//n:retInutNFe/n:infInut/n:cStat"), QStringLiteral("102"));
    EXPECT_FALSE(xpathText(proc, "//n:retInutNFe/n:infInut/n:nProt").isEmpty());
}

// The year is that of the day of the call: the last moment of 31 December and the first of
// 1 January send different years.
TEST_F(Inutilizacao, YearOfTheDayOfTheCall)
{
    struct Caso {
        QDateTime agora;
        const char *ano;
        const char *anoCompleto;
    };
    const Caso casos[] = {
        {QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)), "25", "2025"},
        {QDateTime(QDate(2026, 1, 1), QTime(0, 0, 1)), "26", "2026"},
        {QDateTime(QDate(2099, 12, 31), QTime(12, 0)), "99", "2099"},
        {QDateTime(QDate(2100, 1, 1), QTime(12, 0)), "00", "2100"},
    };
    autoridade();
    int numero = 300;
    for (const Caso &k : casos) {
        ++numero;
        SCOPED_TRACE(k.anoCompleto);
        preparar(QStringLiteral("55"), numero);
        dms1->Agora = [&k] { return k.agora; };
        ASSERT_EQ(inutilizar(), QString());
        const QByteArray pedido = ultimoPedido();
        EXPECT_EQ(xpathText(pedido, "//n:ano"), QLatin1String(k.ano));
        EXPECT_EQ(xpathText(pedido, "//n:infInut/@Id").mid(4, 2), QLatin1String(k.ano));
        EXPECT_EQ(dms1->AnoInutilizacao, QLatin1String(k.anoCompleto));
        const auto schema = frota::test::xmllintValidate(pedido, frota::test::nfeSchemas() + QStringLiteral("/inutNFe_v4.00.xsd"));
        EXPECT_TRUE(schema.ok) << qPrintable(schema.output);
    }
}

// No answer in time: the reason in MensagemInutilizacao, nothing written.
TEST_F(Inutilizacao, TimeoutWritesNothing)
{
    inserirNota(QStringLiteral("55"), 400, {{"CANCELADA", "N"}});
    autoridade(QStringLiteral("inutilizacao-lenta"));
    preparar(QStringLiteral("55"), 400);
    dms1->ACBrNFe1.WebServices.TimeOut = 700;
    EXPECT_EQ(inutilizar(), QString());
    EXPECT_TRUE(dms1->MensagemInutilizacao.contains(QStringLiteral("a tempo"))) << qPrintable(dms1->MensagemInutilizacao);
    EXPECT_EQ(cancelada(400), QStringLiteral("N"));
    EXPECT_TRUE(copia(400).isEmpty());
}

// Inputs that make no voiding request are refused before anything is sent.
TEST_F(Inutilizacao, BadInputsAreRefusedBeforeSending)
{
    struct Caso {
        const char *modelo;
        const char *serie;
        const char *numero;
        const char *trecho;
    };
    const Caso casos[] = {
        {"55", "1", "abc", "Número"},
        {"55", "1", "0", "Número"},
        {"55", "1", "1000000000", "Número"},
        {"55", "1000", "1", "Série"},
        {"55", "-1", "1", "Série"},
        {"57", "1", "1", "Modelo"},
    };
    autoridade();
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.numero);
        dms1->EmpresaNF = QStringLiteral("1");
        dms1->ModeloNF = QString::fromLatin1(k.modelo);
        dms1->SerieNF = QString::fromLatin1(k.serie);
        dms1->NumeroNF = QString::fromLatin1(k.numero);
        const QString erro = inutilizar();
        EXPECT_TRUE(erro.contains(QString::fromUtf8(k.trecho))) << qPrintable(erro);
    }
    EXPECT_EQ(pedidos("inutNFe"), 0);
}

// The invoice cannot be marked cancelled: the error reaches the caller, and no copy is made.
TEST_F(Inutilizacao, FailedUpdateReachesTheCaller)
{
    inserirNota(QStringLiteral("55"), 500, {{"CANCELADA", "N"}});
    executarScript("CREATE TRIGGER nega BEFORE UPDATE OF CANCELADA ON NOTA_FISCAL BEGIN "
                   "SELECT RAISE(ABORT, 'nota bloqueada'); END;");
    autoridade();
    preparar(QStringLiteral("55"), 500);
    const QString erro = inutilizar();
    EXPECT_TRUE(erro.contains(QStringLiteral("nota bloqueada"))) << qPrintable(erro);
    EXPECT_EQ(cancelada(500), QStringLiteral("N"));
    EXPECT_TRUE(copia(500).isEmpty());
}

} // namespace
