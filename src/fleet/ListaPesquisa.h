#pragma once
// The rows of a register search for the DataGrid, read through SP_PESQUISAS_CADASTROS.
//
// The search statement (a SELECT without ORDER BY) goes to the procedure followed by
// " Order by " and the grid's sort keys, then the key order that completes every sort; the rows
// come from the procedure's answer in chunks as the grid needs them (a live cursor on the
// embedded database), so the first screen appears without reading the whole result. A click on
// a column header hands the statement to the procedure again with the new order. The row count
// is asked of the procedure once per search, with a statement that counts the search's rows.
//
// Sort keys name the statement's columns; a computed column needs an alias of its own.
// Errors while opening are raised (frota::db::DbError); errors while scrolling or re-sorting
// end the list where it stands and are reported through falhou().

#include <memory>
#include <optional>
#include <vector>
#include <QString>
#include <QVariantList>

#include "platform/ui/GridModel.h"

namespace frota::db {
class Connection;
class StoredProc;
}

namespace frota::fleet {

class ListaPesquisa : public frota::ui::GridModel {
    Q_OBJECT
public:
    // procedimento: the procedure call the rows are read from, on `conexao` (neither owned). A
    // second call of the same procedure on the same connection counts the rows and answers the
    // incremental search.
    ListaPesquisa(frota::db::StoredProc &procedimento, frota::db::Connection &conexao, QObject *parent = nullptr);
    ~ListaPesquisa() override;

    // Runs a search: select without ORDER BY, ordemChave the column(s) that complete every order.
    // Throws frota::db::DbError; the list is then closed and empty.
    void abrir(const QString &select, const QString &ordemChave);
    void fechar();
    bool aberta() const { return m_aberta; }

    // The statement of the rows as last handed to the procedure (search, ORDER BY and all).
    const QString &comando() const { return m_comando; }
    const QString &select() const { return m_select; }

    // Rows read per chunk (default 200).
    void setFetchSize(int linhas) { m_lote = linhas > 0 ? linhas : 1; }
    int linhasLidas() const { return int(m_linhas.size()); }

    QStringList fieldNames() const override { return m_campos; }
    QString keyField() const override { return singleKeyField(m_ordemChave); }
    bool mayStartWith(int column, const QString &prefix) override;
    // The end of the list (Ctrl+End): the statement in the reverse order, its rows put before
    // those held as the view scrolls up; a one-column key order is needed to reverse it.
    bool openAtEnd() override;
    bool openAtStart() override;
    bool canFetchAbove() const override;
    void fetchAbove() override;

signals:
    // A failure after opening (scrolling, re-sorting, counting), in the user's language.
    void falhou(const QString &mensagem);

protected:
    QVariant storedValue(int record, int field) const override;
    void rebuild() override;
    frota::ui::SummaryProvider *ownProvider() override;
    bool canFetch(int group) const override;
    void fetch(int group) override;
    bool isActive() const override { return m_aberta; }

private:
    class Contagem;
    friend class Contagem;

    // The statement in the current order, or in its reverse.
    QString comandoOrdenado(bool invertido = false) const;
    // Opens the rows in the current order (or from the end, backwards) and reads the first
    // chunk; throws DbError.
    void abrirLinhas(bool doFim = false);
    // Presents the rows again from the start or from the end; a failure ends the list and is
    // reported through falhou().
    void reabrir(bool doFim);
    void lerLote(std::vector<QVariantList> &saida);
    // The next chunk, after the rows held or (read backwards) before them; a failure ends the
    // list where it stands and is reported through falhou().
    void lerMais(bool acima);
    std::optional<qint64> contar();

    frota::db::StoredProc &m_proc;
    std::unique_ptr<frota::db::StoredProc> m_consulta;   // count and incremental search
    std::unique_ptr<Contagem> m_contagem;
    QString m_select;
    QString m_ordemChave;
    QString m_comando;
    QStringList m_campos;
    std::vector<QVariantList> m_linhas;
    std::optional<qint64> m_quantidade;
    bool m_aberta = false;
    bool m_fim = true;
    bool m_doFim = false;   // the cursor reads from the end backwards
    int m_lote = 200;
};

} // namespace frota::fleet
