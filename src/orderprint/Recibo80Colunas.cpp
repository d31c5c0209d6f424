#include "orderprint/Recibo80Colunas.h"

#include <algorithm>

#include "Padrao/UFunctions.h"
#include "core/Formats.h"
#include "orderprint/TextoPedido.h"
#include "platform/print/DotMatrixPrinter.h"

using frota::Currency;
using frota::print::DotMatrixAlign;
using frota::print::DotMatrixPrinter;
using frota::print::DotMatrixSize;
using namespace pedido_texto;

namespace {

constexpr int kLinhasPagina = 33;

const QString kSim = QStringLiteral("S");

void tamanho(DotMatrixPrinter &p, DotMatrixSize s)
{
    p.setFontSize(s);
}

// Lines a document printed beyond its layout: a value too long for its place went on below.
// The page fill at the foot counts them.
int linhasAMais = 0;

void comecar(DotMatrixPrinter &p)
{
    p.BeginDoc();
    linhasAMais = 0;
}

// A piece of a line at its column. Values longer than their columns keep two rules: a piece never
// touches the text before it (a blank at least between two figures), and no line runs past the
// paper's width in the character size in force. A piece that would end past it moves left to end
// at the line's end, where that leaves a blank after the text already on the line; otherwise it
// starts the next line, and a piece longer than a whole line goes on over as many as it needs
// (its characters all printed, in order, only line ends put between them).
// How many characters of `texto` go on a line with `cabe` places left: up to its last blank that
// fits (the blank ends the line), or as many as fit.
int corteDaLinha(const QString &texto, int cabe)
{
    const qsizetype branco = texto.lastIndexOf(QLatin1Char(' '), cabe - 1);
    return branco > 0 ? static_cast<int>(branco) + 1 : cabe;
}

void imprimir(DotMatrixPrinter &p, int coluna, const QString &texto, bool fimDeLinha)
{
    const int largura = frota::print::lineWidth(p.fontSize());
    const int tamanhoTexto = static_cast<int>(texto.size());
    int inicio = 0;
    if (p.alignment() != DotMatrixAlign::Centre) {
        const int posicao = p.position();
        inicio = std::max(coluna, posicao);
        const QString &linhaAtual = posicao > 0 ? p.document().lines.back().text() : QString();
        const bool encosta = !texto.isEmpty() && !texto.front().isSpace() && posicao > 0 && inicio == posicao
                             && !linhaAtual.back().isSpace();
        if (encosta)
            ++inicio;
        if (inicio + tamanhoTexto > largura) {
            const int recuado = largura - tamanhoTexto;
            if (posicao == 0 || recuado > posicao) {
                inicio = std::max(recuado, 0);
            } else {
                p.Print(0, QString(), true);
                ++linhasAMais;
                inicio = std::max(std::min(coluna, recuado), 0);
            }
        }
    }
    QString resto = texto;
    while (inicio + resto.size() > largura) {
        const int corte = corteDaLinha(resto, largura - inicio);
        p.Print(inicio, resto.left(corte), true);
        ++linhasAMais;
        resto.remove(0, corte);
        inicio = 0;
    }
    p.Print(inicio, resto, fimDeLinha);
}

void linha(DotMatrixPrinter &p, int coluna, const QString &texto)
{
    imprimir(p, coluna, texto, true);
}

void parte(DotMatrixPrinter &p, int coluna, const QString &texto)
{
    imprimir(p, coluna, texto, false);
}

void regua(DotMatrixPrinter &p)
{
    linha(p, 0, Traco(80));
}

bool clientePadrao(const CabecalhoPedido &c, const Ajustes80Colunas &a)
{
    return c.CLIECODIGO == a.ClientePadrao;
}

// "CLIENTE: " code " - " name: the name typed on the order for the walk-in customer.
QString linhaCliente(const CabecalhoPedido &c, const Ajustes80Colunas &a)
{
    const QString nome = clientePadrao(c, a) ? c.DESCCLIE : c.CLIENOME;
    return QStringLiteral("CLIENTE: ") + QString::number(c.CLIECODIGO) + QStringLiteral(" - ") + RemoverAcentos(nome);
}

// Company line and phone line with the order number and the date on the right.
void linhasEmpresa(DotMatrixPrinter &p, const CabecalhoPedido &c, const Ajustes80Colunas &a, const QString &rotulo)
{
    parte(p, 0, RemoverAcentos(a.NomeFantasia));
    linha(p, 60, rotulo + PedidoZeros(c.PEDIDO));
    parte(p, 0, QStringLiteral("FONE: ") + a.FoneEmpresa);
    linha(p, 60, QStringLiteral("DATA  : ") + DataHora(c.SAIDATA));
}

// The customer's documents: CPF with `segundoPessoa` for a natural person, else CNPJ and state
// registration.
void linhaDocumentos(DotMatrixPrinter &p, const CabecalhoPedido &c, const QString &rotuloPessoa,
                     const QString &valorPessoa)
{
    if (c.CLIEFISIJUR == QLatin1String("F")) {
        parte(p, 0, QStringLiteral("CPF    : ") + c.CLIECPF);
        linha(p, 45, rotuloPessoa + valorPessoa);
    } else {
        parte(p, 0, QStringLiteral("CNPJ   : ") + c.CLIECNPJ);
        linha(p, 45, QStringLiteral(" INSC. EST. : ") + c.CLIEIE);
    }
}

// Columns of one grid: heading and value column of each piece (-1: the piece is not printed).
struct Coluna {
    int titulo;
    int valor;
};
struct Grade {
    Coluna descricao;
    Coluna marca;
    Coluna local;
    Coluna unidade;
    Coluna quantidade;
    Coluna unitario;
    Coluna desconto;
    Coluna total;
};

// The sale receipt and the quote.
constexpr Grade kGradeDesconto{{14, 14}, {63, 63}, {74, 74}, {84, 84}, {90, 90}, {98, 96}, {109, 104}, {120, 120}};
constexpr Grade kGradeSimples{{14, 14}, {68, 68}, {89, 89}, {99, 99}, {105, 104}, {112, 110}, {-1, -1}, {122, 120}};
// The receipt with the switched header: no storage place, the description from column 17.
constexpr Grade kGradeDescontoComutado{{17, 17}, {63, 63}, {-1, -1}, {84, 84}, {90, 90}, {98, 96}, {109, 104}, {120, 120}};
constexpr Grade kGradeSimplesComutado{{17, 17}, {68, 68}, {-1, -1}, {99, 99}, {105, 104}, {112, 110}, {-1, -1}, {122, 120}};

void cabecalhoGrade(DotMatrixPrinter &p, const Grade &g, bool layoutCor)
{
    tamanho(p, DotMatrixSize::Condensed);
    parte(p, 0, QStringLiteral("CODIGO"));
    parte(p, g.descricao.titulo, QStringLiteral("DESCRICAO"));
    parte(p, g.marca.titulo, layoutCor ? QStringLiteral("COR") : QStringLiteral("MARCA"));
    if (g.local.titulo >= 0)
        parte(p, g.local.titulo, layoutCor ? QString() : QStringLiteral("LOCAL"));
    parte(p, g.unidade.titulo, QStringLiteral("UNID."));
    parte(p, g.quantidade.titulo, QStringLiteral("QUANT."));
    parte(p, g.unitario.titulo, QStringLiteral("VLR UNIT"));
    if (g.desconto.titulo >= 0)
        parte(p, g.desconto.titulo, QStringLiteral("DESCONTO"));
    linha(p, g.total.titulo, QStringLiteral("VLR TOTAL"));
    tamanho(p, DotMatrixSize::Default);
    regua(p);
}

// The code column: the first 13 characters of the bar code right-aligned in 13, with "%" in
// front of a promotional item.
QString codigoBarras(const QString &codigo, bool promocao)
{
    const QString base = AlinharDireita(QStringLiteral("N"), Primeiros(codigo, 13), 13);
    return promocao ? QStringLiteral("%") + base : base;
}

// The unit price of an item line: the net price when interest raised it above the stored one
// (always the net price in the plain grid with parameter 170 "S"), else the stored price.
Currency precoUnitario(const ItemPedido &i, bool gradeSimples, bool parametro170)
{
    if (gradeSimples && parametro170)
        return i.unitario;
    return i.unitario > i.SAIDPRODVALUN ? i.unitario : i.SAIDPRODVALUN;
}

// The value columns after the description, shared by every item line.
void valoresItem(DotMatrixPrinter &p, const Grade &g, const QString &unidade, Currency quantidade,
                 Currency unitario, const Currency *desconto, Currency total)
{
    parte(p, g.unidade.valor, RemoverAcentos(unidade));
    parte(p, g.quantidade.valor, Direita(Quantidade(quantidade), 5));
    parte(p, g.unitario.valor, DinheiroDireita(unitario, 10));
    if (desconto && g.desconto.valor >= 0)
        parte(p, g.desconto.valor, DinheiroDireita(*desconto, 10));
    linha(p, g.total.valor, DinheiroDireita(total, 12));
}

// Installments two to a line: number, due date, value and payment form (47 characters each).
QString textoParcela(const ParcelaPedido &parc)
{
    return Direita(frota::FormatFloat(QStringLiteral("###,###0"), parc.PARCEL), 4) + QLatin1Char(' ')
           + frota::FormatDateTime(QStringLiteral("DD/MM/YYYY"), parc.PARCVENC) + QLatin1Char(' ')
           + DinheiroDireita(parc.PARCVAL, 10) + QLatin1Char(' ')
           + AlinharEsquerda(kSim, parc.FORMPAGTIPO, 20);
}

void linhasParcelas(DotMatrixPrinter &p, const std::vector<ParcelaPedido> &parcelas)
{
    tamanho(p, DotMatrixSize::Condensed);
    for (size_t i = 0; i < parcelas.size(); i += 2) {
        QString texto = textoParcela(parcelas[i]);
        if (i + 1 < parcelas.size())
            texto += QStringLiteral(" | ") + textoParcela(parcelas[i + 1]);
        linha(p, 0, texto);
    }
}

// The heading of the returned items (default size), with the products total so far.
void cabecalhoDevolucao(DotMatrixPrinter &p, Currency totalProdutos)
{
    tamanho(p, DotMatrixSize::Default);
    regua(p);
    parte(p, 0, QStringLiteral("DEVOLUCAO DE PRODUTOS"));
    linha(p, 51, QStringLiteral("VLR PRODUTOS : ") + DinheiroDireita(totalProdutos, 12));
    regua(p);
}

void alimentar(DotMatrixPrinter &p, int linhasImpressas)
{
    tamanho(p, DotMatrixSize::Default);
    p.NewLine(LinhasPreenchimento(linhasImpressas + linhasAMais));
}

} // namespace

int LinhasPreenchimento(int linhas)
{
    if (linhas > kLinhasPagina)
        linhas -= kLinhasPagina * (linhas / kLinhasPagina);
    return kLinhasPagina - linhas;
}

void ImprimirVendaOuOrcamento80(DotMatrixPrinter &p, const DadosPedido &d, const Ajustes80Colunas &a, bool venda)
{
    const CabecalhoPedido &c = d.cabecalho;

    // 1. Lines of the installments (two to a line), one more under an additional discount.
    int linhasDeParcelas = static_cast<int>((d.parcelas.size() + 1) / 2);
    if (c.VALDESCADI > Currency())
        ++linhasDeParcelas;

    // 2. Header.
    comecar(p);
    int contagem = linhasDeParcelas + (venda ? 24 : 19);
    if (venda) {
        tamanho(p, DotMatrixSize::LargeCondensed);
        p.setAlignment(DotMatrixAlign::Centre);
        linha(p, 0, c.TIPSAIDNOME);
        tamanho(p, DotMatrixSize::Default);
        p.setAlignment(DotMatrixAlign::Left);
        regua(p);
        linhasEmpresa(p, c, a, QStringLiteral("FATURA: "));
        linha(p, 60, QStringLiteral("HORA  : ") + frota::TimeToStr(a.Hora));
        linha(p, 0, linhaCliente(c, a));
        linhaDocumentos(p, c, QStringLiteral(" FONE : "), c.CLIEFONE1);
        QString endereco = c.CLIEENDERECO;
        QString cidade = c.CLIECIDADE;
        QString uf = c.CLIEUF;
        if (clientePadrao(c, a)) {
            endereco = a.Endereco.ENDERECO;
            cidade = a.Endereco.CIDADE;
            uf = a.Endereco.ESTADO;
        }
        linha(p, 0, QStringLiteral("EMNDERECO: ") + RemoverAcentos(endereco));
        linha(p, 0, RemoverAcentos(cidade) + QStringLiteral(" - ") + uf);
        linha(p, 0, QString());
        linha(p, 0, QStringLiteral("LOCAL DE ENTREGA : ") + c.ENDENTREG);
        if (!c.IDICADOR.isEmpty()) {
            linha(p, 0, QStringLiteral("TECNICO RESP. : ") + c.IDICADOR);
            ++contagem;
        }
        regua(p);
    } else {
        regua(p);
        tamanho(p, DotMatrixSize::Large);
        p.setAlignment(DotMatrixAlign::Centre);
        linha(p, 0, QStringLiteral("**** ") + c.TIPSAIDNOME + QStringLiteral(" ****"));
        tamanho(p, DotMatrixSize::Default);
        p.setAlignment(DotMatrixAlign::Left);
        linhasEmpresa(p, c, a, QStringLiteral("PEDIDO: "));
        linha(p, 0, QString());
        linha(p, 0, linhaCliente(c, a));
        regua(p);
    }

    // 3. Parameter 170 hides the item discounts.
    const Currency descontoMostrado = a.Parametro170 ? Currency() : c.SAIDVALDESC;
    const bool comDesconto = descontoMostrado > Currency();
    const Grade &grade = comDesconto ? kGradeDesconto : kGradeSimples;
    const bool cor = !venda && a.LayoutCor;

    // 4. Items.
    cabecalhoGrade(p, grade, cor);
    tamanho(p, DotMatrixSize::Condensed);
    Currency totalProdutos;
    for (const ItemPedido &i : d.itens) {
        const bool promocao = i.PROMOCAO == kSim;
        if (cor) {
            const QString codigo = Primeiros(i.PRODUTO, 13);
            parte(p, 0, promocao ? QStringLiteral("%") + AlinharDireita(QStringLiteral("N"), codigo, 12)
                                 : AlinharDireita(QStringLiteral("N"), codigo, 13));
            parte(p, grade.descricao.valor, Primeiros(RemoverAcentos(i.SUBGNOME), 45));
            parte(p, grade.marca.valor, Primeiros(RemoverAcentos(i.CORDES), comDesconto ? 20 : 30));
        } else {
            parte(p, 0, codigoBarras(i.PRODCODBARRA, promocao));
            if (promocao)
                parte(p, grade.descricao.valor + 1, Primeiros(RemoverAcentos(i.descricao), 44));
            else
                parte(p, grade.descricao.valor, Primeiros(RemoverAcentos(i.descricao), 45));
            parte(p, grade.marca.valor, Primeiros(RemoverAcentos(i.FABRNOME), comDesconto ? 10 : 20));
            parte(p, grade.local.valor, Primeiros(RemoverAcentos(i.LOCALIZ), 10));
        }
        valoresItem(p, grade, i.SAIDPRODUNID, i.SAIDPRODQUANT, precoUnitario(i, !comDesconto, a.Parametro170),
                    &i.SAIDPRODVALDESC, i.total);
        ++contagem;
        totalProdutos += i.total;
    }

    // 5. Returned items, in the columns of the order's own discounts.
    if (!d.devolvidos.empty()) {
        cabecalhoDevolucao(p, totalProdutos);
        contagem += 3;
        const Grade &g = c.SAIDVALDESC > Currency() ? kGradeDesconto : kGradeSimples;
        tamanho(p, DotMatrixSize::Condensed);
        for (const ItemDevolvido &i : d.devolvidos) {
            parte(p, 0, codigoBarras(i.PRODCODBARRA, false));
            parte(p, 14, Primeiros(RemoverAcentos(i.descricao), 50));
            parte(p, g.marca.valor, Primeiros(RemoverAcentos(i.FABRNOME), 20));
            parte(p, g.local.valor, Primeiros(RemoverAcentos(i.LOCALIZ), 10));
            valoresItem(p, g, i.SAIDPRODUNID, i.SAIDPRODQUANT, i.unitarioTotal, nullptr, i.total);
            ++contagem;
            totalProdutos -= i.total;
        }
    }

    // 6. Blank lines down to the foot of the page.
    alimentar(p, contagem);

    // 7. Totals.
    regua(p);
    linha(p, 51, QStringLiteral("VLR PRODUTOS : ") + DinheiroDireita(totalProdutos, 12));
    if (c.VALDESCADI > Currency())
        linha(p, 51, QStringLiteral("VLR DESCONTO : ") + DinheiroDireita(c.VALDESCADI, 12));
    else
        linha(p, 45, QString());
    parte(p, 0, QStringLiteral("VENDEDOR : ") + c.VENDENOME);
    if (c.VALDESCADI > Currency() || c.VALHAVER > Currency())
        linha(p, 51, QStringLiteral("VLR TOTAL    : ") + DinheiroDireita(c.total(), 12));
    else
        linha(p, 70, QString());

    linhasParcelas(p, d.parcelas);

    // Closing block: the signature on the sale receipt, the message alone on the quote.
    tamanho(p, DotMatrixSize::Condensed);
    if (venda) {
        linha(p, 0, QString(90, QLatin1Char(' ')) + Traco(40));
        parte(p, 0, Primeiros(a.MensagemPromocional, 90));
        linha(p, 90, c.RETIRADPOR.trimmed().isEmpty() ? QStringLiteral("         ASSINATURA DO CLIENTE")
                                                      : Primeiros(c.RETIRADPOR, 40));
    } else {
        linha(p, 0, Primeiros(a.MensagemPromocional, 90));
    }
    tamanho(p, DotMatrixSize::Default);
    regua(p);
    linha(p, 70, QString());
}

QString CondicaoPagamento(const CabecalhoPedido &c, const std::vector<ParcelaPedido> &parcelas, int quantParcelas)
{
    if (c.total() <= Currency())
        return QStringLiteral("PAGAMENTO COM CREDITO");
    const ParcelaPedido primeira = parcelas.empty() ? ParcelaPedido() : parcelas.front();
    if (primeira.PARCEL == 0) {
        return QStringLiteral("PAGTO A VISTA ") + Dinheiro(primeira.PARCVAL) + QStringLiteral(" - ")
               + primeira.FORMPAGTIPO;
    }
    if (c.PAGAMENT == kSim && quantParcelas < 2) {
        return QStringLiteral("VENCIMENTO - ") + frota::FormatDateTime(QStringLiteral("DD/MM/YY"), primeira.PARCVENC)
               + QStringLiteral(" - ") + Dinheiro(primeira.PARCVAL)
               + QStringLiteral(" APOS O VENCIMENTO SERA ENVIADO BOLETO");
    }
    return QString();
}

void ImprimirCabecalhoComutado80(DotMatrixPrinter &p, const DadosPedido &d, const Ajustes80Colunas &a)
{
    const CabecalhoPedido &c = d.cabecalho;

    // 1. Header; every line a switch leaves out is counted.
    comecar(p);
    int omitidas = 0;
    tamanho(p, DotMatrixSize::LargeCondensed);
    p.setAlignment(DotMatrixAlign::Centre);
    linha(p, 0, c.GERVEND == kSim ? QString() : c.TIPSAIDNOME);
    tamanho(p, DotMatrixSize::Default);
    p.setAlignment(DotMatrixAlign::Left);
    regua(p);
    linhasEmpresa(p, c, a, QStringLiteral("FATURA: "));
    if (a.ImprimeHora)
        linha(p, 60, QStringLiteral("HORA  : ") + frota::TimeToStr(a.Hora));
    else
        ++omitidas;
    linha(p, 0, linhaCliente(c, a));
    if (a.ImprimeDocumento)
        linhaDocumentos(p, c, QStringLiteral(" RG : "), c.CLIERG);
    else
        ++omitidas;
    if (a.ImprimeEndereco)
        linha(p, 0, QStringLiteral("EMNDERECO: ") + RemoverAcentos(c.CLIEENDERECO));
    else
        ++omitidas;
    if (a.ImprimeCidade)
        linha(p, 0, RemoverAcentos(c.CLIECIDADE) + QStringLiteral(" - ") + c.CLIEUF);
    else
        ++omitidas;
    if (a.ImprimeLocalEntrega && !c.ENDENTREG.trimmed().isEmpty()) {
        linha(p, 0, QString());
        linha(p, 0, QStringLiteral("LOCAL DE ENTREGA : ") + c.ENDENTREG);
    } else {
        omitidas += 2;
    }
    regua(p);

    // 2, 3. Line count; parameter 170 hides the item discounts.
    int contagem = 21 - omitidas;
    const Currency descontoMostrado = a.Parametro170 ? Currency() : c.SAIDVALDESC;
    const bool comDesconto = descontoMostrado > Currency();
    const Grade &grade = comDesconto ? kGradeDescontoComutado : kGradeSimplesComutado;

    // 4. Items.
    cabecalhoGrade(p, grade, false);
    tamanho(p, DotMatrixSize::Condensed);
    Currency totalProdutos;
    const int larguraDescricao = comDesconto ? 45 : 50;
    for (const ItemPedido &i : d.itens) {
        const bool promocao = i.PROMOCAO == kSim;
        parte(p, 0, codigoBarras(i.PRODCODBARRA, promocao));
        if (promocao)
            parte(p, grade.descricao.valor + 1, Primeiros(RemoverAcentos(i.descricao), larguraDescricao - 1));
        else
            parte(p, grade.descricao.valor, Primeiros(RemoverAcentos(i.descricao), larguraDescricao));
        parte(p, grade.marca.valor, Primeiros(RemoverAcentos(i.FABRNOME), 30));
        valoresItem(p, grade, i.SAIDPRODUNID, i.SAIDPRODQUANT, precoUnitario(i, !comDesconto, a.Parametro170),
                    &i.SAIDPRODVALDESC, i.total);
        ++contagem;
        totalProdutos += i.total;
    }

    // 5. Returned items.
    if (!d.devolvidos.empty()) {
        cabecalhoDevolucao(p, totalProdutos);
        contagem += 3;
        const bool devolucaoComDesconto = c.SAIDVALDESC > Currency();
        const Grade &g = devolucaoComDesconto ? kGradeDescontoComutado : kGradeSimplesComutado;
        tamanho(p, DotMatrixSize::Condensed);
        for (const ItemDevolvido &i : d.devolvidos) {
            parte(p, 0, codigoBarras(i.PRODCODBARRA, false));
            parte(p, 17, Primeiros(RemoverAcentos(i.descricao), devolucaoComDesconto ? 45 : 50));
            parte(p, g.marca.valor, Primeiros(RemoverAcentos(i.FABRNOME), 30));
            valoresItem(p, g, i.SAIDPRODUNID, i.SAIDPRODQUANT, i.unitarioTotal, nullptr, i.total);
            ++contagem;
            totalProdutos -= i.total;
        }
    }

    // 6, 7. Blank lines down to the foot.
    alimentar(p, contagem);

    // 8. Foot.
    regua(p);
    tamanho(p, DotMatrixSize::Condensed);
    if (c.VALHAVER > Currency())
        parte(p, 0, QStringLiteral("VLR. DO CREDITO : ") + Dinheiro(c.VALHAVER));
    parte(p, 61, QStringLiteral("VLR PRODUTOS : "));
    linha(p, 77, DinheiroDireita(totalProdutos, 12));
    parte(p, 0, CondicaoPagamento(c, d.parcelas, a.QuantParcelas));
    if (c.VALDESCADI > Currency()) {
        parte(p, 105, QStringLiteral("VLR DESCONTO : "));
        linha(p, 120, DinheiroDireita(c.VALDESCADI, 12));
    } else {
        linha(p, 45, QString());
    }
    parte(p, 0, Primeiros(QStringLiteral("VENDEDOR : ") + c.VENDENOME, 30));
    parte(p, 30, c.RETIRADPOR.trimmed().isEmpty() ? QStringLiteral("ASSINATURA") : Primeiros(c.RETIRADPOR, 20));
    if (c.VALDESCADI > Currency() || c.VALHAVER > Currency()) {
        parte(p, 105, QStringLiteral("VLR TOTAL    : "));
        linha(p, 120, DinheiroDireita(c.total(), 12));
    } else {
        linha(p, 120, QString());
    }
    tamanho(p, DotMatrixSize::Default);
    regua(p);
    linha(p, 70, QString());
}

void ImprimirFichasCobranca80(DotMatrixPrinter &p, const CabecalhoPedido &c, const std::vector<ParcelaPedido> &titulos,
                              const Ajustes80Colunas &a)
{
    comecar(p);
    for (size_t n = 0; n < titulos.size(); ++n) {
        const ParcelaPedido &parc = titulos[n];
        tamanho(p, DotMatrixSize::LargeCondensed);
        p.setAlignment(DotMatrixAlign::Centre);
        linha(p, 0, QStringLiteral("FICHA DE COBRANCA"));
        tamanho(p, DotMatrixSize::Default);
        p.setAlignment(DotMatrixAlign::Left);
        regua(p);
        linhasEmpresa(p, c, a, QStringLiteral("FATURA: "));
        linha(p, 0, QString());
        linha(p, 0, QStringLiteral("CLIENTE: ") + QString::number(c.CLIECODIGO) + QStringLiteral(" - ")
                        + RemoverAcentos(c.CLIENOME));
        linhaDocumentos(p, c, QStringLiteral(" RG : "), c.CLIERG);
        linha(p, 0, QStringLiteral("EMNDERECO: ") + RemoverAcentos(c.CLIEENDERECO));
        linha(p, 0, RemoverAcentos(c.CLIECIDADE) + QStringLiteral(" - ") + c.CLIEUF);
        regua(p);
        p.NewLine(2);
        linha(p, 0, QStringLiteral("FATATURA : ") + PedidoZeros(c.PEDIDO) + QLatin1Char('/') + QString::number(parc.PARCEL)
                        + QStringLiteral(" - VENCIMENTO - ") + DataHora(parc.PARCVENC) + QStringLiteral(" - ")
                        + Dinheiro(parc.PARCVAL));
        linha(p, 0, QStringLiteral("DOCUMENTO: ") + parc.FORMPAGTIPO);
        p.NewLine(6);
        p.setAlignment(DotMatrixAlign::Centre);
        linha(p, 0, QString(47, QLatin1Char('.')));
        linha(p, 0, QStringLiteral("ASSINATURA DO CLIENTE"));
        p.setAlignment(DotMatrixAlign::Left);
        if (n + 1 < titulos.size())
            p.NewPage();
    }
}
