#include "platform/fiscal/EndpointTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "core/AppFolder.h"
#include "platform/ini/IniFile.h"

namespace frota::fiscal {

EndpointTable::EndpointTable(const QStringList &files) : m_files(files) {}

EndpointTable EndpointTable::standard()
{
    QStringList files;
    files << applicationFile(QString::fromLatin1(FileName));
    if (QCoreApplication::instance()) {
        const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(FileName));
        if (QFileInfo(beside).absoluteFilePath() != QFileInfo(files.first()).absoluteFilePath())
            files << beside;
    }
    return EndpointTable(files);
}

QString EndpointTable::modelName(const QString &model)
{
    const QString m = model.trimmed();
    if (m == QLatin1String("55") || m.compare(QLatin1String("NFe"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("NFe");
    if (m == QLatin1String("65") || m.compare(QLatin1String("NFCe"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("NFCe");
    if (m == QLatin1String("57") || m == QLatin1String("67") || m.compare(QLatin1String("CTe"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("CTe");
    return {};
}

QString EndpointTable::environmentName(int tpAmb)
{
    switch (tpAmb) {
    case 1: return QStringLiteral("Producao");
    case 2: return QStringLiteral("Homologacao");
    default: return {};
    }
}

QString EndpointTable::read(const QString &section, const QString &key) const
{
    for (const QString &file : m_files) {
        const QString value = IniFile(file).readString(section, key).trimmed();
        if (!value.isEmpty())
            return value;
    }
    return {};
}

QString EndpointTable::authorizer(const QString &model, const QString &uf) const
{
    const QString name = modelName(model);
    const QString state = uf.trimmed().toUpper();
    const QString mapped = read(QStringLiteral("Autorizadores"), name + QLatin1Char('.') + state);
    return mapped.isEmpty() ? state : mapped.toUpper();
}

QString EndpointTable::url(const QString &model, const QString &uf, int tpAmb, const QString &service,
                           QString *error) const
{
    const QString name = modelName(model);
    const QString environment = environmentName(tpAmb);
    const QString state = uf.trimmed().toUpper();
    if (name.isEmpty() || environment.isEmpty() || state.isEmpty()) {
        if (error)
            *error = QStringLiteral("Endereço do serviço %1 não pode ser procurado: modelo \"%2\", UF \"%3\", ambiente %4.")
                         .arg(service, model, uf)
                         .arg(tpAmb);
        return {};
    }
    const QString tail = QLatin1Char('.') + environment;
    QString value = read(name + QLatin1Char('.') + state + tail, service);
    const QString serving = authorizer(name, state);
    if (value.isEmpty() && serving != state)
        value = read(name + QLatin1Char('.') + serving + tail, service);
    if (value.isEmpty() && error) {
        const QString where = serving != state ? QStringLiteral("UF %1 (autorizador %2)").arg(state, serving)
                                               : QStringLiteral("UF/autorizador %1").arg(state);
        *error = QStringLiteral("Endereço do serviço %1 (%2) não configurado para %3, ambiente de %4, em %5.")
                     .arg(service, name, where,
                          tpAmb == 1 ? QStringLiteral("produção") : QStringLiteral("homologação"),
                          m_files.isEmpty() ? QString::fromLatin1(FileName) : m_files.join(QStringLiteral(" / ")));
    }
    return value;
}

QString EndpointTable::qrCodeUrl(const QString &uf, int tpAmb, QString *error) const
{
    return url(QStringLiteral("NFCe"), uf, tpAmb, QStringLiteral("QRCode"), error);
}

QString EndpointTable::urlChave(const QString &uf, int tpAmb, QString *error) const
{
    return url(QStringLiteral("NFCe"), uf, tpAmb, QStringLiteral("urlChave"), error);
}

} // namespace frota::fiscal
