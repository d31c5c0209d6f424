#include "fleet/PesquisasCadastros.h"

#include <mutex>
#include <sqlite3.h>
#include <utility>

#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/ServerObjects.h"
#include "platform/db/SqlText.h"
#include "platform/db/SqliteSupport.h"

namespace frota::fleet {

namespace {

using frota::db::DbError;

const QString SomenteSelect = QStringLiteral("A pesquisa aceita somente um comando SELECT.");

// Position of the first character that is neither blank nor part of a comment.
qsizetype inicioDoComando(const QString &sql)
{
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        if (sql.at(i).isSpace()) {
            ++i;
        } else if (sql.mid(i, 2) == QLatin1String("--")) {
            const qsizetype fim = sql.indexOf(QLatin1Char('\n'), i);
            i = fim < 0 ? n : fim + 1;
        } else if (sql.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype fim = sql.indexOf(QLatin1String("*/"), i + 2);
            i = fim < 0 ? n : fim + 2;
        } else {
            break;
        }
    }
    return i;
}

QString primeiraPalavra(const QString &sql)
{
    qsizetype i = inicioDoComando(sql);
    QString palavra;
    while (i < sql.size() && (sql.at(i).isLetter() || sql.at(i) == QLatin1Char('_')))
        palavra += sql.at(i++);
    return palavra.toUpper();
}

struct Comando {
    sqlite3_stmt *stmt = nullptr;
    ~Comando() { sqlite3_finalize(stmt); }
    sqlite3_stmt *soltar() { return std::exchange(stmt, nullptr); }
};

// The procedure: checks the text and answers its rows.
void pesquisasCadastros(frota::db::ProcedureContext &call)
{
    const QString sql = call.input(QStringLiteral("SQL")).asString();
    frota::db::Connection &conexao = call.connection();
    conexao.database();   // opens the connection when needed
    std::unique_ptr<frota::db::RowSource> linhas = PrepararPesquisa(conexao.sqliteHandle(), sql);
    call.setOutput(QStringLiteral("RETURN_VALUE"), 0);
    call.setResultSource(std::move(linhas));
}

} // namespace

std::unique_ptr<frota::db::RowSource> PrepararPesquisa(sqlite3 *db, const QString &sql)
{
    if (!db)
        throw DbError(QStringLiteral("A pesquisa precisa de uma conexão aberta com o banco de dados."));
    if (!frota::db::wellFormed(sql))
        throw DbError(QStringLiteral("O comando de pesquisa contém caracteres inválidos (caractere nulo ou Unicode incompleto)."));
    if (sql.trimmed().isEmpty())
        throw DbError(QStringLiteral("O comando de pesquisa está vazio."));
    if (sql.size() > TamanhoMaximoPesquisa)
        throw DbError(QStringLiteral("O comando de pesquisa tem %1 caracteres; o limite é %2. "
                                     "Preencha menos critérios ou critérios mais curtos.")
                          .arg(sql.size())
                          .arg(TamanhoMaximoPesquisa),
                      sql);
    const QString palavra = primeiraPalavra(sql);
    if (palavra != QLatin1String("SELECT") && palavra != QLatin1String("WITH"))
        throw DbError(SomenteSelect, sql);

    // The very characters checked above go to SQLite, as UTF-16 with their exact length.
    const auto *inicio = reinterpret_cast<const char16_t *>(sql.utf16());
    const char16_t *fim = inicio + sql.size();
    const void *resto = nullptr;
    Comando comando;
    const int rc = sqlite3_prepare16_v3(db, inicio, int(sql.size() * 2), 0, &comando.stmt, &resto);
    if (rc != SQLITE_OK) {
        // Refused by the read-only guard (a write, ATTACH, PRAGMA): not a search.
        if ((sqlite3_extended_errcode(db) & 0xff) == SQLITE_AUTH)
            throw DbError(SomenteSelect, sql);
        throw DbError(QStringLiteral("O comando de pesquisa é inválido."), sql);
    }
    if (!comando.stmt)
        throw DbError(QStringLiteral("O comando de pesquisa está vazio."), sql);
    if (!sqlite3_stmt_readonly(comando.stmt) || sqlite3_stmt_isexplain(comando.stmt)
        || sqlite3_column_count(comando.stmt) == 0)
        throw DbError(SomenteSelect, sql);
    if (sqlite3_bind_parameter_count(comando.stmt) > 0)
        throw DbError(QStringLiteral("O comando de pesquisa não pode ter parâmetros."), sql);

    // Behind the statement only blanks and comments (SQLite's own reading of them) may follow.
    const auto *atual = static_cast<const char16_t *>(resto);
    while (atual && atual < fim) {
        Comando seguinte;
        const void *depois = nullptr;
        if (sqlite3_prepare16_v3(db, atual, int((fim - atual) * 2), 0, &seguinte.stmt, &depois) != SQLITE_OK
            || seguinte.stmt)
            throw DbError(SomenteSelect, sql);
        const auto *proximo = static_cast<const char16_t *>(depois);
        if (!proximo || proximo <= atual)
            break;
        atual = proximo;
    }
    return frota::db::sqlite::statementRows(comando.soltar());
}

void RegistrarPesquisasCadastros()
{
    static std::once_flag registrado;
    std::call_once(registrado, [] {
        frota::db::ServerObjects::registerReadOnlyProcedure(SpPesquisasCadastros, pesquisasCadastros);
    });
}

} // namespace frota::fleet
