#include "core/ErroSistema.h"

#include <cerrno>

namespace frota {

QString textoErroSistema(int codigo)
{
    switch (codigo) {
    case ENOENT:
        return QStringLiteral("o arquivo ou dispositivo não existe");
    case EACCES:
    case EPERM:
        return QStringLiteral("permissão negada");
    case EBUSY:
        return QStringLiteral("o dispositivo está ocupado");
    case ENXIO:
    case ENODEV:
        return QStringLiteral("o dispositivo não está conectado ou não responde");
    case EIO:
        return QStringLiteral("erro de entrada e saída no dispositivo");
    case ENOSPC:
        return QStringLiteral("não há espaço livre no disco");
    case EAGAIN:
        return QStringLiteral("o dispositivo não está pronto para receber (tente de novo)");
    case EINTR:
        return QStringLiteral("a operação foi interrompida");
    case EPIPE:
        return QStringLiteral("não há quem receba do outro lado (a leitura foi fechada)");
    case EISDIR:
        return QStringLiteral("é uma pasta");
    case ENOTDIR:
        return QStringLiteral("uma parte do caminho não é uma pasta");
    case EROFS:
        return QStringLiteral("o sistema de arquivos é somente leitura");
    case ETIMEDOUT:
        return QStringLiteral("o tempo de espera se esgotou");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("arquivos abertos demais");
    case ENOMEM:
        return QStringLiteral("memória insuficiente");
    case ELOOP:
        return QStringLiteral("ligações simbólicas em excesso no caminho");
    case ENAMETOOLONG:
        return QStringLiteral("o nome do arquivo é longo demais");
    case EEXIST:
        return QStringLiteral("o arquivo já existe");
    case EINVAL:
        return QStringLiteral("argumento inválido para o dispositivo");
    case ENOTTY:
        return QStringLiteral("operação não suportada pelo dispositivo");
    case EFBIG:
        return QStringLiteral("o arquivo ficaria grande demais");
    default:
        return QStringLiteral("erro do sistema %1").arg(codigo);
    }
}

} // namespace frota
