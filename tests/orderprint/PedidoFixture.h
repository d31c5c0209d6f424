#pragma once
// The order print tests stand on: a fresh embedded database with a small shop (two companies,
// customers of every kind, products with makers, places and colours, payment forms), the login
// context of user 1 in company 1, fake printers and a canvas recorder, and helpers that add one
// order row by row and print it through the form with a fixed clock.

#include <functional>
#include <gtest/gtest.h>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "orderprint/UImpPedido.h"
#include "platform/print/DotMatrixPrinter.h"
#include "platform/print/PrinterSystem.h"
#include "platform/report/CanvasPrinter.h"
#include "support/DataModuleFixture.h"

namespace pedido_teste {

// The moment the tests print at.
QDateTime agora();

struct Pedido {
    int empresa = 1;
    int pedido = 57;
    int cliente = 20;               // José da Conceição, a natural person
    int tipo = 1;                   // 1 "VENDA" (GERVEND "S"), 2 "ORÇAMENTO" (a quote)
    int vendedor = 1;
    QString saidata = QStringLiteral("2026-03-14 09:30:00");
    QString saidvalprod = QStringLiteral("0");
    QString valfretcob = QStringLiteral("0");
    QString totserv = QStringLiteral("0");
    QString valjuro = QStringLiteral("0");
    QString valdescadi = QStringLiteral("0");
    QString valhaver = QStringLiteral("0");
    QString saidvaldesc = QStringLiteral("0");
    QString descclie;
    QString retiradpor;
    QString pagament = QStringLiteral("N");
    QString impInfor;
    int qvias = 1;
    QVariant vendextr;              // the technician (a customer code)
    QString vendstat = QStringLiteral("S");
};

struct Item {
    int item = 1;
    int produto = 100;
    QString quant = QStringLiteral("1");
    QString valun = QStringLiteral("10");
    QString valdesc = QStringLiteral("0");
    QString valjur = QStringLiteral("0");
    QString valjurp = QStringLiteral("0");
    QString promocao = QStringLiteral("N");
    QString descricao;
    QString unid = QStringLiteral("UN");
    QVariant cor;
    QString cancel = QStringLiteral("N");
};

struct Devolvido {
    int produto = 100;
    QString quant = QStringLiteral("1");
    QString valun = QStringLiteral("10");
    QString valdesc = QStringLiteral("0");
    QString acresci = QStringLiteral("0");
    QString unid = QStringLiteral("UN");
    QString descricao;
};

struct Parcela {
    int parcel = 1;
    QString valor = QStringLiteral("10");
    QString vencimento = QStringLiteral("2026-04-14");
    // the payment form, whose kind (FORMA_PAGTO.TITINT) the installment takes: 1 DINHEIRO ("A"),
    // 2 BOLETO BANCÁRIO ("T", collected as a title), 3 CARTÃO DE CRÉDITO ("C")
    int formpag = 2;
};

// What one print produced.
struct Impressao {
    bool ok = false;
    QString erro;
    QString aviso;   // the form's notice of what it did not print
    std::vector<frota::print::DotMatrixDocument> matriciais;  // 80-column documents, in order
};

class PedidoTest : public ::testing::Test {
protected:
    PedidoTest();
    ~PedidoTest() override;

    void exec(const QString &sql, const QVariantList &valores = {});
    void inserir(const Pedido &p);
    void inserir(const Pedido &p, const Item &i);
    void inserir(const Pedido &p, const Devolvido &d);
    void inserir(const Pedido &p, const Parcela &parc);
    // The address typed for the walk-in customer.
    void enderecoDigitado(const Pedido &p, const QString &endereco, const QString &cidade, const QString &estado);
    void parametro(int codigo, const QString &abilit, int empresa = 1);
    // The program's INI file (frota.ini in the application folder).
    void ini(const QByteArray &texto);

    // Sets the hand-over, creates the form with the fixed clock and runs `acao` (FormCreate by
    // default), keeping every 80-column document it printed.
    Impressao imprimir(const QString &modo, int pedido, quint8 impDiretaNova = 0,
                       const std::function<bool(TFImpPedido &)> &acao = {});

    frota::test::DataModuleFixture w;
    frota::print::FakePrinterSystem impressoras;
    frota::report::CanvasRecorder canvas;
};

// The 80-column document as debug text.
QString texto(const frota::print::DotMatrixDocument &doc);

// Compares a text with the golden file tests/orderprint/golden/<nome>. With
// FROTA_ATUALIZAR_GOLDEN=1 in the environment the file is written instead (then reviewed by a
// person before it is committed).
void conferirGolden(const QString &nome, const QByteArray &atual);

} // namespace pedido_teste
