#pragma once
// INI files with the semantics of the Windows profile functions (GetPrivateProfileString and
// the TIniFile reader built on them):
// - section and key names compare without regard to case; the first section of a name and the
//   first key of a name within it win;
// - names and values are trimmed of blanks; a value enclosed in a pair of double or single
//   quotes loses them; a line whose first non-blank character is ";" is a comment; there are
//   no comments after a value;
// - a missing or unreadable file reads as empty: every read gives its default;
// - the file is UTF-8 when it is valid UTF-8, otherwise Windows-1252; CR LF or LF line ends.
// Every read looks at the file as it is on disk at that moment, as the Windows reader does.

#include <optional>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace frota {

class IniFile {
public:
    explicit IniFile(const QString &path);

    // An INI read from memory (no file behind it).
    static IniFile fromData(const QByteArray &data);

    QString fileName() const { return m_path; }

    // The value, or the default when the section or the key is missing.
    QString readString(const QString &section, const QString &key, const QString &defaultValue = QString()) const;
    // A decimal integer with an optional sign, within the range of a 32-bit integer; the
    // default when the key is missing or its value is not such an integer (empty included).
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    // readInteger() with the default as 0 or 1: false for 0, true for any other integer.
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;

    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    // The key names of the section in file order, each name once (its first spelling).
    QStringList keys(const QString &section) const;

private:
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        QList<Entry> entries;
    };

    IniFile() = default;
    void refresh() const;
    void parse(const QByteArray &data) const;
    const Section *findSection(const QString &section) const;
    const Entry *findEntry(const QString &section, const QString &key) const;

    QString m_path;
    mutable QList<Section> m_sections;
};

// Writes INI files the way WritePrivateProfileString changes them: the other sections, keys,
// comments and blank lines of an existing file stay as they were; a key that exists gets its
// new value in place, a new key goes at the end of its section, a new section at the end of
// the file. Lines end in CR LF; the text is Windows-1252 when every character fits, else UTF-8.
// Only the configuration tool writes INI files; the program never does.
class IniWriter {
public:
    explicit IniWriter(const QString &path);

    // Reads the existing file, if there is one. False with a message when it exists but
    // cannot be read.
    bool load(QString *error);

    // Sets a value. False with a message for names or values an INI line cannot hold (line
    // breaks, a section name with "]", a key name with "=" or starting with ";" or "[", empty
    // names); the text stays as it was then.
    bool setValue(const QString &section, const QString &key, const QString &value, QString *error);

    // The file's bytes as save() would write them.
    QByteArray data() const;

    // Writes the file in one piece (a half-written file never replaces the old one).
    bool save(QString *error) const;

private:
    QString m_path;
    QStringList m_lines;
};

} // namespace frota
