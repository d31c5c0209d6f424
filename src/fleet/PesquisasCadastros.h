#pragma once
// SP_PESQUISAS_CADASTROS: the database procedure that runs a search of the registers. The
// window builds the search as the text of one SELECT (its few typed values quoted by
// frota::db::quoted, numbers and dates checked first) and hands it over in @SQL; the procedure
// answers the statement's rows.
//
// On the company's SQL Server the procedure is the server's own. On the embedded database it is
// ours: it refuses anything but one read-only SELECT (or WITH ... SELECT) of at most
// TamanhoMaximoPesquisa characters without parameters, checked by SQLite's own parser, and
// answers the statement's rows as a live cursor. It writes nothing and runs outside any
// transaction.
//
//     RegistrarPesquisasCadastros();                      // once, before the first call
//     StoredProc sp(conexao, SpPesquisasCadastros);
//     sp.setParameter("@SQL", comando);
//     sp.open();                                          // DbError when refused

#include <QString>

struct sqlite3;

namespace frota::fleet {

inline const QString SpPesquisasCadastros = QStringLiteral("SP_PESQUISAS_CADASTROS");

// Longest text the procedure's parameter @SQL takes.
inline constexpr int TamanhoMaximoPesquisa = 7000;

// Registers the embedded database's implementation. Safe to call any number of times.
void RegistrarPesquisasCadastros();

// The checks of the embedded implementation on an open SQLite connection: one statement, a
// SELECT or WITH that reads only, no parameters, no further statement behind it. Throws
// frota::db::DbError with a Portuguese message when the text is refused.
void ValidarComandoPesquisa(sqlite3 *db, const QString &sql);

} // namespace frota::fleet
