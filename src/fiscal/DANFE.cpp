#include "fiscal/DANFE.h"

#include <algorithm>
#include <map>

#include <QFileInfo>

#include "core/Formats.h"
#include "fiscal/ErroFiscal.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/Report.h"
#include "reports/Modelos.h"

using frota::Currency;
using frota::FormatFloat;
using frota::report::Component;
using frota::report::MemoryPipeline;
using frota::report::Report;

namespace {

const QString kModeloA4 = QStringLiteral("danfe_a4.json");
const QString kModeloNFCe = QStringLiteral("danfce.json");

QString dinheiro(Currency v)
{
    return FormatFloat(QStringLiteral("#,##0.00"), v);
}

// "#,##0.000" for three decimals.
QString mascaraCasas(int casas)
{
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
    return d.size() == 8 ? d.left(5) + QLatin1Char('-') + d.mid(5) : cep;
}

// "000.000.457"
QString numeroNota(int numero)
{
    const QString n = QStringLiteral("%1").arg(numero, 9, 10, QLatin1Char('0'));
    return n.left(3) + QLatin1Char('.') + n.mid(3, 3) + QLatin1Char('.') + n.mid(6);
}

QString dataHora(const QDateTime &dt)
{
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
    const auto it = nomes.find(tPag);
    if (it != nomes.end())
        return it->second;
    return xPag.isEmpty() ? QStringLiteral("Outros") : xPag;
}

// The marks over the document: cancelled, homologation, not authorised.
QStringList marcas(const NFeLida &n, bool cancelada)
{
    QStringList m;
    if (cancelada)
        m << QStringLiteral("CANCELADA");
    if (n.tpAmb == 2)
        m << QStringLiteral("SEM VALOR FISCAL");
    if (!n.protocolo.existe || n.protocolo.nProt.isEmpty())
        m << QStringLiteral("NÃO AUTORIZADA");
    return m;
}

// The origin followed by the CST (two digits) or the CSOSN (three).
QString situacaoIcms(const NFeItem &it)
{
    const QString st = it.STICMS.trimmed();
    return QString::number(it.ORIGSTICM) + (st.size() >= 3 ? st : st.rightJustified(2, QLatin1Char('0')));
}

// Every field of the header pipeline, by name.
class Campos {
public:
    void operator()(const QString &nome, const QString &valor)
    {
        m_nomes << nome;
        m_valores << valor;
    }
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
    c(QStringLiteral("EMIT_FANTASIA"), e.EMPFANTASIA.isEmpty() ? e.EMPNOME : e.EMPFANTASIA);
    c(QStringLiteral("EMIT_CNPJ"), documentoFormatado(e.EMPCNPJ));
    c(QStringLiteral("EMIT_IE"), e.EMPIE);
    c(QStringLiteral("CHAVE"), n.chave);
    c(QStringLiteral("CHAVE_GRUPOS"), chaveEmGrupos(n.chave));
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
    if (!o.Logo.trimmed().isEmpty() && QFileInfo(o.Logo).isFile()) {
        logo->setPicture(o.Logo);
        logo->stretchPicture = true;
        logo->keepAspect = !o.ExpandirLogo;
    } else {
        logo->setVisible(false);
    }
}

std::unique_ptr<Report> carregar(const QString &modelo)
{
    QString erro;
    auto r = CarregarModelo(modelo, &erro);
    if (!r)
        throw ErroFiscal(QStringLiteral("O leiaute do DANFE (%1) não pôde ser carregado: %2").arg(modelo, erro));
    return r;
}

std::unique_ptr<Report> danfeA4(const NFeLida &n, const OpcoesDANFE &o)
{
    auto r = carregar(kModeloA4);
    const NFeCabecalho &d = n.fonte.nota;
    const NFeEmitente &e = n.fonte.emitente;
    const NFeTransporte &tr = n.fonte.transporte;
    Campos c;
    camposComuns(c, n);
    QStringList endereco;
    endereco << (e.EMPENDERECO + (e.NUMERO.isEmpty() ? QString() : QStringLiteral(", ") + e.NUMERO));
    endereco << (e.EMPBAIRRO + QStringLiteral(" - CEP ") + cepFormatado(e.EMPCEP));
    endereco << (e.EMPCIDADE + QStringLiteral(" - ") + e.UF);
    if (!e.EMPFONE1.isEmpty())
        endereco << QStringLiteral("Fone: ") + e.EMPFONE1;
    c(QStringLiteral("EMIT_ENDERECO_COMPLETO"), endereco.join(QLatin1Char('\n')));
    c(QStringLiteral("EMIT_IEST"), QString());
    c(QStringLiteral("TPNF"), QString::number(n.tpNF));
    c(QStringLiteral("NUMERO"), numeroNota(n.fonte.numero));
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
    c(QStringLiteral("TRANSP_NOME"), tr.TRANOM);
    c(QStringLiteral("MOD_FRETE"), modalidadeFrete(n.modFrete));
    c(QStringLiteral("PLACA"), tr.PALVEI);
    c(QStringLiteral("PLACA_UF"), tr.UFPVEI);
    c(QStringLiteral("TRANSP_DOC"), documentoFormatado(tr.DOCUME));
    c(QStringLiteral("TRANSP_ENDERECO"), tr.ENDERE);
    c(QStringLiteral("TRANSP_MUNICIPIO"), tr.MUNICIPIO);
    c(QStringLiteral("TRANSP_UF"), tr.ESTADO);
    c(QStringLiteral("TRANSP_IE"), tr.ISNCEST);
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

    // The additional information line by line, so that a long text goes on over the pages.
    auto adicionais = std::make_shared<MemoryPipeline>(QStringLiteral("Adicionais"), QStringList{QStringLiteral("LINHA")});
    if (!n.infAdFisco.trimmed().isEmpty())
        adicionais->addRow({QStringLiteral("De interesse do fisco: ") + n.infAdFisco.trimmed()});
    const QString complementares = informacoes(n);
    if (!complementares.isEmpty())
        for (const QString &linha : complementares.split(QLatin1Char('\n')))
            adicionais->addRow({linha});
    r->addPipeline(adicionais);

    aplicarLogo(*r, QStringLiteral("ppLogo"), o);
    if (Component *m = r->component(QStringLiteral("ppMarca")))
        m->setText(marcas(n, o.Cancelada).join(QStringLiteral(" - ")));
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
    constexpr double projeto = 72.0;   // the content width the layout is drawn for
    const double f = largura / projeto;
    auto ajustar = [&](frota::report::Band *b) {
        if (!b)
            return;
        std::map<double, std::vector<Component *>> linhas;
        for (Component &c : b->components) {
            if (c.kind == frota::report::ComponentKind::QrCode || c.kind == frota::report::ComponentKind::Image) {
                c.left = (largura - c.width) / 2;
            } else {
                c.left *= f;
                c.width *= f;
            }
            linhas[c.top].push_back(&c);
        }
        double y = linhas.empty() ? 0 : linhas.begin()->first;
        for (auto &[topo, comps] : linhas) {
            double altura = 0;
            for (Component *c : comps) {
                if (!c->visible)
                    continue;
                double folga = 0.3;
                if (c->kind == frota::report::ComponentKind::Line)
                    folga = 0.5;
                else if (c->kind == frota::report::ComponentKind::QrCode || c->kind == frota::report::ComponentKind::Image)
                    folga = 1.5;
                altura = std::max(altura, c->height + folga);
            }
            for (Component *c : comps)
                c->top = y;
            y += altura;
        }
        b->height = y;
    };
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
    const bool leiaute2 = o.LeiauteNFCe == 2;
    Campos c;
    camposComuns(c, n);
    c(QStringLiteral("EMIT_ENDERECO_LINHA"), e.EMPENDERECO + (e.NUMERO.isEmpty() ? QString() : QStringLiteral(", ") + e.NUMERO)
                                                 + QStringLiteral(" - ") + e.EMPBAIRRO + QStringLiteral(" - ") + e.EMPCIDADE
                                                 + QStringLiteral(" - ") + e.UF);
    c(QStringLiteral("QTD_ITENS"), QString::number(n.fonte.itens.size()));
    const Currency acrescimo = n.totais.vFrete + n.totais.vSeg + n.totais.vOutro;
    c(QStringLiteral("V_ACRESCIMO"), dinheiro(acrescimo));
    QStringList formas, valores;
    for (const NFePagamentoLido &p : n.pagamentos) {
        formas << formaPagamento(p.tPag, p.xPag);
        valores << dinheiro(p.vPag);
    }
    c(QStringLiteral("PAG_FORMAS"), formas.join(QLatin1Char('\n')));
    c(QStringLiteral("PAG_VALORES"), valores.join(QLatin1Char('\n')));
    c(QStringLiteral("V_TROCO"), dinheiro(n.vTroco));
    c(QStringLiteral("URL_CHAVE"), n.urlChave);
    const QString doc = digitos(d.NFCNPJCPF);
    if (doc.isEmpty()) {
        c(QStringLiteral("CONSUMIDOR"), QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO"));
    } else {
        QString consumidor = QStringLiteral("CONSUMIDOR - ") + (doc.size() == 11 ? QStringLiteral("CPF ") : QStringLiteral("CNPJ "))
                             + documentoFormatado(doc);
        if (!d.NFNOME.isEmpty())
            consumidor += QStringLiteral(" - ") + d.NFNOME;
        c(QStringLiteral("CONSUMIDOR"), consumidor);
    }
    QString enderecoConsumidor;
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
    const QString mQtd = leiaute2 ? mascara2 : mascaraCasas(o.CasasQuantidade);
    const QString mUnit = leiaute2 ? mascara2 : mascaraCasas(o.CasasValorUnitario);
    auto itens = std::make_shared<MemoryPipeline>(
        QStringLiteral("Itens"), QStringList{QStringLiteral("NITEM"), QStringLiteral("CODIGO"), QStringLiteral("XPROD"),
                                             QStringLiteral("QCOM"), QStringLiteral("UCOM"), QStringLiteral("VUNCOM"),
                                             QStringLiteral("VPROD")});
    for (size_t i = 0; i < n.fonte.itens.size(); ++i) {
        const NFeItem &it = n.fonte.itens[i];
        QString codigo = i < n.cProdItens.size() ? n.cProdItens[i] : QString::number(it.ITEM);
        if (leiaute2 && !it.CODBARRA.isEmpty())
            codigo = it.CODBARRA;
        itens->addRow({QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0')), codigo, it.DESCRI,
                       FormatFloat(mQtd, it.NFQUANT), it.NFUNID, FormatFloat(mUnit, it.NFVALUN),
                       dinheiro(i < n.vProdItens.size() ? n.vProdItens[i] : Currency())});
    }
    r->addPipeline(itens);

    aplicarLogo(*r, QStringLiteral("imgLogo"), o);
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
    esconderSeVazio("lbDesconto", n.totais.vDesc == Currency());
    esconderSeVazio("lbDescontoValor", n.totais.vDesc == Currency());
    esconderSeVazio("lbAcrescimo", acrescimo == Currency());
    esconderSeVazio("lbAcrescimoValor", acrescimo == Currency());
    esconderSeVazio("lbTroco", n.vTroco == Currency());
    esconderSeVazio("lbTrocoValor", n.vTroco == Currency());
    esconderSeVazio("mmConsumidorEndereco", enderecoConsumidor.isEmpty());
    const bool autorizada = n.protocolo.existe && !n.protocolo.nProt.isEmpty();
    esconderSeVazio("mmProtocolo", !autorizada);
    esconderSeVazio("mmDataAutorizacao", !autorizada);
    esconderSeVazio("mmInfCpl", n.infCpl.isEmpty());
    esconderSeVazio("imgQRCode", n.qrCode.isEmpty());
    if (leiaute2) {
        for (const char *nome : {"mmItemLinha1", "lbItemLinha2"})
            if (Component *x = r->component(QString::fromLatin1(nome)))
                x->font.family = QStringLiteral("DejaVu Sans Mono");
    }

    frota::report::PageSetup &p = r->model().page;
    p.roll = true;
    p.width = o.LarguraBobina > 0 ? o.LarguraBobina : 80;
    p.marginLeft = std::max(0, o.MargemEsquerda);
    p.marginRight = std::max(0, o.MargemDireita);
    p.marginTop = std::max(0, o.MargemSuperior);
    p.marginBottom = std::max(0, o.MargemInferior);
    const double largura = p.width - p.marginLeft - p.marginRight;
    if (largura < 30)
        throw ErroFiscal(QStringLiteral("A largura da bobina do DANFE NFC-e (%1 mm, margens %2 e %3 mm) é pequena demais.")
                             .arg(p.width)
                             .arg(p.marginLeft)
                             .arg(p.marginRight));
    ajustarBobina(r->model(), largura);
    return r;
}

} // namespace

std::unique_ptr<Report> montarDANFE(const NFeLida &nota, const OpcoesDANFE &opcoes)
{
    std::unique_ptr<Report> r = nota.fonte.modelo == 65 ? danfeNFCe(nota, opcoes) : danfeA4(nota, opcoes);
    r->model().title = QStringLiteral("DANFE ") + nota.chave;
    return r;
}

QString chaveEmGrupos(const QString &chave)
{
    QStringList grupos;
    for (qsizetype i = 0; i < chave.size(); i += 4)
        grupos << chave.mid(i, 4);
    return grupos.join(QLatin1Char(' '));
}

QString nomeArquivoPDFDANFE(const QString &chave)
{
    return chave + QStringLiteral("-nfe.pdf");
}
