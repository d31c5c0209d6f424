#pragma once
// Addresses of the tax authorities' web services, read from "fiscal-endpoints.ini".
//
// Sections are named "<model>.<authorizer or UF>.<environment>": model NFe, NFCe or CTe,
// environment Producao or Homologacao; each key is a service name (NFeAutorizacao4,
// NFeConsultaProtocolo4, ...) and its value the URL. The NFC-e sections also hold "QRCode" and
// "urlChave", the addresses printed in the NFC-e's QR code and consultation text. Section
// [Autorizadores] maps "<model>.<UF>" to the authorizer that serves that state (SVRS, SP, AN...).
// A look-up tries the UF's own section first, then its authorizer's, so one state can be sent
// elsewhere without touching the others.
//
// The table is a list of files, the first that has a key winning: the standard table is the
// application folder's "fiscal-endpoints.ini" (the installation's own addresses) over the one
// shipped beside the executable.

#include <QString>
#include <QStringList>

namespace frota::fiscal {

class EndpointTable {
public:
    static constexpr const char *FileName = "fiscal-endpoints.ini";

    explicit EndpointTable(const QStringList &files);
    // The application folder's file over the one beside the executable.
    static EndpointTable standard();

    QStringList files() const { return m_files; }

    // "NFe", "NFCe" or "CTe" for a model given by name or by number (55, 65, 57, 67); empty for
    // anything else.
    static QString modelName(const QString &model);
    // "Producao" for tpAmb 1, "Homologacao" for 2; empty for anything else.
    static QString environmentName(int tpAmb);

    // The authorizer serving `uf` for `model`; the UF itself when the table names none.
    QString authorizer(const QString &model, const QString &uf) const;

    // The URL of `service`; empty with a Portuguese message when the table has none.
    QString url(const QString &model, const QString &uf, int tpAmb, const QString &service, QString *error) const;

    // The NFC-e addresses of the QR code and of the consultation by key.
    QString qrCodeUrl(const QString &uf, int tpAmb, QString *error) const;
    QString urlChave(const QString &uf, int tpAmb, QString *error) const;

private:
    QString read(const QString &section, const QString &key) const;

    QStringList m_files;
};

} // namespace frota::fiscal
