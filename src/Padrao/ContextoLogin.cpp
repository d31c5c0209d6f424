#include "Padrao/ContextoLogin.h"

int CodEmpresa = 0;
int CodUsuario = 0;
QString NomeUsuario;
int CodClienteEmpresa = 0;
int GrauConta = 0;
QString NomeFantasia;
QString FoneEmpresa;
QString EnderecoEmpresa;
QString LinhaCidadeEmpresa;
QString CnpjEmpresa;
QString BairroEmpresa;
QString CidadeEmpresa;
QString CepEmpresa;
QString UFEmpresa;

QString DDDEmpresa;
QString NumeroEmpresa;
QString CodGrupoEmpresa;
QString ClienteEmpresa;
QString DepositoEmpresa;
QString SerieNFEmpresa;
QString CodEstadoEmpresa;
QString CodCidadeEmpresa;
QString PedidoComGrade;
QString CaixaUsuario;

int CaixaPorUsuario = 0;
bool UsaEntrega = false;
bool ConexaoInternet = false;
bool IndicadorCadCliente = false;
bool UsaNumerario = false;
bool StatusAtivo = false;
QString GrupoCliente;
QString GrupoProduto;
QString GrupoEmpresas;
bool UsaMargem = false;
bool UsaIndicador = false;

void LimparContextoLogin()
{
    CodEmpresa = 0;
    CodUsuario = 0;
    NomeUsuario.clear();
    CodClienteEmpresa = 0;
    GrauConta = 0;
    NomeFantasia.clear();
    FoneEmpresa.clear();
    EnderecoEmpresa.clear();
    LinhaCidadeEmpresa.clear();
    CnpjEmpresa.clear();
    BairroEmpresa.clear();
    CidadeEmpresa.clear();
    CepEmpresa.clear();
    UFEmpresa.clear();

    DDDEmpresa.clear();
    NumeroEmpresa.clear();
    CodGrupoEmpresa.clear();
    ClienteEmpresa.clear();
    DepositoEmpresa.clear();
    SerieNFEmpresa.clear();
    CodEstadoEmpresa.clear();
    CodCidadeEmpresa.clear();
    PedidoComGrade.clear();
    CaixaUsuario.clear();

    CaixaPorUsuario = 0;
    UsaEntrega = false;
    ConexaoInternet = false;
    IndicadorCadCliente = false;
    UsaNumerario = false;
    StatusAtivo = false;
    GrupoCliente.clear();
    GrupoProduto.clear();
    GrupoEmpresas.clear();
    UsaMargem = false;
    UsaIndicador = false;
}
