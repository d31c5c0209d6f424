// The data of the cash-desk reports as the openers leave them: the movement of a period with
// parameter 55, the register and the occurrences; one closing with its earlier balances; one
// entry's voucher; a referral commission's statement.

#include <map>

#include "CaixaFixture.h"
#include "Padrao/ContextoLogin.h"
#include "platform/db/DbError.h"
#include "reports/RecusaImpressao.h"
#include "platform/report/DataPipeline.h"

using frota::test::CaixaTest;
using frota::test::linhas;

namespace {

class DadosCaixa : public CaixaTest {
protected:
    DadosCaixa()
    {
        lancamento(1, 1, 1, "2024-03-10 09:00:00", "A", {{1, "100.00", "0"}}, 3);
        lancamento(2, 1, 2, "2024-03-10 10:00:00", "A", {{2, "50.00", "0"}}, 4);
        lancamento(3, 2, 2, "2024-03-10 11:00:00", "A", {{1, "7.00", "0"}}, 4);
        exec("INSERT INTO CAIXA_FRENTE_EMPRESA_USUCOD (CAIXA, EMPCOD, USUCOD, ATIVO) VALUES (3, 1, 1, 'S'), (4, 1, 2, 'S'), (4, 2, 2, 'S')");
        exec("INSERT INTO CAIXA_FRENTE_OCORECIA (EMPCODIGO, CAIXA, USUCOD, CAIDAT, CAIDOC, VALTOT, HISTORICO, SITUA) VALUES "
             "(1, 3, 1, '2024-03-10 12:00:00', 'O1', 1.00, 'Ocorrência da ANA', 'A'), "
             "(1, 4, 2, '2024-03-10 12:00:00', 'O2', 2.00, 'Ocorrência do BRUNO', 'A'), "
             "(2, 4, 2, '2024-03-10 12:00:00', 'O3', 3.00, 'Ocorrência do BRUNO na Loja Norte', 'A'), "
             "(1, 4, 2, '2024-03-10 12:00:00', 'O4', 4.00, 'Ocorrência resolvida', 'F')");
        dm->DataInicial = "2024-03-10";
        dm->DataFinal = "2024-03-10";
        dm->TipoRelCaixa = "G";
        dm->CodCaixa = "0";
    }
};

} // namespace

TEST_F(DadosCaixa, Parameter55DecidesWhetherTheOperatorFilters)
{
    struct Caso {
        const char *abilit;   // nullptr: no row
        const char *usuarioDepois;
        QStringList documentos;
    };
    const Caso casos[] = {
        {nullptr, "0", {"D2", "D1"}},
        {"N", "0", {"D2", "D1"}},
        {"S", "2", {"D2"}},
    };
    for (const Caso &c : casos) {
        exec("DELETE FROM PARAM_SISTEM");
        if (c.abilit)
            exec("INSERT INTO PARAM_SISTEM (EMP, CODIGO, ABILIT) VALUES (1, 55, ?)", {QString::fromLatin1(c.abilit)});
        dm->UsuarioCaixa = "2";
        dm->AbrirtabelasCX();
        EXPECT_EQ(dm->UsuarioCaixa, QString::fromLatin1(c.usuarioDepois)) << (c.abilit ? c.abilit : "none");
        EXPECT_EQ(linhas(dm->Caixa.ADOSPImpCaixa, {"DOC"}), c.documentos) << (c.abilit ? c.abilit : "none");
    }
}

TEST_F(DadosCaixa, ResultColumnsOfBothKinds)
{
    exec("INSERT INTO PARAM_SISTEM (EMP, CODIGO, ABILIT) VALUES (1, 55, 'S')");
    dm->AbrirtabelasCX();
    EXPECT_EQ(dm->Caixa.ADOSPImpCaixa.fieldNames(),
              QStringList({"FORMA", "DAT", "DOC", "TIPO", "HIST", "DEBITO", "CREDITO", "TOTAL"}));
    EXPECT_EQ(dm->Caixa.ADOQCxFormapag.fieldNames(), QStringList({"FORMPAG", "FORMPAGTIPO", "VALOR"}));
    EXPECT_EQ(dm->Caixa.ADOQOcorencia.fieldNames(), QStringList({"CAICOD", "CAIDAT", "CAIDOC", "VALTOT", "HISTORICO"}));
    EXPECT_EQ(linhas(dm->Caixa.ADOQCxFormapag, {"FORMPAGTIPO", "VALOR"}), QStringList({"Cartão|50", "Dinheiro|100"}));
    EXPECT_EQ(dm->NomeOperadorCaixa, "TODOS");

    dm->TipoRelCaixa = "L";
    dm->UsuarioCaixa = "1";
    dm->AbrirtabelasCX();
    EXPECT_EQ(dm->Caixa.ADOSPQCaixa.fieldNames(), QStringList({"CODIDO", "DAT", "DOC", "TIPO", "HIST", "EMP"}));
    EXPECT_EQ(dm->Caixa.ADOSPCXTotal.fieldNames(), QStringList({"FORDES", "SALINI", "VALDEB", "VALDCRE", "SALTOT"}));
    EXPECT_EQ(linhas(dm->Caixa.ADOSPQCaixa, {"CODIDO", "EMP"}), QStringList({"1|1"}));
    EXPECT_EQ(linhas(dm->Caixa.ADOSPCXTotal, {"FORDES", "SALTOT"}), QStringList({"Dinheiro|100"}));
    EXPECT_EQ(dm->NomeOperadorCaixa, "ANA");
}

TEST_F(DadosCaixa, OccurrencesAndBalancesFollowTheReportCompanyOperatorAndRegister)
{
    exec("INSERT INTO PARAM_SISTEM (EMP, CODIGO, ABILIT) VALUES (1, 55, 'S')");
    struct Caso {
        const char *empresa;
        const char *usuario;
        const char *caixa;
        QStringList ocorrencias;
        QStringList formas;
    };
    // The login is company 1, user 1 throughout.
    const Caso casos[] = {
        {"1", "0", "0", {"O1", "O2"}, {"Cartão|50", "Dinheiro|100"}},
        {"1", "2", "0", {"O2"}, {"Cartão|50"}},
        {"2", "2", "", {"O3"}, {"Dinheiro|7"}},
        {"1", "0", "3", {"O1"}, {"Dinheiro|100"}},
        {"1", "0", "4", {"O2"}, {"Cartão|50"}},
    };
    for (const Caso &c : casos) {
        const std::string ctx = std::string(c.empresa) + "/" + c.usuario + "/" + c.caixa;
        dm->CodEmpresaRelatorio = c.empresa;
        dm->UsuarioCaixa = c.usuario;
        dm->CodCaixa = c.caixa;
        dm->AbrirtabelasCX();
        EXPECT_EQ(linhas(dm->Caixa.ADOQOcorencia, {"CAIDOC"}), c.ocorrencias) << ctx;
        EXPECT_EQ(linhas(dm->Caixa.ADOQCxFormapag, {"FORMPAGTIPO", "VALOR"}), c.formas) << ctx;
    }
}

TEST_F(DadosCaixa, BadModuleInputsStopTheOpenerWithAMessage)
{
    struct Caso {
        const char *campo;
        const char *valor;
    };
    const Caso casos[] = {
        {"DataInicial", "10/03/2024"}, {"DataFinal", "2024-13-01"}, {"SituacaoCaixa", ""},
        {"SituacaoCaixa", "A'--"},     {"CodCaixa", "3 or 1=1"},    {"CodEmpresaRelatorio", ""},
    };
    exec("INSERT INTO PARAM_SISTEM (EMP, CODIGO, ABILIT) VALUES (1, 55, 'S')");
    for (const Caso &c : casos) {
        dm->DataInicial = "2024-03-10";
        dm->DataFinal = "2024-03-10";
        dm->SituacaoCaixa = "T";
        dm->CodCaixa = "0";
        dm->CodEmpresaRelatorio = "1";
        QString *campo = QString(c.campo) == "DataInicial"     ? &dm->DataInicial
                         : QString(c.campo) == "DataFinal"     ? &dm->DataFinal
                         : QString(c.campo) == "SituacaoCaixa" ? &dm->SituacaoCaixa
                         : QString(c.campo) == "CodCaixa"      ? &dm->CodCaixa
                                                               : &dm->CodEmpresaRelatorio;
        *campo = QString::fromUtf8(c.valor);
        try {
            dm->AbrirtabelasCX();
            ADD_FAILURE() << c.campo << " accepted: " << c.valor;
        } catch (const RecusaImpressao &e) {
            // A refusal, not a database failure: nothing reached the database.
            EXPECT_FALSE(e.mensagem().isEmpty());
        }
    }
}

// ---------------------------------------------------------------------------------------------

namespace {

TEST_F(DadosCaixa, AReportFilteredByRegisterListsOnlyThatRegistersFiguresAndAddsUp)
{
    exec("INSERT INTO PARAM_SISTEM (EMP, CODIGO, ABILIT) VALUES (1, 55, 'S')");
    // A second operator on register 4.
    exec("INSERT INTO USUARIO (USUCOD, USUARIO, ATIVO) VALUES (3, 'CAIO', 'S')");
    exec("INSERT INTO CAIXA_FRENTE_EMPRESA_USUCOD (CAIXA, EMPCOD, USUCOD, ATIVO) VALUES (4, 1, 3, 'S')");
    lancamento(5, 1, 3, "2024-03-10 10:30:00", "A", {{1, "30.00", "0"}}, 4);
    // Register 9 had an operator once and no entries.
    exec("INSERT INTO CAIXA_FRENTE_EMPRESA_USUCOD (CAIXA, EMPCOD, USUCOD, ATIVO) VALUES (9, 1, 3, 'N')");
    struct Caso {
        const char *nome;
        const char *caixa;
        const char *usuario;
        QStringList movimento;    // DOC|TOTAL of the movement rows, as the page lists them
        QStringList lancamentos;  // CODIDO of the entries report
        QStringList resumo;       // FORDES|SALTOT of the entries report's summary
    };
    const Caso casos[] = {
        {"caixa 3, só a ANA", "3", "0", {"D1|100"}, {"1"}, {"Dinheiro|100"}},
        {"caixa 4, BRUNO e CAIO", "4", "0", {"D2|50", "D5|30"}, {"2", "5"}, {"Cartão|50", "Dinheiro|30"}},
        {"o caixa vale sobre o operador", "4", "1", {"D2|50", "D5|30"}, {"2", "5"}, {"Cartão|50", "Dinheiro|30"}},
        {"caixa sem lançamentos", "9", "0", {}, {}, {}},
        {"sem caixa, todos", "0", "0", {"D2|50", "D1|100", "D5|30"}, {"1", "2", "5"}, {"Cartão|50", "Dinheiro|130"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        dm->CodCaixa = c.caixa;
        dm->UsuarioCaixa = c.usuario;
        dm->TipoRelCaixa = "G";
        dm->AbrirtabelasCX();
        EXPECT_EQ(linhas(dm->Caixa.ADOSPImpCaixa, {"DOC", "TOTAL"}), c.movimento);
        // The page agrees with itself: the groups add up to the summary per payment form.
        dm->Caixa.ADOSPImpCaixa.rewind();
        frota::Currency grupos, resumo;
        for (; !dm->Caixa.ADOSPImpCaixa.eof(); dm->Caixa.ADOSPImpCaixa.next())
            grupos += dm->Caixa.ADOSPImpCaixa.asCurrency("TOTAL");
        for (; !dm->Caixa.ADOQCxFormapag.eof(); dm->Caixa.ADOQCxFormapag.next())
            resumo += dm->Caixa.ADOQCxFormapag.asCurrency("VALOR");
        EXPECT_EQ(grupos, resumo);

        dm->TipoRelCaixa = "L";
        dm->UsuarioCaixa = c.usuario;
        dm->AbrirtabelasCX();
        EXPECT_EQ(linhas(dm->Caixa.ADOSPQCaixa, {"CODIDO"}), c.lancamentos);
        EXPECT_EQ(linhas(dm->Caixa.ADOSPCXTotal, {"FORDES", "SALTOT"}), c.resumo);
    }
}

// The figures of one movement report, to add the registers' reports up.
struct Figuras {
    std::map<QString, frota::Currency> movimento;  // per FORMA|DOC: the sum of TOTAL
    std::map<QString, frota::Currency> formas;     // per FORMPAGTIPO: VALOR
    std::map<QString, frota::Currency> resumo;     // per FORDES|column: SALINI, VALDEB, VALDCRE, SALTOT
    std::map<QString, int> lancamentos;            // per CODIDO: times listed
    std::map<QString, int> ocorrencias;            // per CAIDOC: times listed

    void somar(const Figuras &o)
    {
        for (const auto &[k, v] : o.movimento)
            movimento[k] += v;
        for (const auto &[k, v] : o.formas)
            formas[k] += v;
        for (const auto &[k, v] : o.resumo)
            resumo[k] += v;
        for (const auto &[k, v] : o.lancamentos)
            lancamentos[k] += v;
        for (const auto &[k, v] : o.ocorrencias)
            ocorrencias[k] += v;
    }
    // Zero sums say nothing: a register without a form and one with it at zero agree.
    void semZeros()
    {
        for (auto *m : {&movimento, &formas, &resumo})
            std::erase_if(*m, [](const auto &kv) { return kv.second.isZero(); });
    }
};

TEST_F(DadosCaixa, AnOperatorMovedToAnotherRegisterTakesNoEntryAlongAndTheRegistersAddUp)
{
    exec("INSERT INTO PARAM_SISTEM (EMP, CODIGO, ABILIT) VALUES (1, 55, 'S')");
    // BRUNO worked on register 4 (entry 2, and entry 8 the day before the period, cash that
    // carries over) and moved to register 3, where he made entry 6; ANA, of register 3, made
    // entry 7 on register 4.
    exec("UPDATE CAIXA_FRENTE_EMPRESA_USUCOD SET ATIVO='N' WHERE EMPCOD=1 AND CAIXA=4 AND USUCOD=2");
    exec("INSERT INTO CAIXA_FRENTE_EMPRESA_USUCOD (CAIXA, EMPCOD, USUCOD, ATIVO) VALUES (3, 1, 2, 'S')");
    lancamento(6, 1, 2, "2024-03-10 15:00:00", "A", {{1, "20.00", "0"}, {2, "5.00", "0"}}, 3);
    lancamento(7, 1, 1, "2024-03-10 16:00:00", "A", {{1, "0", "12.50"}}, 4);
    lancamento(8, 1, 2, "2024-03-09 09:00:00", "A", {{1, "40.00", "0"}}, 4);
    lancamento(9, 1, 1, "2024-03-10 17:00:00", "A", {{3, "9.00", "0"}});   // on no register

    const auto abrir = [&](const char *caixa) {
        Figuras fig;
        dm->CodCaixa = caixa;
        dm->UsuarioCaixa = "0";
        dm->TipoRelCaixa = "G";
        dm->AbrirtabelasCX();
        for (auto &set = dm->Caixa.ADOSPImpCaixa; !set.eof(); set.next())
            fig.movimento[set.asString("FORMA") + "|" + set.asString("DOC")] += set.asCurrency("TOTAL");
        for (auto &set = dm->Caixa.ADOQCxFormapag; !set.eof(); set.next())
            fig.formas[set.asString("FORMPAGTIPO")] += set.asCurrency("VALOR");
        for (auto &set = dm->Caixa.ADOQOcorencia; !set.eof(); set.next())
            ++fig.ocorrencias[set.asString("CAIDOC")];
        dm->TipoRelCaixa = "L";
        dm->AbrirtabelasCX();
        for (auto &set = dm->Caixa.ADOSPQCaixa; !set.eof(); set.next())
            ++fig.lancamentos[set.asString("CODIDO")];
        for (auto &set = dm->Caixa.ADOSPCXTotal; !set.eof(); set.next())
            for (const char *c : {"SALINI", "VALDEB", "VALDCRE", "SALTOT"})
                fig.resumo[set.asString("FORDES") + "|" + c] += set.asCurrency(c);
        return fig;
    };

    struct Caso {
        const char *caixa;
        QStringList movimento;     // FORMA|DOC|TOTAL
        QStringList lancamentos;   // CODIDO
        QString operadores;        // the operator caption
    };
    const Caso casos[] = {
        {"3", {"Cartão|D6|5", "Dinheiro|D1|100", "Dinheiro|D6|20"}, {"1", "6"}, "ANA, BRUNO"},
        {"4", {"Cartão|D2|50", "Dinheiro|D7|-12.5"}, {"2", "7"}, "ANA, BRUNO"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.caixa);
        dm->CodCaixa = c.caixa;
        dm->UsuarioCaixa = "0";
        dm->TipoRelCaixa = "G";
        dm->AbrirtabelasCX();
        EXPECT_EQ(linhas(dm->Caixa.ADOSPImpCaixa, {"FORMA", "DOC", "TOTAL"}), c.movimento);
        dm->TipoRelCaixa = "L";
        dm->AbrirtabelasCX();
        EXPECT_EQ(linhas(dm->Caixa.ADOSPQCaixa, {"CODIDO"}), c.lancamentos);
        EXPECT_EQ(dm->NomeOperadorCaixa, c.operadores);
    }
    // Register 4 carries the cash of entry 8 into the period; register 3 nothing.
    dm->CodCaixa = "4";
    dm->AbrirtabelasCX();
    EXPECT_EQ(linhas(dm->Caixa.ADOSPCXTotal, {"FORDES", "SALINI", "VALDEB", "VALDCRE", "SALTOT"}),
              QStringList({"Cartão|0|0|50|50", "Dinheiro|40|12.5|0|27.5"}));

    // The registers, with the entry made on no register, add up to the company's report; an
    // entry is listed once.
    Figuras somados = abrir("3");
    somados.somar(abrir("4"));
    Figuras semCaixa;
    semCaixa.movimento["Cheque|D9"] = frota::Currency::fromInt(9);
    semCaixa.formas["Cheque"] = frota::Currency::fromInt(9);
    semCaixa.resumo["Cheque|VALDCRE"] = frota::Currency::fromInt(9);
    semCaixa.resumo["Cheque|SALTOT"] = frota::Currency::fromInt(9);
    semCaixa.lancamentos["9"] = 1;
    somados.somar(semCaixa);
    Figuras todos = abrir("0");
    somados.semZeros();
    todos.semZeros();
    EXPECT_EQ(somados.movimento, todos.movimento);
    EXPECT_EQ(somados.formas, todos.formas);
    EXPECT_EQ(somados.resumo, todos.resumo);
    EXPECT_EQ(somados.lancamentos, todos.lancamentos);
    for (const auto &[codigo, vezes] : somados.lancamentos)
        EXPECT_EQ(vezes, 1) << "entry " << frota::test::S(codigo);
    // Occurrences: each register's own; together the company's open ones.
    EXPECT_EQ(somados.ocorrencias, todos.ocorrencias);
}

class Fechamento : public CaixaTest {
protected:
    Fechamento()
    {
        exec("INSERT INTO FORMA_PAGTO (FORMPAG, FORMPAGTIPO, TIPO) VALUES (4, 'Vale', 'A')");
        // Closing 1: earlier movements of operator 1 on register 3.
        lancamento(1, 1, 1, "2024-03-01 09:00:00", "F", {{1, "100.00", "0"}}, 3, 1);
        lancamento(2, 1, 1, "2024-03-01 10:00:00", "F", {{3, "0", "50.00"}}, 3, 1);
        lancamento(3, 1, 1, "2024-03-01 11:00:00", "F", {{4, "20.00", "0"}}, 3, 1);
        lancamento(4, 1, 1, "2024-03-01 12:00:00", "F", {{4, "0", "20.00"}}, 3, 1);
        lancamento(5, 1, 1, "2024-03-01 13:00:00", "F", {{2, "500.00", "0"}}, 3, 1);
        // An open entry (not closed) of operator 1: never counted.
        lancamento(6, 1, 1, "2024-03-01 14:00:00", "A", {{1, "900.00", "0"}}, 3);
        // Closing 2.
        lancamento(10, 1, 1, "2024-03-02 09:00:00", "F", {{1, "10.00", "0"}}, 3, 2, "VENDA", "Venda balcão");
        lancamento(11, 1, 1, "2024-03-02 10:00:00", "F", {{2, "30.00", "0", 3}}, 3, 2, "VENDA", "Venda parcelada");
        lancamento(12, 1, 2, "2024-03-02 11:00:00", "F", {{1, "7.00", "0"}}, 3, 2);
        lancamento(13, 1, 2, "2024-03-02 12:00:00", "F", {{2, "4.00", "0"}}, 4, 2);
        exec("INSERT INTO CAIXA_FRENTE_OCORECIA (EMPCODIGO, CAIXA, USUCOD, CAIDAT, CAIDOC, VALTOT, HISTORICO, SITUA, "
             "CODFECH) VALUES "
             "(1, 3, 1, '2024-03-02 12:00:00', 'OF2', 1.50, 'Resolvida no fechamento 2', 'F', 2), "
             "(1, 4, 2, '2024-03-02 12:00:00', 'OF2B', 0.50, 'Do BRUNO no fechamento 2', 'F', 2), "
             "(1, 3, 1, '2024-03-02 12:00:00', 'OA', 2.50, 'Ainda aberta', 'A', NULL)");
        dm->CodFechamento = "2";
    }
};

} // namespace

TEST_F(Fechamento, EarlierBalancesAndTheClosingsMovements)
{
    struct Caso {
        const char *usuario;
        const char *caixa;
        QStringList lancamentos;   // SEQ|FORMA|TIPO|HIST|DEBITO|CREDITO
        QStringList saldos;        // FORMPAGTIPO|VALOR
        QStringList ocorrencias;   // those the closing settled, of the same operator or register
    };
    const Caso casos[] = {
        // Operator 1: cash +100 as a credit, cheques -50 as a debit, vouchers (0) and cards
        // (another kind) without an earlier balance.
        {"1", "",
         {"2|Cartão|VENDA|(Parcelado em 3X) - Venda parcelada|0|30", "0|Cheque|SALDO ANTERIOR|SALDO ANTERIOR|50|0",
          "0|Dinheiro|SALDO ANTERIOR|SALDO ANTERIOR|0|100", "2|Dinheiro|VENDA|Venda balcão|0|10"},
         {"Cartão|30", "Cheque|-50", "Dinheiro|110"}, {"OF2"}},
        // Register 3: its entries whoever the operator.
        {"1", "3",
         {"2|Cartão|VENDA|(Parcelado em 3X) - Venda parcelada|0|30", "0|Cheque|SALDO ANTERIOR|SALDO ANTERIOR|50|0",
          "0|Dinheiro|SALDO ANTERIOR|SALDO ANTERIOR|0|100", "2|Dinheiro|VENDA|Venda balcão|0|10",
          "2|Dinheiro|VENDA|Venda|0|7"},
         {"Cartão|30", "Cheque|-50", "Dinheiro|117"}, {"OF2"}},
        // Every operator.
        {"0", "",
         {"2|Cartão|VENDA|(Parcelado em 3X) - Venda parcelada|0|30", "2|Cartão|VENDA|Venda|0|4",
          "0|Cheque|SALDO ANTERIOR|SALDO ANTERIOR|50|0", "0|Dinheiro|SALDO ANTERIOR|SALDO ANTERIOR|0|100",
          "2|Dinheiro|VENDA|Venda balcão|0|10", "2|Dinheiro|VENDA|Venda|0|7"},
         {"Cartão|34", "Cheque|-50", "Dinheiro|117"}, {"OF2", "OF2B"}},
        // Operator 2 has nothing earlier.
        {"2", "", {"2|Cartão|VENDA|Venda|0|4", "2|Dinheiro|VENDA|Venda|0|7"}, {"Cartão|4", "Dinheiro|7"}, {"OF2B"}},
    };
    for (const Caso &c : casos) {
        const std::string ctx = std::string(c.usuario) + "/" + c.caixa;
        dm->UsuarioCaixa = c.usuario;
        dm->CodCaixa = c.caixa;
        frota::caixa::FiltroFechamento filtro;
        filtro.empresa = 1;
        filtro.fechamento = 2;
        filtro.usuario = QString(c.usuario).toInt();
        filtro.caixa = QString(c.caixa).toInt();
        dm->Caixa.AbrirFechamento(filtro);
        EXPECT_EQ(linhas(dm->Caixa.ADOQCaixaLancamentos, {"SEQ", "FORMA", "TIPO", "HIST", "DEBITO", "CREDITO"}), c.lancamentos)
            << ctx;
        EXPECT_EQ(linhas(dm->Caixa.ADOQCxFormapag, {"FORMPAGTIPO", "VALOR"}), c.saldos) << ctx;
        EXPECT_EQ(linhas(dm->Caixa.ADOQOcorencia, {"CAIDOC"}), c.ocorrencias) << ctx;
    }
}

TEST_F(Fechamento, TheProcedureChecksItsInputsAndWritesTheFilter)
{
    dm->UsuarioCaixa = "1";
    dm->CodCaixa = "";
    dm->ImprimirDireto = 0;
    dm->ImprimirCaixaFechamento();
    EXPECT_EQ(dm->CodCaixa, "0");
    EXPECT_TRUE(dm->FiltroFechamento.contains("SITUA='F'")) << dm->FiltroFechamento.toStdString();
    EXPECT_FALSE(dm->FiltroFechamento.contains("1")) << "values are bound, never written: " << dm->FiltroFechamento.toStdString();

    for (const char *ruim : {"", "2 OR 1=1", "x"}) {
        dm->CodFechamento = ruim;
        EXPECT_THROW(dm->ImprimirCaixaFechamento(), RecusaImpressao) << ruim;
    }
}

// ---------------------------------------------------------------------------------------------

TEST_F(CaixaTest, VoucherDataComeFromTheEntryAndItsCompany)
{
    lancamento(40, 2, 2, "2024-03-10 09:30:00", "A", {{1, "30.00", "0"}, {2, "45.50", "0"}}, 0, 0, "VENDA", "Venda mista");
    const int empresa = dm->Caixa.AbrirComprovante(40);
    EXPECT_EQ(empresa, 2);
    EXPECT_EQ(linhas(dm->Caixa.ADOQCaixFPG, {"FORMPAGTIPO", "VALOR"}), QStringList({"Cartão|45.5", "Dinheiro|30"}));
    EXPECT_EQ(linhas(dm->Caixa.ADOQCaixaC, {"CAICOD", "CAITIP", "CAIDOC", "HISTORICO", "USUARIO", "EMPCODIGO"}),
              QStringList({"40|VENDA|D40|Venda mista|BRUNO|2"}));
    EXPECT_EQ(dm->Caixa.AbrirComprovante(999), 0);
    EXPECT_TRUE(dm->Caixa.ADOQCaixaC.isEmpty());
    EXPECT_TRUE(dm->Caixa.ADOQCaixFPG.isEmpty());
}

// ---------------------------------------------------------------------------------------------

namespace {

class Extrato : public CaixaTest {
protected:
    Extrato()
    {
        exec("INSERT INTO CLIENTE (CLIECODIGO, CLIENOME) VALUES (7, 'Indicadora'), (31, 'Construtora Horizonte')");
        exec("INSERT INTO TIPO_SAIDA (TIPSAID, TIPSAIDNOME) VALUES (1, 'Venda')");
        exec("INSERT INTO VENDEDOR (VENDEDOR, VENDENOME) VALUES (1, 'Carlos')");
        exec("INSERT INTO PRODUTO (PRODUTO, PRODNOME) VALUES (200, 'Bateria'), (201, 'Lâmpada')");
        exec("INSERT INTO SAIDA (EMPCODIGO, PEDIDO, SAIDATA, CLIECODIGO, SAIDTIP, VENDEDOR, SAIDVALPROD, VALFRETCOB, "
             "TOTSERV, VALJURO, VALDESCADI, VALHAVER, DESCCLIE) VALUES "
             "(1, 11, '2024-03-01', 31, 1, 1, 500.00, 10.00, 0, 0, 5.00, 0, ''), "
             "(1, 12, '2024-03-02', 31, 1, 1, 200.00, 0, 0, 0, 0, 0, 'Obra da Rua 3')");
        exec("INSERT INTO SAIDA_PROD (EMPCODIGO, PEDIDO, ITEM, PRODUTO, SAIDPRODQUANT, SAIDPRODVALUN) VALUES "
             "(1, 11, 1, 200, 1, 450.00), (1, 11, 2, 201, 2, 25.00)");
        exec("INSERT INTO SAIDA_PROD_ENT (EMPCODIGO, PEDIDO, PRODUTO, SAIDPRODQUANT, SAIDPRODVALUN, ITEMD, COMISSINDPAGO) "
             "VALUES (1, 11, 201, 1, 25.00, 1, 1.25)");
        lancamento(90, 1, 1, "2024-03-05 16:00:00", "F", {{1, "0", "33.75"}}, 0, 0, "COMISSÃO", "Pagamento de comissão");
        exec("INSERT INTO COMISSAO_INDICACAO (CODCOM, EMPCOD, CODVEN, DATLAN, USUCOD, CAICOD) VALUES "
             "(1, 1, 7, '2024-03-05 16:00:00', 1, 90), (2, 1, 7, '2024-03-06 10:00:00', 2, NULL)");
        exec("INSERT INTO COMISSAO_INDICACAO_VENDAS (CODCOM, SEQCOM, TIPMOV, EMPSAI, CODSAI, PRODDV, ITEMDV, COMISSIND, "
             "COMISSPG, COMISSINDVAL) VALUES "
             "(1, 1, 'V', 1, 11, NULL, NULL, 25.00, 25.00, 0), "
             "(1, 2, 'E', 1, 12, NULL, NULL, 10.00, 10.00, 0), "
             "(1, 3, 'D', 1, 11, 201, 1, 0, 0, 1.25), "
             "(2, 1, 'V', 1, 12, NULL, NULL, 8.00, 8.00, 0)");
    }
};

} // namespace

TEST_F(Extrato, SalesReturnsAndReturnedItems)
{
    const frota::caixa::CabecalhoExtrato c = dm->Caixa.AbrirExtrato(1);
    EXPECT_TRUE(c.encontrado);
    EXPECT_EQ(c.empresa, "Loja Centro");
    EXPECT_EQ(c.indicador, "7 Indicadora");
    EXPECT_EQ(c.usuario, "ANA");
    EXPECT_EQ(c.lancamento, "90");
    EXPECT_EQ(linhas(dm->Caixa.ADOQExtratoIndicador, {"TIPMOV", "PEDIDO", "TIPSAIDNOME", "CLIENTE", "VLR_PRODUTO",
                                                       "COMISSIND", "COMISSAO"}),
              QStringList({"D|11|DEVOLUÇÃO Venda - Lâmpada|31 - Construtora Horizonte|-25|-1.25|-1.25",
                           "E|12|DEVOLUÇÃO - Venda|0000000031 - Obra da Rua 3|200|10|10",
                           "V|11|Venda|0000000031 - Construtora Horizonte|505|25|25"}));
    EXPECT_EQ(linhas(dm->Caixa.ADOQCaixa, {"CAIDOC", "FORMPAGTIPO", "VALDEBI"}), QStringList({"D90|Dinheiro|33.75"}));
}

TEST_F(Extrato, ACommissionWithoutCashEntryListsNone)
{
    dm->Caixa.AbrirExtrato(1);
    ASSERT_FALSE(dm->Caixa.ADOQCaixa.isEmpty());
    const frota::caixa::CabecalhoExtrato c = dm->Caixa.AbrirExtrato(2);
    EXPECT_EQ(c.lancamento, QString());
    EXPECT_EQ(c.usuario, "BRUNO");
    EXPECT_TRUE(dm->Caixa.ADOQCaixa.active());
    EXPECT_TRUE(dm->Caixa.ADOQCaixa.isEmpty()) << "the previous statement's cash entry stayed";
    EXPECT_EQ(linhas(dm->Caixa.ADOQExtratoIndicador, {"TIPMOV", "PEDIDO"}), QStringList({"V|12"}));

    const frota::caixa::CabecalhoExtrato nenhum = dm->Caixa.AbrirExtrato(99);
    EXPECT_FALSE(nenhum.encontrado);
    EXPECT_TRUE(dm->Caixa.ADOQExtratoIndicador.isEmpty());
}
