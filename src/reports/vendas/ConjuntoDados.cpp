#include "reports/vendas/ConjuntoDados.h"

#include "platform/report/DataPipeline.h"

namespace vendas {

ConjuntoDados::ConjuntoDados(QStringList campos, QStringList valores)
    : m_campos(std::move(campos)), m_valores(std::move(valores))
{
    for (int i = 0; i < m_campos.size(); ++i)
        m_indice.insert(m_campos.at(i).toUpper(), i);
}

ConjuntoDados::ConjuntoDados(const char *componente)
    : ConjuntoDados(CamposDoComponente(componente).campos, CamposDoComponente(componente).valores)
{
}

ConjuntoDados::~ConjuntoDados() = default;

std::shared_ptr<frota::report::MemoryPipeline> ConjuntoDados::pipeline(const QString &nomeUsuario)
{
    for (const auto &p : m_pipelines)
        if (p->userName() == nomeUsuario)
            return p;
    auto p = std::make_shared<frota::report::MemoryPipeline>(nomeUsuario, m_campos);
    p->setAmountFields(m_valores);
    preencher(*p);
    m_pipelines.push_back(p);
    return p;
}

void ConjuntoDados::preencher(frota::report::MemoryPipeline &p) const
{
    p.clear();
    for (const QVariantList &linha : m_linhas)
        p.addRow(linha);
}

void ConjuntoDados::fechar()
{
    m_linhas.clear();
    m_aberto = false;
    for (const auto &p : m_pipelines)
        p->clear();
}

void ConjuntoDados::abrir(std::vector<QVariantList> linhas)
{
    m_linhas = std::move(linhas);
    for (QVariantList &l : m_linhas)
        while (l.size() < m_campos.size())
            l << QVariant();
    m_aberto = true;
    for (const auto &p : m_pipelines)
        preencher(*p);
}

QVariant ConjuntoDados::valor(const QString &campo, int linha) const
{
    const auto it = m_indice.constFind(campo.toUpper());
    if (it == m_indice.constEnd() || linha < 0 || linha >= quantidade())
        return {};
    return m_linhas[static_cast<size_t>(linha)].at(*it);
}

frota::Currency ConjuntoDados::moeda(const QString &campo, int linha) const
{
    const QVariant v = valor(campo, linha);
    if (v.metaType() == QMetaType::fromType<frota::Currency>())
        return v.value<frota::Currency>();
    return frota::Currency::fromVariant(v);
}

} // namespace vendas
