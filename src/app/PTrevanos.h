#pragma once
// The program's main block: initialises the application, creates the data modules and the
// long-lived windows in their fixed order and runs the event loop until the main window closes.

#include <memory>
#include <QStringList>

class TDM1;
class TDMPrint;
class TDMS1;
class TFPrincipal;
class TFLogin;

// The data modules and long-lived windows of a run, created by IniciarPrograma in the order
// DM1, DMPrint, DMS1, FPrincipal, FLogin and freed in the reverse order.
struct ObjetosPrograma {
    ObjetosPrograma();
    ~ObjetosPrograma();
    ObjetosPrograma(const ObjetosPrograma &) = delete;
    ObjetosPrograma &operator=(const ObjetosPrograma &) = delete;

    std::unique_ptr<TDM1> dm1;
    std::unique_ptr<TDMPrint> dmPrint;
    std::unique_ptr<TDMS1> dms1;
    std::unique_ptr<TFPrincipal> principal;
    std::unique_ptr<TFLogin> login;
};

// The start-up once the application object exists: its title "Frota", the first parameter
// after the program's name (the hand-off of a sibling program, empty when there is none) into
// NomeUsuario, then the modules and windows. Connects to nothing and shows nothing.
std::unique_ptr<ObjetosPrograma> IniciarPrograma(const QStringList &argumentos);

// Before the main window is shown, with the embedded database: a "frota.db" that does not exist
// is said (the path expected and how a database is made) and the run ends (false); one this
// program may only read is said and the run goes on. Nothing is created.
bool VerificarBancoDeDados();

// What the command line asks for, read before the application object exists (no display is
// needed to answer it): "--help" or "-h" anywhere gives the usage; an option that is neither
// ours nor one of Qt's own (-platform, -style, ...) is refused, with the reason in `erro`; the
// rest (the hand-off parameter and Qt's options) starts the program.
enum class PedidoLinha { Executar, Ajuda, Recusada };
PedidoLinha LerLinhaDeComando(const QStringList &argumentos, QString *erro);

// The usage "frota --help" prints.
QString TextoAjuda();

// The program: "--help" prints the usage on the standard output and ends with 0, a refused
// command line ends with 2 (the reason on the standard error), both before any window or
// database is opened; otherwise the program runs.
int PTrevanos(int argc, char *argv[]);
