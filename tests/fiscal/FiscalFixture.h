#pragma once
// The fiscal module on a fresh embedded database: DM1, DMPrint and DMS1 as the program creates
// them, one company with its fiscal settings (certificate of the test authority, homologation,
// São Paulo), invoices inserted by the tests, and a simulated authority on the loopback address
// with the endpoint table of the application folder pointing at it.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "fiscal/UDMS1.h"
#include "reports/UDMPrint.h"
#include "support/DataModuleFixture.h"
#include "support/LoopbackAuthority.h"
#include "support/NfeAuthority.h"

namespace frota::test {

// Column values of one row, for the insert helpers.
using Linha = std::map<QString, QVariant>;

class ModuloFiscal : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a statement on the main database (positional values).
    void executar(const QString &sql, const QVariantList &valores = {});
    QVariant valor(const QString &sql, const QVariantList &valores = {});
    // Runs a script whose statements hold ";" inside them (triggers).
    void executarScript(const QByteArray &script);
    // INSERT INTO tabela with the columns of the row.
    void inserir(const QString &tabela, const Linha &linha);
    // The support database (suporte.db of the application folder), through DMPrint.
    QVariant valorSuporte(const QString &sql);
    void executarSuporte(const QString &sql);
    // A file of the application folder.
    void escreverArquivo(const QString &nome, const QByteArray &texto);

    // Company 1: EMPRESA and EMPRESA_NFE with the values below, overridden by `ajustes`
    // (columns of either table); the towns and countries the invoices name.
    void inserirEmpresa(const Linha &ajustes = {});
    // An invoice of company 1 (model, series "1", number) with one item; `nota` and `item`
    // override the columns of NOTA_FISCAL and NOTA_FISCAL_PROD. The item is worth 10.00 and
    // the invoice's NFVALTOTAL is 10.00 unless given.
    void inserirNota(const QString &modelo, int numero, const Linha &nota = {}, const Linha &item = {});
    void inserirItem(const QString &modelo, int numero, int item, const Linha &valores = {});

    // The module's inputs for that invoice.
    void preparar(const QString &modelo, int numero, bool enviar = false);

    // The simulated authority (started on first use) answering by `cenario`, and the endpoint
    // table of the application folder sending every service to it.
    LoopbackAuthority &autoridade(const QString &cenario = QStringLiteral("autoriza"));
    // The requests it received, by service ("consSitNFe", "enviNFe", "consReciNFe").
    int pedidos(const QByteArray &elemento) const;

    // The NFe the module builds and signs for that invoice, as its send carries it: a run
    // against an authority that refuses it, whose stored XML and record are then removed. With
    // it, a scenario can hold the document (NfeScenario::holds), as an authority does that
    // authorised it from another station.
    QByteArray documentoAssinado(const QString &modelo, int numero);

    std::unique_ptr<DataModuleFixture> base;
    std::unique_ptr<TDMPrint> dmPrint;
    std::unique_ptr<TDMS1> dms1;
    QStringList mensagens;           // what the module showed
    std::vector<int> esperas;        // the waits it asked for (none really waited)
    QList<QByteArray> danfesImpressos;   // the DANFEs printed on authorisation (captured)
    std::unique_ptr<LoopbackAuthority> servidor;
    std::unique_ptr<NfeScenario> cenario;
};

} // namespace frota::test
