#include "reports/vendas/ServidorVendas.h"

#include <QDateTime>
#include <QStringList>

#include "platform/db/Query.h"
#include "platform/db/ServerObjects.h"

using frota::Currency;
using frota::db::Field;
using frota::db::FunctionDatabase;
using frota::db::ProcedureContext;
using frota::db::Query;
using frota::db::ServerObjects::registerReadOnlyProcedure;
using frota::db::ServerObjects::registerReadingFunction;

namespace vendas {

namespace {

QString textoDe(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

void totalVenda(ProcedureContext &call)
{
    Query q(call.connection());
    q.setSql(QStringLiteral("SELECT SAIDVALPROD,VALFRETCOB,TOTSERV,VALJURO,VALDESCADI,VALHAVER FROM SAIDA"
                            " WHERE EMPCODIGO=:EMP AND PEDIDO=:COD"));
    q.bind(QStringLiteral("EMP"), call.input(QStringLiteral("EMP")).asInt64());
    q.bind(QStringLiteral("COD"), call.input(QStringLiteral("COD")).asInt64());
    q.open();
    std::vector<QVariantList> linhas;
    if (!q.eof()) {
        const struct {
            const char *descricao;
            const char *coluna;
            int sinal;
        } partes[] = {{"PRODUTOS", "SAIDVALPROD", 1}, {"FRETE", "VALFRETCOB", 1},  {"SERVIÇOS", "TOTSERV", 1},
                      {"JUROS", "VALJURO", 1},        {"DESCONTO", "VALDESCADI", -1}, {"CRÉDITO", "VALHAVER", -1}};
        Currency total;
        for (const auto &p : partes) {
            Currency v = q.asCurrency(QString::fromLatin1(p.coluna));
            if (p.sinal < 0)
                v = -v;
            total += v;
            if (!v.isZero())
                linhas.push_back({QString::fromUtf8(p.descricao), QVariant::fromValue(v)});
        }
        linhas.push_back({QStringLiteral("TOTAL"), QVariant::fromValue(total)});
    }
    q.close();
    call.setResultRows({QStringLiteral("DESCR"), QStringLiteral("VAL")}, std::move(linhas));
}

QStringList linhasRodape(ProcedureContext &call)
{
    Query q(call.connection());
    q.setSql(QStringLiteral("SELECT MENSSG FROM VENDA_RODAPE WHERE EMPCOD=:EMP ORDER BY SEGIMP"));
    q.bind(QStringLiteral("EMP"), call.input(QStringLiteral("EMP")).asInt64());
    q.open();
    QStringList out;
    for (; !q.eof(); q.next())
        out << q.asString(QStringLiteral("MENSSG"));
    return out;
}

QVariant telefones(const FunctionDatabase &db, const std::vector<Field> &a)
{
    if (a.at(0).isNull())
        return QString();
    QStringList fones;
    for (const QVariantList &l : db.rows(QStringLiteral("SELECT FONE FROM CLIENTE_FONE WHERE CLIECODIGO=? ORDER BY SEQFON"),
                                         {a.at(0).asInt64()})) {
        const QString f = textoDe(l.at(0)).trimmed();
        if (!f.isEmpty())
            fones << f;
    }
    return fones.join(QStringLiteral(" / "));
}

QVariant tempo(const std::vector<Field> &a)
{
    const auto momento = [](const Field &data, const Field &hora) -> QDateTime {
        if (data.isNull() || hora.isNull())
            return {};
        const QDate d = QDate::fromString(data.asString().trimmed(), QStringLiteral("yyyyMMdd"));
        const QTime t = QTime::fromString(hora.asString().trimmed(), QStringLiteral("HH:mm:ss"));
        return d.isValid() && t.isValid() ? QDateTime(d, t) : QDateTime();
    };
    const QDateTime inicio = momento(a.at(0), a.at(2));
    const QDateTime fim = momento(a.at(1), a.at(3));
    if (!inicio.isValid() || !fim.isValid())
        return QVariant();
    const qint64 segundos = inicio.secsTo(fim);
    if (segundos < 0)
        return QVariant();
    const qint64 minutos = segundos / 60;
    return QStringLiteral("%1:%2").arg(minutos / 60, 2, 10, QLatin1Char('0')).arg(minutos % 60, 2, 10, QLatin1Char('0'));
}

QVariant tecnicos(const FunctionDatabase &db, const std::vector<Field> &a)
{
    QStringList nomes;
    for (const QVariantList &l : db.rows(QStringLiteral("SELECT T.TECNOM FROM SAIDA_SERV_TECNICO L JOIN TECNICO T ON T.TECCOD=L.TECCOD"
                                                        " WHERE L.PEDIDO=? AND L.EMPCODIGO=? AND L.CODSERV=? ORDER BY T.TECNOM"),
                                         {a.at(0).asInt64(), a.at(1).asInt64(), a.at(2).asInt64()}))
        nomes << textoDe(l.at(0)).trimmed();
    return nomes.join(QStringLiteral(", "));
}

} // namespace

void RegistrarObjetosVenda()
{
    static const bool feito = [] {
        registerReadOnlyProcedure(QStringLiteral("SP_IMPRESS_VENDA_TOTAL"), totalVenda);
        registerReadOnlyProcedure(QStringLiteral("SP_VENDA_IMPRIMIR_RODAPE"), [](ProcedureContext &call) {
            call.setResultRows({QStringLiteral("MENSAGEM")}, {{linhasRodape(call).join(QStringLiteral("\r\n"))}});
        });
        registerReadOnlyProcedure(QStringLiteral("SP_VENDA_IMPRIMIR_RODAPE_LIST"), [](ProcedureContext &call) {
            call.setResultStatement(QStringLiteral("SELECT MENSSG,SEGIMP FROM VENDA_RODAPE WHERE EMPCOD=:EMP ORDER BY SEGIMP"),
                                    {{QStringLiteral("EMP"), call.input(QStringLiteral("EMP")).asInt64()}});
        });
        registerReadingFunction(QStringLiteral("CLIENTE_LIST_FONE"), 1, telefones);
        frota::db::ServerObjects::registerFunction(QStringLiteral("FN_TEMPO"), 5, tempo);
        registerReadingFunction(QStringLiteral("FN_SERVICO_TECNICO"), 3, tecnicos);
        return true;
    }();
    Q_UNUSED(feito);
}

} // namespace vendas
