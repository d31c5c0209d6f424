#pragma once
// Reads an NF-e or NFC-e 4.00 document (element NFe, or nfeProc with its protNFe) back into the
// NFeFonte that NFeGerador writes it from, plus what the printed documents need as written: the
// key, the totals, each item's value, the payments, the supplementary group and the protocol.
// Writing the read NFeFonte again gives the same document text.
//
// Pure: no database, no clock; a file only in lerArquivoNFe.

#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "core/Currency.h"
#include "fiscal/NFeFonte.h"

// The authorisation protocol (protNFe/infProt) of an nfeProc.
struct NFeProtocolo {
    bool existe = false;
    QString tpAmb, verAplic, chNFe, nProt, digVal, cStat, xMotivo;
    QString dhRecbto;            // as written, with its offset
    QDateTime dhRecbtoLocal;     // the same instant in the issuer's zone (the offset of dhEmi)
};

struct NFeTotaisLidos {
    frota::Currency vBC, vICMS, vICMSDeson, vFCP, vBCST, vST, vProd, vFrete, vSeg, vDesc, vII, vIPI, vPIS, vCOFINS,
        vOutro, vNF, vTotTrib;
};

struct NFePagamentoLido {
    QString indPag, tPag, xPag;
    frota::Currency vPag;
};

struct NFeLida {
    NFeFonte fonte;              // what the writer writes the document from
    QString chave;               // the 44 digits of the infNFe Id
    QString id;                  // the Id itself ("NFe" + key)
    int tpAmb = 2;               // 1 production, 2 homologation
    int tpNF = 1;                // 0 entry, 1 exit
    QString tpEmis;
    QString dhEmi;               // as written, with its offset
    QDateTime dhEmiLocal;        // the issue date-time in the document's own offset
    QString dhSaiEnt;
    QString crt;
    QString modFrete;
    NFeTotaisLidos totais;
    std::vector<frota::Currency> vProdItens;   // vProd of each det, in order
    std::vector<QString> cProdItens;           // cProd of each det as written (other programs' codes
                                               // need not be numbers; fonte's ITEM is then 0)
    std::vector<NFePagamentoLido> pagamentos;
    frota::Currency vTroco;
    QString infAdFisco, infCpl;  // as written
    QString qrCode, urlChave;    // infNFeSupl (NFC-e)
    NFeProtocolo protocolo;
    bool assinada = false;       // a Signature follows infNFe
};

// Raises ErroFiscal with a Portuguese message when the text is not XML, holds no NFe, or a
// value is not what the layout allows (a number, an amount, a date-time).
NFeLida lerNFe(const QByteArray &xml);
NFeLida lerArquivoNFe(const QString &caminho);
