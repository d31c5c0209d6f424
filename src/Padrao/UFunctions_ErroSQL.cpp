// GravarErroSQL: records a failed SQL statement for the support staff. First choice is a row of
// erro_sql in the support database (DMPrint's support query); when that cannot be written, one
// entry is appended to "Dravo_Log.ini" in the application folder. Nothing is ever raised to the
// caller and nothing is shown to the user.

#include "Padrao/UFunctions.h"

#include <cerrno>
#include <exception>
#include <fcntl.h>
#include <QDateTime>
#include <QFile>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Padrao/ContextoLogin.h"
#include "Padrao/Modulos.h"
#include "core/AppFolder.h"
#include "core/Cp1252.h"
#include "core/Formats.h"

namespace {

// Line breaks of the log file: the file is plain Windows text (CR LF, Windows-1252), like the
// one the Windows version of the program leaves beside its executable.
QString comQuebrasWindows(const QString &texto)
{
    QString t = texto;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return t;
}

bool escreverTudo(int fd, const QByteArray &dados)
{
    const char *p = dados.constData();
    qsizetype resta = dados.size();
    while (resta > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(resta));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        resta -= n;
    }
    return true;
}

// Appends one entry to the log file. The file is opened for appending and the entry goes out
// in a single write, so entries of two programs writing at the same moment do not erase each
// other. When the file does not end with a line break (edited by hand), one is put first so the
// entry starts on its own line; an advisory lock keeps that look and the write together.
void anexarAoLog(const QString &entrada)
{
    const QString caminho = frota::applicationFile(QStringLiteral("Dravo_Log.ini"));
    const QByteArray nome = QFile::encodeName(caminho);

    QByteArray dados = frota::toCp1252(comQuebrasWindows(entrada));
    dados.append("\r\n");

    const int fd = ::open(nome.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    ::flock(fd, LOCK_EX);   // best effort: without the lock the entry is still appended whole
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        char ultimo = '\n';
        const int leitura = ::open(nome.constData(), O_RDONLY | O_CLOEXEC);
        if (leitura >= 0) {
            if (::pread(leitura, &ultimo, 1, st.st_size - 1) != 1)
                ultimo = '\n';
            ::close(leitura);
        }
        if (ultimo != '\n')
            dados.prepend("\r\n");
    }
    escreverTudo(fd, dados);
    ::close(fd);
}

} // namespace

bool GravarErroSQL(const QString &sql, const QString &app, const QString &tela, const QString &comando)
{
    bool gravado = false;
    try {
        if (const auto &gravar = ModuloRelatorios().GravarErroSuporte)
            gravado = gravar(CodClienteEmpresa, CodUsuario, app, tela, comando, sql);
    } catch (...) {
        gravado = false;
    }

    if (!gravado) {
        try {
            const QString entrada = QStringLiteral("[%1] %2")
                .arg(frota::DateTimeToStr(QDateTime::currentDateTime())
                         + QLatin1String(" App ") + app + QLatin1String(" tela ") + tela
                         + QLatin1String(" comando ") + comando,
                     sql);
            anexarAoLog(entrada);
        } catch (...) {
            // The record is lost; the caller is never told.
        }
    }
    return false;
}
