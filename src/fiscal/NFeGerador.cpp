#include "fiscal/NFeGerador.h"

#include <algorithm>

#include "fiscal/ErroFiscal.h"
#include "fiscal/RegrasAutorizadora.h"
#include "platform/fiscal/XmlBuilder.h"

using frota::Currency;

namespace {

QString digitos(const QString &texto)
{
    bool soDigitos = true;
    for (const QChar c : texto)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            soDigitos = false;
            break;
        }
    if (soDigitos)
        return texto;   // shared, no copy
    QString r;
    r.reserve(texto.size());
    for (const QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            r += c;
    return r;
}

QString zeros(qint64 valor, int largura)
{
    return QStringLiteral("%1").arg(valor, largura, 10, QLatin1Char('0'));
}

// A decimal with exactly `casas` decimals (rounded half-even) into `saida`; its length.
int formatar(Currency valor, int casas, char *saida)
{
    const int c = std::clamp(casas, 0, 4);
    static const qint64 passo[] = {10000, 1000, 100, 10, 1};
    // Amounts read from the database rarely need rounding.
    const qint64 raw = valor.raw() % passo[c] == 0 ? valor.raw() : valor.rounded(c).raw();
    quint64 abs = raw < 0 ? quint64(-raw) : quint64(raw);
    char tmp[32];
    int n = 0;
    // Digits from the right: the kept decimals, then the integer part.
    quint64 fracao = abs % Currency::Scale;
    for (int i = c; i < 4; ++i)
        fracao /= 10;
    for (int i = 0; i < c; ++i) {
        tmp[n++] = char('0' + fracao % 10);
        fracao /= 10;
    }
    if (c > 0)
        tmp[n++] = '.';
    quint64 inteiro = abs / Currency::Scale;
    do {
        tmp[n++] = char('0' + inteiro % 10);
        inteiro /= 10;
    } while (inteiro);
    if (raw < 0)
        tmp[n++] = '-';
    for (int i = 0; i < n; ++i)
        saida[i] = tmp[n - 1 - i];
    return n;
}

// The document, element by element in schema order, straight into the tree that is signed and
// validated.
class Escrita {
public:
    Escrita() : m_b("NFe", nfe::Namespace) { m_texto.reserve(256); }

    void abrir(const char *nome)
    {
        m_b.open(nome);
        m_abertos.push_back(QString::fromLatin1(nome));
    }
    void abrir(const char *nome, const char *atributo, QByteArrayView valor)
    {
        m_b.open(nome);
        m_b.attribute(atributo, valor);
        // An item is named by its number ("det[2]").
        m_abertos.push_back(QStringLiteral("%1[%2]").arg(QLatin1String(nome), QString::fromLatin1(valor.toByteArray())));
    }
    void fechar(const char *)
    {
        m_b.close();
        m_abertos.pop_back();
    }
    void atributo(const char *nome, const QByteArray &valor) { m_b.attribute(nome, valor); }
    // The element with its text, also when the text is empty.
    void campo(const char *nome, const QString &valor)
    {
        utf8(valor);
        m_b.element(nome, m_texto);
    }
    void campo(const char *nome, const char *ascii) { m_b.element(nome, QByteArrayView(ascii)); }
    // The element only when the text is not empty.
    void opcional(const char *nome, const QString &valor)
    {
        if (!valor.isEmpty())
            campo(nome, valor);
    }
    // A fiscal text (sanitised) of at most `maximo` characters, only when something remains. A
    // longer one is cut there and the field is named in `encurtados`.
    void texto(const char *nome, const QString &valor, int maximo) { opcional(nome, caber(nome, valor, maximo)); }
    // The same, written also when nothing remains.
    void textoObrigatorio(const char *nome, const QString &valor, int maximo) { campo(nome, caber(nome, valor, maximo)); }
    // The sanitised text cut to `maximo` characters, the field named in `encurtados` when cut.
    QString caber(const char *nome, const QString &valor, int maximo)
    {
        QString limpo = nfe::textoFiscal(valor);
        if (nfe::cortarTexto(limpo, maximo))
            encurtados << campoEncurtado(nome, maximo);
        return limpo;
    }
    // The message naming a field cut to `maximo` characters, by its path in the document.
    QString campoEncurtado(const char *nome, int maximo) const
    {
        QStringList caminho = m_abertos;
        if (!caminho.isEmpty() && caminho.first() == QLatin1String("infNFe"))
            caminho.removeFirst();
        caminho << QString::fromLatin1(nome);
        return QStringLiteral("O campo %1 passava de %2 caracteres e foi encurtado.").arg(caminho.join(QLatin1Char('/'))).arg(maximo);
    }
    void valor(const char *nome, Currency v, int casas = 2)
    {
        char buf[40];
        m_b.element(nome, QByteArrayView(buf, formatar(v, casas, buf)));
    }
    // Optional amounts of the schema ("Opc" types): only when greater than zero.
    void positivo(const char *nome, Currency v, int casas = 2)
    {
        if (v > Currency())
            valor(nome, v, casas);
    }
    // A rate as TDec_0302a04 writes it: two decimals, or four when the value has them.
    void taxa(const char *nome, Currency v) { valor(nome, v, v.raw() % 100 == 0 ? 2 : 4); }
    void taxaPositiva(const char *nome, Currency v)
    {
        if (v > Currency())
            taxa(nome, v);
    }
    // A whole number, zero-padded to `largura` digits.
    void numero(const char *nome, qint64 v, int largura = 1)
    {
        char buf[24];
        int n = 0;
        quint64 a = v < 0 ? quint64(-v) : quint64(v);
        char tmp[24];
        do {
            tmp[n++] = char('0' + a % 10);
            a /= 10;
        } while (a);
        while (n < largura)
            tmp[n++] = '0';
        int k = 0;
        if (v < 0)
            buf[k++] = '-';
        while (n)
            buf[k++] = tmp[--n];
        m_b.element(nome, QByteArrayView(buf, k));
    }

    frota::fiscal::XmlDocument tomar() { return m_b.take(); }

    QStringList encurtados;   // the fields cut to their maximum, one message each

private:
    void utf8(const QString &s)
    {
        const QChar *p = s.constData();
        const qsizetype n = s.size();
        m_texto.resize(n * 3);
        char *o = m_texto.data();
        char *const inicio = o;
        for (qsizetype i = 0; i < n; ++i) {
            char32_t u = p[i].unicode();
            if (u < 0x80) {
                *o++ = char(u);
                continue;
            }
            if (QChar::isHighSurrogate(u) && i + 1 < n && p[i + 1].isLowSurrogate())
                u = QChar::surrogateToUcs4(char16_t(u), p[++i].unicode());
            if (u < 0x800) {
                *o++ = char(0xC0 | (u >> 6));
            } else if (u < 0x10000) {
                *o++ = char(0xE0 | (u >> 12));
                *o++ = char(0x80 | ((u >> 6) & 0x3F));
            } else {
                *o++ = char(0xF0 | (u >> 18));
                *o++ = char(0x80 | ((u >> 12) & 0x3F));
                *o++ = char(0x80 | ((u >> 6) & 0x3F));
            }
            *o++ = char(0x80 | (u & 0x3F));
        }
        m_texto.resize(o - inicio);
    }

    frota::fiscal::XmlBuilder m_b;
    QByteArray m_texto;
    QStringList m_abertos;    // the open elements below the root, outermost first
};

struct Totais {
    Currency vBC, vICMS, vBCST, vST, vProd, vFrete, vSeg, vDesc, vOutro, vIPI, vPIS, vCOFINS;
};

// CPF (11 digits) or CNPJ (any other length) of a tax number.
void documento(Escrita &e, const QString &numero)
{
    const QString d = digitos(numero);
    e.campo(d.size() == 11 ? "CPF" : "CNPJ", d);
}

// A state registration as TIe / TIeDest take it: "ISENTO" or its digits.
QString inscricao(const QString &ie)
{
    if (ie.trimmed().compare(QLatin1String("ISENTO"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("ISENTO");
    return digitos(ie);
}

QString cep(const QString &texto)
{
    const QString d = digitos(texto);
    return d.isEmpty() ? QString() : d.rightJustified(8, QLatin1Char('0'));
}

class Gerador {
public:
    explicit Gerador(const NFeFonte &f) : f(f), nota(f.nota), emi(f.emitente) {}

    NFeGerada gerar();

private:
    bool nfce() const { return f.modelo == 65; }
    void ide();
    void emitente();
    void destinatario();
    void autorizados();
    void item(const NFeItem &it, int n);
    void icms(const NFeItem &it, int n);
    void ipi(const NFeItem &it);
    void pisCofins(const NFeItem &it, bool pis);
    void total();
    void transporte();
    void cobranca();
    void pagamento();
    void informacoes();
    void exportacao();
    void responsavelTecnico();
    void suplemento();

    const NFeFonte &f;
    const NFeCabecalho &nota;
    const NFeEmitente &emi;
    Escrita e;
    Totais t;
    NFeGerada r;
    QString dhEmi;
    bool exterior = false;
    qint64 m_cNF = 0;
    int m_dv = 0;
};

NFeGerada Gerador::gerar()
{
    if (f.modelo != 55 && f.modelo != 65)
        throw ErroFiscal(QStringLiteral("Modelo %1 não é NF-e (55) nem NFC-e (65).").arg(f.modelo));
    if (f.numero < 1 || f.numero > 999999999)
        throw ErroFiscal(QStringLiteral("Número de nota inválido: %1.").arg(f.numero));
    if (f.serie < 0 || f.serie > 999)
        throw ErroFiscal(QStringLiteral("Série inválida: %1.").arg(f.serie));
    if (!nota.DATFAT.isValid() || nota.DATFAT.date().year() < 2000)
        throw ErroFiscal(QStringLiteral("A nota %1 não tem data de emissão (DATFAT).").arg(f.numero));
    if (f.itens.empty())
        throw ErroFiscal(QStringLiteral("A nota %1 não tem itens (NOTA_FISCAL_PROD).").arg(f.numero));

    exterior = !nfce() && nota.CPAIS != 0 && nota.CPAIS != 1058;
    r.tpAmb = emi.AMBIENTE != 0 ? 2 : 1;
    dhEmi = nfe::dataHoraUtc(nota.DATFAT, f.fusoHorario, emi.UF);

    // Access key: cUF, AAMM, CNPJ, mod, serie, nNF, tpEmis, cNF, cDV.
    const qint64 cNF = regras::codigoNumerico(nota.NCHAVE, f.numero,
                                              QStringLiteral("A %1 %2 (série %3)")
                                                  .arg(nfce() ? QStringLiteral("NFC-e") : QStringLiteral("NF-e"))
                                                  .arg(f.numero)
                                                  .arg(f.serie));
    const QString cnpj = digitos(emi.EMPCNPJ);
    const QString base = zeros(emi.CODEST, 2) + nota.DATFAT.toString(QStringLiteral("yyMM")) + cnpj.rightJustified(14, QLatin1Char('0'))
                         + zeros(f.modelo, 2) + zeros(f.serie, 3) + zeros(f.numero, 9) + QLatin1Char('1') + zeros(cNF, 8);
    if (base.size() != 43)
        throw ErroFiscal(QStringLiteral("A chave de acesso não pôde ser montada: confira o código da UF (CODEST %1) e o "
                                        "CNPJ (%2) da empresa.")
                             .arg(emi.CODEST)
                             .arg(emi.EMPCNPJ));
    m_dv = nfe::digitoVerificador(base);
    m_cNF = cNF;
    r.chave = base + QString::number(m_dv);
    r.id = QStringLiteral("NFe") + r.chave;

    e.abrir("infNFe", "versao", "4.00");
    e.atributo("Id", r.id.toLatin1());
    ide();
    emitente();
    destinatario();
    autorizados();
    int n = 0;
    for (const NFeItem &it : f.itens)
        item(it, ++n);
    total();
    transporte();
    cobranca();
    pagamento();
    informacoes();
    exportacao();
    responsavelTecnico();
    e.fechar("infNFe");
    if (nfce())
        suplemento();
    r.documento = e.tomar();
    r.encurtados = e.encurtados;
    r.dhEmi = nota.DATFAT;
    return std::move(r);
}

void Gerador::ide()
{
    e.abrir("ide");
    e.numero("cUF", emi.CODEST, 2);
    e.numero("cNF", m_cNF, 8);
    e.textoObrigatorio("natOp", nota.NATUREZA, 60);
    e.numero("mod", f.modelo);
    e.numero("serie", f.serie);
    e.numero("nNF", f.numero);
    e.campo("dhEmi", dhEmi);
    if (!nfce() && nota.NFDATA.isValid() && nota.NFDATA.date().year() >= 2000)
        e.campo("dhSaiEnt", nfe::dataHoraUtc(nota.NFDATA, f.fusoHorario, emi.UF));
    e.campo("tpNF", nota.ENTSAI.trimmed().compare(QLatin1String("E"), Qt::CaseInsensitive) == 0 ? QStringLiteral("0")
                                                                                                  : QStringLiteral("1"));
    QString idDest = QStringLiteral("1");
    if (!nfce()) {
        if (exterior)
            idDest = QStringLiteral("3");
        else if (emi.UF.trimmed().compare(nota.NFUF.trimmed(), Qt::CaseInsensitive) != 0)
            idDest = QStringLiteral("2");
    }
    e.campo("idDest", idDest);
    e.numero("cMunFG", emi.CODCID, 7);
    e.campo("tpImp", nfce() ? QStringLiteral("4") : QStringLiteral("1"));
    e.campo("tpEmis", "1");
    e.numero("cDV", m_dv);
    e.numero("tpAmb", r.tpAmb);
    const int fin = nota.FINEMISS >= 0 && nota.FINEMISS <= 3 ? nota.FINEMISS + 1 : 1;
    e.numero("finNFe", fin);
    e.campo("indFinal", "1");
    e.campo("indPres", "1");
    e.campo("procEmi", "0");
    e.campo("verProc", nfe::VerProc);
    for (const NFeReferencia &ref : f.referencias) {
        switch (ref.TIPONF) {
        case 1:
            e.abrir("NFref");
            e.campo("refNFe", digitos(ref.CHAVE));
            e.fechar("NFref");
            break;
        case 2:
            e.abrir("NFref");
            e.abrir("refNF");
            e.numero("cUF", ref.UF.trimmed().toInt(), 2);
            e.campo("AAMM", digitos(ref.AAMM));
            e.campo("CNPJ", digitos(ref.CNPJ));
            e.numero("mod", ref.NFMOD.trimmed().toInt(), 2);
            e.numero("serie", ref.NFSERIE.trimmed().toInt());
            e.numero("nNF", ref.NRO);
            e.fechar("refNF");
            e.fechar("NFref");
            break;
        case 3:
            e.abrir("NFref");
            e.abrir("refNFP");
            e.numero("cUF", ref.UF.trimmed().toInt(), 2);
            e.campo("AAMM", digitos(ref.AAMM));
            documento(e, ref.CNPJ);
            e.campo("IE", inscricao(ref.INSCEST));
            e.campo("mod", ref.NFMOD.trimmed());
            e.numero("serie", ref.NFSERIE.trimmed().toInt());
            e.numero("nNF", ref.NRO);
            e.fechar("refNFP");
            e.fechar("NFref");
            break;
        case 4:
            e.abrir("NFref");
            e.abrir("refECF");
            e.campo("mod", "2B");
            e.numero("nECF", ref.NRO);
            e.numero("nCOO", ref.NCOO);
            e.fechar("refECF");
            e.fechar("NFref");
            break;
        default:
            break;   // no group of the layout for it
        }
    }
    e.fechar("ide");
}

void Gerador::emitente()
{
    e.abrir("emit");
    e.campo("CNPJ", digitos(emi.EMPCNPJ));
    e.textoObrigatorio("xNome", emi.EMPNOME, 60);
    e.texto("xFant", emi.EMPFANTASIA, 60);
    e.abrir("enderEmit");
    e.textoObrigatorio("xLgr", emi.EMPENDERECO, 60);
    e.textoObrigatorio("nro", emi.NUMERO, 60);
    e.textoObrigatorio("xBairro", emi.EMPBAIRRO, 60);
    e.numero("cMun", emi.CODCID, 7);
    e.textoObrigatorio("xMun", emi.EMPCIDADE, 60);
    e.campo("UF", emi.UF.trimmed().toUpper());
    e.campo("CEP", cep(emi.EMPCEP));
    e.campo("cPais", "1058");
    e.campo("xPais", "BRASIL");
    e.opcional("fone", digitos(emi.EMPFONE1));
    e.fechar("enderEmit");
    e.campo("IE", inscricao(emi.EMPIE));
    const QString im = e.caber("IM", emi.ISNCMUNIC, 15);
    if (!im.isEmpty()) {
        e.campo("IM", im);
        if (emi.CNAE > 0)
            e.numero("CNAE", emi.CNAE, 7);
    }
    e.campo("CRT", emi.REGIMET == 3 ? QStringLiteral("3") : QStringLiteral("1"));
    e.fechar("emit");
}

void Gerador::destinatario()
{
    const QString doc = digitos(nota.NFCNPJCPF);
    const bool homologacao = r.tpAmb == 2;
    if (nfce()) {
        if (doc.isEmpty())
            return;
        e.abrir("dest");
        documento(e, doc);
        e.texto("xNome", nota.NFNOME, 60);
        e.campo("indIEDest", "9");
        e.fechar("dest");
        return;
    }
    const QString nome = homologacao ? QString::fromLatin1(nfe::TextoHomologacaoDestinatario) : nota.NFNOME;
    e.abrir("dest");
    if (exterior) {
        e.campo("idEstrangeiro", doc);
        e.texto("xNome", nome, 60);
        e.abrir("enderDest");
        e.textoObrigatorio("xLgr", nota.NFENDERECO, 60);
        e.textoObrigatorio("nro", nota.NFNUMERO, 60);
        e.texto("xCpl", nota.NFCOMPLENTO, 60);
        e.textoObrigatorio("xBairro", nota.NFBAIRRO, 60);
        e.campo("cMun", "9999999");
        e.textoObrigatorio("xMun", nota.NFCIDADE, 60);
        e.campo("UF", "EX");
        e.numero("cPais", nota.CPAIS);
        e.texto("xPais", nota.DESPAIS, 60);
        e.opcional("fone", digitos(nota.NFFONE));
        e.fechar("enderDest");
        e.campo("indIEDest", "9");
        e.texto("email", nota.EMAIL, 60);
        e.fechar("dest");
        return;
    }
    const QString ie = digitos(nota.NFIESTPROD);
    const bool isento = ie.isEmpty() || nota.NFIESTPROD.trimmed().toUpper() == QLatin1String("ISENTO");
    QString indIEDest;
    if (doc.size() == 11) {
        indIEDest = ie.isEmpty() ? QStringLiteral("9") : QStringLiteral("1");
    } else {
        static const QStringList estados = QStringLiteral("AM|BA|CE|GO|MG|MS|MT|PA|PE|RN|SE|SP").split(QLatin1Char('|'));
        if (estados.contains(emi.UF.trimmed().toUpper()))
            indIEDest = isento ? QStringLiteral("9") : QStringLiteral("1");
        else
            indIEDest = isento ? QStringLiteral("2") : QStringLiteral("1");
    }
    documento(e, doc);
    e.texto("xNome", nome, 60);
    e.abrir("enderDest");
    e.textoObrigatorio("xLgr", nota.NFENDERECO, 60);
    e.textoObrigatorio("nro", nota.NFNUMERO, 60);
    e.texto("xCpl", nota.NFCOMPLENTO, 60);
    e.textoObrigatorio("xBairro", nota.NFBAIRRO, 60);
    e.numero("cMun", nota.NFMUNICIPIO, 7);
    e.textoObrigatorio("xMun", nota.MUNICIPIO, 60);
    e.campo("UF", nota.NFUF.trimmed().toUpper());
    e.opcional("CEP", cep(nota.NFCEP));
    e.campo("cPais", "1058");
    e.campo("xPais", "BRASIL");
    e.opcional("fone", digitos(nota.NFFONE));
    e.fechar("enderDest");
    e.campo("indIEDest", indIEDest);
    e.opcional("IE", ie);
    e.opcional("ISUF", digitos(nota.SURFRAMA));
    e.texto("email", nota.EMAIL, 60);
    e.fechar("dest");
}

void Gerador::autorizados()
{
    const QString destinatario = digitos(nota.NFCNPJCPF);
    int escritos = 0;
    for (const QString &cnpj : f.autorizados) {
        const QString d = digitos(cnpj);
        if (d.isEmpty() || d == destinatario || escritos == 10)
            continue;
        e.abrir("autXML");
        documento(e, d);
        e.fechar("autXML");
        ++escritos;
    }
}

void Gerador::item(const NFeItem &it, int n)
{
    e.abrir("det", "nItem", QByteArray::number(n));
    e.abrir("prod");
    e.numero("cProd", it.ITEM);
    const QString barras = digitos(it.CODBARRA);
    const QString gtin = nfe::gtinValido(barras) ? barras : QStringLiteral("SEM GTIN");
    e.campo("cEAN", gtin);
    const bool homologacaoNfce = nfce() && r.tpAmb == 2 && n == 1;
    e.textoObrigatorio("xProd", homologacaoNfce ? QString::fromLatin1(nfe::TextoHomologacaoItem) : it.DESCRI, 120);
    e.campo("NCM", digitos(it.NCM));
    e.opcional("CEST", digitos(it.NFCEST));
    e.opcional("EXTIPI", digitos(it.EXTIPI));
    e.campo("CFOP", digitos(it.CFOP));
    const QString uCom = e.caber("uCom", it.NFUNID, 6);
    e.campo("uCom", uCom);
    e.valor("qCom", it.NFQUANT, 4);
    e.valor("vUnCom", it.NFVALUN, 4);
    // The item's value: quantity times unit value, exactly, rounded half-even to cents.
    const __int128 produto = __int128(it.NFQUANT.raw()) * it.NFVALUN.raw();   // scale 10^8
    const __int128 escala = 1000000;   // 10^8 -> cents
    __int128 centavos = produto / escala;
    const __int128 resto = produto % escala;
    if (resto * 2 > escala || (resto * 2 == escala && (centavos & 1)))
        ++centavos;
    const Currency vProd = Currency::fromRaw(qint64(centavos) * 100);
    e.valor("vProd", vProd);
    e.campo("cEANTrib", gtin);
    const QString uTrib = e.caber("uTrib", it.UNIDTRIB, 6);
    e.campo("uTrib", uTrib.isEmpty() ? uCom : uTrib);
    e.valor("qTrib", it.NFQUANT, 4);
    e.valor("vUnTrib", it.NFVALUN, 4);
    e.positivo("vFrete", it.FRETE);
    e.positivo("vSeg", it.SEGURO);
    e.positivo("vDesc", it.NFVALDESC);
    e.positivo("vOutro", it.VALOUTDES);
    e.campo("indTot", "1");
    e.texto("xPed", it.NROPEDIDO, 15);
    e.opcional("nItemPed", digitos(it.NROITEMPED));
    if (!digitos(it.CODANP).isEmpty()) {
        e.abrir("comb");
        e.campo("cProdANP", digitos(it.CODANP));
        e.textoObrigatorio("descANP", it.DESCANP, 95);
        const QString uf = nota.NFUF.trimmed().isEmpty() ? emi.UF : nota.NFUF;
        e.campo("UFCons", exterior ? QStringLiteral("EX") : uf.trimmed().toUpper());
        e.fechar("comb");
    }
    e.fechar("prod");

    t.vProd += vProd;
    t.vFrete += it.FRETE.rounded(2);
    t.vSeg += it.SEGURO.rounded(2);
    t.vDesc += it.NFVALDESC.rounded(2);
    t.vOutro += it.VALOUTDES.rounded(2);

    e.abrir("imposto");
    icms(it, n);
    if (!nfce())
        ipi(it);
    pisCofins(it, true);
    pisCofins(it, false);
    e.fechar("imposto");
    e.texto("infAdProd", it.INFADICIONAL, 500);
    e.fechar("det");
}

void Gerador::icms(const NFeItem &it, int n)
{
    const QString st = digitos(it.STICMS);
    const QString orig = QString::number(it.ORIGSTICM);
    // The item's own ICMS. Where the reduction of the base stands, and whether it is written
    // when zero, depends on the group: the schema orders it before vBC in 20, 51 and 70 and
    // after it in 90 and 900.
    enum class Reducao { Nenhuma, Antes, AntesSeHouver, DepoisSeHouver };
    auto base = [&](Reducao reducao = Reducao::Nenhuma) {
        e.numero("modBC", it.TIPCBCICM);
        if (reducao == Reducao::Antes)
            e.taxa("pRedBC", it.REDICMS);
        else if (reducao == Reducao::AntesSeHouver)
            e.taxaPositiva("pRedBC", it.REDICMS);
        e.valor("vBC", it.BASEICMS);
        if (reducao == Reducao::DepoisSeHouver)
            e.taxaPositiva("pRedBC", it.REDICMS);
        e.taxa("pICMS", it.NFICMS);
        e.valor("vICMS", it.NFVALICMS);
        t.vBC += it.BASEICMS.rounded(2);
        t.vICMS += it.NFVALICMS.rounded(2);
    };
    auto substituicao = [&] {
        e.numero("modBCST", it.TIPCBCICMST);
        e.taxaPositiva("pMVAST", it.IVA);
        e.taxaPositiva("pRedBCST", it.REDCBST);
        e.valor("vBCST", it.BASEICMST);
        e.taxa("pICMSST", it.ALICMSST);
        e.valor("vICMSST", it.NFVALICMST);
        t.vBCST += it.BASEICMST.rounded(2);
        t.vST += it.NFVALICMST.rounded(2);
    };
    const bool temBase = it.BASEICMS > Currency() || it.NFVALICMS > Currency() || it.NFICMS > Currency();
    const bool temST = it.BASEICMST > Currency() || it.NFVALICMST > Currency();
    const auto desconhecido = [&](const QString &tipo, const QString &valor) {
        return ErroFiscal(QStringLiteral("Item %1 da nota: %2 \"%3\" (STICMS) não é conhecido.").arg(n).arg(tipo, valor));
    };

    e.abrir("ICMS");
    if (emi.REGIMET == 3) {
        const QString cst = st.isEmpty() ? st : st.right(2).rightJustified(2, QLatin1Char('0'));
        const QByteArray grupo = cst == QLatin1String("41") || cst == QLatin1String("50") ? QByteArray("ICMS40")
                                                                                           : "ICMS" + cst.toLatin1();
        static const QStringList conhecidos = {"00", "10", "20", "30", "40", "41", "50", "51", "60", "70", "90"};
        if (!conhecidos.contains(cst))
            throw desconhecido(QStringLiteral("o CST do ICMS"), it.STICMS);
        e.abrir(grupo.constData());
        e.campo("orig", orig);
        e.campo("CST", cst);
        if (cst == QLatin1String("00")) {
            base();
        } else if (cst == QLatin1String("10")) {
            base();
            substituicao();
        } else if (cst == QLatin1String("20")) {
            base(Reducao::Antes);
        } else if (cst == QLatin1String("30")) {
            substituicao();
        } else if (cst == QLatin1String("51")) {
            if (temBase)
                base(Reducao::AntesSeHouver);
        } else if (cst == QLatin1String("70")) {
            base(Reducao::Antes);
            substituicao();
        } else if (cst == QLatin1String("90")) {
            if (temBase)
                base(Reducao::DepoisSeHouver);
            if (temST)
                substituicao();
        }
        // 40, 41, 50 and 60: the situation and the origin alone.
        e.fechar(grupo.constData());
    } else {
        const QString csosn = st.right(3);
        QByteArray grupo;
        if (csosn == QLatin1String("101"))
            grupo = "ICMSSN101";
        else if (csosn == QLatin1String("102") || csosn == QLatin1String("103") || csosn == QLatin1String("300")
                 || csosn == QLatin1String("400"))
            grupo = "ICMSSN102";
        else if (csosn == QLatin1String("201"))
            grupo = "ICMSSN201";
        else if (csosn == QLatin1String("202") || csosn == QLatin1String("203"))
            grupo = "ICMSSN202";
        else if (csosn == QLatin1String("500"))
            grupo = "ICMSSN500";
        else if (csosn == QLatin1String("900"))
            grupo = "ICMSSN900";
        else
            throw desconhecido(QStringLiteral("o CSOSN"), it.STICMS);
        e.abrir(grupo.constData());
        e.campo("orig", orig);
        e.campo("CSOSN", csosn);
        auto credito = [&] {
            e.taxa("pCredSN", it.ICMSCREDS);
            e.valor("vCredICMSSN", it.ICMSVCRED);
        };
        if (grupo == "ICMSSN101") {
            credito();
        } else if (grupo == "ICMSSN201") {
            substituicao();
            credito();
        } else if (grupo == "ICMSSN202") {
            substituicao();
        } else if (grupo == "ICMSSN900") {
            if (temBase)
                base(Reducao::DepoisSeHouver);
            if (temST)
                substituicao();
            if (it.ICMSCREDS > Currency() || it.ICMSVCRED > Currency())
                credito();
        }
        e.fechar(grupo.constData());
    }
    e.fechar("ICMS");
}

void Gerador::ipi(const NFeItem &it)
{
    const QString cst = digitos(it.STIPI);
    if (cst.isEmpty())
        return;
    const QString c = cst.rightJustified(2, QLatin1Char('0'));
    static const QStringList tributados = {"00", "49", "50", "99"};
    static const QStringList naoTributados = {"01", "02", "03", "04", "05", "51", "52", "53", "54", "55"};
    if (!tributados.contains(c) && !naoTributados.contains(c))
        throw ErroFiscal(QStringLiteral("Item %1 da nota: o CST do IPI \"%2\" (STIPI) não é conhecido.").arg(it.ITEM).arg(it.STIPI));
    e.abrir("IPI");
    const QString enquadramento = digitos(it.CODENQUAD);
    e.campo("cEnq", enquadramento.isEmpty() ? QStringLiteral("999") : enquadramento);
    if (tributados.contains(c)) {
        e.abrir("IPITrib");
        e.campo("CST", c);
        e.valor("vBC", it.BASEIPI);
        e.taxa("pIPI", it.NFIPI);
        e.valor("vIPI", it.NFVALIPI);
        e.fechar("IPITrib");
        t.vIPI += it.NFVALIPI.rounded(2);
    } else {
        e.abrir("IPINT");
        e.campo("CST", c);
        e.fechar("IPINT");
    }
    e.fechar("IPI");
}

void Gerador::pisCofins(const NFeItem &it, bool pis)
{
    const QString cst = digitos(pis ? it.NFSTPIS : it.NFSTCOFINS);
    if (cst.isEmpty())
        return;
    const int codigo = cst.toInt();
    enum Grupo { Aliq, Qtde, NT, Outr, Nenhum };
    Grupo grupo = Nenhum;
    if (cst.size() <= 2) {
        if (codigo == 1 || codigo == 2)
            grupo = Aliq;
        else if (codigo == 3)
            grupo = Qtde;
        else if (codigo >= 4 && codigo <= 9)
            grupo = NT;
        else if ((codigo >= 49 && codigo <= 56) || (codigo >= 60 && codigo <= 67) || (codigo >= 70 && codigo <= 75)
                 || codigo == 98 || codigo == 99)
            grupo = Outr;
    }
    const char *nome = pis ? "PIS" : "COFINS";
    if (grupo == Nenhum)
        throw ErroFiscal(QStringLiteral("Item %1 da nota: o CST do %2 \"%3\" não é conhecido.")
                             .arg(it.ITEM)
                             .arg(QString::fromLatin1(nome), cst));
    static const char *const gruposPis[] = {"PISAliq", "PISQtde", "PISNT", "PISOutr"};
    static const char *const gruposCofins[] = {"COFINSAliq", "COFINSQtde", "COFINSNT", "COFINSOutr"};
    const char *nomeGrupo = (pis ? gruposPis : gruposCofins)[grupo];
    const Currency baseCalculo = pis ? it.PISBASCAL : it.COFINSBASCAL;
    const Currency aliq = pis ? it.PISALIQ : it.COFINSALIQ;
    const Currency valor = (pis ? it.PISVAL : it.COFINSVAL).rounded(2);
    e.abrir(nome);
    e.abrir(nomeGrupo);
    e.numero("CST", codigo, 2);
    if (grupo == Aliq || grupo == Outr) {
        e.valor("vBC", baseCalculo);
        e.taxa(pis ? "pPIS" : "pCOFINS", aliq);
        e.valor(pis ? "vPIS" : "vCOFINS", valor);
    } else if (grupo == Qtde) {
        e.valor("qBCProd", baseCalculo, 4);
        e.valor("vAliqProd", aliq, 4);
        e.valor(pis ? "vPIS" : "vCOFINS", valor);
    }
    e.fechar(nomeGrupo);
    e.fechar(nome);
    if (grupo != NT) {
        if (pis)
            t.vPIS += valor;
        else
            t.vCOFINS += valor;
    }
}

void Gerador::total()
{
    const Currency zero;
    r.vNF = t.vProd - t.vDesc + t.vST + t.vFrete + t.vSeg + t.vOutro + t.vIPI;
    const Currency diferenca = r.vNF - nota.NFVALTOTAL.rounded(2);
    if (diferenca > Currency::fromRaw(100) || diferenca < Currency::fromRaw(-100))
        throw ErroFiscal(QStringLiteral("O total calculado da nota (vNF %1) difere do total gravado (NFVALTOTAL %2): "
                                        "confira os itens; a nota não foi enviada.")
                             .arg(nfe::decimal(r.vNF, 2), nfe::decimal(nota.NFVALTOTAL, 2)));
    e.abrir("total");
    e.abrir("ICMSTot");
    e.valor("vBC", t.vBC);
    e.valor("vICMS", t.vICMS);
    e.valor("vICMSDeson", zero);
    e.valor("vFCP", zero);
    e.valor("vBCST", t.vBCST);
    e.valor("vST", t.vST);
    e.valor("vFCPST", zero);
    e.valor("vFCPSTRet", zero);
    e.valor("vProd", t.vProd);
    e.valor("vFrete", t.vFrete);
    e.valor("vSeg", t.vSeg);
    e.valor("vDesc", t.vDesc);
    e.valor("vII", zero);
    e.valor("vIPI", t.vIPI);
    e.valor("vIPIDevol", zero);
    e.valor("vPIS", t.vPIS);
    e.valor("vCOFINS", t.vCOFINS);
    e.valor("vOutro", t.vOutro);
    e.valor("vNF", r.vNF);
    e.valor("vTotTrib", zero);
    e.fechar("ICMSTot");
    e.fechar("total");
}

void Gerador::transporte()
{
    e.abrir("transp");
    const QString frete = nota.NFFRETCIFFOB.trimmed();
    e.campo("modFrete", frete == QLatin1String("0") || frete == QLatin1String("1") || frete == QLatin1String("2")
                            ? frete
                            : QStringLiteral("9"));
    const NFeTransporte &tr = f.transporte;
    if (tr.existe) {
        if (!tr.TRANOM.trimmed().isEmpty()) {
            e.abrir("transporta");
            const QString doc = digitos(tr.DOCUME);
            if (!doc.isEmpty())
                documento(e, doc);
            e.texto("xNome", tr.TRANOM, 60);
            e.opcional("IE", inscricao(tr.ISNCEST));
            e.texto("xEnder", tr.ENDERE, 60);
            e.texto("xMun", tr.MUNICIPIO, 60);
            e.opcional("UF", tr.ESTADO.trimmed().toUpper());
            e.fechar("transporta");
        }
        if (tr.VLRICM > Currency()) {
            e.abrir("retTransp");
            e.valor("vServ", tr.VSRICM);
            e.valor("vBCRet", tr.BCRICM);
            e.taxa("pICMSRet", tr.ALRICM);
            e.valor("vICMSRet", tr.VLRICM);
            e.campo("CFOP", digitos(tr.TRCFOP));
            e.numero("cMunFG", tr.MUNICM, 7);
            e.fechar("retTransp");
        }
        const auto placa = [](const QString &p) { return p.trimmed().toUpper().remove(QLatin1Char('-')).remove(QLatin1Char(' ')); };
        if (!placa(tr.PALVEI).isEmpty()) {
            e.abrir("veicTransp");
            e.campo("placa", placa(tr.PALVEI));
            e.opcional("UF", tr.UFPVEI.trimmed().toUpper());
            e.fechar("veicTransp");
        }
        if (!placa(tr.PALREB).isEmpty()) {
            e.abrir("reboque");
            e.campo("placa", placa(tr.PALREB));
            e.opcional("UF", tr.UFPREB.trimmed().toUpper());
            e.fechar("reboque");
        }
    }
    const qint64 volumes = nota.NFQUATVOL.toInt(frota::Rounding::TowardZero);
    const bool especie = !nfe::textoFiscal(nota.ESPECIE).isEmpty();
    const bool marca = !nfe::textoFiscal(nota.MARCA).isEmpty();
    if (volumes > 0 || especie || marca || nota.PESOL > Currency() || nota.PESOB > Currency()) {
        e.abrir("vol");
        if (volumes > 0)
            e.numero("qVol", volumes);
        e.texto("esp", nota.ESPECIE, 60);
        e.texto("marca", nota.MARCA, 60);
        if (nota.PESOL > Currency())
            e.valor("pesoL", nota.PESOL, 3);
        if (nota.PESOB > Currency())
            e.valor("pesoB", nota.PESOB, 3);
        e.fechar("vol");
    }
    e.fechar("transp");
}

void Gerador::cobranca()
{
    if (nfce() || f.indicadorPagamento != QLatin1String("P") || f.parcelas.empty())
        return;
    Currency soma;
    for (const NFeParcela &p : f.parcelas)
        soma += p.NFVAL.rounded(2);
    e.abrir("cobr");
    e.abrir("fat");
    e.numero("nFat", f.numero);
    e.valor("vOrig", soma);
    e.valor("vDesc", Currency());
    e.valor("vLiq", soma);
    e.fechar("fat");
    int n = 0;
    for (const NFeParcela &p : f.parcelas) {
        if (++n > 120)
            break;
        e.abrir("dup");
        e.numero("nDup", n, 3);
        if (p.NFVENC.isValid() && p.NFVENC.year() >= 2000)
            e.campo("dVenc", p.NFVENC.toString(QStringLiteral("yyyy-MM-dd")));
        e.valor("vDup", p.NFVAL);
        e.fechar("dup");
    }
    e.fechar("cobr");
}

void Gerador::pagamento()
{
    const QString indPag = f.indicadorPagamento == QLatin1String("P") ? QStringLiteral("1") : QStringLiteral("0");
    e.abrir("pag");
    if (f.pagamentos.empty()) {
        e.abrir("detPag");
        e.campo("indPag", indPag);
        e.campo("tPag", "90");
        e.valor("vPag", Currency());
        e.fechar("detPag");
    }
    for (const NFePagamento &p : f.pagamentos) {
        const QString tPag = nfe::tipoPagamento(p.TIP);
        e.abrir("detPag");
        e.campo("indPag", indPag);
        e.campo("tPag", tPag);
        if (tPag == QLatin1String("99"))
            e.campo("xPag", "Outros");
        e.valor("vPag", p.VAL);
        // Rejection 391: an NFC-e paid by credit or debit card or by instant payment carries
        // the card group; tpIntegra 2, the payment not integrated with the sale's system (the
        // invoice tables hold no integrated card data).
        if (nfce() && (tPag == QLatin1String("03") || tPag == QLatin1String("04") || tPag == QLatin1String("17"))) {
            e.abrir("card");
            e.campo("tpIntegra", "2");
            e.fechar("card");
        }
        e.fechar("detPag");
    }
    e.fechar("pag");
}

void Gerador::informacoes()
{
    // infCpl: the free texts, then the approximate taxes' message, "|" between them. The
    // message, which the consumer must see, is kept whole: when all of it does not fit, the free
    // texts give way from their end.
    constexpr int maximo = 5000;
    QStringList livres;
    for (const QString &p : {nota.INFOCOMPLEM, nota.INFOCOMPLEM2}) {
        const QString s = nfe::textoFiscal(p);
        if (!s.isEmpty())
            livres << s;
    }
    QString livre = livres.join(QLatin1Char('|'));
    const QString tributos = e.caber("infCpl", nota.MENSTRIB, maximo);
    const int espaco = tributos.isEmpty() ? maximo : maximo - int(tributos.size()) - 1;
    if (!livre.isEmpty() && nfe::cortarTexto(livre, std::max(espaco, 0))) {
        e.encurtados << QStringLiteral("As informações complementares (infCpl) passavam de %1 caracteres: o texto livre "
                                       "(INFOCOMPLEM, INFOCOMPLEM2) foi encurtado e a mensagem dos tributos (MENSTRIB) "
                                       "foi mantida inteira.")
                            .arg(maximo);
        while (livre.endsWith(QLatin1Char('|')) || livre.endsWith(QLatin1Char(' ')))
            livre.chop(1);
    }
    QStringList partes;
    for (const QString &p : {livre, tributos})
        if (!p.isEmpty())
            partes << p;
    const QString complementar = partes.join(QLatin1Char('|'));
    const bool fisco = !nfe::textoFiscal(nota.NFOBS).isEmpty();
    if (!fisco && complementar.isEmpty())
        return;
    e.abrir("infAdic");
    e.texto("infAdFisco", nota.NFOBS, 2000);
    e.opcional("infCpl", complementar);
    e.fechar("infAdic");
}

void Gerador::exportacao()
{
    if (!exterior)
        return;
    e.abrir("exporta");
    e.campo("UFSaidaPais", nota.UFSAIDAP.trimmed().toUpper());
    e.textoObrigatorio("xLocExporta", nota.LOCEXPORT, 60);
    e.texto("xLocDespacho", nota.LOCDESPAC, 60);
    e.fechar("exporta");
}

void Gerador::responsavelTecnico()
{
    // Rejection 972 (NT 2018.005): the states that require it refuse a document without the
    // group; written whenever the four contact values are given, idCSRT and hashCSRT only with
    // the CSRT the state gave.
    if (!f.respTec)
        return;
    const NFeRespTec &rt = *f.respTec;
    e.abrir("infRespTec");
    e.campo("CNPJ", digitos(rt.CNPJ));
    e.textoObrigatorio("xContato", rt.xContato, 60);
    e.campo("email", rt.email.trimmed());
    e.campo("fone", digitos(rt.fone));
    if (!rt.idCSRT.isEmpty() && !rt.CSRT.isEmpty()) {
        e.campo("idCSRT", digitos(rt.idCSRT).rightJustified(2, QLatin1Char('0')));
        e.campo("hashCSRT", QString::fromLatin1(regras::hashCSRT(rt.CSRT, r.chave)));
    }
    e.fechar("infRespTec");
}

void Gerador::suplemento()
{
    if (f.urlQRCode.trimmed().isEmpty() || f.urlChave.trimmed().isEmpty())
        throw ErroFiscal(QStringLiteral("Os endereços do QR Code e da consulta da NFC-e (QRCode, urlChave) da UF %1 não "
                                        "estão na tabela de endereços (fiscal-endpoints.ini).")
                             .arg(emi.UF));
    e.abrir("infNFeSupl");
    e.campo("qrCode", f.urlQRCode.trimmed() + QStringLiteral("?p=") + r.chave + QStringLiteral("|3|") + QString::number(r.tpAmb));
    e.campo("urlChave", f.urlChave.trimmed());
    e.fechar("infNFeSupl");
}

} // namespace

NFeGerada gerarNFe(const NFeFonte &fonte)
{
    return Gerador(fonte).gerar();
}

namespace nfe {

int digitoVerificador(const QString &chave43)
{
    int soma = 0;
    int peso = 2;
    for (qsizetype i = chave43.size() - 1; i >= 0; --i) {
        soma += chave43.at(i).digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

bool gtinValido(const QString &codigo)
{
    const qsizetype n = codigo.size();
    if (n != 8 && n != 12 && n != 13 && n != 14)
        return false;
    int soma = 0;
    for (qsizetype i = 0; i < n - 1; ++i) {
        const int d = codigo.at(i).digitValue();
        if (d < 0)
            return false;
        // Weights 3 and 1 from the digit next to the check digit.
        soma += d * (((n - 1 - i) % 2 == 1) ? 3 : 1);
    }
    const int dv = codigo.at(n - 1).digitValue();
    return dv >= 0 && (10 - soma % 10) % 10 == dv;
}

namespace {

// Characters the schema's TString takes as they are.
inline bool simples(char16_t u)
{
    return (u >= 0x20 && u < 0x7F) || (u >= 0xA0 && u <= 0xFF);
}

} // namespace

QString textoFiscal(const QString &texto)
{
    // Most texts need nothing: kept as they are, without a copy.
    const qsizetype n = texto.size();
    const QChar *p = texto.constData();
    bool limpo = n == 0 || (!p[0].isSpace() && !p[n - 1].isSpace());
    for (qsizetype i = 0; limpo && i < n; ++i)
        limpo = simples(p[i].unicode());
    if (limpo)
        return texto;

    QString r;
    r.reserve(n);
    bool quebra = false;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = p[i];
        const char16_t u = c.unicode();
        if (u == '\r' || u == '\n') {
            if (!quebra)
                r += QLatin1Char('|');
            quebra = u == '\r' && i + 1 < n && p[i + 1] == QLatin1Char('\n');
            continue;
        }
        quebra = false;
        if (u == '\t') {
            r += QLatin1Char(' ');
        } else if (simples(u)) {
            r += c;
        } else {
            switch (u) {
            case 0x2018: case 0x2019: case 0x201A: case 0x201B: case 0x2032: r += QLatin1Char('\''); break;
            case 0x201C: case 0x201D: case 0x201E: case 0x201F: case 0x2033: r += QLatin1Char('"'); break;
            case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2015: case 0x2212: r += QLatin1Char('-'); break;
            case 0x2026: r += QLatin1String("..."); break;
            case 0x2022: r += QLatin1Char('-'); break;
            case 0x20AC: r += QLatin1String("EUR"); break;
            case 0x2122: r += QLatin1String("TM"); break;
            default: {
                // A letter keeps its base letter (e.g. "ő" -> "o"); anything else is dropped.
                const QString decomposta = QString(c).normalized(QString::NormalizationForm_KD);
                for (const QChar d : decomposta)
                    if (d.unicode() >= 0x20 && d.unicode() < 0x7F)
                        r += d;
                break;
            }
            }
        }
    }
    return r.trimmed();
}

bool cortarTexto(QString &texto, int maximo)
{
    if (texto.size() <= maximo)
        return false;   // no more UTF-16 units than the maximum: no more characters either
    qsizetype fim = 0;
    for (int contados = 0; fim < texto.size() && contados < maximo; ++contados)
        fim += texto.at(fim).isHighSurrogate() && fim + 1 < texto.size() && texto.at(fim + 1).isLowSurrogate() ? 2 : 1;
    if (fim >= texto.size())
        return false;
    texto.truncate(fim);
    // Blanks left at the end by the cut go, as textoFiscal leaves none.
    while (!texto.isEmpty() && texto.back().isSpace())
        texto.chop(1);
    return true;
}

QString tipoPagamento(const QString &titint)
{
    const QString t = titint.trimmed().toUpper();
    if (t == QLatin1String("A"))
        return QStringLiteral("01");
    if (t == QLatin1String("H") || t == QLatin1String("P"))
        return QStringLiteral("02");
    if (t == QLatin1String("C"))
        return QStringLiteral("03");
    if (t == QLatin1String("E"))
        return QStringLiteral("04");
    if (t == QLatin1String("D") || t == QLatin1String("N") || t == QLatin1String("I") || t == QLatin1String("V")
        || t == QLatin1String("M"))
        return QStringLiteral("05");
    if (t == QLatin1String("T"))
        return QStringLiteral("14");
    if (t == QLatin1String("B"))
        return QStringLiteral("17");
    return QStringLiteral("99");
}

QString decimal(Currency valor, int casas)
{
    const int c = std::clamp(casas, 0, 4);
    const qint64 raw = valor.rounded(c).raw();
    const bool negativo = raw < 0;
    const quint64 abs = negativo ? quint64(-raw) : quint64(raw);
    const quint64 inteiro = abs / Currency::Scale;
    quint64 fracao = abs % Currency::Scale;
    QString s = QString::number(inteiro);
    if (c > 0) {
        for (int i = c; i < 4; ++i)
            fracao /= 10;
        s += QLatin1Char('.') + QStringLiteral("%1").arg(fracao, c, 10, QLatin1Char('0'));
    }
    return negativo ? QLatin1Char('-') + s : s;
}

QString dataHoraUtc(const QDateTime &local, const QString &fuso, const QString &uf)
{
    return regras::dataHoraNoFuso(local, regras::fusoDoEmitente(fuso, uf));
}

} // namespace nfe
