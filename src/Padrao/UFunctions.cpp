// The pure text routines of the shared utility unit. ConsultarParametro, GravarErroSQL,
// CarregarEmpresa and CarregarLojas need the database and live in their own files.
#include "Padrao/UFunctions.h"

namespace {

// The scrambler's alphabets: two pairs, each character standing in one alphabet only, so a
// character and its partner swap places and the routine undoes itself. They hold every
// printable ASCII character and the Portuguese (and a few other Latin-1) letters and signs.
// The last character of the second alphabet of pair 1 has no partner and is dropped.
const QString kPar1A = QStringLiteral(u"O_áÉ$:²9WÛj[XÇ%<N7oFÚÊÓiûóat@úvu4ù£md³éhô;\"");
const QString kPar1B = QStringLiteral(u",M°Ã0Rö-E¹A*Jì+qZ8w)Ö¿èGòëS}=âlD1Á´#xÑÒL¢Vg¤");
const QString kPar2A = QStringLiteral(u"`]õÀíÎÂ&5yP{?ÙQ\\Yp«ïÏ(ÍrüKÈîªÜ|.§z2H");
const QString kPar2B = QStringLiteral(u" 3ÔÕãÌçn6>UIeËsbkC~ºä/ÄcàT¨¬¡ê!^ñBf'");

const QString kComAcento = QStringLiteral(u"àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ'");
const QString kSemAcento = QStringLiteral(u"aaeouaoaeioucuAAEOUAOAEIOUCU ");

// Fill characters in front of or behind the text: width - length of them, none when the
// text is already as wide.
QString preenchimento(const QString &texto, int largura, QChar caractere)
{
    const int tamanho = TamanhoTexto(texto);
    return tamanho < largura ? QString(largura - tamanho, caractere) : QString();
}

} // namespace

QString CodificarTexto(const QString &texto)
{
    // The count comes from the trimmed text, the characters from the text as it was passed.
    const qsizetype n = texto.trimmed().size();
    QString resultado;
    resultado.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = texto[i];
        qsizetype pos;
        if ((pos = kPar1A.indexOf(c)) >= 0) {
            resultado += kPar1B[pos];
        } else if ((pos = kPar1B.indexOf(c)) >= 0) {
            if (pos < kPar1A.size())
                resultado += kPar1A[pos];
        } else if ((pos = kPar2A.indexOf(c)) >= 0) {
            resultado += kPar2B[pos];
        } else if ((pos = kPar2B.indexOf(c)) >= 0) {
            resultado += kPar2A[pos];
        }
    }
    return resultado;
}

QString TrocarVirgula(const QString &texto)
{
    QString resultado = texto;
    resultado.replace(u',', u'.');
    return resultado;
}

QString RemoverAcentos(const QString &texto)
{
    QString resultado = texto;
    for (QChar &c : resultado) {
        const qsizetype pos = kComAcento.indexOf(c);
        if (pos >= 0)
            c = kSemAcento[pos];
    }
    return resultado;
}

int TamanhoTexto(const QString &texto)
{
    return static_cast<int>(texto.size());
}

QString RemoverAspas(const QString &texto)
{
    QString resultado = texto;
    resultado.remove(u'\'');
    return resultado;
}

QString SomenteNumeros(const QString &texto)
{
    QString resultado;
    for (QChar c : texto) {
        if (c >= u'0' && c <= u'9')
            resultado += c;
    }
    return resultado;
}

QString AlinharEsquerda(const QString &flag, const QString &texto, int largura)
{
    if (largura <= 0)
        return QString();
    const QString corpo = flag == u"S" ? RemoverAcentos(texto) : texto;
    return (corpo + preenchimento(texto, largura, u' ')).left(largura);
}

QString AlinharDireita(const QString &flag, const QString &texto, int largura)
{
    if (largura <= 0)
        return QString();
    const QString corpo = flag == u"S" ? RemoverAcentos(texto) : texto;
    return (preenchimento(texto, largura, u' ') + corpo).left(largura);
}

QString CompletarZeros(const QString &texto, int largura)
{
    if (largura <= 0)
        return QString();
    return (preenchimento(texto, largura, u'0') + texto).left(largura);
}

QString SepararDigito(const QString &texto, const QString &parte)
{
    QString primeira;
    QString segunda;
    bool depoisDoTraco = false;
    for (QChar c : texto) {
        if (c == u'-') {
            depoisDoTraco = true;
        } else if (c >= u'0' && c <= u'9') {
            (depoisDoTraco ? segunda : primeira) += c;
        }
    }
    if (segunda.isEmpty())
        segunda = QStringLiteral("0");
    return parte == u"N" ? primeira : segunda;
}
