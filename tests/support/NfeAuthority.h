#pragma once
// A simulated NF-e authority for the loopback server: the answers of the NF-e 4.00 web services
// (each valid against its official ret* schema) and scenarios that answer a whole issue the
// way an authority does (authorised, cancelled, denied, rejected, asynchronous, slow, out of
// order), remembering what it authorised. Used by the fiscal tests and by the standalone
// program frota-autoridade-teste.

#include <map>
#include <mutex>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "support/LoopbackAuthority.h"

namespace frota::test {

struct NfeAnswers {
    // dhRecbto as the authorities write it: local time of Brasília with its offset.
    static QString now();
    static QByteArray protNFe(int tpAmb, const QString &key, int cStat, const QString &reason,
                              const QString &protocol = QString(), const QByteArray &digestValue = QByteArray());
    static QByteArray retConsSitNFe(int tpAmb, const QString &key, int cStat, const QString &reason,
                                    const QByteArray &protNFe = QByteArray());
    // With a protNFe (synchronous answer) or a receipt (asynchronous).
    static QByteArray retEnviNFe(int tpAmb, int cUF, int cStat, const QString &reason,
                                 const QByteArray &protNFe = QByteArray(), const QString &receipt = QString(),
                                 int averageSeconds = 1);
    static QByteArray retConsReciNFe(int tpAmb, int cUF, const QString &receipt, int cStat, const QString &reason,
                                     const QByteArray &protNFe = QByteArray());
    // `range`: the request's ano, CNPJ, mod, serie, nNFIni and nNFFin elements, echoed.
    static QByteArray retInutNFe(int tpAmb, int cUF, int cStat, const QString &reason,
                                 const QString &protocol = QString(), const QByteArray &range = QByteArray());
    static QByteArray retConsStatServ(int tpAmb, int cUF, int cStat, const QString &reason);
    // The access key with its check digit (modulo 11) recomputed from its first 43 digits.
    static QString withCheckDigit(const QString &key);
};

class NfeScenario {
public:
    // The scenario names, and a line describing each.
    static QStringList names();
    static QString describe(const QString &name);

    // An unknown name behaves as "autoriza".
    explicit NfeScenario(const QString &name = QStringLiteral("autoriza"));
    QString name() const { return m_name; }

    // Answers one request of the loopback server (safe from its session threads).
    AuthorityAnswer answer(const AuthorityRequest &request);

    // What the scenario answered last, for a log line: service and status code.
    QString lastSummary() const;

    // The authority already holds this signed document (an NFe, as another station's earlier
    // send left it): the consultation of its key finds it with this status, and a protocol
    // carrying its digest. Without it, "ja-autorizada" and "fora-de-prazo" answer a protocol
    // without digVal (the authority cannot know the content), which the program refuses.
    void holds(const QByteArray &signedDocument, int cStat = 100);

private:
    QByteArray authorise(int tpAmb, const QString &key, const QByteArray &digest, int cStat, const QString &reason);

    QString m_name;
    mutable std::mutex m_mutex;
    std::map<QString, QByteArray> m_decided;    // key -> protNFe given for it
    std::map<QString, QString> m_receipts;      // receipt -> key
    std::map<QString, int> m_polls;             // receipt -> consultations so far
    std::map<QString, QByteArray> m_pending;    // receipt -> protNFe once processed
    int m_sequence = 0;
    QString m_last;
};

} // namespace frota::test
