#include "platform/db/SqlText.h"

#include <QCoreApplication>

#include "platform/db/DbError.h"

namespace frota::db {

bool wellFormed(QStringView text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c.isNull())
            return false;
        if (c.isHighSurrogate()) {
            if (i + 1 >= n || !text[i + 1].isLowSurrogate())
                return false;
            ++i;
        } else if (c.isLowSurrogate()) {
            return false;
        }
    }
    return true;
}

QString quoted(const QString &text)
{
    if (!wellFormed(text))
        throw DbError(QCoreApplication::translate("frota::db",
                                                  "O texto informado contém caracteres inválidos (caractere nulo ou "
                                                  "Unicode incompleto)."));
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('\'');
    for (QChar c : text) {
        if (c == QLatin1Char('\''))
            out += QLatin1Char('\'');
        out += c;
    }
    out += QLatin1Char('\'');
    return out;
}

namespace {

bool isNameStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

class BatchParser {
public:
    explicit BatchParser(const QString &sql) : m_sql(sql) {}

    std::vector<Statement> run()
    {
        const qsizetype n = m_sql.size();
        qsizetype i = 0;
        while (i < n) {
            const QChar c = m_sql.at(i);
            if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
                i = copyQuoted(i, c);
            } else if (c == QLatin1Char('[')) {
                i = copyQuoted(i, QLatin1Char(']'));
            } else if (c == QLatin1Char('-') && i + 1 < n && m_sql.at(i + 1) == QLatin1Char('-')) {
                const qsizetype end = m_sql.indexOf(QLatin1Char('\n'), i);
                const qsizetype stop = end < 0 ? n : end;
                m_current.text += m_sql.mid(i, stop - i);
                i = stop;
            } else if (c == QLatin1Char('/') && i + 1 < n && m_sql.at(i + 1) == QLatin1Char('*')) {
                const qsizetype end = m_sql.indexOf(QStringLiteral("*/"), i + 2);
                const qsizetype stop = end < 0 ? n : end + 2;
                m_current.text += m_sql.mid(i, stop - i);
                i = stop;
            } else if (c == QLatin1Char(';')) {
                finishStatement();
                ++i;
            } else if (c == QLatin1Char(':') && i + 1 < n && m_sql.at(i + 1) == QLatin1Char(':')) {
                m_current.text += QStringLiteral("::");
                m_hasContent = true;
                i += 2;
            } else if (c == QLatin1Char(':') && i + 1 < n && isNameStart(m_sql.at(i + 1))) {
                qsizetype j = i + 1;
                while (j < n && isNameChar(m_sql.at(j)))
                    ++j;
                m_current.placeholders << m_sql.mid(i + 1, j - i - 1).toUpper();
                m_current.text += QLatin1Char('?');
                m_hasContent = true;
                i = j;
            } else if (c == QLatin1Char('?')) {
                m_current.placeholders << QString();
                m_current.text += c;
                m_hasContent = true;
                ++i;
            } else {
                if (!c.isSpace())
                    m_hasContent = true;
                m_current.text += c;
                ++i;
            }
        }
        finishStatement();
        return std::move(m_statements);
    }

private:
    // Copies a quoted piece starting at i (the opening character); a doubled closing character
    // inside stands for itself. Returns the position after the closing character.
    qsizetype copyQuoted(qsizetype i, QChar close)
    {
        const qsizetype n = m_sql.size();
        qsizetype j = i + 1;
        while (j < n) {
            if (m_sql.at(j) == close) {
                if (j + 1 < n && m_sql.at(j + 1) == close) {
                    j += 2;
                    continue;
                }
                ++j;
                break;
            }
            ++j;
        }
        m_current.text += m_sql.mid(i, j - i);
        m_hasContent = true;
        return j;
    }

    void finishStatement()
    {
        if (m_hasContent) {
            m_current.text = m_current.text.trimmed();
            m_statements.push_back(std::move(m_current));
        }
        m_current = Statement();
        m_hasContent = false;
    }

    const QString &m_sql;
    std::vector<Statement> m_statements;
    Statement m_current;
    bool m_hasContent = false;
};

} // namespace

std::vector<Statement> parseBatch(const QString &sql)
{
    return BatchParser(sql).run();
}

} // namespace frota::db
