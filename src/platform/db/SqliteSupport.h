#pragma once
// What the embedded database needs beyond plain SQLite so that statements written for the
// company's SQL Server behave the same: the case-insensitive, accent-sensitive collation
// CI_AS, Unicode-aware LIKE, upper() and lower(), and the creation of a new database file.

#include <functional>
#include <memory>
#include <QString>
#include <QVariant>
#include <QStringView>

struct sqlite3;
struct sqlite3_stmt;

namespace frota::db {
class RowSource;
}

namespace frota::db::sqlite {

// Name of the collation that text columns of the embedded schema declare (COLLATE CI_AS).
inline constexpr const char *CollationName = "CI_AS";

// The collation: upper and lower case are equal, accents are not ("ação" = "AÇÃO" <> "acao");
// trailing blanks are ignored as the server ignores them. Ordering puts a letter's accented
// forms right after it ("a" < "á" < "b"). Negative, zero or positive, like strcmp.
int compareCiAs(QStringView a, QStringView b);

// LIKE under the same rules: "%" any run, "_" one character, "[abc]", "[a-f]" and "[^abc]" sets
// as on SQL Server, and an optional escape character that makes the next one literal.
bool likeMatch(QStringView pattern, QStringView text, QChar escape = QChar());

// Registers CI_AS and replaces like(), upper() and lower() on a connection, then the server
// functions of ServerObjects. The collation and LIKE work on the UTF-8 that SQLite stores, in
// place: a comparison or a match allocates nothing (a LIKE pattern is prepared once per
// statement), and ASCII texts take a byte-by-byte path. Returns false (with the message) on
// failure.
bool registerExtensions(sqlite3 *db, QString *error = nullptr);

// Creates the database file from the statements of a schema resource and the upgrade steps of
// `upgradeFolder` (SchemaUpgrade.h), all or nothing: schema and steps run in one transaction in
// a temporary file beside the target, which takes the final name only when complete, at the
// latest version (placeNewFile). When another process created the file meanwhile, that file is
// kept untouched and false is returned. Throws DbError.
bool createDatabaseFile(const QString &path, const QString &schemaResource, const QString &upgradeFolder = QString());

// Puts the finished file `temporary` at `target` with an operation that fails when a file is
// there already (renameat2 with RENAME_NOREPLACE, or link() then unlink() where the file system
// has no such rename), so an existing file is never replaced, truncated or written. True when
// placed; false when `target` existed (someone else created it). The temporary is removed in
// both cases. Throws DbError on any other failure.
bool placeNewFile(const QString &temporary, const QString &target);

// Tests: called between the finished temporary file and its placement, with the target's path.
void setBeforePlacementHook(std::function<void(const QString &target)> hook);

// True when the program may write the database file: the file and its folder (where SQLite
// keeps its journal, WAL and shared-memory files) are writable for this process.
bool isWritable(const QString &path);

// True for a database file of 0 bytes with no write-ahead log holding pages for it: a file that
// holds no database (SQLite would take it as a new, empty one).
bool isEmptyFile(const QString &path);

// The message for a failed SQLite call, in the user's language where it says what happened to
// the user (busy at another workstation, read-only, disk full, damaged file, refused by the
// read-only guard); otherwise SQLite's own text. `code` may be an extended result code.
QString messageFor(int code, const QString &sqliteText);
// True when a failed SQLite call means the database file is gone or unusable through this
// connection (an I/O error, a file that cannot be opened, is damaged, is not a database or was
// moved or removed since it was opened), so that the connection must be opened again. Busy,
// locked, constraints, a full disk, a refused or wrong statement leave the connection as good
// as it was. `code` may be an extended result code.
bool meansLinkLost(int code);
inline constexpr const char *BusyMessage =
    "O banco de dados está ocupado por outra estação de trabalho. Tente novamente em alguns instantes.";
inline constexpr const char *TransactionUndoneMessage =
    "A gravação foi desfeita pelo banco de dados depois do erro anterior: nada dela foi mantido. "
    "Refaça a operação.";
inline constexpr const char *ReadOnlyMessage =
    "Não é possível gravar: o banco de dados está aberto somente para leitura (não há permissão de "
    "gravação no arquivo ou na sua pasta).";

// The rows of a prepared statement as a live cursor that steps that very statement (and
// finalizes it when done or destroyed). Values come as the Qt driver gives them with high
// precision: integers as qint64, REAL as its text, text, blobs as QByteArray, NULL as a null
// text. A failed step throws DbError with messageFor's text.
std::unique_ptr<RowSource> statementRows(sqlite3_stmt *statement);

// Column `i` of the row the statement stands on, as statementRows gives it. Text that is not
// valid UTF-8 (Windows-1252 bytes the sibling Windows programs wrote) is read in that code page,
// so its accented letters are kept.
QVariant columnValue(sqlite3_stmt *statement, int i);

// While a read-only procedure runs on a connection: PRAGMA query_only, and an authorizer that
// lets statements only read (SELECT, reading columns, functions other than load_extension,
// recursive queries). Both are set by enterReadOnly and removed by leaveReadOnly.
void enterReadOnly(sqlite3 *db);
void leaveReadOnly(sqlite3 *db);

// Statistics for the query planner, kept as SQLite advises for long-lived databases: a
// connection about to close for good runs PRAGMA optimize, which analyses the tables its
// statements used when they have no statistics yet or have grown much since, each within a
// bounded number of rows (analysis_limit). Nothing is done on a read-only file, in a transaction or while a
// read-only procedure runs, and another connection's write is not waited for. Failures are
// ignored: statistics only help the planner.
void optimizeBeforeClose(sqlite3 *db);

// While the environment variable FROTA_REGISTRO_SQL names a file, every statement a connection
// starts is appended to it, one line each (its text as prepared, line breaks made blanks), for
// the tests that check the query plans of the documents and for support. Off otherwise.
void logStatementsWhenAsked(sqlite3 *db);

} // namespace frota::db::sqlite
