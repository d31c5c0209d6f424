#pragma once
// A vehicle's record (a row of MAQUINAS) as the vehicle register reads, checks and writes it,
// without the window: its columns, the presets of a new vehicle, the reading, the checks of what
// the boxes hold, and the writing of a new row or of only the columns that changed.
//
// The record keeps each column as NULL, text, whole number (qlonglong), Currency or date, both as
// read (or preset) and as it is now; a change writes the columns whose value differs from what
// was read, so what another workstation changed in the other columns meanwhile stays.

#include <array>
#include <optional>
#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <vector>

#include "core/Currency.h"
#include "fleet/Digitado.h"

namespace frota::db {
class Connection;
class Query;
}

namespace frota::fleet {

enum class TipoColuna { Texto, Inteiro, Decimal, Data };

struct ColunaMaquina {
    QString nome;
    TipoColuna tipo;
};

// The columns of MAQUINAS the register reads and writes, in the order of its statement.
const std::vector<ColunaMaquina> &ColunasMaquina();

// DATALT of a record that was never changed.
QDate DataNuncaAlterado();

// The ownership (SITUAC) at each position of the radio group: "Proprio" P, "Terceiro" T,
// "Cliente" C, "Comercialização" V.
inline constexpr std::array<char, 4> SituacoesMaquina{'P', 'T', 'C', 'V'};
// The position of an ownership; -1 for none or an unknown letter.
int PosicaoSituacao(const QString &situacao);

// What the record's boxes hold.
struct DigitacaoMaquina {
    QString placa;
    QString ano;
    QString motor;
    QString chassi;
    QString descricao;
    Digitado<QDate> vencGarantia;
    Digitado<QDate> dataCompra;
    Digitado<QDate> dataVenda;
    Digitado<Currency> odometroCompra;
    Digitado<Currency> valorCompra;
    Digitado<Currency> depreciacao;
    Digitado<Currency> odometroVenda;
    Digitado<Currency> valorVenda;
    Digitado<Currency> valorDepreciacao;
    Digitado<Currency> odometro;
    // The keys chosen in the look-ups; nothing when a box shows none of its items (the record
    // keeps its value then).
    std::optional<qlonglong> tipo;
    std::optional<qlonglong> modelo;
    std::optional<qlonglong> marca;
    std::optional<qlonglong> cor;
    std::optional<qlonglong> status;
    bool comOdometro = false;        // the "Odômetro" check box
    std::optional<QString> medida;   // the odometer's unit chosen; nothing when none
    int situacao = -1;               // the position of the checked ownership; -1 for none
    QString centroCusto;
    QString observacao;
};

// The box a check refuses.
enum class CampoMaquina {
    Tipo, Modelo, Marca, Cor, Status, CentroCusto,
    Ano, VencGarantia, DataCompra, DataVenda,
    OdometroCompra, ValorCompra, Depreciacao, OdometroVenda, ValorVenda, ValorDepreciacao, Odometro
};

struct RecusaMaquina {
    CampoMaquina campo;
    QString mensagem;
};

// The texts the five required look-ups show, in the order they are checked.
struct CaracteristicasMostradas {
    QString tipo;
    QString modelo;
    QString marca;
    QString cor;
    QString status;
};

// The five look-ups are required, in order: type, model, brand, colour, status.
std::optional<RecusaMaquina> ConferirCaracteristicas(const CaracteristicasMostradas &mostradas);

// With parameter 107 requiring it, the cost centre look-up must show a cost centre.
std::optional<RecusaMaquina> ConferirCentroCusto(bool obrigatorio, const QString &centroMostrado);

// The typed values: a whole year, valid dates, and numbers that fit their columns (digits
// before the decimal comma). The first failure in the order of the boxes.
std::optional<RecusaMaquina> ConferirValores(const DigitacaoMaquina &digitado);

// Parameter 107 of the company (PARAM_SISTEM, read through `paranSist`): ABILIT "S" makes the
// cost centre required; any other value, or no row, leaves it optional.
bool CentroCustoObrigatorio(frota::db::Query &paranSist, int empresa);

// The code of a new vehicle, read through `autInc`: the highest code plus one, "1" for an empty
// table.
QString ProximoCodigoMaquina(frota::db::Query &autInc);

// Whether a vehicle with the code exists.
bool CodigoMaquinaEmUso(frota::db::Connection &conexao, qlonglong codigo);

class RegistroMaquina {
public:
    // Every column NULL.
    RegistroMaquina();

    // A new vehicle: its code, the user and date of registration, never changed (USUALT 0, DATALT
    // 01/01/1900), own (SITUAC "P") with an odometer (ODOMETSN "S"), and the chassis and plate
    // presets (NULL when empty).
    static RegistroMaquina Novo(qlonglong codigo, int usuario, const QDate &hoje, const QString &chassi,
                                const QString &placa);

    // Reads vehicle `codigo` through `consulta` (left closed); false when there is no such
    // vehicle. DbError when it cannot be read.
    bool ler(frota::db::Query &consulta, qlonglong codigo);

    QVariant valor(const QString &coluna) const { return m_atual.value(coluna); }
    void definir(const QString &coluna, const QVariant &valor) { m_atual[coluna] = valor; }
    qlonglong codigo() const { return m_atual.value(QStringLiteral("MAQCOD")).toLongLong(); }

    // Marks the record as changed by the user today.
    void marcarAlteracao(int usuario, const QDate &hoje);

    // The record with what the boxes hold. The check box and the odometer's unit change the
    // record only when they show something else than it holds.
    QVariantMap comDigitacao(const DigitacaoMaquina &digitado) const;

    // Writes `novo` as a new row, every column. DbError on failure.
    void inserir(frota::db::Connection &conexao, const QVariantMap &novo) const;
    // Writes the columns of `novo` whose value differs from the record as read; nothing when
    // none does. False when the vehicle no longer exists. DbError on failure.
    bool alterar(frota::db::Connection &conexao, const QVariantMap &novo) const;

private:
    QVariantMap m_original;
    QVariantMap m_atual;
};

} // namespace frota::fleet
