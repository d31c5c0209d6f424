#pragma once
// A simulated CT-e authority for the loopback server: the answers of the CT-e 4.00 web services
// (consultation by key, synchronous reception of a gzip + base64 CT-e) and scenarios that answer
// an issue the way an authority does, remembering what it authorised. The stand-in decodes every
// CT-e it receives (base64, gunzip) and refuses what is not a signed CTe.

#include <map>
#include <mutex>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "support/LoopbackAuthority.h"

namespace frota::test {

struct CteAnswers {
    static QByteArray protCTe(int tpAmb, const QString &key, int cStat, const QString &reason,
                              const QString &protocol = QString(), const QByteArray &digestValue = QByteArray());
    static QByteArray retConsSitCTe(int tpAmb, int cUF, int cStat, const QString &reason,
                                    const QByteArray &protCTe = QByteArray());
    static QByteArray retCTe(int tpAmb, int cUF, int cStat, const QString &reason, const QByteArray &protCTe = QByteArray());
};

class CteScenario {
public:
    // "autoriza": consultation 217 until sent, the send authorises (100);
    // "ja-autorizada": the consultation finds it authorised (with the digest of a document
    //     given to holds(), else without digVal, which the program refuses);
    // "duplicidade": the send is refused as a duplicate with a different key (539) naming an
    //     authorised key with cCT 31234567, which the consultation then finds (the same CT-e
    //     under that key, its digest computed by signing it with the test certificate);
    // "rejeita": the send is refused by the schema (215);
    // "lenta": the send is answered after 3 s (authorised all the same);
    // "consulta-falha": the consultation answers HTTP 500, the send authorises.
    static QStringList names();
    // A line describing a scenario (empty for an unknown name).
    static QString describe(const QString &name);
    // An unknown name behaves as "autoriza".
    explicit CteScenario(const QString &name = QStringLiteral("autoriza"));
    QString name() const { return m_name; }

    // Answers one request of the loopback server (safe from its session threads).
    AuthorityAnswer answer(const AuthorityRequest &request);

    // What the scenario answered last, for a log line: service and status code.
    QString lastSummary() const;

    // The authority already holds this signed CTe: the consultation of its key finds it
    // authorised with its digest.
    void holds(const QByteArray &signedDocument);

    // The CT-es received (decoded), and the consultations, in order.
    QList<QByteArray> received() const;
    int consultations() const;
    // Why the last CT-e received was refused as malformed (empty when none was).
    QString lastProblem() const;

private:
    QByteArray authorise(int tpAmb, const QString &key, const QByteArray &digest);

    QString m_name;
    mutable std::mutex m_mutex;
    std::map<QString, QByteArray> m_decided;   // key -> protCTe
    QList<QByteArray> m_received;
    int m_consultations = 0;
    int m_sequence = 0;
    QString m_problem;
    QString m_last;
};

// The data of a gzip stream (zlib), independent of the program's own helper; empty when the data
// is not gzip.
QByteArray gunzipForTests(const QByteArray &data);

} // namespace frota::test
