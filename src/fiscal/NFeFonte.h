#pragma once
// What an NF-e or NFC-e is built from: the issuer's settings and the rows of the invoice tables,
// each value as read (texts as stored, amounts as frota::Currency). The fiscal module fills it from the
// database; tests and the benchmark fill it in code. NFeGerador turns it into the document.

#include <optional>
#include <vector>

#include <QDate>
#include <QDateTime>
#include <QString>

#include "core/Currency.h"

struct NFeEmitente {
    QString EMPCNPJ, EMPIE, EMPNOME, EMPFANTASIA, EMPFONE1, EMPCEP, EMPENDERECO, NUMERO, EMPBAIRRO, EMPCIDADE,
        ISNCMUNIC;
    QString UF;                 // the login context's UFEmpresa (EMPUF)
    int CODEST = 0;             // state code (IBGE)
    int CODCID = 0;             // city code (IBGE)
    int CNAE = 0;
    int REGIMET = 0;            // 3 normal regime, anything else the simple one
    int AMBIENTE = 0;           // 0 production, else homologation
};

// One row of NOTA_FISCAL joined with MUNICIPIOS (MUNICIPIO) and CADASTRO_PAIS (DESPAIS).
struct NFeCabecalho {
    QString NATUREZA, ENTSAI, NFOBS, INFOCOMPLEM, INFOCOMPLEM2, MENSTRIB;
    int FINEMISS = 0;
    QDateTime NFDATA, DATFAT;  // on the issuer's clock (the module converts the machine's)
    QString NFCEP, NFUF, NFENDERECO, NFBAIRRO, NFFONE, NFCNPJCPF, NFIESTPROD, NFNUMERO, NFCOMPLENTO, NFNOME, EMAIL,
        SURFRAMA, NFCIDADE, MUNICIPIO, DESPAIS;
    int NFMUNICIPIO = 0;
    int CPAIS = 0;              // 0 (NULL) counts as Brazil
    QString UFSAIDAP, LOCEXPORT, LOCEMBARQ, LOCDESPAC;
    QString NFFRETCIFFOB;
    QString ESPECIE, MARCA;
    frota::Currency NFQUATVOL, PESOL, PESOB;
    frota::Currency NFVALTOTAL;
    int NCHAVE = 0;
};

// One row of NOTA_FISCAL_PROD (TIPLAN 'P'), in ITEM order.
struct NFeItem {
    int ITEM = 0;
    QString CODBARRA, DESCRI, NCM, NFCEST, EXTIPI, CFOP, NFUNID, UNIDTRIB;
    frota::Currency NFQUANT, NFVALUN;
    frota::Currency FRETE, SEGURO, NFVALDESC, VALOUTDES;
    QString NROPEDIDO, NROITEMPED, INFADICIONAL;
    QString CODANP, DESCANP;
    // ICMS
    QString STICMS;
    int ORIGSTICM = 0;
    int TIPCBCICM = 3;
    frota::Currency BASEICMS, NFICMS, NFVALICMS, REDICMS;
    int TIPCBCICMST = 4;
    frota::Currency IVA, REDCBST, BASEICMST, ALICMSST, NFVALICMST;
    frota::Currency ICMSCREDS, ICMSVCRED;
    // IPI
    QString STIPI, CODENQUAD;
    frota::Currency BASEIPI, NFIPI, NFVALIPI;
    // PIS and COFINS
    QString NFSTPIS, NFSTCOFINS;
    frota::Currency PISBASCAL, PISALIQ, PISVAL, COFINSBASCAL, COFINSALIQ, COFINSVAL;
};

// One row of NOTA_FISCAL_REFER.
struct NFeReferencia {
    int TIPONF = 0;
    QString CHAVE, UF, AAMM, CNPJ, INSCEST, NFMOD, NFSERIE;
    int NRO = 0;
    int NCOO = 0;
};

// The first row of NOTA_FISCAL_TRANSP with the carrier's city name (MUNICIPIO).
struct NFeTransporte {
    bool existe = false;
    QString DOCUME, TRANOM, ISNCEST, ENDERE, MUNICIPIO, ESTADO;
    frota::Currency VSRICM, BCRICM, ALRICM, VLRICM;
    QString TRCFOP;
    int MUNICM = 0;
    QString PALVEI, UFPVEI, PALREB, UFPREB;
};

// The invoice's installments summed by payment kind (FORMA_PAGTO.TITINT), kinds in order.
struct NFePagamento {
    QString TIP;
    frota::Currency VAL;
};

// One row of NOTA_FISCAL_PARCEL, in PARCEL order.
struct NFeParcela {
    int PARCEL = 0;
    frota::Currency NFVAL;
    QDate NFVENC;
};

// The responsible technician of the issuing system (frota.ini [RespTec]): CNPJ, contact, e-mail
// and phone, and the CSRT with its id when the state gave one.
struct NFeRespTec {
    QString CNPJ, xContato, email, fone;
    QString idCSRT, CSRT;
};

struct NFeFonte {
    NFeEmitente emitente;
    int modelo = 55;            // 55 NF-e, 65 NFC-e
    int serie = 0;
    int numero = 0;
    NFeCabecalho nota;
    std::vector<NFeItem> itens;
    std::vector<NFeReferencia> referencias;
    NFeTransporte transporte;
    std::vector<NFePagamento> pagamentos;
    std::vector<NFeParcela> parcelas;
    QString indicadorPagamento = QStringLiteral("A");   // "A" cash, "P" term (TIPO of the payment indicator)
    std::vector<QString> autorizados;                   // EMPRESA_NFE_AUTORIZADO.CNPJ of the active rows
    // NFC-e addresses of the QR code and of the consultation by key.
    QString urlQRCode, urlChave;
    // UTC offset of the date-times ("-03:00"); empty: the zone of the issuer's state.
    QString fusoHorario;
    // infRespTec, when the four contact values are set.
    std::optional<NFeRespTec> respTec;
};
