#include "fleet/PesquisasCadastros.h"

#include <mutex>
#include <sqlite3.h>
#include <QByteArray>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/ServerObjects.h"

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
};

// The procedure: checks the text and answers its rows.
void pesquisasCadastros(frota::db::ProcedureContext &call)
{
    const QString sql = call.input(QStringLiteral("SQL")).asString();
    frota::db::Connection &conexao = call.connection();
    conexao.database();   // opens the connection when needed
    ValidarComandoPesquisa(conexao.sqliteHandle(), sql);
    call.setOutput(QStringLiteral("RETURN_VALUE"), 0);
    call.setResultStatement(sql);
}

} // namespace

void ValidarComandoPesquisa(sqlite3 *db, const QString &sql)
{
    if (!db)
        throw DbError(QStringLiteral("A pesquisa precisa de uma conexão aberta com o banco de dados."));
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

    const QByteArray texto = sql.toUtf8();
    const char *resto = nullptr;
    Comando primeiro;
    if (sqlite3_prepare_v2(db, texto.constData(), int(texto.size()), &primeiro.stmt, &resto) != SQLITE_OK)
        throw DbError(QStringLiteral("O comando de pesquisa é inválido: %1").arg(QString::fromUtf8(sqlite3_errmsg(db))),
                      sql);
    if (!primeiro.stmt)
        throw DbError(QStringLiteral("O comando de pesquisa está vazio."), sql);
    if (!sqlite3_stmt_readonly(primeiro.stmt))
        throw DbError(SomenteSelect, sql);
    if (sqlite3_bind_parameter_count(primeiro.stmt) > 0)
        throw DbError(QStringLiteral("O comando de pesquisa não pode ter parâmetros."), sql);

    // Behind the statement only blanks, comments and semicolons may follow.
    const char *fim = texto.constData() + texto.size();
    while (resto && resto < fim) {
        Comando seguinte;
        const char *depois = nullptr;
        if (sqlite3_prepare_v2(db, resto, int(fim - resto), &seguinte.stmt, &depois) != SQLITE_OK || seguinte.stmt)
            throw DbError(SomenteSelect, sql);
        if (!depois || depois == resto)
            break;
        resto = depois;
    }
}

void RegistrarPesquisasCadastros()
{
    static std::once_flag registrado;
    std::call_once(registrado, [] {
        frota::db::ServerObjects::registerReadOnlyProcedure(SpPesquisasCadastros, pesquisasCadastros);
    });
}

} // namespace frota::fleet
