/*
 * Supplies a test fixture for order printing. The constructor seeds the database with companies,
 * program parameters, a user, sale types, sellers, customers, payment forms, products and stock
 * locations, and sets the current company, user and printer queues. The `inserir` overloads and
 * the `enderecoDigitado`, `parametro` and `ini` helpers then add one order's header, items,
 * returned items, installments, typed address, system parameters and ini text, all through `exec`.
 * `imprimir` sets the print mode and order number, runs a `TFImpPedido` with a fixed clock, and
 * collects every dot-matrix document it emits along with its error and warning. `texto` and
 * `conferirGolden` turn that output into text and compare it with stored golden files.
 */
#include "orderprint/PedidoFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Padrao/ContextoLogin.h"
#include "support/Golden.h"

namespace pedido_teste {

QDateTime agora()
{
    // A fixed instant keeps printed dates identical between runs, so golden comparisons stay
    // stable.
    return QDateTime(QDate(2026, 3, 14), QTime(10, 20, 30));
}

PedidoTest::PedidoTest()
{
    exec("INSERT INTO EMPRESA (EMPCODIGO, EMPNOME, EMPFANTASIA, EMPENDERECO, NUMERO, EMPFONE1) VALUES "
         "(1, 'Auto Pecas Sao Joao Ltda', 'Auto Peças São João', 'Rua das Flores', '120', '(19) 3232-0000'),"
         "(2, 'Filial Centro Ltda', 'Filial Centro', 'Av. Brasil', '900', '(19) 4004-1000')");
    // Each seeded company gets its own `PARAMPROG` row, and both point `CLIENT` at customer 10,
    // `CONSUMIDOR FINAL`.
    exec("INSERT INTO PARAMPROG (EMPCODIGO, MESGPROMO, CLIENT) VALUES "
         "(1, 'Troca somente com este cupom em até 7 dias.', 10), (2, 'Filial: volte sempre', 10)");
    exec("INSERT INTO USUARIO (USUCOD, USUARIO, ATIVO) VALUES (1, 'ADMIN', 'S')");
    exec("INSERT INTO TIPO_SAIDA (TIPSAID, TIPSAIDNOME, GERVEND) VALUES (1, 'VENDA', 'S'), (2, 'ORÇAMENTO', 'N')");
    exec("INSERT INTO VENDEDOR (VENDEDOR, VENDENOME) VALUES (1, 'Carlos Mendes'), (2, 'Marina Souza')");
    // Customers 10 and 30 carry empty strings, not NULL, in their document, phone and address
    // fields. Customer 20 is a person with a delivery address, and customer 21 is a company ('J')
    // with CNPJ and IE.
    exec("INSERT INTO CLIENTE (CLIECODIGO, CLIENOME, CLIEFISIJUR, CLIECPF, CLIERG, CLIEFONE1, CLIECNPJ, CLIEIE,"
         " CLIEENDERECO, CLIECIDADE, CLIEUF, ENDENTREG) VALUES "
         "(10, 'CONSUMIDOR FINAL', 'F', '', '', '', '', '', '', '', '', ''),"
         "(20, 'José da Conceição', 'F', '123.456.789-09', '12.345.678-9', '(19) 99876-5432', '', '',"
         " 'Rua Barão de Jaguara, 1200', 'Campinas', 'SP', 'Av. Norte-Sul, 455 - Cambuí'),"
         "(21, 'Oficina Boa Viagem Ltda', 'J', '', '', '(15) 3222-4455', '11.222.333/0001-81', '798.123.456.110',"
         " 'Rua XV de Novembro, 88', 'Sorocaba', 'SP', ''),"
         "(30, 'Antônio Técnico', 'F', '', '', '', '', '', '', '', '', '')");
    exec("INSERT INTO FORMA_PAGTO (FORMPAG, FORMPAGTIPO, TITINT) VALUES "
         "(1, 'DINHEIRO', 'A'), (2, 'BOLETO BANCÁRIO', 'T'), (3, 'CARTÃO DE CRÉDITO', 'C')");
    exec("INSERT INTO FABRICANTE (FABRICANTE, FABRNOME) VALUES (1, 'Pirelli'), (2, 'Castrol Lubrificantes'), (3, 'Suvinil')");
    exec("INSERT INTO GRUPO (GRUPO, GRUPNOME) VALUES (1, 'Pneus'), (3, 'Tintas')");
    exec("INSERT INTO SUBGRUPO (GRUPO, SUBGRUPO, SUBGNOME) VALUES (1, 1, 'Pneu aro 14'), (3, 1, 'Tinta acrílica fosca')");
    exec("INSERT INTO MAQCOR (MAQCOR, CORDES) VALUES (1, 'Azul Céu'), (2, 'Vermelho Ferrari')");
    exec("INSERT INTO DEPOSITO (DEPOSITO, DEPONOME) VALUES (1, 'Loja')");
    // Product 101 has NULL group and subgroup, 104 has no `PRODUTO_LOCAL` row, and the barcodes
    // have 13, 14 and 5 digits.
    exec("INSERT INTO PRODUTO (PRODUTO, PRODNOME, PRODCODBARRA, FABRICANTE, GRUPO, SUBGRUPO) VALUES "
         "(100, 'Pneu 175/70 R14', '7891234500017', 1, 1, 1),"
         "(101, 'Óleo de motor 5W30 1 L', '7891234500024', 2, NULL, NULL),"
         "(103, 'Tinta acrílica 3,6 L', '78912345000489', 3, 3, 1),"
         "(104, 'Válvula de pneu', '12345', 1, 1, 1)");
    exec("INSERT INTO PRODUTO_LOCAL (PRODUTO, DEPOSITO, LOCALIZ) VALUES "
         "(100, 1, 'A-01'), (101, 1, 'Prateleira B-03'), (103, 1, 'C-02')");

    // Two queues are offered, with the dot-matrix one as the default.
    impressoras.queues = {QStringLiteral("matricial"), QStringLiteral("termica")};
    impressoras.defaultQueue = QStringLiteral("matricial");

    CodEmpresa = 1;
    CodUsuario = 1;
    NomeFantasia = QStringLiteral("Auto Peças São João");
    FoneEmpresa = QStringLiteral("(19) 3232-0000");
    EnderecoEmpresa = QStringLiteral("Rua das Flores, 120");
}

PedidoTest::~PedidoTest() = default;

void PedidoTest::exec(const QString &sql, const QVariantList &valores)
{
    // An empty text goes in as '' (a null QString would bind NULL).
    QVariantList v = valores;
    for (QVariant &x : v) {
        if (x.typeId() == QMetaType::QString && x.toString().isNull())
            x = QStringLiteral("");
    }
    w.db.exec(sql, v);
}

void PedidoTest::inserir(const Pedido &p)
{
    // The twenty placeholders bind by position, so a new column needs its value at the same index
    // in the list.
    exec("INSERT INTO SAIDA (EMPCODIGO, PEDIDO, SAIDATA, CLIECODIGO, SAIDTIP, VENDEDOR, SAIDVALPROD, VALFRETCOB,"
         " TOTSERV, VALJURO, VALDESCADI, VALHAVER, SAIDVALDESC, DESCCLIE, RETIRADPOR, PAGAMENT, IMP_INFOR, QVIAS,"
         " VENDEXTR, VENDSTAT) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
         {p.empresa, p.pedido, p.saidata, p.cliente, p.tipo, p.vendedor, p.saidvalprod, p.valfretcob, p.totserv,
          p.valjuro, p.valdescadi, p.valhaver, p.saidvaldesc, p.descclie, p.retiradpor, p.pagament, p.impInfor,
          p.qvias, p.vendextr, p.vendstat});
}

void PedidoTest::inserir(const Pedido &p, const Item &i)
{
    // `DEPOSITO` is the literal 1, the only deposit seeded, so fifteen columns take fourteen bound
    // values.
    exec("INSERT INTO SAIDA_PROD (EMPCODIGO, PEDIDO, ITEM, PRODUTO, DEPOSITO, SAIDPRODQUANT, SAIDPRODUNID,"
         " SAIDPRODVALUN, SAIDPRODVALDESC, VALJUR, VALJURP, PROMOCAO, DESCRICAO, COR, CANCEL)"
         " VALUES (?,?,?,?,1,?,?,?,?,?,?,?,?,?,?)",
         {p.empresa, p.pedido, i.item, i.produto, i.quant, i.unid, i.valun, i.valdesc, i.valjur, i.valjurp,
          i.promocao, i.descricao, i.cor, i.cancel});
}

void PedidoTest::inserir(const Pedido &p, const Devolvido &d)
{
    // Returned items have no `ITEM` column, and their deposit is also fixed at 1.
    exec("INSERT INTO SAIDA_PROD_ENT (EMPCODIGO, PEDIDO, PRODUTO, DEPOSITO, SAIDPRODQUANT, SAIDPRODUNID,"
         " SAIDPRODVALUN, SAIDPRODVALDESC, ACRESCI, DESCRICAO) VALUES (?,?,?,1,?,?,?,?,?,?)",
         {p.empresa, p.pedido, d.produto, d.quant, d.unid, d.valun, d.valdesc, d.acresci, d.descricao});
}

void PedidoTest::inserir(const Pedido &p, const Parcela &parc)
{
    exec("INSERT INTO PARCELSAIDA (EMPCODIGO, PEDIDO, PARCEL, PARCVAL, PARCVENC, FROMPAG) VALUES (?,?,?,?,?,?)",
         {p.empresa, p.pedido, parc.parcel, parc.valor, parc.vencimento, parc.formpag});
}

void PedidoTest::enderecoDigitado(const Pedido &p, const QString &endereco, const QString &cidade,
                                  const QString &estado)
{
    exec("INSERT INTO SAIDA_CLIENTE (EMPCODIGO, PEDIDO, ENDERECO, CIDADE, ESTADO) VALUES (?,?,?,?,?)",
         {p.empresa, p.pedido, endereco, cidade, estado});
}

void PedidoTest::parametro(int codigo, const QString &abilit, int empresa)
{
    // `empresa` is bound first to match the `EMP` column, even though it is the last parameter.
    exec("INSERT INTO PARAM_SISTEM (EMP, CODIGO, ABILIT) VALUES (?,?,?)", {empresa, codigo, abilit});
}

void PedidoTest::ini(const QByteArray &texto)
{
    // The ini file sits in the database home directory, and `Truncate` replaces whatever an
    // earlier call wrote.
    QFile f(w.db.home().file(QStringLiteral("frota.ini")));
    // On failure, `ASSERT_TRUE` ends the test function before anything is written.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(texto);
}

Impressao PedidoTest::imprimir(const QString &modo, int pedido, quint8 impDiretaNova,
                               const std::function<bool(TFImpPedido &)> &acao)
{
    // These settings are assigned before the form is constructed, and `EmpresaImpressao` is reset
    // to 0 on every call.
    ModoImpressao = modo;
    PedidoImpressao = pedido;
    ImpDiretaNova = impDiretaNova;
    EmpresaImpressao = 0;
    Impressao r;
    TFImpPedido form;
    form.Relogio = [] { return agora(); };
    // The lambda captures `r` by reference. This is valid because `form` is destroyed before
    // `imprimir` returns.
    form.VDODmPrinter1.onDocument = [&r](const frota::print::DotMatrixDocument &d) { r.matriciais.push_back(d); };
    // When a test passes `acao`, it drives the form itself and its bool becomes `ok`; otherwise
    // `FormCreate` runs.
    r.ok = acao ? acao(form) : form.FormCreate();
    // Error and warning text are read only after the run has finished.
    r.erro = form.ErroImpressao();
    r.aviso = form.AvisoImpressao();
    return r;
}

QString texto(const frota::print::DotMatrixDocument &doc)
{
    return frota::print::renderDebug(doc);
}

void conferirGolden(const QString &nome, const QByteArray &atual)
{
    // Every golden file for these tests is looked up under the fixed `tests/orderprint/golden`
    // directory.
    frota::test::conferirGolden(QStringLiteral("tests/orderprint/golden"), nome, atual);
}

} // namespace pedido_teste
