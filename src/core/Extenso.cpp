#include "core/Extenso.h"

#include <array>
#include <QStringList>

#include "core/Formats.h"

namespace frota {

namespace {

const std::array<const char *, 20> kUnidades = {
    "zero", "um", "dois", "três", "quatro", "cinco", "seis", "sete", "oito", "nove", "dez",
    "onze", "doze", "treze", "quatorze", "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
const std::array<const char *, 10> kDezenas = {
    "", "", "vinte", "trinta", "quarenta", "cinquenta", "sessenta", "setenta", "oitenta", "noventa"};
const std::array<const char *, 10> kCentenas = {
    "", "cento", "duzentos", "trezentos", "quatrocentos", "quinhentos", "seiscentos", "setecentos",
    "oitocentos", "novecentos"};

// 1 to 999 in words.
QString ate999(int n)
{
    if (n == 100)
        return QStringLiteral("cem");
    QStringList partes;
    if (n >= 100)
        partes << QString::fromUtf8(kCentenas[static_cast<size_t>(n / 100)]);
    const int resto = n % 100;
    if (resto >= 20) {
        partes << QString::fromUtf8(kDezenas[static_cast<size_t>(resto / 10)]);
        if (resto % 10)
            partes << QString::fromUtf8(kUnidades[static_cast<size_t>(resto % 10)]);
    } else if (resto > 0) {
        partes << QString::fromUtf8(kUnidades[static_cast<size_t>(resto)]);
    }
    return partes.join(QStringLiteral(" e "));
}

struct Escala {
    const char *singular;
    const char *plural;
};
// Groups of three digits from the units up.
const std::array<Escala, 6> kEscalas = {{{"", ""},
                                          {"mil", "mil"},
                                          {"milhão", "milhões"},
                                          {"bilhão", "bilhões"},
                                          {"trilhão", "trilhões"},
                                          {"quatrilhão", "quatrilhões"}}};

// A whole number of at least 1 in words: the groups from the highest, the last one joined by
// "e" when it is below one hundred or a round hundred ("mil e um", "dois milhões e quinhentos
// mil", but "mil duzentos e trinta").
QString inteiroPorExtenso(qint64 n)
{
    std::array<int, kEscalas.size()> grupos{};
    for (size_t i = 0; i < grupos.size() && n > 0; ++i) {
        grupos[i] = static_cast<int>(n % 1000);
        n /= 1000;
    }
    size_t ultimo = 0;
    while (grupos[ultimo] == 0)
        ++ultimo;
    QString texto;
    for (size_t i = grupos.size(); i-- > 0;) {
        const int g = grupos[i];
        if (g == 0)
            continue;
        QString parte;
        if (i == 1 && g == 1)
            parte = QStringLiteral("mil");
        else if (i == 0)
            parte = ate999(g);
        else
            parte = ate999(g) + QLatin1Char(' ')
                    + QString::fromUtf8(g == 1 ? kEscalas[i].singular : kEscalas[i].plural);
        if (!texto.isEmpty())
            texto += (i == ultimo && (g < 100 || g % 100 == 0)) ? QStringLiteral(" e ") : QStringLiteral(" ");
        texto += parte;
    }
    return texto;
}

} // namespace

QString Extenso(Currency valor)
{
    const Currency centavos = valor.rounded(2, Rounding::HalfAwayFromZero);
    const bool negativo = centavos.raw() < 0;
    // Cents as a whole number: the raw value is in ten-thousandths.
    const qint64 total = (negativo ? -(centavos.raw() / 100) : centavos.raw() / 100);
    const qint64 reais = total / 100;
    const int cents = static_cast<int>(total % 100);

    QString texto;
    if (reais > 0) {
        texto = inteiroPorExtenso(reais);
        // A whole number of millions (or more) takes "de": "um milhão de reais".
        if (reais >= 1000000 && reais % 1000000 == 0)
            texto += QStringLiteral(" de");
        texto += reais == 1 ? QStringLiteral(" real") : QStringLiteral(" reais");
    }
    if (cents > 0) {
        if (!texto.isEmpty())
            texto += QStringLiteral(" e ");
        texto += ate999(cents) + (cents == 1 ? QStringLiteral(" centavo") : QStringLiteral(" centavos"));
    }
    if (texto.isEmpty())
        return QStringLiteral("zero reais");
    return negativo ? QStringLiteral("menos ") + texto : texto;
}

QString DataExtenso(const QDate &data)
{
    if (!data.isValid())
        return QString();
    static const std::array<const char *, 12> meses = {"janeiro", "fevereiro", "março", "abril",
                                                        "maio", "junho", "julho", "agosto",
                                                        "setembro", "outubro", "novembro", "dezembro"};
    return QStringLiteral("%1 de %2 de %3")
        .arg(data.day())
        .arg(QString::fromUtf8(meses[static_cast<size_t>(data.month() - 1)]))
        .arg(data.year());
}

QString TextoMoeda(Currency valor)
{
    return FormatFloat(QStringLiteral("R$ #,##0.00"), valor);
}

} // namespace frota
