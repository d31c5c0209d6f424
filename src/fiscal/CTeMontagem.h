#pragma once
// What a CT-e is built from (the row of the CT-e source query, the company's settings, the
// referenced NF-e keys and the instalments) and the rules that turn it into a cte::CTeDocumento:
// code maps, ICMS group, taker, formats. Pure: no database, no clock.

#include <optional>
#include <vector>

#include <QDate>
#include <QDateTime>
#include <QString>

#include "core/Currency.h"
#include "fiscal/CTeDocumento.h"

namespace cte {

// One customer of the source query (prefix Tom, Des or Rem).
struct CTeFonteCliente {
    bool existe = false;        // the row joined a customer
    QString Nome, Fantasia, End, xCid, Doc, Cep, Bai, UF, Nro, Email, Fone, IE;
    int cCid = 0;
};

struct CTeFonteParcela {
    frota::Currency NFVAL;
    QDate NFVENC;
};

struct CTeFonte {
    // Company (LerConfCTE) and login context.
    QString EMPFANTASIA, EMPCNPJ, EMPIE, EMPNOME, EMPFONE1, EMPCEP, EMPENDERECO, NUMERO, EMPBAIRRO, EMPCIDADE;
    QString UFEmpresa;
    int CODCID = 0;
    int REGIMET = 0;            // 3 normal regime
    int ambiente = 0;           // 0 production, else homologation

    // The CT-e row.
    QString ModeloNF, SerieNF, NumeroNF;
    int NCHAVE = 0;             // code of a key already issued (0: none)
    QDateTime NFDATA;
    QString CTEUFIni, CTEXcidIni, CTEUFFim, CTEXcidFim;
    int CTECcidIni = 0, CTECcidFim = 0;
    int CTETipSer = -1, CETTipTomador = -1, CTEUnid = -1, FINEMISS = -1;   // -1: NULL
    QString CTEProduo, CODFISCAL, NATUREZA, ESPECIE, MENSTRIB;
    frota::Currency NFQUATVOL, NFVALPROD, NFVALTOTAL, BASEICMS, NFVALICMS, CTEpICMS, TOTTRIBUTO;
    QString CTECSTICMS;         // empty: NULL (the group is derived)
    CTeFonteCliente tomador, destinatario, remetente;

    std::vector<QString> referencias;          // NOTA_FISCAL_REFER.CHAVE
    std::vector<CTeFonteParcela> parcelas;     // NOTA_FISCAL_PARCEL

    // Of the program: the carrier's RNTRC, the technical contact, the QR code's address and the
    // UTC offset of the date-times.
    QString RNTRC;
    std::optional<CTeRespTec> respTec;
    QString urlQRCode;
    QString fusoHorario;
};

// The document with its key, cDV and QR code. Raises ErroFiscal with a clear message when a
// value cannot be converted (number, CFOP) or is missing (RNTRC).
CTeDocumento montarCTe(const CTeFonte &fonte);

// The IBGE code of a state ("SP" 35); 0 for an unknown one.
int codigoUF(const QString &uf);

// The unit and its description of CTEUnid (0 ton, 1 kg, 2 unit, 3 m3, 4 litres); nullopt for
// any other value.
std::optional<CTeInfQ> unidadeCarga(int cteUnid);

// The ICMS group of the service.
CTeICMS grupoICMS(const CTeFonte &fonte);

// indIEToma of a taker's IE: 1 digits, 2 "ISENTO", 9 none.
int indicadorIE(const QString &ie);

// cCT: NCHAVE when it is not 0, else the number + 20000000; eight digits.
QString codigoNumerico(int nchave, int numero);

} // namespace cte
