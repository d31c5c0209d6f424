/*
 * Turns a CTeFonte (one source row plus the company's settings) into a CTeDocumento, and raises
 * ErroFiscal at the first value that cannot be converted or is missing. Small helpers normalise
 * phones, CEPs, IEs and CPF/CNPJ and copy a source customer into a CTeParte. The public helpers
 * map the state code, the cargo unit, the taker's IE indicator, the numeric code and the ICMS
 * group. montarCTe fills every group first and computes the access key last, from the finished
 * document; cDV, the CSRT hash and the QR code are all derived from that key.
 */
#include "fiscal/CTeMontagem.h"

#include "Padrao/UFunctions.h"
#include "fiscal/CTeGerador.h"
#include "fiscal/ErroFiscal.h"
#include "fiscal/RegrasAutorizadora.h"

using frota::Currency;

namespace cte {

namespace {

// Phones as TFone takes them: 6 to 14 digits, else left out.
QString fone(const QString &texto)
{
    // The length is checked on the result of SomenteNumeros. Outside 6 to 14 an empty string is
    // returned, so the phone is left out.
    const QString d = SomenteNumeros(texto);
    return d.size() >= 6 && d.size() <= 14 ? d : QString();
}

// CEP of eight digits, else left out.
QString cep(const QString &texto)
{
    const QString d = SomenteNumeros(texto);
    return d.size() == 8 ? d : QString();
}

// IE of a shipper, consignee or taker: digits, "ISENTO", or left out.
QString inscricao(const QString &texto)
{
    // " isento " in any letter case becomes the upper-case "ISENTO". Any other text goes through
    // SomenteNumeros.
    if (texto.trimmed().compare(QStringLiteral("ISENTO"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("ISENTO");
    return SomenteNumeros(texto);
}

void documento(CTeParte &p, const QString &doc)
{
    const QString d = SomenteNumeros(doc);
    // Only exactly 11 digits counts as a CPF. Any other length, including an empty or malformed
    // number, is stored as CNPJ without further checking.
    if (d.size() == 11)
        p.CPF = d;
    else
        p.CNPJ = d;
}

// Every text is trimmed, and a malformed phone or CEP is dropped. Country fields are not set here.
CTeParte parte(const CTeFonteCliente &c)
{
    CTeParte p;
    documento(p, c.Doc);
    p.IE = inscricao(c.IE);
    p.xNome = c.Nome.trimmed();
    p.xFant = c.Fantasia.trimmed();
    p.fone = fone(c.Fone);
    p.email = c.Email.trimmed();
    p.ender.xLgr = c.End.trimmed();
    p.ender.nro = c.Nro.trimmed();
    p.ender.xBairro = c.Bai.trimmed();
    p.ender.cMun = c.cCid;
    p.ender.xMun = c.xCid.trimmed();
    p.ender.CEP = cep(c.Cep);
    p.ender.UF = c.UF.trimmed();
    return p;
}

// toInt runs on the trimmed text, so " 12 " gives 12, while "" or "12a" throws with the field name
// `oque` and the raw text.
int inteiro(const QString &texto, const QString &oque)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    if (!ok)
        throw ErroFiscal(QStringLiteral("O CT-e tem %1 inválido: \"%2\".").arg(oque, texto));
    return n;
}

} // namespace

int codigoUF(const QString &uf)
{
    static const struct {
        const char *uf;
        int codigo;
    } tabela[] = {{"RO", 11}, {"AC", 12}, {"AM", 13}, {"RR", 14}, {"PA", 15}, {"AP", 16}, {"TO", 17},
                  {"MA", 21}, {"PI", 22}, {"CE", 23}, {"RN", 24}, {"PB", 25}, {"PE", 26}, {"AL", 27},
                  {"SE", 28}, {"BA", 29}, {"MG", 31}, {"ES", 32}, {"RJ", 33}, {"SP", 35}, {"PR", 41},
                  {"SC", 42}, {"RS", 43}, {"MS", 50}, {"MT", 51}, {"GO", 52}, {"DF", 53}};
    // The search is trimmed and case-insensitive over the 27 entries, so " sp" gives 35. Any other
    // text gives 0, which montarCTe rejects.
    const QString u = uf.trimmed().toUpper();
    for (const auto &l : tabela)
        if (u == QLatin1String(l.uf))
            return l.codigo;
    return 0;
}

std::optional<CTeInfQ> unidadeCarga(int cteUnid)
{
    // 0→02 Toneladas, 1→01 Kg, 2→03 Caixa, 3→00 Volume, 4→04 Litros. qCarga is left for the
    // caller. Any other value, including -1 for NULL, gives nullopt.
    switch (cteUnid) {
    case 0: return CTeInfQ{QStringLiteral("02"), QStringLiteral("Toneladas"), {}};
    case 1: return CTeInfQ{QStringLiteral("01"), QStringLiteral("Kg"), {}};
    case 2: return CTeInfQ{QStringLiteral("03"), QStringLiteral("Caixa"), {}};
    case 3: return CTeInfQ{QStringLiteral("00"), QStringLiteral("Volume"), {}};
    case 4: return CTeInfQ{QStringLiteral("04"), QStringLiteral("Litros"), {}};
    default: return std::nullopt;
    }
}

int indicadorIE(const QString &ie)
{
    const QString v = ie.trimmed();
    if (v.compare(QStringLiteral("ISENTO"), Qt::CaseInsensitive) == 0)
        return 2;
    // "123.456" gives 1 and "isento" gives 2. Blank text, or text with no digits, gives 9.
    return SomenteNumeros(v).isEmpty() ? 9 : 1;
}

QString codigoNumerico(int nchave, int numero)
{
    // qint64 keeps numero + 20000000 from overflowing int. Examples: nchave 0 and numero 123 give
    // "20000123"; nchave 45 gives "00000045". numero 80000000 gives 100000000 and throws, as does
    // a negative nchave.
    const qint64 c = nchave != 0 ? qint64(nchave) : qint64(numero) + 20000000;
    if (c <= 0 || c > 99999999)
        throw ErroFiscal(QStringLiteral("O código numérico do CT-e (%1) não cabe em oito dígitos.").arg(c));
    return QString::number(c).rightJustified(8, QLatin1Char('0'));
}

CTeICMS grupoICMS(const CTeFonte &f)
{
    CTeICMS i;
    // Any regime other than 3, including the default 0, takes the Simples Nacional group with CST
    // 90 and ignores the source's tax values.
    if (f.REGIMET != 3) {
        i.grupo = CTeICMS::Grupo::ICMSSN;
        i.CST = QStringLiteral("90");
        i.indSN = 1;
        return i;
    }
    // These are copied before the CST is known. The exempt and retained-ST branches below zero
    // them again.
    i.vBC = f.BASEICMS;
    i.pICMS = f.CTEpICMS;
    i.vICMS = f.NFVALICMS;
    // Reduction of the base: the share of the service value left out of it, in percent.
    auto reducao = [&]() {
        // The reduction is zero when the total is not positive or the base is not below it.
        // Example: base 800 and total 1000 give a share of 80, so the reduction is 20.00. If
        // divide yields nothing, the share counts as 0 and the reduction as 100.
        if (f.NFVALTOTAL <= Currency() || f.BASEICMS >= f.NFVALTOTAL)
            return Currency();
        const auto parte = f.BASEICMS.multiply(Currency::fromInt(100)).divide(f.NFVALTOTAL);
        return (Currency::fromInt(100) - parte.value_or(Currency())).rounded(2);
    };
    QString cst = f.CTECSTICMS.trimmed();
    // When CTECSTICMS is NULL the CST is derived in this order: no ICMS → 40, base below the total
    // → 20, base equal to the total → 00, base above it → 90.
    if (cst.isEmpty()) {
        if (f.NFVALICMS <= Currency())
            cst = QStringLiteral("40");
        else if (f.BASEICMS < f.NFVALTOTAL)
            cst = QStringLiteral("20");
        else if (f.BASEICMS == f.NFVALTOTAL)
            cst = QStringLiteral("00");
        else
            cst = QStringLiteral("90");   // a base above the service value: "other"
    }
    i.CST = cst;
    if (cst == QLatin1String("00")) {
        i.grupo = CTeICMS::Grupo::ICMS00;
    } else if (cst == QLatin1String("20")) {
        i.grupo = CTeICMS::Grupo::ICMS20;
        i.pRedBC = reducao();
    } else if (cst == QLatin1String("40") || cst == QLatin1String("41") || cst == QLatin1String("51")) {
        // CST 40, 41 and 51 share one group and carry no base, rate or value.
        i.grupo = CTeICMS::Grupo::ICMS45;
        i.vBC = i.pICMS = i.vICMS = Currency();
    } else if (cst == QLatin1String("60")) {
        // For CST 60 the source's base, rate and value move to the retained-ST fields.
        i.grupo = CTeICMS::Grupo::ICMS60;
        i.vBCSTRet = f.BASEICMS;
        i.pICMSSTRet = f.CTEpICMS;
        i.vICMSSTRet = f.NFVALICMS;
        i.vBC = i.pICMS = i.vICMS = Currency();
    } else if (cst == QLatin1String("90")) {
        i.grupo = CTeICMS::Grupo::ICMS90;
        i.pRedBC = reducao();
    } else {
        // Any other explicit CST, e.g. "10", stops the build.
        throw ErroFiscal(QStringLiteral("Situação tributária do ICMS do CT-e inválida (CTECSTICMS \"%1\"): use 00, 20, "
                                        "40, 41, 51, 60 ou 90.")
                             .arg(cst));
    }
    return i;
}

CTeDocumento montarCTe(const CTeFonte &f)
{
    CTeDocumento d;
    d.fusoHorario = f.fusoHorario;
    CTeIde &i = d.ide;

    // "5.353" becomes 5353. The empty case is checked first so that the message names CODFISCAL
    // instead of the parse failure.
    const QString cfop = SomenteNumeros(f.CODFISCAL);
    if (cfop.isEmpty())
        throw ErroFiscal(QStringLiteral("O CT-e não tem CFOP (CODFISCAL em branco)."));
    i.CFOP = inteiro(cfop, QStringLiteral("CFOP"));
    i.cUF = codigoUF(f.UFEmpresa);
    if (i.cUF == 0)
        throw ErroFiscal(QStringLiteral("UF da empresa inválida para o CT-e: \"%1\".").arg(f.UFEmpresa));
    i.natOp = f.NATUREZA.trimmed();
    i.mod = 57;
    i.serie = inteiro(f.SerieNF, QStringLiteral("série"));
    i.nCT = inteiro(f.NumeroNF, QStringLiteral("número"));
    // The number must fit the nine digits it takes in the key, from 1 to 999999999.
    if (i.nCT <= 0 || i.nCT > 999999999)
        throw ErroFiscal(QStringLiteral("O CT-e tem número inválido: \"%1\".").arg(f.NumeroNF));
    // This uses nCT, so it must follow the range check above.
    i.cCT = codigoNumerico(f.NCHAVE, i.nCT);
    if (!f.NFDATA.isValid())
        throw ErroFiscal(QStringLiteral("O CT-e não tem data de emissão (NFDATA)."));
    i.dhEmi = f.NFDATA;
    i.tpImp = 1;
    i.tpEmis = 1;
    // ambiente 0 gives 1 (production); any other value gives 2.
    i.tpAmb = f.ambiente != 0 ? 2 : 1;
    if (f.FINEMISS == 2)   // the annulment CT-e left the 4.00 layout
        throw ErroFiscal(QStringLiteral("O CT-e de anulação (FINEMISS 2) não existe no leiaute 4.00."));
    // Values outside 0..3, such as -1 for NULL, leave tpCTe as CTeIde initialises it. tpServ and
    // toma below work the same way.
    if (f.FINEMISS >= 0 && f.FINEMISS <= 3)
        i.tpCTe = f.FINEMISS;
    i.procEmi = 0;
    i.verProc = QStringLiteral("3.0");
    // The sending municipality is taken from the start of the service.
    i.cMunEnv = f.CTECcidIni;
    i.xMunEnv = f.CTEXcidIni.trimmed();
    i.UFEnv = f.CTEUFIni.trimmed();
    i.modal = QStringLiteral("01");
    if (f.CTETipSer >= 0 && f.CTETipSer <= 3)
        i.tpServ = f.CTETipSer;
    i.cMunIni = f.CTECcidIni;
    i.xMunIni = f.CTEXcidIni.trimmed();
    i.UFIni = f.CTEUFIni.trimmed();
    i.cMunFim = f.CTECcidFim;
    i.xMunFim = f.CTEXcidFim.trimmed();
    i.UFFim = f.CTEUFFim.trimmed();
    i.retira = 0;
    if (f.CETTipTomador >= 0 && f.CETTipTomador <= 4)
        i.toma = f.CETTipTomador;

    // The taker: the customer of CTECodTomador when there is one, else the party its kind names.
    QString ieTomador;
    // Without a taker customer, toma 0 uses the shipper's IE and toma 3 the consignee's. Toma 1 or
    // 2, or an unset toma, leaves the IE empty, which gives indicator 9.
    if (f.tomador.existe)
        ieTomador = f.tomador.IE;
    else if (i.toma == 0)
        ieTomador = f.remetente.IE;
    else if (i.toma == 3)
        ieTomador = f.destinatario.IE;
    i.indIEToma = indicadorIE(ieTomador);
    // This tests toma after it was assigned above, so a NULL CETTipTomador never reaches this
    // branch.
    if (i.toma == 4) {
        if (!f.tomador.existe)
            throw ErroFiscal(QStringLiteral("O CT-e tem tomador \"outros\" (4) sem o cliente tomador (CTECodTomador)."));
        i.toma4 = parte(f.tomador);
    }

    CTeCompl &c = d.complemento;
    c.xCaracAd = QStringLiteral("Carac Adic");
    c.xCaracSer = QStringLiteral("Carac Adicionais do Serviço");
    c.xEmi = QStringLiteral("Nome do Emitente");
    c.entregaSemDataSemHora = true;
    c.origCalc = f.CTEXcidIni.trimmed();
    c.destCalc = f.CTEXcidFim.trimmed();

    CTeParte &e = d.emitente;
    e.CNPJ = SomenteNumeros(f.EMPCNPJ);
    e.IE = SomenteNumeros(f.EMPIE);
    e.xNome = f.EMPNOME.trimmed();
    e.xFant = f.EMPFANTASIA.trimmed();
    e.ender.xLgr = f.EMPENDERECO.trimmed();
    e.ender.nro = f.NUMERO.trimmed();
    e.ender.xBairro = f.EMPBAIRRO.trimmed();
    e.ender.cMun = f.CODCID;
    e.ender.xMun = f.EMPCIDADE.trimmed();
    e.ender.CEP = cep(f.EMPCEP);
    e.ender.UF = f.UFEmpresa.trimmed();
    e.ender.cPais = 0;
    e.ender.xPais.clear();
    e.fone = fone(f.EMPFONE1);
    // CRT follows the same regime split as grupoICMS: 3 stays 3, anything else becomes 1.
    d.CRT = f.REGIMET == 3 ? 3 : 1;

    if (f.remetente.existe)
        d.rem = parte(f.remetente);
    if (f.destinatario.existe) {
        d.dest = parte(f.destinatario);
        // Only the consignee has its trade name cleared; the shipper keeps its own.
        d.dest->xFant.clear();
    }

    // The whole service value is both the total and the amount to receive.
    d.vPrest.vTPrest = f.NFVALTOTAL;
    d.vPrest.vRec = f.NFVALTOTAL;

    d.imp.ICMS = grupoICMS(f);
    d.imp.infAdFisco = f.MENSTRIB.trimmed();
    d.imp.vTotTrib = f.TOTTRIBUTO;

    d.infCarga.vCarga = f.NFVALPROD;
    d.infCarga.proPred = f.CTEProduo.trimmed();
    d.infCarga.xOutCat = f.ESPECIE.trimmed();
    d.infCarga.vCargaAverb = f.NFVALPROD;
    // Exactly one quantity group is added, carrying NFQUATVOL; an invalid unit stops the build.
    if (auto q = unidadeCarga(f.CTEUnid)) {
        q->qCarga = f.NFQUATVOL;
        d.infCarga.infQ.push_back(*q);
    } else {
        throw ErroFiscal(QStringLiteral("O CT-e tem unidade da carga (CTEUnid) inválida: use 0 a 4."));
    }

    // Blank keys are skipped and the others trimmed; duplicates are kept.
    for (const QString &chave : f.referencias)
        if (!chave.trimmed().isEmpty())
            d.infNFe.push_back(chave.trimmed());

    const QString rntrc = SomenteNumeros(f.RNTRC);
    // The RNTRC must have exactly eight digits after SomenteNumeros.
    if (rntrc.size() != 8)
        throw ErroFiscal(QStringLiteral("O RNTRC do transportador não está configurado (empresa_cte.RNTRC ou frota.ini "
                                        "[CTe] RNTRC, oito dígitos)."));
    d.rodo.RNTRC = rntrc;

    // The invoice number is the CT-e number. Instalments become 001, 002, … in source order, vOrig
    // is their sum, and vLiq equals vOrig.
    if (!f.parcelas.empty()) {
        CTeFatura fat;
        fat.nFat = QString::number(i.nCT);
        for (const CTeFonteParcela &p : f.parcelas) {
            fat.vOrig += p.NFVAL;
            CTeDuplicata dup;
            dup.nDup = QString::number(int(d.cobr.dup.size()) + 1).rightJustified(3, QLatin1Char('0'));
            dup.dVenc = p.NFVENC;
            dup.vDup = p.NFVAL;
            d.cobr.dup.push_back(dup);
        }
        fat.vLiq = fat.vOrig;
        d.cobr.fat = fat;
    }

    d.infRespTec = f.respTec;

    // The key is computed only after every group is filled, because it is built from the finished
    // document. The CSRT hash needs both idCSRT and CSRT.
    d.chave = chaveAcesso(d);
    if (d.infRespTec && !d.infRespTec->idCSRT.isEmpty() && !d.infRespTec->CSRT.isEmpty())
        d.infRespTec->hashCSRT = QString::fromLatin1(regras::hashCSRT(d.infRespTec->CSRT, d.chave));
    // cDV is the last digit of the key.
    i.cDV = d.chave.right(1).toInt();
    // Example: "<url>?chCTe=<44 digits>&tpAmb=2". With no address set, no QR code is produced.
    if (!f.urlQRCode.isEmpty())
        d.qrCodCTe = f.urlQRCode + QStringLiteral("?chCTe=") + d.chave + QStringLiteral("&tpAmb=") + QString::number(i.tpAmb);
    return d;
}

} // namespace cte
