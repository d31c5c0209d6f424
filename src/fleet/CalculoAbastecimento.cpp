#include "fleet/CalculoAbastecimento.h"

#include <limits>

#include "core/Formats.h"

using frota::Currency;
using frota::FloatToStr;
using frota::FormatFloat;
using frota::Rounding;

CalculoOdometro CalcularOdometro(std::optional<Currency> odometro, Currency ultimaLeitura, Currency quantidade)
{
    CalculoOdometro r;
    if (odometro) {
        if (ultimaLeitura > *odometro) {
            r.recusa = RecusaOdometro::Menor;
            return r;
        }
        if (ultimaLeitura == *odometro) {
            r.recusa = RecusaOdometro::Igual;
            return r;
        }
        r.kmRodado = (*odometro - ultimaLeitura).rounded(4);
    }
    r.intervaloGrande = r.kmRodado > LimiteIntervaloOdometro;
    r.mediaConsumo = CalcularMediaConsumo(r.kmRodado, quantidade, ultimaLeitura);
    if (r.kmRodado > Currency())
        r.texto = TextoKmRodado(r.kmRodado, r.mediaConsumo);
    return r;
}

Currency CalcularMediaConsumo(Currency kmRodado, Currency quantidade, Currency ultimaLeitura)
{
    if (kmRodado.isZero() || quantidade.isZero() || ultimaLeitura.isZero())
        return Currency();
    return kmRodado.divide(quantidade, Rounding::HalfEven).value_or(Currency());
}

Currency CalcularTotal(Currency quantidade, Currency valorUnitario)
{
    // Straight from the exact product to two decimals (rounding it to four decimals first could
    // move a half cent up twice).
    const __int128 produto = static_cast<__int128>(quantidade.raw()) * valorUnitario.raw();   // scale 10^8
    constexpr __int128 passo = static_cast<__int128>(Currency::Scale) * 100;                   // to cents
    const __int128 magnitude = produto < 0 ? -produto : produto;
    __int128 centavos = (magnitude + passo / 2) / passo;
    if (produto < 0)
        centavos = -centavos;
    const __int128 bruto = centavos * 100;
    constexpr __int128 maximo = std::numeric_limits<std::int64_t>::max();
    if (bruto > maximo || bruto < -maximo)
        Currency::overflow();
    return Currency::fromRaw(static_cast<std::int64_t>(bruto));
}

QString MensagemRecusaOdometro(RecusaOdometro recusa)
{
    switch (recusa) {
    case RecusaOdometro::Menor: return QStringLiteral("O Odometro esta menor que a ultima leitura!");
    case RecusaOdometro::Igual: return QStringLiteral("Este odometro já foi informado!");
    case RecusaOdometro::Nenhuma: break;
    }
    return QString();
}

QString MensagemIntervaloOdometro(Currency kmRodado)
{
    return QStringLiteral("Odometro esta com intervalo de ") + FormatFloat(QStringLiteral("0#"), kmRodado)
           + QStringLiteral(" que muito grande!!!") + QChar(13) + QStringLiteral(" Esta informação pode estar errada!!!");
}

QString TextoKmRodado(Currency kmRodado, Currency mediaConsumo)
{
    return QStringLiteral("km Rodado ") + FormatFloat(QStringLiteral("#,#0.0"), kmRodado) + QStringLiteral(" Média ")
           + FormatFloat(QStringLiteral("#,#0.0"), mediaConsumo);
}

QString TextoKmRodadoLancamento(Currency kmRodado, Currency mediaConsumo)
{
    return QStringLiteral("km rodado ") + FloatToStr(kmRodado) + QStringLiteral(" Média ") + FloatToStr(mediaConsumo);
}

QString MensagemDataAnterior(const QDate &dataUltimoAbastecimento)
{
    return QStringLiteral("Já existe um lançamento com a data ") + frota::DateToStr(dataUltimoAbastecimento)
           + QStringLiteral(" que é posterior a que você esta informando!");
}
