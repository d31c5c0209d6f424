#pragma once
// The vehicle windows' world: the register fixture plus the report module, a company and a
// small fleet with its look-up tables.
//
//   code plate      description          year type      model   brand      colour  status   own odometer
//   1    ABC1234    CARRO DE PASSEIO     2015 CARRO     GOL     VOLKSWAGEN AZUL    ATIVO    P   50000
//   2    XABC999    UNO MILLE            2010 CARRO     UNO     FIAT       BRANCO  VENDIDO  T   120000.5
//   3    DEF5678    CAMINHAO BAU 50%     2018 CAMINHAO  STRADA  D'ANGELO   -       ATIVO    C   49999.99
//   4    GHI_012    PICK-UP D'AGUA       -    -         -       -          -       -        V   -
//   5    G1I9012    MOTO                 2020 CARRO     UNO     FIAT       AZUL    ATIVO    P   50000

#include <QDate>

#include "fleet/FleetFixture.h"
#include "reports/UDMPrint.h"

namespace frota::test {

class VeiculosFixture : public FleetFixture {
protected:
    void SetUp() override
    {
        FleetFixture::SetUp();
        CodUsuario = 7;
        NomeUsuario = QStringLiteral("MARIA");
        GrauConta = 2;
        dmPrint = std::make_unique<TDMPrint>();
        db->exec("INSERT INTO EMPRESA (EMPCODIGO, EMPNOME, EMPFANTASIA) VALUES (1, 'TRANSPORTES TREVO LTDA', "
                 "'Trevo Transportes'), (2, 'OUTRA LTDA', 'Outra Empresa')");
        db->exec("INSERT INTO MAQCOR (MAQCOR, CORDES) VALUES (1, 'AZUL'), (2, 'BRANCO')");
        db->exec("INSERT INTO MAQMARCA (MARCAS, MARDES) VALUES (1, 'FIAT'), (2, 'VOLKSWAGEN'), (3, 'D''ANGELO')");
        db->exec("INSERT INTO MODELOS (MAQMOD, MODDES) VALUES (1, 'UNO'), (2, 'GOL'), (3, 'STRADA')");
        db->exec("INSERT INTO MAQUINAS_TIPO (MAQTIPID, MAQTIPDE) VALUES (1, 'CAMINHAO'), (2, 'CARRO')");
        db->exec("INSERT INTO MAQUINAS_STATUS (MAQSTAID, MAQSTADE) VALUES (1, 'ATIVO'), (2, 'VENDIDO')");
        db->exec("INSERT INTO CENTRO_CUSTO (CONTCENT, NOMECENT, GRAUCENT, RECECENT, QUANT) VALUES "
                 "('00001', 'OFICINA', 2, 'S', 1), ('00002', 'ENTREGAS', 2, 'S', 2), ('001', 'GERAL', 1, 'N', 1)");
        db->exec("INSERT INTO MAQUINAS (MAQCOD, PLACA, CHASSI, MAQDES, MAQANO, MAQTIP, MAQMOD, MARCAS, MAQCOR, STATUS, "
                 "SITUAC, ODOMETRO, ODOMARC, DATCOM, VALCOM, DATVEN, VALVEN) VALUES "
                 "(1, 'ABC1234', '9BWZZZ377VT004251', 'CARRO DE PASSEIO', 2015, 2, 2, 2, 1, 1, 'P', 50000, 'km', "
                 "'2015-03-10', 45000.00, NULL, NULL), "
                 "(2, 'XABC999', '9BD15802AB1234567', 'UNO MILLE', 2010, 2, 1, 1, 2, 2, 'T', 120000.5, 'km', "
                 "'2010-06-01', 30000.00, '2020-01-15', 15000.00), "
                 "(3, 'DEF5678', '9BD27803CD7654321', 'CAMINHAO BAU 50%', 2018, 1, 3, 3, NULL, 1, 'C', 49999.99, 'km', "
                 "'2018-01-20', 250000.00, NULL, NULL), "
                 "(4, 'GHI_012', NULL, 'PICK-UP D''AGUA', NULL, NULL, NULL, NULL, NULL, NULL, 'V', NULL, NULL, "
                 "NULL, NULL, NULL, NULL), "
                 "(5, 'G1I9012', '9C2KC1670AR000001', 'MOTO', 2020, 2, 1, 1, 1, 1, 'P', 50000, 'km', "
                 "'2020-08-05', 12000.00, NULL, NULL)");
    }

    void TearDown() override
    {
        dmPrint.reset();
        FleetFixture::TearDown();
    }

    std::unique_ptr<TDMPrint> dmPrint;
};

} // namespace frota::test
