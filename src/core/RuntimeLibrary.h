#pragma once
// A shared library opened when first needed instead of linked into the program. A library that
// a run seldom uses (the print spooler's, the mail transfer's) then costs nothing, with all the
// libraries it brings, to a run that never calls it: a command-line run writing one PDF would
// otherwise spend more time loading them than writing the document. Its functions are found by
// name; a library that is missing, or lacks one of them, is said by error() in Portuguese.
//
//     static RuntimeLibrary lib("libcups.so.2");
//     int (*createJob)(void *, const char *, const char *, int, void *) = nullptr;
//     if (!lib.resolve(createJob, "cupsCreateJob"))
//         return falha(lib.error());
//
// The library stays loaded until the process ends (callbacks of it may still run at exit).

#include <QString>

namespace frota {

class RuntimeLibrary {
public:
    // Opens the library now (its soname, such as "libcurl.so.4").
    explicit RuntimeLibrary(const char *fileName);
    RuntimeLibrary(const RuntimeLibrary &) = delete;
    RuntimeLibrary &operator=(const RuntimeLibrary &) = delete;

    bool loaded() const { return m_handle != nullptr; }
    // Why the library or the last function looked for could not be had; empty when all is well.
    const QString &error() const { return m_error; }

    // Points `function` at the library's function of that name; false (and error()) when there
    // is none.
    template <class Function>
    bool resolve(Function &function, const char *name)
    {
        function = reinterpret_cast<Function>(symbol(name));
        return function != nullptr;
    }

private:
    void *symbol(const char *name);

    QString m_file;
    void *m_handle = nullptr;
    QString m_error;
};

// The functions a caller takes from one library, found once for the process: `find` points the
// members of `Api` (one struct per library) at the library's functions and may set the library
// up; false when one is missing. nullptr, with why in *error, when they cannot be had.
//
//     const Cups *cups = loadFunctions<Cups>("libcups.so.2", findCups, &erro);
template <class Api>
const Api *loadFunctions(const char *fileName, bool (*find)(RuntimeLibrary &, Api &), QString *error)
{
    static RuntimeLibrary library(fileName);
    static Api api;
    static const bool found = find(library, api);
    if (!found && error)
        *error = library.error();
    return found ? &api : nullptr;
}

} // namespace frota
