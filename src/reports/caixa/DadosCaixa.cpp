#include "reports/caixa/DadosCaixa.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/ServerObjects.h"
#include "platform/report/DataPipeline.h"
#include "reports/ColunasDados.h"
#include "reports/RecusaImpressao.h"
#include "reports/caixa/ObjetosCaixa.h"
#include "reports/vendas/RegrasVenda.h"

namespace frota::caixa {

namespace {

using frota::Currency;
using frota::db::Connection;
using frota::db::DbError;
using frota::db::MemoryDataSet;
using frota::db::Query;
using frota::db::StoredProc;
using frota::dados::colunas;
using frota::dados::dataHora;
using frota::dados::dinheiro;
using frota::dados::pipelineDe;
using frota::report::DataSetPipeline;
using frota::report::MemoryPipeline;

// A sum written in ten-thousandths (SUM(ROUND(x*10000,0))) as the database answers it: an
// integer, or a whole number as floating or decimal text.
Currency somaEmDecimos(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return Currency();
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Long:
        return Currency::fromRaw(v.toLongLong());
    default:
        break;
    }
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d) || std::fabs(d) > 9.0e15)
        throw DbError(QStringLiteral("Soma de valores do caixa ilegível: \"%1\".").arg(v.toString()));
    return Currency::fromRaw(std::llround(d));
}

QString emDecimos(const QString &coluna)
{
    return QStringLiteral("ROUND(COALESCE(%1,0)*10000,0)").arg(coluna);
}

// Text order of the server's collation (case-insensitive).
constexpr frota::dados::OrdemDoBanco antes;

} // namespace

QString FiltroFechamento::condicoes() const
{
    QString s = QStringLiteral(" AND C.SITUA='F' AND C.EMPCODIGO=:EMP AND CF.EMPCODIGO=:EMP");
    if (caixa != 0)
        s += QStringLiteral(" AND C.CAIXA=:CAIXA");
    else if (usuario != 0)
        s += QStringLiteral(" AND C.USUCOD=:USU");
    return s;
}

TDadosCaixa::TDadosCaixa(Connection &relatorio)
    : ADOSPImpCaixa(&relatorio),
      ADOQCxFormapag(&relatorio),
      ADOQOcorencia(&relatorio),
      ADOSPQCaixa(&relatorio),
      ADOSPQCaixaForP(&relatorio),
      ADOSPCXTotal(&relatorio),
      ADOQCaixaLancamentos(&relatorio),
      ADOQCaixaC(&relatorio),
      ADOQCaixFPG(&relatorio),
      ADOQExtratoIndicador(&relatorio),
      ADOQCaixa(&relatorio),
      m_relatorio(relatorio)
{
    const QStringList movimento = colunas({"DEBITO", "CREDITO", "TOTAL"});
    ppDBPImpCaixa = pipelineDe("DBPCaixa1", ADOSPImpCaixa, movimento);
    frxDBDataset1 = pipelineDe("frxDBDCaixa", ADOSPImpCaixa, movimento);
    ppDBPForPag = pipelineDe("DBPForPag", ADOQCxFormapag, colunas({"VALOR"}));
    frxDBDForPag = pipelineDe("frxDBDForPag", ADOQCxFormapag, colunas({"VALOR"}));
    ppDBPOcorencia = pipelineDe("DBPOcorencia", ADOQOcorencia, colunas({"VALTOT"}));
    ppDBPQCaixa = pipelineDe("DBPQCaixa", ADOSPQCaixa, {});
    ppDBPFormaPag = std::make_shared<MemoryPipeline>(QStringLiteral("DBPQCaixa1"),
                                                     colunas({"FORMA", "DEBITO", "CREDITO", "TOTAL", "SALDO"}));
    ppDBPFormaPag->setAmountFields(colunas({"DEBITO", "CREDITO", "TOTAL", "SALDO"}));
    ppDBPCXTotal = pipelineDe("DBPCXTotal", ADOSPCXTotal, colunas({"SALINI", "VALDEB", "VALDCRE", "SALTOT"}));
    ppDBPCaixaLancamentos = pipelineDe("DBPOcorencia1", ADOQCaixaLancamentos, movimento);
    frxDBDCaixa = pipelineDe("DBDCaixa", ADOQCaixaC, {});
    frxDBDCaixaFormaPag = pipelineDe("DBDCaixaFormaPag", ADOQCaixFPG, colunas({"VALOR"}));
    ppDBPExtratoIndicador = pipelineDe("DBPExtratoIndicador", ADOQExtratoIndicador,
                                       colunas({"VLR_PRODUTO", "COMISSIND", "COMISSAO", "VLR_COMISSIONADO"}));
    ppDBPCaixa = pipelineDe("DBPCaixa", ADOQCaixa, colunas({"VALCRED", "VALDEBI"}));
}

TDadosCaixa::~TDadosCaixa() = default;

// ---------------------------------------------------------------------------------------------
// Movement of a period
// ---------------------------------------------------------------------------------------------

namespace {

// Runs a movement procedure with the five filter parameters (and the in-out name and message
// when it has them) and copies its rows.
TDadosCaixa::Operador executar(Connection &c, const char *procedimento, const FiltroCaixa &f, MemoryDataSet &destino,
                               bool comSaidas)
{
    StoredProc sp(c, QString::fromLatin1(procedimento));
    sp.setParameter(QStringLiteral("@EMP"), f.empresa);
    sp.setParameter(QStringLiteral("@USU"), f.usuario);
    sp.setParameter(QStringLiteral("@SIT"), f.situacao);
    sp.setParameter(QStringLiteral("@DT1"), f.textoDataInicial());
    sp.setParameter(QStringLiteral("@DT2"), f.textoDataFinal());
    if (comSaidas) {
        sp.setParameter(QStringLiteral("@NOM"), QString(), frota::db::ParamDirection::InputOutput);
        sp.setParameter(QStringLiteral("@MEN"), QString(), frota::db::ParamDirection::InputOutput);
        sp.setOutputsAfterRows(true);
    }
    sp.open();
    destino.loadFrom(sp);
    TDadosCaixa::Operador o;
    if (comSaidas) {
        o.nome = sp.parameter(QStringLiteral("@NOM")).asString();
        o.mensagem = sp.parameter(QStringLiteral("@MEN")).asString();
    }
    return o;
}

// A register's movement. The movement procedures know operators, not registers, and an operator
// may work on several registers over time: a register's movement is read here from the entries
// made on it (CAIXA_FRENTE.CAIXA), whoever made them, with the procedures' rules (ObjetosCaixa.h)
// for the rows, the summary per payment form and the balance per form. The operator filter does
// not apply to a register, as in the closing report.
class MovimentoDoCaixa {
public:
    MovimentoDoCaixa(Connection &c, const FiltroCaixa &f)
        : m_c(c), m_f(f)
    {
    }

    // The conditions of the register's entries (named values :EMP, :CAIXA, :SIT, :DIA1, :DIA2).
    QString condicoes(bool inicio = true, bool fim = true) const
    {
        QString s = QStringLiteral(" WHERE C.EMPCODIGO=:EMP AND C.CAIXA=:CAIXA");
        if (!m_f.todasSituacoes())
            s += QStringLiteral(" AND C.SITUA=:SIT");
        if (inicio && m_f.dataInicial)
            s += QStringLiteral(" AND C.CAIDAT>=:DIA1");
        if (fim && m_f.dataFinal)
            s += QStringLiteral(" AND C.CAIDAT<:DIA2");
        return s;
    }

    void valores(Query &q) const
    {
        q.bind(QStringLiteral("EMP"), m_f.empresa);
        q.bind(QStringLiteral("CAIXA"), m_f.caixa);
        q.bind(QStringLiteral("SIT"), m_f.situacao);
        if (m_f.dataInicial)
            q.bind(QStringLiteral("DIA1"), *m_f.dataInicial);
        if (auto limite = m_f.limiteFinal())
            q.bind(QStringLiteral("DIA2"), *limite);
    }

    // The movement rows (FORMA, DAT, DOC, TIPO, HIST, DEBITO, CREDITO, TOTAL) by form, then date
    // and entry.
    std::vector<QVariantList> linhas()
    {
        Query q(m_c);
        q.add(QStringLiteral("SELECT F.FORMPAGTIPO,C.CAIDAT,C.CAIDOC,C.CAITIP,C.HISTORICO,C.USUCOD,")
              + emDecimos(QStringLiteral("CF.VALDEBI")) + QStringLiteral(" AS DEBITO,")
              + emDecimos(QStringLiteral("CF.VALCRED")) + QStringLiteral(" AS CREDITO") + kDeMovimentos + condicoes()
              + QStringLiteral(" ORDER BY F.FORMPAGTIPO,CF.FORPAG,C.CAIDAT,C.CAICOD"));
        valores(q);
        q.open();
        std::vector<QVariantList> linhas;
        for (; !q.eof(); q.next()) {
            const Currency debito = somaEmDecimos(q.field(QStringLiteral("DEBITO")).value());
            const Currency credito = somaEmDecimos(q.field(QStringLiteral("CREDITO")).value());
            linhas.push_back({q.asString(QStringLiteral("FORMPAGTIPO")), dataHora(q, QStringLiteral("CAIDAT")),
                              q.asString(QStringLiteral("CAIDOC")), q.asString(QStringLiteral("CAITIP")),
                              q.asString(QStringLiteral("HISTORICO")), dinheiro(debito), dinheiro(credito),
                              dinheiro(credito - debito)});
            m_operadores.insert(q.asInteger(QStringLiteral("USUCOD")));
        }
        return linhas;
    }

    // The entries that have movements (CODIDO, DAT, DOC, TIPO, HIST, EMP) by date and entry.
    std::vector<QVariantList> lancamentos()
    {
        Query q(m_c);
        q.add(QStringLiteral("SELECT C.CAICOD,C.CAIDAT,C.CAIDOC,C.CAITIP,C.HISTORICO,C.EMPCODIGO,C.USUCOD"
                             " FROM CAIXA_FRENTE C")
              + condicoes()
              + QStringLiteral(" AND EXISTS(SELECT CF.CAICOD FROM CAIXA_FRENTE_FORPAG CF WHERE CF.CAICOD=C.CAICOD)"
                               " ORDER BY C.CAIDAT,C.CAICOD"));
        valores(q);
        q.open();
        std::vector<QVariantList> linhas;
        for (; !q.eof(); q.next()) {
            linhas.push_back({q.asInteger(QStringLiteral("CAICOD")), dataHora(q, QStringLiteral("CAIDAT")),
                              q.asString(QStringLiteral("CAIDOC")), q.asString(QStringLiteral("CAITIP")),
                              q.asString(QStringLiteral("HISTORICO")), q.asInteger(QStringLiteral("EMPCODIGO"))});
            m_operadores.insert(q.asInteger(QStringLiteral("USUCOD")));
        }
        return linhas;
    }

    // Per payment form: the balance a form of TIPO 'A' carries into the period (SALINI), the
    // period's debits and credits; the forms with movements in the period and those of TIPO 'A'
    // with an earlier balance, by description.
    struct Totais {
        int forma = 0;             // FORMPAG
        QString descricao;
        bool cadastrada = false;   // a row of FORMA_PAGTO
        bool noPeriodo = false;    // movements in the period
        Currency saldoInicial;
        Currency debitos;
        Currency creditos;
        Currency saldo() const { return saldoInicial + creditos - debitos; }
    };
    std::vector<Totais> totais()
    {
        std::map<int, Totais> formas;
        {
            Query q(m_c);
            q.add(QStringLiteral("SELECT CF.FORPAG,MAX(F.FORMPAGTIPO) AS FORMPAGTIPO,MAX(F.FORMPAG) AS CADASTRADA,SUM(")
                  + emDecimos(QStringLiteral("CF.VALDEBI")) + QStringLiteral(") AS DEBITOS,SUM(")
                  + emDecimos(QStringLiteral("CF.VALCRED")) + QStringLiteral(") AS CREDITOS") + kDeMovimentos
                  + condicoes() + QStringLiteral(" GROUP BY CF.FORPAG"));
            valores(q);
            q.open();
            for (; !q.eof(); q.next()) {
                Totais &t = formas[q.asInteger(QStringLiteral("FORPAG"))];
                t.forma = q.asInteger(QStringLiteral("FORPAG"));
                t.descricao = q.asString(QStringLiteral("FORMPAGTIPO"));
                t.cadastrada = !q.isNull(QStringLiteral("CADASTRADA"));
                t.noPeriodo = true;
                t.debitos = somaEmDecimos(q.field(QStringLiteral("DEBITOS")).value());
                t.creditos = somaEmDecimos(q.field(QStringLiteral("CREDITOS")).value());
            }
        }
        if (m_f.dataInicial) {
            Query q(m_c);
            q.add(QStringLiteral("SELECT CF.FORPAG,MAX(F.FORMPAGTIPO) AS FORMPAGTIPO,SUM(")
                  + emDecimos(QStringLiteral("CF.VALCRED")) + QStringLiteral("-") + emDecimos(QStringLiteral("CF.VALDEBI"))
                  + QStringLiteral(") AS SALDO") + kDeMovimentos + condicoes(false, false)
                  + QStringLiteral(" AND C.CAIDAT<:DIA1 AND F.TIPO='A' GROUP BY CF.FORPAG"));
            valores(q);
            q.open();
            for (; !q.eof(); q.next()) {
                const Currency saldo = somaEmDecimos(q.field(QStringLiteral("SALDO")).value());
                const int forma = q.asInteger(QStringLiteral("FORPAG"));
                auto it = formas.find(forma);
                if (it == formas.end()) {
                    if (saldo.isZero())
                        continue;
                    it = formas.emplace(forma, Totais{}).first;
                    it->second.forma = forma;
                    it->second.descricao = q.asString(QStringLiteral("FORMPAGTIPO"));
                    it->second.cadastrada = true;
                }
                it->second.saldoInicial = saldo;
            }
        }
        std::vector<Totais> lista;
        for (auto &[forma, t] : formas)
            lista.push_back(std::move(t));
        std::stable_sort(lista.begin(), lista.end(), [](const Totais &a, const Totais &b) { return antes(a.descricao, b.descricao); });
        return lista;
    }

    // The operators of the entries read so far, by name, as the operator caption shows them.
    QString nomesDosOperadores() const
    {
        QStringList nomes;
        for (const int usuario : m_operadores) {
            Query q(m_c);
            q.add(QStringLiteral("SELECT USUARIO FROM USUARIO WHERE USUCOD=:USU"));
            q.bind(QStringLiteral("USU"), usuario);
            q.open();
            if (!q.eof() && !q.asString(QStringLiteral("USUARIO")).trimmed().isEmpty())
                nomes << q.asString(QStringLiteral("USUARIO"));
        }
        std::stable_sort(nomes.begin(), nomes.end(), antes);
        return nomes.join(QStringLiteral(", "));
    }

private:
    // An entry's payment rows by their key (CAICOD, FORPAG); a condition on CF.EMPCODIGO would let
    // SQLite, without statistics, read them through the company's index by the company alone.
    static inline const QString kDeMovimentos = QStringLiteral(
        " FROM CAIXA_FRENTE C"
        " JOIN CAIXA_FRENTE_FORPAG CF ON CF.CAICOD=C.CAICOD"
        " LEFT JOIN FORMA_PAGTO F ON F.FORMPAG=CF.FORPAG");

    Connection &m_c;
    const FiltroCaixa &m_f;
    std::set<int> m_operadores;
};

} // namespace

TDadosCaixa::Operador TDadosCaixa::AbrirMovimento(const FiltroCaixa &f, const QString &tipo)
{
    Operador operador;
    std::optional<MovimentoDoCaixa> doCaixa;
    if (f.caixa != 0)
        doCaixa.emplace(m_relatorio, f);
    if (tipo == QLatin1String("G")) {
        const QStringList movimento = colunas({"FORMA", "DAT", "DOC", "TIPO", "HIST", "DEBITO", "CREDITO", "TOTAL"});
        if (doCaixa) {
            ADOSPImpCaixa.load(movimento, doCaixa->linhas());
            operador.nome = doCaixa->nomesDosOperadores();
            // The balance per form of the register: the summary's SALTOT of each form with
            // movements in the period.
            std::vector<QVariantList> formas;
            for (const MovimentoDoCaixa::Totais &t : doCaixa->totais())
                if (t.noPeriodo && t.cadastrada)
                    formas.push_back({t.forma, t.descricao, dinheiro(t.saldo())});
            ADOQCxFormapag.load(colunas({"FORMPAG", "FORMPAGTIPO", "VALOR"}), std::move(formas));
        } else {
            operador = executar(m_relatorio, SpMovimentacao, f, ADOSPImpCaixa, true);
            if (ADOSPImpCaixa.fieldNames().isEmpty())
                ADOSPImpCaixa.loadEmpty(movimento);
            Query q(m_relatorio);
            q.add(QStringLiteral("SELECT FORMPAG,FORMPAGTIPO,")
                  + m_relatorio.dialect().function(QLatin1String(FnSaldoFormaPagamento),
                                                   {QStringLiteral(":EMP"), QStringLiteral(":USU"), QStringLiteral("FORMPAG"),
                                                    QStringLiteral(":SIT"), QStringLiteral(":DT1"), QStringLiteral(":DT2")})
                  + QStringLiteral(" AS VALOR FROM FORMA_PAGTO"));
            // The forms with movements: the period's entries are read once, each entry's payment rows
            // by their key.
            q.add(QStringLiteral("WHERE FORMPAG IN(SELECT CF.FORPAG FROM CAIXA_FRENTE C"
                                 " JOIN CAIXA_FRENTE_FORPAG CF ON CF.CAICOD=C.CAICOD WHERE C.EMPCODIGO=:EMP"));
            if (!f.todosUsuarios())
                q.add(QStringLiteral(" AND C.USUCOD=:USU"));
            if (f.dataInicial)
                q.add(QStringLiteral(" AND C.CAIDAT>=:DIA1"));
            if (f.dataFinal)
                q.add(QStringLiteral(" AND C.CAIDAT<:DIA2"));
            if (!f.todasSituacoes())
                q.add(QStringLiteral(" AND C.SITUA=:SIT"));
            q.add(QStringLiteral(") ORDER BY FORMPAGTIPO"));
            q.bind(QStringLiteral("EMP"), f.empresa);
            q.bind(QStringLiteral("USU"), f.usuario);
            q.bind(QStringLiteral("SIT"), f.situacao);
            q.bind(QStringLiteral("DT1"), f.textoDataInicial());
            q.bind(QStringLiteral("DT2"), f.textoDataFinal());
            if (f.dataInicial)
                q.bind(QStringLiteral("DIA1"), *f.dataInicial);
            if (auto limite = f.limiteFinal())
                q.bind(QStringLiteral("DIA2"), *limite);
            q.open();
            ADOQCxFormapag.loadFrom(q);
        }
    } else {
        const QStringList lancamentos = colunas({"CODIDO", "DAT", "DOC", "TIPO", "HIST", "EMP"});
        const QStringList resumo = colunas({"FORDES", "SALINI", "VALDEB", "VALDCRE", "SALTOT"});
        if (doCaixa) {
            ADOSPQCaixa.load(lancamentos, doCaixa->lancamentos());
            operador.nome = doCaixa->nomesDosOperadores();
            std::vector<QVariantList> totais;
            for (const MovimentoDoCaixa::Totais &t : doCaixa->totais())
                totais.push_back({t.descricao, dinheiro(t.saldoInicial), dinheiro(t.debitos), dinheiro(t.creditos),
                                  dinheiro(t.saldo())});
            ADOSPCXTotal.load(resumo, std::move(totais));
        } else {
            operador = executar(m_relatorio, SpMovimentacaoGeral, f, ADOSPQCaixa, true);
            if (ADOSPQCaixa.fieldNames().isEmpty())
                ADOSPQCaixa.loadEmpty(lancamentos);
            executar(m_relatorio, SpMovimentacaoGeralTotal, f, ADOSPCXTotal, false);
            if (ADOSPCXTotal.fieldNames().isEmpty())
                ADOSPCXTotal.loadEmpty(resumo);
        }
    }
    AbrirOcorrencias(f);
    return operador;
}

// ---------------------------------------------------------------------------------------------
// The codes of the filters
// ---------------------------------------------------------------------------------------------

namespace {

// Whether the statement, with its values, answers a row.
bool existe(Connection &c, const QString &sql, const std::vector<std::pair<QString, int>> &valores)
{
    Query q(c);
    q.add(sql);
    for (const auto &[nome, valor] : valores)
        q.bind(nome, valor);
    q.open();
    return !q.eof();
}

void verificarEmpresaUsuarioCaixa(Connection &c, int empresa, int usuario, int caixa)
{
    if (!existe(c, QStringLiteral("SELECT EMPCODIGO FROM EMPRESA WHERE EMPCODIGO=:EMP"), {{QStringLiteral("EMP"), empresa}}))
        throw RecusaImpressao(QStringLiteral("Empresa do relatório %1 não encontrada.").arg(empresa));
    if (usuario != 0
        && !existe(c, QStringLiteral("SELECT USUCOD FROM USUARIO WHERE USUCOD=:USU"), {{QStringLiteral("USU"), usuario}}))
        throw RecusaImpressao(QStringLiteral("Usuário do caixa %1 não encontrado.").arg(usuario));
    if (caixa != 0
        && !existe(c, QStringLiteral("SELECT CAIXA FROM CAIXA_FRENTE_EMPRESA_USUCOD WHERE EMPCOD=:EMP AND CAIXA=:CAIXA"),
                   {{QStringLiteral("EMP"), empresa}, {QStringLiteral("CAIXA"), caixa}}))
        throw RecusaImpressao(QStringLiteral("Caixa %1 não encontrado na empresa %2.").arg(caixa).arg(empresa));
}

} // namespace

void TDadosCaixa::VerificarCodigos(const FiltroCaixa &f)
{
    verificarEmpresaUsuarioCaixa(m_relatorio, f.empresa, f.usuario, f.caixa);
}

void TDadosCaixa::VerificarCodigos(const FiltroFechamento &f)
{
    verificarEmpresaUsuarioCaixa(m_relatorio, f.empresa, f.usuario, f.caixa);
    const std::vector<std::pair<QString, int>> valores = {{QStringLiteral("EMP"), f.empresa},
                                                          {QStringLiteral("CODFEC"), f.fechamento}};
    if (!existe(m_relatorio, QStringLiteral("SELECT CAICOD FROM CAIXA_FRENTE WHERE EMPCODIGO=:EMP AND CODFECH=:CODFEC"), valores)
        && !existe(m_relatorio,
                   QStringLiteral("SELECT CAICOD FROM CAIXA_FRENTE_OCORECIA WHERE EMPCODIGO=:EMP AND CODFECH=:CODFEC"), valores))
        throw RecusaImpressao(QStringLiteral("Fechamento %1 não encontrado na empresa %2.").arg(f.fechamento).arg(f.empresa));
}

void TDadosCaixa::AbrirOcorrencias(const FiltroCaixa &f)
{
    Query q(m_relatorio);
    q.add(QStringLiteral("SELECT CAICOD,CAIDAT,CAIDOC,VALTOT,HISTORICO FROM CAIXA_FRENTE_OCORECIA C"
                         " WHERE SITUA='A' AND EMPCODIGO=:EMP"));
    // A register's occurrences are those recorded on it, as its entries are.
    if (f.caixa != 0)
        q.add(QStringLiteral(" AND CAIXA=:CAIXA"));
    else if (!f.todosUsuarios())
        q.add(QStringLiteral(" AND USUCOD=:USU"));
    q.add(QStringLiteral("ORDER BY CAIDAT,CAICOD"));
    q.bind(QStringLiteral("EMP"), f.empresa);
    q.bind(QStringLiteral("USU"), f.usuario);
    q.bind(QStringLiteral("CAIXA"), f.caixa);
    q.open();
    ADOQOcorencia.loadFrom(q);
}

void TDadosCaixa::AbrirFormasLancamento(int empresa, int lancamento, const FiltroCaixa &f)
{
    StoredProc sp(m_relatorio, QLatin1String(SpMovimentacaoGeralForPag));
    sp.setParameter(QStringLiteral("@EMP"), empresa);
    sp.setParameter(QStringLiteral("@COD"), lancamento);
    // A register's entries belong to several operators: the entry's code alone picks it.
    sp.setParameter(QStringLiteral("@USU"), f.caixa != 0 ? 0 : f.usuario);
    sp.setParameter(QStringLiteral("@SIT"), f.situacao);
    sp.setParameter(QStringLiteral("@DT1"), f.textoDataInicial());
    sp.open();
    ADOSPQCaixaForP.loadFrom(sp);
}

SaldosLancamentos TDadosCaixa::CalcularSaldosLancamentos(const FiltroCaixa &f)
{
    SaldosLancamentos s;
    DataSetPipeline &entradas = *ppDBPQCaixa;
    const int colEmp = entradas.column(QStringLiteral("EMP"));
    const int colCod = entradas.column(QStringLiteral("CODIDO"));
    // One call per entry: the calls share one read-only stretch of the connection, and the
    // procedure its prepared statement, rather than setting them up again each time.
    const frota::db::ReadOnlyScope somenteLeitura(m_relatorio);
    const ReusoComandosCaixa reuso;
    // The entries are read forward once; the report reads them again from the first.
    for (bool ha = entradas.first(); ha; ha = entradas.next()) {
        const int empresa = int(frota::db::Field(QString(), entradas.valueAt(colEmp)).asInteger());
        const int codigo = int(frota::db::Field(QString(), entradas.valueAt(colCod)).asInteger());
        AbrirFormasLancamento(empresa, codigo, f);
        std::vector<FormaLancamento> formas;
        for (; !ADOSPQCaixaForP.eof(); ADOSPQCaixaForP.next()) {
            FormaLancamento fl;
            fl.forma = ADOSPQCaixaForP.asString(QStringLiteral("FORMA"));
            fl.debito = ADOSPQCaixaForP.asCurrency(QStringLiteral("DEBITO"));
            fl.credito = ADOSPQCaixaForP.asCurrency(QStringLiteral("CREDITO"));
            fl.total = ADOSPQCaixaForP.asCurrency(QStringLiteral("TOTAL"));
            s.total += fl.total;
            s.debito += fl.debito;
            s.credito += fl.credito;
            fl.saldo = s.total;
            formas.push_back(std::move(fl));
        }
        s.porLancamento.push_back(std::move(formas));
    }
    entradas.restart();
    return s;
}

// ---------------------------------------------------------------------------------------------
// One closing
// ---------------------------------------------------------------------------------------------

void TDadosCaixa::AbrirFechamento(const FiltroFechamento &f)
{
    const QString condicoes = f.condicoes();
    auto valores = [&](Query &q) {
        q.bind(QStringLiteral("EMP"), f.empresa);
        q.bind(QStringLiteral("USU"), f.usuario);
        q.bind(QStringLiteral("CAIXA"), f.caixa);
        q.bind(QStringLiteral("CODFEC"), f.fechamento);
    };
    const QString juncao = QStringLiteral(
        " FROM CAIXA_FRENTE C"
        " JOIN CAIXA_FRENTE_FORPAG CF ON CF.CAICOD=C.CAICOD AND CF.EMPCODIGO=C.EMPCODIGO"
        " JOIN FORMA_PAGTO F ON F.FORMPAG=CF.FORPAG");
    const QString saldo = QStringLiteral("SUM(") + emDecimos(QStringLiteral("CF.VALCRED")) + QStringLiteral(")-SUM(")
                          + emDecimos(QStringLiteral("CF.VALDEBI")) + QStringLiteral(") AS SALDO");

    // The forms of TIPO 'A' carry their balance from one closing to the next: per form, what the
    // earlier closings leave and what this one leaves, in one pass over the form's rows.
    struct Anterior {
        int forma;
        QString descricao;
        Currency valor;
    };
    std::vector<Anterior> anteriores;
    std::vector<QVariantList> formas;
    {
        std::vector<std::pair<int, QString>> acumulam;
        Query tipos(m_relatorio);
        tipos.add(QStringLiteral("SELECT FORMPAG,FORMPAGTIPO FROM FORMA_PAGTO WHERE TIPO='A' ORDER BY FORMPAG"));
        tipos.open();
        for (; !tipos.eof(); tipos.next())
            acumulam.emplace_back(tipos.asInteger(QStringLiteral("FORMPAG")), tipos.asString(QStringLiteral("FORMPAGTIPO")));
        const QString movimento = emDecimos(QStringLiteral("CF.VALCRED")) + QLatin1Char('-') + emDecimos(QStringLiteral("CF.VALDEBI"));
        for (const auto &[forma, descricao] : acumulam) {
            Query q(m_relatorio);
            q.add(QStringLiteral("SELECT SUM(CASE WHEN COALESCE(C.CODFECH,0)<:CODFEC THEN ") + movimento
                  + QStringLiteral(" ELSE 0 END) AS ANTES,SUM(") + movimento + QStringLiteral(") AS ATE"));
            q.add(QStringLiteral(" FROM CAIXA_FRENTE_FORPAG CF JOIN CAIXA_FRENTE C ON C.CAICOD=CF.CAICOD AND C.EMPCODIGO=CF.EMPCODIGO"));
            q.add(QStringLiteral(" WHERE CF.FORPAG=:FOR AND COALESCE(C.CODFECH,0)<=:CODFEC") + condicoes);
            valores(q);
            q.bind(QStringLiteral("FOR"), forma);
            q.open();
            const Currency antes = somaEmDecimos(q.field(QStringLiteral("ANTES")).value());
            const Currency ate = somaEmDecimos(q.field(QStringLiteral("ATE")).value());
            if (!antes.isZero())
                anteriores.push_back({forma, descricao, antes});
            if (!ate.isZero())
                formas.push_back({forma, descricao, dinheiro(ate)});
        }
    }

    std::vector<QVariantList> linhas;
    for (const Anterior &a : anteriores) {
        const Currency zero;
        linhas.push_back({0, a.forma, a.descricao, QVariant(), QVariant(), QStringLiteral("SALDO ANTERIOR"),
                          QStringLiteral("SALDO ANTERIOR"), dinheiro(a.valor < zero ? -a.valor : zero),
                          dinheiro(a.valor > zero ? a.valor : zero), dinheiro(a.valor), QVariant(), QVariant()});
    }
    {
        Query q(m_relatorio);
        q.add(QStringLiteral("SELECT C.CAICOD,F.FORMPAGTIPO,C.CAIDAT,C.CAIDOC,C.CAITIP,CF.QPAR,C.HISTORICO,"
                             "CF.VALDEBI,CF.VALCRED,U.USUARIO,C.SITUA FROM CAIXA_FRENTE C"
                             " LEFT JOIN CAIXA_FRENTE_FORPAG CF ON CF.CAICOD=C.CAICOD AND CF.EMPCODIGO=C.EMPCODIGO"
                             " LEFT JOIN FORMA_PAGTO F ON F.FORMPAG=CF.FORPAG"
                             " LEFT JOIN USUARIO U ON U.USUCOD=C.USUCOD"));
        q.add(QStringLiteral(" WHERE C.CODFECH=:CODFEC") + condicoes);
        valores(q);
        q.open();
        for (; !q.eof(); q.next()) {
            const int parcelas = q.asInteger(QStringLiteral("QPAR"));
            QString historico = q.asString(QStringLiteral("HISTORICO"));
            if (parcelas > 0)
                historico = QStringLiteral("(Parcelado em %1X) - ").arg(parcelas) + historico;
            const Currency debito = q.asCurrency(QStringLiteral("VALDEBI"));
            const Currency credito = q.asCurrency(QStringLiteral("VALCRED"));
            const QVariant dat = q.isNull(QStringLiteral("CAIDAT")) ? QVariant() : QVariant(q.asDateTime(QStringLiteral("CAIDAT")));
            linhas.push_back({2, q.asInteger(QStringLiteral("CAICOD")), q.asString(QStringLiteral("FORMPAGTIPO")), dat,
                              q.asString(QStringLiteral("CAIDOC")), q.asString(QStringLiteral("CAITIP")), historico,
                              dinheiro(debito), dinheiro(credito), dinheiro(credito - debito),
                              q.asString(QStringLiteral("USUARIO")), q.asString(QStringLiteral("SITUA"))});
        }
    }
    // By form, the earlier balance first (it has no date), then by date.
    std::stable_sort(linhas.begin(), linhas.end(), [](const QVariantList &a, const QVariantList &b) {
        const QString fa = a.at(2).toString();
        const QString fb = b.at(2).toString();
        if (antes(fa, fb))
            return true;
        if (antes(fb, fa))
            return false;
        const bool semDataA = a.at(3).isNull();
        const bool semDataB = b.at(3).isNull();
        if (semDataA != semDataB)
            return semDataA;
        return a.at(3).toDateTime() < b.at(3).toDateTime();
    });
    ADOQCaixaLancamentos.load(colunas({"SEQ", "CODIGO", "FORMA", "DAT", "DOC", "TIPO", "HIST", "DEBITO", "CREDITO",
                                       "TOTAL", "USUARIO", "SITUA"}),
                              std::move(linhas));

    // The other forms count this closing only.
    {
        Query q(m_relatorio);
        q.add(QStringLiteral("SELECT CF.FORPAG,MAX(F.FORMPAGTIPO) AS FORMPAGTIPO,") + saldo + juncao);
        q.add(QStringLiteral(" WHERE C.CODFECH=:CODFEC AND F.TIPO<>'A'") + condicoes + QStringLiteral(" GROUP BY CF.FORPAG"));
        valores(q);
        q.open();
        for (; !q.eof(); q.next()) {
            const Currency v = somaEmDecimos(q.field(QStringLiteral("SALDO")).value());
            if (!v.isZero())
                formas.push_back({q.asInteger(QStringLiteral("FORPAG")), q.asString(QStringLiteral("FORMPAGTIPO")), dinheiro(v)});
        }
    }
    std::stable_sort(formas.begin(), formas.end(),
                     [](const QVariantList &a, const QVariantList &b) { return antes(a.at(1).toString(), b.at(1).toString()); });
    ADOQCxFormapag.load(colunas({"FORMPAG", "FORMPAGTIPO", "VALOR"}), std::move(formas));

    // The occurrences this closing settled, of the same register or operator as its movements.
    Query o(m_relatorio);
    o.add(QStringLiteral("SELECT CAICOD,CAIDAT,CAIDOC,VALTOT,HISTORICO FROM CAIXA_FRENTE_OCORECIA"
                         " WHERE EMPCODIGO=:EMP AND CODFECH=:CODFEC"));
    if (f.caixa != 0)
        o.add(QStringLiteral(" AND CAIXA=:CAIXA"));
    else if (f.usuario != 0)
        o.add(QStringLiteral(" AND USUCOD=:USU"));
    o.add(QStringLiteral("ORDER BY CAIDAT,CAICOD"));
    o.bind(QStringLiteral("EMP"), f.empresa);
    o.bind(QStringLiteral("CODFEC"), f.fechamento);
    o.bind(QStringLiteral("CAIXA"), f.caixa);
    o.bind(QStringLiteral("USU"), f.usuario);
    o.open();
    ADOQOcorencia.loadFrom(o);
}

// ---------------------------------------------------------------------------------------------
// One entry's voucher
// ---------------------------------------------------------------------------------------------

int TDadosCaixa::AbrirComprovante(int lancamento)
{
    Query formas(m_relatorio);
    formas.add(QStringLiteral("SELECT VALOR,FORMPAGTIPO FROM CAIXA_FRENTE_FORPAG,FORMA_PAGTO"
                              " WHERE CAICOD=:COD AND FORPAG=FORMPAG ORDER BY FORMPAGTIPO"));
    formas.bind(QStringLiteral("COD"), lancamento);
    formas.open();
    ADOQCaixFPG.loadFrom(formas);

    Query entrada(m_relatorio);
    entrada.add(QStringLiteral("SELECT CAICOD,CAITIP,CAIDAT,CAIDOC,HISTORICO,USUARIO,CLIENOME,C.EMPCODIGO"
                               " FROM CAIXA_FRENTE C"
                               " LEFT JOIN USUARIO U ON U.USUCOD=C.USUCOD"
                               " LEFT JOIN CLIENTE CL ON CL.CLIECODIGO=C.CLICOD"
                               " WHERE CAICOD=:COD"));
    entrada.bind(QStringLiteral("COD"), lancamento);
    entrada.open();
    const int empresa = entrada.eof() ? 0 : entrada.asInteger(QStringLiteral("EMPCODIGO"));
    ADOQCaixaC.loadFrom(entrada);
    return empresa;
}

// ---------------------------------------------------------------------------------------------
// Referral commission statement
// ---------------------------------------------------------------------------------------------

CabecalhoExtrato TDadosCaixa::AbrirExtrato(int comissao)
{
    CabecalhoExtrato c;
    {
        Query q(m_relatorio);
        q.add(QStringLiteral("SELECT CODCOM,DATLAN,USUARIO,CAICOD,CLIECODIGO,CLIENOME,EMPFANTASIA"
                             " FROM COMISSAO_INDICACAO C"
                             " LEFT JOIN CLIENTE ON CLIECODIGO=CODVEN"
                             " LEFT JOIN EMPRESA ON EMPCODIGO=EMPCOD"
                             " LEFT JOIN USUARIO U ON U.USUCOD=C.USUCOD"
                             " WHERE CODCOM=:COD"));
        q.bind(QStringLiteral("COD"), comissao);
        q.open();
        if (!q.eof()) {
            c.encontrado = true;
            c.empresa = q.asString(QStringLiteral("EMPFANTASIA"));
            if (!q.isNull(QStringLiteral("DATLAN")))
                c.data = q.asDateTime(QStringLiteral("DATLAN"));
            if (!q.isNull(QStringLiteral("CLIECODIGO")))
                c.indicador = q.asString(QStringLiteral("CLIECODIGO")) + QLatin1Char(' ')
                              + q.asString(QStringLiteral("CLIENOME"));
            c.usuario = q.asString(QStringLiteral("USUARIO"));
            if (!q.isNull(QStringLiteral("CAICOD")))
                c.lancamento = q.asString(QStringLiteral("CAICOD"));
        }
    }

    // What each sale of the commission sold, net of its returns (VLR_COMISSIONADO).
    std::map<std::pair<int, int>, Currency> comissionado;
    {
        Query q(m_relatorio);
        q.add(QStringLiteral("SELECT SP.EMPCODIGO,SP.PEDIDO,SAIDPRODQUANT,SAIDPRODVALUN,VALJURP,VALJUR,"
                             "SAIDPRODVALDESC,VALDESAD FROM SAIDA_PROD SP"
                             " WHERE SP.CANCEL='N' AND EXISTS(SELECT M.CODSAI FROM COMISSAO_INDICACAO_VENDAS M"
                             " WHERE M.CODCOM=:COD AND M.TIPMOV IN('E','V') AND M.EMPSAI=SP.EMPCODIGO"
                             " AND M.CODSAI=SP.PEDIDO)"));
        q.bind(QStringLiteral("COD"), comissao);
        q.open();
        for (; !q.eof(); q.next()) {
            const Currency linha = q.asCurrency(QStringLiteral("SAIDPRODQUANT")).multiply(q.asCurrency(QStringLiteral("SAIDPRODVALUN")))
                                   + q.asCurrency(QStringLiteral("VALJURP")) + q.asCurrency(QStringLiteral("VALJUR"))
                                   - q.asCurrency(QStringLiteral("SAIDPRODVALDESC")) - q.asCurrency(QStringLiteral("VALDESAD"));
            comissionado[{q.asInteger(QStringLiteral("EMPCODIGO")), q.asInteger(QStringLiteral("PEDIDO"))}] += linha;
        }
        Query d(m_relatorio);
        d.add(QStringLiteral("SELECT SE.EMPCODIGO,SE.PEDIDO,SAIDPRODQUANT,SAIDPRODVALUN,ACRESCI,SAIDPRODVALDESC"
                             " FROM SAIDA_PROD_ENT SE"
                             " WHERE SE.CANCEL='N' AND EXISTS(SELECT M.CODSAI FROM COMISSAO_INDICACAO_VENDAS M"
                             " WHERE M.CODCOM=:COD AND M.TIPMOV IN('E','V') AND M.EMPSAI=SE.EMPCODIGO"
                             " AND M.CODSAI=SE.PEDIDO)"));
        d.bind(QStringLiteral("COD"), comissao);
        d.open();
        for (; !d.eof(); d.next()) {
            const Currency linha = d.asCurrency(QStringLiteral("SAIDPRODQUANT")).multiply(d.asCurrency(QStringLiteral("SAIDPRODVALUN")))
                                   + d.asCurrency(QStringLiteral("ACRESCI")) - d.asCurrency(QStringLiteral("SAIDPRODVALDESC"));
            comissionado[{d.asInteger(QStringLiteral("EMPCODIGO")), d.asInteger(QStringLiteral("PEDIDO"))}] -= linha;
        }
    }

    std::vector<QVariantList> linhas;
    const QString juncoes = QStringLiteral(
        " LEFT JOIN CLIENTE C ON C.CLIECODIGO=S.CLIECODIGO"
        " LEFT JOIN TIPO_SAIDA T ON S.SAIDTIP=T.TIPSAID"
        " LEFT JOIN VENDEDOR V ON V.VENDEDOR=S.VENDEDOR"
        " LEFT JOIN EMPRESA E ON E.EMPCODIGO=S.EMPCODIGO");
    {
        // Sales ('V') and returned sales ('E') at their net totals.
        Query q(m_relatorio);
        q.add(QStringLiteral("SELECT M.TIPMOV,S.PEDIDO,S.EMPCODIGO,T.TIPSAIDNOME,S.DESCCLIE,S.CLIECODIGO,C.CLIENOME,"
                             "S.SAIDATA,S.SAIDVALPROD,S.VALFRETCOB,S.TOTSERV,S.VALJURO,S.VALDESCADI,S.VALHAVER,"
                             "V.VENDENOME,M.COMDATBAI,E.EMPFANTASIA,M.COMISSIND,M.COMISSPG"
                             " FROM COMISSAO_INDICACAO_VENDAS M"
                             " LEFT JOIN SAIDA S ON S.PEDIDO=M.CODSAI AND S.EMPCODIGO=M.EMPSAI")
              + juncoes + QStringLiteral(" WHERE M.CODCOM=:COD AND M.TIPMOV IN('E','V')"));
        q.bind(QStringLiteral("COD"), comissao);
        q.open();
        for (; !q.eof(); q.next()) {
            const QString tipmov = q.asString(QStringLiteral("TIPMOV"));
            QString tipo = q.asString(QStringLiteral("TIPSAIDNOME"));
            if (tipmov.compare(QLatin1String("E"), Qt::CaseInsensitive) == 0)
                tipo = QStringLiteral("DEVOLUÇÃO - ") + tipo;
            const QString codigo = (QStringLiteral("000000000") + q.asString(QStringLiteral("CLIECODIGO"))).right(10);
            const QString descclie = q.asString(QStringLiteral("DESCCLIE"));
            const QString cliente = codigo + QStringLiteral(" - ")
                                    + (descclie.isEmpty() ? q.asString(QStringLiteral("CLIENOME")) : descclie);
            const Currency total = vendas::TotalVenda(
                q.asCurrency(QStringLiteral("SAIDVALPROD")), q.asCurrency(QStringLiteral("VALFRETCOB")),
                q.asCurrency(QStringLiteral("TOTSERV")), q.asCurrency(QStringLiteral("VALJURO")),
                q.asCurrency(QStringLiteral("VALDESCADI")), q.asCurrency(QStringLiteral("VALHAVER")));
            const auto chave = std::make_pair(q.asInteger(QStringLiteral("EMPCODIGO")), q.asInteger(QStringLiteral("PEDIDO")));
            const auto it = comissionado.find(chave);
            const Currency vendido = it == comissionado.end() ? Currency() : it->second.rounded(2);
            linhas.push_back({tipmov, q.field(QStringLiteral("PEDIDO")).value(), tipo, cliente, dataHora(q, QStringLiteral("SAIDATA")),
                              dinheiro(total), q.asString(QStringLiteral("VENDENOME")), dataHora(q, QStringLiteral("COMDATBAI")),
                              q.asString(QStringLiteral("EMPFANTASIA")), dinheiro(q.asCurrency(QStringLiteral("COMISSIND"))),
                              dinheiro(q.asCurrency(QStringLiteral("COMISSPG"))), dinheiro(vendido)});
        }
    }
    {
        // Returned items ('D') as negative amounts.
        Query q(m_relatorio);
        q.add(QStringLiteral("SELECT M.TIPMOV,S.PEDIDO,T.TIPSAIDNOME,P.PRODNOME,S.DESCCLIE,S.CLIECODIGO,C.CLIENOME,"
                             "S.SAIDATA,SE.SAIDPRODQUANT,SE.SAIDPRODVALUN,SE.ACRESCI,SE.SAIDPRODVALDESC,V.VENDENOME,"
                             "CI.DATLAN,E.EMPFANTASIA,M.COMISSINDVAL,SE.COMISSINDPAGO"
                             " FROM COMISSAO_INDICACAO_VENDAS M"
                             " LEFT JOIN COMISSAO_INDICACAO CI ON CI.CODCOM=M.CODCOM"
                             " LEFT JOIN SAIDA S ON S.EMPCODIGO=M.EMPSAI AND S.PEDIDO=M.CODSAI"
                             " LEFT JOIN SAIDA_PROD_ENT SE ON SE.EMPCODIGO=M.EMPSAI AND SE.PEDIDO=M.CODSAI"
                             " AND SE.PRODUTO=M.PRODDV AND SE.ITEMD=M.ITEMDV"
                             " LEFT JOIN PRODUTO P ON P.PRODUTO=SE.PRODUTO")
              + juncoes + QStringLiteral(" WHERE M.TIPMOV IN('D') AND M.CODCOM=:COD"));
        q.bind(QStringLiteral("COD"), comissao);
        q.open();
        for (; !q.eof(); q.next()) {
            const QString descclie = q.asString(QStringLiteral("DESCCLIE"));
            const QString cliente = descclie.isEmpty()
                                        ? q.asString(QStringLiteral("CLIECODIGO")) + QStringLiteral(" - ") + q.asString(QStringLiteral("CLIENOME"))
                                        : descclie + QStringLiteral(" - ");
            const Currency linha = q.asCurrency(QStringLiteral("SAIDPRODQUANT")).multiply(q.asCurrency(QStringLiteral("SAIDPRODVALUN")))
                                   + q.asCurrency(QStringLiteral("ACRESCI")) - q.asCurrency(QStringLiteral("SAIDPRODVALDESC"));
            linhas.push_back({q.asString(QStringLiteral("TIPMOV")), q.field(QStringLiteral("PEDIDO")).value(),
                              QStringLiteral("DEVOLUÇÃO ") + q.asString(QStringLiteral("TIPSAIDNOME")) + QStringLiteral(" - ")
                                  + q.asString(QStringLiteral("PRODNOME")),
                              cliente, dataHora(q, QStringLiteral("SAIDATA")), dinheiro(-linha),
                              q.asString(QStringLiteral("VENDENOME")), dataHora(q, QStringLiteral("DATLAN")),
                              q.asString(QStringLiteral("EMPFANTASIA")), dinheiro(-q.asCurrency(QStringLiteral("COMISSINDVAL"))),
                              dinheiro(-q.asCurrency(QStringLiteral("COMISSINDPAGO"))), dinheiro(-linha)});
        }
    }
    std::stable_sort(linhas.begin(), linhas.end(), [](const QVariantList &a, const QVariantList &b) {
        const QString ta = a.at(0).toString();
        const QString tb = b.at(0).toString();
        if (antes(ta, tb))
            return true;
        if (antes(tb, ta))
            return false;
        return a.at(1).toLongLong() < b.at(1).toLongLong();
    });
    ADOQExtratoIndicador.load(colunas({"TIPMOV", "PEDIDO", "TIPSAIDNOME", "CLIENTE", "SAIDATA", "VLR_PRODUTO",
                                       "VENDENOME", "COMDATBAI", "EMPFANTASIA", "COMISSIND", "COMISSAO",
                                       "VLR_COMISSIONADO"}),
                              std::move(linhas));

    // The payment forms of the commission's cash-desk entry; none without an entry.
    if (c.lancamento.trimmed().isEmpty()) {
        ADOQCaixa.loadEmpty(colunas({"CAITIP", "CAIDAT", "CAIDOC", "CODFECH", "HISTORICO", "SITUA", "VALCRED", "VALDEBI",
                                     "FORMPAGTIPO"}));
    } else {
        Query q(m_relatorio);
        q.add(QStringLiteral("SELECT CAITIP,CAIDAT,CAIDOC,CODFECH,HISTORICO,SITUA,VALCRED,VALDEBI,FORMPAGTIPO"
                             " FROM CAIXA_FRENTE_FORPAG,CAIXA_FRENTE,FORMA_PAGTO"
                             " WHERE CAIXA_FRENTE_FORPAG.CAICOD=CAIXA_FRENTE.CAICOD"
                             " AND CAIXA_FRENTE_FORPAG.FORPAG=FORMA_PAGTO.FORMPAG"
                             " AND CAIXA_FRENTE.CAICOD=:COD"));
        q.bind(QStringLiteral("COD"), c.lancamento.toInt());
        q.open();
        ADOQCaixa.loadFrom(q);
    }
    return c;
}

} // namespace frota::caixa
