#pragma once
// SP_PESQUISAS_CADASTROS: the database procedure that runs a search of the registers. The
// window builds the search as the text of one SELECT (its few typed values quoted by
// frota::db::quoted, numbers and dates checked first) and hands it over in @SQL; the procedure
// answers the statement's rows.
//
// On the company's SQL Server the procedure is the server's own. On the embedded database it is
// ours: it refuses a text holding a NUL or an unpaired UTF-16 surrogate, and anything but one
// read-only SELECT (or WITH ... SELECT) of at most TamanhoMaximoPesquisa characters without
// parameters. The text is prepared once; the checks are made on that prepared statement
// (SQLite's own parse) and the rows come from stepping that very statement, as a live cursor:
// what runs is what was checked. It runs outside any transaction, and while it runs the
// connection refuses every write (a read-only procedure, see ServerObjects). Refusals are
// Portuguese messages without pieces of SQL.
//
//     RegistrarPesquisasCadastros();                      // once, before the first call
//     StoredProc sp(conexao, SpPesquisasCadastros);
//     sp.setParameter("@SQL", comando);
//     sp.open();                                          // DbError when refused

#include <memory>
#include <QString>

struct sqlite3;

namespace frota::db {
class RowSource;
}

namespace frota::fleet {

inline const QString SpPesquisasCadastros = QStringLiteral("SP_PESQUISAS_CADASTROS");

// Longest text the procedure's parameter @SQL takes.
inline constexpr int TamanhoMaximoPesquisa = 7000;

// Registers the embedded database's implementation. Safe to call any number of times.
void RegistrarPesquisasCadastros();

// The embedded implementation's work on an open SQLite connection: checks the text, prepares
// it and checks the prepared statement (one statement, a SELECT or WITH that reads only, no
// parameters, only blanks and comments behind it), and answers the rows of that statement.
// Throws frota::db::DbError with a Portuguese message when the text is refused.
std::unique_ptr<frota::db::RowSource> PrepararPesquisa(sqlite3 *db, const QString &sql);

} // namespace frota::fleet
