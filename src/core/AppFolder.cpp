#include "core/AppFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace frota {

QString applicationFolder()
{
    const QByteArray home = qgetenv("FROTA_HOME");
    if (!home.isEmpty())
        return QDir(QString::fromLocal8Bit(home)).absolutePath();
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

QString applicationFile(const QString &name)
{
    const QDir dir(applicationFolder());
    const QString exact = dir.filePath(name);
    if (QFileInfo::exists(exact))
        return exact;
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return exact;
}

} // namespace frota
