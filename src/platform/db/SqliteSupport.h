#pragma once
// What the embedded database needs beyond plain SQLite so that statements written for the
// company's SQL Server behave the same: the case-insensitive, accent-sensitive collation
// CI_AS, Unicode-aware LIKE, upper() and lower(), and the creation of a new database file.

#include <QString>
#include <QStringView>

struct sqlite3;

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

// Creates the database file from the statements of a schema resource, all or nothing: the
// schema runs in one transaction in a temporary file beside the target, which takes the final
// name only when complete. When another process created the file meanwhile, that file is kept.
// Throws DbError.
void createDatabaseFile(const QString &path, const QString &schemaResource);

} // namespace frota::db::sqlite
