#include "Padrao/MapaCaminhos.h"

#include <QDir>
#include <QFileInfo>

#include "core/AppFolder.h"
#include "platform/ini/IniFile.h"

namespace {

QString comBarras(QString texto)
{
    return texto.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

// A folder as an absolute clean path (a relative one from the application folder).
QString pastaAbsoluta(const QString &pasta)
{
    const QString p = comBarras(pasta);
    return QDir::cleanPath(QDir::isRelativePath(p) ? QDir(frota::applicationFolder()).filePath(p) : p);
}

bool comoTexto(const QString &caminho, const QString &pasta)
{
    return caminho == pasta || caminho.startsWith(pasta.endsWith(QLatin1Char('/')) ? pasta : pasta + QLatin1Char('/'));
}

// A clean absolute path with its symbolic links followed: the part that exists resolved by the
// file system, the rest (not created yet) added as it is. A link whose target is missing is
// followed to that target too, since a file written through it lands there.
QString resolvido(const QString &caminho)
{
    QString existente = QDir::cleanPath(caminho);
    QString resto;
    for (int voltas = 0; voltas < 64; ++voltas) {
        const QFileInfo info(existente);
        if (info.exists()) {
            const QString real = info.canonicalFilePath();
            if (real.isEmpty())
                break;
            return resto.isEmpty() ? real : QDir::cleanPath(real + QLatin1Char('/') + resto);
        }
        if (info.isSymLink()) {
            existente = QDir::cleanPath(QDir(info.path()).filePath(info.symLinkTarget()));
            continue;
        }
        const QString pai = info.path();
        if (pai == existente || pai.isEmpty())
            break;
        resto = resto.isEmpty() ? info.fileName() : info.fileName() + QLatin1Char('/') + resto;
        existente = pai;
    }
    return QDir::cleanPath(caminho);
}

// True when `caminho` is the folder `pasta` or lies inside it once the symbolic links of both
// are followed: a link inside the folder that leads out of it leaves it.
bool dentro(const QString &caminho, const QString &pasta)
{
    return comoTexto(resolvido(caminho), resolvido(pasta));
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
        if (m_pares[i].second.isEmpty())
            continue;
        const QString pasta = pastaAbsoluta(m_pares[i].second);
        if (comoTexto(local, pasta) && (melhor < 0 || pasta.size() > pastaMelhor.size())) {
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
    if (resto.startsWith(QLatin1Char('/')))
        resto.remove(0, 1);
    if (barraInvertida)
        resto.replace(QLatin1Char('/'), separador);
    if (!resto.isEmpty() && !prefixo.endsWith(QLatin1Char('\\')) && !prefixo.endsWith(QLatin1Char('/')))
        prefixo += separador;
    return prefixo + resto;
}

QString MapaCaminhos::mapear(const QString &caminho, QString *recusa) const
{
    if (recusa)
        recusa->clear();
    QString c = comBarras(caminho.trimmed());
    if (c.isEmpty())
        return QString();
    const QPair<QString, QString> *melhor = nullptr;
    // A mapped folder written without its final separator is that folder too.
    for (const auto &par : m_pares)
        if ((c.startsWith(par.first, Qt::CaseInsensitive) || (c + QLatin1Char('/')).startsWith(par.first, Qt::CaseInsensitive))
            && (!melhor || par.first.size() > melhor->first.size()))
            melhor = &par;
    QString pasta;   // the folder the result must stay in; none for a path of this machine
    if (melhor) {
        QString resto = c.mid(melhor->first.size());
        QString destino = comBarras(melhor->second);
        if (!destino.isEmpty() && !destino.endsWith(QLatin1Char('/')) && !resto.isEmpty() && !resto.startsWith(QLatin1Char('/')))
            destino += QLatin1Char('/');
        c = destino + resto;
        pasta = pastaAbsoluta(destino);
    }
    if (QDir::isRelativePath(c)) {
        c = QDir(frota::applicationFolder()).filePath(c);
        if (pasta.isEmpty())
            pasta = pastaAbsoluta(frota::applicationFolder());
    }
    c = QDir::cleanPath(c);
    if (!pasta.isEmpty() && !dentro(c, pasta)) {
        if (recusa)
            *recusa = QStringLiteral("O caminho \"%1\" sai da pasta %2 para a qual é mapeado e foi recusado.")
                          .arg(caminho.trimmed(), pasta);
        return QString();
    }
    return c;
}

bool MapaCaminhos::dentroDe(const QString &caminho, const QString &pasta)
{
    return dentro(QDir::cleanPath(comBarras(caminho)), pastaAbsoluta(pasta));
}

bool MapaCaminhos::dentroDasPastas(const QString &caminho) const
{
    const QString c = QDir::cleanPath(comBarras(caminho));
    if (dentro(c, pastaAbsoluta(frota::applicationFolder())))
        return true;
    for (const auto &par : m_pares)
        if (!par.second.isEmpty() && dentro(c, pastaAbsoluta(par.second)))
            return true;
    return false;
}
