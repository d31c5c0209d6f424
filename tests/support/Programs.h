#pragma once
#include <QString>
#include <QStringList>

namespace frota::test {

// The path of a program of this build (frota-demodb, frota-configdb, ...): the tools are built
// beside the test programs, so a test finds them however it is started.
QString builtProgram(const QString &name);

// How a run of a program ended: its exit code (-1 when it crashed or did not finish) and what it
// wrote on each output.
struct Execucao {
    int codigo = -1;
    QString saida;
    QString erros;
    // The value the program printed on a line "Nome=valor"; "<ausente>" without such a line.
    QString valor(const QString &nome) const;
};

// Runs a program of this build with FROTA_HOME at `home` and the offscreen platform, and waits
// up to `esperaMs` for it (a test failure when it does not finish in time).
Execucao runBuiltProgram(const QString &name, const QString &home, const QStringList &args, int esperaMs = 120000);

} // namespace frota::test
