#pragma once
// The CT-e settings of the fiscal module (LerConfCTE): the engine's settings and the DACTE's
// print settings, and the seam through which the DACTE module prints a CT-e.

#include <functional>

#include <QByteArray>
#include <QString>

class TDMS1;

// The CT-e engine's settings.
struct TConfiguracaoCTe {
    struct {
        QString ArquivoPFX;
        QString Senha;
        QString NumeroSerie;
    } Certificados;
    struct {
        int SSLLib = 4;
        int SSLCryptLib = 3;
        int SSLHttpLib = 2;
        int SSLXmlSignLib = 2;
        bool Salvar = true;
        bool ExibirErroSchema = true;
        bool RetirarAcentos = false;
        QString FormatoAlerta = QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
        int FormaEmissao = 0;       // position 0: normal (tpEmis 1)
        int ModeloDF = 57;
        QString VersaoDF = QStringLiteral("4.00");
    } Geral;
    struct {
        QString UF;
        int Ambiente = 2;           // published tpAmb: 1 production, 2 homologation
        bool Visualizar = false;
        bool Salvar = true;
        bool AjustaAguardaConsultaRet = true;
        int Tentativas = 5;
        int TimeOut = 5000;         // milliseconds
        QString ProxyHost, ProxyPort, ProxyUser, ProxyPass;
        QString QuebradeLinha = QStringLiteral("|");
    } WebServices;
    struct {
        bool Salvar = true;
        bool SepararPorMes = true;
        bool AdicionarLiteral = true;
        bool EmissaoPathCTe = true;
        bool SepararPorCNPJ = false;
        bool SepararPorModelo = true;
        QString PathCTe;
        QString PathInu;
        QString PathEvento;
        QString PathSalvar;
    } Arquivos;
    // Of this program: the folder of the CT-e schemas (frota.ini [CTe] Schemas; default
    // "Schemas" in the application folder).
    QString PastaSchemas;
};

// The DACTE's print settings.
struct TDACTe {
    QString Logo;                   // image file (logomarca), empty: none
    QString PathPDF;                // folder of the PDF files
    QString TamanhoPapel = QStringLiteral("A4");
    int MargemDireita = 7;          // millimetres
    int MargemEsquerda = 7;
    int MargemSuperior = 5;
    int MargemInferior = 5;
    bool CanhotoNoTopo = true;      // receipt stub at the top, standard layout
    bool ResumoCanhoto = false;
    bool ImprimirHoraSaida = true;
    bool MostraSetup = true;        // printer dialog shown
    QString Usuario = QStringLiteral("ACBr");
    QString Impressora;             // empty: the default printer
};

namespace cte {

// Prints the DACTE of one CT-e (a CTe or cteProc as text) with the module's DACTE settings.
// Called when the authority authorises a CT-e; empty until the DACTE module registers it.
using ImpressaoDACTe = std::function<void(TDMS1 &modulo, const QByteArray &xml)>;
void RegistrarImpressaoDACTe(ImpressaoDACTe impressao);
const ImpressaoDACTe &ImpressaoDACTeRegistrada();

} // namespace cte
