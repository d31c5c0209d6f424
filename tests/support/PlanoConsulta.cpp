#include "support/PlanoConsulta.h"

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>
#include <QFile>
#include <QRegularExpression>

#include "platform/db/SqliteSupport.h"

namespace frota::test {

namespace {

// One row of EXPLAIN QUERY PLAN.
struct No {
    int id = 0;
    int pai = 0;
    QString texto;
};

bool ehLaco(const QString &t)
{
    return (t.startsWith(QLatin1String("SCAN ")) && !t.startsWith(QLatin1String("SCAN CONSTANT ROW")))
           || t.startsWith(QLatin1String("SEARCH ")) || t.startsWith(QLatin1String("MULTI-INDEX OR"));
}

class BancoDoPlano {
public:
    // A copy of the database, without the statistics that the programs keep when they close.
    explicit BancoDoPlano(const QString &arquivo)
    {
        sqlite3_open_v2(QFile::encodeName(arquivo).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(m_db, "DROP TABLE IF EXISTS sqlite_stat1; DROP TABLE IF EXISTS sqlite_stat4", nullptr, nullptr, nullptr);
        sqlite3_close_v2(m_db);
        sqlite3_open_v2(QFile::encodeName(arquivo).constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
        frota::db::sqlite::registerExtensions(m_db);
        for (const auto &linha : linhas("SELECT name FROM sqlite_master WHERE type='table'"))
            m_tabelas.insert(linha.value(0).toUpper());
    }
    ~BancoDoPlano() { sqlite3_close_v2(m_db); }

    std::vector<QStringList> linhas(const QString &sql, QString *erro = nullptr)
    {
        std::vector<QStringList> r;
        sqlite3_stmt *st = nullptr;
        const QByteArray texto = sql.toUtf8();
        // A function of the program that this process does not have: the plan does not depend
        // on what it answers.
        for (int tentativa = 0; tentativa < 20; ++tentativa) {
            if (sqlite3_prepare_v2(m_db, texto.constData(), -1, &st, nullptr) == SQLITE_OK)
                break;
            const QString msg = QString::fromUtf8(sqlite3_errmsg(m_db));
            static const QRegularExpression semFuncao(QStringLiteral("no such function: (\\w+)"));
            const auto m = semFuncao.match(msg);
            if (!m.hasMatch()) {
                if (erro)
                    *erro = msg;
                return r;
            }
            sqlite3_create_function_v2(m_db, m.captured(1).toUtf8().constData(), -1, SQLITE_UTF8, nullptr,
                                       [](sqlite3_context *c, int, sqlite3_value **) { sqlite3_result_null(c); }, nullptr,
                                       nullptr, nullptr);
        }
        while (st && sqlite3_step(st) == SQLITE_ROW) {
            QStringList l;
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                l << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)));
            r.push_back(l);
        }
        sqlite3_finalize(st);
        return r;
    }

    bool tabela(const QString &nome) const { return m_tabelas.count(nome.toUpper()) > 0; }

    // The keys of a table: the columns of each unique index, and the row id's column.
    std::vector<QStringList> chaves(const QString &tabela)
    {
        std::vector<QStringList> r;
        for (const auto &ix : linhas(QStringLiteral("SELECT name, \"unique\" FROM pragma_index_list('%1')").arg(tabela))) {
            if (ix.value(1) != QLatin1String("1"))
                continue;
            QStringList colunas;
            for (const auto &c : linhas(QStringLiteral("SELECT name FROM pragma_index_info('%1') ORDER BY seqno").arg(ix.value(0))))
                colunas << c.value(0).toUpper();
            r.push_back(colunas);
        }
        const auto pk = linhas(QStringLiteral("SELECT name, type FROM pragma_table_info('%1') WHERE pk>0").arg(tabela));
        if (pk.size() == 1 && pk.front().value(1).compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
            r.push_back({pk.front().value(0).toUpper()});
        r.push_back({QStringLiteral("ROWID")});
        return r;
    }

    // The columns of the index a plan row names ("... USING [COVERING] INDEX nome (...)").
    QStringList colunasDoIndice(const QString &linhaDoPlano)
    {
        static const QRegularExpression indice(QStringLiteral("USING (?:COVERING )?INDEX (\\w+)"));
        const auto m = indice.match(linhaDoPlano);
        QStringList colunas;
        if (m.hasMatch())
            for (const auto &c : linhas(QStringLiteral("SELECT name FROM pragma_index_info('%1') ORDER BY seqno").arg(m.captured(1))))
                colunas << c.value(0).toUpper();
        return colunas;
    }

private:
    sqlite3 *m_db = nullptr;
    std::set<QString> m_tabelas;
};

bool ehEmpresa(const QString &coluna)
{
    return coluna.startsWith(QLatin1String("EMP"));
}

// True when the equality columns fix the group that `colunas` (a unique key, or the index the
// search uses) makes: all of them, or all but the last when those name more than the company
// (the payment rows of one entry, the instalments of one sale).
bool fixaGrupo(const std::set<QString> &iguais, const QStringList &colunas)
{
    if (colunas.isEmpty())
        return false;
    bool alemDaEmpresa = false;
    for (qsizetype i = 0; i + 1 < colunas.size(); ++i) {
        if (!iguais.count(colunas[i]))
            return false;
        alemDaEmpresa = alemDaEmpresa || !ehEmpresa(colunas[i]);
    }
    return alemDaEmpresa || iguais.count(colunas.back()) > 0;
}

// True for one step along an index: the first or last value (MIN or MAX) after a bound on the
// column that follows the fixed ones, which SQLite reads as one entry of the index.
bool umPasso(const QString &linhaDoPlano, const std::set<QString> &iguais, const QStringList &indice, const QString &sql)
{
    const bool extremo = sql.contains(QLatin1String("MIN("), Qt::CaseInsensitive)
                         || sql.contains(QLatin1String("MAX("), Qt::CaseInsensitive);
    if (!extremo || qsizetype(iguais.size()) >= indice.size())
        return false;
    for (qsizetype i = 0; i < qsizetype(iguais.size()); ++i)
        if (!iguais.count(indice[i]))
            return false;
    const QString seguinte = indice[qsizetype(iguais.size())];
    return linhaDoPlano.contains(seguinte + QLatin1Char('>')) || linhaDoPlano.contains(seguinte + QLatin1Char('<'));
}

// The table each name of the statement stands for: a table after FROM, JOIN or a comma, and
// the alias that may follow it.
std::map<QString, QString> tabelasDosNomes(const QString &sql, const BancoDoPlano &banco)
{
    std::map<QString, QString> r;
    static const QRegularExpression tabela(QStringLiteral("(?:\\bFROM|\\bJOIN|,)\\s*(\\w+)(?:\\s+(?:AS\\s+)?(\\w+))?"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const std::set<QString> reservadas = {"ON", "WHERE", "JOIN", "LEFT", "INNER", "CROSS", "GROUP", "ORDER",
                                                 "UNION", "AND", "OR", "SET", "LIMIT", "USING", "NATURAL", "AS",
                                                 "INDEXED", "NOT", "HAVING", "VALUES", "SELECT", "FROM", "WINDOW"};
    for (auto it = tabela.globalMatch(sql); it.hasNext();) {
        const auto m = it.next();
        const QString nome = m.captured(1).toUpper();
        if (!banco.tabela(nome))
            continue;
        r[nome] = nome;
        const QString alias = m.captured(2).toUpper();
        if (!alias.isEmpty() && !reservadas.count(alias))
            r[alias] = nome;
    }
    return r;
}

// What is wrong with a statement's plan; empty when nothing.
QStringList faltasDoPlano(BancoDoPlano &banco, const QString &sql, bool porLinha)
{
    QString erro;
    const auto plano = banco.linhas(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, &erro);
    if (!erro.isEmpty())
        return {QStringLiteral("não pôde ser explicada: ") + erro};
    std::vector<No> nos;
    for (const auto &l : plano)
        nos.push_back({l.value(0).toInt(), l.value(1).toInt(), l.value(3)});
    auto no = [&](int id) -> const No * {
        for (const No &n : nos)
            if (n.id == id)
                return &n;
        return nullptr;
    };
    // A node runs once per row of something else when an earlier loop comes before it under
    // the same parent, or it is inside a correlated subquery, or the statement itself is run
    // per row.
    auto repetido = [&](const No &n) {
        for (const No *x = &n; x; x = no(x->pai)) {
            if (x->texto.startsWith(QLatin1String("CORRELATED ")))
                return true;
            if (!ehLaco(x->texto))
                continue;
            for (const No &irmao : nos) {
                if (irmao.id == x->id)
                    break;
                if (irmao.pai == x->pai && ehLaco(irmao.texto))
                    return true;
            }
        }
        return false;
    };
    const auto nomes = tabelasDosNomes(sql, banco);
    static const QRegularExpression busca(QStringLiteral("^(SCAN|SEARCH) (\\w+)"));
    static const QRegularExpression igual(QStringLiteral("(\\w+)=\\?"));
    QStringList r;
    for (const No &n : nos) {
        const auto m = busca.match(n.texto);
        if (!m.hasMatch())
            continue;
        const auto t = nomes.find(m.captured(2).toUpper());
        if (t == nomes.end())
            continue;   // a subquery's or a view's rows
        const bool laco = repetido(n);
        if (m.captured(1) == QLatin1String("SCAN")) {
            if (laco || porLinha)
                r << n.texto + QStringLiteral(": lê a tabela inteira a cada linha");
            continue;
        }
        if (!laco)
            continue;
        if (n.texto.contains(QLatin1String("AUTOMATIC"))) {
            r << n.texto + QStringLiteral(": índice temporário a cada execução");
            continue;
        }
        std::set<QString> iguais;
        const qsizetype abre = n.texto.indexOf(QLatin1Char('('));
        for (auto it = igual.globalMatch(n.texto.mid(abre)); abre >= 0 && it.hasNext();)
            iguais.insert(it.next().captured(1).toUpper());
        const QStringList indice = banco.colunasDoIndice(n.texto);
        if (umPasso(n.texto, iguais, indice, sql))
            continue;
        std::vector<QStringList> grupos = banco.chaves(t->second);
        grupos.push_back(indice);
        if (std::none_of(grupos.begin(), grupos.end(), [&](const QStringList &g) { return fixaGrupo(iguais, g); }))
            r << n.texto + QStringLiteral(": a busca não fixa uma chave de ") + t->second;
    }
    return r;
}

} // namespace

class PlanoConsulta::Banco : public BancoDoPlano {
public:
    using BancoDoPlano::BancoDoPlano;
};

PlanoConsulta::PlanoConsulta(const QString &arquivo) : m_banco(std::make_unique<Banco>(arquivo)) {}

PlanoConsulta::~PlanoConsulta() = default;

QStringList PlanoConsulta::faltas(const QString &sql, bool porLinha)
{
    return faltasDoPlano(*m_banco, sql, porLinha);
}

bool PlanoConsulta::temEstatisticas()
{
    return !m_banco->linhas(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name='sqlite_stat1'")).empty();
}

} // namespace frota::test
