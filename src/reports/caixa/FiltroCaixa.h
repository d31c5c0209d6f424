#pragma once
// The inputs of the cash movement reports as checked values. The callers hand them over as texts
// (module variables, procedure parameters); each text is checked here before anything reaches
// the database, and a bad one stops the report with a Portuguese message that names the input and
// the value: a refusal (RecusaImpressao, exit 1 of frota-imprimir), never a database failure.

#include <optional>
#include <QDate>
#include <QString>

namespace frota::caixa {

// The movement of a period: the cash-desk entries of a company in [dataInicial, dataFinal]
// (whole days; a missing date leaves that end open), of one operator (0: all), in one situation
// ("T": all), and optionally of the operators of one cash register (0: none).
struct FiltroCaixa {
    int empresa = 0;
    int usuario = 0;
    QString situacao = QStringLiteral("T");
    std::optional<QDate> dataInicial;
    std::optional<QDate> dataFinal;
    int caixa = 0;

    bool todosUsuarios() const { return usuario == 0; }
    bool todasSituacoes() const { return situacao.compare(QLatin1String("T"), Qt::CaseInsensitive) == 0; }
    // The day after dataFinal: the open upper bound of the period (CAIDAT < it).
    std::optional<QDate> limiteFinal() const
    {
        return dataFinal ? std::optional<QDate>(dataFinal->addDays(1)) : std::nullopt;
    }
    // The dates as the procedures take them: "yyyy-MM-dd", empty when missing.
    QString textoDataInicial() const;
    QString textoDataFinal() const;
};

// A code: digits only (blanks around are ignored), 0 or more, within an int, read through
// CodigoDaVariavel. `nome` names the input in the message ("Usuário do caixa"). Throws
// RecusaImpressao.
int lerCodigo(const QString &texto, const QString &nome);
// A date "yyyy-mm-dd" (a real day); empty text gives nullopt. Throws RecusaImpressao.
std::optional<QDate> lerData(const QString &texto, const QString &nome);
// One letter (any case); "T" stands for every situation. Throws RecusaImpressao.
QString lerSituacao(const QString &texto);

// The whole filter from the module's texts. An empty register code counts as "0". Throws
// RecusaImpressao.
FiltroCaixa lerFiltroCaixa(const QString &empresa, const QString &usuario, const QString &situacao,
                           const QString &dataInicial, const QString &dataFinal, const QString &caixa);

} // namespace frota::caixa
