#include "orderprint/Recibo40Colunas.h"

#include "Padrao/UFunctions.h"
#include "core/Formats.h"
#include "orderprint/TextoPedido.h"

using frota::Currency;
using namespace pedido_texto;

namespace {

const QString kSim = QStringLiteral("S");
const QString kNao = QStringLiteral("N");

QString regua()
{
    return Traco(40);
}

void vazias(QStringList &l, int n)
{
    for (int i = 0; i < n; ++i)
        l << QString();
}

// "QUANT. ITENS: " rows " QUANT. PECAS: " pieces.
QString linhaQuantidades(size_t linhas, Currency pecas)
{
    return QStringLiteral("QUANT. ITENS: ") + QString::number(linhas) + QStringLiteral(" QUANT. PECAS: ")
           + Quantidade(pecas);
}

QString textoParcela(const ParcelaPedido &p)
{
    return Direita(frota::FormatFloat(QStringLiteral("#0"), p.PARCEL), 3) + QLatin1Char(' ')
           + frota::FormatDateTime(QStringLiteral("DD/MM/YYYY"), p.PARCVENC) + QLatin1Char(' ')
           + DinheiroDireita(p.PARCVAL, 10) + QLatin1Char(' ') + AlinharEsquerda(kSim, p.FORMPAGTIPO, 15);
}

} // namespace

QStringList Recibo40Colunas(const DadosPedido &d, const Ajustes40Colunas &a, Rota40Colunas rota)
{
    const CabecalhoPedido &c = d.cabecalho;
    const bool spooler = rota == Rota40Colunas::Spooler;
    QStringList l;

    // 1-9: title, company, order and seller.
    l << c.TIPSAIDNOME << regua() << RemoverAcentos(a.NomeFantasia) << RemoverAcentos(a.EnderecoEmpresa)
      << QStringLiteral("FONE: ") + a.FoneEmpresa;
    l << QStringLiteral("FATURA: ") + PedidoZeros(c.PEDIDO) + QLatin1Char(' ') + DataHora(c.SAIDATA)
             + QStringLiteral(" - ") + frota::TimeToStr(a.Hora);
    l << regua() << QStringLiteral("VENDEDOR : ") + c.VENDENOME << regua() << QString();

    // 11, 12: the customer.
    const bool clientePadrao = c.CLIECODIGO == a.ClientePadrao;
    if (clientePadrao && !c.DESCCLIE.trimmed().isEmpty()) {
        l << QStringLiteral("CLIENTE: ") + QString::number(c.CLIECODIGO) + QStringLiteral(" - ")
                 + RemoverAcentos(c.DESCCLIE);
    } else {
        l << QStringLiteral("CLIENTE  : ") + QString::number(c.CLIECODIGO) + QStringLiteral(" - ")
                 + RemoverAcentos(c.CLIENOME);
    }
    if (clientePadrao) {
        if (a.Endereco.existe) {
            l << QStringLiteral("EMNDERECO: ") << RemoverAcentos(a.Endereco.ENDERECO)
              << RemoverAcentos(a.Endereco.CIDADE) + QStringLiteral(" - ") + a.Endereco.ESTADO;
        }
    } else {
        const bool pessoa = c.CLIEFISIJUR == QLatin1String("F");
        l << (pessoa ? QStringLiteral("CPF      : ") + c.CLIECPF : QStringLiteral("CNPJ     : ") + c.CLIECNPJ);
        l << (pessoa ? QStringLiteral("RG       : ") + c.CLIERG : QStringLiteral("INSC EST : ") + c.CLIEIE);
        l << QStringLiteral("EMNDERECO: ") << RemoverAcentos(c.CLIEENDERECO)
          << RemoverAcentos(c.CLIECIDADE) + QStringLiteral(" - ") + c.CLIEUF;
    }

    // 13, 14: delivery and who took the goods.
    if (!c.ENDENTREG.trimmed().isEmpty())
        l << QString() << QStringLiteral("LOCAL DE ENTREGA :") << c.ENDENTREG;
    if (!c.RETIRADPOR.trimmed().isEmpty())
        l << QString() << QStringLiteral("RETIRADO POR :") << c.RETIRADPOR;

    // 15-20: items.
    l << regua() << QStringLiteral("CODIGO         DESCRICAO") << QStringLiteral("QUANT.     VALOR UNIT   VALOR TOTAL")
      << regua();
    Currency totalProdutos;
    Currency totalDevolucao;
    Currency pecas;
    for (const ItemPedido &i : d.itens) {
        const QString codigo = i.PROMOCAO == kSim ? QStringLiteral("%") + AlinharDireita(kNao, i.PRODCODBARRA, 13)
                                                  : AlinharDireita(kNao, i.PRODCODBARRA, 14);
        l << codigo + QLatin1Char(' ') + Primeiros(RemoverAcentos(i.descricao), 70);
        l << Direita(Quantidade(i.SAIDPRODQUANT), 6) + QString(5, QLatin1Char(' ')) + DinheiroDireita(i.unitario, 10)
                 + QStringLiteral("  ") + DinheiroDireita(i.total, 12);
        pecas += i.SAIDPRODQUANT;
        totalProdutos += i.total;
    }
    l << linhaQuantidades(d.itens.size(), pecas);

    // 21: returned items.
    if (!d.devolvidos.empty()) {
        l << QString() << QStringLiteral("VALOR DOS PRODUTOS :    ") + DinheiroDireita(totalProdutos, 12);
        l << regua() << QStringLiteral("DEVOLUCAO DE PRODUTOS") << regua();
        pecas = Currency();
        for (const ItemDevolvido &i : d.devolvidos) {
            l << AlinharDireita(kNao, i.PRODCODBARRA, 14) + QLatin1Char(' ') + Primeiros(RemoverAcentos(i.descricao), 70);
            l << Direita(Quantidade(i.SAIDPRODQUANT), 5) + QString(7, QLatin1Char(' '))
                     + DinheiroDireita(i.unitarioLiquido, 10) + QStringLiteral("  ") + DinheiroDireita(i.total, 12);
            pecas += i.SAIDPRODQUANT;
            totalProdutos -= i.total;
            totalDevolucao += i.total;
        }
        if (!spooler)
            l << QString();
        l << linhaQuantidades(d.devolvidos.size(), pecas);
        l << QStringLiteral("VALOR DA DEVOLUCAO :    ") + DinheiroDireita(totalDevolucao, 12);
        l << regua();
    } else {
        l << regua();
    }

    // 22-28: totals.
    l << QString();
    if (!c.VALDESCADI.isZero() || !c.VALJURO.isZero())
        l << QStringLiteral("TOTAL DOS PRODUTOS :   ") + DinheiroDireita(totalProdutos, 12);
    else if (spooler)
        l << QString();
    if (!c.VALDESCADI.isZero())
        l << QStringLiteral("VALOR DESCONTO     :   ") + DinheiroDireita(c.VALDESCADI, 12);
    if (!c.VALJURO.isZero())
        l << QStringLiteral("VALOR ACRECIMO     :   ") + DinheiroDireita(c.VALJURO, 12);
    if (spooler)
        l << QString();
    l << QStringLiteral("VALOR TOTAL        :   ") + DinheiroDireita(c.total(), 12);
    l << QString();

    // 29, 30: installments and, when one is collected as a title, the signature.
    bool assinatura = false;
    for (const ParcelaPedido &p : d.parcelas) {
        l << textoParcela(p);
        if (p.TITINT == QLatin1String("T"))
            assinatura = true;
    }
    if (assinatura) {
        vazias(l, spooler ? 6 : 5);
        l << Traco(spooler ? 29 : 30);
        l << (c.RETIRADPOR.trimmed().isEmpty() ? QStringLiteral("ASSINATURA") : Primeiros(c.RETIRADPOR, 40));
    }

    // 31: the route's tail.
    switch (rota) {
    case Rota40Colunas::Canvas:
        l << QString() << regua() << a.MensagemPromocional.mid(0, 32) << a.MensagemPromocional.mid(32, 32)
          << c.IMP_INFOR;
        vazias(l, 11);
        break;
    case Rota40Colunas::Spooler:
        l << regua() << c.IMP_INFOR;
        vazias(l, 10);
        break;
    case Rota40Colunas::Caminho:
        l << a.MensagemPromocional << regua() << QString() << c.IMP_INFOR;
        vazias(l, 11);
        break;
    }
    return l;
}
