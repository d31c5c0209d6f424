// notafiscalenviar: one NF-e or NFC-e from the invoice tables to the authorizer and back.
//
//   settings -> rows -> document -> signature and schema (twice at most) -> a stored nfeProc
//   checked (conferirGuardado: one that fails stops here) -> consultation by key
//   -> outcome by the authorizer's status:
//        authorised (100, 150)    NOTA_FISCAL NFIMP/VALIDSN/CANCELADA S/S/N, the nfeProc kept;
//                                 authorised by this call's send: the DANFE printed
//        cancelled (101, 151, 155) NFIMP S, CANCELADA S; never sent
//        denied (110, 205, 301-303) recorded (XML, status); never sent again
//        any other                sent when EnviarNF is set, else NFIMP N, VALIDSN N
//   -> stored XML, outputs, electronic-document record.
// Each answer is checked before it is acted upon (NFeServicos, RespostaAutorizadora.h): one
// that is not the service's, not about this document or an authorisation of other content
// writes nothing and leaves "Resposta inesperada da autorizadora: ..." in MensagemRetorno.
// The answers become one Desfecho each; one place (aplicarDesfecho) turns it into writes,
// through the writers both issues share (UDMS1_Gravacao.cpp). Every statement takes its values
// as bound parameters.

#include "fiscal/UDMS1.h"

#include <QFileInfo>

#include "Padrao/UDM1.h"
#include "Padrao/UFunctions.h"
#include "fiscal/NFeFonte.h"
#include "fiscal/NFeGerador.h"
#include "fiscal/RegrasAutorizadora.h"
#include "fiscal/RespostaAutorizadora.h"
#include "fiscal/TextoBanco.h"
#include "platform/db/DbError.h"
#include "platform/fiscal/EndpointTable.h"
#include "platform/fiscal/SchemaValidator.h"
#include "platform/fiscal/Xml.h"
#include "platform/fiscal/XmlSigner.h"
#include "reports/UDMPrint.h"

using frota::fiscal::XmlDocument;

// Gathers everything gerarNFe needs into one NFeFonte. It takes the issuer and
// responsible-technician data from this object's settings, then reads the header, items, payment
// indicator, referred documents, authorised CNPJs, transport, payments and instalments, and for an
// NFC-e the QR-code and key-consultation addresses. A missing header row throws ErroFiscal. A
// database failure leaves as the query's own exception, and notafiscalenviar turns a DbError into
// an ErroFiscal naming the invoice.
NFeFonte TDMS1::lerFonte(const ChaveDocumento &chave)
{
    const int empresa = chave.empresa;
    const int numero = chave.numero;
    NFeFonte f;
    // Only the text "65" gives model 65; "55", an empty text or anything else gives 55. The header
    // and item queries still bind ModeloNF itself as text.
    f.modelo = ModeloNF == QLatin1String("65") ? 65 : 55;
    f.numero = numero;
    // A series that is not a number reads as 0 here; notafiscalenviar has already refused such a
    // series or one outside 0..999 before calling.
    f.serie = SerieNF.trimmed().toInt();
    f.fusoHorario = ACBrNFe1.FusoHorario;
    // Without a responsible technician, f.respTec stays default-constructed.
    if (temRespTec())
        f.respTec = NFeRespTec{RespTecCNPJ, RespTecContato, RespTecEmail, RespTecFone, RespTecIdCSRT, RespTecCSRT};
    NFeEmitente &e = f.emitente;
    e.EMPCNPJ = EMPCNPJ;
    e.EMPIE = EMPIE;
    e.EMPNOME = EMPNOME;
    e.EMPFANTASIA = EMPFANTASIA;
    e.EMPFONE1 = EMPFONE1;
    e.EMPCEP = EMPCEP;
    e.EMPENDERECO = EMPENDERECO;
    e.NUMERO = NUMERO;
    e.EMPBAIRRO = EMPBAIRRO;
    e.EMPCIDADE = EMPCIDADE;
    e.ISNCMUNIC = ISNCMUNIC;
    e.UF = ACBrNFe1.WebServices.UF;
    e.CODEST = CODEST;
    e.CODCID = CODCID;
    e.CNAE = CNAE;
    e.REGIMET = REGIMET;
    e.AMBIENTE = NumeroAmbiente;

    // Header.
    {
        // The braces end the guard's life at the close of this block, so the header read has its
        // own connection and query apart from the items and the later lookups.
        frota::db::DisconnectGuard desligar(ADOCNotaFiscal);
        frota::db::Query &q = ADOQNotaFiscal;
        q.clear();
        q.add(QStringLiteral(
            "select NF,EMPCODIGO,TERMI,NATUREZA,MODELO,SERIE,FINEMISS,ENTSAI,CLIECODIGO,NFTRANSTORT,USUCOD,NFDATA,DATFAT,"
            "NFOBS,INFOCOMPLEM,NFCEP,NFUF,NFENDERECO,NFBAIRRO,NFFONE,NFCNPJCPF,NFIESTPROD,NFFISIJUR,NFIMP,ESPECIE,MARCA,"
            "PALCA,CAIREC,TITREC,PEDIDOSN,CMOEDA,OUTRADESP,NFBASESUBS,NFVALSUBS,VALSEGURO,NFQUATITEN,NFQUATVOL,NFVALPROD,"
            "NFVALICMS,NFVALIPI,NFVALDESC,NFFRETCIFFOB,NFFRETVAL,BASEICMS,BASEIPI,PESOB,PESOL,VALSER,VALISS,NFVALTOTAL,"
            "SURFRAMA,PAGAMENTO,EMAIL,NFMUNICIPIO,NFNUMERO,NFCOMPLENTO,NFINSENTOICMS,NFNOME,VALPIS,VALCOFINS,CANCELADA,"
            "VALCREDICM,VRETPIS,VRETCOFINS,BCPIS,BCCOFINS,CODFISCAL,TOTTRIBUTO,MENSTRIB,PERTRIB,INFOCOMPLEM2,CPAIS,"
            "NFCIDADE,UFSAIDAP,LOCEMBARQ,LOCEXPORT,LOCDESPAC,NCHAVE,TOTVIPIDEVOL,MUNICIPIO,DESPAIS"));
        q.add(QStringLiteral("from NOTA_FISCAL"));
        // The left joins keep the invoice row even when its municipality or country code has no
        // match.
        q.add(QStringLiteral("left join MUNICIPIOS ON CODIGO=NFMUNICIPIO"));
        q.add(QStringLiteral("left join CADASTRO_PAIS ON CPAIS=CODPAIS "));
        q.add(QStringLiteral("Where "));
        q.add(QStringLiteral("EMPCODIGO = :EMP and"));
        q.add(QStringLiteral("NF = :NFE and"));
        q.add(QStringLiteral("MODELO= :MOD and"));
        q.add(QStringLiteral("SERIE =:SER"));
        // Company and number come from chave, but model and series are bound from ModeloNF and
        // SerieNF as text; the later lookups take all four through chave.ligar.
        q.bind(QStringLiteral("EMP"), empresa);
        q.bind(QStringLiteral("NFE"), numero);
        q.bind(QStringLiteral("MOD"), ModeloNF);
        q.bind(QStringLiteral("SER"), SerieNF);
        q.open();
        // The ErroFiscal thrown here is not a DbError, so it reaches notafiscalenviar's outer
        // handler and becomes MensagemRetorno as it stands.
        if (q.eof())
            throw ErroFiscal(QStringLiteral("A nota fiscal %1 (empresa %2, modelo %3, série %4) não existe.")
                                 .arg(numero)
                                 .arg(empresa)
                                 .arg(ModeloNF, SerieNF));
        NFeCabecalho &n = f.nota;
        // Shorthands that read a named column of the current row as text or as currency.
        const auto s = [&q](const char *c) { return q.asString(QLatin1String(c)); };
        const auto v = [&q](const char *c) { return q.asCurrency(QLatin1String(c)); };
        n.NATUREZA = s("NATUREZA");
        n.ENTSAI = s("ENTSAI");
        n.NFOBS = s("NFOBS");
        n.INFOCOMPLEM = s("INFOCOMPLEM");
        n.INFOCOMPLEM2 = s("INFOCOMPLEM2");
        n.MENSTRIB = s("MENSTRIB");
        n.FINEMISS = q.asInteger(QStringLiteral("FINEMISS"));
        // The invoice's date-times are of this machine's clock; the document has them on the
        // issuer's (on a server in UTC, 13:00 is written 10:00-03:00 for São Paulo).
        const QTimeZone fuso = regras::fusoDoEmitente(ACBrNFe1.FusoHorario, ACBrNFe1.WebServices.UF);
        // A null date stays an invalid QDateTime rather than passing through the time-zone
        // conversion.
        n.NFDATA = q.isNull(QStringLiteral("NFDATA"))
                       ? QDateTime()
                       : regras::daMaquinaParaOFuso(q.asDateTime(QStringLiteral("NFDATA")), fuso);
        n.DATFAT = q.isNull(QStringLiteral("DATFAT"))
                       ? QDateTime()
                       : regras::daMaquinaParaOFuso(q.asDateTime(QStringLiteral("DATFAT")), fuso);
        n.NFCEP = s("NFCEP");
        n.NFUF = s("NFUF");
        n.NFENDERECO = s("NFENDERECO");
        n.NFBAIRRO = s("NFBAIRRO");
        n.NFFONE = s("NFFONE");
        n.NFCNPJCPF = s("NFCNPJCPF");
        n.NFIESTPROD = s("NFIESTPROD");
        n.NFNUMERO = s("NFNUMERO");
        n.NFCOMPLENTO = s("NFCOMPLENTO");
        n.NFNOME = s("NFNOME");
        n.EMAIL = s("EMAIL");
        n.SURFRAMA = s("SURFRAMA");
        n.NFCIDADE = s("NFCIDADE");
        n.MUNICIPIO = s("MUNICIPIO");
        n.DESPAIS = s("DESPAIS");
        n.NFMUNICIPIO = q.asInteger(QStringLiteral("NFMUNICIPIO"));
        n.CPAIS = q.asInteger(QStringLiteral("CPAIS"));
        n.UFSAIDAP = s("UFSAIDAP");
        n.LOCEXPORT = s("LOCEXPORT");
        n.LOCEMBARQ = s("LOCEMBARQ");
        n.LOCDESPAC = s("LOCDESPAC");
        n.NFFRETCIFFOB = s("NFFRETCIFFOB");
        n.ESPECIE = s("ESPECIE");
        n.MARCA = s("MARCA");
        n.NFQUATVOL = v("NFQUATVOL");
        n.PESOL = v("PESOL");
        n.PESOB = v("PESOB");
        n.NFVALTOTAL = v("NFVALTOTAL");
        n.NCHAVE = q.asInteger(QStringLiteral("NCHAVE"));
        q.close();
    }

    // Items.
    {
        // The items use a second connection and query of their own, scoped like the header's.
        frota::db::DisconnectGuard desligar(ADOCNotaFiscalProd);
        frota::db::Query &q = ADOQNFProEnv;
        q.clear();
        q.add(QStringLiteral(
            "select ITEM,NFQUANT,NFVALUN,NFICMS,NFIPI,NFVALICMS,NFVALIPI,NFVALDESC,NFVALTOT,NFUNID,BASEICMS,BASEIPI,PESOB,"
            "PESOL,REDICMS,CODBARRA,DESCRI,TIPCBCICM,IVA,REDCBST,ALICMSST,STICMS,STIPI,CLAENQUAD,CODENQUAD,TIPALIQ,"
            "REDBCIPI,ORIGSTICM,TIPCBCICMST,INFADICIONAL,CFOP,NCM,EXTIPI,GENERO,FRETE,SEGURO,BASEICMST,NFVALICMST,NFSTPIS,"
            "NFSTCOFINS,PISVAL,PISBASCAL,PISALIQ,COFINSVAL,COFINSBASCAL,COFINSALIQ,ICMSCREDS,ICMSVCRED,VALOUTDES,CODANP,"
            "NFCEST,NROPEDIDO,NROITEMPED,DESCANP,PERCDEVOL,VIPIDEVOL,drawback,UNIDTRIB"));
        q.add(QStringLiteral("from NOTA_FISCAL_PROD"));
        q.add(QStringLiteral("Where EMPCODIGO = :EMP and"));
        q.add(QStringLiteral("NF = :NF and"));
        q.add(QStringLiteral("MODELO = :MOD and"));
        // Only rows of TIPLAN 'P' are items; ordering by ITEM keeps the table's item order in the
        // document. No rows leaves f.itens empty.
        q.add(QStringLiteral("TIPLAN = 'P' and"));
        q.add(QStringLiteral("SERIE =:SER"));
        q.add(QStringLiteral("Order by ITEM"));
        q.bind(QStringLiteral("EMP"), empresa);
        q.bind(QStringLiteral("NF"), numero);
        q.bind(QStringLiteral("MOD"), ModeloNF);
        q.bind(QStringLiteral("SER"), SerieNF);
        q.open();
        const auto s = [&q](const char *c) { return q.asString(QLatin1String(c)); };
        const auto v = [&q](const char *c) { return q.asCurrency(QLatin1String(c)); };
        const auto i = [&q](const char *c) { return q.asInteger(QLatin1String(c)); };
        for (; !q.eof(); q.next()) {
            NFeItem it;
            it.ITEM = i("ITEM");
            it.CODBARRA = s("CODBARRA");
            it.DESCRI = s("DESCRI");
            it.NCM = s("NCM");
            it.NFCEST = s("NFCEST");
            it.EXTIPI = s("EXTIPI");
            it.CFOP = s("CFOP");
            it.NFUNID = s("NFUNID");
            it.UNIDTRIB = s("UNIDTRIB");
            it.NFQUANT = v("NFQUANT");
            it.NFVALUN = v("NFVALUN");
            it.FRETE = v("FRETE");
            it.SEGURO = v("SEGURO");
            it.NFVALDESC = v("NFVALDESC");
            it.VALOUTDES = v("VALOUTDES");
            it.NROPEDIDO = s("NROPEDIDO");
            it.NROITEMPED = s("NROITEMPED");
            it.INFADICIONAL = s("INFADICIONAL");
            it.CODANP = s("CODANP");
            it.DESCANP = s("DESCANP");
            it.STICMS = s("STICMS");
            it.ORIGSTICM = i("ORIGSTICM");
            it.TIPCBCICM = i("TIPCBCICM");
            it.BASEICMS = v("BASEICMS");
            it.NFICMS = v("NFICMS");
            it.NFVALICMS = v("NFVALICMS");
            it.REDICMS = v("REDICMS");
            it.TIPCBCICMST = i("TIPCBCICMST");
            it.IVA = v("IVA");
            it.REDCBST = v("REDCBST");
            it.BASEICMST = v("BASEICMST");
            it.ALICMSST = v("ALICMSST");
            it.NFVALICMST = v("NFVALICMST");
            it.ICMSCREDS = v("ICMSCREDS");
            it.ICMSVCRED = v("ICMSVCRED");
            it.STIPI = s("STIPI");
            it.CODENQUAD = s("CODENQUAD");
            it.BASEIPI = v("BASEIPI");
            it.NFIPI = v("NFIPI");
            it.NFVALIPI = v("NFVALIPI");
            it.NFSTPIS = s("NFSTPIS");
            it.NFSTCOFINS = s("NFSTCOFINS");
            it.PISBASCAL = v("PISBASCAL");
            it.PISALIQ = v("PISALIQ");
            it.PISVAL = v("PISVAL");
            it.COFINSBASCAL = v("COFINSBASCAL");
            it.COFINSALIQ = v("COFINSALIQ");
            it.COFINSVAL = v("COFINSVAL");
            f.itens.push_back(it);
        }
        q.close();
    }

    // The remaining lookups share DM1's executor query, and this guard lasts to the end of the
    // function.
    frota::db::DisconnectGuard desligar(DM1->ADOCExecut);
    frota::db::Query &q = DM1->ADOQExecut;

    // Payment indicator: a term sale when an instalment is of a title, cash or cheque kind.
    q.clear();
    // Example: two instalments, one whose payment form has TITINT 'P' and one with another kind,
    // give QUANT 1 and so "P". No such instalment, or no instalments at all, gives "A".
    q.add(QStringLiteral("Select count(*) AS QUANT From NOTA_FISCAL_PARCEL,FORMA_PAGTO Where FROMPAG=FORMPAG and "
                         "TITINT in('T','A','P') AND EMPCODIGO=:EMP AND MODELO=:MOD and NF=:NF AND SERIE=:SER"));
    // chave.ligar binds the key's EMP, MOD, SER and NF placeholders that this statement uses.
    chave.ligar(q);
    q.open();
    f.indicadorPagamento = q.asInteger(QStringLiteral("QUANT")) > 0 ? QStringLiteral("P") : QStringLiteral("A");

    // Documents referred to, by the invoice's own series.
    q.clear();
    q.add(QStringLiteral("SELECT CHAVE,TIPONF,UF,AAMM,CNPJ,INSCEST,NFMOD,NFSERIE,NRO,NCOO"));
    // Here the invoice number is the CODNF column, not NF.
    q.add(QStringLiteral("FROM NOTA_FISCAL_REFER WHERE EMPCODIGO=:EMP and MODELO=:MOD and SERIE=:SER and CODNF=:NF"));
    chave.ligar(q);
    q.open();
    for (; !q.eof(); q.next()) {
        NFeReferencia r;
        r.TIPONF = q.asInteger(QStringLiteral("TIPONF"));
        r.CHAVE = q.asString(QStringLiteral("CHAVE"));
        r.UF = q.asString(QStringLiteral("UF"));
        r.AAMM = q.asString(QStringLiteral("AAMM"));
        r.CNPJ = q.asString(QStringLiteral("CNPJ"));
        r.INSCEST = q.asString(QStringLiteral("INSCEST"));
        r.NFMOD = q.asString(QStringLiteral("NFMOD"));
        r.NFSERIE = q.asString(QStringLiteral("NFSERIE"));
        r.NRO = q.asInteger(QStringLiteral("NRO"));
        r.NCOO = q.asInteger(QStringLiteral("NCOO"));
        f.referencias.push_back(r);
    }

    // Authorised CNPJs.
    q.clear();
    // Only the company's active rows are read; the statement has just the EMP placeholder, so it
    // is bound alone.
    q.add(QStringLiteral("select CNPJ from EMPRESA_NFE_AUTORIZADO WHERE EMPCOD=:EMP AND ATIVO='S'"));
    q.bind(QStringLiteral("EMP"), empresa);
    q.open();
    for (; !q.eof(); q.next())
        f.autorizados.push_back(q.asString(QStringLiteral("CNPJ")));

    // Transport.
    q.clear();
    q.add(QStringLiteral("Select NF,EMPCODIGO,MODELO,CODTRA,FISJUR,DOCUME,ISNCEST,ICNSSN,ENDERE,T.ESTADO,MUNICI,PALVEI,"
                         "PALREB,UFPVEI,UFPREB,BCRICM,VSRICM,ALRICM,VLRICM,UFRICM,MUNICM,TRCFOP,TRANOM,MUNICIPIO"));
    q.add(QStringLiteral("From NOTA_FISCAL_TRANSP T"));
    q.add(QStringLiteral("LEFT JOIN MUNICIPIOS ON CODIGO=MUNICI"));
    q.add(QStringLiteral("WHERE EMPCODIGO=:EMP AND MODELO=:MOD and SERIE=:SER and NF=:NF"));
    chave.ligar(q);
    q.open();
    // Only the first transport row is read. With none, f.transporte keeps its default-constructed
    // values.
    if (!q.eof()) {
        NFeTransporte &t = f.transporte;
        t.existe = true;
        t.DOCUME = q.asString(QStringLiteral("DOCUME"));
        t.TRANOM = q.asString(QStringLiteral("TRANOM"));
        t.ISNCEST = q.asString(QStringLiteral("ISNCEST"));
        t.ENDERE = q.asString(QStringLiteral("ENDERE"));
        t.MUNICIPIO = q.asString(QStringLiteral("MUNICIPIO"));
        t.ESTADO = q.asString(QStringLiteral("ESTADO"));
        t.VSRICM = q.asCurrency(QStringLiteral("VSRICM"));
        t.BCRICM = q.asCurrency(QStringLiteral("BCRICM"));
        t.ALRICM = q.asCurrency(QStringLiteral("ALRICM"));
        t.VLRICM = q.asCurrency(QStringLiteral("VLRICM"));
        t.TRCFOP = q.asString(QStringLiteral("TRCFOP"));
        t.MUNICM = q.asInteger(QStringLiteral("MUNICM"));
        t.PALVEI = q.asString(QStringLiteral("PALVEI"));
        t.UFPVEI = q.asString(QStringLiteral("UFPVEI"));
        t.PALREB = q.asString(QStringLiteral("PALREB"));
        t.UFPREB = q.asString(QStringLiteral("UFPREB"));
    }

    // Payments by kind (summed here, exactly), kinds in order.
    q.clear();
    q.add(QStringLiteral("SELECT TITINT AS TIP,NFVAL FROM NOTA_FISCAL_PARCEL,FORMA_PAGTO WHERE EMPCODIGO=:EMP AND NF=:NF "
                         "AND MODELO=:MOD AND SERIE=:SER AND FORMPAG=FROMPAG ORDER BY TITINT"));
    chave.ligar(q);
    q.open();
    for (; !q.eof(); q.next()) {
        // Rows arrive ordered by kind, so equal kinds are adjacent and each run is summed into the
        // last entry. Example: (A,10.00), (A,5.50), (P,20.00) give [{A,15.50}, {P,20.00}].
        const QString tip = q.asString(QStringLiteral("TIP"));
        const frota::Currency valor = q.asCurrency(QStringLiteral("NFVAL"));
        if (!f.pagamentos.empty() && f.pagamentos.back().TIP == tip)
            f.pagamentos.back().VAL += valor;
        else
            f.pagamentos.push_back({tip, valor});
    }

    // Instalments.
    q.clear();
    q.add(QStringLiteral("select PARCEL,NFVAL,NFVENC from NOTA_FISCAL_PARCEL where EMPCODIGO=:EMP and MODELO=:MOD and "
                         "SERIE=:SER and NF=:NF order by PARCEL"));
    chave.ligar(q);
    q.open();
    // A null due date becomes an invalid QDate.
    for (; !q.eof(); q.next())
        f.parcelas.push_back({q.asInteger(QStringLiteral("PARCEL")), q.asCurrency(QStringLiteral("NFVAL")),
                              q.isNull(QStringLiteral("NFVENC")) ? QDate() : q.asDate(QStringLiteral("NFVENC"))});
    q.close();

    // The NFC-e's QR code and consultation addresses.
    if (f.modelo == 65) {
        QString erro;
        f.urlQRCode = enderecos().qrCodeUrl(ACBrNFe1.WebServices.UF, ACBrNFe1.WebServices.Ambiente, &erro);
        f.urlChave = enderecos().urlChave(ACBrNFe1.WebServices.UF, ACBrNFe1.WebServices.Ambiente, &erro);
    }
    return f;
}

// Signs infNFe and validates against nfe_v4.00.xsd, at most twice, and returns the first valid
// result as bytes (toByteArray(false)). The signature is applied to doc in place. After two
// failures it throws ErroFiscal with the last attempt's messages, joined by '\r'.
QByteArray TDMS1::assinarEValidar(XmlDocument &doc, const QString &id)
{
    QStringList mensagens;
    for (int tentativa = 0; tentativa < 2; ++tentativa) {
        QString erro;
        // A signing error is not thrown at this point; the validation then fails, and the signing
        // text is put first among that attempt's messages.
        assinador().sign(doc, QStringLiteral("infNFe"), &erro);   // a failure shows in the validation
        // The list is cleared on each attempt, so the error carries only the second attempt's
        // messages.
        mensagens.clear();
        if (validador().validate(doc, QStringLiteral("nfe_v4.00.xsd"), &mensagens))
            return doc.toByteArray(false);
        if (!erro.isEmpty())
            mensagens.prepend(QStringLiteral("Assinatura: %1").arg(erro));
    }
    throw ErroFiscal(QStringLiteral("A nota %1 foi recusada pelo schema:\r%2").arg(id, mensagens.join(QLatin1Char('\r'))));
}


// The outcome of one authorizer answer: its kind, the answer itself and whether this call sent the
// document. aplicarDesfecho turns it into writes.
struct TDMS1::DesfechoNFe {
    enum Tipo {
        SemResposta,     // no answer to act upon: nothing written
        Autorizada,
        Cancelada,
        Denegada,
        NaoAutorizada,   // not at the authorizer and not sent (EnviarNF not set)
        Recusada,        // sent and refused
    };
    Tipo tipo = SemResposta;
    ResultadoNFe resposta;    // the answer that decided it
    bool transmitida = false; // this call sent the document

    // No answer gives SemResposta. Otherwise the kind follows situacaoDoStatus(cStat), and only
    // the 'Outra' situation depends on the send. Example: a status in none of the three named
    // situations gives NaoAutorizada from a consultation and Recusada after this call's send.
    static DesfechoNFe de(const ResultadoNFe &r, bool transmitida)
    {
        DesfechoNFe d;
        d.resposta = r;
        d.transmitida = transmitida;
        if (!r.respondeu)
            return d;
        switch (situacaoDoStatus(r.cStat)) {
        case Situacao::Autorizada: d.tipo = Autorizada; break;
        case Situacao::Cancelada: d.tipo = Cancelada; break;
        case Situacao::Denegada: d.tipo = Denegada; break;
        case Situacao::Outra: d.tipo = transmitida ? Recusada : NaoAutorizada; break;
        }
        return d;
    }
};

// The one place that writes an outcome. It notes messages, marks NOTA_FISCAL, stores the XML, file
// and support copy, prints, then fills the Chave/Arquivo/Recibo/Protocolo outputs and writes the
// electronic-document record. Each writer reports its own failure in MensagemRetorno and returns
// false, so a failed write does not stop the ones that follow.
void TDMS1::aplicarDesfecho(const DesfechoNFe &d, const ChaveDocumento &chave, const NFeGerada &documento,
                            const QByteArray &assinado, const QByteArray &guardada)
{
    const ResultadoNFe &r = d.resposta;
    // notafiscalenviar returns before this call when the consultation gets no answer, so an
    // unanswered outcome here always comes from a send.
    if (d.tipo == DesfechoNFe::SemResposta && r.inesperada) {
        anotar(r.erro + QStringLiteral(" Nada foi gravado."));
        return;
    }
    // The XML file name is made from the access key, the issue date-time and the configured model.
    const QString arquivo = arquivoNFe(documento.chave, documento.dhEmi, ACBrNFe1.Geral.ModeloDF);
    // The nfeProc of this answer's protocol, when the protocol is for this very content.
    const QByteArray proc = !r.protNFe.isEmpty() && !r.digVal.isEmpty() && r.digVal == digestDoDocumento(assinado)
                                ? NFeServicos::nfeProc(assinado, r.protNFe)
                                : QByteArray();
    // Sets CodigoRetorno and notes the reason. After this call's send, and with a protocol
    // present, the lot's reason goes first. A blank text becomes, for example, "Codigo de Retorno
    // 302" for cStat 302.
    const auto recusa = [&] {
        CodigoRetorno = QString::number(r.cStat);
        QString texto = r.xMotivo;
        if (d.transmitida && !r.protNFe.isEmpty() && !r.motivoLote.isEmpty())
            texto = r.motivoLote + QLatin1Char('\r') + r.xMotivo;
        anotar(texto.trimmed().isEmpty() ? QStringLiteral("Codigo de Retorno %1").arg(r.cStat) : texto);
    };

    switch (d.tipo) {
    case DesfechoNFe::SemResposta:
        // The send failed without an answer: the document as sent is kept for the next call,
        // which consults the authorizer first.
        anotar(QStringLiteral("O envio da nota falhou: %1").arg(r.erro));
        // gravarXmlDocumento still leaves an already stored nfeProc in place.
        gravarXmlDocumento(chave, XmlDocument::withDeclaration(assinado));
        break;
    case DesfechoNFe::Autorizada: {
        // This is set whatever the writes below return, because they report failure without
        // throwing.
        NFAutorizada = true;
        marcarNota(chave, QStringLiteral("nota autorizada"), QStringLiteral("NFIMP='S',VALIDSN='S',CANCELADA='N'"));
        if (d.transmitida)
            marcarEnvio(chave, QStringLiteral("data de envio da nota"), QString());
        // A stored nfeProc stays what it is; else this answer's protocol (checked to be for
        // this content) makes it.
        const QByteArray autorizado = guardada.isEmpty() ? NFeServicos::nfeProc(assinado, r.protNFe) : guardada;
        // The same bytes go to NOTA_FISCAL_XML, to the file and to the support copy of kind "C",
        // each through its own guard.
        gravarXmlDocumento(chave, autorizado);
        gravarArquivoXml(arquivo, autorizado);
        gravarCopiaSuporte(chave, QStringLiteral("C"), autorizado);
        // Only a document authorised by this call's send is printed, and only when a printer
        // callback is set. A print failure is noted and leaves the authorisation and writes in
        // place.
        if (d.transmitida && ImprimirNaAutorizacao) {
            try {
                ImprimirNaAutorizacao(autorizado);
            } catch (const std::exception &e) {
                anotar(QStringLiteral("A nota foi autorizada, mas o DANFE não foi impresso: %1").arg(mensagemDoErro(e)));
            }
        }
        break;
    }
    case DesfechoNFe::Cancelada:
        // Nothing is stored for a cancelled document: no XML, no file and no DANFE.
        CodigoRetorno = QString::number(r.cStat);
        anotar(r.xMotivo);
        marcarNota(chave, QStringLiteral("nota cancelada"), QStringLiteral("NFIMP='S',CANCELADA='S'"));
        break;
    case DesfechoNFe::Denegada:
        recusa();
        // The stored XML for a denial is the nfeProc only when the protocol matched this content;
        // otherwise it is the signed document with its declaration.
        gravarXmlDocumento(chave, proc.isEmpty() ? XmlDocument::withDeclaration(assinado) : proc);
        marcarNota(chave, QStringLiteral("nota denegada"), QStringLiteral("NFIMP='N',VALIDSN='N'"));
        break;
    case DesfechoNFe::NaoAutorizada:
        // This outcome is reached only with EnviarNF unset, because a send replaces it with an
        // outcome marked as transmitted.
        marcarNota(chave, QStringLiteral("nota não autorizada"), QStringLiteral("NFIMP='N',VALIDSN='N'"));
        break;
    case DesfechoNFe::Recusada:
        recusa();
        // The refused document is kept as sent, so the next call consults for that content first.
        gravarXmlDocumento(chave, XmlDocument::withDeclaration(assinado));
        break;
    }

    // Outputs and the electronic-document record.
    ArquivoXMLNF = arquivo.left(300);
    ArquivoPDFNF.clear();
    ChaveNF = documento.id.left(60);
    ReciboNF = d.transmitida ? r.nRec.left(20) : QString();
    ProtocoloNF = d.transmitida ? r.nProt.left(70) : QString();
    NRecNF.clear();
    DPECNF.clear();
    // The record is written only when a file name was made.
    if (!ArquivoXMLNF.isEmpty())
        gravarRegistro(chave, TipoEnvio);
}

// Fills the outputs for one invoice: it reads settings and key, checks the series, builds, checks,
// signs and validates, consults the authorizer, sends when allowed, and applies the outcome. An
// ErroFiscal before the consultation, or from the stored-nfeProc check, sets MensagemRetorno and
// is rethrown. A consultation without an answer only notes and returns.
void TDMS1::notafiscalenviar()
{
    // NFEmEnvio is true only while a document is on its way; every exit resets it.
    struct Fim {
        bool &emEnvio;
        ~Fim() { emEnvio = false; }
    } fim{NFEmEnvio};

    // Outputs are reset first, so an early failure leaves nothing from a previous call.
    MensagemRetorno.clear();
    CodigoRetorno.clear();
    NFAutorizada = false;
    NFEmEnvio = false;
    limparSaidasNF();

    ChaveDocumento chave;
    NFeGerada documento;
    QByteArray assinado;
    try {
        LerConfiguracao();
        chave = chaveDasEntradas(QStringLiteral("nota"));
        bool ok = false;
        // Example: " 7 " gives 7; "A1" fails to convert and "1000" is out of range, and both
        // throw.
        const int serie = SerieNF.trimmed().toInt(&ok);
        if (!ok || serie < 0 || serie > 999)
            throw ErroFiscal(QStringLiteral("Série de nota inválida: \"%1\".").arg(SerieNF));
        NFeFonte fonte;
        try {
            fonte = lerFonte(chave);
        } catch (const frota::db::DbError &e) {
            throw ErroFiscal(QStringLiteral("A nota %1 não pôde ser lida: %2").arg(chave.numero).arg(e.message()));
        }
        documento = gerarNFe(fonte);
        // Each of the generator's notes is added to MensagemRetorno before any send.
        for (const QString &encurtado : documento.encurtados)
            anotar(encurtado);
        // What the authorizer would reject is refused here: nothing is sent or written.
        regras::conferirNFe(fonte, documento.vNF);
        // The flag is raised before signing; a schema failure still lowers it through Fim.
        NFEmEnvio = true;
        assinado = assinarEValidar(documento.documento, documento.id);
    } catch (const ErroFiscal &e) {
        MensagemRetorno = e.mensagem();
        throw;
    }

    ChaveNF = documento.id.left(60);
    // The digests an authorisation may carry: this document's, and the stored authorised one's.
    const QByteArray guardada = procGuardado(chave);
    if (!guardada.isEmpty()) {
        // The stored nfeProc is what is written again and printed as this invoice's: it must be.
        try {
            // A stored nfeProc that fails this check stops the call before any consultation or
            // write.
            conferirGuardado(guardada, false);
        } catch (const ErroFiscal &e) {
            MensagemRetorno = e.mensagem();
            throw;
        }
    }
    // The first digest is always this signed document's, and the send checks against that one
    // alone. The stored nfeProc's digest is added only when one exists.
    QStringList digests = {digestDoDocumento(assinado)};
    if (!guardada.isEmpty())
        digests << digestDoDocumento(guardada);

    // The situation at the authorizer. A failed consultation changes nothing.
    NFeServicos ws = servicos();
    const ResultadoNFe consulta = ws.consultar(documento.chave, digests);
    if (!consulta.respondeu) {
        // Nothing is sent or written here, and the call returns without throwing. ChaveNF is
        // already set.
        anotar(consulta.inesperada
                   ? consulta.erro + QStringLiteral(" Nada foi enviado nem gravado.")
                   : QStringLiteral("A consulta da nota na autorizadora falhou; nada foi enviado nem gravado. %1").arg(consulta.erro));
        return;
    }
    mostrarMensagem(QStringLiteral("Consulta da NF-e %1: %2 - %3").arg(documento.chave).arg(consulta.cStat).arg(consulta.xMotivo));
    // The DANFE's decimal places are set before aplicarDesfecho, which may print.
    if (CASADVUNIT > 0) {
        DANFE->CasasDecimais_qCom = CASADVUNIT;
        DANFE->CasasDecimais_vUnCom = CASADVUNIT;
    }

    DesfechoNFe desfecho = DesfechoNFe::de(consulta, false);
    // A send happens only when the consultation found the document not at the authorizer and
    // EnviarNF is set. The lambda copies the send's receipt number into the answer that decides
    // the outcome, so ReciboNF can carry it.
    if (desfecho.tipo == DesfechoNFe::NaoAutorizada && EnviarNF) {
        const ResultadoNFe resultado =
            situacaoDepoisDoEnvio(ws, documento.chave, digests.first(), ws.enviar(assinado, documento.chave),
                                  [](ResultadoNFe &consulta, const ResultadoNFe &envio) { consulta.nRec = envio.nRec; });
        if (resultado.respondeu)
            mostrarMensagem(QStringLiteral("Envio da NF-e %1: %2 - %3").arg(documento.chave).arg(resultado.cStat).arg(resultado.xMotivo));
        desfecho = DesfechoNFe::de(resultado, true);
    }
    aplicarDesfecho(desfecho, chave, documento, assinado, guardada);

    if (CASADVUNIT > 0) {
        DANFE->CasasDecimais_qCom = CASADVUNIT;
        DANFE->CasasDecimais_vUnCom = CASADVUNIT;
    }
    ADOCNotaFiscal.setDisconnected();
    ADOCNotaFiscalProd.setDisconnected();
}
