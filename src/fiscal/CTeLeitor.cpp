/*
 * Parses a CT-e XML, either a bare CTe or a cteProc with its authorization protocol, into a
 * CTeDocumento. lerCTe rejects input that fails to parse, has an overlong fiscal field, lacks
 * infCte, carries an Id that is not CTe plus 44 digits, or whose model is not 57. It then fills
 * the document group by group through the ler* helpers. The small readers texto, inteiro and valor
 * turn missing or malformed values into empty text, a given default or zero, so gaps in the XML
 * become defaults rather than errors. lerProtocolo relies on lerIde having stored the time-zone
 * offset.
 */
#include "fiscal/CTeLeitor.h"

#include <QRegularExpression>

#include "fiscal/ErroFiscal.h"
#include "fiscal/LimitesCampos.h"
#include "fiscal/RegrasAutorizadora.h"
#include "platform/fiscal/Xml.h"

namespace cte {

namespace {

using frota::fiscal::XmlDocument;
using No = _xmlNode *;

No filho(No pai, const QString &nome)
{
    return XmlDocument::childElement(pai, nome.toUtf8().constData());
}

// Values are trimmed, so whitespace around the text in the XML is dropped.
QString texto(No pai, const QString &nome)
{
    return XmlDocument::text(filho(pai, nome)).trimmed();
}

// Returns `padrao` both when the element is missing and when its text is not an integer; for
// example, "1a" gives the default.
int inteiro(No pai, const QString &nome, int padrao = 0)
{
    bool ok = false;
    const int n = texto(pai, nome).toInt(&ok);
    return ok ? n : padrao;
}

// An absent or unparsable amount becomes a zero Currency, the same as an explicit 0.00;
// valorOpcional is used where that difference matters.
frota::Currency valor(No pai, const QString &nome)
{
    return frota::Currency::parse(texto(pai, nome)).value_or(frota::Currency());
}

// Returns nullopt only when the element is missing; a present but unparsable text still gives
// zero.
std::optional<frota::Currency> valorOpcional(No pai, const QString &nome)
{
    if (!filho(pai, nome))
        return std::nullopt;
    return valor(pai, nome);
}

// "2024-01-31T10:00:00-03:00": the local date-time as written; the offset into *fuso.
QDateTime dataHora(const QString &t, QString *fuso = nullptr)
{
    // The first 19 characters hold the date and time without offset and are parsed as they stand,
    // which keeps the issuer's clock reading. *fuso is left untouched when no offset follows.
    const QDateTime local = QDateTime::fromString(t.left(19), Qt::ISODate);
    if (fuso && t.size() > 19)
        *fuso = t.mid(19);
    return local;
}

// A null node yields a default address, so a party without its address element still loads.
CTeEndereco endereco(No e)
{
    CTeEndereco a;
    if (!e)
        return a;
    a.xLgr = texto(e, QStringLiteral("xLgr"));
    a.nro = texto(e, QStringLiteral("nro"));
    a.xCpl = texto(e, QStringLiteral("xCpl"));
    a.xBairro = texto(e, QStringLiteral("xBairro"));
    a.cMun = inteiro(e, QStringLiteral("cMun"));
    a.xMun = texto(e, QStringLiteral("xMun"));
    a.CEP = texto(e, QStringLiteral("CEP"));
    a.UF = texto(e, QStringLiteral("UF"));
    a.cPais = inteiro(e, QStringLiteral("cPais"));
    a.xPais = texto(e, QStringLiteral("xPais"));
    return a;
}

CTeParte parte(No p, const QString &elementoEndereco)
{
    CTeParte x;
    x.CNPJ = texto(p, QStringLiteral("CNPJ"));
    x.CPF = texto(p, QStringLiteral("CPF"));
    x.IE = texto(p, QStringLiteral("IE"));
    x.xNome = texto(p, QStringLiteral("xNome"));
    x.xFant = texto(p, QStringLiteral("xFant"));
    x.fone = texto(p, QStringLiteral("fone"));
    x.email = texto(p, QStringLiteral("email"));
    No e = filho(p, elementoEndereco);
    x.ender = endereco(e);
    if (x.fone.isEmpty() && e)
        x.fone = texto(e, QStringLiteral("fone"));   // the issuer's phone sits in its address
    return x;
}

// Storing dhEmi's offset in d.fusoHorario here is what lerProtocolo later uses to express
// dhRecbto.
void lerIde(No ide, CTeDocumento &d)
{
    CTeIde &i = d.ide;
    i.cUF = inteiro(ide, QStringLiteral("cUF"));
    i.cCT = texto(ide, QStringLiteral("cCT"));
    i.CFOP = inteiro(ide, QStringLiteral("CFOP"));
    i.natOp = texto(ide, QStringLiteral("natOp"));
    i.mod = inteiro(ide, QStringLiteral("mod"));
    i.serie = inteiro(ide, QStringLiteral("serie"));
    i.nCT = inteiro(ide, QStringLiteral("nCT"));
    i.dhEmi = dataHora(texto(ide, QStringLiteral("dhEmi")), &d.fusoHorario);
    // Missing or non-numeric tpImp, tpEmis and indIEToma default to 1 and tpAmb to 2; the other
    // codes default to 0.
    i.tpImp = inteiro(ide, QStringLiteral("tpImp"), 1);
    i.tpEmis = inteiro(ide, QStringLiteral("tpEmis"), 1);
    i.cDV = inteiro(ide, QStringLiteral("cDV"));
    i.tpAmb = inteiro(ide, QStringLiteral("tpAmb"), 2);
    i.tpCTe = inteiro(ide, QStringLiteral("tpCTe"));
    i.procEmi = inteiro(ide, QStringLiteral("procEmi"));
    i.verProc = texto(ide, QStringLiteral("verProc"));
    i.cMunEnv = inteiro(ide, QStringLiteral("cMunEnv"));
    i.xMunEnv = texto(ide, QStringLiteral("xMunEnv"));
    i.UFEnv = texto(ide, QStringLiteral("UFEnv"));
    i.modal = texto(ide, QStringLiteral("modal"));
    i.tpServ = inteiro(ide, QStringLiteral("tpServ"));
    i.cMunIni = inteiro(ide, QStringLiteral("cMunIni"));
    i.xMunIni = texto(ide, QStringLiteral("xMunIni"));
    i.UFIni = texto(ide, QStringLiteral("UFIni"));
    i.cMunFim = inteiro(ide, QStringLiteral("cMunFim"));
    i.xMunFim = texto(ide, QStringLiteral("xMunFim"));
    i.UFFim = texto(ide, QStringLiteral("UFFim"));
    i.retira = inteiro(ide, QStringLiteral("retira"));
    i.xDetRetira = texto(ide, QStringLiteral("xDetRetira"));
    i.indIEToma = inteiro(ide, QStringLiteral("indIEToma"), 1);
    // toma3 is tried first. In toma4 a missing toma code still means 4, and the party is loaded
    // with its enderToma address.
    if (No t3 = filho(ide, QStringLiteral("toma3"))) {
        i.toma = inteiro(t3, QStringLiteral("toma"));
    } else if (No t4 = filho(ide, QStringLiteral("toma4"))) {
        i.toma = inteiro(t4, QStringLiteral("toma"), 4);
        i.toma4 = parte(t4, QStringLiteral("enderToma"));
    }
}

// With no compl element the target is left as it was.
void lerCompl(No c, CTeCompl &x)
{
    if (!c)
        return;
    x.xCaracAd = texto(c, QStringLiteral("xCaracAd"));
    x.xCaracSer = texto(c, QStringLiteral("xCaracSer"));
    x.xEmi = texto(c, QStringLiteral("xEmi"));
    No entrega = filho(c, QStringLiteral("Entrega"));
    // The flag is true when Entrega is absent or holds both semData and semHora, the only form
    // escreverCTe writes back; any other delivery form sets it false.
    x.entregaSemDataSemHora = !entrega || (filho(entrega, QStringLiteral("semData")) && filho(entrega, QStringLiteral("semHora")));
    x.origCalc = texto(c, QStringLiteral("origCalc"));
    x.destCalc = texto(c, QStringLiteral("destCalc"));
    x.xObs = texto(c, QStringLiteral("xObs"));
}

void lerImposto(No imp, CTeImposto &x)
{
    if (!imp)
        return;
    x.vTotTrib = valorOpcional(imp, QStringLiteral("vTotTrib"));
    x.infAdFisco = texto(imp, QStringLiteral("infAdFisco"));
    No icms = filho(imp, QStringLiteral("ICMS"));
    // Only the first child of ICMS is taken as the tax group.
    const std::vector<No> grupos = XmlDocument::childElements(icms);
    if (grupos.empty())
        return;
    No g = grupos.front();
    static const std::pair<const char *, CTeICMS::Grupo> nomes[] = {
        {"ICMS00", CTeICMS::Grupo::ICMS00}, {"ICMS20", CTeICMS::Grupo::ICMS20}, {"ICMS45", CTeICMS::Grupo::ICMS45},
        {"ICMS60", CTeICMS::Grupo::ICMS60}, {"ICMS90", CTeICMS::Grupo::ICMS90}, {"ICMSSN", CTeICMS::Grupo::ICMSSN},
    };
    // A group name outside the table leaves the stored grupo unchanged.
    for (const auto &[nome, grupo] : nomes) {
        if (XmlDocument::localName(g) == QLatin1String(nome))
            x.ICMS.grupo = grupo;
    }
    // Every amount is read whatever the group, so amounts the group lacks come out as zero; indSN
    // defaults to 1.
    x.ICMS.CST = texto(g, QStringLiteral("CST"));
    x.ICMS.pRedBC = valor(g, QStringLiteral("pRedBC"));
    x.ICMS.vBC = valor(g, QStringLiteral("vBC"));
    x.ICMS.pICMS = valor(g, QStringLiteral("pICMS"));
    x.ICMS.vICMS = valor(g, QStringLiteral("vICMS"));
    x.ICMS.vBCSTRet = valor(g, QStringLiteral("vBCSTRet"));
    x.ICMS.vICMSSTRet = valor(g, QStringLiteral("vICMSSTRet"));
    x.ICMS.pICMSSTRet = valor(g, QStringLiteral("pICMSSTRet"));
    x.ICMS.vCred = valor(g, QStringLiteral("vCred"));
    x.ICMS.indSN = inteiro(g, QStringLiteral("indSN"), 1);
}

void lerNormal(No norm, CTeDocumento &d)
{
    if (!norm)
        return;
    if (No carga = filho(norm, QStringLiteral("infCarga"))) {
        d.infCarga.vCarga = valor(carga, QStringLiteral("vCarga"));
        d.infCarga.proPred = texto(carga, QStringLiteral("proPred"));
        d.infCarga.xOutCat = texto(carga, QStringLiteral("xOutCat"));
        for (No q : XmlDocument::childElements(carga, QStringLiteral("infQ")))
            d.infCarga.infQ.push_back({texto(q, QStringLiteral("cUnid")), texto(q, QStringLiteral("tpMed")),
                                       valor(q, QStringLiteral("qCarga"))});
        // vCargaAverb stays empty when absent, unlike vCarga, which becomes zero.
        d.infCarga.vCargaAverb = valorOpcional(carga, QStringLiteral("vCargaAverb"));
    }
    for (No nfe : XmlDocument::childElements(filho(norm, QStringLiteral("infDoc")), QStringLiteral("infNFe")))
        d.infNFe.push_back(texto(nfe, QStringLiteral("chave")));
    // rodo is located under infModal with findElement, not with the direct-child lookup used
    // elsewhere.
    if (No rodo = XmlDocument::findElement(filho(norm, QStringLiteral("infModal")), QStringLiteral("rodo")))
        d.rodo.RNTRC = texto(rodo, QStringLiteral("RNTRC"));
    if (No cobr = filho(norm, QStringLiteral("cobr"))) {
        // A missing vDesc reads as zero, and escreverCTe omits it because it writes vDesc only
        // above zero.
        if (No fat = filho(cobr, QStringLiteral("fat")))
            d.cobr.fat = CTeFatura{texto(fat, QStringLiteral("nFat")), valor(fat, QStringLiteral("vOrig")),
                                   valor(fat, QStringLiteral("vDesc")), valor(fat, QStringLiteral("vLiq"))};
        // A missing or malformed dVenc gives an invalid QDate, which the writer skips.
        for (No dup : XmlDocument::childElements(cobr, QStringLiteral("dup")))
            d.cobr.dup.push_back({texto(dup, QStringLiteral("nDup")),
                                  QDate::fromString(texto(dup, QStringLiteral("dVenc")), Qt::ISODate),
                                  valor(dup, QStringLiteral("vDup"))});
    }
}

// Must run after lerIde, because it converts dhRecbto with d.fusoHorario, which lerIde fills from
// dhEmi.
void lerProtocolo(No infProt, CTeDocumento &d)
{
    CTeProtocolo p;
    p.tpAmb = inteiro(infProt, QStringLiteral("tpAmb"));
    p.verAplic = texto(infProt, QStringLiteral("verAplic"));
    p.chCTe = texto(infProt, QStringLiteral("chCTe"));
    // The authorizer's time in the issuer's zone (that of dhEmi), as the DACTE prints it.
    p.dhRecbto = regras::noFuso(texto(infProt, QStringLiteral("dhRecbto")), d.fusoHorario);
    p.nProt = texto(infProt, QStringLiteral("nProt"));
    p.digVal = texto(infProt, QStringLiteral("digVal"));
    p.cStat = inteiro(infProt, QStringLiteral("cStat"));
    p.xMotivo = texto(infProt, QStringLiteral("xMotivo"));
    d.protocolo = p;
}

} // namespace

CTeDocumento lerCTe(const QByteArray &xml)
{
    // Puts one prefix on each rejection, naming the input as not a CT-e. The lambda returns the
    // error, and each call site throws it.
    const auto recusar = [](const QString &porque) {
        return ErroFiscal(QStringLiteral("O XML informado não é um CT-e: %1").arg(porque));
    };
    QString erro;
    const XmlDocument doc = XmlDocument::parse(xml, &erro);
    if (doc.isNull())
        throw recusar(erro);
    // A nonempty result names a field over its limit and is thrown as it is, without the
    // not-a-CT-e prefix.
    if (const QString campo = CampoFiscalForaDoLimite(doc, QStringLiteral("CT-e")); !campo.isEmpty())
        throw ErroFiscal(campo);
    No raiz = doc.root();
    const QString nomeRaiz = XmlDocument::localName(raiz);
    No cteNo = nullptr;
    No infProt = nullptr;
    // Only a cteProc root supplies infProt. For a root that is neither cteProc nor CTe, cteNo
    // stays null and the infCte check below rejects the document.
    if (nomeRaiz == QLatin1String("cteProc")) {
        cteNo = filho(raiz, QStringLiteral("CTe"));
        infProt = filho(filho(raiz, QStringLiteral("protCTe")), QStringLiteral("infProt"));
    } else if (nomeRaiz == QLatin1String("CTe")) {
        cteNo = raiz;
    }
    No inf = filho(cteNo, QStringLiteral("infCte"));
    if (!inf)
        throw recusar(QStringLiteral("o documento é <%1>, sem o grupo infCte.").arg(nomeRaiz));
    // The key is taken from the Id attribute, not from the protocol's chCTe, and must be "CTe"
    // followed by exactly 44 digits.
    static const QRegularExpression id(QStringLiteral("^CTe([0-9]{44})$"));
    const auto m = id.match(XmlDocument::attribute(inf, QStringLiteral("Id")));
    if (!m.hasMatch())
        throw recusar(QStringLiteral("a chave de acesso (Id de infCte) não tem 44 dígitos."));
    No ide = filho(inf, QStringLiteral("ide"));
    // A missing ide or mod reads as 0, so it is rejected here as well.
    if (inteiro(ide, QStringLiteral("mod")) != 57)
        throw recusar(QStringLiteral("o modelo não é 57."));

    CTeDocumento d;
    d.versao = XmlDocument::attribute(inf, QStringLiteral("versao"));
    d.chave = m.captured(1);
    lerIde(ide, d);
    lerCompl(filho(inf, QStringLiteral("compl")), d.complemento);
    No emitNo = filho(inf, QStringLiteral("emit"));
    d.emitente = parte(emitNo, QStringLiteral("enderEmit"));
    // CRT defaults to 3 when missing or non-numeric.
    d.CRT = inteiro(emitNo, QStringLiteral("CRT"), 3);
    if (No rem = filho(inf, QStringLiteral("rem")))
        d.rem = parte(rem, QStringLiteral("enderReme"));
    if (No dest = filho(inf, QStringLiteral("dest")))
        d.dest = parte(dest, QStringLiteral("enderDest"));
    if (No vPrest = filho(inf, QStringLiteral("vPrest"))) {
        d.vPrest.vTPrest = valor(vPrest, QStringLiteral("vTPrest"));
        d.vPrest.vRec = valor(vPrest, QStringLiteral("vRec"));
        for (No c : XmlDocument::childElements(vPrest, QStringLiteral("Comp")))
            d.vPrest.Comp.push_back({texto(c, QStringLiteral("xNome")), valor(c, QStringLiteral("vComp"))});
    }
    lerImposto(filho(inf, QStringLiteral("imp")), d.imp);
    lerNormal(filho(inf, QStringLiteral("infCTeNorm")), d);
    if (No resp = filho(inf, QStringLiteral("infRespTec")))
        d.infRespTec = CTeRespTec{texto(resp, QStringLiteral("CNPJ")),   texto(resp, QStringLiteral("xContato")),
                                  texto(resp, QStringLiteral("email")),  texto(resp, QStringLiteral("fone")),
                                  texto(resp, QStringLiteral("idCSRT")), QString(),
                                  texto(resp, QStringLiteral("hashCSRT"))};
    // qrCodCTe is read from infCTeSupl, which sits beside infCte under the CTe element.
    d.qrCodCTe = texto(filho(cteNo, QStringLiteral("infCTeSupl")), QStringLiteral("qrCodCTe"));
    // A bare CTe root has no infProt, so its protocol is left unset.
    if (infProt)
        lerProtocolo(infProt, d);
    return d;
}

} // namespace cte
