#include "reports/Condicoes.h"

#include "core/Formats.h"
#include "core/Integers.h"
#include "platform/db/Query.h"

QString Condicoes::novoNome()
{
    return m_prefixo + QString::number(m_valores.size());
}

void Condicoes::comparar(const QString &coluna, const QString &operador, const QVariant &valor)
{
    const QString nome = novoNome();
    m_valores.insert(nome, valor);
    m_partes << coluna + operador + QLatin1Char(':') + nome;
}

void Condicoes::em(const QString &coluna, const std::vector<int> &codigos)
{
    if (codigos.empty()) {
        m_partes << QStringLiteral("1=0");
        return;
    }
    QStringList nomes;
    for (const int c : codigos) {
        const QString nome = novoNome();
        m_valores.insert(nome, c);
        nomes << QLatin1Char(':') + nome;
    }
    m_partes << coluna + QStringLiteral(" IN (") + nomes.join(QLatin1Char(',')) + QLatin1Char(')');
}

void Condicoes::aplicar(frota::db::Query &q) const
{
    for (auto it = m_valores.constBegin(); it != m_valores.constEnd(); ++it)
        q.bind(it.key(), it.value());
}

std::optional<QHash<QString, QString>> LerPartesSelecao(const QString &texto, const QStringList &chaves,
                                                        QString *erro)
{
    QHash<QString, QString> partes;
    for (const QString &parte : texto.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype igual = parte.indexOf(QLatin1Char('='));
        const QString chave = (igual < 0 ? parte : parte.left(igual)).trimmed().toLower();
        if (igual < 0 || !chaves.contains(chave)) {
            if (erro)
                *erro = QStringLiteral("Seleção inválida \"%1\": \"%2\" não é um critério conhecido (%3).")
                            .arg(texto, parte.trimmed(), chaves.join(QStringLiteral(", ")));
            return std::nullopt;
        }
        if (partes.contains(chave)) {
            if (erro)
                *erro = QStringLiteral("Seleção inválida \"%1\": \"%2\" aparece duas vezes.").arg(texto, chave);
            return std::nullopt;
        }
        partes.insert(chave, parte.mid(igual + 1).trimmed());
    }
    return partes;
}

std::optional<std::vector<int>> LerCodigos(const QString &texto, const QString &oQue, QString *erro)
{
    std::vector<int> codigos;
    for (const QString &parte : texto.split(QLatin1Char(','))) {
        const std::optional<int> c = frota::ParseInt(parte, frota::Blanks::Around, frota::Sign::Refused);
        if (!c || *c <= 0) {
            if (erro)
                *erro = QStringLiteral("%1: \"%2\" não é um código válido.").arg(oQue, parte.trimmed());
            return std::nullopt;
        }
        codigos.push_back(*c);
    }
    if (codigos.size() > static_cast<size_t>(kMaximoCodigosSelecao)) {
        if (erro)
            *erro = QStringLiteral("%1: no máximo %2 códigos de uma vez.").arg(oQue).arg(kMaximoCodigosSelecao);
        return std::nullopt;
    }
    return codigos;
}

bool LerUmCodigo(const QHash<QString, QString> &partes, const QString &chave, const QString &oQue, int *destino,
                 QString *erro)
{
    if (!partes.contains(chave))
        return true;
    const auto c = LerCodigos(partes.value(chave), oQue, erro);
    if (!c)
        return false;
    if (c->size() != 1) {
        if (erro)
            *erro = QStringLiteral("%1: informe um só código.").arg(oQue);
        return false;
    }
    *destino = c->front();
    return true;
}

std::optional<QDate> LerData(const QString &texto, const QString &oQue, QString *erro)
{
    const std::optional<QDate> d = frota::StrToDate(texto.trimmed());
    if (!d && erro)
        *erro = QStringLiteral("%1: \"%2\" não é uma data (DD/MM/AAAA).").arg(oQue, texto.trimmed());
    return d;
}

bool LerPeriodo(const QString &texto, const QString &oQue, std::optional<QDate> *de, std::optional<QDate> *ate,
                QString *erro)
{
    const qsizetype traco = texto.indexOf(QLatin1Char('-'));
    const QString inicio = traco < 0 ? texto : texto.left(traco);
    const QString fim = traco < 0 ? texto : texto.mid(traco + 1);
    de->reset();
    ate->reset();
    if (!inicio.trimmed().isEmpty()) {
        *de = LerData(inicio, oQue, erro);
        if (!*de)
            return false;
    }
    if (!fim.trimmed().isEmpty()) {
        *ate = LerData(fim, oQue, erro);
        if (!*ate)
            return false;
    }
    if (*de && *ate && **ate < **de) {
        if (erro)
            *erro = QStringLiteral("%1: o fim do período vem antes do início.").arg(oQue);
        return false;
    }
    return true;
}

QString TextoCodigos(const std::vector<int> &codigos)
{
    QStringList partes;
    for (const int c : codigos)
        partes << QString::number(c);
    return partes.join(QLatin1Char(','));
}

