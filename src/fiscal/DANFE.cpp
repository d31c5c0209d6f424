/*
 * Builds the DANFE report for a read NF-e: the A4 sheet layout, or the NFC-e roll when the model
 * is 65. Both load a template, fill a one-row header pipeline "NFe" through Campos (starting from
 * camposComuns) and an "Itens" pipeline with one row per item, then adjust named components. The
 * A4 path also runs paginarA4, which adds the "Adicionais" pipeline and installs beforePrint
 * callbacks that share a page counter to show the billing block and additional data only on the
 * first page. The NFC-e path sets the roll page and finally reflows the bands with ajustarBobina.
 * usoDenegado and usoAutorizado decide the marks and protocol captions.
 */
#include "fiscal/DANFE.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <QFileInfo>

#include "core/Formats.h"
#include "fiscal/ErroFiscal.h"
#include "fiscal/RespostaAutorizadora.h"
#include "reports/TextoImpresso.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLayout.h"
#include "reports/Modelos.h"

using frota::Currency;
using frota::FormatFloat;
using frota::report::Band;
using frota::report::Component;
using frota::report::MemoryPipeline;
using frota::report::Report;

namespace {

// The two templates montarDANFE chooses between; carregar throws when either cannot be loaded.
const QString kModeloA4 = QStringLiteral("danfe_a4.json");
const QString kModeloNFCe = QStringLiteral("danfce.json");

QString dinheiro(Currency v)
{
    return FormatFloat(QStringLiteral("#,##0.00"), v);
}

// "#,##0.000" for three decimals.
QString mascaraCasas(int casas)
{
    // The number of decimals is clamped to 0..4: a negative count gives "#,##0" and 7 gives four
    // zeros.
    const int c = std::clamp(casas, 0, 4);
    return c == 0 ? QStringLiteral("#,##0") : QStringLiteral("#,##0.") + QString(c, QLatin1Char('0'));
}

QString digitos(const QString &t)
{
    QString r;
    for (const QChar c : t)
        if (c.isDigit())
            r += c;
    return r;
}

// CNPJ "11.222.333/0001-81", CPF "123.456.789-09"; anything else as it stands.
QString documentoFormatado(const QString &doc)
{
    // The length is counted after stripping punctuation, so an already formatted CNPJ is rebuilt
    // the same; other lengths return the input untouched, not its digits.
    const QString d = digitos(doc);
    if (d.size() == 14)
        return d.left(2) + QLatin1Char('.') + d.mid(2, 3) + QLatin1Char('.') + d.mid(5, 3) + QLatin1Char('/') + d.mid(8, 4)
               + QLatin1Char('-') + d.mid(12);
    if (d.size() == 11)
        return d.left(3) + QLatin1Char('.') + d.mid(3, 3) + QLatin1Char('.') + d.mid(6, 3) + QLatin1Char('-') + d.mid(9);
    return doc;
}

QString cepFormatado(const QString &cep)
{
    const QString d = digitos(cep);
    // Like documentoFormatado: only exactly eight digits are reformatted, anything else prints as
    // given.
    return d.size() == 8 ? d.left(5) + QLatin1Char('-') + d.mid(5) : cep;
}

// "000.000.457"
QString numeroNota(int numero)
{
    // The field width is a minimum, so a number longer than nine digits is not padded and its last
    // group takes the remainder.
    const QString n = QStringLiteral("%1").arg(numero, 9, 10, QLatin1Char('0'));
    return n.left(3) + QLatin1Char('.') + n.mid(3, 3) + QLatin1Char('.') + n.mid(6);
}

QString dataHora(const QDateTime &dt)
{
    // An invalid date-time gives an empty string, so the field prints blank rather than a bogus
    // date.
    return dt.isValid() ? frota::FormatDateTime(QStringLiteral("DD/MM/YYYY hh:nn:ss"), dt) : QString();
}

QString data(const QDateTime &dt)
{
    return dt.isValid() ? frota::FormatDateTime(QStringLiteral("DD/MM/YYYY"), dt) : QString();
}

QString modalidadeFrete(const QString &modFrete)
{
    static const std::map<QString, QString> nomes = {
        {QStringLiteral("0"), QStringLiteral("0 - EMITENTE")},     {QStringLiteral("1"), QStringLiteral("1 - DESTINATÁRIO")},
        {QStringLiteral("2"), QStringLiteral("2 - TERCEIROS")},    {QStringLiteral("3"), QStringLiteral("3 - PRÓPRIO REMETENTE")},
        {QStringLiteral("4"), QStringLiteral("4 - PRÓPRIO DESTINATÁRIO")}, {QStringLiteral("9"), QStringLiteral("9 - SEM FRETE")}};
    // The code is trimmed for the lookup, but an unknown code is returned as it came, untrimmed.
    const auto it = nomes.find(modFrete.trimmed());
    return it == nomes.end() ? modFrete : it->second;
}

QString formaPagamento(const QString &tPag, const QString &xPag)
{
    static const std::map<QString, QString> nomes = {
        {QStringLiteral("01"), QStringLiteral("Dinheiro")},          {QStringLiteral("02"), QStringLiteral("Cheque")},
        {QStringLiteral("03"), QStringLiteral("Cartão de Crédito")}, {QStringLiteral("04"), QStringLiteral("Cartão de Débito")},
        {QStringLiteral("05"), QStringLiteral("Crédito Loja")},      {QStringLiteral("10"), QStringLiteral("Vale Alimentação")},
        {QStringLiteral("11"), QStringLiteral("Vale Refeição")},     {QStringLiteral("12"), QStringLiteral("Vale Presente")},
        {QStringLiteral("13"), QStringLiteral("Vale Combustível")},  {QStringLiteral("14"), QStringLiteral("Duplicata Mercantil")},
        {QStringLiteral("15"), QStringLiteral("Boleto Bancário")},   {QStringLiteral("16"), QStringLiteral("Depósito Bancário")},
        {QStringLiteral("17"), QStringLiteral("PIX")},               {QStringLiteral("90"), QStringLiteral("Sem pagamento")}};
    // The lookup uses tPag exactly, without trimming; an unknown code falls back to the free text
    // xPag, and to "Outros" when that is empty too.
    const auto it = nomes.find(tPag);
    if (it != nomes.end())
        return it->second;
    return xPag.isEmpty() ? QStringLiteral("Outros") : xPag;
}

// The marks over the document: cancelled, homologation, denied or not authorised.
QStringList marcas(const NFeLida &n, bool cancelada)
{
    QStringList m;
    // Cancelled and homologation marks stand on their own; the denial and not-authorised marks
    // exclude each other, so at most three marks appear, in this order.
    if (cancelada)
        m << QStringLiteral("CANCELADA");
    if (n.tpAmb == 2)
        m << QStringLiteral("SEM VALOR FISCAL");
    if (usoDenegado(n.protocolo))
        m << QStringLiteral("USO DENEGADO");
    else if (!usoAutorizado(n.protocolo))
        m << QStringLiteral("NÃO AUTORIZADA");
    return m;
}

// The caption of the protocol: the authority's answer may be a denial.
QString tituloProtocolo(const NFeLida &n)
{
    return usoDenegado(n.protocolo) ? QStringLiteral("PROTOCOLO DE DENEGAÇÃO DE USO")
                                    : QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO");
}

// The origin followed by the CST (two digits) or the CSOSN (three).
QString situacaoIcms(const NFeItem &it)
{
    const QString st = it.STICMS.trimmed();
    // The CST is padded to two digits and a three-character CSOSN is kept: origin 0 with "0" gives
    // "000", with "102" gives "0102".
    return QString::number(it.ORIGSTICM) + (st.size() >= 3 ? st : st.rightJustified(2, QLatin1Char('0')));
}

// Every field of the header pipeline, by name.
class Campos {
public:
    // Each call adds one column: its name and value are appended in step, so the order of calls is
    // the order of the pipeline's columns.
    void operator()(const QString &nome, const QString &valor)
    {
        m_nomes << nome;
        m_valores << valor;
    }
    // Always a single-row pipeline named "NFe"; it can be built at any point, taking the columns
    // added so far.
    std::shared_ptr<MemoryPipeline> pipeline() const
    {
        auto p = std::make_shared<MemoryPipeline>(QStringLiteral("NFe"), m_nomes);
        p->addRow(m_valores);
        return p;
    }

private:
    QStringList m_nomes;
    QVariantList m_valores;
};

void camposComuns(Campos &c, const NFeLida &n)
{
    const NFeEmitente &e = n.fonte.emitente;
    c(QStringLiteral("EMIT_NOME"), e.EMPNOME);
    // The trade name falls back to the company name, so the field is never empty when a name
    // exists.
    c(QStringLiteral("EMIT_FANTASIA"), e.EMPFANTASIA.isEmpty() ? e.EMPNOME : e.EMPFANTASIA);
    c(QStringLiteral("EMIT_CNPJ"), documentoFormatado(e.EMPCNPJ));
    c(QStringLiteral("EMIT_IE"), e.EMPIE);
    c(QStringLiteral("CHAVE"), n.chave);
    c(QStringLiteral("CHAVE_GRUPOS"), chaveEmGrupos(n.chave));
    // Series padded to three digits: 1 gives "001".
    c(QStringLiteral("SERIE"), QStringLiteral("%1").arg(n.fonte.serie, 3, 10, QLatin1Char('0')));
    c(QStringLiteral("V_PROD"), dinheiro(n.totais.vProd));
    c(QStringLiteral("V_DESC"), dinheiro(n.totais.vDesc));
    c(QStringLiteral("V_NF"), dinheiro(n.totais.vNF));
    c(QStringLiteral("NPROT"), n.protocolo.nProt);
    c(QStringLiteral("DATA_AUTORIZACAO"), dataHora(n.protocolo.dhRecbtoLocal));
}

// The complementary information broken at "|".
QString informacoes(const NFeLida &n)
{
    QStringList linhas;
    // Empty and blank pieces are dropped: "A| |B" gives "A" and "B" on two lines.
    for (const QString &p : n.infCpl.split(QLatin1Char('|'))) {
        const QString t = p.trimmed();
        if (!t.isEmpty())
            linhas << t;
    }
    return linhas.join(QLatin1Char('\n'));
}

void aplicarLogo(Report &r, const QString &nome, const OpcoesDANFE &o)
{
    Component *logo = r.component(nome);
    if (!logo)
        return;
    // The picture is set only when the path is non-blank and names a file; otherwise the logo
    // component is hidden.
    if (!o.Logo.trimmed().isEmpty() && QFileInfo(o.Logo).isFile()) {
        logo->setPicture(o.Logo);
        logo->stretchPicture = true;
        // With ExpandirLogo the picture fills the box freely; without it, it keeps its aspect
        // ratio.
        logo->keepAspect = !o.ExpandirLogo;
    } else {
        logo->setVisible(false);
    }
}

std::unique_ptr<Report> carregar(const QString &modelo)
{
    QString erro;
    // Unlike relatorioDACTE, a load failure here is raised as ErroFiscal, so danfeA4 and danfeNFCe
    // can assume a report.
    auto r = CarregarModelo(modelo, &erro);
    if (!r)
        throw ErroFiscal(QStringLiteral("O leiaute do DANFE (%1) não pôde ser carregado: %2").arg(modelo, erro));
    return r;
}

QString fatura(const NFeCobrancaLida &c)
{
    // No invoice gives an empty FATURA field.
    if (!c.temFatura)
        return QString();
    return QStringLiteral("NÚMERO %1   VALOR ORIGINAL R$ %2   DESCONTO R$ %3   VALOR LÍQUIDO R$ %4")
        .arg(c.nFat, dinheiro(c.vOrig), dinheiro(c.vDesc), dinheiro(c.vLiq));
}

// The blocks of the A4 DANFE follow the layout of the taxpayer's manual (Manual de Orientação do
// Contribuinte da NF-e, item 7 "DANFE", Anexo II "Leiaute do DANFE - A4 retrato, folhas soltas"):
// identification, recipient, FATURA/DUPLICATAS, CÁLCULO DO IMPOSTO, carrier, products, and at the
// foot DADOS ADICIONAIS with the complementary information beside the box RESERVADO AO FISCO. The
// billing and the additional data are printed on the first page; what the additional data box
// cannot hold goes on after the products.
void paginarA4(Report &r, const NFeLida &n)
{
    // The page being laid out: the title band starts every layout pass (the page count runs one
    // before the output), the page header counts the pages.
    const auto pagina = std::make_shared<int>(0);
    frota::report::Template &t = r.model();
    // Resetting on the title band makes each layout pass count pages from zero, so a second pass
    // does not see the first pass's pages.
    if (t.main.title)
        t.main.title->beforePrint = [pagina] { *pagina = 0; };

    // FATURA / DUPLICATAS: the fat line, then the duplicates in six columns.
    Band *cabecalho = t.main.pageHeader ? &*t.main.pageHeader : nullptr;
    // Without a page header nothing below runs: no instalment labels, no box sizing, no DADOS
    // ADICIONAIS split and no footer callback.
    if (!cabecalho)
        return;
    // Header components at or below this top are the ones that move down when the billing block is
    // shown.
    constexpr double topoBloco = 92;      // where the block goes: below the recipient
    constexpr double colunas = 6, larguraColuna = 33, alturaLinha = 3.2;
    const NFeCobrancaLida &c = n.cobranca;
    const bool temCobranca = c.temFatura || !c.duplicatas.empty();
    // The instalment rows start at 95.5, one line plus 0.2 lower when the invoice line takes the
    // first row: 98.9 with an invoice.
    double y = 95.5 + (c.temFatura ? alturaLinha + 0.2 : 0);
    for (size_t i = 0; i < c.duplicatas.size(); ++i) {
        const NFeDuplicataLida &d = c.duplicatas[i];
        Component dup;
        dup.kind = frota::report::ComponentKind::Label;
        dup.name = QStringLiteral("ppFatDup%1").arg(i + 1);
        // Six columns: instalment i goes to column i % 6 and row i / 6, so the eighth (i = 7) sits
        // at left 33.8 on the second row.
        dup.left = 0.8 + (double(i % size_t(colunas))) * larguraColuna;
        dup.top = y + double(i / size_t(colunas)) * alturaLinha;
        dup.width = larguraColuna - 1;
        dup.height = alturaLinha;
        dup.autoSize = false;
        dup.font.size = 6;
        // An invalid due date leaves its slot empty between the number and the amount.
        dup.text = d.nDup + QStringLiteral("  ") + (d.dVenc.isValid() ? d.dVenc.toString(QStringLiteral("dd/MM/yyyy")) : QString())
                   + QStringLiteral("  R$ ") + dinheiro(d.vDup);
        reduzirFonteParaCaber(dup, dup.text, 4.5);   // large amounts print whole
        cabecalho->components.push_back(dup);
    }
    // Rows of instalments rounded up: seven instalments need two rows.
    const double linhas = std::ceil(double(c.duplicatas.size()) / colunas);
    // Box height from the block's top: with an invoice and seven instalments, 3.9 + 2 × 3.2 + 0.6
    // = 10.9; the components below then move by 10.9 + 4 = 14.9.
    const double alturaCaixa = (y - 95) + linhas * alturaLinha + 0.6;
    const double deslocamento = temCobranca ? alturaCaixa + 4 : 0;
    if (Component *caixa = r.component(QStringLiteral("ppFatBox")))
        caixa->height = alturaCaixa;
    // The invoice label is hidden once here; blocoFatura records this visibility, so the first
    // page keeps it hidden.
    if (!c.temFatura)
        if (Component *f = r.component(QStringLiteral("ppFatFatura")))
            f->setVisible(false);

    std::vector<std::pair<Component *, double>> abaixo;   // what moves down, with its own top
    std::vector<std::pair<Component *, bool>> blocoFatura; // the block's parts, with their visibility
    // This runs after the instalment labels are added, so their "ppFat" names put them in the
    // block. Each part keeps its visibility and each moved component its original top, so the
    // callback can reapply them on every page without accumulating shifts.
    for (Component &comp : cabecalho->components) {
        if (comp.name.startsWith(QLatin1String("ppFat")))
            blocoFatura.emplace_back(&comp, comp.visible);
        else if (comp.top >= topoBloco)
            abaixo.emplace_back(&comp, comp.top);
    }
    const double alturaCabecalho = cabecalho->height;
    cabecalho->beforePrint = [=] {
        // The page counter is incremented on every header print, even without billing, because the
        // increment is the left operand of the &&.
        const bool primeira = ++*pagina == 1 && temCobranca;
        for (auto [comp, visivel] : blocoFatura)
            comp->setVisible(primeira && visivel);
        // Tops and height are set from the saved values each time, so later pages go back to the
        // unshifted layout.
        for (auto [comp, topo] : abaixo)
            comp->top = topo + (primeira ? deslocamento : 0);
        cabecalho->height = alturaCabecalho + (primeira ? deslocamento : 0);
    };

    // DADOS ADICIONAIS at the foot of the first page; the rest after the products.
    QStringList texto;
    // The fisco text comes first with its own label, then the complementary information already
    // split at "|".
    if (!n.infAdFisco.trimmed().isEmpty())
        texto << QStringLiteral("De interesse do fisco: ") + n.infAdFisco.trimmed();
    const QString complementares = informacoes(n);
    if (!complementares.isEmpty())
        texto << complementares;
    Component *quadro = r.component(QStringLiteral("ppComplementares"));
    QStringList noQuadro = texto;
    QStringList resto;
    if (quadro) {
        // The text is wrapped to the box's width first, so the line count below is in printed
        // lines, not in source lines.
        noQuadro = quebrarLinhas(texto.join(QLatin1Char('\n')), quadro->font, quadro->width);
        // Lines that fit: box height over line spacing, rounded down, e.g. a 30 mm box with 3 mm
        // spacing holds 10 lines.
        const auto cabem = static_cast<qsizetype>(std::floor(quadro->height / frota::report::fontLineSpacingMm(quadro->font)));
        // With 14 wrapped lines and room for 10, the first 10 stay in the box and the last 4
        // become rows of "Adicionais".
        if (noQuadro.size() > cabem) {
            resto = noQuadro.mid(cabem);
            noQuadro = noQuadro.mid(0, cabem);
        }
        quadro->setText(noQuadro.join(QLatin1Char('\n')));
    }
    // This pipeline is always added, empty when everything fits, so the template's summary band
    // always has its data source.
    auto adicionais = std::make_shared<MemoryPipeline>(QStringLiteral("Adicionais"), QStringList{QStringLiteral("LINHA")});
    for (const QString &linha : resto)
        adicionais->addRow({linha});
    r.addPipeline(adicionais);
    // The summary band, which prints the overflow after the products, shows only when there is
    // overflow.
    if (t.main.summary)
        t.main.summary->setVisible(!resto.isEmpty());
    if (t.main.pageFooter) {
        // Every footer component except the mark, user and system labels belongs to the additional
        // data box.
        std::vector<Component *> blocoAdicionais;
        for (Component &comp : t.main.pageFooter->components)
            if (comp.name != QLatin1String("ppMarca") && comp.name != QLatin1String("ppUsuario")
                && comp.name != QLatin1String("ppSistema"))
                blocoAdicionais.push_back(&comp);
        // The box shows only while the header's counter is at most 1, i.e. on the first page; the
        // mark, user and system texts print on every page.
        t.main.pageFooter->beforePrint = [=] {
            for (Component *comp : blocoAdicionais)
                comp->setVisible(*pagina <= 1);
        };
    }
}

std::unique_ptr<Report> danfeA4(const NFeLida &n, const OpcoesDANFE &o)
{
    // carregar throws on a missing template, so r is never null below.
    auto r = carregar(kModeloA4);
    const NFeCabecalho &d = n.fonte.nota;
    const NFeEmitente &e = n.fonte.emitente;
    const NFeTransporte &tr = n.fonte.transporte;
    Campos c;
    camposComuns(c, n);
    QStringList endereco;
    // Street with its number, district with CEP, town with UF, and phone only when set, one per
    // line.
    endereco << (e.EMPENDERECO + (e.NUMERO.isEmpty() ? QString() : QStringLiteral(", ") + e.NUMERO));
    endereco << (e.EMPBAIRRO + QStringLiteral(" - CEP ") + cepFormatado(e.EMPCEP));
    endereco << (e.EMPCIDADE + QStringLiteral(" - ") + e.UF);
    if (!e.EMPFONE1.isEmpty())
        endereco << QStringLiteral("Fone: ") + e.EMPFONE1;
    c(QStringLiteral("EMIT_ENDERECO_COMPLETO"), endereco.join(QLatin1Char('\n')));
    c(QStringLiteral("EMIT_IEST"), QString());
    c(QStringLiteral("TPNF"), QString::number(n.tpNF));
    c(QStringLiteral("NUMERO"), numeroNota(n.fonte.numero));
    // The protocol line needs an existing protocol with a number; otherwise it is blank.
    c(QStringLiteral("PROTOCOLO"), n.protocolo.existe && !n.protocolo.nProt.isEmpty()
                                       ? n.protocolo.nProt + QStringLiteral(" - ") + dataHora(n.protocolo.dhRecbtoLocal)
                                       : QString());
    c(QStringLiteral("NATOP"), d.NATUREZA);
    c(QStringLiteral("DEST_NOME"), d.NFNOME);
    c(QStringLiteral("DEST_DOC"), documentoFormatado(d.NFCNPJCPF));
    c(QStringLiteral("DEST_ENDERECO"), d.NFENDERECO + (d.NFNUMERO.isEmpty() ? QString() : QStringLiteral(", ") + d.NFNUMERO)
                                           + (d.NFCOMPLENTO.isEmpty() ? QString() : QStringLiteral(" ") + d.NFCOMPLENTO));
    c(QStringLiteral("DEST_BAIRRO"), d.NFBAIRRO);
    c(QStringLiteral("DEST_CEP"), cepFormatado(d.NFCEP));
    // UF "EX" marks a recipient abroad, whose town comes from NFCIDADE instead of MUNICIPIO.
    c(QStringLiteral("DEST_MUNICIPIO"), d.NFUF == QLatin1String("EX") ? d.NFCIDADE : d.MUNICIPIO);
    c(QStringLiteral("DEST_FONE"), d.NFFONE);
    c(QStringLiteral("DEST_UF"), d.NFUF);
    c(QStringLiteral("DEST_IE"), d.NFIESTPROD);
    c(QStringLiteral("DATA_EMISSAO"), data(n.dhEmiLocal));
    c(QStringLiteral("DATA_SAIDA"), data(d.NFDATA));
    c(QStringLiteral("HORA_SAIDA"), d.NFDATA.isValid() ? d.NFDATA.toString(QStringLiteral("HH:mm:ss")) : QString());
    const NFeTotaisLidos &t = n.totais;
    c(QStringLiteral("V_BC"), dinheiro(t.vBC));
    c(QStringLiteral("V_ICMS"), dinheiro(t.vICMS));
    c(QStringLiteral("V_BCST"), dinheiro(t.vBCST));
    c(QStringLiteral("V_ST"), dinheiro(t.vST));
    c(QStringLiteral("V_FRETE"), dinheiro(t.vFrete));
    c(QStringLiteral("V_SEG"), dinheiro(t.vSeg));
    c(QStringLiteral("V_OUTRO"), dinheiro(t.vOutro));
    c(QStringLiteral("V_IPI"), dinheiro(t.vIPI));
    c(QStringLiteral("V_II"), dinheiro(t.vII));
    c(QStringLiteral("V_PIS"), dinheiro(t.vPIS));
    c(QStringLiteral("V_COFINS"), dinheiro(t.vCOFINS));
    c(QStringLiteral("V_TOT_TRIB"), dinheiro(t.vTotTrib));
    c(QStringLiteral("FATURA"), fatura(n.cobranca));
    c(QStringLiteral("TRANSP_NOME"), tr.TRANOM);
    c(QStringLiteral("MOD_FRETE"), modalidadeFrete(n.modFrete));
    c(QStringLiteral("PLACA"), tr.PALVEI);
    c(QStringLiteral("PLACA_UF"), tr.UFPVEI);
    c(QStringLiteral("TRANSP_DOC"), documentoFormatado(tr.DOCUME));
    c(QStringLiteral("TRANSP_ENDERECO"), tr.ENDERE);
    c(QStringLiteral("TRANSP_MUNICIPIO"), tr.MUNICIPIO);
    c(QStringLiteral("TRANSP_UF"), tr.ESTADO);
    c(QStringLiteral("TRANSP_IE"), tr.ISNCEST);
    // Volumes and weights print only when positive; zero or negative values leave the fields
    // blank.
    c(QStringLiteral("VOL_QTD"), d.NFQUATVOL > Currency() ? FormatFloat(QStringLiteral("#,##0"), d.NFQUATVOL) : QString());
    c(QStringLiteral("VOL_ESP"), d.ESPECIE);
    c(QStringLiteral("VOL_MARCA"), d.MARCA);
    c(QStringLiteral("PESO_B"), d.PESOB > Currency() ? FormatFloat(QStringLiteral("#,##0.000"), d.PESOB) : QString());
    c(QStringLiteral("PESO_L"), d.PESOL > Currency() ? FormatFloat(QStringLiteral("#,##0.000"), d.PESOL) : QString());
    r->addPipeline(c.pipeline());

    const QString mQtd = mascaraCasas(o.CasasQuantidade);
    const QString mUnit = mascaraCasas(o.CasasValorUnitario);
    auto itens = std::make_shared<MemoryPipeline>(
        QStringLiteral("Itens"), QStringList{QStringLiteral("CPROD"), QStringLiteral("XPROD"), QStringLiteral("NCM"),
                                             QStringLiteral("CST"), QStringLiteral("CFOP"), QStringLiteral("UCOM"),
                                             QStringLiteral("QCOM"), QStringLiteral("VUNCOM"), QStringLiteral("VPROD"),
                                             QStringLiteral("VBC"), QStringLiteral("VICMS"), QStringLiteral("VIPI"),
                                             QStringLiteral("PICMS"), QStringLiteral("PIPI")});
    for (size_t i = 0; i < n.fonte.itens.size(); ++i) {
        const NFeItem &it = n.fonte.itens[i];
        // Item values come from parallel lists by position; an item beyond their length gets a
        // zero amount, and its code falls back to the item number.
        const Currency vProd = i < n.vProdItens.size() ? n.vProdItens[i] : Currency();
        QString descricao = it.DESCRI;
        if (!it.INFADICIONAL.isEmpty())
            descricao += QLatin1Char('\n') + it.INFADICIONAL;
        const QString codigo = i < n.cProdItens.size() ? n.cProdItens[i] : QString::number(it.ITEM);
        itens->addRow({codigo, descricao, it.NCM, situacaoIcms(it), it.CFOP, it.NFUNID,
                       FormatFloat(mQtd, it.NFQUANT), FormatFloat(mUnit, it.NFVALUN), dinheiro(vProd),
                       dinheiro(it.BASEICMS), dinheiro(it.NFVALICMS), dinheiro(it.NFVALIPI), dinheiro(it.NFICMS),
                       dinheiro(it.NFIPI)});
    }
    r->addPipeline(itens);

    // Runs after both pipelines are in and before the component texts below; it adds the
    // instalment labels, the "Adicionais" pipeline and the band callbacks.
    paginarA4(*r, n);

    aplicarLogo(*r, QStringLiteral("ppLogo"), o);
    // All marks joined on one line, or an empty text when there are none.
    if (Component *m = r->component(QStringLiteral("ppMarca")))
        m->setText(marcas(n, o.Cancelada).join(QStringLiteral(" - ")));
    if (Component *p = r->component(QStringLiteral("ppLabel24")))
        p->setText(tituloProtocolo(n));
    // Names print whole up to the schema's 60 characters: the font gives way first.
    const std::pair<const char *, QString> nomes[] = {
        {"ppEmitNome", e.EMPNOME}, {"ppLabel37", d.NFNOME}, {"ppLabel108", tr.TRANOM}};
    for (const auto &[componente, nome] : nomes)
        if (Component *x = r->component(QString::fromLatin1(componente)))
            reduzirFonteParaCaber(*x, nome, 4.5);
    if (Component *u = r->component(QStringLiteral("ppUsuario")))
        u->setText(o.Usuario);
    if (Component *s = r->component(QStringLiteral("ppSistema")))
        s->setText(o.Sistema);
    return r;
}

// The roll's components laid out again for its width: positions and widths scale with it, rows
// (components of one top) follow each other without the gaps of hidden ones.
void ajustarBobina(frota::report::Template &t, double largura)
{
    // Scale factor from the drawn 72 mm to the usable width: an 80 mm roll with 2 mm margins each
    // side gives 76 / 72 ≈ 1.056.
    constexpr double projeto = 72.0;   // the content width the layout is drawn for
    const double f = largura / projeto;
    auto ajustar = [&](frota::report::Band *b) {
        if (!b)
            return;
        std::map<double, std::vector<Component *>> linhas;
        for (Component &c : b->components) {
            // QR codes and images keep their size and are centred; every other component has its
            // left and width scaled.
            if (c.kind == frota::report::ComponentKind::QrCode || c.kind == frota::report::ComponentKind::Image) {
                c.left = (largura - c.width) / 2;
            } else {
                c.left *= f;
                c.width *= f;
            }
            // Components are grouped by their exact top value; the map keeps the rows in ascending
            // top order.
            linhas[c.top].push_back(&c);
        }
        // Rows are stacked again from the first row's top, each following the previous one
        // directly, so the original gaps between rows are replaced.
        double y = linhas.empty() ? 0 : linhas.begin()->first;
        for (auto &[topo, comps] : linhas) {
            double altura = 0;
            for (Component *c : comps) {
                // Hidden components add no height, so a row whose components are all hidden
                // collapses to zero and the rows below close up.
                if (!c->visible)
                    continue;
                // Spacing below a row: 0.3 for text, 0.5 for lines, 1.5 for QR codes and images,
                // the largest in the row winning.
                double folga = 0.3;
                if (c->kind == frota::report::ComponentKind::Line)
                    folga = 0.5;
                else if (c->kind == frota::report::ComponentKind::QrCode || c->kind == frota::report::ComponentKind::Image)
                    folga = 1.5;
                altura = std::max(altura, c->height + folga);
            }
            // Every component of the row, hidden ones included, takes the new top.
            for (Component *c : comps)
                c->top = y;
            y += altura;
        }
        // The band's height ends at the last row, so it shrinks or grows with the visible content.
        b->height = y;
    };
    // Only the title, detail and summary bands are reflowed; header and footer keep their layout.
    frota::report::Section &s = t.main;
    ajustar(s.title ? &*s.title : nullptr);
    ajustar(s.detail ? &*s.detail : nullptr);
    ajustar(s.summary ? &*s.summary : nullptr);
}

std::unique_ptr<Report> danfeNFCe(const NFeLida &n, const OpcoesDANFE &o)
{
    auto r = carregar(kModeloNFCe);
    const NFeEmitente &e = n.fonte.emitente;
    const NFeCabecalho &d = n.fonte.nota;
    // Layout 2 changes three things below: fixed two-decimal masks for quantity and unit price,
    // the barcode as item code, and a monospaced font for the item lines.
    const bool leiaute2 = o.LeiauteNFCe == 2;
    Campos c;
    camposComuns(c, n);
    c(QStringLiteral("EMIT_ENDERECO_LINHA"), e.EMPENDERECO + (e.NUMERO.isEmpty() ? QString() : QStringLiteral(", ") + e.NUMERO)
                                                 + QStringLiteral(" - ") + e.EMPBAIRRO + QStringLiteral(" - ") + e.EMPCIDADE
                                                 + QStringLiteral(" - ") + e.UF);
    c(QStringLiteral("QTD_ITENS"), QString::number(n.fonte.itens.size()));
    // Freight, insurance and other charges are shown together as one surcharge, and hidden when it
    // is zero.
    const Currency acrescimo = n.totais.vFrete + n.totais.vSeg + n.totais.vOutro;
    c(QStringLiteral("V_ACRESCIMO"), dinheiro(acrescimo));
    QStringList formas, valores;
    // Forms and amounts go into two fields with one line per payment, so the lines of both columns
    // correspond.
    for (const NFePagamentoLido &p : n.pagamentos) {
        formas << formaPagamento(p.tPag, p.xPag);
        valores << dinheiro(p.vPag);
    }
    c(QStringLiteral("PAG_FORMAS"), formas.join(QLatin1Char('\n')));
    c(QStringLiteral("PAG_VALORES"), valores.join(QLatin1Char('\n')));
    c(QStringLiteral("V_TROCO"), dinheiro(n.vTroco));
    c(QStringLiteral("URL_CHAVE"), n.urlChave);
    // Only the digits decide whether the consumer is identified; a document with no digits counts
    // as unidentified.
    const QString doc = digitos(d.NFCNPJCPF);
    if (doc.isEmpty()) {
        c(QStringLiteral("CONSUMIDOR"), QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO"));
    } else {
        // Eleven digits are labelled CPF and any other length CNPJ; documentoFormatado formats
        // only 11 or 14 digits.
        QString consumidor = QStringLiteral("CONSUMIDOR - ") + (doc.size() == 11 ? QStringLiteral("CPF ") : QStringLiteral("CNPJ "))
                             + documentoFormatado(doc);
        if (!d.NFNOME.isEmpty())
            consumidor += QStringLiteral(" - ") + d.NFNOME;
        c(QStringLiteral("CONSUMIDOR"), consumidor);
    }
    QString enderecoConsumidor;
    // The address needs a street; without one the field stays empty and mmConsumidorEndereco is
    // hidden below.
    if (!d.NFENDERECO.isEmpty())
        enderecoConsumidor = d.NFENDERECO + (d.NFNUMERO.isEmpty() ? QString() : QStringLiteral(", ") + d.NFNUMERO)
                             + (d.NFBAIRRO.isEmpty() ? QString() : QStringLiteral(" - ") + d.NFBAIRRO);
    c(QStringLiteral("CONSUMIDOR_ENDERECO"), enderecoConsumidor);
    c(QStringLiteral("NUMERO_NFCE"), QStringLiteral("%1").arg(n.fonte.numero, 9, 10, QLatin1Char('0')));
    // The issue date-time in the document's own offset, as written.
    c(QStringLiteral("DATA_HORA_EMISSAO"), dataHora(n.dhEmiLocal));
    c(QStringLiteral("QRCODE"), n.qrCode);
    c(QStringLiteral("INF_CPL"), informacoes(n));
    r->addPipeline(c.pipeline());

    const QString mascara2 = QStringLiteral("###,###,###,##0.00");
    // Outside layout 2 the decimals follow the options, clamped to 0..4 by mascaraCasas.
    const QString mQtd = leiaute2 ? mascara2 : mascaraCasas(o.CasasQuantidade);
    const QString mUnit = leiaute2 ? mascara2 : mascaraCasas(o.CasasValorUnitario);
    auto itens = std::make_shared<MemoryPipeline>(
        QStringLiteral("Itens"), QStringList{QStringLiteral("NITEM"), QStringLiteral("CODIGO"), QStringLiteral("XPROD"),
                                             QStringLiteral("QCOM"), QStringLiteral("UCOM"), QStringLiteral("VUNCOM"),
                                             QStringLiteral("VPROD")});
    for (size_t i = 0; i < n.fonte.itens.size(); ++i) {
        const NFeItem &it = n.fonte.itens[i];
        QString codigo = i < n.cProdItens.size() ? n.cProdItens[i] : QString::number(it.ITEM);
        // Layout 2 prefers the barcode; an item without one keeps the code from cProdItens or its
        // item number.
        if (leiaute2 && !it.CODBARRA.isEmpty())
            codigo = it.CODBARRA;
        itens->addRow({QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0')), codigo, it.DESCRI,
                       FormatFloat(mQtd, it.NFQUANT), it.NFUNID, FormatFloat(mUnit, it.NFVALUN),
                       dinheiro(i < n.vProdItens.size() ? n.vProdItens[i] : Currency())});
    }
    r->addPipeline(itens);

    aplicarLogo(*r, QStringLiteral("imgLogo"), o);
    // The marks go one per line here, and the memo is hidden when there are none.
    const QStringList m = marcas(n, o.Cancelada);
    if (Component *x = r->component(QStringLiteral("mmMarca"))) {
        x->setText(m.join(QLatin1Char('\n')));
        x->setVisible(!m.isEmpty());
    }
    if (Component *x = r->component(QStringLiteral("mmSistema"))) {
        x->setText(o.Sistema);
        x->setVisible(!o.Sistema.isEmpty());
    }
    auto esconderSeVazio = [&](const char *nome, bool vazio) {
        if (Component *x = r->component(QString::fromLatin1(nome)))
            x->setVisible(!vazio);
    };
    // A zero discount, surcharge or change hides both its caption and its value.
    esconderSeVazio("lbDesconto", n.totais.vDesc == Currency());
    esconderSeVazio("lbDescontoValor", n.totais.vDesc == Currency());
    esconderSeVazio("lbAcrescimo", acrescimo == Currency());
    esconderSeVazio("lbAcrescimoValor", acrescimo == Currency());
    esconderSeVazio("lbTroco", n.vTroco == Currency());
    esconderSeVazio("lbTrocoValor", n.vTroco == Currency());
    esconderSeVazio("mmConsumidorEndereco", enderecoConsumidor.isEmpty());
    // Protocol lines show for an authorised or a denied note and are hidden otherwise.
    const bool denegada = usoDenegado(n.protocolo);
    const bool comProtocolo = denegada || usoAutorizado(n.protocolo);
    esconderSeVazio("mmProtocolo", !comProtocolo);
    esconderSeVazio("mmDataAutorizacao", !comProtocolo);
    // For a denial the texts are replaced but keep references to the NFe pipeline's NPROT and
    // DATA_AUTORIZACAO fields, which camposComuns fills.
    if (denegada) {
        if (Component *x = r->component(QStringLiteral("mmProtocolo")))
            x->setText(tituloProtocolo(n) + QStringLiteral(": [NFe.NPROT]"));
        if (Component *x = r->component(QStringLiteral("mmDataAutorizacao")))
            x->setText(QStringLiteral("Data da denegação: [NFe.DATA_AUTORIZACAO]"));
    }
    esconderSeVazio("mmInfCpl", n.infCpl.isEmpty());
    esconderSeVazio("imgQRCode", n.qrCode.isEmpty());
    // Only these two item components get the monospaced font.
    if (leiaute2) {
        for (const char *nome : {"mmItemLinha1", "lbItemLinha2"})
            if (Component *x = r->component(QString::fromLatin1(nome)))
                x->font.family = QStringLiteral("DejaVu Sans Mono");
    }

    frota::report::PageSetup &p = r->model().page;
    p.roll = true;
    // Zero or negative widths fall back to 80 mm, negative margins to zero.
    p.width = o.LarguraBobina > 0 ? o.LarguraBobina : 80;
    p.marginLeft = std::max(0, o.MargemEsquerda);
    p.marginRight = std::max(0, o.MargemDireita);
    p.marginTop = std::max(0, o.MargemSuperior);
    p.marginBottom = std::max(0, o.MargemInferior);
    // A 58 mm roll with 15 mm margins each side leaves 28 mm and is rejected.
    const double largura = p.width - p.marginLeft - p.marginRight;
    if (largura < 30)
        throw ErroFiscal(QStringLiteral("A largura da bobina do DANFE NFC-e (%1 mm, margens %2 e %3 mm) é pequena demais.")
                             .arg(p.width)
                             .arg(p.marginLeft)
                             .arg(p.marginRight));
    // Runs last, after every visibility change above, because hidden components decide the row
    // heights.
    ajustarBobina(r->model(), largura);
    return r;
}

} // namespace

std::unique_ptr<Report> montarDANFE(const NFeLida &nota, const OpcoesDANFE &opcoes)
{
    // Model 65 selects the NFC-e roll; every other model gets the A4 sheet.
    std::unique_ptr<Report> r = nota.fonte.modelo == 65 ? danfeNFCe(nota, opcoes) : danfeA4(nota, opcoes);
    r->model().title = QStringLiteral("DANFE ") + nota.chave;
    return r;
}

QString chaveEmGrupos(const QString &chave)
{
    QStringList grupos;
    // A 44-character key gives eleven groups; a length that is not a multiple of four leaves a
    // shorter last group.
    for (qsizetype i = 0; i < chave.size(); i += 4)
        grupos << chave.mid(i, 4);
    return grupos.join(QLatin1Char(' '));
}

bool usoDenegado(const NFeProtocolo &p)
{
    // cStat is trimmed and read as a number; text that is not a number reads as 0.
    return p.existe && situacaoDoStatus(p.cStat.trimmed().toInt()) == Situacao::Denegada;
}

bool usoAutorizado(const NFeProtocolo &p)
{
    const QString c = p.cStat.trimmed();
    // An existing protocol with a number and an empty cStat counts as authorised; with a status,
    // that status must map to Autorizada.
    return p.existe && !p.nProt.isEmpty() && (c.isEmpty() || situacaoDoStatus(c.toInt()) == Situacao::Autorizada);
}

QString nomeArquivoPDFDANFE(const QString &chave)
{
    // The name is the key with "-nfe.pdf" appended, whatever the note's model.
    return chave + QStringLiteral("-nfe.pdf");
}
