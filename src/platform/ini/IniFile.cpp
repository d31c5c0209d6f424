#include "platform/ini/IniFile.h"

#include <QFile>
#include <QSaveFile>

#include "core/Cp1252.h"
#include "core/Integers.h"

namespace frota {

namespace {

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QStringList splitLines(const QString &text)
{
    QStringList lines = text.split(u'\n');
    for (QString &line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The section name of a header line "[name]", or nothing when the line is no header.
std::optional<QString> sectionHeader(const QString &line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(u'['))
        return std::nullopt;
    const qsizetype end = t.indexOf(u']');
    return (end < 0 ? t.mid(1) : t.mid(1, end - 1)).trimmed();
}

bool isComment(const QString &line)
{
    return line.trimmed().startsWith(u';');
}

// The key of a "key=value" line, or nothing.
std::optional<QString> lineKey(const QString &line)
{
    if (isComment(line) || sectionHeader(line))
        return std::nullopt;
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return std::nullopt;
    return line.left(eq).trimmed();
}

QString lineValue(const QString &line)
{
    QString value = line.mid(line.indexOf(u'=') + 1).trimmed();
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// IniFile

IniFile::IniFile(const QString &path)
    : m_path(path)
{
}

IniFile IniFile::fromData(const QByteArray &data)
{
    IniFile ini;
    ini.parse(data);
    return ini;
}

void IniFile::refresh() const
{
    // A file-backed INI is read at every look-up, like the Windows reader: the files are
    // small and a change on disk is seen at once.
    if (m_path.isEmpty())
        return;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_sections.clear();
        return;
    }
    parse(file.readAll());
}

void IniFile::parse(const QByteArray &data) const
{
    m_sections.clear();
    Section *current = nullptr;
    for (const QString &line : splitLines(decodeUtf8OrCp1252(data))) {
        if (const auto name = sectionHeader(line)) {
            m_sections.append(Section{*name, {}});
            current = &m_sections.last();
        } else if (const auto key = lineKey(line); key && current) {
            current->entries.append(Entry{*key, lineValue(line)});
        }
    }
}

const IniFile::Section *IniFile::findSection(const QString &section) const
{
    refresh();
    const QString wanted = section.trimmed();
    for (const Section &s : m_sections) {
        if (sameName(s.name, wanted))
            return &s;
    }
    return nullptr;
}

const IniFile::Entry *IniFile::findEntry(const QString &section, const QString &key) const
{
    const Section *s = findSection(section);
    if (!s)
        return nullptr;
    const QString wanted = key.trimmed();
    for (const Entry &e : s->entries) {
        if (sameName(e.key, wanted))
            return &e;
    }
    return nullptr;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const Entry *e = findEntry(section, key);
    return e ? e->value : defaultValue;
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    const Entry *e = findEntry(section, key);
    if (!e)
        return defaultValue;
    return ParseInt(e->value, Blanks::None).value_or(defaultValue);
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniFile::sectionExists(const QString &section) const
{
    return findSection(section) != nullptr;
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    return findEntry(section, key) != nullptr;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList names;
    if (const Section *s = findSection(section)) {
        for (const Entry &e : s->entries) {
            bool repeated = false;
            for (const QString &n : std::as_const(names))
                repeated = repeated || n.compare(e.key, Qt::CaseInsensitive) == 0;
            if (!repeated)
                names << e.key;
        }
    }
    return names;
}

// ---------------------------------------------------------------------------------------------
// IniWriter

IniWriter::IniWriter(const QString &path)
    : m_path(path)
{
}

bool IniWriter::load(QString *error)
{
    m_lines.clear();
    QFile file(m_path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(m_path, file.errorString());
        return false;
    }
    m_lines = splitLines(decodeUtf8OrCp1252(file.readAll()));
    return true;
}

bool IniWriter::setValue(const QString &section, const QString &key, const QString &value, QString *error)
{
    auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    auto hasLineBreak = [](const QString &t) { return t.contains(u'\n') || t.contains(u'\r'); };
    const QString sectionName = section.trimmed();
    const QString keyName = key.trimmed();
    if (sectionName.isEmpty() || sectionName.contains(u']') || hasLineBreak(sectionName))
        return fail(QStringLiteral("Nome de seção inválido: \"%1\"").arg(section));
    if (keyName.isEmpty() || keyName.contains(u'=') || keyName.startsWith(u';') || keyName.startsWith(u'[')
        || hasLineBreak(keyName))
        return fail(QStringLiteral("Nome de chave inválido: \"%1\"").arg(key));
    if (hasLineBreak(value))
        return fail(QStringLiteral("O valor da chave \"%1\" não pode ter quebras de linha").arg(keyName));

    const QString newLine = keyName + u'=' + value;
    // The first section of that name, where its keys are read.
    qsizetype start = -1;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const auto name = sectionHeader(m_lines[i]);
        if (name && sameName(*name, sectionName)) {
            start = i;
            break;
        }
    }
    if (start < 0) {
        if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty())
            m_lines.append(QString());
        m_lines.append(u'[' + sectionName + u']');
        m_lines.append(newLine);
        return true;
    }
    qsizetype end = start + 1;
    while (end < m_lines.size() && !sectionHeader(m_lines[end]))
        ++end;
    qsizetype lastContent = start;
    for (qsizetype i = start + 1; i < end; ++i) {
        const auto k = lineKey(m_lines[i]);
        if (k && sameName(*k, keyName)) {
            m_lines[i] = newLine;
            return true;
        }
        if (!m_lines[i].trimmed().isEmpty())
            lastContent = i;
    }
    m_lines.insert(lastContent + 1, newLine);
    return true;
}

QByteArray IniWriter::data() const
{
    QString text;
    for (const QString &line : m_lines) {
        text += line;
        text += QStringLiteral("\r\n");
    }
    bool lossless = false;
    QByteArray bytes = toCp1252(text, &lossless);
    return lossless ? bytes : text.toUtf8();
}

bool IniWriter::save(QString *error) const
{
    QSaveFile file(m_path);
    const QByteArray bytes = data();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(m_path, file.errorString());
        return false;
    }
    return true;
}

} // namespace frota
