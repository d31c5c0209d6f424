/*
 * Builds NFeFonte values for the NF-e generator tests. exemploNFe makes a model 55 note with a
 * chosen number of identical items. exemploNFCe and exemploNFeExterior start from it and change
 * fields to cover a model 65 note and a foreign entry note. textoNFe turns any source into XML
 * through gerarNFe, and comProtocolo wraps a document with a status-100 protocol through
 * NFeServicos::nfeProc. Totals, payments and instalments are set so they agree with the item
 * values.
 */
#include "NFeExemplos.h"

#include "fiscal/NFeGerador.h"
#include "fiscal/NFeServicos.h"
#include "support/CurrencyLiteral.h"

namespace frota::test {

using frota::Currency;

namespace {

NFeItem item(int numero)
{
    NFeItem i;
    i.ITEM = numero;
    i.CODBARRA = QStringLiteral("7891234567895");
    i.DESCRI = QStringLiteral("PARAFUSO SEXTAVADO %1").arg(numero);
    i.NCM = QStringLiteral("73181500");
    i.CFOP = QStringLiteral("6102");
    i.NFUNID = QStringLiteral("CX");
    i.NFQUANT = C("2.5");
    i.NFVALUN = C("4");
    i.STICMS = QStringLiteral("000");
    i.BASEICMS = C("10");
    i.NFICMS = C("12");
    i.NFVALICMS = C("1.20");
    i.STIPI = QStringLiteral("99");
    i.NFSTPIS = QStringLiteral("01");
    i.PISBASCAL = C("10");
    i.PISALIQ = C("1.65");
    i.PISVAL = C("0.17");
    i.NFSTCOFINS = QStringLiteral("01");
    i.COFINSBASCAL = C("10");
    i.COFINSALIQ = C("7.60");
    i.COFINSVAL = C("0.76");
    return i;
}

} // namespace

NFeFonte exemploNFe(int itens)
{
    NFeFonte f;
    f.modelo = 55;
    f.serie = 1;
    f.numero = 457;
    f.fusoHorario = QStringLiteral("-03:00");
    NFeEmitente &e = f.emitente;
    e.EMPCNPJ = QStringLiteral("11222333000181");
    e.EMPIE = QStringLiteral("111222330446");
    e.EMPNOME = QStringLiteral("EMPRESA TESTE LTDA");
    e.EMPFANTASIA = QStringLiteral("LOJA TESTE");
    e.EMPFONE1 = QStringLiteral("1133334444");
    e.EMPCEP = QStringLiteral("01001000");
    e.EMPENDERECO = QStringLiteral("Rua das Flores");
    e.NUMERO = QStringLiteral("100");
    e.EMPBAIRRO = QStringLiteral("Centro");
    e.EMPCIDADE = QStringLiteral("São Paulo");
    e.UF = QStringLiteral("SP");
    e.CODEST = 35;
    e.CODCID = 3550308;
    e.REGIMET = 3;
    e.AMBIENTE = 0;
    NFeCabecalho &n = f.nota;
    n.NATUREZA = QStringLiteral("VENDA DE MERCADORIA");
    n.ENTSAI = QStringLiteral("S");
    n.DATFAT = QDateTime(QDate(2025, 11, 10), QTime(10, 0));
    n.NFDATA = QDateTime(QDate(2025, 11, 10), QTime(14, 30, 15));
    n.NFNOME = QStringLiteral("CLIENTE DESTINO SA");
    n.NFCNPJCPF = QStringLiteral("99888777000100");
    n.NFIESTPROD = QStringLiteral("12345674");
    n.NFENDERECO = QStringLiteral("Av Atlantica");
    n.NFNUMERO = QStringLiteral("2000");
    n.NFCOMPLENTO = QStringLiteral("Sala 5");
    n.NFBAIRRO = QStringLiteral("Copacabana");
    n.NFMUNICIPIO = 3304557;
    n.MUNICIPIO = QStringLiteral("Rio de Janeiro");
    n.NFUF = QStringLiteral("RJ");
    n.NFCEP = QStringLiteral("22021001");
    n.NFFONE = QStringLiteral("2122223333");
    n.EMAIL = QStringLiteral("compras@destino.com.br");
    n.CPAIS = 1058;
    n.NFFRETCIFFOB = QStringLiteral("0");
    n.ESPECIE = QStringLiteral("CAIXA");
    n.MARCA = QStringLiteral("ACME");
    n.NFQUATVOL = C("3");
    n.PESOL = C("12.5");
    n.PESOB = C("13.25");
    n.INFOCOMPLEM = QStringLiteral("PEDIDO 7788");
    n.INFOCOMPLEM2 = QStringLiteral("ENTREGAR NO PORTAO 2");
    n.MENSTRIB = QStringLiteral("VALOR APROXIMADO DOS TRIBUTOS R$ 3,10");
    n.NFOBS = QStringLiteral("REGIME ESPECIAL 123");
    n.FINEMISS = 0;
    Currency total;
    // total gains 10 per item; with itens = 3 it reaches 30 before the first item's extras are
    // added.
    for (int i = 1; i <= itens; ++i) {
        f.itens.push_back(item(i));
        total += C("10");
    }
    // The first item also carries substitution and IPI.
    NFeItem &p = f.itens.front();
    p.STICMS = QStringLiteral("010");
    p.BASEICMST = C("15");
    p.ALICMSST = C("18");
    p.NFVALICMST = C("1.50");
    p.IVA = C("40");
    p.STIPI = QStringLiteral("50");
    p.CODENQUAD = QStringLiteral("999");
    p.BASEIPI = C("10");
    p.NFIPI = C("5");
    p.NFVALIPI = C("0.50");
    p.INFADICIONAL = QStringLiteral("LOTE 42");
    // The 2.00 added here is the first item's ST of 1.50 plus its IPI of 0.50, so with 2 items
    // NFVALTOTAL is 22.00.
    total += C("2.00");
    n.NFVALTOTAL = total;
    NFeReferencia ref;
    ref.TIPONF = 1;
    ref.CHAVE = QStringLiteral("35251011222333000181550010000004561100004569");
    f.referencias.push_back(ref);
    NFeTransporte &t = f.transporte;
    t.existe = true;
    t.DOCUME = QStringLiteral("55666777000181");
    t.TRANOM = QStringLiteral("TRANSPORTES RAPIDOS LTDA");
    t.ISNCEST = QStringLiteral("ISENTO");
    t.ENDERE = QStringLiteral("Rod Anhanguera km 10");
    t.MUNICIPIO = QStringLiteral("Jundiai");
    t.ESTADO = QStringLiteral("SP");
    t.PALVEI = QStringLiteral("ABC1D23");
    t.UFPVEI = QStringLiteral("SP");
    f.indicadorPagamento = QStringLiteral("P");
    f.pagamentos.push_back({QStringLiteral("T"), total});
    // The first instalment is half of the raw amount and the second takes the rest, so the two
    // always sum to total; for example, 22.00 splits into 11.00 and 11.00.
    const Currency metade = Currency::fromRaw(total.raw() / 2);
    f.parcelas.push_back({1, metade, QDate(2025, 12, 10)});
    f.parcelas.push_back({2, total - metade, QDate(2026, 1, 10)});
    f.autorizados.push_back(QStringLiteral("12345678000195"));
    return f;
}

NFeFonte exemploNFCe()
{
    // Starts from two items. Once their ST and IPI values are cleared below, each is worth 10,
    // which gives the NFVALTOTAL of 20.
    NFeFonte f = exemploNFe(2);
    f.modelo = 65;
    f.numero = 1234;
    f.emitente.AMBIENTE = 1;
    f.nota.NFCNPJCPF = QStringLiteral("12345678909");
    f.nota.NFNOME = QStringLiteral("JOSE DA SILVA");
    f.nota.NFUF = QStringLiteral("SP");
    // Transport, volume data, references, authorised parties and instalments are dropped, leaving
    // a buyer identified by a CPF.
    f.transporte = NFeTransporte();
    f.nota.NFFRETCIFFOB = QStringLiteral("9");
    f.nota.NFQUATVOL = Currency();
    f.nota.ESPECIE.clear();
    f.nota.MARCA.clear();
    f.nota.PESOL = Currency();
    f.nota.PESOB = Currency();
    f.nota.NFOBS.clear();
    f.referencias.clear();
    f.autorizados.clear();
    f.parcelas.clear();
    f.indicadorPagamento = QStringLiteral("A");
    for (NFeItem &i : f.itens) {
        i.CFOP = QStringLiteral("5102");
        i.STIPI.clear();
        i.BASEICMST = i.ALICMSST = i.NFVALICMST = i.IVA = Currency();
        i.STICMS = QStringLiteral("000");
        i.NFVALIPI = i.BASEIPI = i.NFIPI = Currency();
    }
    f.nota.NFVALTOTAL = C("20");
    // The two payments, 5 of type "A" and 15 of type "C", add up to the total of 20.
    f.pagamentos = {{QStringLiteral("A"), C("5")}, {QStringLiteral("C"), C("15")}};
    f.urlQRCode = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode");
    f.urlChave = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/consulta");
    return f;
}

NFeFonte exemploNFeExterior()
{
    // Starts from one item and moves the buyer abroad (country 1600, UF "EX"). It also makes the
    // note an entry with FINEMISS 3 and a null NFDATA, and gives it a single type-4 reference
    // carrying NRO and NCOO instead of a key.
    NFeFonte f = exemploNFe(1);
    f.serie = 2;
    f.numero = 99;
    f.nota.NCHAVE = 4321;
    f.emitente.REGIMET = 1;
    f.emitente.ISNCMUNIC = QStringLiteral("998877");
    f.emitente.CNAE = 4711302;
    f.nota.CPAIS = 1600;
    f.nota.DESPAIS = QStringLiteral("ARGENTINA");
    f.nota.NFUF = QStringLiteral("EX");
    f.nota.NFCIDADE = QStringLiteral("Buenos Aires");
    f.nota.NFCNPJCPF = QStringLiteral("AR778899");
    f.nota.UFSAIDAP = QStringLiteral("SP");
    f.nota.LOCEXPORT = QStringLiteral("Porto de Santos");
    f.nota.LOCDESPAC = QStringLiteral("Santos");
    f.nota.ENTSAI = QStringLiteral("E");
    f.nota.FINEMISS = 3;
    f.nota.NFDATA = QDateTime();
    f.referencias = {};
    NFeReferencia ecf;
    ecf.TIPONF = 4;
    ecf.NRO = 3;
    ecf.NCOO = 1234;
    f.referencias.push_back(ecf);
    NFeItem &i = f.itens.front();
    i.STICMS = QStringLiteral("900");
    // The item loses its ST and IPI values and takes code 900 with credit, reduction, fuel and
    // order fields, so NFVALTOTAL below is 10 again.
    i.BASEICMST = i.ALICMSST = i.NFVALICMST = i.IVA = Currency();
    i.ICMSCREDS = C("2.5");
    i.ICMSVCRED = C("0.25");
    i.REDICMS = C("10");
    i.STIPI = QStringLiteral("53");
    i.NFVALIPI = i.BASEIPI = i.NFIPI = Currency();
    i.CODANP = QStringLiteral("320102001");
    i.DESCANP = QStringLiteral("GASOLINA C COMUM");
    i.UNIDTRIB = QStringLiteral("LT");
    i.NROPEDIDO = QStringLiteral("PED-1");
    i.NROITEMPED = QStringLiteral("3");
    i.NFSTPIS = QStringLiteral("03");
    i.PISBASCAL = C("2.5");
    i.PISALIQ = C("0.1234");
    i.PISVAL = C("0.31");
    i.NFSTCOFINS = QStringLiteral("07");
    // The carrier inherited from exemploNFe gains ICMS retention values and a trailer plate.
    f.transporte.VSRICM = C("100");
    f.transporte.BCRICM = C("100");
    f.transporte.ALRICM = C("12");
    f.transporte.VLRICM = C("12");
    f.transporte.TRCFOP = QStringLiteral("5353");
    f.transporte.MUNICM = 3550308;
    f.transporte.PALREB = QStringLiteral("XYZ9A87");
    f.transporte.UFPREB = QStringLiteral("PR");
    f.nota.NFVALTOTAL = C("10");
    f.indicadorPagamento = QStringLiteral("A");
    f.parcelas.clear();
    f.pagamentos = {{QStringLiteral("Z"), C("10")}};
    return f;
}

QByteArray textoNFe(const NFeFonte &f)
{
    return gerarNFe(f).xml();
}

// chave, nProt and dhRecbto are written into the protocol as given, with no check against the
// document, and the status is always 100.
QByteArray comProtocolo(const QByteArray &nfe, const QString &chave, const QString &nProt, const QString &dhRecbto)
{
    const QByteArray prot = "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><chNFe>"
                            + chave.toLatin1() + "</chNFe><dhRecbto>" + dhRecbto.toLatin1() + "</dhRecbto><nProt>"
                            + nProt.toLatin1()
                            + "</nProt><digVal>AAAAAAAAAAAAAAAAAAAAAAAAAAA=</digVal><cStat>100</cStat><xMotivo>Autorizado o "
                              "uso da NF-e</xMotivo></infProt></protNFe>";
    return NFeServicos::nfeProc(nfe, prot);
}

} // namespace frota::test
