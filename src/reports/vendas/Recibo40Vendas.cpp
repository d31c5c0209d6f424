#include "reports/vendas/Recibo40Vendas.h"

#include <QDateTime>
#include <QRegularExpression>

#include "Padrao/UFunctions.h"
#include "core/Formats.h"
#include "platform/print/PrinterText.h"
#include "reports/vendas/ConjuntoDados.h"

using frota::Currency;

namespace vendas {

namespace {

const QString kMascaraValor = QStringLiteral("#,##0.00");

bool preenchido(const QString &texto)
{
    return !texto.trimmed().isEmpty();
}

QString valor(Currency v)
{
    return frota::FormatFloat(kMascaraValor, v);
}

// A date or date-time column as the data set holds it: a date-time, a date, or the ISO text of
// the embedded database. Invalid for NULL or anything else.
QDateTime dataHora(const QVariant &v)
{
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QDate:
        return QDateTime(v.toDate(), QTime(0, 0));
    default:
        break;
    }
    const QString t = v.toString().trimmed();
    for (const char *formato : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss.zzz",
                                "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        const QDateTime dt = QDateTime::fromString(t, QString::fromLatin1(formato));
        if (dt.isValid())
            return dt;
    }
    return {};
}

// An integer column's text ("" for NULL).
QString inteiro(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

class Montagem {
public:
    Montagem(const DadosRecibo40 &d, const OpcoesRecibo40 &o)
        : d(d), o(o), spooler(o.rota == RotaRecibo40::Spooler),
          larguraRegra(!spooler && o.condensado == 1 ? 53 : 40)
    {
    }

    Recibo40 montar()
    {
        if (spooler)
            cabecalhoSpooler();
        else
            cabecalhoCanvas();
        corpo();
        return std::move(r);
    }

private:
    void linha(const QString &texto, bool total = false) { r.linhas.push_back({texto, total}); }
    void vazia() { linha(QString()); }
    void vazias(int n)
    {
        for (int i = 0; i < n; ++i)
            vazia();
    }
    void regra() { linha(QString(larguraRegra, QLatin1Char('-'))); }

    QString v(const char *campo) const { return d.venda.texto(QString::fromLatin1(campo)); }
    QString retiradoPor() const { return v("RETIRADPOR_VENDA"); }

    QString linhaFatura() const
    {
        const QString pedido = inteiro(d.venda.valor(QStringLiteral("PEDIDO")));
        return QStringLiteral("FATURA: ") + CompletarZeros(pedido, 10) + QLatin1Char(' ')
            + frota::FormatDateTime(QStringLiteral("c"), dataHora(d.venda.valor(QStringLiteral("SAIDATA"))))
            + QStringLiteral(" - ") + frota::TimeToStr(o.hora);
    }
    QString linhaEnderecoEmpresa() const
    {
        return RemoverAcentos(d.empresa.endereco) + QLatin1Char(',') + d.empresa.numero;
    }

    void retirado()
    {
        if (!preenchido(retiradoPor()))
            return;
        vazia();
        linha(QStringLiteral("RETIRADO POR :"));
        linha(retiradoPor());
    }

    void cabecalhoSpooler()
    {
        linha(v("TIPSAIDNOME"));
        regra();
        linha(RemoverAcentos(d.empresa.fantasia));
        linha(linhaEnderecoEmpresa());
        linha(QStringLiteral("FONE: ") + d.empresa.fone);
        linha(linhaFatura());
        regra();
        linha(QStringLiteral("VENDEDOR : ") + v("VENDENOME"));
        if (!v("INDICADOR").isEmpty())
            linha(v("INDICADOR"));
        regra();
        vazia();
        linha(QStringLiteral("CLIENTE  : ") + RemoverAcentos(v("CLIENTE")));
        linha(v("DOCUMENTO"));
        linha(QStringLiteral("EMNDERECO: "));
        for (const char *campo : {"CLIEENDERECO", "COMPLENDER", "CLIEBAIRRO"}) {
            if (preenchido(v(campo)))
                linha(RemoverAcentos(v(campo)));
        }
        if (preenchido(v("CLIECIDADE")))
            linha(RemoverAcentos(v("CLIECIDADE")) + QStringLiteral(" - ") + v("CLIEUF"));
        if (preenchido(v("PONTOREF")))
            linha(RemoverAcentos(v("PONTOREF")));
        if (preenchido(v("CLIEFONE1")))
            linha(QStringLiteral("FONE ") + RemoverAcentos(v("CLIEFONE1")));
        retirado();
        regra();
    }

    void cabecalhoCanvas()
    {
        linha(v("TIPSAIDNOME"));
        linha(linhaFatura());
        regra();
        linha(RemoverAcentos(d.empresa.fantasia));
        if (o.enderecoEmpresa == 1)
            linha(linhaEnderecoEmpresa());
        linha(QStringLiteral("FONE: ") + d.empresa.fone);
        linha(QStringLiteral("VENDEDOR : ") + v("VENDENOME"));
        if (preenchido(v("INDICADOR")))
            linha(v("INDICADOR"));
        regra();
        if (!d.veiculo.vazio()) {
            const auto c = [this](const char *campo) { return d.veiculo.texto(QString::fromLatin1(campo)); };
            linha(QStringLiteral("PLACA ") + c("PLACA") + QStringLiteral(" - ") + c("MODDES"));
            linha(c("MARDES") + QStringLiteral(" - ") + c("CORDES"));
            linha(QStringLiteral("ANO ") + inteiro(d.veiculo.valor(QStringLiteral("MAQANO"))) + QLatin1Char('/')
                  + inteiro(d.veiculo.valor(QStringLiteral("ANOMOD"))));
            linha(QString(40, QLatin1Char('-')));
        }
        linha(QStringLiteral("CLIENTE  : ") + v("CLIENTE"));
        if (o.documento == 1)
            linha(v("DOCUMENTO"));
        if (o.endereco == 1) {
            linha(QStringLiteral("EMNDERECO: "));
            linha(RemoverAcentos(v("CLIEENDERECO")));
            if (preenchido(v("COMPLENDER")))
                linha(v("COMPLENDER"));
            linha(QStringLiteral("CEP ") + v("CLIECEP") + QLatin1Char(' ') + v("CLIEBAIRRO"));
            linha(RemoverAcentos(v("CLIECIDADE")) + QStringLiteral(" - ") + v("CLIEUF"));
            if (preenchido(v("PONTOREF")))
                linha(v("PONTOREF"));
        }
        if (o.localEntrega == 1 && preenchido(v("ENDENTREG"))) {
            vazia();
            linha(QStringLiteral("LOCAL DE ENTREGA :"));
            linha(v("ENDENTREG"));
        }
        retirado();
        regra();
    }

    // The second line of an item or a service.
    static QString linhaValores(Currency quantidade, Currency unitario, Currency total)
    {
        return AlinharDireita(QStringLiteral("N"), frota::FloatToStr(quantidade), 6) + QString(5, QLatin1Char(' '))
            + AlinharDireita(QStringLiteral("S"), valor(unitario), 10) + QString(2, QLatin1Char(' '))
            + AlinharDireita(QStringLiteral("N"), valor(total), 12);
    }

    void linhaQuantidades(int itens, Currency pecas)
    {
        linha(QStringLiteral("QUANT. ITENS: ") + QString::number(itens) + QStringLiteral(" QUANT. PECAS: ")
              + frota::FloatToStr(pecas));
    }

    void corpo()
    {
        const QString n = QStringLiteral("N");
        linha(QStringLiteral("CODIGO         DESCRICAO"));
        linha(QStringLiteral("QUANT.     VALOR UNIT   VALOR TOTAL"));
        regra();

        Currency pecas;
        const ConjuntoDados &p = d.produtos;
        for (int i = 0; i < p.quantidade(); ++i) {
            const QString codigo = p.texto(QStringLiteral("PRODCODBARRA"), i);
            QString coluna;
            if (spooler && p.texto(QStringLiteral("PROMOCAO"), i) == QLatin1String("S"))
                coluna = QLatin1Char('%') + AlinharDireita(n, codigo, 13);
            else
                coluna = AlinharDireita(n, codigo, 14);
            if (spooler)
                r.codigoItem = coluna;
            linha(coluna + QLatin1Char(' ') + RemoverAcentos(p.texto(QStringLiteral("NOME"), i)).left(70));
            const Currency quantidade = p.moeda(QStringLiteral("SAIDPRODQUANT"), i);
            const Currency total = p.moeda(QStringLiteral("VLRTOTAL"), i);
            linha(linhaValores(quantidade, p.moeda(QStringLiteral("VLR_UNIT"), i), total));
            pecas += quantidade;
            r.totalProdutos += total;
        }

        if (!spooler) {
            const ConjuntoDados &s = d.servicos;
            for (int i = 0; i < s.quantidade(); ++i) {
                // The services carry no code: the code column stays blank.
                linha(QString(14, QLatin1Char(' ')) + QLatin1Char(' ')
                      + RemoverAcentos(s.texto(QStringLiteral("SERVDESC"), i)).left(70));
                linha(linhaValores(s.moeda(QStringLiteral("QUANT"), i), s.moeda(QStringLiteral("VALUNI"), i),
                                   s.moeda(QStringLiteral("COLUMN1"), i)));
            }
            regra();
        }
        linhaQuantidades(p.quantidade(), pecas);

        const ConjuntoDados &dev = d.devolvidos;
        if (!dev.vazio()) {
            vazia();
            linha(QStringLiteral("VALOR DOS PRODUTOS :    ") + AlinharDireita(n, valor(r.totalProdutos), 12));
            regra();
            linha(QStringLiteral("DEVOLUCAO DE PRODUTOS"));
            regra();
            pecas = Currency();
            for (int i = 0; i < dev.quantidade(); ++i) {
                linha(AlinharDireita(n, dev.texto(QStringLiteral("PRODCODBARRA"), i), 14) + QLatin1Char(' ')
                      + RemoverAcentos(dev.texto(QStringLiteral("NOME"), i)).left(70));
                const Currency quantidade = dev.moeda(QStringLiteral("SAIDPRODQUANT"), i);
                const Currency total = dev.moeda(QStringLiteral("VLRTOTAL"), i);
                linha(AlinharDireita(n, frota::FloatToStr(quantidade), 5) + QString(7, QLatin1Char(' '))
                      + AlinharDireita(n, valor(dev.moeda(QStringLiteral("VLR_UNIT"), i)), 10)
                      + QString(2, QLatin1Char(' ')) + AlinharDireita(n, valor(total), 12));
                pecas += quantidade;
                r.totalProdutos -= total;
                r.totalDevolucao += total;
            }
            if (!spooler)
                regra();
            linhaQuantidades(dev.quantidade(), pecas);
            linha(QStringLiteral("VALOR DA DEVOLUCAO :    ") + AlinharDireita(n, valor(r.totalDevolucao), 12));
            if (spooler)
                regra();
        } else if (spooler) {
            regra();
        }

        const ConjuntoDados &t = d.totais;
        if (spooler && !t.vazio())
            vazia();
        for (int i = 0; i < t.quantidade(); ++i)
            linha(AlinharEsquerda(n, t.texto(QStringLiteral("DESCR"), i), 20)
                      + AlinharDireita(n, valor(t.moeda(QStringLiteral("VAL"), i)), 12),
                  spooler);
        vazia();

        r.exigeAssinatura = QStringLiteral("N");
        const ConjuntoDados &par = d.parcelas;
        for (int i = 0; i < par.quantidade(); ++i) {
            const QVariant numero = par.valor(QStringLiteral("PARCEL"), i);
            linha(AlinharDireita(n, frota::FormatFloat(QStringLiteral("#0"), Currency::fromInt(numero.toLongLong())), 3) + QLatin1Char(' ')
                  + frota::FormatDateTime(QStringLiteral("DD/MM/YYYY"), dataHora(par.valor(QStringLiteral("PARCVENC"), i)))
                  + QLatin1Char(' ') + AlinharDireita(n, valor(par.moeda(QStringLiteral("PARCVAL"), i)), 10)
                  + QLatin1Char(' ') + AlinharEsquerda(QStringLiteral("S"), par.texto(QStringLiteral("FORMPAGTIPO"), i), 15));
            if (par.texto(QStringLiteral("TITINT"), i) == QLatin1String("T"))
                r.exigeAssinatura = QStringLiteral("S");
        }

        if (r.exigeAssinatura == QLatin1String("S")) {
            vazias(spooler ? 6 : 5);
            linha(QString(spooler ? 29 : 30, QLatin1Char('-')));
            linha(preenchido(retiradoPor()) ? retiradoPor().left(40) : QStringLiteral("ASSINATURA"));
        }

        if (spooler) {
            regra();
            vazias(10);
            return;
        }
        // The sale's print text is a memo: each of its lines is a line of the receipt.
        for (const char *campo : {"TEXTOIMPREVENDA", "VALIDNOME"}) {
            if (preenchido(v(campo)))
                for (const QString &l : v(campo).split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))
                    linha(l);
        }
        linha(o.mensagemCupom);
        regra();
        vazias(11);
    }

    const DadosRecibo40 &d;
    const OpcoesRecibo40 &o;
    const bool spooler;
    const int larguraRegra;
    Recibo40 r;
};

} // namespace

QStringList Recibo40::textos() const
{
    QStringList out;
    out.reserve(static_cast<qsizetype>(linhas.size()));
    for (const LinhaRecibo40 &l : linhas)
        out << l.texto;
    return out;
}

QString Recibo40::textoLegivel() const
{
    QString out;
    for (const LinhaRecibo40 &l : linhas) {
        out += QLatin1Char('|') + l.texto + QLatin1Char('|');
        if (l.linhaTotal)
            out += QStringLiteral("<ESC>F<ESC>5");
        out += QLatin1Char('\n');
    }
    return out;
}

QByteArray Recibo40::bytes() const
{
    QByteArray out;
    for (const LinhaRecibo40 &l : linhas) {
        QByteArray b = frota::print::encodeLine(l.texto);
        if (l.linhaTotal)
            b.insert(b.size() - 2, kCodigosLinhaTotal);
        out += b;
    }
    return out;
}

Recibo40 MontarRecibo40(const DadosRecibo40 &dados, const OpcoesRecibo40 &opcoes)
{
    return Montagem(dados, opcoes).montar();
}

} // namespace vendas
