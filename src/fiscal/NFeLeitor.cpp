/*
 * Turns the text of an NF-e or NFC-e into an NFeLida. lerArquivoNFe reads a size-capped regular
 * file and passes the bytes to lerNFe, which parses them, checks the field limits and runs a fresh
 * Leitor. Leitor::ler finds the NFe element, takes the key from the infNFe Id and then visits ide,
 * emit, dest, autXML, det, total, transp, cobr, pag, infAdic, exporta, infNFeSupl and protNFe in
 * that order. Each handler fills both the NFeFonte and the as-written copies in the one member r.
 * protocolo needs the offset that ide stores in fonte.fusoHorario, so ide must run first.
 */
#include "fiscal/NFeLeitor.h"

#include <QFile>

#include "core/ArquivoRegular.h"
#include "fiscal/ErroFiscal.h"
#include "fiscal/LimitesCampos.h"
#include "fiscal/RegrasAutorizadora.h"
#include "platform/fiscal/Xml.h"

using frota::Currency;
using frota::fiscal::XmlDocument;

namespace {

using No = _xmlNode *;

No filho(No no, const char *nome)
{
    return XmlDocument::childElement(no, nome);
}

QString nomeDe(No no)
{
    return XmlDocument::localName(no);
}

// f(c) for each child element c of that name, in order.
template<typename F>
void paraCada(No pai, const char *nome, F &&f)
{
    for (No c : XmlDocument::childElements(pai, QLatin1String(nome)))
        f(c);
}

// The NFeLida under construction lives in r, and every handler writes into it. ler moves r out at
// its end, so lerNFe builds a new temporary Leitor for each document.
class Leitor {
public:
    NFeLida ler(const XmlDocument &doc);

private:
    QString texto(No pai, const char *nome) const { return XmlDocument::text(filho(pai, nome)); }
    bool tem(No pai, const char *nome) const { return filho(pai, nome) != nullptr; }
    // An absent element gives a default Currency. An element that is present but does not parse
    // after trimming throws, and the message names the element and the trimmed text.
    Currency valor(No pai, const char *nome) const
    {
        No n = filho(pai, nome);
        if (!n)
            return Currency();
        const QString t = XmlDocument::text(n).trimmed();
        const auto v = Currency::parse(t);
        if (!v)
            throw ErroFiscal(QStringLiteral("Valor inválido em %1 da NF-e: \"%2\".").arg(QLatin1String(nome), t));
        return *v;
    }
    // An absent element gives padrao. A present one must hold a whole qint64 after trimming, so an
    // empty element or "12.5" throws instead of falling back to padrao.
    qint64 inteiro(No pai, const char *nome, qint64 padrao = 0) const
    {
        No n = filho(pai, nome);
        if (!n)
            return padrao;
        const QString t = XmlDocument::text(n).trimmed();
        bool ok = false;
        const qint64 v = t.toLongLong(&ok);
        if (!ok)
            throw ErroFiscal(QStringLiteral("Número inválido em %1 da NF-e: \"%2\".").arg(QLatin1String(nome), t));
        return v;
    }
    // "2025-11-10T10:00:00-03:00": the local date-time and its offset.
    static QDateTime dataHora(const QString &t, QString *fuso)
    {
        const QString s = t.trimmed();
        const QDateTime local = QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        if (!local.isValid())
            throw ErroFiscal(QStringLiteral("Data e hora inválida na NF-e: \"%1\".").arg(s));
        if (fuso)
            *fuso = s.mid(19);
        return local;
    }

    void ide(No n);
    void emitente(No n);
    void destinatario(No n);
    void item(No n);
    void icms(No n, NFeItem &it);
    void ipi(No n, NFeItem &it);
    void pisCofins(No n, NFeItem &it, bool pis);
    void total(No n);
    void transporte(No n);
    void cobranca(No n);
    void pagamento(No n);
    void protocolo(No n);

    NFeLida r;
};

NFeLida Leitor::ler(const XmlDocument &doc)
{
    No raiz = doc.root();
    // The root is either NFe itself or a wrapper such as nfeProc, in which case findElement
    // searches below the root.
    No nfe = nomeDe(raiz) == QLatin1String("NFe") ? raiz : XmlDocument::findElement(raiz, QStringLiteral("NFe"));
    if (!nfe)
        throw ErroFiscal(QStringLiteral("O XML não contém uma NF-e (elemento NFe)."));
    No inf = filho(nfe, "infNFe");
    if (!inf)
        throw ErroFiscal(QStringLiteral("O XML não contém uma NF-e (elemento infNFe)."));
    r.id = XmlDocument::attribute(inf, QStringLiteral("Id"));
    // The "NFe" prefix is optional here. Only the length of 44 is checked, not that the characters
    // are digits or that the check digit is right.
    r.chave = r.id.startsWith(QLatin1String("NFe")) ? r.id.mid(3) : r.id;
    if (r.chave.size() != 44)
        throw ErroFiscal(QStringLiteral("A chave de acesso da NF-e é inválida: \"%1\".").arg(r.id));
    // Only a Signature that is a direct child of NFe counts.
    r.assinada = tem(nfe, "Signature");

    NFeFonte &f = r.fonte;
    // This is set before dest is read so that a document without dest or enderDest still has a
    // country. destinatario uses the same 1058 when cPais is absent.
    f.nota.CPAIS = 1058;
    // ide and emitente throw when their group is missing, because both test for null. The dest
    // group is optional and is skipped when absent.
    ide(filho(inf, "ide"));
    emitente(filho(inf, "emit"));
    if (No d = filho(inf, "dest"))
        destinatario(d);
    paraCada(inf, "autXML", [&](No a) {
        // Each autXML contributes its CNPJ, or its CPF when there is no CNPJ. A group with neither
        // adds an empty entry.
        f.autorizados.push_back(tem(a, "CNPJ") ? texto(a, "CNPJ") : texto(a, "CPF"));
    });
    paraCada(inf, "det", [&](No d) { item(d); });
    // A total without ICMSTot passes null, and total returns at once on null.
    if (No t = filho(inf, "total"))
        total(filho(t, "ICMSTot"));
    if (No t = filho(inf, "transp"))
        transporte(t);
    if (No c = filho(inf, "cobr"))
        cobranca(c);
    if (No p = filho(inf, "pag"))
        pagamento(p);
    if (No a = filho(inf, "infAdic")) {
        r.infAdFisco = texto(a, "infAdFisco");
        r.infCpl = texto(a, "infCpl");
        // The as-written copies and the NFeFonte fields hold the same text.
        f.nota.NFOBS = r.infAdFisco;
        f.nota.INFOCOMPLEM = r.infCpl;
    }
    if (No x = filho(inf, "exporta")) {
        f.nota.UFSAIDAP = texto(x, "UFSaidaPais");
        f.nota.LOCEXPORT = texto(x, "xLocExporta");
        f.nota.LOCDESPAC = texto(x, "xLocDespacho");
    }
    if (No s = filho(nfe, "infNFeSupl")) {
        r.qrCode = texto(s, "qrCode");
        r.urlChave = texto(s, "urlChave");
        // The base URL is the part of the QR code text before "?p=". Without that marker the whole
        // text is kept.
        const qsizetype p = r.qrCode.indexOf(QLatin1String("?p="));
        f.urlQRCode = p >= 0 ? r.qrCode.left(p) : r.qrCode;
        f.urlChave = r.urlChave;
    }
    // The search starts at the root, so the protocol is found when the NFe is wrapped together
    // with its protNFe. This call runs after ide, whose offset protocolo relies on.
    if (No prot = XmlDocument::findElement(raiz, QStringLiteral("protNFe")))
        protocolo(prot);
    return std::move(r);
}

void Leitor::ide(No n)
{
    if (!n)
        throw ErroFiscal(QStringLiteral("A NF-e não tem o grupo ide."));
    NFeFonte &f = r.fonte;
    f.emitente.CODEST = int(inteiro(n, "cUF"));
    // The random code cNF is kept as an int in NCHAVE.
    f.nota.NCHAVE = int(inteiro(n, "cNF"));
    f.nota.NATUREZA = texto(n, "natOp");
    f.modelo = int(inteiro(n, "mod"));
    f.serie = int(inteiro(n, "serie"));
    f.numero = int(inteiro(n, "nNF"));
    r.dhEmi = texto(n, "dhEmi");
    f.nota.DATFAT = dataHora(r.dhEmi, &f.fusoHorario);
    r.dhEmiLocal = f.nota.DATFAT;
    r.dhSaiEnt = texto(n, "dhSaiEnt");
    if (!r.dhSaiEnt.isEmpty())
        f.nota.NFDATA = dataHora(r.dhSaiEnt, nullptr);
    // When tpNF is absent it counts as 1. A value of 0 gives "E", and any other value gives "S".
    r.tpNF = int(inteiro(n, "tpNF", 1));
    f.nota.ENTSAI = r.tpNF == 0 ? QStringLiteral("E") : QStringLiteral("S");
    f.emitente.CODCID = int(inteiro(n, "cMunFG"));
    r.tpEmis = texto(n, "tpEmis");
    r.tpAmb = int(inteiro(n, "tpAmb", 2));
    // AMBIENTE becomes 1 only for homologation (tpAmb 2). Every other value, including 1, gives 0.
    f.emitente.AMBIENTE = r.tpAmb == 2 ? 1 : 0;
    // finNFe is shifted down by one, so 1 to 4 become 0 to 3. An absent finNFe therefore gives 0.
    f.nota.FINEMISS = int(inteiro(n, "finNFe", 1)) - 1;
    // TIPONF is 1 for a key, 2 for refNF, 3 for refNFP and 4 for refECF, which puts nECF in NRO.
    // Any other kind of NFref returns from the lambda and is not added.
    paraCada(n, "NFref", [&](No ref) {
        NFeReferencia x;
        if (tem(ref, "refNFe")) {
            x.TIPONF = 1;
            x.CHAVE = texto(ref, "refNFe");
        } else if (No g = filho(ref, "refNF")) {
            x.TIPONF = 2;
            x.UF = texto(g, "cUF");
            x.AAMM = texto(g, "AAMM");
            x.CNPJ = texto(g, "CNPJ");
            x.NFMOD = texto(g, "mod");
            x.NFSERIE = texto(g, "serie");
            x.NRO = int(inteiro(g, "nNF"));
        } else if (No g = filho(ref, "refNFP")) {
            x.TIPONF = 3;
            x.UF = texto(g, "cUF");
            x.AAMM = texto(g, "AAMM");
            x.CNPJ = tem(g, "CNPJ") ? texto(g, "CNPJ") : texto(g, "CPF");
            x.INSCEST = texto(g, "IE");
            x.NFMOD = texto(g, "mod");
            x.NFSERIE = texto(g, "serie");
            x.NRO = int(inteiro(g, "nNF"));
        } else if (No g = filho(ref, "refECF")) {
            x.TIPONF = 4;
            x.NRO = int(inteiro(g, "nECF"));
            x.NCOO = int(inteiro(g, "nCOO"));
        } else {
            return;
        }
        f.referencias.push_back(x);
    });
}

void Leitor::emitente(No n)
{
    if (!n)
        throw ErroFiscal(QStringLiteral("A NF-e não tem o grupo emit."));
    NFeEmitente &e = r.fonte.emitente;
    e.EMPCNPJ = tem(n, "CNPJ") ? texto(n, "CNPJ") : texto(n, "CPF");
    e.EMPNOME = texto(n, "xNome");
    e.EMPFANTASIA = texto(n, "xFant");
    if (No end = filho(n, "enderEmit")) {
        e.EMPENDERECO = texto(end, "xLgr");
        e.NUMERO = texto(end, "nro");
        e.EMPBAIRRO = texto(end, "xBairro");
        e.EMPCIDADE = texto(end, "xMun");
        e.UF = texto(end, "UF");
        e.EMPCEP = texto(end, "CEP");
        e.EMPFONE1 = texto(end, "fone");
    }
    e.EMPIE = texto(n, "IE");
    e.ISNCMUNIC = texto(n, "IM");
    e.CNAE = int(inteiro(n, "CNAE"));
    r.crt = texto(n, "CRT");
    // CRT "3" gives REGIMET 3. Any other text, including an absent CRT, gives 1.
    e.REGIMET = r.crt == QLatin1String("3") ? 3 : 1;
}

void Leitor::destinatario(No n)
{
    NFeCabecalho &c = r.fonte.nota;
    // idEstrangeiro takes precedence, then CNPJ, then CPF, all in the same field.
    if (tem(n, "idEstrangeiro"))
        c.NFCNPJCPF = texto(n, "idEstrangeiro");
    else
        c.NFCNPJCPF = tem(n, "CNPJ") ? texto(n, "CNPJ") : texto(n, "CPF");
    c.NFNOME = texto(n, "xNome");
    if (No end = filho(n, "enderDest")) {
        c.NFENDERECO = texto(end, "xLgr");
        c.NFNUMERO = texto(end, "nro");
        c.NFCOMPLENTO = texto(end, "xCpl");
        c.NFBAIRRO = texto(end, "xBairro");
        c.NFUF = texto(end, "UF");
        c.CPAIS = int(inteiro(end, "cPais", 1058));
        c.DESPAIS = texto(end, "xPais");
        c.NFFONE = texto(end, "fone");
        c.NFCEP = texto(end, "CEP");
        // For UF "EX" the city name goes to NFCIDADE and cMun is never read. For any other UF,
        // cMun must be numeric when present and the name goes to MUNICIPIO.
        if (c.NFUF == QLatin1String("EX")) {
            c.NFCIDADE = texto(end, "xMun");
        } else {
            c.NFMUNICIPIO = int(inteiro(end, "cMun"));
            c.MUNICIPIO = texto(end, "xMun");
        }
    }
    c.NFIESTPROD = texto(n, "IE");
    c.SURFRAMA = texto(n, "ISUF");
    c.EMAIL = texto(n, "email");
}

void Leitor::item(No n)
{
    NFeItem it;
    No p = filho(n, "prod");
    if (!p)
        throw ErroFiscal(QStringLiteral("Item sem o grupo prod na NF-e."));
    const QString cProd = texto(p, "cProd");
    r.cProdItens.push_back(cProd);
    // A code that is not a whole number, such as "12A", gives ITEM 0.
    it.ITEM = cProd.trimmed().toInt();
    const QString ean = texto(p, "cEAN");
    // The literal "SEM GTIN" is stored as an empty bar code.
    it.CODBARRA = ean == QLatin1String("SEM GTIN") ? QString() : ean;
    it.DESCRI = texto(p, "xProd");
    it.NCM = texto(p, "NCM");
    it.NFCEST = texto(p, "CEST");
    it.EXTIPI = texto(p, "EXTIPI");
    it.CFOP = texto(p, "CFOP");
    it.NFUNID = texto(p, "uCom");
    it.NFQUANT = valor(p, "qCom");
    it.NFVALUN = valor(p, "vUnCom");
    // vProd does not go into the item. It is kept per det, in order, in vProdItens.
    r.vProdItens.push_back(valor(p, "vProd"));
    const QString uTrib = texto(p, "uTrib");
    // A tributary unit equal to the commercial unit is stored empty.
    it.UNIDTRIB = uTrib == it.NFUNID ? QString() : uTrib;
    it.FRETE = valor(p, "vFrete");
    it.SEGURO = valor(p, "vSeg");
    it.NFVALDESC = valor(p, "vDesc");
    it.VALOUTDES = valor(p, "vOutro");
    it.NROPEDIDO = texto(p, "xPed");
    it.NROITEMPED = texto(p, "nItemPed");
    if (No comb = filho(p, "comb")) {
        it.CODANP = texto(comb, "cProdANP");
        it.DESCANP = texto(comb, "descANP");
    }
    if (No imp = filho(n, "imposto")) {
        // Each tax group holds a single variant child, such as ICMS00 or PISAliq, and
        // firstChildElement takes it. The handlers return on null when that child is missing.
        if (No g = filho(imp, "ICMS"))
            icms(XmlDocument::firstChildElement(g), it);
        if (No g = filho(imp, "IPI"))
            ipi(g, it);
        if (No g = filho(imp, "PIS"))
            pisCofins(XmlDocument::firstChildElement(g), it, true);
        if (No g = filho(imp, "COFINS"))
            pisCofins(XmlDocument::firstChildElement(g), it, false);
    }
    it.INFADICIONAL = texto(n, "infAdProd");
    r.fonte.itens.push_back(std::move(it));
}

void Leitor::icms(No g, NFeItem &it)
{
    if (!g)
        return;
    it.ORIGSTICM = int(inteiro(g, "orig"));
    // CSOSN is used when present, otherwise CST, and both go into the same field.
    it.STICMS = tem(g, "CSOSN") ? texto(g, "CSOSN") : texto(g, "CST");
    // When absent, modBC defaults to 3 and modBCST defaults to 4.
    it.TIPCBCICM = int(inteiro(g, "modBC", 3));
    it.REDICMS = valor(g, "pRedBC");
    it.BASEICMS = valor(g, "vBC");
    it.NFICMS = valor(g, "pICMS");
    it.NFVALICMS = valor(g, "vICMS");
    it.TIPCBCICMST = int(inteiro(g, "modBCST", 4));
    it.IVA = valor(g, "pMVAST");
    it.REDCBST = valor(g, "pRedBCST");
    it.BASEICMST = valor(g, "vBCST");
    it.ALICMSST = valor(g, "pICMSST");
    it.NFVALICMST = valor(g, "vICMSST");
    it.ICMSCREDS = valor(g, "pCredSN");
    it.ICMSVCRED = valor(g, "vCredICMSSN");
}

void Leitor::ipi(No g, NFeItem &it)
{
    it.CODENQUAD = texto(g, "cEnq");
    // When neither IPITrib nor IPINT is present, STIPI stays empty.
    if (No t = filho(g, "IPITrib")) {
        it.STIPI = texto(t, "CST");
        it.BASEIPI = valor(t, "vBC");
        it.NFIPI = valor(t, "pIPI");
        it.NFVALIPI = valor(t, "vIPI");
    } else if (No t = filho(g, "IPINT")) {
        it.STIPI = texto(t, "CST");
    }
}

void Leitor::pisCofins(No g, NFeItem &it, bool pis)
{
    if (!g)
        return;
    (pis ? it.NFSTPIS : it.NFSTCOFINS) = texto(g, "CST");
    Currency &base = pis ? it.PISBASCAL : it.COFINSBASCAL;
    Currency &aliq = pis ? it.PISALIQ : it.COFINSALIQ;
    Currency &val = pis ? it.PISVAL : it.COFINSVAL;
    // The per-quantity form (qBCProd, vAliqProd) is stored in the same base and rate fields as the
    // percentage form (vBC, pPIS/pCOFINS).
    if (tem(g, "qBCProd")) {
        base = valor(g, "qBCProd");
        aliq = valor(g, "vAliqProd");
    } else {
        base = valor(g, "vBC");
        aliq = valor(g, pis ? "pPIS" : "pCOFINS");
    }
    val = valor(g, pis ? "vPIS" : "vCOFINS");
}

void Leitor::total(No n)
{
    if (!n)
        return;
    NFeTotaisLidos &t = r.totais;
    t.vBC = valor(n, "vBC");
    t.vICMS = valor(n, "vICMS");
    t.vICMSDeson = valor(n, "vICMSDeson");
    t.vFCP = valor(n, "vFCP");
    t.vBCST = valor(n, "vBCST");
    t.vST = valor(n, "vST");
    t.vProd = valor(n, "vProd");
    t.vFrete = valor(n, "vFrete");
    t.vSeg = valor(n, "vSeg");
    t.vDesc = valor(n, "vDesc");
    t.vII = valor(n, "vII");
    t.vIPI = valor(n, "vIPI");
    t.vPIS = valor(n, "vPIS");
    t.vCOFINS = valor(n, "vCOFINS");
    t.vOutro = valor(n, "vOutro");
    t.vNF = valor(n, "vNF");
    t.vTotTrib = valor(n, "vTotTrib");
    // The invoice total in the NFeFonte is taken from vNF as written.
    r.fonte.nota.NFVALTOTAL = t.vNF;
}

void Leitor::transporte(No n)
{
    NFeCabecalho &c = r.fonte.nota;
    NFeTransporte &tr = r.fonte.transporte;
    r.modFrete = texto(n, "modFrete");
    c.NFFRETCIFFOB = r.modFrete;
    if (No t = filho(n, "transporta")) {
        // existe becomes true when any of transporta, retTransp, veicTransp or reboque is present.
        // The vol group alone does not set it.
        tr.existe = true;
        tr.DOCUME = tem(t, "CNPJ") ? texto(t, "CNPJ") : texto(t, "CPF");
        tr.TRANOM = texto(t, "xNome");
        tr.ISNCEST = texto(t, "IE");
        tr.ENDERE = texto(t, "xEnder");
        tr.MUNICIPIO = texto(t, "xMun");
        tr.ESTADO = texto(t, "UF");
    }
    if (No t = filho(n, "retTransp")) {
        tr.existe = true;
        tr.VSRICM = valor(t, "vServ");
        tr.BCRICM = valor(t, "vBCRet");
        tr.ALRICM = valor(t, "pICMSRet");
        tr.VLRICM = valor(t, "vICMSRet");
        tr.TRCFOP = texto(t, "CFOP");
        tr.MUNICM = int(inteiro(t, "cMunFG"));
    }
    if (No t = filho(n, "veicTransp")) {
        tr.existe = true;
        tr.PALVEI = texto(t, "placa");
        tr.UFPVEI = texto(t, "UF");
    }
    if (No t = filho(n, "reboque")) {
        tr.existe = true;
        tr.PALREB = texto(t, "placa");
        tr.UFPREB = texto(t, "UF");
    }
    // Only the first vol is read. qVol must be a whole number and is stored as a Currency.
    if (No v = filho(n, "vol")) {
        c.NFQUATVOL = Currency::fromInt(inteiro(v, "qVol"));
        c.ESPECIE = texto(v, "esp");
        c.MARCA = texto(v, "marca");
        c.PESOL = valor(v, "pesoL");
        c.PESOB = valor(v, "pesoB");
    }
}

void Leitor::cobranca(No n)
{
    // The mere presence of cobr sets the indicator to "P", even with no dup. Instalments are
    // numbered from 1 in document order.
    r.fonte.indicadorPagamento = QStringLiteral("P");
    int parcela = 0;
    paraCada(n, "dup", [&](No d) {
        NFeParcela p;
        p.PARCEL = ++parcela;
        p.NFVAL = valor(d, "vDup");
        const QString venc = texto(d, "dVenc");
        // An empty dVenc leaves NFVENC at its default. A text in another format gives an invalid
        // QDate without raising an error.
        if (!venc.isEmpty())
            p.NFVENC = QDate::fromString(venc, QStringLiteral("yyyy-MM-dd"));
        r.fonte.parcelas.push_back(p);
    });
}

// The payment kind (FORMA_PAGTO.TITINT) that gives each payment type.
QString tipoDoPagamento(const QString &tPag)
{
    // The lookup is linear. Every tPag not in the table, including "90" and "99", maps to "O".
    static const struct {
        const char *tPag, *tipo;
    } tabela[] = {{"01", "A"}, {"02", "H"}, {"03", "C"}, {"04", "E"}, {"05", "D"}, {"14", "T"}, {"17", "B"}};
    for (const auto &t : tabela)
        if (tPag == QLatin1String(t.tPag))
            return QString::fromLatin1(t.tipo);
    return QStringLiteral("O");   // any other kind is written as 99
}

void Leitor::pagamento(No n)
{
    paraCada(n, "detPag", [&](No d) {
        NFePagamentoLido p;
        p.indPag = texto(d, "indPag");
        p.tPag = texto(d, "tPag");
        p.xPag = texto(d, "xPag");
        p.vPag = valor(d, "vPag");
        r.pagamentos.push_back(p);
    });
    r.vTroco = valor(n, "vTroco");
    // A first payment with indPag "1" also sets "P", in the same way as cobranca does.
    if (!r.pagamentos.empty() && r.pagamentos.front().indPag == QLatin1String("1"))
        r.fonte.indicadorPagamento = QStringLiteral("P");
    // The writer's stand-in for no instalments: one payment "without payment" of nothing.
    if (r.pagamentos.size() == 1 && r.pagamentos.front().tPag == QLatin1String("90") && r.pagamentos.front().vPag == Currency())
        return;
    // A lone detPag with tPag "90" and a zero vPag has already returned above, leaving
    // fonte.pagamentos empty. In every case the read payments stay in r.pagamentos.
    for (const NFePagamentoLido &p : r.pagamentos)
        r.fonte.pagamentos.push_back({tipoDoPagamento(p.tPag), p.vPag});
}

void Leitor::protocolo(No n)
{
    // Without infProt the protocol keeps existe false and all its texts empty.
    No inf = filho(n, "infProt");
    if (!inf)
        return;
    NFeProtocolo &p = r.protocolo;
    p.existe = true;
    p.tpAmb = texto(inf, "tpAmb");
    p.verAplic = texto(inf, "verAplic");
    p.chNFe = texto(inf, "chNFe");
    p.dhRecbto = texto(inf, "dhRecbto");
    // The authorizer's time, printed in the issuer's zone (that of dhEmi).
    if (!p.dhRecbto.isEmpty()) {
        dataHora(p.dhRecbto, nullptr);   // refuses a text that is no date-time
        p.dhRecbtoLocal = regras::noFuso(p.dhRecbto, r.fonte.fusoHorario);
    }
    p.nProt = texto(inf, "nProt");
    p.digVal = texto(inf, "digVal");
    p.cStat = texto(inf, "cStat");
    p.xMotivo = texto(inf, "xMotivo");
}

} // namespace

NFeLida lerNFe(const QByteArray &xml)
{
    QString erro;
    const XmlDocument doc = XmlDocument::parse(xml, &erro);
    if (doc.isNull())
        throw ErroFiscal(QStringLiteral("O XML da NF-e não pôde ser lido: %1").arg(erro));
    // The field-limit check runs over the whole parsed document before any value is read. A
    // non-empty result is the message that is thrown.
    if (const QString campo = CampoFiscalForaDoLimite(doc, QStringLiteral("NF-e")); !campo.isEmpty())
        throw ErroFiscal(campo);
    return Leitor().ler(doc);
}

NFeLida lerArquivoNFe(const QString &caminho)
{
    QString erro;
    // A non-empty erro is what signals failure here. kMaxBytes caps how much of the file is
    // accepted.
    const QByteArray xml = frota::lerArquivoRegular(caminho, XmlDocument::kMaxBytes, &erro);
    if (!erro.isEmpty())
        throw ErroFiscal(QStringLiteral("O XML da NF-e não pôde ser lido: %1").arg(erro));
    return lerNFe(xml);
}
