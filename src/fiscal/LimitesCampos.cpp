#include "fiscal/LimitesCampos.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "platform/fiscal/Xml.h"

namespace {

struct Limite {
    const char *nome;
    int maximo;
};

// Written by scripts/limites-campos-fiscais.py from the NF-e 4.00 and CT-e 4.00 schema packages
// (the largest maxLength or length any declaration of the name has, in characters: a length of
// xs:base64Binary or xs:hexBinary counts octets, whose text is longer); sorted by name.
constexpr Limite kLimites[] = {
    {"CL", 1},
    {"CMT", 9},
    {"CNPJ", 14},
    {"CNPJDest", 14},
    {"CNPJFab", 14},
    {"CNPJPAA", 14},
    {"CNPJPag", 14},
    {"CNPJProd", 14},
    {"CNPJReceb", 14},
    {"COTM", 20},
    {"CPF", 11},
    {"CPFDest", 11},
    {"CPFRespTec", 11},
    {"IE", 14},
    {"IEST", 14},
    {"IM", 15},
    {"NroRegEstadual", 25},
    {"PIN", 9},
    {"RENAVAM", 11},
    {"RNTC", 20},
    {"TAF", 12},
    {"VIN", 1},
    {"balsa", 20},
    {"cAgreg", 20},
    {"cAut", 128},
    {"cBarra", 30},
    {"cBarraTrib", 30},
    {"cCor", 4},
    {"cCorDENATRAN", 2},
    {"cEnq", 3},
    {"cExportador", 60},
    {"cFabricante", 60},
    {"cInt", 10},
    {"cProd", 60},
    {"cProdFisco", 14},
    {"cSelo", 60},
    {"cServico", 20},
    {"cStat", 4},
    {"cTar", 4},
    {"campoAlterado", 20},
    {"chBPe", 44},
    {"chCTeFerroOrigem", 44},
    {"chCTeMultimodal", 44},
    {"chNFe", 44},
    {"chassi", 17},
    {"chave", 44},
    {"chaveAcesso", 44},
    {"cilin", 4},
    {"codPontoEntrada", 20},
    {"codPontoSaida", 20},
    {"descANP", 95},
    {"descOutros", 100},
    {"descr", 256},
    {"destCalc", 40},
    {"dist", 4},
    {"email", 60},
    {"emailDest", 60},
    {"esp", 60},
    {"fluxo", 10},
    {"grupoAlterado", 20},
    {"hashCSRT", 28},
    {"hashEntrega", 28},
    {"hashTentativaEntrega", 28},
    {"id", 20},
    {"idCadIntTran", 60},
    {"idTermPag", 40},
    {"idUnidCarga", 20},
    {"idUnidTransp", 20},
    {"infAdFisco", 2000},
    {"infAdProd", 500},
    {"infCpl", 5000},
    {"irin", 10},
    {"lota", 3},
    {"marca", 60},
    {"matr", 60},
    {"nApol", 20},
    {"nAver", 20},
    {"nCano", 15},
    {"nCont", 20},
    {"nContrato", 20},
    {"nDAR", 60},
    {"nDI", 15},
    {"nDV", 1},
    {"nDoc", 44},
    {"nDraw", 20},
    {"nDup", 60},
    {"nFat", 60},
    {"nLacre", 60},
    {"nLote", 20},
    {"nMotor", 21},
    {"nPed", 20},
    {"nProc", 60},
    {"nProcesso", 30},
    {"nProt", 17},
    {"nProtCE", 17},
    {"nProtEvPrestDes", 17},
    {"nProtIE", 17},
    {"nRECOPI", 20},
    {"nRec", 15},
    {"nReceituario", 30},
    {"nRoma", 20},
    {"nSerie", 15},
    {"nVol", 60},
    {"natOp", 60},
    {"nro", 60},
    {"origCalc", 40},
    {"pot", 4},
    {"proPred", 60},
    {"qTotEmb", 20},
    {"qrCodCTe", 1000},
    {"qrCode", 1000},
    {"refCTe", 44},
    {"refCTeCanc", 44},
    {"refNFe", 44},
    {"refNFeSig", 44},
    {"repEmi", 60},
    {"respSeg", 1},
    {"safra", 9},
    {"serieGuia", 9},
    {"subser", 2},
    {"subserie", 3},
    {"tpComb", 2},
    {"tpMed", 20},
    {"tpPint", 1},
    {"uCom", 6},
    {"uEmb", 8},
    {"uTrib", 6},
    {"uniAP", 1},
    {"urlChave", 85},
    {"vagao", 20},
    {"valorAlterado", 500},
    {"verAplic", 20},
    {"verProc", 20},
    {"xAgente", 60},
    {"xBairro", 60},
    {"xBalsa", 60},
    {"xCaracAd", 15},
    {"xCaracSer", 30},
    {"xComp", 15},
    {"xCont", 60},
    {"xContato", 60},
    {"xCor", 40},
    {"xCpl", 60},
    {"xDed", 60},
    {"xDescServ", 30},
    {"xDest", 60},
    {"xDetRetira", 160},
    {"xDime", 14},
    {"xEmb", 8},
    {"xEmi", 20},
    {"xEnder", 60},
    {"xEvento", 60},
    {"xFant", 60},
    {"xJust", 256},
    {"xJustMotivo", 256},
    {"xLgr", 255},
    {"xLocDesemb", 60},
    {"xLocDespacho", 60},
    {"xLocExporta", 60},
    {"xMoedaEstr", 60},
    {"xMotivo", 255},
    {"xMotivoIsencao", 255},
    {"xMsg", 255},
    {"xMun", 60},
    {"xMunEnv", 60},
    {"xMunFim", 60},
    {"xMunIni", 60},
    {"xNEmp", 22},
    {"xNavio", 60},
    {"xNome", 60},
    {"xObs", 2000},
    {"xOrgao", 60},
    {"xOrig", 60},
    {"xOutCat", 30},
    {"xPag", 60},
    {"xPass", 15},
    {"xPed", 60},
    {"xProd", 120},
    {"xRegistro", 1000},
    {"xRota", 10},
    {"xSeg", 30},
    {"xSolic", 8000},
    {"xTexto", 160},
};

int limite(const char *nome)
{
    // Names are ASCII: byte order is the table's order.
    const auto fim = std::end(kLimites);
    const auto it = std::lower_bound(std::begin(kLimites), fim, nome,
                                     [](const Limite &l, const char *n) { return std::strcmp(l.nome, n) < 0; });
    return it != fim && std::strcmp(it->nome, nome) == 0 ? it->maximo : LimiteGeralCampoFiscal;
}

// Characters (code points) of a text.
int caracteres(const QString &texto)
{
    int n = 0;
    for (const QChar c : texto)
        n += !c.isLowSurrogate();
    return n;
}

} // namespace

int LimiteCampoFiscal(const QString &nomeLocal)
{
    return limite(nomeLocal.toUtf8().constData());
}

QString CampoFiscalForaDoLimite(const frota::fiscal::XmlDocument &xml, const QString &documento)
{
    using frota::fiscal::XmlDocument;
    // Every element in document order; only an element without child elements holds a field.
    std::vector<_xmlNode *> pendentes;
    if (xml.root())
        pendentes.push_back(xml.root());
    while (!pendentes.empty()) {
        _xmlNode *no = pendentes.back();
        pendentes.pop_back();
        _xmlNode *filho = XmlDocument::firstChildElement(no);
        if (!filho) {
            const QString nome = XmlDocument::localName(no);
            const int maximo = LimiteCampoFiscal(nome);
            const int tamanho = caracteres(XmlDocument::text(no));
            if (tamanho > maximo)
                return QStringLiteral("O XML da %1 não é um documento válido: o campo %2 tem %3 caracteres, e o leiaute "
                                      "permite no máximo %4.")
                    .arg(documento, nome)
                    .arg(tamanho)
                    .arg(maximo);
            continue;
        }
        const std::size_t inicio = pendentes.size();
        for (; filho; filho = XmlDocument::nextElement(filho))
            pendentes.push_back(filho);
        std::reverse(pendentes.begin() + std::ptrdiff_t(inicio), pendentes.end());
    }
    return QString();
}
