// The one-field register dialog on the embedded database: every kind's proposal and insert,
// the cost-centre account, payment conditions, deposit transfer, date entry, and what happens
// when the input or the database says no.

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "fleet/FleetFixture.h"
#include "fleet/UCadGeral.h"
#include "platform/ui/DateBox.h"

using frota::test::FleetFixture;

namespace {

class CadGeralTest : public FleetFixture {
protected:
    void SetUp() override
    {
        FleetFixture::SetUp();
        TipoCadastro.clear();
        CodigoCadastro = 0;
        CadastroGravado = false;
        NomeCadastro.clear();
        TituloCadastro.clear();
        GrupoCadastro.clear();
        GrauCentroCusto = 0;
        ContaCentroCusto.clear();
        EmpresaCadastro.clear();
        PedidoCadastro.clear();
        ProdutoCadastro.clear();
        DataCadastro = QDate();
    }

    void TearDown() override
    {
        dlg.reset();
        FleetFixture::TearDown();
    }

    // Creates the dialog for a kind and shows it, as a caller does.
    TFCadGeral &abrir(const QString &tipo)
    {
        dlg = std::make_unique<TFCadGeral>();
        TipoCadastro = tipo;
        dlg->show();
        processEvents();
        return *dlg;
    }

    std::unique_ptr<TFCadGeral> dlg;
};

// What each kind of the simple registers writes: the table, its code and name columns, and the
// fixed values of the other columns.
struct Especie {
    const char *tipo;
    const char *titulo;
    const char *tabela;
    const char *colunaCodigo;
    const char *colunaNome;
    bool codigoVisivel;
    std::vector<std::pair<const char *, QVariant>> fixos;
};

const std::vector<Especie> &especies()
{
    static const std::vector<Especie> lista = {
        {"MARC", "Cadastro de Marca", "MAQMARCA", "MARCAS", "MARDES", false, {}},
        {"MOD", "Cadastro de Modelo", "MODELOS", "MAQMOD", "MODDES", false, {}},
        {"TIPMAQ", "Cadastro de Tipo de Maquina", "MAQTIP", "MAQTIP", "TIPDES", false, {}},
        {"COR", "Cadastro de ", "MAQCOR", "MAQCOR", "CORDES", false, {}},
        {"SERTIP", "Cadastro de Tipo de Serviço", "SERVICO_TIPO", "SERVTIPC", "SERVTIPN", false, {}},
        {"TEC", "Cadastro de Tecnico", "TECNICO", "TECCOD", "TECNOM", false, {{"ATIVO", "S"}, {"COMISS", 0}}},
        {"OBJM", "Cadastro de Tipo de Ligação", "MARK_TELEMARK_OBJ", "OBJCOD", "OBJNOM", false, {}},
        {"TC", "Cadastro de Cobrança", "COBRANCA", "TIPOC", "COBRANCA", false, {{"RETERNO", "N"}}},
        {"MOT", "Cadastro de Motivos", "MOTIVTEL", "MOTCOD", "MODDES", false, {}},
        {"FAB", "Cadastro de Fabricante", "FABRICANTE", "FABRICANTE", "FABRNOME", false, {}},
        {"TF", "Cadastro de Tipo de Fornecedor", "TIPO_FORN", "TIPOFORN", "TFORNNOME", false,
         {{"TFORNGERACRED", "N"}, {"TFORNPERCTRIB", 0}}},
        {"CLA", "Cadastro de Classificação de Cliente", "CLIENTE_CLASS", "CODCLASS", "DESCLASS", false, {}},
        {"REG", "Cadastro de Região", "REGIAO", "CODREG", "NOMREG", false, {{"VEDREG", 1}}},
        {"GRUP", "Cadastro de Grupo", "GRUPO", "GRUPO", "GRUPNOME", false, {}},
        {"SALT", "Cadastro de Salto", "PRODUTO_SALTO", "CODSAL", "DESSAL", false, {}},
        {"FAM", "Cadastro de Familha", "FAMILHA", "FAMCOD", "FAMNOM", false, {}},
        {"SET", "Cadastro de Setor", "SETOR", "SETOR", "SETORNOME", false, {{"SETIMP", "S"}, {"TERCEIRO", "N"}}},
        {"TIPCON", "Cadastro de Tipo de Contato", "CONTATO_TIPO", "CONTIPCOD", "CONTIPNOM", false, {}},
        {"CONCLU", "Cadastro de Conclusão", "ACOMPANHAMENTO_STATUS", "STACOD", "STANOM", false, {{"CONCLU", "C"}}},
        {"TIPCOM", "Cadastro de Tipo", "ACOMPANHAMENTO_TIPO", "TIPCOD", "TIPNOM", false, {}},
        {"TIPOPC", "Cadastro de Tipo de Opcional", "PRODUTO_OPCIONAL_TIPO", "TIPCOD", "TIPDES", false, {}},
        {"COLECAO", "Cadastro de ", "COLECAO", "CODCOL", "NOMCOL", false, {}},
        {"APL", "Cadastro de Aplicação", "PRODUTO_APLICACAO", "CODAPL", "DESAPL", false, {}},
        {"CARGO", "Cadastro Geral", "FOLHA_CARGO", "CODCARGO", "NOMECARGO", true, {{"INSALUBRIDADE", "N"}}},
    };
    return lista;
}

} // namespace

TEST_F(CadGeralTest, EveryKindProposesTheNextCodeAndInsertsTheRow)
{
    for (const Especie &e : especies()) {
        SCOPED_TRACE(e.tipo);
        const QString tabela = QString::fromLatin1(e.tabela);
        const QString colCodigo = QString::fromLatin1(e.colunaCodigo);
        const QString colNome = QString::fromLatin1(e.colunaNome);

        // Empty table: the first code is 1.
        TFCadGeral &d = abrir(QString::fromLatin1(e.tipo));
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8(e.titulo));
        EXPECT_EQ(d.ItemCodigo->isVisibleTo(&d), e.codigoVisivel);
        EXPECT_TRUE(d.ItemNome->isVisibleTo(&d));
        EXPECT_FALSE(d.ItemDias->isVisibleTo(&d));
        EXPECT_FALSE(d.ItemDeposito->isVisibleTo(&d));
        EXPECT_FALSE(d.ItemData->isVisibleTo(&d));
        if (QLatin1String(e.tipo) != QLatin1String("COLECAO")) {
            EXPECT_EQ(CodigoCadastro, 1);
            EXPECT_EQ(d.Edit1->text(), "1");
            EXPECT_TRUE(d.Edit1->isReadOnly());
        }
        d.Edit2->setText(QStringLiteral("Primeiro"));
        d.SBGravar->click();
        ASSERT_TRUE(CadastroGravado) << ui->lastMessage().toStdString();
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(NomeCadastro, "Primeiro");
        EXPECT_EQ(count(tabela), 1);
        EXPECT_EQ(db->value(QStringLiteral("select %1 from %2 where %3 = ?").arg(colNome, tabela, colCodigo),
                            {CodigoCadastro}).toString(),
                  "Primeiro");
        for (const auto &[coluna, valor] : e.fixos)
            EXPECT_EQ(db->value(QStringLiteral("select %1 from %2").arg(QString::fromLatin1(coluna), tabela))
                          .toString(),
                      valor.toString())
                << coluna;

        // With rows: the highest code plus one.
        db->exec(QStringLiteral("delete from %1").arg(tabela));
        db->exec(QStringLiteral("insert into %1 (%2, %3) values (41, 'x'), (7, 'y')").arg(tabela, colCodigo, colNome));
        abrir(QString::fromLatin1(e.tipo));
        if (QLatin1String(e.tipo) != QLatin1String("COLECAO")) {
            EXPECT_EQ(CodigoCadastro, 42);
        }
        dlg->Edit2->setText(QStringLiteral("Segundo"));
        dlg->SBGravar->click();
        ASSERT_TRUE(CadastroGravado);
        EXPECT_EQ(CodigoCadastro, 42);
        EXPECT_EQ(db->value(QStringLiteral("select %1 from %2 where %3 = 42").arg(colNome, tabela, colCodigo))
                      .toString(),
                  "Segundo");
        EXPECT_TRUE(ui->messages.empty()) << ui->lastMessage().toStdString();
    }
}

TEST_F(CadGeralTest, EveryKindOfTheTableIsKnown)
{
    // The thirty kinds; a caller's misspelt kind is refused (below).
    const QStringList tipos = {"BANC", "MARC", "MOD", "TIPMAQ", "COR", "SERTIP", "TEC", "OBJM", "TC", "MOT",
                               "FAB", "TF", "CLA", "REG", "GRUP", "SGRUP", "SALT", "FAM", "SET", "CENTCUST",
                               "TIPCON", "CONCLU", "TIPCOM", "TIPOPC", "COLECAO", "APL", "CARGO", "COND",
                               "TRASFD", "DATALT"};
    for (const QString &t : tipos) {
        SCOPED_TRACE(t.toStdString());
        GrupoCadastro = QStringLiteral("1");
        abrir(t);
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_TRUE(ui->messages.empty()) << ui->lastMessage().toStdString();
        dlg->SBCancelar->click();
        EXPECT_FALSE(CadastroGravado);
    }
}

TEST_F(CadGeralTest, CancelWritesNothingAndKeepsTheProposal)
{
    db->exec("insert into MAQMARCA (MARCAS, MARDES) values (4, 'Fiat')");
    abrir("MARC");
    dlg->Edit2->setText("Volvo");
    dlg->SBCancelar->click();
    EXPECT_FALSE(CadastroGravado);
    EXPECT_EQ(CodigoCadastro, 5);
    EXPECT_EQ(count("MAQMARCA"), 1);
    EXPECT_FALSE(dlg->isVisible());
}

TEST_F(CadGeralTest, NamesAreStoredExactlyAsTyped)
{
    for (const QString &nome : {QStringLiteral("Pão d'Água"), QStringLiteral("'"), QString(), QStringLiteral("  ")}) {
        SCOPED_TRACE(nome.toStdString());
        abrir("MOD");
        dlg->Edit2->setText(nome);
        dlg->SBGravar->click();
        ASSERT_TRUE(CadastroGravado);
        const QVariant gravado = db->value("select MODDES from MODELOS where MAQMOD = ?", {CodigoCadastro});
        EXPECT_FALSE(gravado.isNull());
        EXPECT_EQ(gravado.toString(), nome);
    }
}

TEST_F(CadGeralTest, EnterInTheNameBoxConfirms)
{
    abrir("COR");
    dlg->Edit2->setText("Azul");
    press(dlg->Edit2, Qt::Key_Return);
    EXPECT_TRUE(CadastroGravado);
    EXPECT_EQ(db->value("select CORDES from MAQCOR where MAQCOR = 1").toString(), "Azul");
    EXPECT_EQ(count("MAQCOR"), 1);   // once, not twice
    EXPECT_TRUE(ui->messages.empty());
}

TEST_F(CadGeralTest, ShowingAgainStartsOver)
{
    abrir("MARC");
    dlg->Edit2->setText("Scania");
    dlg->SBGravar->click();
    ASSERT_TRUE(CadastroGravado);
    // The same dialog shown again: not yet recorded, empty name, the next code.
    dlg->show();
    processEvents();
    EXPECT_FALSE(CadastroGravado);
    EXPECT_TRUE(dlg->Edit2->text().isEmpty());
    EXPECT_EQ(CodigoCadastro, 2);
}

TEST_F(CadGeralTest, ColourCaptionTakesTheCallersTitle)
{
    TituloCadastro = QStringLiteral("Cor do Veiculo");
    abrir("COR");
    EXPECT_EQ(dlg->windowTitle(), "Cadastro de Cor do Veiculo");
    TituloCadastro.clear();
    abrir("COR");
    EXPECT_EQ(dlg->windowTitle(), "Cadastro de ");
}

TEST_F(CadGeralTest, BankKeepsTheCallersNumber)
{
    db->exec("insert into BANCO (BANCO, BANCNOME) values (999, 'x')");
    CodigoCadastro = 341;
    abrir("BANC");
    EXPECT_EQ(dlg->windowTitle(), "Cadastro de Banco");
    EXPECT_TRUE(dlg->ItemCodigo->isVisibleTo(dlg.get()));
    EXPECT_EQ(dlg->Edit1->text(), "341");
    EXPECT_TRUE(dlg->Edit1->isReadOnly());
    dlg->Edit2->setText("Itaú");
    dlg->SBGravar->click();
    ASSERT_TRUE(CadastroGravado);
    EXPECT_EQ(CodigoCadastro, 341);
    EXPECT_EQ(db->value("select BANCNOME from BANCO where BANCO = 341").toString(), "Itaú");
}

TEST_F(CadGeralTest, SubgroupsAreNumberedWithinTheirGroup)
{
    db->exec("insert into SUBGRUPO (GRUPO, SUBGRUPO, SUBGNOME) values (1, 9, 'a'), (2, 3, 'b')");
    GrupoCadastro = QStringLiteral("2");
    abrir("SGRUP");
    EXPECT_EQ(dlg->windowTitle(), "Cadastro de SubGrupo");
    EXPECT_EQ(CodigoCadastro, 4);
    dlg->Edit2->setText("Parafusos");
    dlg->SBGravar->click();
    ASSERT_TRUE(CadastroGravado);
    EXPECT_EQ(db->value("select SUBGNOME from SUBGRUPO where GRUPO = 2 and SUBGRUPO = 4").toString(), "Parafusos");

    GrupoCadastro = QStringLiteral("5");
    abrir("SGRUP");
    EXPECT_EQ(CodigoCadastro, 1);
}

TEST_F(CadGeralTest, SubgroupWithoutAGroupIsRefused)
{
    for (const char *grupo : {"", "abc", "1;delete from GRUPO"}) {
        SCOPED_TRACE(grupo);
        ui->clear();
        GrupoCadastro = QString::fromLatin1(grupo);
        abrir("SGRUP");
        EXPECT_FALSE(ui->messages.empty());
        EXPECT_FALSE(dlg->isVisible());
        dlg->Edit2->setText("x");
        dlg->SBGravarClick();
        EXPECT_FALSE(CadastroGravado);
        EXPECT_EQ(count("SUBGRUPO"), 0);
    }
}

TEST_F(CadGeralTest, CostCentreAccountIsZeroFilledByLevel)
{
    db->exec("insert into PARAMPROG (EMPCODIGO, QGRAU) values (1, 3), (2, 4)");
    db->exec("insert into CENTRO_CUSTO (CONTCENT, NOMECENT, GRAUCENT, RECECENT, QUANT) values "
             "('00006', 'a', 3, 'S', 6), ('006', 'b', 2, 'S', 6), ('020', 'c', 1, 'S', 20)");
    struct Caso {
        int grau;
        const char *conta;
    };
    for (const Caso c : {Caso{3, "00007"}, Caso{2, "007"}, Caso{1, "021"}}) {
        SCOPED_TRACE(c.grau);
        GrauCentroCusto = c.grau;
        abrir("CENTCUST");
        EXPECT_EQ(dlg->windowTitle(), "Cadastro de Centro de Custo");
        EXPECT_TRUE(dlg->ItemCodigo->isVisibleTo(dlg.get()));
        EXPECT_TRUE(dlg->Edit1->isReadOnly());
        EXPECT_EQ(dlg->Edit1->text(), c.conta);
        dlg->Edit2->setText("Oficina");
        dlg->SBGravar->click();
        ASSERT_TRUE(CadastroGravado);
        EXPECT_EQ(ContaCentroCusto, c.conta);
        EXPECT_EQ(db->value("select CONTCENT from CENTRO_CUSTO where GRAUCENT = ? and QUANT = ?",
                            {c.grau, CodigoCadastro}).toString(),
                  c.conta);
        EXPECT_EQ(db->value("select RECECENT from CENTRO_CUSTO where CONTCENT = ?", {c.conta}).toString(), "S");
    }
    // Another company with a deeper account level: level 3 is no longer the deepest.
    CodEmpresa = 2;
    GrauCentroCusto = 3;
    abrir("CENTCUST");
    EXPECT_EQ(dlg->Edit1->text(), "008");
    // A company without parameters has level 0.
    CodEmpresa = 9;
    GrauCentroCusto = 0;
    abrir("CENTCUST");
    EXPECT_EQ(dlg->grauEmpresa(), 0);
    EXPECT_EQ(dlg->Edit1->text(), "00001");
}

TEST_F(CadGeralTest, PaymentConditionWithThreeInstallments)
{
    abrir("COND");
    EXPECT_EQ(dlg->windowTitle(), "Cadastro de Condição de Pagto");
    EXPECT_FALSE(dlg->ItemCodigo->isVisibleTo(dlg.get()));
    EXPECT_FALSE(dlg->ItemNome->isVisibleTo(dlg.get()));
    EXPECT_TRUE(dlg->ItemDias->isVisibleTo(dlg.get()));
    EXPECT_TRUE(dlg->ItemJuros->isVisibleTo(dlg.get()));
    EXPECT_EQ(dlg->Edit13->text(), "0");
    dlg->cxCurrencyEdit[0]->setText("30");
    dlg->cxCurrencyEdit[1]->setText("60");
    dlg->cxCurrencyEdit[2]->setText("90");
    dlg->Edit13->clear();
    dlg->SBGravar->click();
    ASSERT_TRUE(CadastroGravado) << ui->lastMessage().toStdString();
    EXPECT_EQ(CodigoCadastro, 1);
    EXPECT_EQ(db->value("select CONDPAGDESC from CONDPAG where CONDPAG = 1").toString(), "30/60/90 Dias");
    EXPECT_EQ(db->value("select CONDPAGJURO from CONDPAG where CONDPAG = 1").toDouble(), 0.0);
    EXPECT_FALSE(db->value("select CONDPAGJURO from CONDPAG where CONDPAG = 1").isNull());
    EXPECT_EQ(count("PRAZOPAG", "CONDPAG = 1"), 3);
    for (int parcela = 1; parcela <= 3; ++parcela)
        EXPECT_EQ(db->value("select PRAZPAGDIAS from PRAZOPAG where CONDPAG = 1 and PRAZPAGPARC = ?", {parcela})
                      .toInt(),
                  30 * parcela);
}

TEST_F(CadGeralTest, PaymentConditionStartingAtTheSecondBox)
{
    db->exec("insert into CONDPAG (CONDPAG, CONDPAGDESC, CONDPAGJURO) values (4, 'À vista', 0)");
    abrir("COND");
    EXPECT_EQ(CodigoCadastro, 5);
    dlg->cxCurrencyEdit[1]->setText("30");
    dlg->Edit13->setText("2,5");
    dlg->SBGravar->click();
    ASSERT_TRUE(CadastroGravado);
    EXPECT_EQ(db->value("select CONDPAGDESC from CONDPAG where CONDPAG = 5").toString(), "/30 Dias");
    EXPECT_EQ(db->value("select CONDPAGJURO from CONDPAG where CONDPAG = 5").toString(), "2.5");
    EXPECT_EQ(count("PRAZOPAG", "CONDPAG = 5"), 1);
    EXPECT_EQ(db->value("select PRAZPAGPARC from PRAZOPAG where CONDPAG = 5").toInt(), 2);
    EXPECT_EQ(db->value("select PRAZPAGDIAS from PRAZOPAG where CONDPAG = 5").toInt(), 30);
}

TEST_F(CadGeralTest, PaymentDaysMustBeWholeNumbers)
{
    for (const char *dias : {"abc", "1,5", "-30", "30;", "1e3"}) {
        SCOPED_TRACE(dias);
        ui->clear();
        abrir("COND");
        dlg->cxCurrencyEdit[0]->setText("30");
        dlg->cxCurrencyEdit[2]->setText(QString::fromLatin1(dias));
        dlg->SBGravar->click();
        EXPECT_FALSE(CadastroGravado);
        EXPECT_TRUE(dlg->isVisible());
        ASSERT_EQ(ui->messages.size(), 1u);
        EXPECT_TRUE(ui->lastMessage().contains("3ª parcela")) << ui->lastMessage().toStdString();
        EXPECT_EQ(count("CONDPAG"), 0);
        EXPECT_EQ(count("PRAZOPAG"), 0);
        // Corrected, the same dialog writes.
        dlg->cxCurrencyEdit[2]->setText(" 90 ");
        dlg->SBGravar->click();
        EXPECT_TRUE(CadastroGravado);
        EXPECT_EQ(db->value("select CONDPAGDESC from CONDPAG").toString(), "30/90 Dias");
        db->exec("delete from PRAZOPAG; delete from CONDPAG");
    }
}

TEST_F(CadGeralTest, InterestMustBeANumber)
{
    abrir("COND");
    dlg->cxCurrencyEdit[0]->setText("30");
    dlg->Edit13->setText("dois");
    dlg->SBGravar->click();
    EXPECT_FALSE(CadastroGravado);
    EXPECT_EQ(ui->lastMessage(), "A taxa de juros deve ser um número!");
    EXPECT_EQ(count("CONDPAG"), 0);
}

TEST_F(CadGeralTest, PaymentConditionIsWrittenWholeOrNotAtAll)
{
    abrir("COND");
    ASSERT_EQ(CodigoCadastro, 1);
    // Meanwhile another workstation left an installment 2 of condition 1 behind.
    db->exec("insert into PRAZOPAG (CONDPAG, PRAZPAGPARC, PRAZPAGDIAS) values (1, 2, 45)");
    dlg->cxCurrencyEdit[0]->setText("30");
    dlg->cxCurrencyEdit[1]->setText("60");
    dlg->SBGravar->click();
    EXPECT_FALSE(CadastroGravado);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_FALSE(ui->messages.empty());
    EXPECT_EQ(count("CONDPAG"), 0);
    EXPECT_EQ(count("PRAZOPAG"), 1);
}

TEST_F(CadGeralTest, CodeTakenByAnotherWorkstation)
{
    abrir("MARC");
    ASSERT_EQ(CodigoCadastro, 1);
    dlg->Edit2->setText("Volvo");
    // Another workstation registers code 1 before this one confirms.
    db->exec("insert into MAQMARCA (MARCAS, MARDES) values (1, 'Scania')");
    dlg->SBGravar->click();
    EXPECT_FALSE(CadastroGravado);
    EXPECT_TRUE(dlg->isVisible());
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_TRUE(ui->lastMessage().contains("outra estação")) << ui->lastMessage().toStdString();
    EXPECT_EQ(db->value("select MARDES from MAQMARCA where MARCAS = 1").toString(), "Scania");
    EXPECT_EQ(count("MAQMARCA"), 1);
    // The next free code is proposed; confirming again writes it.
    EXPECT_EQ(CodigoCadastro, 2);
    EXPECT_EQ(dlg->Edit2->text(), "Volvo");
    dlg->SBGravar->click();
    EXPECT_TRUE(CadastroGravado);
    EXPECT_EQ(db->value("select MARDES from MAQMARCA where MARCAS = 2").toString(), "Volvo");
}

TEST_F(CadGeralTest, CostCentreTakenByAnotherWorkstation)
{
    db->exec("insert into PARAMPROG (EMPCODIGO, QGRAU) values (1, 2)");
    GrauCentroCusto = 2;
    abrir("CENTCUST");
    ASSERT_EQ(dlg->Edit1->text(), "00001");
    db->exec("insert into CENTRO_CUSTO (CONTCENT, NOMECENT, GRAUCENT, RECECENT, QUANT) values ('00001', 'x', 2, 'S', 1)");
    dlg->Edit2->setText("Frota");
    dlg->SBGravar->click();
    EXPECT_FALSE(CadastroGravado);
    EXPECT_EQ(dlg->Edit1->text(), "00002");
    dlg->SBGravar->click();
    EXPECT_TRUE(CadastroGravado);
    EXPECT_EQ(ContaCentroCusto, "00002");
    EXPECT_EQ(count("CENTRO_CUSTO"), 2);
}

TEST_F(CadGeralTest, DatabaseGivenCodesAreReportedBack)
{
    // The highest codes were deleted: the database does not give them again, so the proposal
    // (highest existing code plus one) differs from the code the row gets.
    db->exec("insert into SETOR (SETOR, SETORNOME) values (5, 'a')");
    db->exec("delete from SETOR");
    db->exec("insert into PRODUTO_OPCIONAL_TIPO (TIPCOD, TIPDES) values (8, 'b')");
    db->exec("delete from PRODUTO_OPCIONAL_TIPO");
    db->exec("insert into COLECAO (CODCOL, NOMCOL) values (3, 'c')");
    db->exec("delete from COLECAO");
    struct Caso {
        const char *tipo, *tabela, *codigo, *nome;
        int esperado;
    };
    for (const Caso c : {Caso{"SET", "SETOR", "SETOR", "SETORNOME", 6},
                         Caso{"TIPOPC", "PRODUTO_OPCIONAL_TIPO", "TIPCOD", "TIPDES", 9},
                         Caso{"COLECAO", "COLECAO", "CODCOL", "NOMCOL", 4}}) {
        SCOPED_TRACE(c.tipo);
        abrir(c.tipo);
        dlg->Edit2->setText("Novo");
        dlg->SBGravar->click();
        ASSERT_TRUE(CadastroGravado);
        EXPECT_EQ(CodigoCadastro, c.esperado);
        EXPECT_EQ(db->value(QStringLiteral("select %1 from %2 where %3 = ?")
                                .arg(QLatin1String(c.nome), QLatin1String(c.tabela), QLatin1String(c.codigo)),
                            {CodigoCadastro})
                      .toString(),
                  "Novo");
    }
}

TEST_F(CadGeralTest, DepositTransfer)
{
    db->exec("insert into DEPOSITO (DEPOSITO, DEPONOME) values (1, 'Loja'), (2, 'Central'), (3, 'Avaria')");
    db->exec("insert into SAIDA_PROD (EMPCODIGO, PEDIDO, ITEM, PRODUTO, DEPOSITO) values "
             "(1, 100, 1, 55, 1), (1, 100, 2, 56, 1), (2, 100, 1, 55, 1)");
    EmpresaCadastro = "1";
    PedidoCadastro = "100";
    ProdutoCadastro = "55";
    abrir("TRASFD");
    EXPECT_EQ(dlg->windowTitle(), "Transferencia de Deposito");
    EXPECT_TRUE(dlg->ItemDeposito->isVisibleTo(dlg.get()));
    EXPECT_FALSE(dlg->ItemNome->isVisibleTo(dlg.get()));
    EXPECT_FALSE(dlg->ItemCodigo->isVisibleTo(dlg.get()));
    ASSERT_EQ(dlg->cxLookupComboBox1->count(), 3);
    EXPECT_EQ(dlg->cxLookupComboBox1->itemText(0), "Avaria");
    EXPECT_EQ(dlg->cxLookupComboBox1->itemText(1), "Central");

    // No deposit chosen: refused, the dialog stays open.
    dlg->SBGravar->click();
    EXPECT_FALSE(CadastroGravado);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(ui->lastMessage(), "O Deposito de destino deve ser informada!");
    EXPECT_EQ(count("SAIDA_PROD", "DEPOSITO = 1"), 3);

    dlg->cxLookupComboBox1->setCurrentIndex(1);   // Central
    press(dlg->cxLookupComboBox1, Qt::Key_Return);
    EXPECT_TRUE(CadastroGravado);
    EXPECT_EQ(db->value("select DEPOSITO from SAIDA_PROD where EMPCODIGO = 1 and PEDIDO = 100 and ITEM = 1").toInt(), 2);
    EXPECT_EQ(count("SAIDA_PROD", "DEPOSITO = 1"), 2);
}

TEST_F(CadGeralTest, DepositTransferOfAMissingItem)
{
    db->exec("insert into DEPOSITO (DEPOSITO, DEPONOME) values (1, 'Loja')");
    EmpresaCadastro = "1";
    PedidoCadastro = "7";
    ProdutoCadastro = "55";
    abrir("TRASFD");
    dlg->cxLookupComboBox1->setCurrentIndex(0);
    dlg->SBGravar->click();
    EXPECT_FALSE(CadastroGravado);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_FALSE(ui->messages.empty());

    ProdutoCadastro = "x";
    ui->clear();
    dlg->SBGravar->click();
    EXPECT_FALSE(CadastroGravado);
    EXPECT_FALSE(ui->messages.empty());
}

TEST_F(CadGeralTest, WriteOffDate)
{
    abrir("DATALT");
    EXPECT_EQ(dlg->windowTitle(), "Data da Baixa");
    EXPECT_TRUE(dlg->ItemData->isVisibleTo(dlg.get()));
    EXPECT_FALSE(dlg->ItemNome->isVisibleTo(dlg.get()));
    EXPECT_EQ(dlg->cxDateEdit1->text(), QDate::currentDate().toString("dd/MM/yyyy"));

    dlg->cxDateEdit1->clear();
    dlg->SBGravar->click();
    EXPECT_FALSE(CadastroGravado);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(ui->lastMessage(), "A data deve ser informada!");

    dlg->cxDateEdit1->setText("31/02/2024");
    dlg->SBGravar->click();
    EXPECT_FALSE(CadastroGravado);
    EXPECT_EQ(ui->messages.size(), 2u);

    dlg->cxDateEdit1->setText("15/03/2024");
    press(dlg->cxDateEdit1, Qt::Key_Return);
    EXPECT_TRUE(CadastroGravado);
    EXPECT_EQ(DataCadastro, QDate(2024, 3, 15));
}

TEST_F(CadGeralTest, UnknownKindIsRefused)
{
    for (const char *tipo : {"XYZ", "marc", ""}) {
        SCOPED_TRACE(tipo);
        ui->clear();
        abrir(tipo);
        ASSERT_EQ(ui->messages.size(), 1u);
        EXPECT_EQ(ui->messages[0].icon, frota::ui::MsgIcon::Error);
        EXPECT_FALSE(dlg->isVisible());
        EXPECT_EQ(dlg->windowTitle(), "Cadastro Geral");
        dlg->Edit2->setText("x");
        dlg->SBGravarClick();
        EXPECT_FALSE(CadastroGravado);
        EXPECT_EQ(count("MAQMARCA"), 0);
    }
}

TEST_F(CadGeralTest, ShownModallyThroughTheUiServices)
{
    // The caller's way: create, set the kind, show modally, read the outputs, free.
    ui->onDialog = [](QDialog *d) {
        auto *cad = static_cast<TFCadGeral *>(d);
        cad->show();
        cad->Edit2->setText("Prata");
        cad->SBGravar->click();
        return d->result();
    };
    auto *dialogo = new TFCadGeral();
    EXPECT_EQ(FCadGeral, dialogo);
    TipoCadastro = "COR";
    frota::ui::services().execDialog(dialogo);
    delete dialogo;
    EXPECT_EQ(FCadGeral, nullptr);
    EXPECT_TRUE(CadastroGravado);
    EXPECT_EQ(CodigoCadastro, 1);
    EXPECT_EQ(NomeCadastro, "Prata");
}
