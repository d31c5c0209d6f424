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

private:
    QList<QPair<QString, QString>> m_pares;   // prefix with "/" separators, local folder
};
