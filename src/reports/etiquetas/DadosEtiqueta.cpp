/*
 * Builds product labels: it gathers the label rows of a purchase entry and/or one product, turns
 * them into the "ppDBPEtiquetaProduto" memory pipeline, and loads the label template chosen by its
 * layout code. LinhasEtiqueta reads up to three sources through one reused Query, which it closes
 * and clears before each statement. It then prices the rows, sorts them and repeats each row once
 * per label. PipelineEtiquetas turns those rows into pipeline rows. RelatorioEtiquetas loads the
 * template and attaches the pipeline. Where the layout asks for it, a detail-band hook picks
 * EAN-13 or Code 128 for each label and may hide the instalment text.
 */
#include "reports/etiquetas/DadosEtiqueta.h"

#include <QFileInfo>
#include <QHash>
#include <algorithm>

#include "core/Extenso.h"
#include "platform/db/Query.h"
#include "platform/db/SqliteSupport.h"
#include "platform/report/Barcode.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/Report.h"
#include "reports/Modelos.h"
#include "reports/TextoImpresso.h"

using frota::Currency;
using frota::db::Query;

namespace {

// Number of grade slots an entry's graded item spreads over. The queries below read columns GRADE1
// to GRADE13 of ENTRA_PROD_GRADE and PRODUTO_GRADE.
constexpr int kSlots = 13;

// The product columns every source reads (product alias P, location alias PL).
const QString kColunasProduto = QStringLiteral(
    "P.PRODUTO,P.PRODCODBARRA,P.PRODNOME,P.PRODPRECVEND,P.PRODVLRAVISTA,MC.CORDES,P.CODINTERNO,F.FABRNOME,P.PRODVOLUME,"
    "PL.LOCALIZ");
// Colour and manufacturer joins shared by the three sources. They are LEFT joins, so a product
// without either still yields a row with an empty CORDES or FABRNOME.
const QString kJuncoesProduto = QStringLiteral(
    "LEFT JOIN MAQCOR MC ON MC.MAQCOR=P.PRODCOR LEFT JOIN FABRICANTE F ON F.FABRICANTE=P.FABRICANTE");

// Copies the shared product columns of the current row. Grade, Tamanho and Qtd are left for each
// source to set.
LinhaEtiqueta linhaDoProduto(const Query &q)
{
    LinhaEtiqueta l;
    l.Produto = q.asInteger(QStringLiteral("PRODUTO"));
    l.CodBarra = q.asString(QStringLiteral("PRODCODBARRA"));
    l.Nome = q.asString(QStringLiteral("PRODNOME"));
    l.Valor = q.asCurrency(QStringLiteral("PRODPRECVEND"));
    l.ValorAVista = q.asCurrency(QStringLiteral("PRODVLRAVISTA"));
    l.Cor = q.asString(QStringLiteral("CORDES"));
    l.Referencia = q.asString(QStringLiteral("CODINTERNO"));
    l.Marca = q.asString(QStringLiteral("FABRNOME"));
    l.Volume = q.asCurrency(QStringLiteral("PRODVOLUME"));
    l.Localizacao = q.asString(QStringLiteral("LOCALIZ"));
    return l;
}

// Zero-pads a slot number to two digits: 3 gives "03" and 13 gives "13". This is the form used
// both for Grade and for the grade-barcode key.
QString slot(int i)
{
    return QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
}

} // namespace

// With one instalment or fewer, this is the plain amount text. With 3 instalments of a value it is
// "3X " followed by the text of a third of that value. The divisor is then at least 2, and
// value_or keeps a failed division from throwing.
QString TextoParcelado(Currency valor, int parcelas)
{
    if (parcelas <= 1)
        return frota::TextoMoeda(valor);
    const Currency parcela = valor.divide(Currency::fromInt(parcelas)).value_or(Currency());
    return QString::number(parcelas) + QStringLiteral("X ") + frota::TextoMoeda(parcela);
}

// A valid EAN-13 is printed as it stands and never gets the grade appended. Any other code goes to
// Code 128, with the grade appended only when the layout asks for it.
CodigoEtiqueta EscolherCodigo(const QString &codBarra, const QString &grade, bool comGrade)
{
    if (frota::report::isValidEan13(codBarra))
        return {true, codBarra};
    return {false, comGrade ? codBarra + grade : codBarra};
}

std::vector<LinhaEtiqueta> LinhasEtiqueta(Query &q, const PedidoEtiquetas &pedido)
{
    std::vector<LinhaEtiqueta> fontes;

    // Parameter 356: the graded items carry the grade's own barcode ("S", also when missing).
    q.close();
    q.clear();
    q.add(QStringLiteral("SELECT ABILIT FROM PARAM_SISTEM WHERE EMP=:EMP AND CODIGO=356"));
    q.bind(QStringLiteral("EMP"), pedido.Empresa);
    q.open();
    // The grade barcode is used unless the parameter is present, not null and different from "S".
    // A company with no row for parameter 356 therefore gets grade barcodes.
    const bool codigoDaGrade = q.isEmpty() || q.isNull(QStringLiteral("ABILIT"))
                               || q.asString(QStringLiteral("ABILIT")) == QLatin1String("S");
    q.close();

    // Source 1: the entry lines whose product has no grade row in this entry. Repeated lines of
    // one product are merged into a single row, and their quantities are added together.
    if (pedido.Compra > 0) {
        // 1. The entry's items without grades, one source row per product.
        q.clear();
        q.add(QStringLiteral("SELECT ") + kColunasProduto + QStringLiteral(",EP.ENTPRODQUANT"));
        q.add(QStringLiteral("FROM ENTRA_PROD EP"));
        q.add(QStringLiteral("LEFT JOIN ENTRADA E ON E.EMPCODIGO=EP.EMPCODIGO AND E.ORDCOMP=EP.ORDCOMP"));
        q.add(QStringLiteral("LEFT JOIN PRODUTO P ON P.PRODUTO=EP.PRODUTO"));
        q.add(kJuncoesProduto);
        q.add(QStringLiteral("LEFT JOIN PRODUTO_LOCAL PL ON PL.PRODUTO=EP.PRODUTO AND PL.DEPOSITO=E.DEPOSITO"));
        q.add(QStringLiteral("WHERE EP.EMPCODIGO=:EMP AND EP.ORDCOMP=:COD AND NOT EXISTS (SELECT 1 FROM ENTRA_PROD_GRADE G"));
        q.add(QStringLiteral("  WHERE G.EMPCODIGO=EP.EMPCODIGO AND G.ORDCOMP=EP.ORDCOMP AND G.PRODUTO=EP.PRODUTO)"));
        q.bind(QStringLiteral("EMP"), pedido.Empresa);
        q.bind(QStringLiteral("COD"), pedido.Compra);
        q.open();
        QHash<int, size_t> porProduto;
        for (; !q.eof(); q.next()) {
            LinhaEtiqueta l = linhaDoProduto(q);
            const Currency quantidade = q.asCurrency(QStringLiteral("ENTPRODQUANT"));
            // porProduto maps a product to its index in fontes. Indices stay valid because fontes
            // is only appended to.
            const auto it = porProduto.constFind(l.Produto);
            if (it != porProduto.constEnd()) {
                fontes[*it].Qtd += quantidade;
                continue;
            }
            l.Grade = QStringLiteral("00");
            l.Qtd = quantidade;
            porProduto.insert(l.Produto, fontes.size());
            fontes.push_back(std::move(l));
        }
        q.close();
    }

    // Source 2: a single product with the requested size, grade and label count. The size is cut
    // to 5 characters and the grade to 2. An unknown product adds no row.
    if (pedido.Produto > 0) {
        // 2. One product, the given number of labels.
        q.clear();
        q.add(QStringLiteral("SELECT ") + kColunasProduto);
        q.add(QStringLiteral("FROM PRODUTO P"));
        q.add(kJuncoesProduto);
        // Here the location is looked up with the company code as the deposit. Source 1 uses the
        // entry's own deposit instead.
        q.add(QStringLiteral("LEFT JOIN PRODUTO_LOCAL PL ON PL.PRODUTO=P.PRODUTO AND PL.DEPOSITO=:EMP"));
        q.add(QStringLiteral("WHERE P.PRODUTO=:PRO"));
        q.bind(QStringLiteral("EMP"), pedido.Empresa);
        q.bind(QStringLiteral("PRO"), pedido.Produto);
        q.open();
        if (!q.isEmpty()) {
            LinhaEtiqueta l = linhaDoProduto(q);
            l.Tamanho = pedido.Tamanho.left(5);
            l.Grade = pedido.Grade.left(2);
            l.Qtd = Currency::fromInt(pedido.Quantidade);
            fontes.push_back(std::move(l));
        }
        q.close();
    }

    // Source 3 runs after source 2, so graded rows follow the single product in fontes until the
    // sort below.
    if (pedido.Compra > 0) {
        // The grade barcodes of the entry's graded products, by product and slot.
        QHash<QString, QString> codigosGrade;
        if (codigoDaGrade) {
            q.clear();
            q.add(QStringLiteral("SELECT GC.PRODUTO,GC.GRADE,GC.CODIGO FROM PRODUTO_GRADE_COD GC"));
            q.add(QStringLiteral("WHERE GC.PRODUTO IN (SELECT G.PRODUTO FROM ENTRA_PROD_GRADE G"));
            q.add(QStringLiteral("  WHERE G.EMPCODIGO=:EMP AND G.ORDCOMP=:COD)"));
            q.bind(QStringLiteral("EMP"), pedido.Empresa);
            q.bind(QStringLiteral("COD"), pedido.Compra);
            q.open();
            // Keys are "PRODUTO|GRADE" with GRADE trimmed. They only match when PRODUTO_GRADE_COD
            // stores the slot in the two-digit form that slot() builds.
            for (; !q.eof(); q.next())
                codigosGrade.insert(q.asString(QStringLiteral("PRODUTO")) + QLatin1Char('|')
                                        + q.asString(QStringLiteral("GRADE")).trimmed(),
                                    q.asString(QStringLiteral("CODIGO")));
            q.close();
        }

        // 3. The entry's graded items, unfolded over their slots.
        QString colunasGrade;
        // Builds aliases QTD1..QTD13 (entry quantity per slot) and TAM1..TAM13 (the product's size
        // name per slot).
        for (int i = 1; i <= kSlots; ++i)
            colunasGrade += QStringLiteral(",G.GRADE%1 AS QTD%1,PG.GRADE%1 AS TAM%1").arg(i);
        q.clear();
        q.add(QStringLiteral("SELECT ") + kColunasProduto + colunasGrade);
        q.add(QStringLiteral("FROM ENTRA_PROD_GRADE G"));
        q.add(QStringLiteral("LEFT JOIN PRODUTO P ON P.PRODUTO=G.PRODUTO"));
        q.add(kJuncoesProduto);
        q.add(QStringLiteral("LEFT JOIN PRODUTO_GRADE PG ON PG.PRODUTO=G.PRODUTO"));
        q.add(QStringLiteral("LEFT JOIN PRODUTO_LOCAL PL ON PL.PRODUTO=G.PRODUTO AND PL.DEPOSITO=:EMP"));
        q.add(QStringLiteral("WHERE G.EMPCODIGO=:EMP AND G.ORDCOMP=:COD"));
        q.add(QStringLiteral("ORDER BY G.PRODUTO,G.SEQGRADE"));
        q.bind(QStringLiteral("EMP"), pedido.Empresa);
        q.bind(QStringLiteral("COD"), pedido.Compra);
        q.open();
        // Each graded row becomes one label row per slot with a positive quantity. If slot 2 holds
        // 4 and slot 5 holds 1, two rows come out, with Grade "02" and "05".
        for (; !q.eof(); q.next()) {
            const LinhaEtiqueta base = linhaDoProduto(q);
            for (int i = 1; i <= kSlots; ++i) {
                const Currency quantidade = q.asCurrency(QStringLiteral("QTD%1").arg(i));
                if (quantidade <= Currency())
                    continue;
                LinhaEtiqueta l = base;
                l.Grade = slot(i);
                l.Tamanho = q.asString(QStringLiteral("TAM%1").arg(i));
                l.Qtd = quantidade;
                const QString codigo = codigosGrade.value(QString::number(l.Produto) + QLatin1Char('|') + l.Grade);
                // A blank or missing grade code keeps the product's own barcode.
                if (!codigo.trimmed().isEmpty())
                    l.CodBarra = codigo;
                fontes.push_back(std::move(l));
            }
        }
        q.close();
    }

    // Prices, the barcode with the grade, then one row per label in the report's order.
    const int parcelas = std::max(1, pedido.Parcelas);
    for (LinhaEtiqueta &l : fontes) {
        // Computed after the grade barcode may have replaced CodBarra, so for graded items it
        // joins the grade code with the slot.
        l.CodGrade = l.CodBarra + l.Grade;
        // Without InformaValor, every price is cleared, so the pipeline carries null values and
        // empty instalment text.
        if (pedido.InformaValor) {
            l.ValorParcelado = TextoParcelado(l.Valor.value_or(Currency()), parcelas);
        } else {
            l.Valor.reset();
            l.ValorAVista.reset();
            l.ValorParcelado.clear();
        }
    }
    // Sorted by name using the SQLite compareCiAs comparison, then by quantity ascending. The
    // stable sort keeps the source order among equal rows.
    std::stable_sort(fontes.begin(), fontes.end(), [](const LinhaEtiqueta &a, const LinhaEtiqueta &b) {
        const int c = frota::db::sqlite::compareCiAs(a.Nome, b.Nome);
        return c != 0 ? c < 0 : a.Qtd < b.Qtd;
    });
    std::vector<LinhaEtiqueta> linhas;
    // Counted first so that linhas is allocated once. Quantities are truncated toward zero: 2.7
    // yields 2 labels, and zero or a negative quantity yields none.
    size_t total = 0;
    for (const LinhaEtiqueta &l : fontes)
        total += l.Qtd > Currency() ? static_cast<size_t>(l.Qtd.toInt(frota::Rounding::TowardZero)) : 0;
    linhas.reserve(total);
    for (const LinhaEtiqueta &l : fontes) {
        const qint64 vezes = l.Qtd > Currency() ? l.Qtd.toInt(frota::Rounding::TowardZero) : 0;
        for (qint64 i = 0; i < vezes; ++i)
            linhas.push_back(l);
    }
    return linhas;
}

// One pipeline row per label, with the columns in this order. Qtd and Volume are always stored as
// Currency, while unset prices become null QVariants.
std::shared_ptr<frota::report::MemoryPipeline> PipelineEtiquetas(const std::vector<LinhaEtiqueta> &linhas)
{
    auto p = std::make_shared<frota::report::MemoryPipeline>(
        QStringLiteral("ppDBPEtiquetaProduto"),
        QStringList{QStringLiteral("cod_barra"), QStringLiteral("cod_grade"), QStringLiteral("nome"),
                    QStringLiteral("tamanho"), QStringLiteral("grade"), QStringLiteral("qtd"), QStringLiteral("valor"),
                    QStringLiteral("vlr_par"), QStringLiteral("vlr_av"), QStringLiteral("cor"),
                    QStringLiteral("referencia"), QStringLiteral("marca"), QStringLiteral("volume"),
                    QStringLiteral("locaLiza")});
    auto opcional = [](const std::optional<Currency> &v) { return v ? QVariant::fromValue(*v) : QVariant(); };
    for (const LinhaEtiqueta &l : linhas)
        p->addRow({l.CodBarra, l.CodGrade, l.Nome, l.Tamanho, l.Grade, QVariant::fromValue(l.Qtd), opcional(l.Valor),
                   l.ValorParcelado, opcional(l.ValorAVista), l.Cor, l.Referencia, l.Marca,
                   QVariant::fromValue(l.Volume), l.Localizacao});
    return p;
}

// Built once and shared by every call. LayoutDeEtiqueta looks entries up by their code.
const std::vector<LayoutEtiqueta> &LayoutsEtiqueta()
{
    // code, report, template, logo, company name, barcode handler, grade in Code 128, vlr_par hidden
    static const std::vector<LayoutEtiqueta> modelos = {
        {19, "ppR2COL50X40Logo", "etiqueta_19.json", true, false, false, false, false},
        {30, "ppREtiqueta50X55X2Col", "etiqueta_30.json", false, false, true, false, true},
        {31, "ppREtiqueta30X35X3P1CM", "etiqueta_31.json", false, true, true, false, false},
        {32, "ppR2Colunas75X100P25", "etiqueta_32.json", true, false, true, true, false},
        {33, "ppR2Colunas75X100P20", "etiqueta_33.json", true, false, true, true, false},
        {34, "ppR2Colunas60X40", "etiqueta_34.json", true, false, true, true, false},
        {35, "ppR1Colunas40X80", "etiqueta_35.json", false, false, true, true, false},
        {36, "ppR1Colunas30X100", "etiqueta_36.json", false, false, false, false, false},
        {37, "ppREtiqueta2Col60X40mm", "etiqueta_37.json", true, false, true, false, false},
    };
    return modelos;
}

// Linear search; an unknown code gives nullptr.
const LayoutEtiqueta *LayoutDeEtiqueta(int codigo)
{
    for (const LayoutEtiqueta &m : LayoutsEtiqueta())
        if (m.Codigo == codigo)
            return &m;
    return nullptr;
}

namespace {

// On a template load failure, the null report is returned at once and erro is left to
// CarregarModelo.
std::unique_ptr<frota::report::Report> montarEtiquetas(const LayoutEtiqueta &modelo,
                                                          std::shared_ptr<frota::report::MemoryPipeline> dados,
                                                          int parcelas, const QString &logo,
                                                          const QString &nomeFantasia, QString *erro)
{
    using frota::report::Component;
    using frota::report::ComponentKind;
    std::unique_ptr<frota::report::Report> rep = CarregarModelo(QString::fromLatin1(modelo.Arquivo), erro);
    if (!rep)
        return rep;
    // The raw pointer is kept before ownership moves into the report. The print hook uses it, so
    // it is valid only while the report holds the pipeline.
    frota::report::MemoryPipeline *pipe = dados.get();
    rep->addPipeline(std::move(dados));

    // The logo is set only when the path names an existing file; otherwise the picture is cleared.
    // A missing component is skipped.
    if (modelo.Logo)
        if (Component *c = rep->component(QStringLiteral("ppImageLogo")))
            c->setPicture(!logo.isEmpty() && QFileInfo(logo).isFile() ? logo : QString());
    if (modelo.NomeEmpresa)
        if (Component *c = rep->component(QStringLiteral("ppLabelEmpresa")))
            c->setText(nomeFantasia);

    // With neither barcode switching nor instalment hiding, no print hook is needed.
    if (!modelo.Codigos && !modelo.ParcelasOcultas)
        return rep;
    frota::report::Band *detalhe = rep->model().main.detail ? &*rep->model().main.detail : nullptr;
    if (!detalhe)
        return rep;
    // Each barcode place holds an EAN-13 and a Code 128 component; the label shows one of them.
    std::vector<Component *> ean, code128;
    for (Component &c : detalhe->components) {
        if (c.kind != ComponentKind::Barcode)
            continue;
        if (c.barcode == frota::report::BarcodeType::Ean13)
            ean.push_back(&c);
        else if (c.barcode == frota::report::BarcodeType::Code128)
            code128.push_back(&c);
    }
    Component *parcelado = rep->component(QStringLiteral("ppDBTextParcelado"));
    const bool comGrade = modelo.CodigoComGrade;
    const bool codigos = modelo.Codigos;
    // Hidden only for single-instalment printing on layouts that ask for it. In that case vlr_par
    // would just repeat the full price.
    const bool ocultarParcelas = modelo.ParcelasOcultas && parcelas <= 1;
    // Runs before each detail row prints and reads the current pipeline row. The captured pointers
    // stay in the hook for the report's lifetime.
    detalhe->beforePrint = [=] {
        if (codigos) {
            const CodigoEtiqueta codigo =
                EscolherCodigo(pipe->text(QStringLiteral("cod_barra")), pipe->text(QStringLiteral("grade")), comGrade);
            // Each EAN-13 component is shown and filled only when the code is a valid EAN-13; the
            // Code 128 components get the opposite. Only one of the two kinds is visible on a
            // label.
            for (Component *c : ean) {
                c->setVisible(codigo.Ean13);
                c->setText(codigo.Ean13 ? codigo.Dados : QString());
            }
            for (Component *c : code128) {
                c->setVisible(!codigo.Ean13);
                c->setText(codigo.Ean13 ? QString() : codigo.Dados);
            }
        }
        if (parcelado)
            parcelado->setVisible(!ocultarParcelas);
    };
    return rep;
}

} // namespace

std::unique_ptr<frota::report::Report> RelatorioEtiquetas(const LayoutEtiqueta &modelo,
                                                          std::shared_ptr<frota::report::MemoryPipeline> dados,
                                                          int parcelas, const QString &logo,
                                                          const QString &nomeFantasia, QString *erro)
{
    std::unique_ptr<frota::report::Report> rep = montarEtiquetas(modelo, std::move(dados), parcelas, logo, nomeFantasia, erro);
    // Without a detail band, the report is returned without the text fitting below.
    if (!rep || !rep->model().main.detail)
        return rep;
    // A label is of a fixed size: its texts (names, references, the company) break into the
    // lines their box holds and print in a smaller font where it cannot hold them, rather than
    // be cut.
    QStringList textos;
    // Formatted data fields such as prices and quantities are left alone. Only unformatted data
    // fields, memos and labels wrap and get fitted.
    for (frota::report::Component &c : rep->model().main.detail->components)
        if ((c.kind == frota::report::ComponentKind::DataField && c.format.isEmpty())
            || c.kind == frota::report::ComponentKind::Memo || c.kind == frota::report::ComponentKind::Label) {
            c.wordWrap = true;
            textos << c.name;
        }
    TextosInteirosNaBanda(*rep, rep->model().main.detail->name, textos, 3.5);
    return rep;
}
