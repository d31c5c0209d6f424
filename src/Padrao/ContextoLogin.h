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

// Further columns of the company row kept by CarregarEmpresa, as texts.
extern QString DDDEmpresa;          // EMPDDD
extern QString NumeroEmpresa;       // NUMERO (street number)
extern QString CodGrupoEmpresa;     // GRUPO_COD (0 when NULL)
extern QString ClienteEmpresa;      // CLIENT
extern QString DepositoEmpresa;     // DEPOSITO
extern QString SerieNFEmpresa;      // NFSERIE
extern QString CodEstadoEmpresa;    // CODEST
extern QString CodCidadeEmpresa;    // CODCID
extern QString PedidoComGrade;      // PEDIDOCOMGRADE
extern QString CaixaUsuario;        // the user's active cash desk in the company (0 when none)

// Company flags of PARAM_SISTEM, cached by CarregarEmpresa.
extern int CaixaPorUsuario;         // 55 CAIUSU: the user code when the flag is not "N", else 0
extern bool UsaEntrega;             // 111 ENTREGA
extern bool ConexaoInternet;        // 136 CONEXAOI
extern bool IndicadorCadCliente;    // 217 INDCADCLI
extern bool UsaNumerario;           // 238 NUMERARIO
extern bool StatusAtivo;            // 276 STATUSAT (yes when not "N")
extern QString GrupoCliente;        // 296 GRUPCLIET, as read
extern QString GrupoProduto;        // 297 GRUPPROD, as read
extern QString GrupoEmpresas;       // 313 GROUPEMP, as read
extern bool UsaMargem;              // 337 MARGEM
extern bool UsaIndicador;           // 340 INDICADOR (default "S")

// Restores every variable of the context to its initial value (empty texts, zero numbers).
void LimparContextoLogin();
