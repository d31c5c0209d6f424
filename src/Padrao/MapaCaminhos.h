#pragma once
// Paths stored by the sibling Windows programs (certificate, logo, fiscal folders, XML files,
// product photos) as paths of this machine. frota.ini section [Caminhos] maps stored prefixes
// to local folders:
//
//     [Caminhos]
//     C:\=/srv/fiscal/
//     \\servidor\notas\=/mnt/notas/
//
// The longest matching prefix wins (letters compared without regard to case, "\" and "/"
// alike); then every "\" becomes "/". A relative result is taken from the application folder.
//
// Paths written back into the shared database go the other way (guardar): the longest local
// folder of the map that holds the path is replaced by its stored prefix, with that prefix's
// separators ("C:\" gives "C:\Nota Fiscal-e\202511\NFe\...-nfe.xml"); a path outside every
// mapped folder is written as it is.

#include <QList>
#include <QPair>
#include <QString>

namespace frota {
class IniFile;
}

class MapaCaminhos {
public:
    MapaCaminhos() = default;
    // The pairs of section [Caminhos] of the INI file.
    static MapaCaminhos deIni(const frota::IniFile &ini);

    void adicionar(const QString &prefixo, const QString &destino);
    bool vazio() const { return m_pares.isEmpty(); }

    // The local path of a stored one; an empty (or blank) path stays empty.
    QString mapear(const QString &caminho) const;
    // The stored form of a local path (the reverse of mapear); an empty path stays empty.
    QString guardar(const QString &caminho) const;

private:
    QList<QPair<QString, QString>> m_pares;   // prefix with "/" separators, local folder
    QList<QString> m_prefixos;                // each prefix as written in the INI file
};
