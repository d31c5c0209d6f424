#include "app/ContextoLogin.h"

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
}
