#pragma once
// Access rights of the fleet module (table ACESSO, module 64) for the logged-in user.

class QWidget;

enum class Direito {
    Acessa,     // USUACESSA: open the fuel page
    Consulta,   // CONSULT: list the entries
    Incluir,    // INCLUIR: new entry
    Alterar,    // ALTERAR: change an entry
    Excluir     // EXCLUIR: delete an entry
};

// The fleet module's number in ACESSO.
inline constexpr int ModuloFrota = 64;

// True when CodUsuario has the right ("S" in its column of the module's row). Otherwise shows
// the right's refusal message (modal, OK button) over `parent` and returns false; a missing
// row refuses too. Database errors reach the caller.
//
// The rights are read once per login: the first check reads the user's row of the module, later
// checks answer from it until the user changes or EsquecerDireitos is called (a new login).
bool VerificarAcesso(Direito direito, QWidget *parent);

// Forgets the rights read, so that the next check reads them again (at every login).
void EsquecerDireitos();
