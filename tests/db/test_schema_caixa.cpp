// The cash-desk, commission, paint-formula and purchase tables: the names the statements use
// without a table prefix have one home among the tables they join, and the look-ups of the cash
// reports go through an index.

#include <gtest/gtest.h>

#include <QStringList>

#include "SchemaChecks.h"
#include "support/TestDb.h"

using frota::test::homesOf;
using frota::test::queryPlan;
using frota::test::TestDb;

// Each case pairs the tables one statement joins with a column the statement names bare; the test
// expects homesOf to return exactly one table, the one named as home, so SQLite can resolve the
// bare name instead of rejecting it as ambiguous or missing.
TEST(CashTables, UnprefixedNamesHaveOneHome)
{
    // The column is looked up only within the case's own join list, so the same name can have a
    // different home in another case.
    struct Case {
        QStringList joined;   // the tables a statement joins
        const char *column;
        // The single table expected to hold the column within that join.
        const char *home;
    };
    // Join lists reused by several cases below; a case whose join is used only once writes its
    // list inline.
    const QStringList fechamento = {"CAIXA_FRENTE", "CAIXA_FRENTE_FORPAG", "FORMA_PAGTO", "USUARIO"};
    const QStringList extrato = {"COMISSAO_INDICACAO_VENDAS", "SAIDA", "CLIENTE", "TIPO_SAIDA", "VENDEDOR", "EMPRESA"};
    const QStringList devolucao = {"COMISSAO_INDICACAO_VENDAS", "COMISSAO_INDICACAO", "SAIDA", "SAIDA_PROD_ENT", "PRODUTO",
                                   "CLIENTE", "TIPO_SAIDA", "VENDEDOR", "EMPRESA"};
    const QStringList resumo = {"SAIDA", "CLIENTE", "TIPO_SAIDA", "USUARIO_CONTVEND"};
    const QStringList formula = {"SAIDA_PROD", "SAIDA", "CLIENTE", "VENDEDOR", "tintometria_cad_formula",
                                 "tintometria_cad_montadora", "tintometria_cad_marca"};
    // compras and entrada both hold ORDCOMP, but in different tables: ENTRA_PROD in the first
    // join, ENTRADA in the second, so each case checks the name only against its own list.
    const QStringList compras = {"ENTRA_PROD", "PRODUTO"};
    const QStringList entrada = {"ENTRADA", "CLIENTE", "EMPRESA", "TIPO_ENTRADA"};
    // EMPCODIGO follows the same rule: its home is EMPRESA in the commission join and SAIDA_PROD
    // in the tintometria base join, because only one table in each list carries it.
    const Case cases[] = {
        {fechamento, "CAIDAT", "CAIXA_FRENTE"},        {fechamento, "HISTORICO", "CAIXA_FRENTE"},
        {fechamento, "SITUA", "CAIXA_FRENTE"},         {fechamento, "CODFECH", "CAIXA_FRENTE"},
        {fechamento, "QPAR", "CAIXA_FRENTE_FORPAG"},   {fechamento, "VALDEBI", "CAIXA_FRENTE_FORPAG"},
        {fechamento, "USUARIO", "USUARIO"},            {fechamento, "FORMPAGTIPO", "FORMA_PAGTO"},
        {{"FORMA_PAGTO"}, "TIPO", "FORMA_PAGTO"},
        {{"CAIXA_FRENTE_FORPAG", "FORMA_PAGTO"}, "VALOR", "CAIXA_FRENTE_FORPAG"},
        {{"CAIXA_FRENTE_OCORECIA"}, "VALTOT", "CAIXA_FRENTE_OCORECIA"},
        {{"COMISSAO_INDICACAO", "CLIENTE", "EMPRESA", "USUARIO"}, "CAICOD", "COMISSAO_INDICACAO"},
        {{"COMISSAO_INDICACAO", "CLIENTE", "EMPRESA", "USUARIO"}, "EMPCOD", "COMISSAO_INDICACAO"},
        {{"COMISSAO_INDICACAO", "CLIENTE", "EMPRESA", "USUARIO"}, "CLIECODIGO", "CLIENTE"},
        {{"COMISSAO_INDICACAO", "CLIENTE", "EMPRESA", "USUARIO"}, "EMPCODIGO", "EMPRESA"},
        {extrato, "TIPMOV", "COMISSAO_INDICACAO_VENDAS"}, {extrato, "PEDIDO", "SAIDA"},
        // COMISSIND has two homes (the sale's commission cost and the referral's share): the
        // statement names it with its table.
        {extrato, "COMDATBAI", "COMISSAO_INDICACAO_VENDAS"},
        {devolucao, "ITEMD", "SAIDA_PROD_ENT"},        {devolucao, "DATLAN", "COMISSAO_INDICACAO"},
        {devolucao, "SAIDPRODQUANT", "SAIDA_PROD_ENT"}, {devolucao, "COMISSINDVAL", "COMISSAO_INDICACAO_VENDAS"},
        {devolucao, "PRODNOME", "PRODUTO"},
        {resumo, "CANCELADO", "SAIDA"},                {resumo, "ACRESCI", "SAIDA"},
        {resumo, "USUACESSA", "USUARIO_CONTVEND"},     {resumo, "VISUTELVEND", "USUARIO_CONTVEND"},
        {formula, "ITEM", "SAIDA_PROD"},               {formula, "FORM_CON_DIL", "SAIDA_PROD"},
        {formula, "FORM_VOLUME", "SAIDA_PROD"},        {formula, "SAIDTRASFDAT", "SAIDA"},
        {formula, "dec_marca", "tintometria_cad_marca"}, {formula, "des_motadora", "tintometria_cad_montadora"},
        {formula, "cod_unid", "tintometria_cad_formula"}, {formula, "utilizacao", "tintometria_cad_formula"},
        {{"SAIDA_PROD", "PRODUTO", "tintometria_cad_base"}, "QTD_FORMULA", "SAIDA_PROD"},
        {{"SAIDA_PROD", "PRODUTO", "tintometria_cad_base"}, "EMPCODIGO", "SAIDA_PROD"},
        {compras, "ORDCOMP", "ENTRA_PROD"},            {compras, "VALCUSTO", "ENTRA_PROD"},
        {compras, "CUSTOMED", "ENTRA_PROD"},           {compras, "VALFRET", "ENTRA_PROD"},
        {compras, "CODFINAME", "PRODUTO"},             {entrada, "ORDCOMP", "ENTRADA"},
        {entrada, "FORNCODIGO", "ENTRADA"},
    };
    // One TestDb is shared by every case.
    TestDb t;
    // EXPECT_EQ keeps going after a mismatch, so one run reports every wrong column, tagged with
    // the column and its comma-joined join list.
    for (const Case &k : cases)
        EXPECT_EQ(homesOf(t, k.joined, k.column), QStringList{QString::fromLatin1(k.home)})
            << k.column << " in " << qPrintable(k.joined.join(','));
}

// Each statement mirrors a cash-report filter, and its plan must use an index or key rather than
// scan the whole table.
TEST(CashTables, CashLookUpsUseAnIndex)
{
    TestDb t;
    // No rows are inserted; only the plan SQLite picks for each statement is checked.
    const char *lookUps[] = {
        "SELECT * FROM CAIXA_FRENTE WHERE EMPCODIGO=1 AND CAIDAT>='2024-03-01' AND CAIDAT<'2024-04-01'",
        "SELECT * FROM CAIXA_FRENTE WHERE EMPCODIGO=1 AND USUCOD=2 AND CAIDAT>='2024-03-01'",
        "SELECT * FROM CAIXA_FRENTE WHERE EMPCODIGO=1 AND CODFECH=7",
        "SELECT CAICOD, VALCRED, VALDEBI FROM CAIXA_FRENTE_FORPAG WHERE EMPCODIGO=1 AND FORPAG=3",
        "SELECT * FROM CAIXA_FRENTE_FORPAG WHERE CAICOD=5",
        "SELECT * FROM CAIXA_FRENTE_OCORECIA WHERE EMPCODIGO=1 AND SITUA='A' AND USUCOD=2",
        "SELECT * FROM CAIXA_FRENTE_OCORECIA WHERE EMPCODIGO=1 AND CODFECH=7",
        "SELECT * FROM SAIDA WHERE EMPCODIGO=1 AND SAIDATA>='2024-03-01'",
        "SELECT * FROM SAIDA_PROD WHERE EMPCODIGO=1 AND PEDIDO=2 AND ITEM_PAI=1",
        "SELECT * FROM ENTRADA WHERE EMPCODIGO=1 AND ENTDATA>='2024-03-01'",
    };
    for (const char *sql : lookUps) {
        const QString plan = queryPlan(t.connection(), sql);
        // SQLite's plan text shows an indexed step as SEARCH ... USING INDEX or USING INTEGER
        // PRIMARY KEY, while a plain scan has no USING, so its presence is the test; the full plan
        // is printed on failure.
        EXPECT_TRUE(plan.contains(QLatin1String("USING"))) << sql << "\n" << qPrintable(plan);
    }
}
