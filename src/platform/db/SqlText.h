#pragma once
// Statement text handling: the one quoting helper, the split of a batch into statements and the
// turning of named placeholders (":EMP") into positional ones ("?").

#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

namespace frota::db {

// Encloses a text in apostrophes and doubles every apostrophe inside it: O'Brien -> 'O''Brien'.
// Only for the few statements that must travel as text (a search handed to a procedure);
// everywhere else values go in as bound parameters. A text that is not wellFormed() is refused
// (DbError): a NUL or a lone surrogate could be read differently by whoever reads the statement
// and end the literal early.
QString quoted(const QString &text);

// True when the text holds no NUL character and every UTF-16 surrogate is paired, so that every
// reader (our parser, SQLite, a server) sees the same characters.
bool wellFormed(QStringView text);

// One statement of a batch, with its placeholders in order of appearance. A named placeholder
// keeps its name in upper case (without the colon); a positional "?" has an empty name.
struct Statement {
    QString text;              // placeholders replaced by "?"
    QStringList placeholders;
};

// Splits a batch at the semicolons that stand outside literals, quoted names and comments,
// drops empty pieces (blanks and comments only) and replaces each ":name" placeholder by "?".
// A "::" pair is left alone.
std::vector<Statement> parseBatch(const QString &sql);

} // namespace frota::db
