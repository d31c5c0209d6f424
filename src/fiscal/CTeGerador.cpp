#include "fiscal/CTeGerador.h"

#include "fiscal/ErroFiscal.h"
#include "fiscal/NFeGerador.h"
#include "platform/fiscal/XmlBuilder.h"

using frota::Currency;
using frota::fiscal::XmlBuilder;

namespace cte {

namespace {

QByteArray numero(qint64 v, int largura = 1)
{
    return QByteArray::number(v).rightJustified(largura, '0');
}

// The document in schema order.
class Escrita {
public:
    explicit Escrita(const char *raiz) : m_b(raiz, Namespace) {}

    void abrir(const char *nome) { m_b.open(nome); }
    void fechar() { m_b.close(); }
    void atributo(const char *nome, const QByteArray &valor) { m_b.attribute(nome, valor); }
    void campo(const char *nome, const QByteArray &valor) { m_b.element(nome, valor); }
    void campo(const char *nome, const QString &valor) { m_b.element(nome, valor.toUtf8()); }
    void opcional(const char *nome, const QString &valor)
    {
        if (!valor.isEmpty())
            campo(nome, valor);
    }
    // A free text as the schema's TString takes it; left out when nothing remains.
    void texto(const char *nome, const QString &valor) { opcional(nome, nfe::textoFiscal(valor)); }
    // A free text that must be there.
    void textoObrigatorio(const char *nome, const QString &valor) { campo(nome, nfe::textoFiscal(valor)); }
    void valor(const char *nome, Currency v, int casas = 2) { campo(nome, nfe::decimal(v, casas)); }
    void inteiro(const char *nome, qint64 v, int largura = 1) { campo(nome, numero(v, largura)); }
    frota::fiscal::XmlDocument take() { return m_b.take(); }

private:
    XmlBuilder m_b;
};

void documentoParte(Escrita &e, const CTeParte &p)
{
    // A party without a document writes an empty CNPJ, which the schema takes (TCnpjOpc).
    if (!p.CPF.isEmpty())
        e.campo("CPF", p.CPF);
    else
        e.campo("CNPJ", p.CNPJ);
}

void endereco(Escrita &e, const char *nome, const CTeEndereco &d, bool comPais)
{
    e.abrir(nome);
    e.textoObrigatorio("xLgr", d.xLgr);
    e.textoObrigatorio("nro", d.nro);
    e.texto("xCpl", d.xCpl);
    e.textoObrigatorio("xBairro", d.xBairro);
    e.inteiro("cMun", d.cMun, 7);
    e.textoObrigatorio("xMun", d.xMun);
    e.opcional("CEP", d.CEP);
    e.campo("UF", d.UF);
    if (comPais && d.cPais != 0) {
        e.inteiro("cPais", d.cPais, 4);
        e.texto("xPais", d.xPais);
    }
}

void ide(Escrita &e, const CTeDocumento &d)
{
    const CTeIde &i = d.ide;
    e.abrir("ide");
    e.inteiro("cUF", i.cUF, 2);
    e.campo("cCT", i.cCT);
    e.inteiro("CFOP", i.CFOP, 4);
    e.textoObrigatorio("natOp", i.natOp);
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
    e.textoObrigatorio("xMunEnv", i.xMunEnv);
    e.campo("UFEnv", i.UFEnv);
    e.campo("modal", i.modal);
    e.inteiro("tpServ", i.tpServ);
    e.inteiro("cMunIni", i.cMunIni, 7);
    e.textoObrigatorio("xMunIni", i.xMunIni);
    e.campo("UFIni", i.UFIni);
    e.inteiro("cMunFim", i.cMunFim, 7);
    e.textoObrigatorio("xMunFim", i.xMunFim);
    e.campo("UFFim", i.UFFim);
    e.inteiro("retira", i.retira);
    e.texto("xDetRetira", i.xDetRetira);
    e.inteiro("indIEToma", i.indIEToma);
    if (i.toma == 4 && i.toma4) {
        const CTeParte &t = *i.toma4;
        e.abrir("toma4");
        e.campo("toma", QByteArray("4"));
        documentoParte(e, t);
        e.opcional("IE", t.IE);
        e.textoObrigatorio("xNome", t.xNome);
        e.texto("xFant", t.xFant);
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
    e.texto("xCaracAd", c.xCaracAd);
    e.texto("xCaracSer", c.xCaracSer);
    e.texto("xEmi", c.xEmi);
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
    e.texto("origCalc", c.origCalc);
    e.texto("destCalc", c.destCalc);
    e.texto("xObs", c.xObs);
    e.fechar();
}

void emitente(Escrita &e, const CTeDocumento &d)
{
    const CTeParte &p = d.emitente;
    e.abrir("emit");
    documentoParte(e, p);
    e.opcional("IE", p.IE);
    e.textoObrigatorio("xNome", p.xNome);
    e.texto("xFant", p.xFant);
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
    e.textoObrigatorio("xNome", p.xNome);
    e.texto("xFant", p.xFant);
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
    e.textoObrigatorio("xNome", p.xNome);
    e.opcional("fone", p.fone);
    endereco(e, "enderDest", p.ender, true);
    e.fechar();
    e.opcional("email", p.email);
    e.fechar();
}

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

QString chaveAcesso(const CTeDocumento &d)
{
    const CTeIde &i = d.ide;
    QString doc = d.emitente.CNPJ.isEmpty() ? d.emitente.CPF : d.emitente.CNPJ;
    QString c43 = QString::number(i.cUF).rightJustified(2, QLatin1Char('0'))
                  + i.dhEmi.date().toString(QStringLiteral("yyMM")) + doc.rightJustified(14, QLatin1Char('0'))
                  + QString::number(i.mod).rightJustified(2, QLatin1Char('0'))
                  + QString::number(i.serie).rightJustified(3, QLatin1Char('0'))
                  + QString::number(i.nCT).rightJustified(9, QLatin1Char('0')) + QString::number(i.tpEmis)
                  + i.cCT.rightJustified(8, QLatin1Char('0'));
    if (c43.size() != 43)
        throw ErroFiscal(QStringLiteral("A chave de acesso do CT-e não pôde ser montada (série %1, número %2).")
                             .arg(i.serie)
                             .arg(i.nCT));
    return c43 + QString::number(digitoVerificador(c43));
}

frota::fiscal::XmlDocument escreverCTe(const CTeDocumento &d)
{
    validarChave(d);
    Escrita e("CTe");
    e.abrir("infCte");
    e.atributo("versao", d.versao.toUtf8());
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
        e.textoObrigatorio("xNome", c.xNome);
        e.valor("vComp", c.vComp);
        e.fechar();
    }
    e.fechar();

    e.abrir("imp");
    icms(e, d.imp.ICMS);
    if (d.imp.vTotTrib)
        e.valor("vTotTrib", *d.imp.vTotTrib);
    e.texto("infAdFisco", d.imp.infAdFisco);
    e.fechar();

    e.abrir("infCTeNorm");
    e.abrir("infCarga");
    e.valor("vCarga", d.infCarga.vCarga);
    e.textoObrigatorio("proPred", d.infCarga.proPred);
    e.texto("xOutCat", d.infCarga.xOutCat);
    for (const CTeInfQ &q : d.infCarga.infQ) {
        e.abrir("infQ");
        e.campo("cUnid", q.cUnid);
        e.textoObrigatorio("tpMed", q.tpMed);
        e.valor("qCarga", q.qCarga, 4);
        e.fechar();
    }
    if (d.infCarga.vCargaAverb)
        e.valor("vCargaAverb", *d.infCarga.vCargaAverb);
    e.fechar();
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
    e.atributo("versaoModal", QByteArray("4.00"));
    e.abrir("rodo");
    rodo(e, d.rodo);
    e.fechar();
    e.fechar();
    if (d.cobr.fat || !d.cobr.dup.empty()) {
        e.abrir("cobr");
        if (d.cobr.fat) {
            const CTeFatura &f = *d.cobr.fat;
            e.abrir("fat");
            e.texto("nFat", f.nFat);
            e.valor("vOrig", f.vOrig);
            if (f.vDesc > Currency())
                e.valor("vDesc", f.vDesc);
            e.valor("vLiq", f.vLiq);
            e.fechar();
        }
        for (const CTeDuplicata &dp : d.cobr.dup) {
            e.abrir("dup");
            e.texto("nDup", dp.nDup);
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
        e.textoObrigatorio("xContato", d.infRespTec->xContato);
        e.campo("email", d.infRespTec->email);
        e.campo("fone", d.infRespTec->fone);
        if (!d.infRespTec->idCSRT.isEmpty() && !d.infRespTec->hashCSRT.isEmpty()) {
            e.campo("idCSRT", d.infRespTec->idCSRT.rightJustified(3, QLatin1Char('0')));
            e.campo("hashCSRT", d.infRespTec->hashCSRT);
        }
        e.fechar();
    }
    e.fechar();   // infCte

    if (!d.qrCodCTe.isEmpty()) {
        e.abrir("infCTeSupl");
        e.campo("qrCodCTe", d.qrCodCTe);
        e.fechar();
    }
    return e.take();
}

QByteArray xmlRodo(const CTeDocumento &d)
{
    Escrita e("rodo");
    rodo(e, d.rodo);
    return e.take().toByteArray(false);
}

} // namespace cte
