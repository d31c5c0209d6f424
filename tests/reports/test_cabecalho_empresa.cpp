// The company header of the reports (ADOQEmpresa, pipeline "DBPiEmpresa") holds the company the
// user works for whenever a report prints: loading the user's companies and choosing another
// one both refresh it, so windows that print without opening it themselves head their reports
// with the right company.

#include <gtest/gtest.h>
#include <memory>
#include <QStringList>

#include "Padrao/ContextoLogin.h"
#include "Padrao/UDM1.h"
#include "Padrao/UFunctions.h"
#include "platform/print/PrinterSystem.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/Report.h"
#include "platform/ui/UiServices.h"
#include "reports/UDMPrint.h"
#include "support/DataModuleFixture.h"

namespace {

std::string S(const QString &s) { return s.toStdString(); }

class CabecalhoEmpresa : public ::testing::Test, protected frota::test::DataModuleFixture {
protected:
    void SetUp() override
    {
        db.exec("INSERT INTO EMPRESA (EMPCODIGO, EMPFANTASIA, PRIMARIA, EMPCIDADE) VALUES "
                "(1, 'Matriz Transportes', 'S', 'Curitiba'), (2, 'Filial Cascavel', 'N', 'Cascavel'), "
                "(3, 'Outra Empresa', 'N', 'Londrina')");
        db.exec("INSERT INTO USUARIO_EMPRESA (USUCOD, EMPCODIGO) VALUES (7, 1), (7, 2)");
        CodUsuario = 7;
        dmPrint = std::make_unique<TDMPrint>();
    }
    void TearDown() override { dmPrint.reset(); }

    // The trade name a report prints in its header: laid out from the module's pipeline.
    QString nomeImpresso()
    {
        const QString json = QStringLiteral(R"({"name":"frota","caption":"Relatorio de Frota","dataPipeline":"P",
            "title":{"height":10,"components":[
              {"type":"dbText","name":"ppDBText9","pipeline":"DBPiEmpresa","field":"EMPFANTASIA","left":100,"width":90,"height":6}]},
            "detail":{"height":6,"components":[{"type":"dbText","name":"n","field":"N","left":0,"width":80,"height":6}]}})");
        QString erro;
        auto rep = frota::report::Report::fromJson(json.toUtf8(), &erro);
        EXPECT_TRUE(rep) << S(erro);
        if (!rep)
            return QString();
        auto p = std::make_shared<frota::report::MemoryPipeline>(QStringLiteral("P"), QStringList{QStringLiteral("N")});
        p->addRow({QStringLiteral("ABC1D23")});
        rep->addPipeline(p);
        rep->addPipeline(dmPrint->ppDBPiEmpresa);
        QStringList textos;
        for (const auto &page : rep->layout().pages) {
            for (const auto &item : page.items) {
                if (item.text != QLatin1String("ABC1D23"))
                    textos << item.text;
            }
        }
        return textos.join(QLatin1Char('|'));
    }

    frota::print::FakePrinterSystem impressoras;
    std::unique_ptr<TDMPrint> dmPrint;
};

} // namespace

TEST_F(CabecalhoEmpresa, FollowsTheCurrentCompany)
{
    // Before any company is chosen the header is empty.
    EXPECT_EQ(dmPrint->ppDBPiEmpresa->rowCount(), 0);
    EXPECT_EQ(S(nomeImpresso()), "");

    // Lojas: the companies are loaded (main window shown, logoff); Empresa: the user picks a
    // company in the box, which makes it current and loads it.
    enum Passo { Lojas, Empresa };
    const struct {
        const char *nome;
        Passo passo;
        int argumento;
        bool carregada;   // CarregarEmpresa's answer
        const char *cabecalho;
    } casos[] = {
        {"companies loaded without a company: the primary one", Lojas, 0, true, "Matriz Transportes"},
        {"companies loaded for company 2", Lojas, 2, true, "Filial Cascavel"},
        {"another company picked", Empresa, 1, true, "Matriz Transportes"},
        {"a company that does not exist leaves the header", Empresa, 99, false, "Matriz Transportes"},
        {"a third company picked", Empresa, 3, true, "Outra Empresa"},
        {"companies loaded again after a logoff", Lojas, 2, true, "Filial Cascavel"},
    };
    for (const auto &c : casos) {
        if (c.passo == Lojas) {
            EXPECT_EQ(CarregarLojas(c.argumento), 2) << c.nome;
            EXPECT_EQ(CodEmpresa, c.argumento < 1 ? 1 : c.argumento) << c.nome;
        } else {
            CodEmpresa = c.argumento;
            EXPECT_EQ(CarregarEmpresa(QString::number(c.argumento)), c.carregada) << c.nome;
        }
        EXPECT_EQ(S(dmPrint->ppDBPiEmpresa->text(QStringLiteral("EMPFANTASIA"))), c.cabecalho) << c.nome;
        EXPECT_EQ(S(nomeImpresso()), c.cabecalho) << c.nome;
        // Left as between prints: the report connection disconnected.
        EXPECT_FALSE(dmPrint->ADOCRelatorio.connected()) << c.nome;
    }
}

TEST_F(CabecalhoEmpresa, WithoutTheReportModuleCompaniesStillLoad)
{
    dmPrint.reset();
    EXPECT_EQ(CarregarLojas(0), 2);
    EXPECT_EQ(CodEmpresa, 1);
    EXPECT_TRUE(CarregarEmpresa(QStringLiteral("2")));
    EXPECT_EQ(S(NomeFantasia), "Filial Cascavel");
}
