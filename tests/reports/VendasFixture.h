#pragma once
// A report module on a small sale database, for the tests of the sale documents: two companies
// with their walk-in customers, a registered customer with two addresses and two phones, a
// company customer, a seller, an external seller and a customer who refers sales, and sale 100
// of company 1; the login company is 1 and the module inputs point at sale 100.

#include "Padrao/ContextoLogin.h"
#include "ReportsFixture.h"
#include "reports/RecusaImpressao.h"

namespace frota::test {

inline std::string S(const QString &s) { return s.toStdString(); }

inline frota::Currency C(const char *text) { return *frota::Currency::parse(QString::fromLatin1(text)); }

// Two companies, each with its walk-in customer; a registered customer with two addresses and
// two phones; a seller, an external seller and a customer who refers sales; sale 100 of
// company 1 to the registered customer.
class DadosVenda : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        modulo();
        exec("INSERT INTO EMPRESA (EMPCODIGO, EMPFANTASIA, EMPCIDADE, EMPUF) VALUES (1, 'LOJA UM', 'Campinas', 'SP'),"
             " (2, 'LOJA DOIS', 'Curitiba', 'PR')");
        exec("INSERT INTO PARAMPROG (EMPCODIGO, CLIENT) VALUES (1, 10), (2, 20)");
        exec("INSERT INTO CLIENTE (CLIECODIGO, CLIENOME, CLIEENDERECO, CLIEBAIRRO, CLIECIDADE, CLIEUF, CLIECEP, COMPEND,"
             " PONTREF, CLIEFISIJUR, CLIECNPJ, CLIECPF) VALUES"
             " (10, 'CONSUMIDOR', 'Rua Consumidor, 1', 'B1', 'Cidade Consumidor', 'MG', '30000-000', 'C1', 'R1', 'F', '', ''),"
             " (20, 'CONSUMIDOR DOIS', 'Rua Dois, 2', 'B2', 'Cidade Dois', 'PR', '80000-000', '', '', 'F', '', ''),"
             " (30, 'MARIA LIMA', 'Rua do Cadastro, 30', 'Centro', 'Sorocaba  ', 'SP', '18000-000', 'Casa', 'Praça', 'F',"
             "  '', '123.456.789-09'),"
             " (40, 'OFICINA BOA VIAGEM', '', '', '', '', '', '', '', 'J', '11.222.333/0001-81', ''),"
             " (8, 'CLIENTE QUE INDICA', '', '', '', '', '', '', '', 'F', '', '')");
        exec("INSERT INTO MUNICIPIOS (CODIGO, MUNICIPIO) VALUES (1, 'Jundiaí')");
        exec("INSERT INTO CLIENTE_ENDERECO (CLIECODIGO, SEGEND, ENDERE, NUMERO, BAIRRO, CIDADE, ENDUF, CEP, COMPLE, REFERE)"
             " VALUES (30, 1, 'Rua Um', '11', 'Vila Um', 1, 'SP', '13200-000', 'Ap 1', 'Mercado'),"
             " (30, 2, 'Rua Entrega', '22', 'Vila Dois', 1, 'SP', '13201-000', 'Fundos', 'Igreja')");
        exec("INSERT INTO CLIENTE_FONE (CLIECODIGO, SEQFON, FONE) VALUES (30, 1, '(15) 99999-0001'), (30, 2, '(15) 3222-0002')");
        exec("INSERT INTO TIPO_SAIDA (TIPSAID, TIPSAIDNOME) VALUES (1, 'Orçamento de serviço')");
        exec("INSERT INTO VENDEDOR (VENDEDOR, VENDENOME) VALUES (7, 'ANA VENDEDORA')");
        exec("INSERT INTO VENDEDOR_EXTERNO (VENDEXTR, VENDNOME) VALUES (8, 'PAULO EXTERNO')");
        venda(1, 100, 30);
        CodEmpresa = 1;
        dm->CodEmpresaRelatorio = QStringLiteral("1");
        dm->CodPedido = QStringLiteral("100");
    }

    void venda(int empresa, int pedido, int cliente, const QString &extra = QString())
    {
        exec(QStringLiteral("INSERT INTO SAIDA (EMPCODIGO, PEDIDO, SAIDATA, CLIECODIGO, SAIDTIP, VENDEDOR, VENDEXTR, SAIDVALPROD,"
                            " VALFRETCOB, TOTSERV, VALJURO, VALDESCADI, VALHAVER, DATPROG, QVIAS, VENDSTAT)"
                            " VALUES (?, ?, '2024-03-09 14:05:07', ?, 1, 7, 8, 100, 10, 20, 1.5, 5, 3, '2024-03-05 09:00:00',"
                            " 3, 'S')"),
             {empresa, pedido, cliente});
        if (!extra.isEmpty())
            exec(extra);
    }

    void parametro(int numero, const char *abilit, const char *valor = "0")
    {
        exec("DELETE FROM PARAM_SISTEM WHERE EMP=1 AND CODIGO=?", {numero});
        exec("INSERT INTO PARAM_SISTEM (EMP, CODIGO, ABILIT, VALOR) VALUES (1, ?, ?, ?)",
             {numero, QString::fromLatin1(abilit), QString::fromLatin1(valor)});
    }

    QString h(const char *campo) { return dm->ADOQVendas.texto(QString::fromLatin1(campo)); }

    // The message of the refusal, or empty when the opener ran.
    template <typename F>
    QString recusa(F &&abrir)
    {
        try {
            abrir();
            return {};
        } catch (const RecusaImpressao &e) {
            return e.mensagem();
        }
    }
};

} // namespace frota::test
