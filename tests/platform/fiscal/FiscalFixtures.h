#pragma once
// Small fiscal documents for the platform tests.

#include <QByteArray>

namespace frota::test {

// A request to void NF-e number 1 of series 1 (inutNFe 4.00), unsigned; valid against
// inutNFe_v4.00.xsd once signed. Its justification has accents and an apostrophe.
inline QByteArray inutilizationRequest()
{
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<inutNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
        "<infInut Id=\"ID35251122233300018155001000000001000000001\">"
        "<tpAmb>2</tpAmb><xServ>INUTILIZAR</xServ><cUF>35</cUF><ano>25</ano><CNPJ>11222333000181</CNPJ>"
        "<mod>55</mod><serie>1</serie><nNFIni>1</nNFIni><nNFFin>1</nNFFin>"
        "<xJust>Cancelamento de emissão de NF-e de D'AVILA &amp; FILHOS</xJust>"
        "</infInut></inutNFe>");
}

// A consultation of an NF-e's situation (consSitNFe 4.00); it carries no signature.
inline QByteArray situationRequest()
{
    return QByteArrayLiteral("<consSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
                             "<tpAmb>2</tpAmb><xServ>CONSULTAR</xServ>"
                             "<chNFe>35251111222333000181550010000004571100004572</chNFe></consSitNFe>");
}

} // namespace frota::test
