#pragma once
// What the shared routines and the windows ask of the modules built above them: the report
// module (DMPrint), the main window (FPrincipal) and the order print form. Each module fills its part when it is
// created and empties it when it goes; a part left empty is skipped, as the routines skip a
// module that does not exist.

#include <functional>
#include <QString>
#include <QStringList>

namespace frota::ui { class ImageList; }

struct TModuloRelatorios {
    // Another company is being loaded: the bank-slip account is read again by the next run.
    std::function<void()> EmpresaTrocando;
    // The company the user works for: the reports' company header follows it.
    std::function<void(int empresa)> EmpresaEscolhida;
    // Records a failed statement in the support database; false when it could not.
    std::function<bool(int clicod, int usucli, const QString &app, const QString &tela, const QString &comando,
                       const QString &textoSql)>
        GravarErroSuporte;
    // The image lists of the fleet windows, built on their first use (a run that shows no
    // window never builds them).
    std::function<const frota::ui::ImageList &()> ImageList16;
    std::function<const frota::ui::ImageList &()> ImageList24;
};

struct TJanelaPrincipal {
    // The loaded company's StatusAtivo: the main window's status timer runs or stops.
    std::function<void(bool ativo)> StatusEmpresa;
    // The user's companies for the company box, and the row it shows (-1 for none).
    std::function<void(const QStringList &nomes, int escolhida)> MostrarLojas;
};

struct TFormularioPedido {
    // Loads order `pedido` of company `empresa` and prints it in mode `modo` ("M": the 80-column
    // documents; "40C": the 40-column receipt, as a raw job when `impDiretaNova` is not 0).
    // False with *erro when it failed; on success *aviso says what was not printed (an order
    // that asks for no copies), empty otherwise.
    std::function<bool(int empresa, const QString &modo, int pedido, quint8 impDiretaNova, QString *erro,
                       QString *aviso)>
        ImprimirPedido;
};

TModuloRelatorios &ModuloRelatorios();
TJanelaPrincipal &JanelaPrincipal();
TFormularioPedido &FormularioPedido();
