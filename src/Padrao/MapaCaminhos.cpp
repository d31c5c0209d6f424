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
    if (!p.isEmpty())
        m_pares.append({p, destino.trimmed()});
}

QString MapaCaminhos::mapear(const QString &caminho) const
{
    QString c = comBarras(caminho.trimmed());
    if (c.isEmpty())
        return QString();
    const QPair<QString, QString> *melhor = nullptr;
    for (const auto &par : m_pares)
        if (c.startsWith(par.first, Qt::CaseInsensitive) && (!melhor || par.first.size() > melhor->first.size()))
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
