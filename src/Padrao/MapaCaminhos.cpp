#include "Padrao/MapaCaminhos.h"

#include <QDir>

#include "core/AppFolder.h"
#include "platform/ini/IniFile.h"

namespace {

QString comBarras(QString texto)
{
    return texto.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

} // namespace

MapaCaminhos MapaCaminhos::deIni(const frota::IniFile &ini)
{
    MapaCaminhos mapa;
    const QString secao = QStringLiteral("Caminhos");
    for (const QString &chave : ini.keys(secao))
        mapa.adicionar(chave, ini.readString(secao, chave));
    return mapa;
}

void MapaCaminhos::adicionar(const QString &prefixo, const QString &destino)
{
    const QString p = comBarras(prefixo.trimmed());
    if (!p.isEmpty()) {
        m_pares.append({p, destino.trimmed()});
        m_prefixos.append(prefixo.trimmed());
    }
}

QString MapaCaminhos::guardar(const QString &caminho) const
{
    if (caminho.trimmed().isEmpty())
        return QString();
    const QString local = QDir::cleanPath(comBarras(caminho.trimmed()));
    qsizetype melhor = -1;
    QString pastaMelhor;
    for (qsizetype i = 0; i < m_pares.size(); ++i) {
        QString pasta = comBarras(m_pares[i].second);
        if (pasta.isEmpty())
            continue;
        if (QDir::isRelativePath(pasta))
            pasta = QDir(frota::applicationFolder()).filePath(pasta);
        pasta = QDir::cleanPath(pasta);
        if (!pasta.endsWith(QLatin1Char('/')))
            pasta += QLatin1Char('/');
        if ((local + QLatin1Char('/')).startsWith(pasta) && pasta.size() > pastaMelhor.size()) {
            melhor = i;
            pastaMelhor = pasta;
        }
    }
    if (melhor < 0)
        return local;
    QString prefixo = m_prefixos[melhor];
    const bool barraInvertida = prefixo.contains(QLatin1Char('\\'));
    const QChar separador = barraInvertida ? QLatin1Char('\\') : QLatin1Char('/');
    QString resto = local.mid(pastaMelhor.size());
    if (barraInvertida)
        resto.replace(QLatin1Char('/'), separador);
    if (!resto.isEmpty() && !prefixo.endsWith(QLatin1Char('\\')) && !prefixo.endsWith(QLatin1Char('/')))
        prefixo += separador;
    return prefixo + resto;
}

QString MapaCaminhos::mapear(const QString &caminho) const
{
    QString c = comBarras(caminho.trimmed());
    if (c.isEmpty())
        return QString();
    const QPair<QString, QString> *melhor = nullptr;
    // A mapped folder written without its final separator is that folder too.
    for (const auto &par : m_pares)
        if ((c.startsWith(par.first, Qt::CaseInsensitive) || (c + QLatin1Char('/')).startsWith(par.first, Qt::CaseInsensitive))
            && (!melhor || par.first.size() > melhor->first.size()))
            melhor = &par;
    if (melhor) {
        QString resto = c.mid(melhor->first.size());
        QString destino = comBarras(melhor->second);
        if (!destino.isEmpty() && !destino.endsWith(QLatin1Char('/')) && !resto.isEmpty() && !resto.startsWith(QLatin1Char('/')))
            destino += QLatin1Char('/');
        c = destino + resto;
    }
    if (QDir::isRelativePath(c))
        c = QDir(frota::applicationFolder()).filePath(c);
    return QDir::cleanPath(c);
}
