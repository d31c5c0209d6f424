/*
 * Serializes a CTeDocumento into the CT-e XML tree, in the schema's element order. An Escrita
 * wraps the XML builder, remembers the path of open elements and cuts free texts to their field
 * maximum, recording each cut. Each free function writes one group through it and must leave opens
 * and closes balanced. escreverCTe validates first, then calls the group writers in order and
 * hands back the cut messages with the finished document. chaveAcesso and digitoVerificador build
 * the 44-digit key apart from the writer.
 */
#include "fiscal/CTeGerador.h"

#include "fiscal/ErroFiscal.h"
#include "fiscal/NFeGerador.h"
#include "platform/fiscal/XmlBuilder.h"

using frota::Currency;
using frota::fiscal::XmlBuilder;

namespace cte {

namespace {

// Zero-pads on the left to at least `largura` digits and never truncates: numero(5, 2) gives "05",
// and numero(123, 2) gives "123".
QByteArray numero(qint64 v, int largura = 1)
{
    return QByteArray::number(v).rightJustified(largura, '0');
}

// The document in schema order.
class Escrita {
public:
    // Passes the root name and the CT-e namespace to the builder. m_abertos starts empty, so the
    // root never appears in a cut message's path.
    explicit Escrita(const char *raiz) : m_b(raiz, Namespace) {}

    // Each abrir must be matched by one fechar. The builder's open element and the last entry of
    // m_abertos move together, and the paths in cut messages depend on them staying paired.
    void abrir(const char *nome)
    {
        m_b.open(nome);
        m_abertos << QString::fromLatin1(nome);
    }
    void fechar()
    {
        m_b.close();
        m_abertos.removeLast();
    }
    void atributo(const char *nome, const QByteArray &valor) { m_b.attribute(nome, valor); }
    void campo(const char *nome, const QByteArray &valor) { m_b.element(nome, valor); }
    void campo(const char *nome, const QString &valor) { m_b.element(nome, valor.toUtf8()); }
    void opcional(const char *nome, const QString &valor)
    {
        if (!valor.isEmpty())
            campo(nome, valor);
    }
    // A free text as the schema's TString takes it, of at most `maximo` characters (a longer
    // one is cut there and named in `encurtados`); left out when nothing remains.
    void texto(const char *nome, const QString &valor, int maximo) { opcional(nome, caber(nome, valor, maximo)); }
    // A free text that must be there.
    void textoObrigatorio(const char *nome, const QString &valor, int maximo) { campo(nome, caber(nome, valor, maximo)); }
    void valor(const char *nome, Currency v, int casas = 2) { campo(nome, nfe::decimal(v, casas)); }
    void inteiro(const char *nome, qint64 v, int largura = 1) { campo(nome, numero(v, largura)); }
    frota::fiscal::XmlDocument take() { return m_b.take(); }

    // Filled by caber in the order the texts are written; escreverCTe copies it out at the end.
    QStringList encurtados;   // one message for each text cut to its maximum

private:
    // The text goes through nfe::textoFiscal before the limit is applied, so the limit counts the
    // cleaned text. The path drops a leading infCte, so a cut xObs inside compl is reported as
    // "compl/xObs" with its limit of 2000.
    QString caber(const char *nome, const QString &valor, int maximo)
    {
        QString limpo = nfe::textoFiscal(valor);
        if (nfe::cortarTexto(limpo, maximo)) {
            QStringList caminho = m_abertos.mid(m_abertos.value(0) == QLatin1String("infCte") ? 1 : 0);
            caminho << QString::fromLatin1(nome);
            encurtados << QStringLiteral("O campo %1 passava de %2 caracteres e foi encurtado.")
                              .arg(caminho.join(QLatin1Char('/')))
                              .arg(maximo);
        }
        return limpo;
    }

    XmlBuilder m_b;
    QStringList m_abertos;    // the open elements below the root, outermost first
};

// CPF wins when both documents are filled.
void documentoParte(Escrita &e, const CTeParte &p)
{
    // A party without a document writes an empty CNPJ, which the schema takes (TCnpjOpc).
    if (!p.CPF.isEmpty())
        e.campo("CPF", p.CPF);
    else
        e.campo("CNPJ", p.CNPJ);
}

// The issuer's address (enderEmit) takes a street of 60 characters, the parties' of 255.
void endereco(Escrita &e, const char *nome, const CTeEndereco &d, bool comPais)
{
    e.abrir(nome);
    e.textoObrigatorio("xLgr", d.xLgr, comPais ? 255 : 60);
    e.textoObrigatorio("nro", d.nro, 60);
    e.texto("xCpl", d.xCpl, 60);
    e.textoObrigatorio("xBairro", d.xBairro, 60);
    e.inteiro("cMun", d.cMun, 7);
    e.textoObrigatorio("xMun", d.xMun, 60);
    e.opcional("CEP", d.CEP);
    e.campo("UF", d.UF);
    if (comPais && d.cPais != 0) {
        e.inteiro("cPais", d.cPais, 4);
        e.texto("xPais", d.xPais, 60);
    }
}

// dhEmi is formatted by nfe::dataHoraUtc from the issue time, the document's stored offset and the
// issuer's UF.
void ide(Escrita &e, const CTeDocumento &d)
{
    const CTeIde &i = d.ide;
    e.abrir("ide");
    e.inteiro("cUF", i.cUF, 2);
    e.campo("cCT", i.cCT);
    e.inteiro("CFOP", i.CFOP, 4);
    e.textoObrigatorio("natOp", i.natOp, 60);
    e.inteiro("mod", i.mod, 2);
    e.inteiro("serie", i.serie);
    e.inteiro("nCT", i.nCT);
    e.campo("dhEmi", nfe::dataHoraUtc(i.dhEmi, d.fusoHorario, d.emitente.ender.UF));
    e.inteiro("tpImp", i.tpImp);
    e.inteiro("tpEmis", i.tpEmis);
    e.inteiro("cDV", i.cDV);
    e.inteiro("tpAmb", i.tpAmb);
    e.inteiro("tpCTe", i.tpCTe);
    e.inteiro("procEmi", i.procEmi);
    e.campo("verProc", i.verProc);
    e.inteiro("cMunEnv", i.cMunEnv, 7);
    e.textoObrigatorio("xMunEnv", i.xMunEnv, 60);
    e.campo("UFEnv", i.UFEnv);
    e.campo("modal", i.modal);
    e.inteiro("tpServ", i.tpServ);
    e.inteiro("cMunIni", i.cMunIni, 7);
    e.textoObrigatorio("xMunIni", i.xMunIni, 60);
    e.campo("UFIni", i.UFIni);
    e.inteiro("cMunFim", i.cMunFim, 7);
    e.textoObrigatorio("xMunFim", i.xMunFim, 60);
    e.campo("UFFim", i.UFFim);
    e.inteiro("retira", i.retira);
    e.texto("xDetRetira", i.xDetRetira, 160);
    e.inteiro("indIEToma", i.indIEToma);
    // toma4 is written only when toma is 4 and the party is present; otherwise toma3 carries toma
    // as stored. The first close ends enderToma, so email lands in toma4 after the address.
    if (i.toma == 4 && i.toma4) {
        const CTeParte &t = *i.toma4;
        e.abrir("toma4");
        e.campo("toma", QByteArray("4"));
        documentoParte(e, t);
        e.opcional("IE", t.IE);
        e.textoObrigatorio("xNome", t.xNome, 60);
        e.texto("xFant", t.xFant, 60);
        e.opcional("fone", t.fone);
        endereco(e, "enderToma", t.ender, true);
        e.fechar();
        e.opcional("email", t.email);
        e.fechar();
    } else {
        e.abrir("toma3");
        e.inteiro("toma", i.toma);
        e.fechar();
    }
    e.fechar();
}

void complemento(Escrita &e, const CTeCompl &c)
{
    e.abrir("compl");
    e.texto("xCaracAd", c.xCaracAd, 15);
    e.texto("xCaracSer", c.xCaracSer, 30);
    e.texto("xEmi", c.xEmi, 20);
    // Delivery is written only in its no-date, no-time form, with tpPer and tpHor both 0. lerCompl
    // sets this flag for that form or when Entrega is absent.
    if (c.entregaSemDataSemHora) {
        e.abrir("Entrega");
        e.abrir("semData");
        e.campo("tpPer", QByteArray("0"));
        e.fechar();
        e.abrir("semHora");
        e.campo("tpHor", QByteArray("0"));
        e.fechar();
        e.fechar();
    }
    e.texto("origCalc", c.origCalc, 40);
    e.texto("destCalc", c.destCalc, 40);
    e.texto("xObs", c.xObs, 2000);
    e.fechar();
}

// The first close ends enderEmit, which endereco left open, so fone is written inside the issuer's
// address. CRT then follows in emit, and the second close ends emit.
void emitente(Escrita &e, const CTeDocumento &d)
{
    const CTeParte &p = d.emitente;
    e.abrir("emit");
    documentoParte(e, p);
    e.opcional("IE", p.IE);
    e.textoObrigatorio("xNome", p.xNome, 60);
    e.texto("xFant", p.xFant, 60);
    endereco(e, "enderEmit", p.ender, false);
    e.opcional("fone", p.fone);
    e.fechar();
    e.inteiro("CRT", d.CRT);
    e.fechar();
}

void remetente(Escrita &e, const CTeParte &p)
{
    e.abrir("rem");
    documentoParte(e, p);
    e.opcional("IE", p.IE);
    e.textoObrigatorio("xNome", p.xNome, 60);
    e.texto("xFant", p.xFant, 60);
    e.opcional("fone", p.fone);
    endereco(e, "enderReme", p.ender, true);
    e.fechar();
    e.opcional("email", p.email);
    e.fechar();
}

void destinatario(Escrita &e, const CTeParte &p)
{
    e.abrir("dest");
    documentoParte(e, p);
    e.opcional("IE", p.IE);
    e.textoObrigatorio("xNome", p.xNome, 60);
    e.opcional("fone", p.fone);
    endereco(e, "enderDest", p.ender, true);
    e.fechar();
    e.opcional("email", p.email);
    e.fechar();
}

// Opens ICMS and the group's element, and closes both at the end. CST is fixed per group except in
// ICMS45, which writes the stored CST; ICMSSN writes CST 90 with indSN. vCred, and pRedBC in
// ICMS90, appear only when above zero.
void icms(Escrita &e, const CTeICMS &i)
{
    e.abrir("ICMS");
    switch (i.grupo) {
    case CTeICMS::Grupo::ICMS00:
        e.abrir("ICMS00");
        e.campo("CST", QByteArray("00"));
        e.valor("vBC", i.vBC);
        e.valor("pICMS", i.pICMS);
        e.valor("vICMS", i.vICMS);
        break;
    case CTeICMS::Grupo::ICMS20:
        e.abrir("ICMS20");
        e.campo("CST", QByteArray("20"));
        e.valor("pRedBC", i.pRedBC);
        e.valor("vBC", i.vBC);
        e.valor("pICMS", i.pICMS);
        e.valor("vICMS", i.vICMS);
        break;
    case CTeICMS::Grupo::ICMS45:
        e.abrir("ICMS45");
        e.campo("CST", i.CST);
        break;
    case CTeICMS::Grupo::ICMS60:
        e.abrir("ICMS60");
        e.campo("CST", QByteArray("60"));
        e.valor("vBCSTRet", i.vBCSTRet);
        e.valor("vICMSSTRet", i.vICMSSTRet);
        e.valor("pICMSSTRet", i.pICMSSTRet);
        if (i.vCred > Currency())
            e.valor("vCred", i.vCred);
        break;
    case CTeICMS::Grupo::ICMS90:
        e.abrir("ICMS90");
        e.campo("CST", QByteArray("90"));
        if (i.pRedBC > Currency())
            e.valor("pRedBC", i.pRedBC);
        e.valor("vBC", i.vBC);
        e.valor("pICMS", i.pICMS);
        e.valor("vICMS", i.vICMS);
        if (i.vCred > Currency())
            e.valor("vCred", i.vCred);
        break;
    case CTeICMS::Grupo::ICMSSN:
        e.abrir("ICMSSN");
        e.campo("CST", QByteArray("90"));
        e.inteiro("indSN", i.indSN);
        break;
    }
    e.fechar();
    e.fechar();
}

void rodo(Escrita &e, const CTeRodo &r)
{
    e.campo("RNTRC", r.RNTRC);
}

// Runs before anything is written, so a missing key or RNTRC raises ErroFiscal and no partial
// document is returned. Only the key's length is checked, not its digits.
void validarChave(const CTeDocumento &d)
{
    if (d.chave.size() != 44)
        throw ErroFiscal(QStringLiteral("O CT-e não tem chave de acesso de 44 dígitos."));
    if (d.rodo.RNTRC.isEmpty())
        throw ErroFiscal(QStringLiteral("O CT-e não tem o RNTRC do transportador."));
}

} // namespace

int digitoVerificador(const QString &chave43)
{
    return nfe::digitoVerificador(chave43);
}

// Concatenates fixed-width fields: 2 (cUF) + 4 (yyMM) + 14 (document) + 2 (mod) + 3 (serie) + 9
// (nCT) + 1 (tpEmis) + 8 (cCT) = 43 characters, then appends the check digit.
QString chaveAcesso(const CTeDocumento &d)
{
    const CTeIde &i = d.ide;
    // An empty CNPJ falls back to the CPF, which is zero-padded to 14 like a CNPJ.
    QString doc = d.emitente.CNPJ.isEmpty() ? d.emitente.CPF : d.emitente.CNPJ;
    QString c43 = QString::number(i.cUF).rightJustified(2, QLatin1Char('0'))
                  + i.dhEmi.date().toString(QStringLiteral("yyMM")) + doc.rightJustified(14, QLatin1Char('0'))
                  + QString::number(i.mod).rightJustified(2, QLatin1Char('0'))
                  + QString::number(i.serie).rightJustified(3, QLatin1Char('0'))
                  + QString::number(i.nCT).rightJustified(9, QLatin1Char('0')) + QString::number(i.tpEmis)
                  + i.cCT.rightJustified(8, QLatin1Char('0'));
    // rightJustified pads but does not truncate, so an overlong part lengthens the string. For
    // example, serie 1000 gives four digits and 44 characters, and an invalid dhEmi gives an empty
    // yyMM and 39 characters. Either way the key is refused rather than misaligned.
    if (c43.size() != 43)
        throw ErroFiscal(QStringLiteral("A chave de acesso do CT-e não pôde ser montada (série %1, número %2).")
                             .arg(i.serie)
                             .arg(i.nCT));
    return c43 + QString::number(digitoVerificador(c43));
}

// Calls the group writers in schema order; moving a call reorders the elements in the output.
frota::fiscal::XmlDocument escreverCTe(const CTeDocumento &d, QStringList *encurtados)
{
    validarChave(d);
    Escrita e("CTe");
    e.abrir("infCte");
    e.atributo("versao", d.versao.toUtf8());
    // The Id attribute comes from d.Id(), not from chaveAcesso.
    e.atributo("Id", d.Id().toUtf8());
    ide(e, d);
    complemento(e, d.complemento);
    emitente(e, d);
    if (d.rem)
        remetente(e, *d.rem);
    if (d.dest)
        destinatario(e, *d.dest);

    e.abrir("vPrest");
    e.valor("vTPrest", d.vPrest.vTPrest);
    e.valor("vRec", d.vPrest.vRec);
    for (const CTeComponente &c : d.vPrest.Comp) {
        e.abrir("Comp");
        e.textoObrigatorio("xNome", c.xNome, 15);
        e.valor("vComp", c.vComp);
        e.fechar();
    }
    e.fechar();

    e.abrir("imp");
    icms(e, d.imp.ICMS);
    // vTotTrib is written whenever the optional holds a value, zero included.
    if (d.imp.vTotTrib)
        e.valor("vTotTrib", *d.imp.vTotTrib);
    e.texto("infAdFisco", d.imp.infAdFisco, 2000);
    e.fechar();

    e.abrir("infCTeNorm");
    e.abrir("infCarga");
    e.valor("vCarga", d.infCarga.vCarga);
    e.textoObrigatorio("proPred", d.infCarga.proPred, 60);
    e.texto("xOutCat", d.infCarga.xOutCat, 30);
    for (const CTeInfQ &q : d.infCarga.infQ) {
        e.abrir("infQ");
        e.campo("cUnid", q.cUnid);
        e.textoObrigatorio("tpMed", q.tpMed, 20);
        e.valor("qCarga", q.qCarga, 4);
        e.fechar();
    }
    if (d.infCarga.vCargaAverb)
        e.valor("vCargaAverb", *d.infCarga.vCargaAverb);
    e.fechar();
    // infDoc appears only when there is at least one NF-e key.
    if (!d.infNFe.empty()) {
        e.abrir("infDoc");
        for (const QString &chave : d.infNFe) {
            e.abrir("infNFe");
            e.campo("chave", chave);
            e.fechar();
        }
        e.fechar();
    }
    e.abrir("infModal");
    // The road modal version is fixed at 4.00, whatever d.versao holds.
    e.atributo("versaoModal", QByteArray("4.00"));
    e.abrir("rodo");
    rodo(e, d.rodo);
    e.fechar();
    e.fechar();
    // cobr appears only with an invoice or at least one installment. Inside it, vDesc appears only
    // when positive and dVenc only when the date is valid.
    if (d.cobr.fat || !d.cobr.dup.empty()) {
        e.abrir("cobr");
        if (d.cobr.fat) {
            const CTeFatura &f = *d.cobr.fat;
            e.abrir("fat");
            e.texto("nFat", f.nFat, 60);
            e.valor("vOrig", f.vOrig);
            if (f.vDesc > Currency())
                e.valor("vDesc", f.vDesc);
            e.valor("vLiq", f.vLiq);
            e.fechar();
        }
        for (const CTeDuplicata &dp : d.cobr.dup) {
            e.abrir("dup");
            e.texto("nDup", dp.nDup, 60);
            if (dp.dVenc.isValid())
                e.campo("dVenc", dp.dVenc.toString(QStringLiteral("yyyy-MM-dd")));
            e.valor("vDup", dp.vDup);
            e.fechar();
        }
        e.fechar();
    }
    e.fechar();   // infCTeNorm

    if (d.infRespTec) {
        e.abrir("infRespTec");
        e.campo("CNPJ", d.infRespTec->CNPJ);
        e.textoObrigatorio("xContato", d.infRespTec->xContato, 60);
        e.campo("email", d.infRespTec->email);
        e.campo("fone", d.infRespTec->fone);
        // idCSRT and hashCSRT are written as a pair or not at all. idCSRT is zero-padded to three
        // characters, so "1" becomes "001".
        if (!d.infRespTec->idCSRT.isEmpty() && !d.infRespTec->hashCSRT.isEmpty()) {
            e.campo("idCSRT", d.infRespTec->idCSRT.rightJustified(3, QLatin1Char('0')));
            e.campo("hashCSRT", d.infRespTec->hashCSRT);
        }
        e.fechar();
    }
    e.fechar();   // infCte

    // Written after infCte is closed, so infCTeSupl sits beside it directly under CTe.
    if (!d.qrCodCTe.isEmpty()) {
        e.abrir("infCTeSupl");
        e.campo("qrCodCTe", d.qrCodCTe);
        e.fechar();
    }
    // Messages are handed back only after the whole document is written, so they cover every cut
    // text; a null pointer discards them.
    if (encurtados)
        *encurtados = e.encurtados;
    return e.take();
}

// Builds a separate document rooted at rodo with the same RNTRC writer, so it matches what
// infModal holds in the full CT-e. It does not run validarChave.
QByteArray xmlRodo(const CTeDocumento &d)
{
    Escrita e("rodo");
    rodo(e, d.rodo);
    return e.take().toByteArray(false);
}

} // namespace cte
