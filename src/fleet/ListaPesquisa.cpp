#include "fleet/ListaPesquisa.h"

#include <algorithm>

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/ServerObjects.h"
#include "platform/db/SqlText.h"
#include "platform/ui/SummaryProvider.h"

namespace frota::fleet {

using frota::db::DbError;
using frota::db::StoredProc;
using frota::ui::SortKey;

namespace {

const QString ParametroSql = QStringLiteral("@SQL");

// A LIKE pattern for "starts with `prefixo`", '\' escaping the characters LIKE gives a meaning.
QString padraoInicio(const QString &prefixo)
{
    QString p;
    for (const QChar c : prefixo) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('['))
            p += QLatin1Char('\\');
        p += c;
    }
    return p + QLatin1Char('%');
}

} // namespace

// The count of the search's rows, asked of the procedure the first time the grid needs it.
class ListaPesquisa::Contagem : public frota::ui::SummaryProvider {
public:
    explicit Contagem(ListaPesquisa &lista) : m_lista(lista) {}

    std::optional<Totals> totals(const QList<frota::ui::SummaryItem> &items) override
    {
        if (!items.isEmpty())
            return std::nullopt;   // this list has no footer sums
        const auto n = m_lista.contar();
        if (!n)
            return std::nullopt;
        return Totals{*n, {}};
    }

    std::optional<QList<frota::ui::GroupSummary>> groups(const QString &, Qt::SortOrder,
                                                         const QList<frota::ui::SummaryItem> &) override
    {
        return std::nullopt;   // not grouped
    }

private:
    ListaPesquisa &m_lista;
};

ListaPesquisa::ListaPesquisa(StoredProc &procedimento, frota::db::Connection &conexao, QObject *parent)
    : GridModel(parent),
      m_proc(procedimento),
      m_consulta(std::make_unique<StoredProc>(conexao, procedimento.procedureName())),
      m_contagem(std::make_unique<Contagem>(*this))
{
}

ListaPesquisa::~ListaPesquisa() = default;

void ListaPesquisa::abrir(const QString &select, const QString &ordemChave)
{
    m_select = select;
    m_ordemChave = ordemChave;
    m_quantidade.reset();
    beginResetModel();
    m_linhas.clear();
    m_flat.clear();
    m_aberta = false;
    m_fim = true;
    try {
        abrirLinhas();
    } catch (...) {
        m_proc.close();
        m_linhas.clear();
        m_flat.clear();
        m_campos.clear();
        endResetModel();
        invalidateSummaries();
        throw;
    }
    endResetModel();
    invalidateSummaries();
}

void ListaPesquisa::fechar()
{
    beginResetModel();
    m_proc.close();
    m_linhas.clear();
    m_flat.clear();
    m_aberta = false;
    m_fim = true;
    m_quantidade.reset();
    endResetModel();
    invalidateSummaries();
}

QString ListaPesquisa::comandoOrdenado(bool invertido) const
{
    QStringList ordem;
    for (const SortKey &k : sortKeys())
        ordem << k.field + ((k.order == Qt::DescendingOrder) != invertido ? QStringLiteral(" DESC") : QString());
    if (invertido)
        ordem << keyField() + QStringLiteral(" DESC");
    else if (!m_ordemChave.isEmpty())
        ordem << m_ordemChave;
    if (ordem.isEmpty())
        return m_select;
    return m_select + QStringLiteral(" Order by ") + ordem.join(QLatin1Char(','));
}

void ListaPesquisa::abrirLinhas(bool doFim)
{
    m_comando = comandoOrdenado(doFim);
    m_proc.close();
    m_proc.setParameter(ParametroSql, m_comando);
    m_proc.open();
    m_campos = m_proc.fieldNames();
    m_aberta = true;
    m_fim = false;
    m_doFim = doFim;
    std::vector<QVariantList> lote;
    lerLote(lote);
    if (doFim)
        std::reverse(lote.begin(), lote.end());
    for (QVariantList &linha : lote) {
        m_flat.append(int(m_linhas.size()));
        m_linhas.push_back(std::move(linha));
    }
}

void ListaPesquisa::lerLote(std::vector<QVariantList> &saida)
{
    while (!m_fim && int(saida.size()) < m_lote) {
        if (m_proc.eof()) {
            m_fim = true;
            m_proc.close();   // lets the statement go
            break;
        }
        saida.push_back(m_proc.currentRow());
        m_proc.next();
    }
}

void ListaPesquisa::rebuild()
{
    if (!m_aberta && m_select.isEmpty())
        return;
    reabrir(false);
}

void ListaPesquisa::reabrir(bool doFim)
{
    beginResetModel();
    m_linhas.clear();
    m_flat.clear();
    QString erro;
    try {
        abrirLinhas(doFim);
    } catch (const DbError &e) {
        erro = e.message();
    } catch (const std::exception &e) {
        erro = QString::fromLocal8Bit(e.what());
    }
    if (!erro.isEmpty()) {
        m_proc.close();
        m_linhas.clear();
        m_flat.clear();
        m_aberta = false;
        m_fim = true;
    }
    endResetModel();
    if (!erro.isEmpty()) {
        invalidateSummaries();
        emit falhou(erro);
    }
}

bool ListaPesquisa::canFetch(int group) const
{
    return group < 0 && m_aberta && !m_fim && !m_doFim;
}

bool ListaPesquisa::openAtEnd()
{
    if (!canFetch(-1) || keyField().isEmpty())
        return false;
    reabrir(true);
    return m_aberta;
}

bool ListaPesquisa::openAtStart()
{
    if (!m_doFim)
        return false;
    reabrir(false);
    return m_aberta;
}

bool ListaPesquisa::canFetchAbove() const
{
    return m_aberta && !m_fim && m_doFim;
}

void ListaPesquisa::fetchAbove()
{
    if (canFetchAbove())
        lerMais(true);
}

void ListaPesquisa::fetch(int group)
{
    if (canFetch(group))
        lerMais(false);
}

void ListaPesquisa::lerMais(bool acima)
{
    std::vector<QVariantList> lote;
    QString erro;
    try {
        lerLote(lote);
    } catch (const DbError &e) {
        erro = e.message();
    } catch (const std::exception &e) {
        erro = QString::fromLocal8Bit(e.what());
    }
    if (!erro.isEmpty()) {
        // The rows read so far stay; the list ends here.
        m_fim = true;
        m_proc.close();
    }
    if (!lote.empty()) {
        const int primeira = acima ? 0 : int(m_flat.size());
        beginInsertRows(QModelIndex(), primeira, primeira + int(lote.size()) - 1);
        // Read backwards above: the nearest row first.
        if (acima)
            std::reverse(lote.begin(), lote.end());
        QList<int> novas;
        for (QVariantList &linha : lote) {
            novas.append(int(m_linhas.size()));
            m_linhas.push_back(std::move(linha));
        }
        m_flat = acima ? novas + m_flat : m_flat + novas;
        endInsertRows();
    }
    if (!erro.isEmpty())
        emit falhou(erro);
}

QVariant ListaPesquisa::storedValue(int record, int field) const
{
    if (record < 0 || record >= int(m_linhas.size()))
        return {};
    const QVariantList &linha = m_linhas[size_t(record)];
    return field >= 0 && field < linha.size() ? linha.at(field) : QVariant();
}

frota::ui::SummaryProvider *ListaPesquisa::ownProvider()
{
    return m_contagem.get();
}

std::optional<qint64> ListaPesquisa::contar()
{
    if (!m_aberta)
        return std::nullopt;
    if (m_quantidade)
        return m_quantidade;
    // When every row has been read the count is known already.
    if (m_fim) {
        m_quantidade = qint64(m_linhas.size());
        return m_quantidade;
    }
    try {
        m_consulta->setParameter(ParametroSql,
                                 QStringLiteral("Select COUNT(*) QUANTIDADE From (") + m_select + QStringLiteral(") Q"));
        m_consulta->open();
        m_quantidade = m_consulta->field(0).asInt64();
        m_consulta->close();
    } catch (const DbError &e) {
        m_consulta->close();
        emit falhou(e.message());
        return std::nullopt;
    }
    return m_quantidade;
}

bool ListaPesquisa::mayStartWith(int column, const QString &prefix)
{
    if (!m_aberta || column < 0 || column >= columns().size() || prefix.isEmpty())
        return true;
    const frota::ui::GridColumn &c = columns().at(column);
    if (!c.format.isEmpty())
        return true;   // the cell shows a formatted value, not the stored one
    const int f = fieldIndex(c.field);
    if (f < 0)
        return true;
    QVariant amostra;
    for (int registro : std::as_const(m_flat)) {
        amostra = storedValue(registro, f);
        if (!amostra.isNull())
            break;
    }
    QString expressao;
    const int tipo = amostra.metaType().id();
    if (tipo == QMetaType::QString)
        expressao = c.field;
    else if (tipo == QMetaType::LongLong || tipo == QMetaType::Int)
        expressao = QStringLiteral("CAST(%1 AS VARCHAR(30))").arg(c.field);
    else
        return true;
    try {
        m_consulta->setParameter(ParametroSql,
                                 QStringLiteral("Select CASE WHEN EXISTS (Select 1 From (") + m_select
                                     + QStringLiteral(") Q Where ") + expressao + QStringLiteral(" LIKE ")
                                     + frota::db::quoted(padraoInicio(prefix))
                                     + QStringLiteral(" ESCAPE '\\') THEN 1 ELSE 0 END ACHOU"));
        m_consulta->open();
        const bool achou = m_consulta->field(0).asInteger() != 0;
        m_consulta->close();
        return achou;
    } catch (const DbError &) {
        m_consulta->close();
        return true;   // unknown: the grid reads on
    }
}

} // namespace frota::fleet
