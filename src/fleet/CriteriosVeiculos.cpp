#include "fleet/CriteriosVeiculos.h"

#include <QChar>

#include "core/Integers.h"
#include "platform/db/SqlText.h"

namespace frota::fleet {

const QString ExpressaoSituacaoVeiculo = QStringLiteral(
    "case SITUAC when 'P' then 'Proprio' when 'T' then 'Terceiro' when 'C' then 'Cliente' "
    "when 'V' then 'Comercialização' end");
const QString CampoSituacaoVeiculo = QStringLiteral("IMOBILIZADO");

namespace {

bool vazio(const QString &texto)
{
    return texto.trimmed().isEmpty();
}

CondicoesVeiculos recusa(CriterioRecusado criterio, const QString &mensagem)
{
    CondicoesVeiculos c;
    c.recusado = criterio;
    c.mensagem = mensagem;
    return c;
}

} // namespace

CondicoesVeiculos MontarCondicoesVeiculos(const CriteriosVeiculos &criterios)
{
    QString sufixo;

    // The three numbers, checked and written in their plain decimal form.
    struct Numero {
        const QString &texto;
        CriterioRecusado criterio;
        QString condicao;
        QString mensagem;
    };
    static const QString operadores[] = {QStringLiteral(">"), QStringLiteral("<"), QStringLiteral("=")};
    const QString &operador = operadores[int(criterios.comparacao)];
    for (const Numero &n : {Numero{criterios.codigo, CriterioRecusado::Codigo, QStringLiteral(" and MAQCOD = "),
                                   QStringLiteral("O Código deve ser um número inteiro valido!")},
                            Numero{criterios.ano, CriterioRecusado::Ano, QStringLiteral(" and MAQANO = "),
                                   QStringLiteral("O Ano deve ser um número inteiro valido!")},
                            Numero{criterios.odometro, CriterioRecusado::Odometro,
                                   QStringLiteral(" and ODOMETRO ") + operador + QLatin1Char(' '),
                                   QStringLiteral("O Odometro deve ser um número valido!")}}) {
        if (vazio(n.texto))
            continue;
        const auto valor = ParseInt(n.texto);
        if (!valor)
            return recusa(n.criterio, n.mensagem);
        sufixo += n.condicao + QString::number(*valor);
    }

    struct Data {
        const Digitado<QDate> &data;
        CriterioRecusado criterio;
        QString condicao;
    };
    for (const Data &d : {Data{criterios.compraDe, CriterioRecusado::CompraDe, QStringLiteral(" and DATCOM >= ")},
                          Data{criterios.compraAte, CriterioRecusado::CompraAte, QStringLiteral(" and DATCOM <= ")},
                          Data{criterios.vendaDe, CriterioRecusado::VendaDe, QStringLiteral(" and DATVEN >= ")},
                          Data{criterios.vendaAte, CriterioRecusado::VendaAte, QStringLiteral(" and DATVEN <= ")}}) {
        if (d.data.vazio)
            continue;
        if (!d.data.valor || !d.data.valor->isValid())
            return recusa(d.criterio, QStringLiteral("A Data invalida!"));
        sufixo += d.condicao + frota::db::quoted(d.data.valor->toString(QStringLiteral("yyyy-MM-dd")));
    }

    // Texts: contained anywhere.
    struct Padrao {
        const QString &texto;
        QString coluna;
    };
    for (const Padrao &p : {Padrao{criterios.placa, QStringLiteral("PLACA")}, Padrao{criterios.chassi, QStringLiteral("CHASSI")},
                            Padrao{criterios.marca, QStringLiteral("MARDES")}, Padrao{criterios.modelo, QStringLiteral("MODDES")},
                            Padrao{criterios.tipo, QStringLiteral("MAQTIPDE")}, Padrao{criterios.status, QStringLiteral("MAQSTADE")},
                            Padrao{criterios.descricao, QStringLiteral("MAQDES")}}) {
        if (vazio(p.texto))
            continue;
        sufixo += QStringLiteral(" and ") + p.coluna + QStringLiteral(" LIKE ")
                  + frota::db::quoted(QLatin1Char('%') + p.texto + QLatin1Char('%'));
    }

    static const char situacoes[] = {'P', 'T', 'C', 'V'};
    if (criterios.situacao != SituacaoVeiculo::Todos)
        sufixo += QStringLiteral(" and SITUAC = ") + frota::db::quoted(QString(QLatin1Char(situacoes[int(criterios.situacao)])));

    CondicoesVeiculos c;
    c.sufixo = sufixo;
    return c;
}

QString ComandoBaseVeiculos()
{
    return QStringList{
        QStringLiteral("Select MAQCOD,MAQDES,PLACA,CHASSI,MAQANO,CORDES,MARDES,MODDES,MAQTIPDE,MAQSTADE,DATCOM,VALCOM,"
                       "ODOMETRO,ODOMARC,DATVEN,VALVEN,")
            + ExpressaoSituacaoVeiculo + QLatin1Char(' ') + CampoSituacaoVeiculo + QStringLiteral(" From MAQUINAS"),
        QStringLiteral("left join MAQCOR on MAQUINAS.MAQCOR = MAQCOR.MAQCOR"),
        QStringLiteral("left join MAQMARCA on MAQUINAS.MARCAS = MAQMARCA.MARCAS"),
        QStringLiteral("left join MODELOS on MAQUINAS.MAQMOD = MODELOS.MAQMOD"),
        QStringLiteral("left join MAQUINAS_TIPO on MAQTIP = MAQTIPID"),
        QStringLiteral("left join MAQUINAS_STATUS on STATUS = MAQSTAID"),
        QStringLiteral("WHERE MAQCOD>=0"),
    }.join(QChar(13));
}

const QStringList &ColunasOrdemVeiculos()
{
    static const QStringList colunas = {
        QStringLiteral("MAQCOD"),   QStringLiteral("PLACA"),    QStringLiteral("CHASSI"),   QStringLiteral("MAQANO"),
        QStringLiteral("ODOMETRO"), QStringLiteral("ODOMARC"),  QStringLiteral("MAQDES"),   QStringLiteral("MARDES"),
        QStringLiteral("MODDES"),   QStringLiteral("MAQTIPDE"), QStringLiteral("MAQSTADE"), QStringLiteral("CORDES"),
        QStringLiteral("DATCOM"),   QStringLiteral("DATVEN"),   QStringLiteral("VALVEN"),   ExpressaoSituacaoVeiculo,
    };
    return colunas;
}

QString OrdemImpressaoVeiculos(const std::vector<std::optional<Qt::SortOrder>> &sentidos)
{
    QString ordem = QStringLiteral("MAQCOD");
    const QStringList &colunas = ColunasOrdemVeiculos();
    for (size_t i = 0; i < sentidos.size() && i < size_t(colunas.size()); ++i) {
        if (!sentidos[i])
            continue;
        ordem = colunas.at(qsizetype(i)) + (*sentidos[i] == Qt::DescendingOrder ? QStringLiteral(" DESC") : QString());
    }
    return ordem;
}

} // namespace frota::fleet
