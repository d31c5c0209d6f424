// The sale documents' data: the header, the items, the detail sets, the sold-plus-returned and
// kitchen lists, the footer message and the paint-formula check. Every value reaches SQL as a
// bound parameter; the only pieces of SQL chosen at run time are fixed texts of this file (the
// seller and referrer columns, the product-name expression). Texts and amounts that the
// documents print are computed here, in C++: a NULL text counts as "", a NULL amount as 0.

#include "reports/UDMPrint.h"

#include <QDateTime>

#include "Padrao/ContextoLogin.h"
#include "platform/db/Query.h"
#include "platform/db/ServerObjects.h"
#include "reports/RecusaImpressao.h"
#include "reports/vendas/RegrasVenda.h"

using frota::Currency;
using frota::db::DisconnectGuard;
using frota::db::Query;

namespace {

// Wraps a Currency in a QVariant of its own type, so the data sets receive the currency value
// itself and not a converted number.
QVariant moeda(Currency c)
{
    return QVariant::fromValue(c);
}

// A text column read as the documents print it: NULL is "".
QString texto(const Query &q, const QString &campo)
{
    return q.field(campo).asString();
}

// A text column that may be missing (NULL: a left join found no row).
std::optional<QString> textoOuNada(const Query &q, const QString &campo)
{
    // Only NULL gives nullopt. A present but empty text stays an empty string, so callers can tell
    // a left join that found no row from a row whose column is blank.
    if (q.field(campo).isNull())
        return std::nullopt;
    return q.field(campo).asString();
}

// A date-time column as the database holds it (ISO text on the embedded database).
QDateTime dataHora(const Query &q, const QString &campo)
{
    // NULL gives an invalid QDateTime. The DAT and HORA columns test isValid() and print an empty
    // text in that case.
    if (q.field(campo).isNull())
        return {};
    return q.field(campo).asDateTime();
}

} // namespace

// Re-reads CodPedido through CodigoDaVariavel on every call, so each method works on the order
// number current at the time it runs.
int TDMPrint::pedidoVenda() const
{
    return CodigoDaVariavel(CodPedido, QStringLiteral("Pedido"));
}

// Same as pedidoVenda for CodEmpresaRelatorio. This is the sale's company and can differ from
// CodEmpresa, the login company used for the system parameters.
int TDMPrint::empresaVenda() const
{
    return CodigoDaVariavel(CodEmpresaRelatorio, QStringLiteral("Código de empresa"));
}

// Builds the single header row of ADOQVendas. It reads flags, assembles one SELECT from fixed
// fragments, converts each column to its printed form and stores ORCASN and, when unset, the copy
// count. It throws RecusaImpressao when the order is not an active sale of the company.
void TDMPrint::AbrirtabelasVenda()
{
    const int pedido = pedidoVenda();
    const int empresa = empresaVenda();
    // The set is closed before the new row is built, so a failure below does not leave the
    // previous sale's header open.
    ADOQVendas.fechar();

    // Seller, referrer and referrer kind of the login company.
    {
        DisconnectGuard desligar(ADOCExecut);
        ADOQExecut.clear();
        // Each COALESCE turns a missing parameter row into 'N', so an unconfigured company behaves
        // as if the option were off.
        ADOQExecut.add(QStringLiteral("SELECT COALESCE((SELECT ABILIT FROM PARAM_SISTEM WHERE EMP=:EMP AND CODIGO=217),'N') AS INDCLI,"));
        ADOQExecut.add(QStringLiteral("COALESCE((SELECT ABILIT FROM PARAM_SISTEM WHERE EMP=:EMP AND CODIGO=266),'N') AS VENDEDOR,"));
        ADOQExecut.add(QStringLiteral("COALESCE((SELECT ABILIT FROM PARAM_SISTEM WHERE EMP=:EMP AND CODIGO=267),'N') AS INDICADOR"));
        // Bound to CodEmpresa, the login company, while the walk-in customer query below uses the
        // sale's company.
        ADOQExecut.bind(QStringLiteral("EMP"), CodEmpresa);
        ADOQExecut.open();
        IndicadorCliente = ADOQExecut.asString(QStringLiteral("INDCLI"));
        // Only the exact text "S" joins VENDEDOR for the seller's name. Any other value prints the
        // seller code cast to text under the same alias VENDENOME, so the rest of the query never
        // changes shape.
        if (ADOQExecut.asString(QStringLiteral("VENDEDOR")) == QLatin1String("S")) {
            ColunaVendedor = QStringLiteral(",V.VENDENOME AS VENDENOME");
            JoinVendedor = QStringLiteral(" LEFT JOIN VENDEDOR V ON V.VENDEDOR=S.VENDEDOR ");
        } else {
            ColunaVendedor = QStringLiteral(",CAST(S.VENDEDOR AS VARCHAR(10)) AS VENDENOME");
            JoinVendedor.clear();
        }
        // Three cases share the alias INDICADOR. If the referrer option is off, the raw VENDEXTR
        // code is printed. If it is on and INDCLI is "S", the name comes from CLIENTE. Otherwise
        // it comes from VENDEDOR_EXTERNO.
        if (ADOQExecut.asString(QStringLiteral("INDICADOR")) != QLatin1String("S")) {
            ColunaIndicador = QStringLiteral(",CAST(S.VENDEXTR AS VARCHAR(10)) AS INDICADOR");
            JoinIndicador.clear();
        } else if (IndicadorCliente == QLatin1String("S")) {
            ColunaIndicador = QStringLiteral(",I.CLIENOME AS INDICADOR");
            JoinIndicador = QStringLiteral(" LEFT JOIN CLIENTE I ON I.CLIECODIGO=S.VENDEXTR ");
        } else {
            ColunaIndicador = QStringLiteral(",I.VENDNOME AS INDICADOR");
            JoinIndicador = QStringLiteral(" LEFT JOIN VENDEDOR_EXTERNO I ON I.VENDEXTR=S.VENDEXTR ");
        }

        // The walk-in customer of the sale's company, read at every call: empty or NULL is none.
        ADOQExecut.clear();
        ADOQExecut.add(QStringLiteral("SELECT CLIENT FROM PARAMPROG WHERE EMPCODIGO=:EMP"));
        ADOQExecut.bind(QStringLiteral("EMP"), empresa);
        ADOQExecut.open();
        // Trimmed so that a value of only blanks counts as no walk-in customer.
        ClienteConsumidor = ADOQExecut.asString(QStringLiteral("CLIENT")).trimmed();
    }
    // Left as a null QVariant when there is none. The comparison S.CLIECODIGO = :CONS is then
    // never true in SQL, so the walk-in branch of every address CASE is skipped.
    QVariant consumidor;   // NULL: no sale is the walk-in customer's
    if (!ClienteConsumidor.isEmpty())
        consumidor = CodigoDaVariavel(ClienteConsumidor, QStringLiteral("Cliente consumidor da empresa"));

    ADOCRelatorio.setDisconnected();
    AbrirEmpresa(empresa);

    const frota::db::Dialect d = ADOCRelatorio.dialect();
    // Delegates to the connection's dialect so the same concatenation builds valid SQL on each
    // supported database.
    const auto c = [&d](QStringList partes) { return d.concat(partes); };
    // Address columns: the delivery address of the sale, else the address typed at the sale,
    // else (the walk-in customer) the company's town and UF and nothing else, else the register.
    struct Coluna {
        // nome is the output alias. The other four are the SQL for each priority level. An empty
        // entrega leaves out the delivery-address branch for that column.
        QString nome, entrega, digitado, consumidor, cadastro;
    };
    // Correlated tails that refer to the outer S row. The first picks the delivery address chosen
    // on the sale; the second picks the address typed at the sale.
    const QString ent = QStringLiteral("FROM CLIENTE_ENDERECO E WHERE E.CLIECODIGO=S.CLIECODIGO AND E.SEGEND=S.ENDENTREGA");
    const QString dig = QStringLiteral("FROM SAIDA_CLIENTE A WHERE A.PEDIDO=S.PEDIDO AND A.EMPCODIGO=S.EMPCODIGO");
    // For CLIEUF the loop below yields: CASE WHEN S.ENDENTREGA > 0 THEN COALESCE((SELECT E.ENDUF
    // FROM CLIENTE_ENDERECO ...),'') WHEN EXISTS (SELECT 1 FROM SAIDA_CLIENTE ...) THEN
    // COALESCE((SELECT A.ESTADO ...),'') WHEN S.CLIECODIGO = :CONS THEN EMPRESA.EMPUF ELSE
    // C.CLIEUF END AS CLIEUF.
    const Coluna colunas[] = {
        {QStringLiteral("CLIEENDERECO"),
         QStringLiteral("SELECT ") + c({QStringLiteral("COALESCE(E.ENDERE,'')"), QStringLiteral("', '"), QStringLiteral("COALESCE(E.NUMERO,'')")}) + QLatin1Char(' ') + ent,
         QStringLiteral("SELECT ") + c({QStringLiteral("COALESCE(A.ENDERECO,'')"), QStringLiteral("', '"), QStringLiteral("COALESCE(A.NUMERO,'')")}) + QLatin1Char(' ') + dig,
         QStringLiteral("''"), QStringLiteral("C.CLIEENDERECO")},
        {QStringLiteral("CLIECIDADE"),
         QStringLiteral("SELECT M.MUNICIPIO FROM CLIENTE_ENDERECO E, MUNICIPIOS M WHERE E.CIDADE=M.CODIGO AND E.CLIECODIGO=S.CLIECODIGO AND E.SEGEND=S.ENDENTREGA"),
         QStringLiteral("SELECT A.CIDADE ") + dig, QStringLiteral("EMPRESA.EMPCIDADE"), QStringLiteral("C.CLIECIDADE")},
        {QStringLiteral("CLIECEP"), QStringLiteral("SELECT E.CEP ") + ent, QStringLiteral("SELECT A.CEP ") + dig,
         QStringLiteral("''"), QStringLiteral("C.CLIECEP")},
        {QStringLiteral("CLIEUF"), QStringLiteral("SELECT E.ENDUF ") + ent, QStringLiteral("SELECT A.ESTADO ") + dig,
         QStringLiteral("EMPRESA.EMPUF"), QStringLiteral("C.CLIEUF")},
        {QStringLiteral("CLIEBAIRRO"), QStringLiteral("SELECT E.BAIRRO ") + ent, QStringLiteral("SELECT A.BAIRRO ") + dig,
         QStringLiteral("''"), QStringLiteral("C.CLIEBAIRRO")},
        {QStringLiteral("COMPLENDER"), QStringLiteral("SELECT E.COMPLE ") + ent, QStringLiteral("SELECT A.COMPLEMENTO ") + dig,
         QStringLiteral("''"), QStringLiteral("C.COMPEND")},
        {QStringLiteral("PONTOREF"), QStringLiteral("SELECT E.REFERE ") + ent, QStringLiteral("SELECT A.PONT_REF ") + dig,
         QStringLiteral("''"), QStringLiteral("C.PONTREF")},
        {QStringLiteral("CLIEFONE1"), QString(),
         QStringLiteral("SELECT RTRIM(") + c({QStringLiteral("COALESCE(A.CELULAR,'')"), QStringLiteral("' '"), QStringLiteral("COALESCE(A.FONE,'')")}) + QStringLiteral(") ") + dig,
         QStringLiteral("''"), d.function(QStringLiteral("CLIENTE_LIST_FONE"), {QStringLiteral("C.CLIECODIGO")})},
    };
    QString enderecos;
    // The WHEN order sets the priority, and the first true branch wins. CLIEFONE1 has no entrega
    // text, so a delivery address never changes the phone. For the walk-in customer, the fields
    // other than town and UF print ''.
    for (const Coluna &k : colunas) {
        enderecos += QStringLiteral(",CASE");
        if (!k.entrega.isEmpty())
            enderecos += QStringLiteral(" WHEN S.ENDENTREGA > 0 THEN COALESCE((%1),'')").arg(k.entrega);
        enderecos += QStringLiteral(" WHEN EXISTS (SELECT 1 %1) THEN COALESCE((%2),'')").arg(dig, k.digitado);
        enderecos += QStringLiteral(" WHEN S.CLIECODIGO = :CONS THEN %1").arg(k.consumidor);
        enderecos += QStringLiteral(" ELSE %1 END AS %2").arg(k.cadastro, k.nome);
    }

    // The SELECT keeps VENDEDOR as the raw code next to VENDENOME, and keeps the register's town,
    // UF and CEP under their own aliases, because the CASE columns above may replace CLIECIDADE,
    // CLIEUF and CLIECEP.
    Query q(ADOCRelatorio);
    q.add(QStringLiteral("SELECT S.PEDIDO,S.PEDDATA,S.SAIDATA,S.SAIDOBS,S.DESCSER,S.MAQHORTRAB,S.TOTSERV,S.SAIDVALPROD,"
                         "S.CLIECODIGO,S.MAQCOD,S.VALFRETCOB") + ColunaVendedor
          + QStringLiteral(",CAST(S.VENDEDOR AS VARCHAR(10)) AS VENDEDOR,S.VALDESCADI,C.ENDENTREG,S.VALJURO,S.VALHAVER,"
                           "TIPO_SAIDA.TIPSAIDNOME,S.DESCCLIE,S.RETIRADPOR,S.DATPROG,C.CLIECODIGO AS CODCADASTRO,"
                           "C.CLIENOME,C.CLIEFISIJUR,C.CLIECNPJ,C.CLIECPF,C.CLIECIDADE AS CIDADECADASTRO,"
                           "C.CLIEUF AS UFCADASTRO,C.CLIECEP AS CEPCADASTRO")
          + enderecos + ColunaIndicador
          + QStringLiteral(",PARAM_QUANT_IMPRESSAO.TEXTOIMPREVENDA,S.ORCASN,PARAM_QUANT_IMPRESSAO.VALIDNOME,S.QVIAS,"
                           "S.VENDAV,S.SAIDVALDESC"));
    q.add(QStringLiteral("FROM SAIDA S LEFT JOIN CLIENTE C ON S.CLIECODIGO=C.CLIECODIGO"
                         " LEFT JOIN TIPO_SAIDA ON TIPO_SAIDA.TIPSAID=S.SAIDTIP"
                         " LEFT JOIN EMPRESA ON S.EMPCODIGO=EMPRESA.EMPCODIGO"
                         " LEFT JOIN PARAMPROG ON PARAMPROG.EMPCODIGO=S.EMPCODIGO")
          + JoinVendedor + JoinIndicador);
    q.add(QStringLiteral("LEFT JOIN PARAM_QUANT_IMPRESSAO ON PARAM_QUANT_IMPRESSAO.EMPCOD=S.EMPCODIGO"));
    // Only sales with VENDSTAT='S' match. For any other status, or a wrong company or order, the
    // query returns no row and the refusal below is thrown.
    q.add(QStringLiteral("WHERE S.EMPCODIGO=:EMP AND S.PEDIDO=:PED AND S.VENDSTAT='S'"));
    q.bind(QStringLiteral("EMP"), empresa);
    q.bind(QStringLiteral("PED"), pedido);
    // CONS is bound on every run, even when it is null, because the CASE text always contains the
    // :CONS placeholder.
    q.bind(QStringLiteral("CONS"), consumidor);
    q.open();
    // The exception stops the print before ADOQVendas is reopened, so the header set stays closed.
    if (q.eof())
        throw RecusaImpressao(QStringLiteral("Pedido não encontrado"));

    // Parsed once and used for both DAT and HORA. A NULL SAIDATA prints both as empty text.
    const QDateTime saida = dataHora(q, QStringLiteral("SAIDATA"));
    const QString retirado = texto(q, QStringLiteral("RETIRADPOR"));
    // Computed once from the whole row, before the loop, and used only for the VLRTOTAL column.
    const Currency total = vendas::TotalVendaDaLinha(q);
    const qlonglong codigoCliente = q.field(QStringLiteral("CLIECODIGO")).asInt64();
    QVariantList linha;
    // Builds the row in the order of ADOQVendas' own field list, because the values are
    // positional. Each name is tested in turn and the first match wins. Derived columns come
    // first, then the two raw dates, then the component's currency list, then the integer codes.
    // Any other name is read as text with NULL as "".
    for (const QString &campo : ADOQVendas.campos()) {
        // DOCUMENTO and CLIENTE pass textoOuNada values, so those helpers receive nullopt when the
        // CLIENTE join found no row rather than an empty name.
        if (campo == QLatin1String("VLRTOTAL"))
            linha << moeda(total);
        else if (campo == QLatin1String("TIPSAIDNOME"))
            linha << texto(q, campo).toUpper();
        else if (campo == QLatin1String("DOCUMENTO"))
            linha << vendas::TextoDocumento(texto(q, QStringLiteral("CLIEFISIJUR")), textoOuNada(q, QStringLiteral("CLIECNPJ")),
                                            textoOuNada(q, QStringLiteral("CLIECPF")));
        else if (campo == QLatin1String("CLIENTE"))
            linha << vendas::TextoCliente(texto(q, QStringLiteral("DESCCLIE")), codigoCliente, textoOuNada(q, QStringLiteral("CLIENOME")));
        else if (campo == QLatin1String("RETIRADPOR"))
            linha << vendas::TextoRetiradoPor(retirado);
        else if (campo == QLatin1String("RETIRADPOR_VENDA"))
            linha << retirado;
        else if (campo == QLatin1String("COMPLEMENTO"))
            linha << vendas::TextoComplemento(texto(q, QStringLiteral("CIDADECADASTRO")), texto(q, QStringLiteral("UFCADASTRO")),
                                              texto(q, QStringLiteral("CEPCADASTRO")));
        else if (campo == QLatin1String("CODVENDA"))
            linha << vendas::TextoCodVenda(q.field(QStringLiteral("PEDIDO")).asInt64());
        else if (campo == QLatin1String("ENTREGA"))
            linha << vendas::TextoEntrega(dataHora(q, QStringLiteral("DATPROG")));
        else if (campo == QLatin1String("DAT"))
            linha << (saida.isValid() ? saida.toString(QStringLiteral("dd/MM/yyyy")) : QString());
        else if (campo == QLatin1String("HORA"))
            linha << (saida.isValid() ? saida.toString(QStringLiteral("HH:mm:ss")) : QString());
        else if (campo == QLatin1String("SAIDATA") || campo == QLatin1String("PEDDATA"))
            linha << q.field(campo).value();
        else if (vendas::CamposDoComponente("ADOQVendas").valores.contains(campo))
            linha << moeda(q.asCurrency(campo));
        else if (campo == QLatin1String("PEDIDO") || campo == QLatin1String("CLIECODIGO") || campo == QLatin1String("MAQCOD")
                 || campo == QLatin1String("QVIAS"))
            linha << (q.field(campo).isNull() ? QVariant() : QVariant(q.field(campo).asInt64()));
        else
            linha << texto(q, campo);
    }
    // The header set always holds exactly one row.
    ADOQVendas.abrir({linha});

    // Read back from the set rather than from the query, so it holds the text the set stores for
    // ORCASN.
    OrcamentoSN = ADOQVendas.texto(QStringLiteral("ORCASN"));
    // A nonzero QtdVias is kept. Only zero is replaced by the sale's QVIAS, and a NULL QVIAS gives
    // 0 through toInt().
    if (QtdVias == 0)
        QtdVias = ADOQVendas.valor(QStringLiteral("QVIAS")).toInt();
}

// Opens every data set of the sale document. It closes them first, reads the price decimals,
// builds the header and then the item list, and finally opens the detail sets through
// abrirDetalhesVenda.
void TDMPrint::Abrirtabelas()
{
    const int pedido = pedidoVenda();
    const int empresa = empresaVenda();
    // All eight sets are closed up front, so a failure partway never leaves a mix of this sale's
    // data and the last one's.
    for (vendas::ConjuntoDados *c : {&ADOQProdVend, &ADOQProdDev, &ADOQVParcel, &ADOQVServico, &ADOQVendVeic,
                                     &ADOQEndereco, &ADOQTelefone, &ADOSPTotalVenda})
        c->fechar();

    // Unit-price decimals: parameter 119 of the login company.
    {
        DisconnectGuard desligar(ADOCExecut);
        ADOQExecut.clear();
        ADOQExecut.add(QStringLiteral("SELECT VALOR,ABILIT FROM PARAM_SISTEM WHERE EMP=:EMP AND CODIGO=119"));
        ADOQExecut.bind(QStringLiteral("EMP"), CodEmpresa);
        ADOQExecut.open();
        // The decimal count comes from both columns of the parameter row. The mask on the next
        // line is derived from it, so the two always agree.
        CasasDecimais = vendas::CasasDecimais(ADOQExecut.asString(QStringLiteral("ABILIT")),
                                              ADOQExecut.asCurrency(QStringLiteral("VALOR")));
    }
    MascaraValor = vendas::MascaraValor(CasasDecimais);

    AbrirtabelasVenda();
    DescontoProduto();
    LerOpcoesImpressao();

    // A sale without a customer gives a null value, and toLongLong() turns it into 0.
    const qlonglong cliente = ADOQVendas.valor(QStringLiteral("CLIECODIGO")).toLongLong();
    const Currency fator = vendas::FatorAVista(cliente);
    // The text stored in FatorAVista depends only on whether the factor equals
    // vendas::FatorAVistaProprio. The numeric factor itself is what the price calculation below
    // receives.
    FatorAVista = fator == vendas::FatorAVistaProprio ? QStringLiteral("0.92") : QStringLiteral("0.95");
    // With OcultarNomeCor "S", the colour name from the formula join is ignored. Example: des_cor
    // "Blue", DESCRICAO empty, PRODNOME "Paint" prints "Paint" with "S" and "Blue" otherwise. A
    // non-empty DESCRICAO wins over PRODNOME in both forms.
    ExprNomeProduto = OcultarNomeCor == QLatin1String("S")
        ? QStringLiteral("CASE COALESCE(SP.DESCRICAO,'') WHEN '' THEN P.PRODNOME ELSE SP.DESCRICAO END")
        : QStringLiteral("CASE WHEN COALESCE(des_cor,'')<>'' THEN des_cor WHEN COALESCE(SP.DESCRICAO,'')='' THEN P.PRODNOME"
                         " ELSE SP.DESCRICAO END");
    // Any value other than the exact text "N", including an empty one, shows the discount.
    const bool descontoVisivel = VisualizaDescontoProduto != QLatin1String("N");

    Query q(ADOCRelatorio);
    q.add(QStringLiteral("SELECT SP.SAIDPRODQUANT,SP.SAIDPRODUNID,SP.SAIDPRODVALUN,SP.ITEM,P.PRODCODBARRA,SP.VALJUR,SP.VALJURP,"
                         "SP.SAIDPRODVALDESC,SP.VALDESAD,SP.COR,F.FABRNOME,") + ExprNomeProduto
          + QStringLiteral(" AS NOME,PL.LOCALIZ,G.GRUPNOME,SP.SAIPRODOSB,SP.PROMOCAO"));
    q.add(QStringLiteral("FROM SAIDA_PROD SP"));
    q.add(QStringLiteral("LEFT JOIN PRODUTO P ON P.PRODUTO=SP.PRODUTO"));
    q.add(QStringLiteral("LEFT JOIN FABRICANTE F ON P.FABRICANTE=F.FABRICANTE"));
    // This join supplies des_cor for the name expression. It matches on both the formula id and
    // the brand of the sale line, and lines without a formula keep a NULL des_cor.
    q.add(QStringLiteral("LEFT JOIN tintometria_cad_formula ON id_formula=SP.ID_FORM_AUTO AND cod_marca=SP.FORM_MARCA"));
    q.add(QStringLiteral("LEFT JOIN PRODUTO_LOCAL PL ON P.PRODUTO=PL.PRODUTO AND PL.DEPOSITO=SP.DEPOSITO"));
    q.add(QStringLiteral("LEFT JOIN GRUPO G ON P.GRUPO=G.GRUPO"));
    // ITEM_PAI=0 keeps only top-level lines and CANCEL='N' drops cancelled ones. Ordering by ITEM
    // keeps the printed order of entry.
    q.add(QStringLiteral("WHERE SP.EMPCODIGO=:EMP AND SP.PEDIDO=:PED AND SP.CANCEL='N' AND SP.ITEM_PAI=0"));
    q.add(QStringLiteral("ORDER BY SP.ITEM"));
    q.bind(QStringLiteral("EMP"), empresa);
    q.bind(QStringLiteral("PED"), pedido);
    q.open();
    // The lambda turns one result row into one positional list for ADOQProdVend. The list order
    // must stay in step with that set's columns.
    ADOQProdVend.abrir(vendas::LinhasDe(q, [&](const Query &r) {
        const vendas::ItemVenda item{r.asCurrency(QStringLiteral("SAIDPRODQUANT")), r.asCurrency(QStringLiteral("SAIDPRODVALUN")),
                                     r.asCurrency(QStringLiteral("VALJURP")), r.asCurrency(QStringLiteral("SAIDPRODVALDESC")),
                                     r.asCurrency(QStringLiteral("VALJUR")), r.asCurrency(QStringLiteral("VALDESAD"))};
        // The same item and factor give the sold price, the discount or surcharge, and the
        // cash-price pair. The raw unit price is still printed separately as item.valorUnitario.
        const vendas::PrecoItem preco = vendas::PrecoDoItem(item, descontoVisivel, fator);
        return QVariantList{moeda(item.quantidade), texto(r, QStringLiteral("SAIDPRODUNID")), moeda(item.valorUnitario),
                            r.field(QStringLiteral("ITEM")).asInt64(), texto(r, QStringLiteral("PRODCODBARRA")),
                            moeda(preco.unitario), moeda(preco.total), r.field(QStringLiteral("COR")).value(),
                            texto(r, QStringLiteral("FABRNOME")), moeda(preco.descAcre), texto(r, QStringLiteral("NOME")),
                            texto(r, QStringLiteral("LOCALIZ")), texto(r, QStringLiteral("GRUPNOME")),
                            texto(r, QStringLiteral("SAIPRODOSB")), texto(r, QStringLiteral("PROMOCAO")),
                            moeda(preco.aVista), moeda(preco.totalAVista)};
    }));
    // Closed once the rows are copied into the set, before the detail queries open their own
    // queries on the same connection.
    q.close();

    abrirDetalhesVenda();
}

// Opens the detail sets in a fixed sequence: returns, installments, services, vehicle, addresses,
// phones and totals. The vehicle, addresses and phones read MAQCOD and CLIECODIGO from ADOQVendas,
// so the header must already be open.
void TDMPrint::abrirDetalhesVenda()
{
    const int pedido = pedidoVenda();
    const int empresa = empresaVenda();

    // Returned items, by product name.
    {
        Query q(ADOCRelatorio);
        q.add(QStringLiteral("SELECT SE.SAIDPRODUNID,SE.SAIDPRODVALUN,P.PRODCODBARRA,SE.SAIDPRODQUANT,SE.ACRESCI,SE.SAIDPRODVALDESC,"
                             "SE.COR,F.FABRNOME,CASE COALESCE(SE.DESCRICAO,'') WHEN '' THEN P.PRODNOME ELSE SE.DESCRICAO END AS NOME,"
                             "PL.LOCALIZ,G.GRUPNOME,SE.VLRAVISTA"));
        q.add(QStringLiteral("FROM SAIDA_PROD_ENT SE"));
        q.add(QStringLiteral("LEFT JOIN PRODUTO P ON P.PRODUTO=SE.PRODUTO"));
        q.add(QStringLiteral("LEFT JOIN FABRICANTE F ON F.FABRICANTE=P.FABRICANTE"));
        q.add(QStringLiteral("LEFT JOIN PRODUTO_LOCAL PL ON PL.PRODUTO=P.PRODUTO AND PL.DEPOSITO=SE.DEPOSITO"));
        q.add(QStringLiteral("LEFT JOIN GRUPO G ON G.GRUPO=P.GRUPO"));
        q.add(QStringLiteral("WHERE SE.EMPCODIGO=:EMPCODIGO AND SE.PEDIDO=:PEDIDO AND SE.CANCEL='N'"));
        // Returned rows are ordered by product name, not by item, and each returned row stays a
        // line of its own.
        q.add(QStringLiteral("ORDER BY P.PRODNOME"));
        q.bind(QStringLiteral("EMPCODIGO"), empresa);
        q.bind(QStringLiteral("PEDIDO"), pedido);
        q.open();
        ADOQProdDev.abrir(vendas::LinhasDe(q, [](const Query &r) {
            const Currency quant = r.asCurrency(QStringLiteral("SAIDPRODQUANT"));
            const Currency unit = r.asCurrency(QStringLiteral("SAIDPRODVALUN"));
            const Currency acresc = r.asCurrency(QStringLiteral("ACRESCI"));
            const Currency desc = r.asCurrency(QStringLiteral("SAIDPRODVALDESC"));
            // Example: quantity 3, unit 2.50, surcharge 1.00 and discount 0.50 give 7.50 + 1.00 -
            // 0.50 = 8.00. The product is rounded half away from zero before the surcharge and
            // discount are applied.
            const Currency total = quant.multiply(unit, frota::Rounding::HalfAwayFromZero) + acresc - desc;
            // A NULL cash price falls back to the unit price, so the cash columns never print an
            // empty value.
            const Currency aVista = r.field(QStringLiteral("VLRAVISTA")).isNull() ? unit : r.asCurrency(QStringLiteral("VLRAVISTA"));
            // A zero quantity prints the unit price as the average and so avoids a division by
            // zero. The cash total is the cash price times the quantity, rounded half away from
            // zero.
            return QVariantList{texto(r, QStringLiteral("SAIDPRODUNID")), moeda(unit), texto(r, QStringLiteral("PRODCODBARRA")),
                                moeda(quant), moeda(total), moeda(acresc - desc), r.field(QStringLiteral("COR")).value(),
                                texto(r, QStringLiteral("FABRNOME")), texto(r, QStringLiteral("NOME")),
                                texto(r, QStringLiteral("LOCALIZ")), texto(r, QStringLiteral("GRUPNOME")),
                                moeda(quant.isZero() ? unit : vendas::ArredondarQuociente(total, Currency::fromInt(1), quant)),
                                moeda(aVista), moeda(aVista.multiply(quant, frota::Rounding::HalfAwayFromZero))};
        }));
    }

    // Installments.
    {
        Query q(ADOCRelatorio);
        q.add(QStringLiteral("SELECT PARCEL,PARCVAL,PARCVENC,FORMPAGTIPO,TITINT"));
        // The comma join is an inner join with FORMA_PAGTO, so an installment whose payment form
        // has no matching row is not listed.
        q.add(QStringLiteral("FROM PARCELSAIDA, FORMA_PAGTO"));
        q.add(QStringLiteral("WHERE EMPCODIGO=:EMPCODIGO AND PEDIDO=:PEDIDO AND PARCELSAIDA.FROMPAG=FORMA_PAGTO.FORMPAG"));
        q.add(QStringLiteral("ORDER BY PARCEL"));
        q.bind(QStringLiteral("EMPCODIGO"), empresa);
        q.bind(QStringLiteral("PEDIDO"), pedido);
        q.open();
        ADOQVParcel.abrir(vendas::LinhasDe(q, [](const Query &r) {
            return QVariantList{r.field(QStringLiteral("PARCEL")).asInt64(), moeda(r.asCurrency(QStringLiteral("PARCVAL"))),
                                r.field(QStringLiteral("PARCVENC")).value(), texto(r, QStringLiteral("FORMPAGTIPO")),
                                texto(r, QStringLiteral("TITINT"))};
        }));
    }

    abrirServicos();

    // The sale's vehicle.
    {
        Query q(ADOCRelatorio);
        q.add(QStringLiteral("SELECT PLACA,MARDES,MODDES,MAQANO,CORDES,ANOMOD"));
        q.add(QStringLiteral("FROM MAQUINAS V"));
        q.add(QStringLiteral("LEFT JOIN MAQMARCA M ON M.MARCAS=V.MARCAS"));
        q.add(QStringLiteral("LEFT JOIN MODELOS D ON D.MAQMOD=V.MAQMOD"));
        q.add(QStringLiteral("LEFT JOIN MAQCOR C ON C.MAQCOR=V.MAQCOR"));
        q.add(QStringLiteral("WHERE MAQCOD=:PLACA"));
        // A sale without a vehicle yields 0 from the null MAQCOD, and that 0 is bound as the key.
        q.bind(QStringLiteral("PLACA"), ADOQVendas.valor(QStringLiteral("MAQCOD")).toLongLong());
        q.open();
        ADOQVendVeic.abrir(vendas::LinhasDe(q, [](const Query &r) {
            return QVariantList{texto(r, QStringLiteral("PLACA")), texto(r, QStringLiteral("MARDES")),
                                texto(r, QStringLiteral("MODDES")), r.field(QStringLiteral("MAQANO")).value(),
                                texto(r, QStringLiteral("CORDES")), r.field(QStringLiteral("ANOMOD")).value()};
        }));
    }

    // The customer's address list and phones.
    const qlonglong cliente = ADOQVendas.valor(QStringLiteral("CLIECODIGO")).toLongLong();
    // Uses the same customer code as the phone query below; a sale without a customer binds 0 to
    // both.
    abrirEnderecos(cliente);
    {
        Query q(ADOCRelatorio);
        q.add(QStringLiteral("SELECT FONE,OBS,FONDES FROM CLIENTE_FONE LEFT JOIN TIPO_FONE ON FONTIP=TIPFON"));
        q.add(QStringLiteral("WHERE CLIECODIGO=:CLI ORDER BY FONE"));
        q.bind(QStringLiteral("CLI"), cliente);
        q.open();
        ADOQTelefone.abrir(vendas::LinhasDe(q, [](const Query &r) {
            return QVariantList{texto(r, QStringLiteral("FONE")), texto(r, QStringLiteral("OBS")), texto(r, QStringLiteral("FONDES"))};
        }));
    }

    // The total lines.
    abrirTotaisVenda(pedido, empresa);
}

// Copies each DESCR and VAL row returned by SP_IMPRESS_VENDA_TOTAL for the order and company into
// ADOSPTotalVenda, in the procedure's own row order.
void TDMPrint::abrirTotaisVenda(int pedido, int empresa)
{
    frota::db::StoredProc sp(ADOCRelatorio, QStringLiteral("SP_IMPRESS_VENDA_TOTAL"));
    sp.setParameter(QStringLiteral("@COD"), pedido);
    sp.setParameter(QStringLiteral("@EMP"), empresa);
    sp.open();
    ADOSPTotalVenda.abrir(vendas::LinhasDe(sp, [](const frota::db::StoredProc &r) {
        return QVariantList{r.asString(QStringLiteral("DESCR")), moeda(r.asCurrency(QStringLiteral("VAL")))};
    }));
}

// Each part is wrapped in COALESCE inside the concatenation so that one NULL part does not blank
// the whole line. Example: ENDERE "Rua A" with a NULL NUMERO gives "Rua A Nro ".
void TDMPrint::abrirEnderecos(qlonglong cliente)
{
    const frota::db::Dialect d = ADOCRelatorio.dialect();
    Query q(ADOCRelatorio);
    q.add(QStringLiteral("SELECT ")
          + d.concat({QStringLiteral("COALESCE(ENDERE,'')"), QStringLiteral("' Nro '"), QStringLiteral("COALESCE(NUMERO,'')")})
          + QStringLiteral(" AS COLUMN1,")
          + d.concat({QStringLiteral("COALESCE(MUNICIPIO,'')"), QStringLiteral("' - '"), QStringLiteral("COALESCE(ENDUF,'')"),
                      QStringLiteral("' CEP '"), QStringLiteral("COALESCE(CEP,'')")})
          + QStringLiteral(" AS COLUMN2,BAIRRO,COMPLE,REFERE,ENDDES"));
    q.add(QStringLiteral("FROM CLIENTE_ENDERECO"));
    q.add(QStringLiteral("LEFT JOIN TIPO_ENDERECO ON ENDTIP=TIPEND"));
    q.add(QStringLiteral("LEFT JOIN MUNICIPIOS ON CIDADE=CODIGO"));
    q.add(QStringLiteral("WHERE CLIECODIGO=:CLI ORDER BY ENDDES"));
    q.bind(QStringLiteral("CLI"), cliente);
    q.open();
    ADOQEndereco.abrir(vendas::LinhasDe(q, [](const Query &r) {
        return QVariantList{texto(r, QStringLiteral("COLUMN1")), texto(r, QStringLiteral("COLUMN2")),
                            texto(r, QStringLiteral("BAIRRO")), texto(r, QStringLiteral("COMPLE")),
                            texto(r, QStringLiteral("REFERE")), texto(r, QStringLiteral("ENDDES"))};
    }));
}

// Lists the sale's services ordered by CODSERV. Both ordinary sales and the kitchen list call it,
// and each call re-reads the order and company.
void TDMPrint::abrirServicos()
{
    const int pedido = pedidoVenda();
    const int empresa = empresaVenda();
    const frota::db::Dialect d = ADOCRelatorio.dialect();
    Query q(ADOCRelatorio);
    q.add(QStringLiteral("SELECT QUANT,VALUNI,TIPSERV,DATINI,DATFIM,DATVENC,TERCEIRO,CONCLUIDO,SERVDESC,DESCVLR,VALTEC,"));
    // FN_TEMPO receives the date digits and time of day of DATINI and DATFIM plus the literal 'H',
    // all built through the dialect. The result is printed as text in COLUMN2.
    q.add(d.function(QStringLiteral("FN_TEMPO"), {d.dateDigits(QStringLiteral("DATINI")), d.dateDigits(QStringLiteral("DATFIM")),
                                                   d.timeOfDay(QStringLiteral("DATINI")), d.timeOfDay(QStringLiteral("DATFIM")),
                                                   QStringLiteral("'H'")})
          + QStringLiteral(" AS COLUMN2,"));
    // LINHA1 is shown only when IMPL1 is 'S'; otherwise COLUMN3 is empty.
    q.add(QStringLiteral("CASE IMPL1 WHEN 'S' THEN LINHA1 ELSE '' END AS COLUMN3,"));
    q.add(d.function(QStringLiteral("FN_SERVICO_TECNICO"), {QStringLiteral("PEDIDO"), QStringLiteral("EMPCODIGO"), QStringLiteral("CODSERV")})
          + QStringLiteral(" AS COLUMN4,CODSERV"));
    q.add(QStringLiteral("FROM SAIDA_SERV, SERVICO"));
    // The comma join with SERVICO is an inner join, so a sale service with no SERVICO row is left
    // out.
    q.add(QStringLiteral("WHERE PEDIDO=:COD AND EMPCODIGO=:EMP AND SERV=SERVICO"));
    q.add(QStringLiteral("ORDER BY CODSERV"));
    q.bind(QStringLiteral("COD"), pedido);
    q.bind(QStringLiteral("EMP"), empresa);
    q.open();
    ADOQVServico.abrir(vendas::LinhasDe(q, [](const Query &r) {
        const Currency quant = r.asCurrency(QStringLiteral("QUANT"));
        const Currency valor = r.asCurrency(QStringLiteral("VALUNI"));
        const Currency desconto = r.asCurrency(QStringLiteral("DESCVLR"));
        // The line total is quantity times unit value, rounded half away from zero, minus the
        // discount. Example: 2 × 35.00 - 5.00 = 65.00.
        return QVariantList{moeda(quant), moeda(valor), texto(r, QStringLiteral("TIPSERV")), r.field(QStringLiteral("DATINI")).value(),
                            r.field(QStringLiteral("DATFIM")).value(), r.field(QStringLiteral("DATVENC")).value(),
                            texto(r, QStringLiteral("TERCEIRO")), texto(r, QStringLiteral("CONCLUIDO")),
                            texto(r, QStringLiteral("SERVDESC")),
                            moeda(quant.multiply(valor, frota::Rounding::HalfAwayFromZero) - desconto),
                            moeda(r.asCurrency(QStringLiteral("VALTEC"))), texto(r, QStringLiteral("COLUMN2")),
                            texto(r, QStringLiteral("COLUMN3")), texto(r, QStringLiteral("COLUMN4")), moeda(desconto),
                            r.field(QStringLiteral("CODSERV")).asInt64()};
    }));
}

// Fills ADOQProdVenDev with the sold lines, kind "0", and, when devolucoes is true, appends the
// returned lines as kind "1" after them. Sold lines keep their item number. Returned lines get 0
// as the item number and an empty observation.
void TDMPrint::AbrirTabelaProdVedDev(bool devolucoes)
{
    const int pedido = pedidoVenda();
    const int empresa = empresaVenda();
    const bool descontoVisivel = VisualizaDescontoProduto != QLatin1String("N");
    std::vector<QVariantList> linhas;

    Query q(ADOCRelatorio);
    // Unlike the main item list, the barcode falls back to the sale line's own COD_BARRA when the
    // product has none. Here des_cor always wins, whatever OcultarNomeCor holds.
    q.add(QStringLiteral("SELECT SP.ITEM,COALESCE(P.PRODCODBARRA,SP.COD_BARRA) AS PRODCODBARRA,"
                         "CASE WHEN COALESCE(des_cor,'')<>'' THEN des_cor WHEN COALESCE(SP.DESCRICAO,'')='' THEN P.PRODNOME"
                         " ELSE SP.DESCRICAO END AS DESCRICAO,F.FABRNOME,PL.LOCALIZ,SP.SAIDPRODUNID,SP.SAIDPRODQUANT,"
                         "SP.SAIDPRODVALUN,SP.VALJUR,SP.VALJURP,SP.SAIDPRODVALDESC,SP.VALDESAD,SP.SAIPRODOSB"));
    q.add(QStringLiteral("FROM SAIDA_PROD SP"));
    q.add(QStringLiteral("LEFT JOIN PRODUTO P ON P.PRODUTO=SP.PRODUTO"));
    q.add(QStringLiteral("LEFT JOIN FABRICANTE F ON F.FABRICANTE=P.FABRICANTE"));
    q.add(QStringLiteral("LEFT JOIN tintometria_cad_formula ON id_formula=SP.ID_FORM_AUTO AND cod_marca=SP.FORM_MARCA"));
    q.add(QStringLiteral("LEFT JOIN PRODUTO_LOCAL PL ON PL.PRODUTO=P.PRODUTO AND PL.DEPOSITO=SP.DEPOSITO"));
    q.add(QStringLiteral("WHERE SP.EMPCODIGO=:EMP AND SP.PEDIDO=:COD AND SP.CANCEL='N' AND SP.ITEM_PAI=0"));
    q.add(QStringLiteral("ORDER BY SP.ITEM"));
    q.bind(QStringLiteral("EMP"), empresa);
    q.bind(QStringLiteral("COD"), pedido);
    q.open();
    for (; !q.eof(); q.next()) {
        const vendas::ItemVenda item{q.asCurrency(QStringLiteral("SAIDPRODQUANT")), q.asCurrency(QStringLiteral("SAIDPRODVALUN")),
                                     q.asCurrency(QStringLiteral("VALJURP")), q.asCurrency(QStringLiteral("SAIDPRODVALDESC")),
                                     q.asCurrency(QStringLiteral("VALJUR")), q.asCurrency(QStringLiteral("VALDESAD"))};
        // The unit price is computed with a factor of 1, so this list never applies the cash
        // factor that Abrirtabelas uses.
        linhas.push_back({QStringLiteral("0"), q.field(QStringLiteral("ITEM")).asInt64(), texto(q, QStringLiteral("PRODCODBARRA")),
                          texto(q, QStringLiteral("DESCRICAO")), texto(q, QStringLiteral("FABRNOME")),
                          texto(q, QStringLiteral("LOCALIZ")), texto(q, QStringLiteral("SAIDPRODUNID")), moeda(item.quantidade),
                          moeda(vendas::PrecoDoItem(item, descontoVisivel, Currency::fromInt(1)).unitario),
                          moeda(item.descontoItem), moeda(vendas::TotalItemLista(item, descontoVisivel)),
                          texto(q, QStringLiteral("SAIPRODOSB"))});
    }
    q.close();
    // Without returns, the set holds only the sold lines and the second query is not run.
    if (!devolucoes) {
        ADOQProdVenDev.abrir(std::move(linhas));
        return;
    }

    // The returns after every sold line, each returned row on its own (two equal returns are
    // two lines), negative.
    q.clear();
    q.add(QStringLiteral("SELECT P.PRODCODBARRA,CASE COALESCE(SE.DESCRICAO,'') WHEN '' THEN P.PRODNOME ELSE SE.DESCRICAO END"
                         " AS DESCRICAO,F.FABRNOME,PL.LOCALIZ,SE.SAIDPRODUNID,SE.SAIDPRODQUANT,SE.SAIDPRODVALUN,SE.ACRESCI,"
                         "SE.SAIDPRODVALDESC"));
    q.add(QStringLiteral("FROM SAIDA_PROD_ENT SE"));
    q.add(QStringLiteral("LEFT JOIN PRODUTO P ON P.PRODUTO=SE.PRODUTO"));
    q.add(QStringLiteral("LEFT JOIN FABRICANTE F ON F.FABRICANTE=P.FABRICANTE"));
    q.add(QStringLiteral("LEFT JOIN PRODUTO_LOCAL PL ON PL.PRODUTO=P.PRODUTO AND PL.DEPOSITO=SE.DEPOSITO"));
    q.add(QStringLiteral("WHERE SE.EMPCODIGO=:EMP AND SE.PEDIDO=:COD AND SE.CANCEL='N'"));
    q.add(QStringLiteral("ORDER BY P.PRODNOME"));
    q.bind(QStringLiteral("EMP"), empresa);
    q.bind(QStringLiteral("COD"), pedido);
    q.open();
    for (; !q.eof(); q.next()) {
        const Currency quant = q.asCurrency(QStringLiteral("SAIDPRODQUANT"));
        const Currency unit = q.asCurrency(QStringLiteral("SAIDPRODVALUN"));
        const Currency desc = q.asCurrency(QStringLiteral("SAIDPRODVALDESC"));
        const Currency total = quant.multiply(unit, frota::Rounding::HalfAwayFromZero) + q.asCurrency(QStringLiteral("ACRESCI")) - desc;
        // A zero quantity keeps the unit price. If the division yields no value, value_or gives a
        // default Currency. Example: quantity 2, unit 10.00, no surcharge and a discount of 1.00
        // give a total of 19.00, a unit of 9.50 and a printed total of -19.00.
        const Currency valorUnitario =
            quant.isZero() ? unit : total.divide(quant, frota::Rounding::HalfAwayFromZero).value_or(Currency());
        // The total is negated so that returns subtract in the list's sums. The discount is
        // printed as a positive value.
        linhas.push_back({QStringLiteral("1"), qlonglong(0), texto(q, QStringLiteral("PRODCODBARRA")),
                          texto(q, QStringLiteral("DESCRICAO")), texto(q, QStringLiteral("FABRNOME")),
                          texto(q, QStringLiteral("LOCALIZ")), texto(q, QStringLiteral("SAIDPRODUNID")), moeda(quant),
                          moeda(valorUnitario), moeda(desc), moeda(-total), QString()});
    }
    ADOQProdVenDev.abrir(std::move(linhas));
}

// Builds the kitchen list in the same ADOQProdVenDev set that AbrirTabelaProdVedDev fills, so
// whichever of the two runs last decides its content. It also reopens the header and the services.
void TDMPrint::AbrirtabelaCozinha()
{
    const int pedido = pedidoVenda();
    const int empresa = empresaVenda();
    QVariant item;
    // A blank or whitespace-only ItemCozinha lists every item; otherwise only the item it converts
    // to is listed.
    if (!ItemCozinha.trimmed().isEmpty())
        item = CodigoDaVariavel(ItemCozinha, QStringLiteral("Item"));
    // Reopening the header can throw RecusaImpressao before the item list is touched.
    AbrirtabelasVenda();

    const frota::db::Dialect d = ADOCRelatorio.dialect();
    // Appends CR LF and the line's observation to the name, so the observation prints on its own
    // line under the product. A NULL observation adds an empty line end.
    const QString quebra = d.concat({QStringLiteral("CHAR(13)"), QStringLiteral("CHAR(10)"), QStringLiteral("COALESCE(SP.SAIPRODOSB,'')")});
    ExprDescricaoCozinha = QStringLiteral("CASE COALESCE(SP.DESCRICAO,'') WHEN '' THEN ")
                           + d.concat({QStringLiteral("COALESCE(P.PRODNOME,'')"), quebra}) + QStringLiteral(" ELSE ")
                           + d.concat({QStringLiteral("SP.DESCRICAO"), quebra}) + QStringLiteral(" END AS DESCRICAO,");
    Query q(ADOCRelatorio);
    q.add(QStringLiteral("SELECT SP.ITEM,COALESCE(P.PRODCODBARRA,SP.COD_BARRA) AS PRODCODBARRA,") + ExprDescricaoCozinha
          + QStringLiteral("F.FABRNOME,PL.LOCALIZ,SP.SAIDPRODUNID,SP.SAIDPRODQUANT,SP.SAIDPRODVALUN,SP.VALJUR,SP.VALJURP,"
                           "SP.SAIDPRODVALDESC,SP.SAIPRODOSB"));
    q.add(QStringLiteral("FROM SAIDA_PROD SP"));
    q.add(QStringLiteral("LEFT JOIN PRODUTO P ON SP.PRODUTO=P.PRODUTO"));
    q.add(QStringLiteral("LEFT JOIN FABRICANTE F ON P.FABRICANTE=F.FABRICANTE"));
    q.add(QStringLiteral("LEFT JOIN PRODUTO_LOCAL PL ON P.PRODUTO=PL.PRODUTO AND PL.DEPOSITO=SP.DEPOSITO"));
    q.add(QStringLiteral("WHERE SP.EMPCODIGO=:EMP AND SP.PEDIDO=:COD"));
    // The filter and its binding are added under the same condition, so :ITEM appears in the SQL
    // only when it is bound.
    if (item.isValid())
        q.add(QStringLiteral("AND SP.ITEM=:ITEM"));
    q.add(QStringLiteral("AND SP.CANCEL='N' AND SP.ITEM_PAI=0"));
    q.add(QStringLiteral("ORDER BY SP.ITEM"));
    q.bind(QStringLiteral("EMP"), empresa);
    q.bind(QStringLiteral("COD"), pedido);
    if (item.isValid())
        q.bind(QStringLiteral("ITEM"), item);
    q.open();
    ADOQProdVenDev.abrir(vendas::LinhasDe(q, [](const Query &r) {
        const Currency quant = r.asCurrency(QStringLiteral("SAIDPRODQUANT"));
        const Currency unit = r.asCurrency(QStringLiteral("SAIDPRODVALUN"));
        const Currency desc = r.asCurrency(QStringLiteral("SAIDPRODVALDESC"));
        // Example: quantity 2, unit 5.00, VALJUR 1.00, VALJURP 0.50 and no discount give bruto
        // 10.00 and comJuros 11.50, so the unit shown is 5.75. The total shown adds only VALJURP,
        // which gives 10.50.
        const Currency bruto = quant.multiply(unit, frota::Rounding::HalfAwayFromZero);
        const Currency comJuros = bruto + r.asCurrency(QStringLiteral("VALJUR")) + r.asCurrency(QStringLiteral("VALJURP")) - desc;
        const Currency valorUnitario =
            quant.isZero() ? unit : comJuros.divide(quant, frota::Rounding::HalfAwayFromZero).value_or(Currency());
        return QVariantList{QStringLiteral("0"), r.field(QStringLiteral("ITEM")).asInt64(), texto(r, QStringLiteral("PRODCODBARRA")),
                            texto(r, QStringLiteral("DESCRICAO")), texto(r, QStringLiteral("FABRNOME")),
                            texto(r, QStringLiteral("LOCALIZ")), texto(r, QStringLiteral("SAIDPRODUNID")), moeda(quant),
                            moeda(valorUnitario), moeda(desc),
                            moeda(bruto + r.asCurrency(QStringLiteral("VALJURP")) - desc), texto(r, QStringLiteral("SAIPRODOSB"))};
    }));
    q.close();
    // The kitchen list also refreshes ADOQVServico, reading the same order and company.
    abrirServicos();
}

void TDMPrint::MensagensRodape()
{
    const int pedido = pedidoVenda();
    const int empresa = empresaVenda();
    // The guard spans the procedure call and the read of its MENSAGEM column on ADOCExecut.
    DisconnectGuard desligar(ADOCExecut);
    frota::db::StoredProc sp(ADOCExecut, QStringLiteral("SP_VENDA_IMPRIMIR_RODAPE"));
    sp.setParameter(QStringLiteral("@EMP"), empresa);
    sp.setParameter(QStringLiteral("@PED"), pedido);
    // @TXT is always passed an empty text, and only the MENSAGEM column of the result is read.
    sp.setParameter(QStringLiteral("@TXT"), QString());
    sp.open();
    MensagemRodape = sp.asString(QStringLiteral("MENSAGEM"));
}

// Sets ImprimirFormula from the sale's lines with no cancelled-line filter. Example: lines with
// TIP_FORMULA 1 and 2 give 'A', only 1 gives 'S', and neither gives 'N'.
void TDMPrint::TintometriaVerificar()
{
    const int pedido = pedidoVenda();
    const int empresa = empresaVenda();
    DisconnectGuard desligar(ADOCExecut);
    ADOQExecut.clear();
    // The first WHEN checks type 2, so 'A' wins over 'S' whenever both formula types are present.
    ADOQExecut.add(QStringLiteral("SELECT CASE WHEN EXISTS(SELECT ITEM FROM SAIDA_PROD WHERE EMPCODIGO=:EMP AND PEDIDO=:COD AND TIP_FORMULA=2) THEN 'A'"));
    ADOQExecut.add(QStringLiteral("WHEN EXISTS(SELECT ITEM FROM SAIDA_PROD WHERE EMPCODIGO=:EMP AND PEDIDO=:COD AND TIP_FORMULA=1) THEN 'S'"));
    ADOQExecut.add(QStringLiteral("ELSE 'N' END AS IMPRIMIR"));
    ADOQExecut.bind(QStringLiteral("EMP"), empresa);
    ADOQExecut.bind(QStringLiteral("COD"), pedido);
    ADOQExecut.open();
    ImprimirFormula = ADOQExecut.asString(QStringLiteral("IMPRIMIR"));
}
