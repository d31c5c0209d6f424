#pragma once
// Judging the query plans of statements on a database without planner statistics, as a
// customer's is at first. A plan fails when, in a loop (the inner tables of a join, a correlated
// subquery, or a statement started again and again for the rows of another), it reads a table
// whole, builds a temporary index, or searches an index without fixing a key of the table or
// the group of the index it uses: all columns of a unique index (or the row id), or all of them
// but the last, when the ones fixed name more than the company; or one step along an index (the
// MIN or MAX after a bound on the column that follows the fixed ones). Such a plan reads, for
// each row, a part of the table that grows with the data (the whole company's payment rows for
// each cash-desk entry).

#include <memory>
#include <QString>
#include <QStringList>

namespace frota::test {

class PlanoConsulta {
public:
    // Works on `arquivo` (a copy: its statistics are taken out).
    explicit PlanoConsulta(const QString &arquivo);
    ~PlanoConsulta();
    PlanoConsulta(const PlanoConsulta &) = delete;
    PlanoConsulta &operator=(const PlanoConsulta &) = delete;

    // What is wrong with the plan of `sql` (one line per plan row at fault, with the reason);
    // empty when nothing. `porLinha`: the statement runs for each row of another.
    QStringList faltas(const QString &sql, bool porLinha);

    // True when the database has planner statistics.
    bool temEstatisticas();

private:
    class Banco;
    std::unique_ptr<Banco> m_banco;
};

} // namespace frota::test
