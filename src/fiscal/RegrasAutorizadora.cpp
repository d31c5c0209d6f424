#include "fiscal/RegrasAutorizadora.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include "Padrao/UFunctions.h"
#include "fiscal/CTeDocumento.h"
#include "fiscal/ErroFiscal.h"
#include "fiscal/NFeFonte.h"
#include "fiscal/NFeGerador.h"

using frota::Currency;

namespace regras {

namespace {

QString digitos(const QString &texto)
{
    return SomenteNumeros(texto);
}

// Sum of the first digits of `d` times the weights.
int soma(const QString &d, std::initializer_list<int> pesos)
{
    int s = 0;
    int i = 0;
    for (const int p : pesos)
        s += d.at(i++).digitValue() * p;
    return s;
}

// The usual modulo-11 digit: 0 for a remainder of 0 or 1, else 11 minus the remainder.
int dvModulo11(int s)
{
    const int r = s % 11;
    return r < 2 ? 0 : 11 - r;
}

// 11 minus the remainder, 0 when that gives 10 or 11.
int dvComplemento(int s)
{
    const int t = 11 - s % 11;
    return t >= 10 ? 0 : t;
}

bool umSoDigito(const QString &d)
{
    return !d.isEmpty() && d.count(d.at(0)) == d.size();
}

int dv(const QString &d, int posicao)
{
    return d.at(posicao).digitValue();
}

// Sum of the digits of `d` times the weights `primeiro`, `primeiro` - 1, ... (one weight a digit).
int somaDecrescente(const QString &d, int primeiro)
{
    int s = 0;
    for (int i = 0; i < d.size(); ++i)
        s += d.at(i).digitValue() * (primeiro - i);
    return s;
}

// 11 minus the remainder, less 10 when that gives 10 or 11.
int dvMenosDez(int s)
{
    const int t = 11 - s % 11;
    return t > 9 ? t - 10 : t;
}

// 10 minus the remainder modulo 10, 0 for a remainder of 0.
int dvModulo10(int s)
{
    return (10 - s % 10) % 10;
}

// Bahia: 8 digits (6 and 2 check digits) or 9 (7 and 2). The second check digit is worked out
// first, over the number, with the weights from its size + 1 down to 2; the first over the
// number followed by the second, with the weights one higher. Modulo 10 when the deciding digit
// (the first of an 8-digit number, the second of a 9-digit one) is 0-5 or 8, else modulo 11.
bool inscricaoBahia(const QString &d)
{
    if (d.size() != 8 && d.size() != 9)
        return false;
    const int n = d.size() - 2;
    const bool modulo10 = QStringLiteral("0123458").contains(d.at(d.size() == 9 ? 1 : 0));
    const auto digito = [&](int s) { return modulo10 ? dvModulo10(s) : dvModulo11(s); };
    const QString numero = d.left(n);
    const int segundo = digito(somaDecrescente(numero, n + 1));
    const int primeiro = digito(somaDecrescente(numero + QString::number(segundo), n + 2));
    return primeiro == dv(d, n) && segundo == dv(d, n + 1);
}

// Goias: 9 digits starting 10, 11 or 20 to 29; weights 9..2, a remainder of 0 or 1 gives 0. The
// former text of the same rule gave 1 for a remainder of 1 in 10103105..10119997 and took 0 or 1
// for 11094402: those are taken too, so that no registration issued under it is refused.
bool inscricaoGoias(const QString &d)
{
    if (d.size() != 9)
        return false;
    const int inicio = d.left(2).toInt();
    if (inicio != 10 && inicio != 11 && (inicio < 20 || inicio > 29))
        return false;
    const int r = soma(d, {9, 8, 7, 6, 5, 4, 3, 2}) % 11;
    const int digito = dv(d, 8);
    if (r > 1)
        return digito == 11 - r;
    if (digito == 0)
        return true;
    const int numero = d.left(8).toInt();
    return r == 1 && digito == 1 && (numero == 11094402 || (numero >= 10103105 && numero <= 10119997));
}

// Minas Gerais: 13 digits, 3 of the city, 6 of the registration, 2 of the establishment and 2
// check digits. The first: a 0 put after the city code, the 12 digits times 1, 2, 1, 2... from
// the left, the digits of the products summed, the next ten above less the sum (0 on a ten).
// The second: the 12 digits with the first check digit, weights 3, 2, 11..2, modulo 11.
bool inscricaoMinas(const QString &d)
{
    if (d.size() != 13)
        return false;
    const QString igualado = d.left(3) + QLatin1Char('0') + d.mid(3, 8);
    int s = 0;
    for (int i = 0; i < igualado.size(); ++i) {
        const int produto = igualado.at(i).digitValue() * (i % 2 == 0 ? 1 : 2);
        s += produto / 10 + produto % 10;
    }
    return dvModulo10(s) == dv(d, 11) && dvModulo11(soma(d, {3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2})) == dv(d, 12);
}

// Rondonia: since 08/2000, 14 digits, weights 6..2, 9..2 over the first 13; before, 9 digits
// (3 of the city, 5 of the company), weights 6..2 over the company's 5. Both: 11 minus the
// remainder, less 10 when that gives 10 or 11 (a former number padded with zeros keeps its digit).
bool inscricaoRondonia(const QString &d)
{
    if (d.size() == 14)
        return dvMenosDez(soma(d, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) == dv(d, 13);
    if (d.size() == 9)
        return dvMenosDez(soma(d.mid(3), {6, 5, 4, 3, 2})) == dv(d, 8);
    return false;
}

// Tocantins, the 11-digit registration: the 3rd and 4th digits the kind of company (01, 02, 03
// or 99) and out of the sum; the other 8 with the weights 9..2, modulo 11 (0 below 2).
bool inscricaoTocantins11(const QString &d)
{
    static const QStringList tipos = {"01", "02", "03", "99"};
    if (!tipos.contains(d.mid(2, 2)))
        return false;
    return dvModulo11(soma(d.left(2) + d.mid(4, 6), {9, 8, 7, 6, 5, 4, 3, 2})) == dv(d, 10);
}

} // namespace

bool cnpjValido(const QString &cnpj)
{
    // Modulo 11 with the weights 2..9 repeated from the right; remainders 0 and 1 give 0.
    const QString d = digitos(cnpj);
    if (d.size() != 14 || umSoDigito(d))
        return false;
    const int d1 = dvModulo11(soma(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    const int d2 = dvModulo11(soma(d, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    return d1 == dv(d, 12) && d2 == dv(d, 13);
}

bool cpfValido(const QString &cpf)
{
    // Modulo 11 with the weights 10..2 and 11..2; remainders 0 and 1 give 0.
    const QString d = digitos(cpf);
    if (d.size() != 11 || umSoDigito(d))
        return false;
    const int d1 = dvModulo11(soma(d, {10, 9, 8, 7, 6, 5, 4, 3, 2}));
    const int d2 = dvModulo11(soma(d, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
    return d1 == dv(d, 9) && d2 == dv(d, 10);
}

bool cnpjOuCpfValido(const QString &numero)
{
    return digitos(numero).size() == 11 ? cpfValido(numero) : cnpjValido(numero);
}

bool temRegraInscricao(const QString &uf)
{
    static const QStringList estados = {"SP", "RJ", "RS", "PR", "SC", "MS", "PE", "BA", "GO", "MG", "RO", "TO"};
    return estados.contains(uf.trimmed().toUpper());
}

bool inscricaoEstadualValida(const QString &uf, const QString &ie)
{
    const QString texto = ie.trimmed().toUpper();
    if (texto == QLatin1String("ISENTO"))
        return true;
    const QString d = digitos(texto);
    if (d.size() < 2 || d.size() > 14)
        return false;
    const QString estado = uf.trimmed().toUpper();
    // The states' published check-digit rules (Sintegra, "Conferência de Inscrições Estaduais").
    if (estado == QLatin1String("SP")) {
        // Industry and trade: 12 digits, the 9th and the 12th check digits (the last digit of
        // the remainder modulo 11). A rural producer ("P" and 12 digits): the 9th only.
        if (d.size() != 12)
            return false;
        const bool primeiro = soma(d, {1, 3, 4, 5, 6, 7, 8, 10}) % 11 % 10 == dv(d, 8);
        if (texto.startsWith(QLatin1Char('P')))
            return primeiro;
        return primeiro && soma(d, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2}) % 11 % 10 == dv(d, 11);
    }
    if (estado == QLatin1String("RJ"))   // 8 digits, weights 2, 7..2
        return d.size() == 8 && dvModulo11(soma(d, {2, 7, 6, 5, 4, 3, 2})) == dv(d, 7);
    if (estado == QLatin1String("RS"))   // 10 digits, weights 2, 9..2
        return d.size() == 10 && dvComplemento(soma(d, {2, 9, 8, 7, 6, 5, 4, 3, 2})) == dv(d, 9);
    if (estado == QLatin1String("PR"))   // 10 digits, two check digits
        return d.size() == 10 && dvComplemento(soma(d, {3, 2, 7, 6, 5, 4, 3, 2})) == dv(d, 8)
               && dvComplemento(soma(d, {4, 3, 2, 7, 6, 5, 4, 3, 2})) == dv(d, 9);
    if (estado == QLatin1String("SC"))   // 9 digits, weights 9..2
        return d.size() == 9 && dvModulo11(soma(d, {9, 8, 7, 6, 5, 4, 3, 2})) == dv(d, 8);
    if (estado == QLatin1String("MS"))   // 9 digits, weights 9..2, remainder 0 gives 0
        return d.size() == 9 && dvComplemento(soma(d, {9, 8, 7, 6, 5, 4, 3, 2})) == dv(d, 8);
    if (estado == QLatin1String("PE")) {
        // eFisco: 9 digits, two check digits (weights 8..2 and 9..2). The former CACEPE: 14
        // digits, weights 5..1, 9..2, 11 minus the remainder less 10 when over 9.
        if (d.size() == 9)
            return dvModulo11(soma(d, {8, 7, 6, 5, 4, 3, 2})) == dv(d, 7)
                   && dvModulo11(soma(d, {9, 8, 7, 6, 5, 4, 3, 2})) == dv(d, 8);
        if (d.size() == 14)
            return dvMenosDez(soma(d, {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2})) == dv(d, 13);
        return false;
    }
    // Bahia: Sefaz-BA, "Fórmula de cálculo dos dígitos verificadores da inscrição estadual" (9
    // digits, 1234567-48 and 1623456-51) and the roteiro of the 8-digit number (123456-63).
    if (estado == QLatin1String("BA"))
        return inscricaoBahia(d);
    // Goias: Sintegra roteiro, 10.987.654-7.
    if (estado == QLatin1String("GO"))
        return inscricaoGoias(d);
    // Minas Gerais: the state's routine for the check digits, 062.307.904/0081.
    if (estado == QLatin1String("MG"))
        return inscricaoMinas(d);
    // Rondonia: Sintegra roteiro, 101.62521-3 before 08/2000 and 0000000062521-3 since.
    if (estado == QLatin1String("RO"))
        return inscricaoRondonia(d);
    // Tocantins: Sintegra roteiro, 29 01 022783 6. No published rule was found for the 9-digit
    // number without the kind of company, so that one is taken on its format only.
    if (estado == QLatin1String("TO") && d.size() == 11)
        return inscricaoTocantins11(d);
    return true;
}

bool codigoNumericoRecusado(qint64 cNF, qint64 nNF)
{
    if (cNF == nNF)
        return true;
    const QString c = QStringLiteral("%1").arg(cNF, 8, 10, QLatin1Char('0'));
    if (umSoDigito(c))
        return true;
    // An ascending run: each digit the one before plus one, 9 followed by 0.
    for (int i = 1; i < c.size(); ++i)
        if (c.at(i).digitValue() != (c.at(i - 1).digitValue() + 1) % 10)
            return false;
    return true;
}

qint64 codigoNumerico(qint64 nchave, qint64 nNF, const QString &documento)
{
    if (nchave != 0) {
        if (nchave < 0 || nchave > 99999999)
            throw ErroFiscal(QStringLiteral("%1: código numérico da chave (NCHAVE) inválido: %2.").arg(documento).arg(nchave));
        // Rejection 897: the authorizer refuses these codes; a stored one is not changed here.
        if (codigoNumericoRecusado(nchave, nNF))
            throw ErroFiscal(QStringLiteral("%1 não foi enviada: o código numérico da chave gravado (NCHAVE %2) é igual ao "
                                            "número da nota ou uma sequência que a autorizadora recusa (rejeição 897, "
                                            "código numérico em formato inválido). Grave outro NCHAVE para a nota.")
                                 .arg(documento)
                                 .arg(nchave, 8, 10, QLatin1Char('0')));
        return nchave;
    }
    if (nNF >= 90000000)
        throw ErroFiscal(QStringLiteral("%1 não pode ser emitida: com o número a partir de 90.000.000 o código numérico da "
                                        "chave (cNF = número + 10.000.000) passaria de 8 dígitos. Informe o código (NCHAVE) "
                                        "da nota.")
                             .arg(documento));
    // Rejection 897: a derived code the rule refuses moves on by 10,000,000 (the same number
    // always gives the same code, so the key found at the authorizer stays the same).
    qint64 c = nNF + 10000000;
    while (codigoNumericoRecusado(c, nNF))
        c = (c + 10000000) % 100000000;
    return c;
}

void conferirNFe(const NFeFonte &f, Currency vNF)
{
    const QString nota = QStringLiteral("A %1 %2 (série %3)")
                             .arg(f.modelo == 65 ? QStringLiteral("NFC-e") : QStringLiteral("NF-e"))
                             .arg(f.numero)
                             .arg(f.serie);
    const auto recusa = [&](const QString &motivo) {
        return ErroFiscal(QStringLiteral("%1 não foi enviada: %2").arg(nota, motivo));
    };
    const auto documento = [](const QString &numero) {
        return digitos(numero).size() == 11 ? QStringLiteral("CPF") : QStringLiteral("CNPJ");
    };

    // Issuer: rejections 207 (CNPJ) and 209 (IE).
    const NFeEmitente &emi = f.emitente;
    if (!cnpjValido(emi.EMPCNPJ))
        throw recusa(QStringLiteral("o CNPJ do emitente (%1) tem dígitos verificadores inválidos (rejeição 207).").arg(emi.EMPCNPJ));
    if (!inscricaoEstadualValida(emi.UF, emi.EMPIE))
        throw recusa(QStringLiteral("a inscrição estadual do emitente (%1) não é válida para %2 (rejeição 209).")
                         .arg(emi.EMPIE, emi.UF.trimmed().toUpper()));

    // Recipient in Brazil: rejections 208 (CNPJ), 237 (CPF) and 210 (IE, of the recipient's state).
    const NFeCabecalho &n = f.nota;
    const bool exterior = f.modelo == 55 && n.CPAIS != 0 && n.CPAIS != 1058;
    const QString docDest = digitos(n.NFCNPJCPF);
    if (!exterior && !docDest.isEmpty()) {
        if (!cnpjOuCpfValido(docDest))
            throw recusa(QStringLiteral("o %1 do destinatário (%2) tem dígitos verificadores inválidos (rejeição %3).")
                             .arg(documento(docDest), n.NFCNPJCPF, docDest.size() == 11 ? QStringLiteral("237")
                                                                                        : QStringLiteral("208")));
        if (f.modelo == 55 && !digitos(n.NFIESTPROD).isEmpty() && !inscricaoEstadualValida(n.NFUF, n.NFIESTPROD))
            throw recusa(QStringLiteral("a inscrição estadual do destinatário (%1) não é válida para %2 (rejeição 210).")
                             .arg(n.NFIESTPROD, n.NFUF.trimmed().toUpper()));
    }

    // Carrier: rejections 542 (CNPJ), 543 (CPF) and 544 (IE).
    const NFeTransporte &t = f.transporte;
    if (t.existe && !t.TRANOM.trimmed().isEmpty()) {
        const QString doc = digitos(t.DOCUME);
        if (!doc.isEmpty() && !cnpjOuCpfValido(doc))
            throw recusa(QStringLiteral("o %1 do transportador (%2) tem dígitos verificadores inválidos (rejeição %3).")
                             .arg(documento(doc), t.DOCUME, doc.size() == 11 ? QStringLiteral("543") : QStringLiteral("542")));
        if (!digitos(t.ISNCEST).isEmpty() && !inscricaoEstadualValida(t.ESTADO, t.ISNCEST))
            throw recusa(QStringLiteral("a inscrição estadual do transportador (%1) não é válida para %2 (rejeição 544).")
                             .arg(t.ISNCEST, t.ESTADO.trimmed().toUpper()));
    }

    // Parties authorised to download the XML (autXML): their CNPJ/CPF check digits.
    for (const QString &autorizado : f.autorizados) {
        const QString doc = digitos(autorizado);
        if (!doc.isEmpty() && !cnpjOuCpfValido(doc))
            throw recusa(QStringLiteral("o %1 autorizado a obter o XML (%2, EMPRESA_NFE_AUTORIZADO) tem dígitos "
                                        "verificadores inválidos.")
                             .arg(documento(doc), autorizado));
    }

    // Rejection 865: with payments given (no tPag 90, "sem pagamento"), their sum may not be
    // below the invoice's total.
    if (!f.pagamentos.empty()) {
        Currency pago;
        for (const NFePagamento &p : f.pagamentos)
            pago += p.VAL.rounded(2);
        if (pago < vNF.rounded(2))
            throw recusa(QStringLiteral("a soma dos pagamentos (vPag %1) é menor que o total da nota (vNF %2) "
                                        "(rejeição 865). Confira as parcelas (NOTA_FISCAL_PARCEL).")
                             .arg(nfe::decimal(pago, 2).replace(QLatin1Char('.'), QLatin1Char(',')),
                                  nfe::decimal(vNF, 2).replace(QLatin1Char('.'), QLatin1Char(','))));
    }
}

void conferirCTe(const cte::CTeDocumento &d)
{
    const auto recusa = [&](const QString &motivo) {
        return ErroFiscal(QStringLiteral("O CT-e %1 (série %2) não foi enviado: %3").arg(d.ide.nCT).arg(d.ide.serie).arg(motivo));
    };
    // The check digits and the IE of one party; `codigos` the rejections of its CNPJ and IE.
    const auto parte = [&](const cte::CTeParte &p, const QString &quem, const QString &codigos) {
        const QString numero = !p.CNPJ.isEmpty() ? p.CNPJ : p.CPF;
        const QString tipo = !p.CNPJ.isEmpty() ? QStringLiteral("CNPJ") : QStringLiteral("CPF");
        if (!numero.isEmpty() && !(p.CNPJ.isEmpty() ? cpfValido(numero) : cnpjValido(numero)))
            throw recusa(QStringLiteral("o %1 %2 (%3) tem dígitos verificadores inválidos%4.")
                             .arg(tipo, quem, numero,
                                  codigos.isEmpty() ? QString() : QStringLiteral(" (rejeição %1)").arg(codigos.section(QLatin1Char('/'), 0, 0))));
        if (!p.IE.isEmpty() && !inscricaoEstadualValida(p.ender.UF, p.IE))
            throw recusa(QStringLiteral("a inscrição estadual %1 (%2) não é válida para %3%4.")
                             .arg(quem, p.IE, p.ender.UF.trimmed().toUpper(),
                                  codigos.isEmpty() ? QString() : QStringLiteral(" (rejeição %1)").arg(codigos.section(QLatin1Char('/'), 1, 1))));
    };
    parte(d.emitente, QStringLiteral("do emitente"), QStringLiteral("207/209"));
    if (d.rem)
        parte(*d.rem, QStringLiteral("do remetente"), QString());
    if (d.dest)
        parte(*d.dest, QStringLiteral("do destinatário"), QStringLiteral("208/210"));
    if (d.ide.toma4)
        parte(*d.ide.toma4, QStringLiteral("do tomador"), QString());
}

QTimeZone fusoDaUF(const QString &uf)
{
    // The zone of each state's capital (the IANA names of the Brazilian zones).
    static const QHash<QString, QByteArray> zonas = {
        {"AC", "America/Rio_Branco"},  {"AL", "America/Maceio"},      {"AM", "America/Manaus"},
        {"AP", "America/Belem"},       {"BA", "America/Bahia"},       {"CE", "America/Fortaleza"},
        {"DF", "America/Sao_Paulo"},   {"ES", "America/Sao_Paulo"},   {"GO", "America/Sao_Paulo"},
        {"MA", "America/Fortaleza"},   {"MG", "America/Sao_Paulo"},   {"MS", "America/Campo_Grande"},
        {"MT", "America/Cuiaba"},      {"PA", "America/Belem"},       {"PB", "America/Fortaleza"},
        {"PE", "America/Recife"},      {"PI", "America/Fortaleza"},   {"PR", "America/Sao_Paulo"},
        {"RJ", "America/Sao_Paulo"},   {"RN", "America/Fortaleza"},   {"RO", "America/Porto_Velho"},
        {"RR", "America/Boa_Vista"},   {"RS", "America/Sao_Paulo"},   {"SC", "America/Sao_Paulo"},
        {"SE", "America/Maceio"},      {"SP", "America/Sao_Paulo"},   {"TO", "America/Araguaina"},
    };
    const QByteArray nome = zonas.value(uf.trimmed().toUpper(), QByteArrayLiteral("America/Sao_Paulo"));
    // A zone is read from the system's zone database once per thread.
    thread_local QHash<QByteArray, QTimeZone> lidas;
    auto it = lidas.constFind(nome);
    if (it == lidas.cend()) {
        QTimeZone zona(nome);
        if (!zona.isValid())
            zona = QTimeZone(-3 * 3600);   // without the zone database: Brasília time
        it = lidas.insert(nome, zona);
    }
    return *it;
}

QTimeZone fusoDoEmitente(const QString &configurado, const QString &uf)
{
    const QString fuso = configurado.trimmed();
    if (fuso.isEmpty())
        return fusoDaUF(uf);
    static const QRegularExpression formato(QStringLiteral("^([+-])(0[0-9]|1[0-2]):([0-5][0-9])$"));
    const QRegularExpressionMatch m = formato.match(fuso);
    if (!m.hasMatch())
        throw ErroFiscal(QStringLiteral("frota.ini, seção [NFe]: FusoHorario \"%1\" inválido (use, por exemplo, -03:00).").arg(fuso));
    const int segundos = (m.captured(2).toInt() * 3600 + m.captured(3).toInt() * 60) * (m.captured(1) == QLatin1String("-") ? -1 : 1);
    return QTimeZone(segundos);
}

QDateTime daMaquinaParaOFuso(const QDateTime &daMaquina, const QTimeZone &fuso)
{
    if (!daMaquina.isValid())
        return daMaquina;
    const QDateTime noFuso = QDateTime(daMaquina.date(), daMaquina.time()).toTimeZone(fuso);
    return QDateTime(noFuso.date(), noFuso.time());
}

QString dataHoraNoFuso(const QDateTime &local, const QTimeZone &fuso)
{
    const QDateTime noFuso(local.date(), local.time(), fuso);
    const int segundos = noFuso.offsetFromUtc();
    const int minutos = std::abs(segundos) / 60;
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))
           + QStringLiteral("%1%2:%3")
                 .arg(segundos < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                 .arg(minutos / 60, 2, 10, QLatin1Char('0'))
                 .arg(minutos % 60, 2, 10, QLatin1Char('0'));
}

namespace {

// Seconds east of UTC of "+hh:mm", "-hh:mm" or "Z".
std::optional<int> segundosDoFuso(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t == QLatin1String("Z"))
        return 0;
    static const QRegularExpression formato(QStringLiteral("^([+-])([0-9]{2}):([0-9]{2})$"));
    const QRegularExpressionMatch m = formato.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    return (m.captured(2).toInt() * 3600 + m.captured(3).toInt() * 60) * (m.captured(1) == QLatin1String("-") ? -1 : 1);
}

} // namespace

QDateTime noFuso(const QString &dataHora, const QString &fuso)
{
    const QString s = dataHora.trimmed();
    const QDateTime escrito = QDateTime::fromString(s.left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    const std::optional<int> origem = segundosDoFuso(s.mid(19));
    const std::optional<int> destino = segundosDoFuso(fuso);
    if (!escrito.isValid() || !origem || !destino)
        return escrito;
    return escrito.addSecs(*destino - *origem);
}

QByteArray hashCSRT(const QString &csrt, const QString &chave)
{
    return QCryptographicHash::hash((csrt + chave).toUtf8(), QCryptographicHash::Sha1).toBase64();
}

} // namespace regras
