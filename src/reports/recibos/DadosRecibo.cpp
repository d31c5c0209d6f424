#include "reports/recibos/DadosRecibo.h"

#include "Padrao/UFunctions.h"
#include "core/Extenso.h"
#include "core/Formats.h"
#include "platform/db/Query.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/Report.h"
#include "reports/Modelos.h"

using frota::Currency;
using frota::FormatFloat;
using frota::db::Query;

namespace {

const QString kMascaraValor = QStringLiteral("#,##0.00");

QDate data(const Query &q, const QString &campo)
{
    return q.isNull(campo) ? QDate() : q.asDate(campo);
}

void abrir(Query &q, const QStringList &linhas, int recebimento, int empresa)
{
    q.close();
    q.clear();
    for (const QString &l : linhas)
        q.add(l);
    q.bind(QStringLiteral("COD"), recebimento);
    q.bind(QStringLiteral("EMP"), empresa);
    q.open();
}

std::vector<PagamentoRecibo> lerPagamentos(Query &q)
{
    std::vector<PagamentoRecibo> lista;
    for (; !q.eof(); q.next())
        lista.push_back({q.asInteger(QStringLiteral("PARCEL")), q.asString(QStringLiteral("FORMPAGTIPO")),
                         q.asCurrency(QStringLiteral("VALPAR")), q.asString(QStringLiteral("TITINT"))});
    q.close();
    return lista;
}

// An amount right-aligned in `largura` columns; one that is longer keeps every digit.
QString valorDireita(Currency valor, int largura)
{
    const QString texto = FormatFloat(kMascaraValor, valor);
    return texto.size() >= largura ? texto : AlinharDireita(QStringLiteral("S"), texto, largura);
}

// Texts and fields joined as the server joins them: a NULL field makes the whole text empty.
QString juntar(const Query &q, std::initializer_list<std::pair<const char *, const char *>> partes)
{
    QString texto;
    for (const auto &[antes, campo] : partes) {
        const QString nome = QLatin1String(campo);
        if (q.isNull(nome))
            return QString();
        texto += QLatin1String(antes) + q.asString(nome);
    }
    return texto;
}

QString dataCurta(const QDate &d)
{
    return d.isValid() ? frota::DateToStr(d) : QString();
}

} // namespace

ParametrosRecibo LerParametrosRecibo(Query &q, int empresa)
{
    q.close();
    q.clear();
    q.add(QStringLiteral("select"));
    q.add(QStringLiteral("COALESCE((SELECT ABILIT FROM PARAM_SISTEM WHERE EMP=:EMP AND CODIGO=112),'S') AS IMPRIMIR,"));
    q.add(QStringLiteral("COALESCE((SELECT ABILIT FROM PARAM_SISTEM WHERE EMP=:EMP AND CODIGO=149),'S') AS DOCUMENTO,"));
    q.add(QStringLiteral("COALESCE((SELECT ABILIT FROM PARAM_SISTEM WHERE EMP=:EMP AND CODIGO=152),'S') AS DESCONTO,"));
    q.add(QStringLiteral("COALESCE((SELECT VALOR FROM PARAM_SISTEM WHERE EMP=:EMP AND CODIGO=150),1) AS MODELO,"));
    q.add(QStringLiteral("COALESCE((SELECT VALOR FROM PARAM_SISTEM WHERE EMP=:EMP AND CODIGO=151),1) AS QVIAS"));
    q.bind(QStringLiteral("EMP"), empresa);
    q.open();
    ParametrosRecibo p;
    p.Imprimir = q.asString(QStringLiteral("IMPRIMIR"));
    p.Documento = q.asString(QStringLiteral("DOCUMENTO"));
    p.Desconto = q.asString(QStringLiteral("DESCONTO"));
    p.Modelo = q.asInteger(QStringLiteral("MODELO"));
    p.Vias = q.asInteger(QStringLiteral("QVIAS"));
    q.close();
    return p;
}

ModeloRecibo ModeloDoRecibo(int parametro150)
{
    switch (parametro150) {
    case 1: return ModeloRecibo::Texto40C;
    case 3: return ModeloRecibo::A4;
    default: return ModeloRecibo::Termica;
    }
}

DadosRecibo LerRecibo(Query &q, int recebimento, int empresa)
{
    DadosRecibo d;

    abrir(q,
          {QStringLiteral("Select C.CLIECODIGO,CLIENOME,R.VALCHEQ,R.VALDINH,R.VBANCO,R.VALRENEG,R.VALCART,R.VALDEV,"
                          "R.VTROCO,CLIEFISIJUR,CLIECPF,CLIECNPJ,CLIEENDERECO,CLIECIDADE,CLIEUF,CLIECEP,"),
           QStringLiteral("EMPNOME,EMPFANTASIA,EMPCIDADE,EMPUF,EMPCEP,EMPCNPJ,DATALAN,EMPENDERECO,E.NUMERO AS EMPNRO,"
                          "RECEBTIT"),
           QStringLiteral("From RECEB_TIT R"),
           QStringLiteral("left join CLIENTE C ON C.CLIECODIGO=R.CLIECODIGO"),
           QStringLiteral("left join EMPRESA E ON E.EMPCODIGO=R.EMPCODIGO"),
           QStringLiteral("WHERE RECEBTIT=:COD and R.EMPCODIGO=:EMP")},
          recebimento, empresa);
    CabecalhoRecibo &c = d.Cabecalho;
    c.Encontrado = !q.isEmpty();
    if (c.Encontrado) {
        c.Recebimento = q.asInteger(QStringLiteral("RECEBTIT"));
        c.DataLancamento = q.isNull(QStringLiteral("DATALAN")) ? QDateTime() : q.asDateTime(QStringLiteral("DATALAN"));
        c.Cliente = juntar(q, {{"", "CLIECODIGO"}, {" - ", "CLIENOME"}});
        c.Documento = q.asString(QStringLiteral("CLIEFISIJUR")) == QLatin1String("F") ? q.asString(QStringLiteral("CLIECPF"))
                                                                                      : q.asString(QStringLiteral("CLIECNPJ"));
        c.EnderecoCliente = q.asString(QStringLiteral("CLIEENDERECO"));
        c.CidadeCliente = juntar(q, {{"", "CLIECIDADE"}, {" - ", "CLIEUF"}, {" CEP ", "CLIECEP"}});
        c.EmpresaNome = q.asString(QStringLiteral("EMPNOME"));
        c.EmpresaFantasia = q.asString(QStringLiteral("EMPFANTASIA"));
        c.EmpresaCidade = juntar(q, {{"", "EMPCIDADE"}, {" - ", "EMPUF"}, {" CEP ", "EMPCEP"}});
        c.EmpresaCnpj = q.asString(QStringLiteral("EMPCNPJ"));
        c.EmpresaEndereco = juntar(q, {{"", "EMPENDERECO"}, {", ", "EMPNRO"}});
        c.Total = q.asCurrency(QStringLiteral("VALCHEQ")) + q.asCurrency(QStringLiteral("VALDINH"))
                  + q.asCurrency(QStringLiteral("VBANCO")) + q.asCurrency(QStringLiteral("VALRENEG"))
                  + q.asCurrency(QStringLiteral("VALCART")) + q.asCurrency(QStringLiteral("VALDEV"))
                  - q.asCurrency(QStringLiteral("VTROCO"));
    }
    c.TotalExtenso = frota::Extenso(c.Total);
    q.close();

    abrir(q,
          {QStringLiteral("Select S.EMPBAIX,S.TITREC,S.PARCTITREC,S.TIPO,S.BAIXA,S.VALBAIX,S.VALTOTAL,S.ATRASO,S.MULTA,"
                          "S.JUROS,S.VDESCJUR,S.DESCOTO,S.VALRECB,TITRECNUMDOC,PARTITRECVENC,PARTITRECVAL,"
                          "PARTITRECSALDPG,FORMPAGTIPO,nom_tip,T.TITREC AS TITULO_EXISTE,P.TITREC AS PARCELA_EXISTE"),
           QStringLiteral("From TIT_REC_BAIXA_SIMULADA S"),
           QStringLiteral("LEFT JOIN TIT_REC T ON S.EMPBAIX = T.EMPCODIGO and S.TITREC = T.TITREC"),
           QStringLiteral("LEFT JOIN PARCEL_TITREC P ON S.EMPBAIX = P.EMPCODIGO and S.TITREC = P.TITREC and "
                          "S.PARCTITREC = P.PARCTITREC"),
           QStringLiteral("LEFT JOIN FORMA_PAGTO F ON T.FORMPAG = F.FORMPAG"),
           QStringLiteral("LEFT JOIN TIPO_COB ON T.COBCOD = cod_tip"),
           QStringLiteral("WHERE S.RECEBTIT = :COD and S.EMPCODIGO = :EMP"),
           QStringLiteral("ORDER BY S.EMPBAIX,S.TITREC,PARTITRECVENC,S.PARCTITREC")},
          recebimento, empresa);
    for (; !q.eof(); q.next()) {
        BaixaRecibo b;
        b.EmpresaBaixa = q.asInteger(QStringLiteral("EMPBAIX"));
        b.Titulo = q.asInteger(QStringLiteral("TITREC"));
        b.Parcela = q.asString(QStringLiteral("PARCTITREC"));
        b.Tipo = q.asString(QStringLiteral("TIPO"));
        b.Baixa = q.asString(QStringLiteral("BAIXA")) == QLatin1String("S");
        b.ParcelaExiste = !q.isNull(QStringLiteral("TITULO_EXISTE")) && !q.isNull(QStringLiteral("PARCELA_EXISTE"));
        b.NumeroDocumento = q.asString(QStringLiteral("TITRECNUMDOC"));
        b.Vencimento = data(q, QStringLiteral("PARTITRECVENC"));
        b.ValorBaixado = q.asCurrency(QStringLiteral("VALBAIX"));
        b.ValorTotal = q.asCurrency(QStringLiteral("VALTOTAL"));
        b.Multa = q.asCurrency(QStringLiteral("MULTA"));
        b.Juros = q.asCurrency(QStringLiteral("JUROS")) - q.asCurrency(QStringLiteral("VDESCJUR"));
        b.Desconto = q.asCurrency(QStringLiteral("DESCOTO"));
        b.ValorRecebido = q.asCurrency(QStringLiteral("VALRECB"));
        b.ValorParcela = q.asCurrency(QStringLiteral("PARTITRECVAL"));
        b.Saldo = q.asCurrency(QStringLiteral("PARTITRECSALDPG"));
        b.Atraso = q.asInteger(QStringLiteral("ATRASO"));
        b.FormaPagamento = q.asString(QStringLiteral("FORMPAGTIPO"));
        b.Cobranca = q.asString(QStringLiteral("nom_tip"));
        d.Baixas.push_back(std::move(b));
    }
    q.close();

    abrir(q,
          {QStringLiteral("Select R.PARCEL,R.VALPAR,F.FORMPAGTIPO,R.TITINT"), QStringLiteral("from RECEB_TIT_PAGAMENTO R"),
           QStringLiteral("Left Join FORMA_PAGTO F ON R.FROPAG = F.FORMPAG"),
           QStringLiteral("Where R.RECEBTIT = :COD and R.EMPCODIGO = :EMP"), QStringLiteral("Order by R.PARCEL")},
          recebimento, empresa);
    d.Pagamentos = lerPagamentos(q);

    abrir(q,
          {QStringLiteral("Select R.PARCEL,R.VALPAR,F.FORMPAGTIPO,R.TITINT"), QStringLiteral("from RECEB_TIT_TROCO R,FORMA_PAGTO F"),
           QStringLiteral("Where R.RECEBTIT = :COD and R.EMPCODIGO = :EMP and R.FROPAG = F.FORMPAG"),
           QStringLiteral("Order by R.PARCEL")},
          recebimento, empresa);
    d.Trocos = lerPagamentos(q);

    abrir(q,
          {QStringLiteral("SELECT LANCCHEQ,LANCHEQBANCO,LANCHEQNUMCHEQ,LANCHEQNOMECHEQ,LANCHEQVALOR,LANCHEQVENC,"
                          "LANCHEQCONTA,LANCHEQAGENCIA FROM LANC_CHEQ"),
           QStringLiteral("WHERE RECEBCHEQ=:COD and EMPCODIGO=:EMP Order by LANCCHEQ")},
          recebimento, empresa);
    for (; !q.eof(); q.next())
        d.Cheques.push_back({q.asString(QStringLiteral("LANCHEQBANCO")), q.asString(QStringLiteral("LANCHEQAGENCIA")),
                             q.asString(QStringLiteral("LANCHEQCONTA")), q.asString(QStringLiteral("LANCHEQNUMCHEQ")),
                             q.asString(QStringLiteral("LANCHEQNOMECHEQ")), q.asCurrency(QStringLiteral("LANCHEQVALOR")),
                             data(q, QStringLiteral("LANCHEQVENC"))});
    q.close();

    // The title the renegotiation opened, straight from TIT_REC: the first one when the receipt
    // opened several.
    abrir(q,
          {QStringLiteral("SELECT TITREC FROM TIT_REC WHERE RECEBTIT=:COD AND EMPCODIGO=:EMP ORDER BY TITREC")},
          recebimento, empresa);
    d.TituloRenegociado = q.asInteger(QStringLiteral("TITREC"));
    q.close();

    q.clear();
    q.add(QStringLiteral("SELECT TITRECNUMDOC,PARCTITREC,PARTITRECVAL,PARTITRECVENC,FORMPAGTIPO"));
    q.add(QStringLiteral("FROM PARCEL_TITREC,TIT_REC,FORMA_PAGTO"));
    q.add(QStringLiteral("WHERE PARCEL_TITREC.EMPCODIGO=TIT_REC.EMPCODIGO AND"));
    q.add(QStringLiteral("      PARCEL_TITREC.TITREC=TIT_REC.TITREC AND"));
    q.add(QStringLiteral("      TIT_REC.FORMPAG=FORMA_PAGTO.FORMPAG AND"));
    q.add(QStringLiteral("      PARCEL_TITREC.TITREC=:TIT AND PARCEL_TITREC.EMPCODIGO=:EMP"));
    q.add(QStringLiteral("ORDER BY PARTITRECVENC,PARCTITREC"));
    q.bind(QStringLiteral("TIT"), d.TituloRenegociado);
    q.bind(QStringLiteral("EMP"), empresa);
    q.open();
    for (; !q.eof(); q.next())
        d.Renegociacao.push_back({q.asString(QStringLiteral("TITRECNUMDOC")), q.asString(QStringLiteral("PARCTITREC")),
                                  q.asCurrency(QStringLiteral("PARTITRECVAL")), data(q, QStringLiteral("PARTITRECVENC")),
                                  q.asString(QStringLiteral("FORMPAGTIPO"))});
    q.close();
    return d;
}

QStringList TextoRecibo40C(const DadosRecibo &d, const QDate &hoje)
{
    const CabecalhoRecibo &c = d.Cabecalho;
    const QString S = QStringLiteral("S");
    const QString N = QStringLiteral("N");
    QStringList l;
    l << QStringLiteral("                RECIBO");
    l << QStringLiteral("DATA ") + frota::DateToStr(hoje);
    l << QString();
    l << RemoverAcentos(c.EmpresaFantasia);
    l << RemoverAcentos(c.EmpresaEndereco.trimmed());
    l << QString();
    l << RemoverAcentos(c.Cliente) << c.Documento << RemoverAcentos(c.EnderecoCliente) << RemoverAcentos(c.CidadeCliente);
    l << QString() << QString();
    l << QStringLiteral("      DOCUMENTO   VENCIMENTO      VLR. RECEB.");
    Currency total;
    for (const BaixaRecibo &b : d.Baixas) {
        l << AlinharDireita(N, b.NumeroDocumento, 10) + QLatin1Char(' ') + AlinharDireita(N, b.Parcela, 5)
                 + QStringLiteral("  ") + dataCurta(b.Vencimento) + QStringLiteral("    ") + valorDireita(b.ValorTotal, 12);
        total += b.ValorTotal;
    }
    l << QString();
    l << QStringLiteral("TOTAL BAIXADO:  ") + valorDireita(total, 10);
    l << QString();
    l << QStringLiteral("PAGAMENTO:");
    for (const PagamentoRecibo &p : d.Pagamentos)
        l << AlinharEsquerda(S, p.Forma, 30) + valorDireita(p.Valor, 8);
    if (!d.Cheques.empty()) {
        l << QStringLiteral("RELACAO DE CHEQUES RECEBIDOS");
        for (const ChequeRecibo &ch : d.Cheques) {
            l << QString();
            l << QStringLiteral("BANCO ") + ch.Banco + QStringLiteral(" - AG ") + ch.Agencia.trimmed()
                     + QStringLiteral(" - CONTA ") + ch.Conta.trimmed();
            l << QStringLiteral("NRO ") + ch.Numero.trimmed() + QStringLiteral(" - VALOR ") + FormatFloat(kMascaraValor, ch.Valor);
            l << QStringLiteral("EMITENTE ") + ch.Emitente.trimmed();
        }
    }
    if (!d.Trocos.empty()) {
        l << QString();
        l << QStringLiteral("TROCO:");
        for (const PagamentoRecibo &t : d.Trocos)
            l << AlinharEsquerda(S, t.Forma, 30) + valorDireita(t.Valor, 8);
    }
    if (!d.Renegociacao.empty()) {
        l << QStringLiteral("PARCELAS DA RENEGOCIACAO DOCUMENTO ") + d.Renegociacao.front().NumeroDocumento;
        l << QStringLiteral("PARCELA  VENCIMENTO               VALOR");
        for (const ParcelaRenegociada &p : d.Renegociacao)
            l << AlinharEsquerda(N, p.Parcela, 7) + QStringLiteral("  ") + dataCurta(p.Vencimento)
                     + valorDireita(p.Valor, 20);
        l << QString() << QString() << QString();
        l << QStringLiteral("     -----------------------------");
        l << QStringLiteral("              ASSINATURA");
    }
    for (int i = 0; i < 10; ++i)
        l << QString();
    return l;
}

namespace {

using frota::report::MemoryPipeline;

std::shared_ptr<MemoryPipeline> cabecalho(const CabecalhoRecibo &c)
{
    auto p = std::make_shared<MemoryPipeline>(
        QStringLiteral("ppDBPReciboTRDados"),
        QStringList{QStringLiteral("CLIENOME"), QStringLiteral("TOTAL"), QStringLiteral("DOC"),
                    QStringLiteral("CLIEENDERECO"), QStringLiteral("CIDADE"), QStringLiteral("EMPNOME"),
                    QStringLiteral("EMPFANTASIA"), QStringLiteral("LCIDADE"), QStringLiteral("EMPCNPJ"),
                    QStringLiteral("DATALAN"), QStringLiteral("valor_ext"), QStringLiteral("LENDERECO"),
                    QStringLiteral("RECEBTIT")});
    if (c.Encontrado)
        p->addRow({c.Cliente, QVariant::fromValue(c.Total), c.Documento, c.EnderecoCliente, c.CidadeCliente,
                   c.EmpresaNome, c.EmpresaFantasia, c.EmpresaCidade, c.EmpresaCnpj, c.DataLancamento,
                   c.TotalExtenso, c.EmpresaEndereco, c.Recebimento});
    return p;
}

std::shared_ptr<MemoryPipeline> pagamentos(const QString &nome, const std::vector<PagamentoRecibo> &lista)
{
    auto p = std::make_shared<MemoryPipeline>(nome, QStringList{QStringLiteral("PARCEL"), QStringLiteral("VALPAR"),
                                                                QStringLiteral("FORMPAGTIPO"), QStringLiteral("TITINT")});
    for (const PagamentoRecibo &x : lista)
        p->addRow({x.Parcela, QVariant::fromValue(x.Valor), x.Forma, x.TitInt});
    return p;
}

QVariant dataOuNulo(const QDate &d)
{
    return d.isValid() ? QVariant(d) : QVariant();
}

std::shared_ptr<MemoryPipeline> renegociacao(const std::vector<ParcelaRenegociada> &lista)
{
    auto p = std::make_shared<MemoryPipeline>(
        QStringLiteral("ppDBPRenegocia"), QStringList{QStringLiteral("TITRECNUMDOC"), QStringLiteral("PARCTITREC"),
                                                      QStringLiteral("PARTITRECVAL"), QStringLiteral("PARTITRECVENC"),
                                                      QStringLiteral("FORMPAGTIPO")});
    for (const ParcelaRenegociada &x : lista)
        p->addRow({x.NumeroDocumento, x.Parcela, QVariant::fromValue(x.Valor), dataOuNulo(x.Vencimento), x.Forma});
    return p;
}

std::unique_ptr<frota::report::Report> comuns(const QString &modelo, const DadosRecibo &d, QString *erro)
{
    std::unique_ptr<frota::report::Report> rep = CarregarModelo(modelo, erro);
    if (!rep)
        return rep;
    rep->addPipeline(cabecalho(d.Cabecalho));
    rep->addPipeline(pagamentos(QStringLiteral("ppDBPPagto"), d.Pagamentos));
    rep->addPipeline(pagamentos(QStringLiteral("ppDBPTroco"), d.Trocos));
    rep->addPipeline(renegociacao(d.Renegociacao));
    // A block without rows is left out (its title and sum included).
    const std::pair<const char *, bool> blocos[] = {{"ppSubReportRenegociacao", d.Renegociacao.empty()},
                                                    {"ppSubReportPagamento", d.Pagamentos.empty()},
                                                    {"ppSubReportTroco", d.Trocos.empty()}};
    for (const auto &[nome, vazio] : blocos)
        if (frota::report::Component *c = rep->component(QLatin1String(nome)))
            c->setVisible(!vazio);
    return rep;
}

} // namespace

std::unique_ptr<frota::report::Report> RelatorioReciboTermica(const DadosRecibo &d, QString *erro)
{
    std::unique_ptr<frota::report::Report> rep = comuns(QStringLiteral("recibo_termica.json"), d, erro);
    if (!rep)
        return rep;
    auto baixas = std::make_shared<MemoryPipeline>(
        QStringLiteral("ppDBPBaixaSel"),
        QStringList{QStringLiteral("PARCTITREC"), QStringLiteral("TIPO"), QStringLiteral("VALBAIX"),
                    QStringLiteral("VALTOTAL"), QStringLiteral("ATRASO"), QStringLiteral("MULTA"), QStringLiteral("JUROS"),
                    QStringLiteral("DESCOTO"), QStringLiteral("VALRECB"), QStringLiteral("TITRECNUMDOC"),
                    QStringLiteral("PARTITRECVENC"), QStringLiteral("PARTITRECVAL"), QStringLiteral("PARTITRECSALDPG"),
                    QStringLiteral("FORMPAGTIPO"), QStringLiteral("nom_tip"), QStringLiteral("EMPBAIX")});
    for (const BaixaRecibo &b : d.Baixas)
        baixas->addRow({b.Parcela, b.Tipo, QVariant::fromValue(b.ValorBaixado), QVariant::fromValue(b.ValorTotal),
                        b.Atraso, QVariant::fromValue(b.Multa), QVariant::fromValue(b.Juros),
                        QVariant::fromValue(b.Desconto), QVariant::fromValue(b.ValorRecebido), b.NumeroDocumento,
                        dataOuNulo(b.Vencimento), QVariant::fromValue(b.ValorParcela), QVariant::fromValue(b.Saldo),
                        b.FormaPagamento, b.Cobranca, b.EmpresaBaixa});
    rep->addPipeline(baixas);
    return rep;
}

std::unique_ptr<frota::report::Report> RelatorioReciboA4(const DadosRecibo &d, QString *erro)
{
    std::unique_ptr<frota::report::Report> rep = comuns(QStringLiteral("recibo_titulo_a4.json"), d, erro);
    if (!rep)
        return rep;
    auto recibo = std::make_shared<MemoryPipeline>(
        QStringLiteral("ppDBPRecibo"),
        QStringList{QStringLiteral("PARCTITREC"), QStringLiteral("TITRECNUMDOC"), QStringLiteral("PARTITRECVENC"),
                    QStringLiteral("VALBAIX"), QStringLiteral("VALTOTAL"), QStringLiteral("MULTA"), QStringLiteral("COLUMN1"),
                    QStringLiteral("DESCOTO"), QStringLiteral("TITULO")});
    // The installments written off (BAIXA 'S') whose title and installment are there.
    for (const BaixaRecibo &b : d.Baixas)
        if (b.Baixa && b.ParcelaExiste)
            recibo->addRow({b.Parcela, b.NumeroDocumento, dataOuNulo(b.Vencimento), QVariant::fromValue(b.ValorBaixado),
                            QVariant::fromValue(b.ValorTotal), QVariant::fromValue(b.Multa), QVariant::fromValue(b.Juros),
                            QVariant::fromValue(b.Desconto), d.TituloRenegociado});
    rep->addPipeline(recibo);
    return rep;
}
