#include "support/SemGravacao.h"

#include <unistd.h>

#include <QFileInfo>
#include <QProcess>
#include <QStringList>

namespace frota::test {

ChildRun runDisabledTest(const QString &filter, const QList<QPair<QString, QString>> &environment)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const auto &[name, value] : environment)
        env.insert(name, value);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QStringList arguments{QStringLiteral("--gtest_filter=") + filter, QStringLiteral("--gtest_also_run_disabled_tests")};
    if (::geteuid() == 0)
        child.start(QStringLiteral("setpriv"), QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                                           QStringLiteral("--clear-groups"), program}
                                                   + arguments);
    else
        child.start(program, arguments);
    ChildRun run;
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        run.output = QStringLiteral("the child did not finish: ") + child.errorString();
        return run;
    }
    run.output = QString::fromLocal8Bit(child.readAll());
    run.passed = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
                 && run.output.contains(QStringLiteral("[  PASSED  ] 1 test"));
    return run;
}

} // namespace frota::test
