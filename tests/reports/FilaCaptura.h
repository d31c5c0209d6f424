#pragma once
// The report module's direct prints read back from the CUPS capture queues of
// scripts/start-test-services.sh: each job lands as a PDF in the queue's folder
// (/tmp/frota-cups/<queue>.out.d), read here by pdftotext. The queues are shared by every test
// program, so a test finds its jobs by a mark of its own.

#include <functional>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

namespace frota::test {

// Why the prints on these queues cannot be tested here: no CUPS scheduler, one of `filas`
// missing, or no pdftotext; empty when they can.
QString semFilasDeCaptura(const QStringList &filas);

// The texts of the jobs of the queue folder `jobs` written since `desde` (and not in `lidos`)
// that `aceita` takes, each read from a copy in `pasta`; waits up to a minute for `quantos` of
// them (the ones found by then otherwise). The jobs given are added to `lidos`.
QStringList jobsCapturados(const QString &jobs, const std::function<bool(const QString &)> &aceita,
                           const QDateTime &desde, const QString &pasta, int quantos,
                           QSet<QString> *lidos = nullptr);

} // namespace frota::test
