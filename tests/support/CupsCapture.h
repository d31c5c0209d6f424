#pragma once
// The capture queues of scripts/start-test-services.sh: every job sent to one of them lands
// byte for byte under /tmp/frota-cups/, recorded by title. Other test programs print to the
// same queues at the same time, so a test finds its job by a title of its own.

#include <QByteArray>
#include <QString>

namespace frota::test {

inline constexpr char kRawQueue[] = "frota-test-raw";
inline constexpr char kDefaultQueue[] = "frota-test-default";
inline constexpr char kRejectQueue[] = "frota-test-reject";

// Whether a CUPS scheduler answers and the capture queues exist; *why says what is missing.
bool captureQueuesReady(QString *why);

// A job title no other job on this machine has, beginning with `what`.
QString uniqueJobTitle(const QString &what);

// The bytes of the job with this title captured by the queue, waiting for it up to
// timeoutMs; empty when no such job arrived.
QByteArray capturedJob(const QString &queue, const QString &title, int timeoutMs = 30000);

// The copies asked of CUPS for the completed job of the queue with this title (1 when the job
// asked for none), read with ipptool; 0 when no such job is known or ipptool is missing.
int capturedJobCopies(const QString &queue, const QString &title);

} // namespace frota::test
