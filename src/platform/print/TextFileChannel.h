#pragma once
// A text file written line by line to a path: a printer device, a shared printer's path or
// an ordinary file. Lines go out in Windows-1252, each followed by CR LF, in this order:
// assign (bind to a path), rewrite (create or truncate, open for writing), writeLine any number
// of times, close. Every step reports a failure with the operating system's error; what was
// written before a failure stays written.

#include <QString>
#include <QStringList>

namespace frota::print {

class TextFileChannel {
public:
    TextFileChannel() = default;
    ~TextFileChannel();
    TextFileChannel(const TextFileChannel &) = delete;
    TextFileChannel &operator=(const TextFileChannel &) = delete;

    // Binds the channel to a path; a channel still open from an earlier use is closed first.
    void assign(const QString &path);
    // Creates the file, or truncates it, and opens it for writing.
    bool rewrite();
    // Writes the text and CR LF (an empty text gives an empty line).
    bool writeLine(const QString &text);
    bool close();

    bool isOpen() const { return m_fd >= 0; }
    QString path() const { return m_path; }
    // The last failure: a message in Portuguese and the system's error number.
    QString errorString() const { return m_error; }
    int errorCode() const { return m_errno; }

private:
    bool fail(const QString &what, int code);

    QString m_path;
    int m_fd = -1;
    QString m_error;
    int m_errno = 0;
};

// Assign, rewrite, write every line and close, in one call. False with the message of the
// step that failed.
bool writeTextFile(const QString &path, const QStringList &lines, QString *error);

} // namespace frota::print
