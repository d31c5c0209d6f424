/*
 * Implements the embedded cash procedures and function on SQLite. Each procedure reads its
 * parameters into a FiltroCaixa (refusals rethrown as DbError), builds one statement from
 * kDeMovimentos and condicoes, binds the filter with valores, and steps through it with Comando,
 * turning amounts read as integer ten-thousandths into Currency. Comando either prepares its
 * statement or, while a ReusoComandosCaixa lives on the thread, takes one from the shared t_reuso
 * cache. The function instead runs through the FunctionDatabase it is given.
 */
#include "reports/caixa/ObjetosCaixa.h"

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <QDateTime>
#include <QStringList>
#include <vector>

#include "core/Currency.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/ServerObjects.h"
#include "platform/db/SqlText.h"
#include "platform/db/SqliteSupport.h"
#include "reports/ColunasDados.h"
#include "reports/RecusaImpressao.h"
#include "reports/caixa/FiltroCaixa.h"

namespace frota::caixa {

namespace {

using frota::Currency;
using frota::db::DbError;
using frota::db::Field;
using frota::db::ProcedureContext;
using frota::dados::dinheiro;

// The statements kept while a ReusoComandosCaixa lives: by connection and text.
struct Reuso {
    // Set by the ReusoComandosCaixa constructor and cleared by its destructor; Comando only reads
    // it.
    bool ativo = false;
    // Keyed by connection and exact SQL text, so the same text on another connection is prepared
    // apart; the statements are finalized by ~ReusoComandosCaixa.
    std::map<std::pair<sqlite3 *, QString>, sqlite3_stmt *> comandos;
};
// thread_local: each thread has its own cache and flag, so a reuse scope on one thread leaves
// other threads' statements alone.
thread_local Reuso t_reuso;

// One statement on a SQLite connection, with its values bound by name (":EMP").
class Comando {
public:
    // With reuse on, a hit on (db, sql) takes the cached statement and skips preparing; a miss
    // prepares and then caches it.
    Comando(sqlite3 *db, const QString &sql)
        : m_db(db), m_sql(sql)
    {
        if (!db)
            throw DbError(QStringLiteral("Os procedimentos do caixa precisam do banco de dados interno."));
        if (t_reuso.ativo) {
            const auto it = t_reuso.comandos.find({db, sql});
            if (it != t_reuso.comandos.end()) {
                m_stmt = it->second;
                m_guardado = true;
                return;
            }
        }
        // If preparing fails, falhar throws from the constructor, so the destructor never runs on
        // a null statement.
        const QByteArray texto = sql.toUtf8();
        const int rc = sqlite3_prepare_v2(db, texto.constData(), int(texto.size()), &m_stmt, nullptr);
        if (rc != SQLITE_OK)
            falhar(rc);
        if (t_reuso.ativo) {
            t_reuso.comandos.emplace(std::make_pair(db, sql), m_stmt);
            m_guardado = true;
        }
    }
    // A kept statement is reset and its bindings set back to NULL so the next Comando with the
    // same text starts at its first row and carries no values from this call; only a statement of
    // its own is finalized.
    ~Comando()
    {
        if (!m_guardado) {
            sqlite3_finalize(m_stmt);
            return;
        }
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    Comando(const Comando &) = delete;
    Comando &operator=(const Comando &) = delete;

    // Values of names the statement does not have are left out (conditions that were not
    // written).
    void valor(const char *nome, qint64 v)
    {
        // A name the statement lacks gives index 0 and is skipped, which lets valores bind :USU,
        // :SIT and the dates whether or not condicoes wrote them.
        if (const int i = sqlite3_bind_parameter_index(m_stmt, nome))
            sqlite3_bind_int64(m_stmt, i, v);
    }
    void valor(const char *nome, const QString &v)
    {
        if (const int i = sqlite3_bind_parameter_index(m_stmt, nome)) {
            const QByteArray t = v.toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, since t is destroyed at the end of
            // this block.
            sqlite3_bind_text(m_stmt, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
    }

    // The next row; false at the end.
    bool linha()
    {
        // SQLITE_ROW gives true, SQLITE_DONE false; any other code throws DbError with SQLite's
        // message and the statement text.
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            falhar(rc);
        return false;
    }

    qint64 inteiro(int coluna) const { return sqlite3_column_int64(m_stmt, coluna); }
    bool nulo(int coluna) const { return sqlite3_column_type(m_stmt, coluna) == SQLITE_NULL; }
    QString texto(int coluna) const
    {
        // The text is fetched before the byte count, so the count is of the UTF-8 text; a NULL
        // column gives an empty QString.
        const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, coluna));
        return t ? QString::fromUtf8(t, sqlite3_column_bytes(m_stmt, coluna)) : QString();
    }
    // A value kept as ten-thousandths (the statements write amounts so).
    Currency valor(int coluna) const { return Currency::fromRaw(inteiro(coluna)); }
    // A date column: a date and time, NULL when empty. The shapes the tables hold
    // ("YYYY-MM-DD", "YYYY-MM-DD hh:mm[:ss]") are read directly (a movement report reads tens of
    // thousands); anything else goes through the data layer's reader.
    QVariant dataHora(int coluna) const
    {
        if (nulo(coluna))
            return QVariant();
        const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, coluna));
        const int n = sqlite3_column_bytes(m_stmt, coluna);
        // Parses the characters [de, ate) as a decimal number, failing on any non-digit.
        auto numero = [t](int de, int ate, int *v) {
            int r = 0;
            for (int i = de; i < ate; ++i) {
                if (t[i] < '0' || t[i] > '9')
                    return false;
                r = r * 10 + (t[i] - '0');
            }
            *v = r;
            return true;
        };
        int a = 0, m = 0, d = 0, h = 0, mi = 0, se = 0;
        // Accepts lengths 10, 16 and 19 only; '&&' short-circuiting means t[10] is read only when
        // n is 16 or 19 and t[16] only when n is 19, and missing time parts stay 0, so a
        // ten-character date gives midnight.
        if (t && (n == 10 || n == 16 || n == 19) && t[4] == '-' && t[7] == '-' && numero(0, 4, &a) && numero(5, 7, &m)
            && numero(8, 10, &d) && (n == 10 || (t[10] == ' ' && t[13] == ':' && numero(11, 13, &h) && numero(14, 16, &mi)))
            && (n != 19 || (t[16] == ':' && numero(17, 19, &se)))) {
            const QDate dia(a, m, d);
            const QTime hora(h, mi, se);
            // Digits that form no real day or time (month 13, hour 25) fall through to the general
            // reader below.
            if (dia.isValid() && hora.isValid())
                return QDateTime(dia, hora);
        }
        // Whatever the fast path rejects: a blank text is NULL, anything else is read by
        // Field::asDateTime.
        const QString s = texto(coluna);
        if (s.trimmed().isEmpty())
            return QVariant();
        return Field(QString(), s).asDateTime();
    }

private:
    [[noreturn]] void falhar(int rc)
    {
        // The error carries both the mapped SQLite message and m_sql.
        throw DbError(frota::db::sqlite::messageFor(rc, QString::fromUtf8(sqlite3_errmsg(m_db))), m_sql);
    }

    sqlite3 *m_db;
    QString m_sql;
    sqlite3_stmt *m_stmt = nullptr;
    bool m_guardado = false;   // kept by the ReusoComandosCaixa in force
};

// An amount column as ten-thousandths, exact for the decimals the tables hold.
QString emDecimos(const QString &coluna)
{
    // Multiplies by 10000 and rounds before the cast so a product just below a whole number is not
    // truncated down by one; a NULL amount gives 0. Currency::fromRaw reads the result, so 12.5
    // comes back as 125000.
    return QStringLiteral("CAST(ROUND(COALESCE(%1,0)*10000) AS INTEGER)").arg(coluna);
}

// An entry's payment rows are read by their key (CAICOD, FORPAG): the entry's code alone names
// them, its company is the entry's. A condition on CF.EMPCODIGO here would let SQLite, without
// statistics, read them through CAIXA_FRENTE_FORPAG_FORMA by the company alone, every payment
// row of the company for each entry.
const QString kDeMovimentos = QStringLiteral(
    " FROM CAIXA_FRENTE C"
    " JOIN CAIXA_FRENTE_FORPAG CF ON CF.CAICOD=C.CAICOD"
    " LEFT JOIN FORMA_PAGTO F ON F.FORMPAG=CF.FORPAG");

// Lets a statement drop either date bound of the filter to write its own.
struct Limites {
    bool inicio = true;  // the period's first day bounds it
    bool fim = true;     // the period's last day bounds it
};

// The conditions of the filter (named values :EMP, :USU, :SIT, :DT1, :DT2).
QString condicoes(const FiltroCaixa &f, Limites limites = {})
{
    // The company is always a condition; the others appear only when the filter narrows them.
    QString s = QStringLiteral(" WHERE C.EMPCODIGO=:EMP");
    if (!f.todosUsuarios())
        s += QStringLiteral(" AND C.USUCOD=:USU");
    if (!f.todasSituacoes())
        s += QStringLiteral(" AND C.SITUA=:SIT");
    if (limites.inicio && f.dataInicial)
        s += QStringLiteral(" AND C.CAIDAT>=:DT1");
    // The upper bound is strict against the day after dataFinal, so entries stored with a time on
    // the last day still compare below it as "yyyy-MM-dd..." texts.
    if (limites.fim && f.dataFinal)
        s += QStringLiteral(" AND C.CAIDAT<:DT2");
    return s;
}

// Binds every name regardless of the text; Comando::valor skips those condicoes left out.
void valores(Comando &c, const FiltroCaixa &f)
{
    c.valor(":EMP", f.empresa);
    c.valor(":USU", f.usuario);
    c.valor(":SIT", f.situacao);
    if (f.dataInicial)
        c.valor(":DT1", f.dataInicial->toString(QStringLiteral("yyyy-MM-dd")));
    // :DT2 is bound to the day after dataFinal, matching the strict '<' in condicoes.
    if (auto limite = f.limiteFinal())
        c.valor(":DT2", limite->toString(QStringLiteral("yyyy-MM-dd")));
}

// A parameter the server object cannot take fails its call as a statement fails on the server
// (DbError), not as a refused input of a print procedure.
template <typename Leitura>
auto parametro(Leitura &&ler)
{
    // Keeps the message but changes the exception type, so a bad parameter fails the call like a
    // server-side statement.
    try {
        return ler();
    } catch (const RecusaImpressao &e) {
        throw DbError(e.mensagem());
    }
}

// Parameters are read in this order and the first bad one throws; with comDataFinal false @DT2 is
// never read and the period has no upper bound.
FiltroCaixa lerParametros(const ProcedureContext &call, bool comDataFinal)
{
    FiltroCaixa f;
    f.empresa = lerCodigo(call.input(QStringLiteral("@EMP")).asString(), QStringLiteral("Código da empresa (@EMP)"));
    f.usuario = lerCodigo(call.input(QStringLiteral("@USU")).asString(), QStringLiteral("Usuário do caixa (@USU)"));
    f.situacao = lerSituacao(call.input(QStringLiteral("@SIT")).asString());
    f.dataInicial = lerData(call.input(QStringLiteral("@DT1")).asString(), QStringLiteral("Data inicial (@DT1)"));
    if (comDataFinal)
        f.dataFinal = lerData(call.input(QStringLiteral("@DT2")).asString(), QStringLiteral("Data final (@DT2)"));
    return f;
}

// The filter of a procedure's parameters; @DT2 only where the procedure has it.
FiltroCaixa filtroDe(const ProcedureContext &call, bool comDataFinal = true)
{
    return parametro([&] { return lerParametros(call, comDataFinal); });
}

sqlite3 *bancoDe(const ProcedureContext &call)
{
    call.connection().database();   // opens the connection when it is not open yet
    // The handle is taken only after database() has opened the connection.
    return call.connection().sqliteHandle();
}

// An operator code with no USUARIO row answers an empty name; @MEN is always cleared.
void nomeDoOperador(ProcedureContext &call, sqlite3 *db, const FiltroCaixa &f)
{
    QString nome = QStringLiteral("TODOS");
    if (!f.todosUsuarios()) {
        Comando c(db, QStringLiteral("SELECT USUARIO FROM USUARIO WHERE USUCOD=:USU"));
        c.valor(":USU", f.usuario);
        nome = c.linha() ? c.texto(0) : QString();
    }
    call.setOutput(QStringLiteral("@NOM"), nome);
    call.setOutput(QStringLiteral("@MEN"), QString());
}

void movimentacao(ProcedureContext &call)
{
    // The filter is checked before the connection is touched, so a refused input never opens the
    // database.
    const FiltroCaixa f = filtroDe(call);
    sqlite3 *db = bancoDe(call);
    Comando c(db, QStringLiteral("SELECT COALESCE(F.FORMPAGTIPO,''),C.CAIDAT,C.CAIDOC,C.CAITIP,C.HISTORICO,")
                      + emDecimos(QStringLiteral("CF.VALDEBI")) + QLatin1Char(',')
                      + emDecimos(QStringLiteral("CF.VALCRED")) + kDeMovimentos + condicoes(f)
                      + QStringLiteral(" ORDER BY F.FORMPAGTIPO,CF.FORPAG,C.CAIDAT,C.CAICOD"));
    valores(c, f);
    std::vector<QVariantList> linhas;
    // One result row per payment row; TOTAL is credit minus debit of that row alone, e.g. debit 50
    // and credit 30 give -20.
    while (c.linha()) {
        const Currency debito = c.valor(5);
        const Currency credito = c.valor(6);
        linhas.push_back({c.texto(0), c.dataHora(1), c.texto(2), c.texto(3), c.texto(4), dinheiro(debito),
                          dinheiro(credito), dinheiro(credito - debito)});
    }
    // Runs after the movement statement has been stepped to its end.
    nomeDoOperador(call, db, f);
    call.setResultRows({QStringLiteral("FORMA"), QStringLiteral("DAT"), QStringLiteral("DOC"), QStringLiteral("TIPO"),
                        QStringLiteral("HIST"), QStringLiteral("DEBITO"), QStringLiteral("CREDITO"),
                        QStringLiteral("TOTAL")},
                       std::move(linhas));
}

void movimentacaoGeral(ProcedureContext &call)
{
    const FiltroCaixa f = filtroDe(call);
    sqlite3 *db = bancoDe(call);
    // EXISTS instead of the payment join keeps one row per entry however many payment rows it has,
    // and drops entries with none.
    Comando c(db, QStringLiteral("SELECT C.CAICOD,C.CAIDAT,C.CAIDOC,C.CAITIP,C.HISTORICO,C.EMPCODIGO FROM CAIXA_FRENTE C")
                      + condicoes(f)
                      + QStringLiteral(" AND EXISTS(SELECT 1 FROM CAIXA_FRENTE_FORPAG CF WHERE CF.CAICOD=C.CAICOD)"
                                       " ORDER BY C.CAIDAT,C.CAICOD"));
    valores(c, f);
    std::vector<QVariantList> linhas;
    while (c.linha())
        linhas.push_back({c.inteiro(0), c.dataHora(1), c.texto(2), c.texto(3), c.texto(4), c.inteiro(5)});
    nomeDoOperador(call, db, f);
    call.setResultRows({QStringLiteral("CODIDO"), QStringLiteral("DAT"), QStringLiteral("DOC"), QStringLiteral("TIPO"),
                        QStringLiteral("HIST"), QStringLiteral("EMP")},
                       std::move(linhas));
}

void movimentacaoGeralForPag(ProcedureContext &call)
{
    // No @DT2 here: the entry is matched from @DT1 on only; @COD is read after the filter, so a
    // bad filter input is reported first.
    const FiltroCaixa f = filtroDe(call, false);
    const int entrada = parametro(
        [&] { return lerCodigo(call.input(QStringLiteral("@COD")).asString(), QStringLiteral("Lançamento do caixa (@COD)")); });
    Comando c(bancoDe(call), QStringLiteral("SELECT COALESCE(F.FORMPAGTIPO,''),") + emDecimos(QStringLiteral("CF.VALDEBI"))
                                 + QLatin1Char(',') + emDecimos(QStringLiteral("CF.VALCRED")) + kDeMovimentos
                                 + condicoes(f) + QStringLiteral(" AND C.CAICOD=:COD ORDER BY F.FORMPAGTIPO,CF.FORPAG"));
    valores(c, f);
    // Bound after valores, since :COD is not one of the filter's names.
    c.valor(":COD", entrada);
    std::vector<QVariantList> linhas;
    while (c.linha()) {
        const Currency debito = c.valor(1);
        const Currency credito = c.valor(2);
        linhas.push_back({c.texto(0), dinheiro(debito), dinheiro(credito), dinheiro(credito - debito)});
    }
    call.setResultRows({QStringLiteral("FORMA"), QStringLiteral("DEBITO"), QStringLiteral("CREDITO"), QStringLiteral("TOTAL")},
                       std::move(linhas));
}

// One payment form's line of the total; saldoInicial keeps Currency's default unless a balance
// before the period is found.
struct Totais {
    QString descricao;
    Currency saldoInicial;
    Currency debitos;
    Currency creditos;
};

void movimentacaoGeralTotal(ProcedureContext &call)
{
    const FiltroCaixa f = filtroDe(call);
    sqlite3 *db = bancoDe(call);
    // Keyed by FORPAG, so each form appears once however many rows it has in both statements.
    std::map<qint64, Totais> formas;

    // The sums run over integer ten-thousandths, so they are exact; MAX picks the form's
    // FORMPAGTIPO, one value per FORPAG through the join.
    Comando periodo(db, QStringLiteral("SELECT CF.FORPAG,COALESCE(MAX(F.FORMPAGTIPO),''),SUM(")
                            + emDecimos(QStringLiteral("CF.VALDEBI")) + QStringLiteral("),SUM(")
                            + emDecimos(QStringLiteral("CF.VALCRED")) + QLatin1Char(')') + kDeMovimentos + condicoes(f)
                            + QStringLiteral(" GROUP BY CF.FORPAG"));
    valores(periodo, f);
    while (periodo.linha()) {
        Totais &t = formas[periodo.inteiro(0)];
        t.descricao = periodo.texto(1);
        t.debitos = periodo.valor(2);
        t.creditos = periodo.valor(3);
    }

    // Without a start date there is no "before", and every SALINI stays at its default.
    if (f.dataInicial) {
        // The balance that forms of kind 'A' carry into the period.
        Comando antes(db, QStringLiteral("SELECT CF.FORPAG,COALESCE(MAX(F.FORMPAGTIPO),''),SUM(")
                              + emDecimos(QStringLiteral("CF.VALCRED")) + QLatin1Char('-')
                              + emDecimos(QStringLiteral("CF.VALDEBI")) + QLatin1Char(')') + kDeMovimentos
                              + condicoes(f, {false, false})
                              + QStringLiteral(" AND C.CAIDAT<:DT1 AND F.TIPO='A' GROUP BY CF.FORPAG"));
        // The statement has both date bounds dropped and its own CAIDAT<:DT1; F.TIPO='A' in WHERE
        // also drops rows whose form is missing from FORMA_PAGTO.
        valores(antes, f);
        while (antes.linha()) {
            const Currency saldo = antes.valor(2);
            auto it = formas.find(antes.inteiro(0));
            // A form with no movement in the period is added only for a non-zero balance; a form
            // already present takes its balance even when it is zero.
            if (it == formas.end()) {
                if (saldo.isZero())
                    continue;
                it = formas.emplace(antes.inteiro(0), Totais{antes.texto(1)}).first;
            }
            it->second.saldoInicial = saldo;
        }
    }

    // Pointers into the map stay valid because the map is not changed after this point.
    std::vector<std::pair<qint64, const Totais *>> ordem;
    for (const auto &[forma, t] : formas)
        ordem.emplace_back(forma, &t);
    // stable_sort keeps the map's ascending FORPAG order among forms with equal descriptions under
    // compareCiAs.
    std::stable_sort(ordem.begin(), ordem.end(), [](const auto &a, const auto &b) {
        return frota::db::sqlite::compareCiAs(a.second->descricao, b.second->descricao) < 0;
    });
    std::vector<QVariantList> linhas;
    for (const auto &[forma, t] : ordem)
        linhas.push_back({t->descricao, dinheiro(t->saldoInicial), dinheiro(t->debitos), dinheiro(t->creditos),
                          dinheiro(t->saldoInicial + t->creditos - t->debitos)});
    call.setResultRows({QStringLiteral("FORDES"), QStringLiteral("SALINI"), QStringLiteral("VALDEB"),
                        QStringLiteral("VALDCRE"), QStringLiteral("SALTOT")},
                       std::move(linhas));
}

// Arguments are positional (company, operator, form, situation, start, end); refusals here reach
// the caller as RecusaImpressao, since they are not wrapped by parametro.
QVariant saldoFormaPagamento(const frota::db::FunctionDatabase &db, const std::vector<Field> &argumentos)
{
    FiltroCaixa f;
    f.empresa = lerCodigo(argumentos.at(0).asString(), QStringLiteral("Código da empresa"));
    f.usuario = lerCodigo(argumentos.at(1).asString(), QStringLiteral("Usuário do caixa"));
    const int forma = lerCodigo(argumentos.at(2).asString(), QStringLiteral("Forma de pagamento"));
    f.situacao = lerSituacao(argumentos.at(3).asString());
    f.dataInicial = lerData(argumentos.at(4).asString(), QStringLiteral("Data inicial"));
    f.dataFinal = lerData(argumentos.at(5).asString(), QStringLiteral("Data final"));

    const auto tipo = db.rows(QStringLiteral("SELECT TIPO FROM FORMA_PAGTO WHERE FORMPAG=?"), {forma});
    // A form with no FORMA_PAGTO row, or a TIPO other than 'A' (blanks and case ignored), adds up
    // the period only.
    const bool acumula = !tipo.empty() && tipo.front().value(0).toString().trimmed().compare(QLatin1String("A"), Qt::CaseInsensitive) == 0;

    // A form that carries its balance adds up every earlier row of the form: read from the form's
    // rows (an index of its own) rather than from the company's entries by date.
    const QString de = acumula ? QStringLiteral(" FROM CAIXA_FRENTE_FORPAG CF CROSS JOIN CAIXA_FRENTE C"
                                                " WHERE CF.EMPCODIGO=:EMP AND CF.FORPAG=:FOR AND C.CAICOD=CF.CAICOD AND")
                                     + condicoes(f, {false, true}).mid(6)
                               : kDeMovimentos + condicoes(f) + QStringLiteral(" AND CF.FORPAG=:FOR");
    // condicoes' text begins with " WHERE", six characters that mid(6) drops so the rest follows
    // the "AND"; {false, true} drops the start bound only, so a carrying form sums every row up to
    // the end of the period.
    const auto comandos = frota::db::parseBatch(QStringLiteral("SELECT SUM(") + emDecimos(QStringLiteral("CF.VALCRED"))
                                                + QLatin1Char('-') + emDecimos(QStringLiteral("CF.VALDEBI")) + QLatin1Char(')') + de);
    QVariantList valores;
    // One value per placeholder name in the order placeholders lists them; any name not among the
    // filter's, here FOR, takes the form code.
    for (const QString &nome : comandos.front().placeholders) {
        if (nome == QLatin1String("EMP"))
            valores << f.empresa;
        else if (nome == QLatin1String("USU"))
            valores << f.usuario;
        else if (nome == QLatin1String("SIT"))
            valores << f.situacao;
        else if (nome == QLatin1String("DT1"))
            valores << f.textoDataInicial();
        else if (nome == QLatin1String("DT2"))
            valores << f.limiteFinal()->toString(QStringLiteral("yyyy-MM-dd"));
        else
            valores << forma;
    }
    const auto linhas = db.rows(comandos.front().text, valores);
    const QVariant soma = linhas.empty() ? QVariant() : linhas.front().value(0);
    // SUM over no rows is NULL, which gives a zero amount rather than NULL.
    return dinheiro(soma.isNull() ? Currency() : Currency::fromRaw(soma.toLongLong()));
}

} // namespace

ReusoComandosCaixa::ReusoComandosCaixa()
{
    // Only the flag is set; statements enter the cache as Comandos are built.
    t_reuso.ativo = true;
}

ReusoComandosCaixa::~ReusoComandosCaixa()
{
    for (const auto &[chave, comando] : t_reuso.comandos)
        sqlite3_finalize(comando);
    t_reuso.comandos.clear();
    // Clearing the flag makes later Comandos on this thread prepare and finalize their own
    // statements again.
    t_reuso.ativo = false;
}

void RegistrarObjetosCaixa()
{
    using frota::db::ServerObjects::registerReadingFunction;
    using frota::db::ServerObjects::registerReadOnlyProcedure;
    registerReadOnlyProcedure(QLatin1String(SpMovimentacao), movimentacao);
    registerReadOnlyProcedure(QLatin1String(SpMovimentacaoGeral), movimentacaoGeral);
    registerReadOnlyProcedure(QLatin1String(SpMovimentacaoGeralForPag), movimentacaoGeralForPag);
    registerReadOnlyProcedure(QLatin1String(SpMovimentacaoGeralTotal), movimentacaoGeralTotal);
    // The 6 is the function's argument count, matching the six reads in saldoFormaPagamento.
    registerReadingFunction(QLatin1String(FnSaldoFormaPagamento), 6, saldoFormaPagamento);
}

} // namespace frota::caixa
