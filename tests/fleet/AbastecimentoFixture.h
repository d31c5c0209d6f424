#pragma once
// The fuel supplies' world: the registers a supply points at (two companies, vehicles, fuel
// types, suppliers, payment forms, the user's cash register) on a fresh embedded database, and
// a call of SP_ABASTECIMENTO_FIM as the entry panel makes it.

#include <QDate>
#include <QString>

#include "Padrao/UDM1.h"
#include "core/Currency.h"
#include "fleet/FleetFixture.h"
#include "fleet/SpAbastecimentoFim.h"
#include "platform/db/ServerObjects.h"
#include "support/CurrencyLiteral.h"

namespace frota::test {

// What a save sends (the panel's values after the look-ups).
struct Envio {
    int cod = 0;
    QVariant emp = 1;
    QVariant cli = 1;
    QVariant forma = 1;
    int usu = 1;
    QVariant cve = 1;
    const char *qua = "40";
    const char *vun = "5.5";
    const char *med = "0";
    QString vei = QStringLiteral("ABC1D23 - Gol branco");
    const char *val = "220";
    const char *kmr = "1000";
    const char *kmu = "0";
    const char *ent = "1000";
    QVariant tip = 1;
    QString dat = QStringLiteral("20240110");
};

struct Resposta {
    int cod = 0;
    QString che;
    QString men;
};

class AbastecimentoFixture : public FleetFixture {
protected:
    void SetUp() override
    {
        FleetFixture::SetUp();
        RegistrarSpAbastecimentoFim();
        db->exec("INSERT INTO EMPRESA (EMPCODIGO, EMPFANTASIA) VALUES (1, 'Loja Um'), (2, 'Loja Dois')");
        db->exec("INSERT INTO MAQUINAS (MAQCOD, PLACA, MAQDES, STATUS) VALUES "
                 "(1, 'ABC1D23', 'Gol branco', 1), (2, 'XYZ9K88', 'Caminhão baú', 1), (3, 'OLD0A00', 'Fusca', 3)");
        db->exec("INSERT INTO TIPO_LANC_VEICULO (TIPLAN, DESLAN, MODALI) VALUES "
                 "(1, 'Gasolina', 'C'), (2, 'Diesel', 'C'), (3, 'Pedágio', 'P')");
        db->exec("INSERT INTO CLIENTE (CLIECODIGO, CLIENOME, TIPCAD, CLIESITUACAO) VALUES "
                 "(1, 'Posto Central', 2, 'L'), (2, 'Posto D''Ávila', 2, 'L'), (5, 'Consumidor', 1, 'L')");
        db->exec("INSERT INTO FORMA_PAGTO (FORMPAG, FORMPAGTIPO) VALUES (1, 'Dinheiro'), (2, 'Cartão 100%')");
        db->exec("INSERT INTO CAIXA_FRENTE_EMPRESA_USUCOD (CAIXA, EMPCOD, USUCOD, ATIVO) VALUES (7, 1, 1, 'S')");
    }

    // A supply as an earlier save left it, without bookings; returns its code.
    int lancamentoAnterior(int veiculo, const QString &data, const char *odometro, int empresa = 1,
                           const char *tiplan = "A")
    {
        db->exec("INSERT INTO CONSUMO_VEICULOS (EMPCOD, TIPLAN, CONDAT, CODVEI, CODCON, CODTIP, TIPPAG, USUCOD, QUALTR, "
                 "VALUNI, VALTOT, KMRODA, ULTKMR, ENTREV, MEDKMR) VALUES (?, ?, ?, ?, 1, 1, 1, 1, 10, 5, 50, ?, 0, 0, 0)",
                 {empresa, tiplan, data, veiculo, C(odometro).toVariant()});
        return db->value("select max(CODIGO) from CONSUMO_VEICULOS").toInt();
    }

    Resposta salvar(const Envio &e)
    {
        frota::db::StoredProc sp(DM1->ADOCExecut, QStringLiteral("SP_ABASTECIMENTO_FIM;1"));
        using frota::db::ParamDirection;
        sp.setParameter("@COD", e.cod, ParamDirection::InputOutput);
        sp.setParameter("@EMP", e.emp);
        sp.setParameter("@CLI", e.cli);
        sp.setParameter("@FOR", e.forma);
        sp.setParameter("@USU", e.usu);
        sp.setParameter("@CVE", e.cve);
        sp.setParameter("@QUA", C(e.qua));
        sp.setParameter("@VUN", C(e.vun));
        sp.setParameter("@MED", C(e.med));
        sp.setParameter("@VEI", e.vei);
        sp.setParameter("@VAL", C(e.val));
        sp.setParameter("@KMR", C(e.kmr));
        sp.setParameter("@KMU", C(e.kmu));
        sp.setParameter("@ENT", C(e.ent));
        sp.setParameter("@TIP", e.tip);
        sp.setParameter("@DAT", e.dat);
        sp.setParameter("@CHE", QStringLiteral("0"), ParamDirection::InputOutput);
        sp.setParameter("@MEN", QStringLiteral("0"), ParamDirection::InputOutput);
        sp.execProc();
        return {sp.parameter("@COD").asInteger(), sp.parameter("@CHE").asString(), sp.parameter("@MEN").asString()};
    }

    // A column of a row, read as text (decimals exactly as stored).
    QString coluna(const QString &tabela, const QString &coluna, const QString &chave, int valor)
    {
        return db->value(QStringLiteral("select %1 from %2 where %3 = ?").arg(coluna, tabela, chave), {valor}).toString();
    }
    frota::Currency valor(const QString &tabela, const QString &col, const QString &chave, int v)
    {
        return frota::Currency::fromVariant(db->value(QStringLiteral("select %1 from %2 where %3 = ?").arg(col, tabela, chave), {v}));
    }
};

} // namespace frota::test
