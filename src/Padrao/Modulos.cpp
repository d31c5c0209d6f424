#include "Padrao/Modulos.h"

TModuloRelatorios &ModuloRelatorios()
{
    static TModuloRelatorios modulo;
    return modulo;
}

TJanelaPrincipal &JanelaPrincipal()
{
    static TJanelaPrincipal janela;
    return janela;
}

TFormularioPedido &FormularioPedido()
{
    static TFormularioPedido formulario;
    return formulario;
}
