#include "reports/boletos/FiltroBoleto.h"

#include <QSet>
#include <QStringList>

#include "core/Integers.h"

namespace {

// Pairs per statement: three values each, well below the 2100 parameters SQL Server takes.
constexpr size_t kParesPorComando = 200;

bool inteiroPositivo(const QString &texto, int *valor)
{
    const std::optional<int> v = frota::ParseInt(texto, frota::Blanks::Around, frota::Sign::Refused);
    if (!v || *v <= 0)
        return false;
    *valor = *v;
    return true;
}

} // namespace

bool TFiltroBoleto::Vazio() const
{
    return Empresa <= 0 || (Parcelas.empty() && Titulo <= 0);
}

void TFiltroBoleto::Limpar()
{
    Empresa = 0;
    Titulo = 0;
    Parcelas.clear();
}

std::optional<TFiltroBoleto> TFiltroBoleto::DeTexto(const QString &texto, QString *erro)
{
    const auto falha = [&](const QString &motivo) -> std::optional<TFiltroBoleto> {
        if (erro)
            *erro = QStringLiteral("Seleção de boletos inválida \"%1\": %2. Use EMPRESA:TITULO ou "
                                   "EMPRESA:TITULO/PARCELA,TITULO/PARCELA...")
                        .arg(texto, motivo);
        return std::nullopt;
    };
    const qsizetype dois = texto.indexOf(QLatin1Char(':'));
    if (dois < 0)
        return falha(QStringLiteral("falta a empresa"));
    TFiltroBoleto f;
    if (!inteiroPositivo(texto.left(dois), &f.Empresa))
        return falha(QStringLiteral("empresa não é um código"));
    const QString resto = texto.mid(dois + 1).trimmed();
    if (!resto.contains(QLatin1Char('/'))) {
        if (!inteiroPositivo(resto, &f.Titulo))
            return falha(QStringLiteral("título não é um código"));
        return f;
    }
    for (const QString &par : resto.split(QLatin1Char(','))) {
        const qsizetype barra = par.indexOf(QLatin1Char('/'));
        int titulo = 0;
        if (barra < 0 || !inteiroPositivo(par.left(barra), &titulo))
            return falha(QStringLiteral("título não é um código em \"%1\"").arg(par));
        const QString parcela = par.mid(barra + 1).trimmed();
        if (parcela.isEmpty())
            return falha(QStringLiteral("falta a parcela em \"%1\"").arg(par));
        f.Parcelas.emplace_back(titulo, parcela);
    }
    return f;
}

QString TFiltroBoleto::Texto() const
{
    if (Parcelas.empty())
        return QStringLiteral("%1:%2").arg(Empresa).arg(Titulo);
    QStringList pares;
    for (const auto &[titulo, parcela] : Parcelas)
        pares << QStringLiteral("%1/%2").arg(titulo).arg(parcela);
    return QStringLiteral("%1:%2").arg(Empresa).arg(pares.join(QLatin1Char(',')));
}

QString ChaveParcela(int titulo, const QString &parcela)
{
    QString p = parcela;
    while (p.endsWith(QLatin1Char(' ')))
        p.chop(1);
    return QString::number(titulo) + QLatin1Char('/') + p.toUpper();
}

QHash<QString, int> PosicoesNoFiltro(const TFiltroBoleto &filtro)
{
    QHash<QString, int> posicoes;
    int n = 0;
    for (const auto &[titulo, parcela] : filtro.Parcelas) {
        const QString chave = ChaveParcela(titulo, parcela);
        if (!posicoes.contains(chave))
            posicoes.insert(chave, n++);
    }
    return posicoes;
}

std::vector<CondicaoBoleto> CondicoesBoleto(const TFiltroBoleto &filtro)
{
    std::vector<CondicaoBoleto> condicoes;
    if (filtro.Parcelas.empty()) {
        CondicaoBoleto c;
        c.Where = QStringLiteral("P.EMPCODIGO=? AND P.TITREC=?");
        c.Valores = {filtro.Empresa, filtro.Titulo};
        c.Ordem = QStringLiteral("P.PARTITRECVENC,P.PARCTITREC");
        condicoes.push_back(c);
        return condicoes;
    }
    QSet<QString> vistos;
    CondicaoBoleto atual;
    QStringList termos;
    const auto fechar = [&] {
        if (termos.isEmpty())
            return;
        atual.Where = termos.join(QStringLiteral(" OR "));
        condicoes.push_back(atual);
        atual = CondicaoBoleto();
        termos.clear();
    };
    for (const auto &[titulo, parcela] : filtro.Parcelas) {
        const QString chave = ChaveParcela(titulo, parcela);
        if (vistos.contains(chave))
            continue;
        vistos.insert(chave);
        termos << QStringLiteral("(P.EMPCODIGO=? AND P.TITREC=? AND P.PARCTITREC=?)");
        atual.Valores << filtro.Empresa << titulo << parcela;
        if (size_t(termos.size()) == kParesPorComando)
            fechar();
    }
    fechar();
    return condicoes;
}
