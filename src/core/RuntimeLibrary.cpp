#include "core/RuntimeLibrary.h"

#include <dlfcn.h>

namespace frota {

RuntimeLibrary::RuntimeLibrary(const char *fileName) : m_file(QString::fromLatin1(fileName))
{
    m_handle = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char *why = dlerror();
        m_error = QStringLiteral("Não foi possível carregar a biblioteca %1: %2")
                      .arg(m_file, why ? QString::fromLocal8Bit(why) : QStringLiteral("não encontrada"));
    }
}

void *RuntimeLibrary::symbol(const char *name)
{
    if (!m_handle)
        return nullptr;
    void *found = dlsym(m_handle, name);
    if (!found)
        m_error = QStringLiteral("A biblioteca %1 não tem a função %2 (versão incompatível).")
                      .arg(m_file, QString::fromLatin1(name));
    return found;
}

} // namespace frota
