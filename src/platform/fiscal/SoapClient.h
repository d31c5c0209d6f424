#pragma once
// SOAP 1.2 over HTTPS with the company's certificate (mutual TLS), for the tax authorities' web
// services. One client keeps one libcurl handle, so consecutive calls to the same server reuse
// the open connection (and its TLS session). A client belongs to one thread at a time.

#include <memory>

#include <QByteArray>
#include <QString>

#include "platform/fiscal/Certificate.h"

namespace frota::fiscal {

struct ProxySettings {
    QString host;       // empty: no proxy (the environment's proxy variables are ignored)
    int port = 0;       // 0: the scheme's default
    QString user;       // empty: no authentication
    QString password;
};

struct SoapSettings {
    QString caBundle;        // PEM file of the trusted authorities; empty: the system's store
    ProxySettings proxy;
    int timeoutMs = 30000;   // whole call: connection, request and answer
    QString saveFolder;      // copies of each request and answer; empty: none
};

struct SoapResult {
    bool ok = false;            // HTTP 200 with a SOAP body that is no Fault
    long httpStatus = 0;        // 0 when no HTTP answer came
    QByteArray response;        // the answer's body as received
    // The message inside the SOAP Body: for the fiscal services the content of the result
    // wrapper (retConsSitNFe, retEnviNFe, ...), as a standalone XML text.
    QByteArray result;
    QString faultCode;
    QString faultReason;
    QString error;              // Portuguese; empty when ok
    bool timedOut = false;
    bool sent = false;          // the whole request left the program: the server may have it
    bool reusedConnection = false;
    double elapsedMs = 0;
    QString requestFile;        // copies written for this call (empty when none)
    QString responseFile;
};

class SoapClient {
public:
    explicit SoapClient(const Certificate &certificate = Certificate(), const SoapSettings &settings = SoapSettings());
    ~SoapClient();
    SoapClient(const SoapClient &) = delete;
    SoapClient &operator=(const SoapClient &) = delete;

    // Changing the certificate or the settings drops the open connection.
    void setCertificate(const Certificate &certificate);
    void setSettings(const SoapSettings &settings);
    const SoapSettings &settings() const;

    // POSTs `envelope` to `url` (https only) with the SOAP 1.2 content type carrying `action`.
    // With a save folder, the request is written to "<folder>/<fileStem>-soap.xml" before it is
    // sent and the answer to "<folder>/<fileStem>-ret-soap.xml"; an empty stem is made from the
    // time and the action's last part.
    SoapResult call(const QString &url, const QString &action, const QByteArray &envelope,
                    const QString &fileStem = QString());

    // A SOAP 1.2 envelope whose Body holds `bodyContent` (an XML fragment without declaration).
    static QByteArray envelope(const QByteArray &bodyContent);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace frota::fiscal
