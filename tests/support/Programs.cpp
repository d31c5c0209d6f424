#include "support/Programs.h"

#include <gtest/gtest.h>
#include <QProcess>
#include <QProcessEnvironment>

namespace frota::test {

QString builtProgram(const QString &name)
{
    return QStringLiteral(FROTA_TEST_BINARY_DIR "/") + name;
}

Execucao runBuiltProgram(const QString &name, const QString &home, const QStringList &args, int esperaMs)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FROTA_HOME"), home);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(builtProgram(name), args);
    EXPECT_TRUE(p.waitForFinished(esperaMs)) << name.toStdString() << " did not finish";
    Execucao r;
    r.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.saida = QString::fromUtf8(p.readAllStandardOutput());
    r.erros = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QString Execucao::valor(const QString &nome) const
{
    for (const QString &linha : saida.split(QLatin1Char('\n')))
        if (linha.startsWith(nome + QLatin1Char('=')))
            return linha.mid(nome.size() + 1);
    return QStringLiteral("<ausente>");
}

} // namespace frota::test
