#pragma once
// A query on a connection: SQL text in lines, values bound by name (":EMP") or by position
// ("?"), open() when rows come back, execSQL() when none do.
//
// Several statements separated by ";" form a batch: they run in order as one transaction, all
// or nothing, and open() answers the rows of the last statement that returns rows. A single
// SELECT keeps a live forward-only cursor, so a window can fetch its rows as it shows them.
// Failures raise DbError with the database's message; a value is never written into the text.
//
//     DisconnectGuard off(DM1->ADOCExecut);          // the shared query idiom
//     Query &q = DM1->ADOQExecut;
//     q.clear();
//     q.add("select ABILIT from PARAM_SISTEM");
//     q.add("where EMP = :EMP and CODIGO = :COD");
//     q.bind("EMP", CodEmpresa);
//     q.bind("COD", 107);
//     q.open();
//     QString abilit = q.asString("ABILIT");       // "" when no row

#include <QString>
#include <QStringList>
#include <QVariant>

#include "core/Currency.h"
#include "platform/db/DataSet.h"
#include "platform/db/Execution.h"

namespace frota::db {

class Connection;

class Query : public DataSet {
public:
    explicit Query(Connection &connection);
    ~Query() override;

    // The connection it runs on; throws DbError when that connection no longer exists.
    Connection &connection() const;

    // SQL text. clear() also forgets the bound values and closes the answer.
    void clear();
    void add(const QString &line);
    void setSql(const QString &text);
    QString sql() const { return m_lines.join(QLatin1Char('\n')); }
    const QStringList &lines() const { return m_lines; }

    // Values: by name (with or without the colon, any case), or in order for "?" placeholders.
    // A value keeps until replaced or clear(); a NULL is QVariant().
    void bind(const QString &name, const QVariant &value);
    void bind(const QString &name, Currency value);
    void addBindValue(const QVariant &value);
    void addBindValue(Currency value);
    void clearBindings();

    // Runs the text and moves to the first row. An answer without rows is an error.
    void open();
    // Runs the text; returns the rows changed by its last statement that changed rows (-1 when
    // unknown).
    int execSQL();

private:
    QStringList m_lines;
    detail::Bindings m_bindings;
};

} // namespace frota::db
