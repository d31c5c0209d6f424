#pragma once
// A road-freight CT-e (model 57, layout 4.00) as plain values, one member per element of the
// document. The writer (CTeGerador) turns it into XML; the reader turns a CTe or cteProc back
// into it; the DACTE is drawn from it. Texts are held as they go into the document (documents
// and phones as digits, codes as their digits); amounts and quantities are frota::Currency.
// An empty text means "element left out" wherever the element is optional.

#include <optional>
#include <vector>

#include <QDate>
#include <QDateTime>
#include <QString>

#include "core/Currency.h"

namespace cte {

// Address of a party (TEndereco); for the issuer (TEndeEmi) cPais/xPais are not written and
// the phone sits in the address (fone of CTeParte).
struct CTeEndereco {
    QString xLgr;
    QString nro;
    QString xCpl;
    QString xBairro;
    int cMun = 0;               // IBGE city code
    QString xMun;
    QString CEP;                // eight digits, or empty (left out)
    QString UF;
    int cPais = 1058;           // 0: left out
    QString xPais = QStringLiteral("BRASIL");
};

// Issuer, shipper, consignee, other taker. CNPJ or CPF: the one that is not empty is written.
struct CTeParte {
    QString CNPJ;
    QString CPF;
    QString IE;                 // digits or "ISENTO"; empty: left out
    QString xNome;
    QString xFant;
    QString fone;               // digits
    QString email;
    CTeEndereco ender;
};

// The ide group.
struct CTeIde {
    int cUF = 0;
    QString cCT;                // eight digits
    int CFOP = 0;
    QString natOp;
    int mod = 57;
    int serie = 0;
    int nCT = 0;
    QDateTime dhEmi;            // the issuer's clock; written with the offset of its zone (fusoHorario)
    int tpImp = 1;              // 1 portrait
    int tpEmis = 1;             // 1 normal
    int cDV = 0;                // check digit of the key
    int tpAmb = 2;              // 1 production, 2 homologation
    int tpCTe = 0;              // 0 normal, 1 complement, 2 annulment, 3 substitute
    int procEmi = 0;
    QString verProc = QStringLiteral("3.0");
    int cMunEnv = 0;
    QString xMunEnv, UFEnv;
    QString modal = QStringLiteral("01");   // road
    int tpServ = 0;             // 0 normal, 1 subcontracting, 2 redispatch, 3 intermediate redispatch
    int cMunIni = 0;
    QString xMunIni, UFIni;
    int cMunFim = 0;
    QString xMunFim, UFFim;
    int retira = 0;             // 0 yes, 1 no
    QString xDetRetira;
    int indIEToma = 1;          // 1 taxpayer, 2 exempt, 9 not a taxpayer
    int toma = 0;               // 0 shipper, 1 dispatcher, 2 receiver, 3 consignee, 4 other
    std::optional<CTeParte> toma4;   // the taker's data when toma is 4
};

// The compl group. The delivery is always "no date" (tpPer 0) and "no time" (tpHor 0).
struct CTeCompl {
    QString xCaracAd;
    QString xCaracSer;
    QString xEmi;
    bool entregaSemDataSemHora = true;
    QString origCalc;
    QString destCalc;
    QString xObs;
};

// The ICMS of the service: one of the groups of TImp.
struct CTeICMS {
    enum class Grupo { ICMS00, ICMS20, ICMS45, ICMS60, ICMS90, ICMSSN };
    Grupo grupo = Grupo::ICMS00;
    QString CST;                // "00", "20", "40"/"41"/"51", "60", "90"; ICMSSN "90"
    frota::Currency pRedBC;     // ICMS20, ICMS90 (left out in ICMS90 when 0)
    frota::Currency vBC;
    frota::Currency pICMS;
    frota::Currency vICMS;
    frota::Currency vBCSTRet;   // ICMS60
    frota::Currency vICMSSTRet;
    frota::Currency pICMSSTRet;
    frota::Currency vCred;      // ICMS60/ICMS90, left out when 0
    int indSN = 1;              // ICMSSN
};

struct CTeImposto {
    CTeICMS ICMS;
    std::optional<frota::Currency> vTotTrib;
    QString infAdFisco;
};

// A component of the service value (vPrest/Comp).
struct CTeComponente {
    QString xNome;
    frota::Currency vComp;
};

struct CTeValoresPrestacao {
    frota::Currency vTPrest;
    frota::Currency vRec;
    std::vector<CTeComponente> Comp;
};

// One quantity of the cargo (infCarga/infQ).
struct CTeInfQ {
    QString cUnid;              // "00" m3, "01" kg, "02" ton, "03" unit, "04" litres, "05" MMBTU
    QString tpMed;
    frota::Currency qCarga;     // four decimals
};

struct CTeCarga {
    frota::Currency vCarga;
    QString proPred;
    QString xOutCat;
    std::vector<CTeInfQ> infQ;
    std::optional<frota::Currency> vCargaAverb;
};

// The road modal (rodo, content of infModal versaoModal "4.00").
struct CTeRodo {
    QString RNTRC;              // eight digits
};

struct CTeFatura {
    QString nFat;
    frota::Currency vOrig;
    frota::Currency vDesc;      // left out when 0
    frota::Currency vLiq;
};

struct CTeDuplicata {
    QString nDup;               // "001", "002", ...
    QDate dVenc;
    frota::Currency vDup;
};

struct CTeCobranca {
    std::optional<CTeFatura> fat;
    std::vector<CTeDuplicata> dup;
};

struct CTeRespTec {
    QString CNPJ;
    QString xContato;
    QString email;
    QString fone;
    // The CSRT the state gave (id and the code itself; frota.ini [RespTec]), written as idCSRT
    // and hashCSRT; empty: left out. A document read back has idCSRT and hashCSRT.
    QString idCSRT;
    QString CSRT;
    QString hashCSRT;
};

// The authority's protocol of a cteProc (protCTe/infProt).
struct CTeProtocolo {
    int tpAmb = 0;
    QString verAplic;
    QString chCTe;
    QDateTime dhRecbto;
    QString nProt;
    QString digVal;
    int cStat = 0;
    QString xMotivo;
};

struct CTeDocumento {
    QString versao = QStringLiteral("4.00");
    QString chave;              // the 44 digits of the access key
    QString Id() const { return QStringLiteral("CTe") + chave; }

    CTeIde ide;
    CTeCompl complemento;       // compl (a reserved word in C++)
    CTeParte emitente;          // emit (a Qt macro); address in ender (no country), phone in fone
    int CRT = 3;                // 1 simple regime, 3 normal
    std::optional<CTeParte> rem;
    std::optional<CTeParte> dest;
    CTeValoresPrestacao vPrest;
    CTeImposto imp;
    CTeCarga infCarga;
    std::vector<QString> infNFe;   // keys of the transported NF-es (infDoc/infNFe/chave)
    CTeRodo rodo;
    CTeCobranca cobr;
    std::optional<CTeRespTec> infRespTec;
    QString qrCodCTe;           // infCTeSupl; empty: left out

    // Of a cteProc read back (empty in a document being issued).
    std::optional<CTeProtocolo> protocolo;

    // UTC offset written in dhEmi ("-03:00"); empty: that of the issuer's state's zone.
    QString fusoHorario;
};

} // namespace cte
