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
// A stored path stays inside the folder it is mapped into: one that leaves it through ".."
// (C:\notas\..\..\etc\passwd) is refused, and so is a relative path that leaves the
// application folder. An absolute path that no prefix maps is taken as a path of this machine.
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

    // The local path of a stored one; an empty (or blank) path stays empty. A path that leaves
    // its folder gives an empty result, with the reason in `recusa` when given.
    QString mapear(const QString &caminho, QString *recusa = nullptr) const;
    // True when the local path `caminho` lies inside the application folder or a folder of the
    // map: the folders where files named by stored paths may be written.
    bool dentroDasPastas(const QString &caminho) const;
    // True when the local path `caminho` is the folder `pasta` or lies inside it (both cleaned;
    // a relative folder is taken from the application folder).
    static bool dentroDe(const QString &caminho, const QString &pasta);
    // The stored form of a local path (the reverse of mapear); an empty path stays empty.
    QString guardar(const QString &caminho) const;

private:
    QList<QPair<QString, QString>> m_pares;   // prefix with "/" separators, local folder
    QList<QString> m_prefixos;                // each prefix as written in the INI file
};
