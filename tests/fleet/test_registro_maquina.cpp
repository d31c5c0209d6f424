// A vehicle's record without its window: what a new record holds once written, what a change
// writes (only its own columns), the checks of what the boxes hold, parameter 107 and the next
// code, on a real embedded database.

#include <gtest/gtest.h>
#include <functional>

#include "core/Currency.h"
#include "fleet/RegistroMaquina.h"
#include "platform/db/Query.h"
#include "support/QtApp.h"
#include "support/TestDb.h"

using frota::Currency;
using frota::fleet::CampoMaquina;
using frota::fleet::DigitacaoMaquina;
using frota::fleet::Digitado;
using frota::fleet::RegistroMaquina;

namespace {

Currency dinheiro(const char *texto)
{
    return *Currency::parse(QString::fromLatin1(texto));
}

class RegistroMaquinaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frota::test::qtApp();
        db = std::make_unique<frota::test::TestDb>();
        db->exec("INSERT INTO MAQUINAS (MAQCOD, PLACA, MAQDES, MAQANO, SITUAC, ODOMETSN, ODOMARC, ODOMETRO, VALCOM, "
                 "DATCOM, CENTCUS, MAQEMP, MAQTIP, DATCAD, DATALT, USUCOD, USUALT) VALUES "
                 "(1, 'ABC1234', 'CARRO', 2015, 'T', 'N', 'km', 50000.25, 45000.10, '2015-03-10', 'CC-ANTIGO', 9, 2, "
                 "'2015-03-10', '1900-01-01', 3, 0)");
    }

    // Every column of a vehicle's row, as the database answers it.
    QVariantMap linha(int codigo)
    {
        frota::db::Query q(db->connection());
        q.setSql("select * from MAQUINAS where MAQCOD = :C");
        q.bind("C", codigo);
        q.open();
        QVariantMap m;
        if (q.isEmpty())
            return m;
        for (const QString &f : q.fieldNames())
            m.insert(f, q.field(f).value());
        return m;
    }

    RegistroMaquina ler(int codigo)
    {
        frota::db::Query q(db->connection());
        RegistroMaquina r;
        EXPECT_TRUE(r.ler(q, codigo));
        EXPECT_FALSE(q.active());
        return r;
    }

    std::unique_ptr<frota::test::TestDb> db;
};

} // namespace

TEST_F(RegistroMaquinaTest, ANewVehicleIsWrittenWithItsPresetsAndReadBackExactly)
{
    const RegistroMaquina novo = RegistroMaquina::Novo(7, 5, QDate(2024, 2, 29), QStringLiteral("CHASSI-7"), QString());
    DigitacaoMaquina d;
    d.placa = QStringLiteral("NEW0007");
    d.chassi = QStringLiteral("CHASSI-7");
    d.ano = QStringLiteral(" 2024 ");
    d.dataCompra = Digitado<QDate>::de(QDate(2024, 2, 29));
    d.valorCompra = Digitado<Currency>::de(dinheiro("1234567.89"));
    d.odometro = Digitado<Currency>::de(dinheiro("0.01"));
    d.comOdometro = true;
    d.situacao = -1;   // no ownership checked: the preset stays
    d.tipo = 2;
    d.observacao = QStringLiteral("linha 1\nlinha 2");
    novo.inserir(db->connection(), novo.comDigitacao(d));

    const QVariantMap r = linha(7);
    ASSERT_FALSE(r.isEmpty());
    EXPECT_EQ(r["PLACA"].toString(), "NEW0007");
    EXPECT_EQ(r["SITUAC"].toString(), "P");
    EXPECT_EQ(r["ODOMETSN"].toString(), "S");
    EXPECT_EQ(r["DATALT"].toString(), "1900-01-01");
    EXPECT_EQ(r["DATCAD"].toString(), "2024-02-29");
    EXPECT_EQ(r["USUCOD"].toInt(), 5);
    EXPECT_EQ(r["USUALT"].toInt(), 0);
    EXPECT_EQ(r["MAQANO"].toInt(), 2024);
    EXPECT_TRUE(r["MOTOR"].isNull());   // an empty box is NULL, not an empty text
    EXPECT_TRUE(r["VALVEN"].isNull());
    EXPECT_TRUE(r["MAQMOD"].isNull());

    const RegistroMaquina lido = ler(7);
    EXPECT_EQ(lido.valor("VALCOM").value<Currency>(), dinheiro("1234567.89"));
    EXPECT_EQ(lido.valor("ODOMETRO").value<Currency>(), dinheiro("0.01"));
    EXPECT_EQ(lido.valor("DATCOM").toDate(), QDate(2024, 2, 29));
    EXPECT_EQ(lido.valor("MAQTIP").toLongLong(), 2);
    EXPECT_EQ(lido.valor("MAQOBS").toString(), "linha 1\nlinha 2");
    EXPECT_TRUE(lido.valor("VALVEN").isNull());
}

TEST_F(RegistroMaquinaTest, AChangeWritesOnlyItsOwnColumns)
{
    RegistroMaquina r = ler(1);
    // Another workstation changes the description and the purchase value meanwhile.
    db->exec("UPDATE MAQUINAS SET MAQDES = 'OUTRA', VALCOM = 31000.10 WHERE MAQCOD = 1");
    const QVariantMap antes = linha(1);

    r.marcarAlteracao(8, QDate(2024, 5, 6));
    // The boxes as the record showed them, with the plate changed.
    DigitacaoMaquina d;
    d.placa = QStringLiteral("XYZ9876");
    d.descricao = QStringLiteral("CARRO");
    d.ano = QStringLiteral("2015");
    d.dataCompra = Digitado<QDate>::de(QDate(2015, 3, 10));
    d.valorCompra = Digitado<Currency>::de(dinheiro("45000.10"));
    d.odometro = Digitado<Currency>::de(dinheiro("50000.25"));
    d.comOdometro = false;   // as the record holds: ODOMETSN 'N'
    d.medida = QStringLiteral("km");
    d.situacao = 1;          // "Terceiro", as the record holds
    ASSERT_TRUE(r.alterar(db->connection(), r.comDigitacao(d)));

    const QVariantMap depois = linha(1);
    for (auto it = antes.cbegin(); it != antes.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        if (it.key() == "PLACA")
            EXPECT_EQ(depois[it.key()].toString(), "XYZ9876");
        else if (it.key() == "DATALT")
            EXPECT_EQ(depois[it.key()].toString(), "2024-05-06");
        else if (it.key() == "USUALT")
            EXPECT_EQ(depois[it.key()].toInt(), 8);
        else
            EXPECT_EQ(depois[it.key()], it.value());
    }

    // Nothing changed: nothing is written, and a vehicle deleted meanwhile is no failure then.
    const RegistroMaquina igual = ler(1);
    db->exec("DELETE FROM MAQUINAS WHERE MAQCOD = 1");
    d.descricao = QStringLiteral("OUTRA");
    d.valorCompra = Digitado<Currency>::de(dinheiro("31000.10"));
    EXPECT_TRUE(igual.alterar(db->connection(), igual.comDigitacao(d)));
    // A change of a vehicle deleted meanwhile reports it.
    d.placa = QStringLiteral("OUTRA01");
    EXPECT_FALSE(igual.alterar(db->connection(), igual.comDigitacao(d)));
    EXPECT_EQ(db->value("select count(*) from MAQUINAS").toInt(), 0);

    frota::db::Query q(db->connection());
    RegistroMaquina nenhum;
    EXPECT_FALSE(nenhum.ler(q, 1));
}

TEST_F(RegistroMaquinaTest, BoxesThatShowNothingNewKeepTheRecord)
{
    const RegistroMaquina r = ler(1);
    DigitacaoMaquina d;   // no look-up item chosen, no unit, no ownership checked
    d.comOdometro = false;
    const QVariantMap novo = r.comDigitacao(d);
    EXPECT_EQ(novo["MAQTIP"].toLongLong(), 2);          // the look-up showed none of its items
    EXPECT_EQ(novo["ODOMARC"].toString(), "km");
    EXPECT_EQ(novo["SITUAC"].toString(), "T");
    EXPECT_EQ(novo["ODOMETSN"].toString(), "N");
    EXPECT_EQ(novo["CENTCUS"].toString(), "CC-ANTIGO");   // no box: written back unchanged
    EXPECT_TRUE(novo["PLACA"].isNull());                   // an emptied box empties the column

    d.comOdometro = true;
    d.situacao = 3;
    d.tipo = 1;
    const QVariantMap outro = r.comDigitacao(d);
    EXPECT_EQ(outro["ODOMETSN"].toString(), "S");
    EXPECT_EQ(outro["SITUAC"].toString(), "V");
    EXPECT_EQ(outro["MAQTIP"].toLongLong(), 1);
}

TEST(RegistroMaquinaChecks, FirstRefusalInTheOrderOfTheBoxes)
{
    using frota::fleet::ConferirValores;
    const struct {
        const char *caso;
        std::function<void(DigitacaoMaquina &)> preencher;
        std::optional<CampoMaquina> campo;
        const char *mensagem;
    } casos[] = {
        {"nothing typed", [](DigitacaoMaquina &) {}, std::nullopt, ""},
        {"year with blanks and sign", [](DigitacaoMaquina &d) { d.ano = " -12 "; }, std::nullopt, ""},
        {"year", [](DigitacaoMaquina &d) { d.ano = "20x4"; }, CampoMaquina::Ano, "O Ano deve ser um número inteiro valido!"},
        {"warranty date", [](DigitacaoMaquina &d) { d.vencGarantia = Digitado<QDate>::invalido(); },
         CampoMaquina::VencGarantia, "A Data de Vencimento da Garantia é inválida!"},
        {"sale date", [](DigitacaoMaquina &d) { d.dataVenda = Digitado<QDate>::invalido(); }, CampoMaquina::DataVenda,
         "A Data de Venda é inválida!"},
        {"year before the dates", [](DigitacaoMaquina &d) { d.ano = "x"; d.dataCompra = Digitado<QDate>::invalido(); },
         CampoMaquina::Ano, "O Ano deve ser um número inteiro valido!"},
        {"dates before the numbers",
         [](DigitacaoMaquina &d) { d.valorCompra = Digitado<Currency>::invalido(); d.dataCompra = Digitado<QDate>::invalido(); },
         CampoMaquina::DataCompra, "A Data de Compra é inválida!"},
        {"value", [](DigitacaoMaquina &d) { d.valorCompra = Digitado<Currency>::invalido(); }, CampoMaquina::ValorCompra,
         "O campo \"Vlr. Compra\" deve ser um número valido!"},
        {"largest value that fits", [](DigitacaoMaquina &d) { d.valorVenda = Digitado<Currency>::de(dinheiro("99999999.99")); },
         std::nullopt, ""},
        {"value one digit too long", [](DigitacaoMaquina &d) { d.valorVenda = Digitado<Currency>::de(dinheiro("100000000")); },
         CampoMaquina::ValorVenda, "O campo \"Vlr. Venda\" aceita no máximo 8 dígitos antes da vírgula!"},
        {"negative value too long", [](DigitacaoMaquina &d) { d.depreciacao = Digitado<Currency>::de(dinheiro("-10000")); },
         CampoMaquina::Depreciacao, "O campo \"Depreciação a.a\" aceita no máximo 4 dígitos antes da vírgula!"},
        {"odometer too long", [](DigitacaoMaquina &d) { d.odometro = Digitado<Currency>::de(dinheiro("1000000")); },
         CampoMaquina::Odometro, "O campo \"Odômetro\" aceita no máximo 6 dígitos antes da vírgula!"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        DigitacaoMaquina d;
        c.preencher(d);
        const auto recusa = ConferirValores(d);
        ASSERT_EQ(recusa.has_value(), c.campo.has_value());
        if (recusa) {
            EXPECT_EQ(recusa->campo, *c.campo);
            EXPECT_EQ(recusa->mensagem, QString::fromUtf8(c.mensagem));
        }
    }
}

TEST(RegistroMaquinaChecks, RequiredLookUpsInOrderThenTheCostCentre)
{
    using frota::fleet::ConferirCaracteristicas;
    using frota::fleet::ConferirCentroCusto;
    const frota::fleet::CaracteristicasMostradas todas{"CARRO", "GOL", "VW", "AZUL", "ATIVO"};
    EXPECT_FALSE(ConferirCaracteristicas(todas));
    // The look-ups in the order they are checked; from the one left empty on, all are empty:
    // the first one is reported.
    using M = frota::fleet::CaracteristicasMostradas;
    QString M::*const ordem[] = {&M::tipo, &M::modelo, &M::marca, &M::cor, &M::status};
    const CampoMaquina campos[] = {CampoMaquina::Tipo, CampoMaquina::Modelo, CampoMaquina::Marca, CampoMaquina::Cor,
                                   CampoMaquina::Status};
    for (size_t vazia = 0; vazia < std::size(ordem); ++vazia) {
        M m = todas;
        for (size_t i = vazia; i < std::size(ordem); ++i)
            m.*(ordem[i]) = QString();
        const auto recusa = ConferirCaracteristicas(m);
        ASSERT_TRUE(recusa);
        EXPECT_EQ(recusa->campo, campos[vazia]);
    }
    EXPECT_EQ(ConferirCaracteristicas({"", "", "", "", ""})->mensagem, "O Tipo deve ser informado!");

    EXPECT_FALSE(ConferirCentroCusto(false, QString()));
    EXPECT_FALSE(ConferirCentroCusto(true, "OFICINA"));
    const auto recusa = ConferirCentroCusto(true, QString());
    ASSERT_TRUE(recusa);
    EXPECT_EQ(recusa->campo, CampoMaquina::CentroCusto);
    EXPECT_EQ(recusa->mensagem, "O Centro de custo deve ser informado!");
}

TEST_F(RegistroMaquinaTest, Parameter107AndTheNextCode)
{
    const struct {
        const char *caso;
        QVariant abilit;   // invalid: no parameter row
        int empresa;
        bool obrigatorio;
    } casos[] = {
        {"S", "S", 1, true},
        {"N", "N", 1, false},
        {"NULL switch", QVariant(QMetaType::fromType<QString>()), 1, false},
        {"no row", QVariant(), 1, false},
        {"another company's S", "S", 2, false},
    };
    frota::db::Query q(db->connection());
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        db->exec("DELETE FROM PARAM_SISTEM");
        if (c.abilit.isValid())
            db->exec("INSERT INTO PARAM_SISTEM (EMP, CODIGO, ABILIT) VALUES (?, 107, ?)", {c.empresa, c.abilit});
        EXPECT_EQ(frota::fleet::CentroCustoObrigatorio(q, 1), c.obrigatorio);
        EXPECT_FALSE(q.active());
    }

    EXPECT_EQ(frota::fleet::ProximoCodigoMaquina(q), "2");
    EXPECT_TRUE(frota::fleet::CodigoMaquinaEmUso(db->connection(), 1));
    EXPECT_FALSE(frota::fleet::CodigoMaquinaEmUso(db->connection(), 2));
    db->exec("DELETE FROM MAQUINAS");
    EXPECT_EQ(frota::fleet::ProximoCodigoMaquina(q), "1");
}
