// The main and support schemas on a fresh database: keys, codes assigned by the database,
// refused deletes, optional columns and the shape of stored dates.

#include <gtest/gtest.h>
#include <QSqlQuery>
#include <QRegularExpression>
#include <QStringList>

#include "DbAttempt.h"

using frota::test::attempt;
using frota::test::TestDb;

namespace {

const QString kSchema = QStringLiteral(":/db/sqlite/schema.sql");
const QString kSuporte = QStringLiteral(":/db/sqlite/suporte.sql");

} // namespace

TEST(Schema, MainAndSupportDatabasesAreCreatedFromTheirScripts)
{
    // The database layer creates a missing file from the script, all or nothing.
    TestDb main(kSchema);
    EXPECT_EQ(main.value("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name='CONSUMO_VEICULOS'").toInt(), 1);
    EXPECT_EQ(main.value("PRAGMA integrity_check").toString(), "ok");

    TestDb suporte(kSuporte);
    EXPECT_EQ(suporte.value("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name='erro_sql'").toInt(), 1);
}

// Tables whose next code the program computes as Max+1: a second row with the same code, as a
// second workstation would insert it, is refused.
struct DuplicateCase {
    const char *table;
    const char *insert;
};

class DuplicateCode : public ::testing::TestWithParam<DuplicateCase> {};

TEST_P(DuplicateCode, SecondInsertOfTheSameCodeFails)
{
    TestDb t;
    const DuplicateCase &c = GetParam();
    ASSERT_EQ(attempt(t, c.insert), QString()) << c.table;
    EXPECT_NE(attempt(t, c.insert), QString()) << c.table;
    EXPECT_EQ(t.value(QStringLiteral("SELECT COUNT(*) FROM ") + c.table).toInt(), 1) << c.table;
}

INSTANTIATE_TEST_SUITE_P(
    MaxPlusOneTables, DuplicateCode,
    ::testing::Values(
        DuplicateCase{"MAQUINAS", "INSERT INTO MAQUINAS(MAQCOD,PLACA) VALUES(7,'ABC1D23')"},
        DuplicateCase{"MAQMARCA", "Insert Into MAQMARCA(MARCAS,MARDES)Values(3,'Fiat')"},
        DuplicateCase{"MODELOS", "Insert Into MODELOS(MAQMOD,MODDES)Values(3,'Strada')"},
        DuplicateCase{"MAQCOR", "Insert Into MAQCOR(MAQCOR,CORDES)Values(3,'Prata')"},
        DuplicateCase{"BANCO", "Insert Into BANCO(BANCO,BANCNOME)Values(341,'Itaú')"},
        DuplicateCase{"SUBGRUPO", "Insert Into SUBGRUPO(SUBGRUPO,GRUPO,SUBGNOME)Values(1,2,'Pneus')"},
        DuplicateCase{"CENTRO_CUSTO",
                      "Insert Into CENTRO_CUSTO(CONTCENT,NOMECENT,GRAUCENT,RECECENT,QUANT)Values('007','Frota',1,'S',7)"},
        DuplicateCase{"CONDPAG", "Insert Into CONDPAG(CONDPAG,CONDPAGDESC,CONDPAGJURO)Values(2,'30/60 Dias',0)"},
        DuplicateCase{"PRAZOPAG", "Insert Into PRAZOPAG(CONDPAG,PRAZPAGPARC,PRAZPAGDIAS)Values(2,1,30)"},
        DuplicateCase{"PARAM_SISTEM", "INSERT INTO PARAM_SISTEM(EMP,CODIGO,ABILIT) VALUES(1,107,'S')"},
        DuplicateCase{"ACESSO", "INSERT INTO ACESSO(USUCOD,MODULO,USUACESSA) VALUES(1,64,'S')"}),
    [](const auto &info) { return std::string(info.param.table); });

TEST(Schema, CodesWithinAGroupOrLevelAreIndependent)
{
    TestDb t;
    EXPECT_EQ(attempt(t, "Insert Into SUBGRUPO(SUBGRUPO,GRUPO,SUBGNOME)Values(1,1,'A')"), QString());
    EXPECT_EQ(attempt(t, "Insert Into SUBGRUPO(SUBGRUPO,GRUPO,SUBGNOME)Values(1,2,'B')"), QString());
    EXPECT_EQ(attempt(t, "Insert Into CENTRO_CUSTO(CONTCENT,NOMECENT,GRAUCENT,RECECENT,QUANT)Values('007','A',1,'S',7)"), QString());
    EXPECT_EQ(attempt(t, "Insert Into CENTRO_CUSTO(CONTCENT,NOMECENT,GRAUCENT,RECECENT,QUANT)Values('00007','B',2,'S',7)"), QString());
}

// Tables whose code the database assigns: the insert names no code, the codes rise, and a
// deleted highest code is not given again.
struct IdentityCase {
    const char *table;
    const char *key;
    const char *insert;
};

class IdentityCode : public ::testing::TestWithParam<IdentityCase> {};

TEST_P(IdentityCode, DatabaseAssignsRisingCodesNeverReused)
{
    TestDb t;
    const IdentityCase &c = GetParam();
    const QString table = QString::fromLatin1(c.table);
    const QString key = QString::fromLatin1(c.key);
    ASSERT_EQ(attempt(t, c.insert), QString());
    const qint64 first = t.value("SELECT last_insert_rowid()").toLongLong();
    ASSERT_EQ(attempt(t, c.insert), QString());
    const qint64 second = t.value("SELECT last_insert_rowid()").toLongLong();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(t.value("SELECT MAX(" + key + ") FROM " + table).toLongLong(), second);

    ASSERT_EQ(attempt(t, "DELETE FROM " + table + " WHERE " + key + "=?", {second}), QString());
    ASSERT_EQ(attempt(t, c.insert), QString());
    EXPECT_EQ(t.value("SELECT MAX(" + key + ") FROM " + table).toLongLong(), 3);
}

INSTANTIATE_TEST_SUITE_P(
    IdentityTables, IdentityCode,
    ::testing::Values(
        IdentityCase{"TIPO_LANC_VEICULO", "TIPLAN",
                     "INSERT INTO TIPO_LANC_VEICULO(DESLAN,MODALI,AGENDA,TIPAGE) VALUES('Diesel','C','N','N')"},
        IdentityCase{"SETOR", "SETOR", "Insert Into SETOR(SETORNOME,SETIMP,TERCEIRO)Values('Cozinha','S','N')"},
        IdentityCase{"PRODUTO_OPCIONAL_TIPO", "TIPCOD", "Insert Into PRODUTO_OPCIONAL_TIPO(TIPDES)Values('Borda')"},
        IdentityCase{"COLECAO", "CODCOL", "Insert Into COLECAO(NOMCOL)Values('Verão')"},
        IdentityCase{"CONSUMO_VEICULOS", "CODIGO",
                     "INSERT INTO CONSUMO_VEICULOS(EMPCOD,TIPLAN,CONDAT) VALUES(1,'A','2024-03-01')"},
        IdentityCase{"CAIXA_FRENTE", "CAICOD", "INSERT INTO CAIXA_FRENTE(EMPCODIGO,SITUA) VALUES(1,'A')"},
        IdentityCase{"TIT_PAG", "TITPAG", "INSERT INTO TIT_PAG(EMPCODIGO) VALUES(1)"}),
    [](const auto &info) { return std::string(info.param.table); });

TEST(Schema, FuelTypeInUseCannotBeDeleted)
{
    TestDb t;
    ASSERT_EQ(attempt(t, "INSERT INTO TIPO_LANC_VEICULO(DESLAN,MODALI,AGENDA,TIPAGE) VALUES('Gasolina','C','N','N')"), QString());
    ASSERT_EQ(attempt(t, "INSERT INTO TIPO_LANC_VEICULO(DESLAN,MODALI,AGENDA,TIPAGE) VALUES('Etanol','C','N','N')"), QString());
    ASSERT_EQ(attempt(t, "INSERT INTO CONSUMO_VEICULOS(EMPCOD,TIPLAN,CONDAT,CODTIP) VALUES(1,'A','2024-03-01',1)"), QString());

    EXPECT_NE(attempt(t, "DELETE FROM TIPO_LANC_VEICULO WHERE TIPLAN=?", {1}), QString());
    EXPECT_EQ(t.value("SELECT COUNT(*) FROM TIPO_LANC_VEICULO WHERE TIPLAN=1").toInt(), 1);

    // An unused type goes; so does the used one once its supplies are gone.
    EXPECT_EQ(attempt(t, "DELETE FROM TIPO_LANC_VEICULO WHERE TIPLAN=?", {2}), QString());
    ASSERT_EQ(attempt(t, "DELETE FROM CONSUMO_VEICULOS WHERE CODTIP=1"), QString());
    EXPECT_EQ(attempt(t, "DELETE FROM TIPO_LANC_VEICULO WHERE TIPLAN=?", {1}), QString());
}

TEST(Schema, SupplyNamesAnExistingFuelTypeOrNone)
{
    TestDb t;
    EXPECT_NE(attempt(t, "INSERT INTO CONSUMO_VEICULOS(EMPCOD,TIPLAN,CONDAT,CODTIP) VALUES(1,'A','2024-03-01',99)"), QString());
    EXPECT_EQ(attempt(t, "INSERT INTO CONSUMO_VEICULOS(EMPCOD,TIPLAN,CONDAT) VALUES(1,'A','2024-03-01')"), QString());
}

TEST(Schema, DeletingASupplyWithItsCashEntryAndPayableLeavesNothingBehind)
{
    TestDb t;
    ASSERT_EQ(attempt(t, "INSERT INTO CAIXA_FRENTE(EMPCODIGO,CAIDAT,SITUA) VALUES(1,'2024-03-01','A')"), QString());
    ASSERT_EQ(attempt(t, "INSERT INTO CAIXA_FRENTE_FORPAG(CAICOD,EMPCODIGO,FORPAG,VALOR,VALCRED,VALDEBI) VALUES(1,1,1,'150.00',0,'150.00')"), QString());
    ASSERT_EQ(attempt(t, "INSERT INTO TIT_PAG(EMPCODIGO,TITPAGVALOR) VALUES(1,'150.00')"), QString());
    ASSERT_EQ(attempt(t, "INSERT INTO CONSUMO_VEICULOS(EMPCOD,TIPLAN,CONDAT,CODCAI,TITPAG) VALUES(1,'A','2024-03-01',1,1)"), QString());

    ASSERT_EQ(attempt(t, "DELETE FROM CONSUMO_VEICULOS WHERE CODIGO=? AND EMPCOD=?", {1, 1}), QString());
    ASSERT_EQ(attempt(t, "DELETE FROM CAIXA_FRENTE WHERE CAICOD=?", {1}), QString());
    ASSERT_EQ(attempt(t, "DELETE FROM TIT_PAG WHERE TITPAG=? AND EMPCODIGO=?", {1, 1}), QString());

    for (const char *table : {"CONSUMO_VEICULOS", "CAIXA_FRENTE", "CAIXA_FRENTE_FORPAG", "TIT_PAG"})
        EXPECT_EQ(t.value(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(), 0) << table;
}

// Columns the program reads through COALESCE or outer joins, or leaves empty, accept NULL.
class OptionalColumns : public ::testing::TestWithParam<const char *> {};

TEST_P(OptionalColumns, RowWithoutThemIsAccepted)
{
    TestDb t;
    EXPECT_EQ(attempt(t, GetParam()), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, OptionalColumns,
    ::testing::Values(
        // company without customer code, group, address number or parameters
        "INSERT INTO EMPRESA(EMPCODIGO,EMPFANTASIA,CLICOD,GRUPO_COD,EMPENDERECO,NUMERO) VALUES(1,'Loja',NULL,NULL,NULL,NULL)",
        "INSERT INTO PARAMPROG(EMPCODIGO,QGRAU,NOMEIMP1) VALUES(1,NULL,NULL)",
        "INSERT INTO PARAM_SISTEM(EMP,CODIGO,ABILIT,VALOR) VALUES(1,55,NULL,NULL)",
        "INSERT INTO EMPRESA_MENU_IMPRESSAO(EMPCOD,CODMOD,CODIMP,VISDESCPSN,IMP_VENCIMENTO) VALUES(1,1,1,NULL,NULL)",
        // vehicle without description, colour, brand, model, type, status or cost centre
        "INSERT INTO MAQUINAS(MAQCOD,PLACA,MAQDES,MAQCOR,MARCAS,MAQMOD,MAQTIP,STATUS,CONTCENCUS) VALUES(1,'ABC1D23',NULL,NULL,NULL,NULL,NULL,NULL,NULL)",
        // supply without supplier, cash entry or payable
        "INSERT INTO CONSUMO_VEICULOS(EMPCOD,TIPLAN,CONDAT,CODCON,CODCAI,TITPAG) VALUES(1,'A','2024-03-01',NULL,NULL,NULL)",
        // register rows with an empty name
        "Insert Into MAQMARCA(MARCAS,MARDES)Values(1,'')"));

TEST(Schema, DatesAreStoredAsIsoText)
{
    TestDb t;
    EXPECT_EQ(attempt(t, "INSERT INTO CONSUMO_VEICULOS(EMPCOD,TIPLAN,CONDAT) VALUES(1,'A','2024-03-01')"), QString());
    EXPECT_EQ(attempt(t, "INSERT INTO CAIXA_FRENTE(EMPCODIGO,CAIDAT) VALUES(1,'2024-03-01 14:30:00')"), QString());
    EXPECT_EQ(attempt(t, "INSERT INTO MAQUINAS(MAQCOD,DATALT) VALUES(1,'1900-01-01')"), QString());
    EXPECT_EQ(t.value("SELECT CONDAT FROM CONSUMO_VEICULOS").toString(), "2024-03-01");

    EXPECT_NE(attempt(t, "INSERT INTO CONSUMO_VEICULOS(EMPCOD,TIPLAN,CONDAT) VALUES(1,'A','20240301')"), QString());
    EXPECT_NE(attempt(t, "INSERT INTO MAQUINAS(MAQCOD,DATCOM) VALUES(2,'01/03/2024')"), QString());
}

TEST(Schema, DecimalsComeBackWithTheirDigits)
{
    TestDb t;
    ASSERT_EQ(attempt(t, "INSERT INTO CONSUMO_VEICULOS(EMPCOD,TIPLAN,CONDAT,QUALTR,VALUNI,VALTOT,KMRODA) VALUES(1,'A','2024-03-01',?,?,?,?)",
                     {"35.125", "5.899", "207.2", "123456789012.34"}),
              QString());
    EXPECT_EQ(t.value("SELECT QUALTR FROM CONSUMO_VEICULOS").toString(), "35.125");
    EXPECT_EQ(t.value("SELECT VALUNI FROM CONSUMO_VEICULOS").toString(), "5.899");
    EXPECT_EQ(t.value("SELECT VALTOT FROM CONSUMO_VEICULOS").toString(), "207.2");
    EXPECT_EQ(t.value("SELECT KMRODA FROM CONSUMO_VEICULOS").toString(), "123456789012.34");
}

TEST(Schema, OneActiveCashRegisterPerUserAndCompany)
{
    TestDb t;
    ASSERT_EQ(attempt(t, "INSERT INTO CAIXA_FRENTE_EMPRESA_USUCOD(CAIXA,EMPCOD,USUCOD,ATIVO) VALUES(1,1,5,'S')"), QString());
    EXPECT_EQ(attempt(t, "INSERT INTO CAIXA_FRENTE_EMPRESA_USUCOD(CAIXA,EMPCOD,USUCOD,ATIVO) VALUES(2,1,5,'N')"), QString());
    EXPECT_EQ(attempt(t, "INSERT INTO CAIXA_FRENTE_EMPRESA_USUCOD(CAIXA,EMPCOD,USUCOD,ATIVO) VALUES(1,2,5,'S')"), QString());
    EXPECT_NE(attempt(t, "INSERT INTO CAIXA_FRENTE_EMPRESA_USUCOD(CAIXA,EMPCOD,USUCOD,ATIVO) VALUES(3,1,5,'S')"), QString());
}

TEST(Schema, TextComparesIgnoringCaseButNotAccents)
{
    TestDb t;
    ASSERT_EQ(attempt(t, "INSERT INTO USUARIO(USUCOD,USUARIO,USUSENHA,ATIVO) VALUES(1,'João','abc','S')"), QString());
    EXPECT_EQ(t.value("SELECT USUCOD FROM USUARIO WHERE ATIVO='S' AND USUARIO=? AND USUSENHA=?", {"JOÃO", "ABC"}).toInt(), 1);
    EXPECT_FALSE(t.value("SELECT USUCOD FROM USUARIO WHERE USUARIO=?", {"JOAO"}).isValid());
}

TEST(Support, ErrorRecordGetsAnIdAndATimestamp)
{
    TestDb t(kSuporte);
    ASSERT_EQ(attempt(t, "Insert into erro_sql(clicod,usucli,app,tela,comando,tex_sql) values(0,1,'Faturamento','Nota Fiscal NFe','Envio','select ''x''')"), QString());
    ASSERT_EQ(attempt(t, "Insert into erro_sql(clicod,usucli,app,tela,comando,tex_sql) values(0,1,'Faturamento','Cupom NFCe','Envio','select 1')"), QString());
    EXPECT_EQ(t.value("SELECT MAX(id) FROM erro_sql").toInt(), 2);
    EXPECT_EQ(t.value("SELECT tex_sql FROM erro_sql WHERE id=1").toString(), "select 'x'");
    const QString stamp = t.value("SELECT datahora FROM erro_sql WHERE id=1").toString();
    EXPECT_TRUE(QRegularExpression("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$").match(stamp).hasMatch()) << stamp.toStdString();
}

TEST(Support, OneXmlCopyPerDocumentAndKind)
{
    TestDb t(kSuporte);
    const char *insert =
        "Insert Into nota_fiscal_xml(docemp,docmod,docser,doctip,doccod,docxml,docdat)Values(?,?,?,?,?,?,?)";
    ASSERT_EQ(attempt(t, insert, {1, "55", "1", "C", 100, "<NFe/>", "2024-03-01 10:00:00"}), QString());
    EXPECT_EQ(attempt(t, insert, {1, "55", "1", "I", 100, "<inut/>", "2024-03-01 10:05:00"}), QString());
    EXPECT_EQ(attempt(t, insert, {1, "65", "1", "C", 100, "<NFe/>", "2024-03-01 10:06:00"}), QString());
    EXPECT_NE(attempt(t, insert, {1, "55", "1", "C", 100, "<NFe2/>", "2024-03-01 11:00:00"}), QString());
}
