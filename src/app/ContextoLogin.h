#pragma once
// The login context: who works for which company. Unit variables of the main window's unit,
// written by the login, the hand-off, the company box and CarregarEmpresa; read everywhere.

#include <QString>

extern int CodEmpresa;          // current company (EMPCODIGO)
extern int CodUsuario;          // logged-in user (USUCOD)
extern QString NomeUsuario;     // first command-line parameter at start, then the user's name
extern int CodClienteEmpresa;   // the company's customer code CLICOD (0 when NULL)
extern int GrauConta;           // account level QGRAU of PARAMPROG
extern QString NomeFantasia;
extern QString FoneEmpresa;
extern QString EnderecoEmpresa;
extern QString LinhaCidadeEmpresa;
extern QString CnpjEmpresa;
extern QString BairroEmpresa;
extern QString CidadeEmpresa;
extern QString CepEmpresa;
extern QString UFEmpresa;

// Restores every variable of the context to its initial value (empty texts, zero numbers).
void LimparContextoLogin();
