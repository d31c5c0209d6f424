#include "support/Golden.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace frota::test {

void conferirGolden(const QString &pasta, const QString &nome, const QByteArray &atual)
{
    const QString caminho = QStringLiteral(FROTA_TEST_SOURCE_DIR "/") + pasta + QLatin1Char('/') + nome;
    if (qgetenv("FROTA_ATUALIZAR_GOLDEN") == "1") {
        QDir().mkpath(QFileInfo(caminho).path());
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << caminho.toStdString();
        f.write(atual);
        return;
    }
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "sem o arquivo " << caminho.toStdString();
    const QByteArray esperado = f.readAll();
    if (nome.endsWith(QLatin1String(".bin")))
        EXPECT_EQ(atual.toHex(' ').toStdString(), esperado.toHex(' ').toStdString()) << nome.toStdString();
    else
        EXPECT_EQ(QString::fromUtf8(atual).toStdString(), QString::fromUtf8(esperado).toStdString()) << nome.toStdString();
}

} // namespace frota::test
