#pragma once
// One data set of the report module as the reports read it: a fixed list of fields and the rows
// of its last opening. The reports bind it under the user names of their engines ("DBPVenda"
// for the A4 layouts, "DBDVendas" for the tickets): each name is one pipeline object kept for
// the life of the module and filled again at each opening, so a report bound once always reads
// the current rows (a band handler that re-opens a data set is seen by the band that follows).

#include <memory>
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "core/Currency.h"

namespace frota::report {
class MemoryPipeline;
}

namespace vendas {

struct Campos {
    QStringList campos;
    QStringList valores;   // the fields that hold amounts
};
// The fields of a data set of the sale documents by its component name; none for an unknown one.
const Campos &CamposDoComponente(const char *componente);

// Every row of an open query (or procedure), each through `linha`: the rows of a data set, one
// value per field in the data set's order.
template <typename Consulta, typename F>
std::vector<QVariantList> LinhasDe(Consulta &q, F &&linha)
{
    std::vector<QVariantList> out;
    for (; !q.eof(); q.next())
        out.push_back(linha(q));
    return out;
}

class ConjuntoDados {
public:
    // `valores` are the fields holding amounts (read as Currency by the reports).
    explicit ConjuntoDados(QStringList campos, QStringList valores = {});
    // The data set of a component of the report module by its name ("ADOQVendas"), with the
    // fields the reports read from it (CamposVenda.cpp).
    explicit ConjuntoDados(const char *componente);
    ~ConjuntoDados();

    const QStringList &campos() const { return m_campos; }

    // The data set's pipeline under a user name (created on first request).
    std::shared_ptr<frota::report::MemoryPipeline> pipeline(const QString &nomeUsuario);

    // Closes it (no rows) / opens it with these rows, one value per field in field order.
    void fechar();
    void abrir(std::vector<QVariantList> linhas);

    bool aberto() const { return m_aberto; }
    int quantidade() const { return static_cast<int>(m_linhas.size()); }
    bool vazio() const { return m_linhas.empty(); }
    // A field of a row (the first by default); an invalid value for an unknown field or row.
    QVariant valor(const QString &campo, int linha = 0) const;
    QString texto(const QString &campo, int linha = 0) const { return valor(campo, linha).toString(); }
    frota::Currency moeda(const QString &campo, int linha = 0) const;
    const std::vector<QVariantList> &linhas() const { return m_linhas; }

private:
    void preencher(frota::report::MemoryPipeline &p) const;

    QStringList m_campos;
    QStringList m_valores;
    QHash<QString, int> m_indice;
    std::vector<QVariantList> m_linhas;
    bool m_aberto = false;
    std::vector<std::shared_ptr<frota::report::MemoryPipeline>> m_pipelines;
};

} // namespace vendas
