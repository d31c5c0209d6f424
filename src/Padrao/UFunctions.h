#pragma once
// The maker's shared utility routines: free functions without state of their own.

#include <QString>

// System parameter of PARAM_SISTEM (ABILIT) for company and number; "N" when missing or NULL.
// Runs through DM1's shared query.
QString ConsultarParametro(int empresa, int numero);

// Configuration scrambler: a character substitution over four alphabets (two pairs). Applied
// to the scrambled values of "ConfigDB.ini" it gives the plain values; applied to plain values
// it scrambles them (no character stands in two alphabets, so it is its own inverse).
QString CodificarTexto(const QString &texto);

QString TrocarVirgula(const QString &texto);
QString RemoverAcentos(const QString &texto);
int TamanhoTexto(const QString &texto);
QString RemoverAspas(const QString &texto);
QString SomenteNumeros(const QString &texto);
QString AlinharEsquerda(const QString &flag, const QString &texto, int largura);
QString AlinharDireita(const QString &flag, const QString &texto, int largura);
QString CompletarZeros(const QString &texto, int largura);
QString SepararDigito(const QString &texto, const QString &parte);

// Records a failed SQL statement in erro_sql of the support database, or appends it to
// "Dravo_Log.ini" when that fails. Always false; never throws.
bool GravarErroSQL(const QString &sql, const QString &app, const QString &tela, const QString &comando);

// Loads the company's data and flags into the login context; false when no such company.
// The report module's company header (DBPiEmpresa) then holds that company.
bool CarregarEmpresa(const QString &codigo);

// Fills the main window's company box with the user's companies, chooses one, returns the count.
// The report module's company header (DBPiEmpresa) then holds the current company.
int CarregarLojas(int empresa);
