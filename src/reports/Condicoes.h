#pragma once
// Conditions of a report's selection written from typed values: every value goes in bound
// (":S0", ":S1" ...), never into the text. Several report families build their WHERE clauses
// with it, and read the text form of their selections (command line) with the readers below.
//
//     Condicoes c;
//     c.igual("T.EMPCODIGO", 1);
//     c.em("T.TITREC", {10, 11});
//     q.add("where " + c.texto());   // "T.EMPCODIGO=:S0 AND T.TITREC IN (:S1,:S2)"
//     c.aplicar(q);

#include <optional>
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace frota::db {
class Query;
}

// More codes than this in one list are refused (a statement takes at most about two thousand
// values on the company's server).
inline constexpr int kMaximoCodigosSelecao = 1000;

class Condicoes {
public:
    // Names its values with this prefix (two selections in one statement need two prefixes).
    explicit Condicoes(const QString &prefixo = QStringLiteral("S")) : m_prefixo(prefixo) {}

    void igual(const QString &coluna, const QVariant &valor) { comparar(coluna, QStringLiteral("="), valor); }
    void maiorIgual(const QString &coluna, const QVariant &valor) { comparar(coluna, QStringLiteral(">="), valor); }
    void menor(const QString &coluna, const QVariant &valor) { comparar(coluna, QStringLiteral("<"), valor); }
    void menorIgual(const QString &coluna, const QVariant &valor) { comparar(coluna, QStringLiteral("<="), valor); }
    // coluna IN (...); an empty list selects nothing.
    void em(const QString &coluna, const std::vector<int> &codigos);
    // A condition without values, written by the program itself.
    void fixa(const QString &condicao) { m_partes << condicao; }

    bool vazia() const { return m_partes.isEmpty(); }
    // The conditions joined by AND (empty when there is none).
    QString texto() const { return m_partes.join(QStringLiteral(" AND ")); }
    // Binds the values on the query.
    void aplicar(frota::db::Query &q) const;

private:
    QString novoNome();
    void comparar(const QString &coluna, const QString &operador, const QVariant &valor);

    QString m_prefixo;
    QStringList m_partes;
    QHash<QString, QVariant> m_valores;
};

// The text form of the selections: "chave=valor;chave=valor". Keys are compared without regard
// to case; a key outside `chaves` or given twice is refused. Nullopt with a Portuguese message.
std::optional<QHash<QString, QString>> LerPartesSelecao(const QString &texto, const QStringList &chaves,
                                                        QString *erro);
// "1,2,3": positive codes; nullopt with a message naming `oQue`.
std::optional<std::vector<int>> LerCodigos(const QString &texto, const QString &oQue, QString *erro);
// The single code of key `chave` of the read selection into `destino` (left as it is when the
// key is absent); false with a message naming `oQue` when it is not exactly one valid code.
bool LerUmCodigo(const QHash<QString, QString> &partes, const QString &chave, const QString &oQue, int *destino,
                 QString *erro);
// "DD/MM/YYYY"; nullopt with a message naming `oQue`.
std::optional<QDate> LerData(const QString &texto, const QString &oQue, QString *erro);
// "DD/MM/YYYY-DD/MM/YYYY" (either side may be empty); false with a message.
bool LerPeriodo(const QString &texto, const QString &oQue, std::optional<QDate> *de, std::optional<QDate> *ate,
                QString *erro);
// A list of codes as the text form writes it.
QString TextoCodigos(const std::vector<int> &codigos);
