// The account loader of the bank slips: how an account row becomes the payee's account (agency
// and account digits, modality, payee block by mode), which banks are refused, and when the row
// is read again.

#include <gtest/gtest.h>

#include "BoletosFixture.h"
#include "Padrao/ContextoLogin.h"
#include "Padrao/Modulos.h"
#include "reports/boletos/ErroBoleto.h"

using frota::test::BoletosTest;

namespace {

std::string S(const QString &s) { return s.toStdString(); }

struct LinhaConta {
    int banco = 1;
    const char *contban = "98765-4";
    const char *contagencia = "1234";
    const char *digage = "";
    const char *digito = "";
    const char *variacao = "";
    const char *carteira = "17";
    const char *contrato = "";
    const char *convenio = "1234567";
};

struct CasoConta {
    const char *nome;
    LinhaConta linha;
    const char *nroBanco;          // as the installment gives it
    const char *erro;              // part of the refusal; nullptr when the load succeeds
    const char *agencia = "";
    const char *digitoAgencia = "";
    const char *conta = "";
    const char *digitoConta = "";
    const char *modalidade = "";
    const char *tipoCobranca = "";
};

const CasoConta kCasos[] = {
    {"Banco do Brasil, agência 1234-0: dígito X", {1, "98765-4", "1234-0"}, "1", nullptr,
     "1234", "X", "98765", "4", "", "cobBancoDoBrasil"},
    {"Banco do Brasil, DIGAGE vence o dígito da agência", {1, "98765-4", "1234-0", "3"}, "1", nullptr,
     "1234", "3", "98765", "4", "", "cobBancoDoBrasil"},
    {"agência sem dígito e sem DIGAGE: nenhum dígito", {237, "52121-1", "3021", "", "", "", "09"}, "237", nullptr,
     "3021", "", "52121", "1", "", "cobBradesco"},
    {"Sicredi: o posto vem de VARIACAO, modalidade vazia", {748, "12345-6", "0718-9", "5", "", "62", "1", "01309", ""},
     "748", nullptr, "0718", "62", "12345", "6", "", "cobSicred"},
    {"Sicoob: modalidade de VARIACAO", {756, "1234-5", "0001", "", "", "01", "1", "19", ""}, "756", nullptr,
     "0001", "", "1234", "5", "01", "cobBancoob"},
    {"conta 12345-6 sem DIGITO", {341, "12345-6", "0057", "", "", "", "109"}, "341", nullptr,
     "0057", "", "12345", "6", "", "cobItau"},
    {"conta 12345-6 com DIGITO 7: o número perde o traço", {341, "12345-6", "0057", "", "7", "", "109"}, "341", nullptr,
     "0057", "", "12345", "7", "", "cobItau"},
    {"conta sem traço e sem DIGITO", {341, "12345", "0057", "", "", "", "109"}, "341", nullptr,
     "0057", "", "12345", "", "", "cobItau"},
    {"banco 643 carteira 9", {643, "5555-1", "0001", "", "", "", "9"}, "643", "Banco 643 sem regra de boleto nesta versão"},
    {"banco 643 carteira 5", {643, "5555-1", "0001", "", "", "", "5"}, "643", "Banco 643 sem regra de boleto nesta versão"},
    {"banco 643 carteira que não é número", {643, "5555-1", "0001", "", "", "", "9A"}, "643",
     "Carteira da conta do banco 643 não é um número"},
    {"banco fora da tabela", {999, "5555-1", "0001"}, "999", "Banco 999 sem regra de boleto nesta versão"},
    {"banco da tabela sem regra", {422, "5555-1", "0001"}, "422", "Banco 422 sem regra de boleto nesta versão"},
    {"número de banco que não é número", {1, "98765-4", "1234"}, "1A", "Número de banco inválido"},
};

class ContaBoleto : public BoletosTest {
protected:
    void SetUp() override
    {
        BoletosTest::SetUp();
        exec("INSERT INTO EMPRESA (EMPCODIGO, EMPFANTASIA, EMPCNPJ, EMPENDERECO, EMPBAIRRO, EMPCIDADE, EMPUF, EMPCEP, "
             "EMPFONE1) VALUES (1, 'Loja Centro', '12.345.678/0001-95', 'Rua das Acácias, 120', 'Centro', 'Campinas', "
             "'SP', '13010-000', '(19) 3232-0000'), (2, 'Filial Norte', '12.345.678/0002-76', 'Avenida Norte, 9', "
             "'Barão Geraldo', 'Campinas', 'SP', '13084-000', '(19) 3288-1111')");
    }

    void inserirConta(const LinhaConta &l, int empresa = 1, const QString &titular = QStringLiteral("Titular"),
                      const QString &documento = QString())
    {
        exec("INSERT INTO CONT_BANC (EMPCODIGO, BANCO, CONTBAN, CONTAGENCIA, DIGAGE, DIGITO, VARIACAO, CARTEIRA, "
             "CONTRATO, Convenio, CONTBANCTITULAR, DOCUMENT, CODTRANSMCNAB240, CODTRANSMCNAB400) "
             "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,'T240','T400')",
             {empresa, l.banco, l.contban, l.contagencia, l.digage, l.digito, l.variacao, l.carteira, l.contrato,
              l.convenio, titular, documento.isNull() ? QStringLiteral("") : documento});
    }

    // Loads an account as the slip run does.
    QString carregar(const QString &empresa, const QString &banco, const QString &conta, const QString &modo = QStringLiteral("I"))
    {
        dm->EmpresaBanco = empresa;
        dm->NroBanco = banco;
        dm->NroConta = conta;
        dm->ModoBoleto = modo;
        dm->LayoutCNAB = QStringLiteral("240");
        try {
            dm->CarregarContaACBR();
        } catch (const ErroBoleto &e) {
            return e.Mensagem();
        }
        return QString();
    }
};

} // namespace

TEST_F(ContaBoleto, AccountRowsBecomeThePayeeAccount)
{
    for (const CasoConta &c : kCasos) {
        SCOPED_TRACE(c.nome);
        exec("DELETE FROM CONT_BANC");
        inserirConta(c.linha);
        ModuloRelatorios().EmpresaTrocando();   // forget the previous case's account
        const QString erro = carregar(QStringLiteral("1"), QString::fromUtf8(c.nroBanco), QString::fromUtf8(c.linha.contban));
        if (c.erro) {
            EXPECT_TRUE(erro.contains(QString::fromUtf8(c.erro))) << S(erro);
            EXPECT_TRUE(dm->ContaCarregada.isEmpty()) << "a refused account stays unloaded";
            continue;
        }
        ASSERT_TRUE(erro.isEmpty()) << S(erro);
        const frota::boleto::PayeeAccount &a = dm->ACBrBoleto1.payee.account;
        EXPECT_EQ(S(a.agency), c.agencia);
        EXPECT_EQ(S(dm->DigitoAgencia), c.digitoAgencia);
        EXPECT_EQ(S(a.agencyDigit), c.digitoAgencia);
        EXPECT_EQ(S(dm->NroConta), c.conta);
        EXPECT_EQ(S(a.account), c.conta);
        EXPECT_EQ(S(dm->DigitoConta), c.digitoConta);
        EXPECT_EQ(S(a.accountDigit), c.digitoConta);
        EXPECT_EQ(S(a.modality), c.modalidade);
        EXPECT_EQ(S(dm->ACBrBoleto1.collectionType), c.tipoCobranca);
        EXPECT_EQ(dm->ACBrBoleto1.bankNumber, c.linha.banco);
        EXPECT_EQ(dm->NumeroBanco, c.linha.banco);
        EXPECT_FALSE(dm->ContaCarregada.isEmpty());
    }
}

TEST_F(ContaBoleto, AnAccountThatIsNotRegisteredIsRefusedAndReadAgainOnceItIs)
{
    const LinhaConta l{748, "12345-6", "0718", "", "", "62", "1", "01309", ""};
    QString erro = carregar(QStringLiteral("1"), QStringLiteral("748"), QStringLiteral("12345-6"));
    EXPECT_TRUE(erro.contains(QStringLiteral("Conta bancária 12345-6 do banco 748 não cadastrada"))) << S(erro);
    EXPECT_TRUE(dm->ContaCarregada.isEmpty());

    // The same account once registered: the failed load left no key, so it is read now.
    inserirConta(l);
    erro = carregar(QStringLiteral("1"), QStringLiteral("748"), QStringLiteral("12345-6"));
    ASSERT_TRUE(erro.isEmpty()) << S(erro);
    EXPECT_EQ(S(dm->ACBrBoleto1.payee.account.payeeCode), "01309");
    EXPECT_EQ(dm->ACBrBoleto1.bankNumber, 748);
}

TEST_F(ContaBoleto, TheSameAccountIsReadOnceUntilTheCompanyChanges)
{
    inserirConta({748, "12345-6", "0718", "", "", "62", "1", "01309", ""});
    ASSERT_TRUE(carregar("1", "748", "12345-6").isEmpty());

    exec("UPDATE CONT_BANC SET CONTRATO='04444'");
    ASSERT_TRUE(carregar("1", "748", "12345-6").isEmpty());
    EXPECT_EQ(S(dm->ACBrBoleto1.payee.account.payeeCode), "01309") << "the loaded account is kept";

    ModuloRelatorios().EmpresaTrocando();
    ASSERT_TRUE(carregar("1", "748", "12345-6").isEmpty());
    EXPECT_EQ(S(dm->ACBrBoleto1.payee.account.payeeCode), "04444");
}

TEST_F(ContaBoleto, ThePayeeFollowsTheModeAndAnEmptyHolderDocumentFallsBackToTheAccountCompany)
{
    inserirConta({748, "12345-6", "0718", "", "", "62", "1", "01309", ""}, 1, QStringLiteral("Cooperativa Titular"),
                 QStringLiteral("98.765.432/0001-10"));
    inserirConta({748, "777-0", "0718", "", "", "62", "1", "02222", ""}, 2, QStringLiteral("Filial Norte Titular"));

    ASSERT_TRUE(carregar("1", "748", "12345-6", "I").isEmpty());
    const frota::boleto::Payee &p = dm->ACBrBoleto1.payee;
    EXPECT_EQ(S(dm->NomeCedente), "Loja Centro");
    EXPECT_EQ(S(p.name), "Loja Centro");
    EXPECT_EQ(S(p.document), "12.345.678/0001-95");
    EXPECT_EQ(S(p.street), "Rua das Acácias, 120");

    // Same account, e-mail mode: the holder, not the slip mode's payee left from before.
    ASSERT_TRUE(carregar("1", "748", "12345-6", "E").isEmpty());
    EXPECT_EQ(S(dm->NomeCedente), "Cooperativa Titular");
    EXPECT_EQ(S(p.document), "98.765.432/0001-10");

    // Another company's account without a holder document: that company's CNPJ and address.
    ASSERT_TRUE(carregar("2", "748", "777-0", "E").isEmpty());
    EXPECT_EQ(S(p.name), "Filial Norte Titular");
    EXPECT_EQ(S(p.document), "12.345.678/0002-76");
    EXPECT_EQ(S(p.street), "Avenida Norte, 9");
    EXPECT_EQ(S(p.district), "Barão Geraldo");
    EXPECT_EQ(S(p.phone), "(19) 3288-1111");
}

TEST_F(ContaBoleto, LayoutOptionsAndRemittanceFileComeFromTheModuleVariables)
{
    inserirConta({748, "12345-6", "0718", "", "", "62", "1", "01309", ""});
    dm->BolImprimirMensagemPadrao = true;
    dm->BolHomologacao = true;
    dm->ArquivoRemessa = QStringLiteral("/srv/remessas/CB010101.REM/");
    ASSERT_TRUE(carregar("1", "748", "12345-6").isEmpty());
    const frota::boleto::SlipBatch &b = dm->ACBrBoleto1;
    EXPECT_EQ(b.layout, frota::boleto::CnabLayout::Cnab240);
    EXPECT_EQ(S(b.payee.transmissionCode), "T240");
    EXPECT_TRUE(b.options.printStandardMessage);
    EXPECT_TRUE(b.options.homologation);
    EXPECT_FALSE(b.options.readFullNossoNumero);
    EXPECT_EQ(S(b.remittanceFolder), "/srv/remessas");
    EXPECT_EQ(S(b.remittanceFile), "CB010101.REM");
    EXPECT_EQ(S(b.bankName), "");   // no BANCO row for 748 here

    // Mode "R" keeps a key of its own, CNAB 400 its own transmission code.
    dm->LayoutCNAB = QStringLiteral("400");
    dm->ModoBoleto = QStringLiteral("R");
    dm->NroConta = QStringLiteral("12345-6");
    dm->CarregarContaACBR();
    EXPECT_EQ(b.layout, frota::boleto::CnabLayout::Cnab400);
    EXPECT_EQ(S(b.payee.transmissionCode), "T400");
    EXPECT_FALSE(dm->ContaCarregadaRemessa.isEmpty());
    EXPECT_FALSE(dm->ContaCarregada.isEmpty());
}
