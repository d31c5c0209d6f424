/*
 * Selects the open installments of receivable titles (TIT_REC with PARCEL_TITREC, client and
 * company) for the booklet report and loads the report model that prints them. A selection can be
 * kept as text (TFiltroCarne::DeTexto and Texto) or come from a cash receipt; either way
 * AbrirCarne* rewrites and opens the caller's Query, PipelineCarne hands that same Query to the
 * report as "ppDBPCarne", and RelatorioCarne loads the portrait or landscape model and attaches
 * the pipeline. Small helpers reuse the same Query to read a system parameter and a sale's
 * receipts.
 */
#include "reports/carnes/DadosCarne.h"

#include "core/Formats.h"
#include "platform/db/Query.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/Report.h"
#include "reports/Condicoes.h"
#include "reports/Modelos.h"
#include "reports/ParcelaAberta.h"
#include "reports/TextoImpresso.h"

namespace {

// Closes and clears q, then writes only SELECT, FROM and the joins; each caller adds its WHERE and
// ORDER. CLIECPF holds the CPF for a client marked 'F' and the CNPJ otherwise.
void inicioCarne(frota::db::Query &q)
{
    q.close();
    q.clear();
    q.add(QStringLiteral("Select PARCTITREC,TITRECNUMDOC,PARTITRECVENC,TITRECDATA,PARTITRECVAL,PARTITRECSALDPG,"
                         "CLIENOME,C.CLIECODIGO,CASE CLIEFISIJUR WHEN 'F' THEN CLIECPF ELSE CLIECNPJ END AS CLIECPF,"
                         "EMPFANTASIA,E.PAGAVELEM From TIT_REC T"));
    q.add(QStringLiteral("LEFT JOIN PARCEL_TITREC P ON T.EMPCODIGO=P.EMPCODIGO and T.TITREC=P.TITREC"));
    q.add(QStringLiteral("LEFT JOIN CLIENTE C ON T.CLIECODIGO=C.CLIECODIGO"));
    q.add(QStringLiteral("LEFT JOIN FORMA_PAGTO F ON T.FORMPAG=F.FORMPAG"));
    q.add(QStringLiteral("left join EMPRESA E on T.EMPCODIGO=E.EMPCODIGO"));
    q.add(QStringLiteral("left join TIPO_COB on T.COBCOD=cod_tip"));
    q.add(QStringLiteral("left join VENDEDOR V on V.VENDEDOR=P.VENDEDOR"));
}

} // namespace

bool TFiltroCarne::Vazio() const
{
    // Empty when nothing narrows the selection; such a filter opens no rows in AbrirCarneSelecao.
    return Empresa <= 0 && Titulos.empty() && Cliente <= 0 && !VencimentoDe && !VencimentoAte && !SomenteAbertas;
}

std::optional<TFiltroCarne> TFiltroCarne::DeTexto(const QString &texto, QString *erro)
{
    // Only these five keys are accepted; on any failure nullopt is returned and the reason, where
    // a helper or this code gives one, goes to erro.
    const auto partes = LerPartesSelecao(
        texto, {QStringLiteral("empresa"), QStringLiteral("titulos"), QStringLiteral("cliente"),
                QStringLiteral("vencimento"), QStringLiteral("abertas")},
        erro);
    if (!partes)
        return std::nullopt;
    TFiltroCarne f;
    // '||' short-circuits, so the client is not read once the company has failed.
    if (!LerUmCodigo(*partes, QStringLiteral("empresa"), QStringLiteral("Empresa"), &f.Empresa, erro)
        || !LerUmCodigo(*partes, QStringLiteral("cliente"), QStringLiteral("Cliente"), &f.Cliente, erro))
        return std::nullopt;
    if (partes->contains(QStringLiteral("titulos"))) {
        const auto c = LerCodigos(partes->value(QStringLiteral("titulos")), QStringLiteral("Títulos"), erro);
        if (!c)
            return std::nullopt;
        f.Titulos = *c;
    }
    if (partes->contains(QStringLiteral("vencimento"))
        && !LerPeriodo(partes->value(QStringLiteral("vencimento")), QStringLiteral("Vencimento"), &f.VencimentoDe,
                       &f.VencimentoAte, erro))
        return std::nullopt;
    if (partes->contains(QStringLiteral("abertas"))) {
        // S or N in any case; the message quotes the value as typed.
        const QString a = partes->value(QStringLiteral("abertas")).toUpper();
        if (a != QLatin1String("S") && a != QLatin1String("N")) {
            if (erro)
                *erro = QStringLiteral("Abertas: use S ou N, não \"%1\".").arg(partes->value(QStringLiteral("abertas")));
            return std::nullopt;
        }
        f.SomenteAbertas = a == QLatin1String("S");
    }
    return f;
}

QString TFiltroCarne::Texto() const
{
    QStringList partes;
    // Only the parts that narrow are written, joined by ';', e.g. Empresa 3 and SomenteAbertas
    // give "empresa=3;abertas=S"; a period with one end leaves the other side of '-' empty.
    if (Empresa > 0)
        partes << QStringLiteral("empresa=%1").arg(Empresa);
    if (!Titulos.empty())
        partes << QStringLiteral("titulos=") + TextoCodigos(Titulos);
    if (Cliente > 0)
        partes << QStringLiteral("cliente=%1").arg(Cliente);
    if (VencimentoDe || VencimentoAte)
        partes << QStringLiteral("vencimento=%1-%2")
                      .arg(VencimentoDe ? frota::DateToStr(*VencimentoDe) : QString(),
                           VencimentoAte ? frota::DateToStr(*VencimentoAte) : QString());
    if (SomenteAbertas)
        partes << QStringLiteral("abertas=S");
    return partes.join(QLatin1Char(';'));
}

ParametroSistema LerParametroSistema(frota::db::Query &q, int empresa, int codigo)
{
    q.close();
    q.clear();
    // Closes and rebinds q, so any result the caller had open on it is lost.
    q.add(QStringLiteral("SELECT VALOR,ABILIT FROM PARAM_SISTEM WHERE EMP=:EMP AND CODIGO=:COD"));
    q.bind(QStringLiteral("EMP"), empresa);
    q.bind(QStringLiteral("COD"), codigo);
    q.open();
    ParametroSistema p;
    p.Abilit = q.asString(QStringLiteral("ABILIT"));
    // Only the first row is read; q is closed before returning.
    p.Valor = q.asInteger(QStringLiteral("VALOR"));
    q.close();
    return p;
}

std::vector<std::pair<int, int>> RecebimentosDaVenda(frota::db::Query &q, int pedido, int empresa)
{
    q.close();
    q.clear();
    q.add(QStringLiteral("SELECT CODIGO,EMPCOD"));
    q.add(QStringLiteral("FROM CAIXA_RECEB_PEDIDO"));
    q.add(QStringLiteral("WHERE CODVEN=:COD AND EMPVEN=:EMP"));
    q.add(QStringLiteral("ORDER BY CODIGO,EMPCOD"));
    q.bind(QStringLiteral("COD"), pedido);
    q.bind(QStringLiteral("EMP"), empresa);
    q.open();
    std::vector<std::pair<int, int>> recebimentos;
    // Pairs of (CODIGO, EMPCOD), in that order of sorting.
    for (; !q.eof(); q.next())
        recebimentos.emplace_back(q.asInteger(QStringLiteral("CODIGO")), q.asInteger(QStringLiteral("EMPCOD")));
    q.close();
    return recebimentos;
}

void AbrirCarneRecebimento(frota::db::Query &q, int caixa, int empresa)
{
    inicioCarne(q);
    // Installments of the receipt's titles that generate no bank slip (a NULL GERABOLETO counts as
    // 'N') and are open by CondicaoParcelaAberta; q is left open for the pipeline.
    q.add(QStringLiteral("Where T.CAIREC=:CAI and T.EMPCODIGO=:EMP and COALESCE(P.GERABOLETO,'N')='N' AND ")
          + CondicaoParcelaAberta(QStringLiteral("P")));
    q.add(QStringLiteral("Order by PARTITRECVENC,PARCTITREC"));
    q.bind(QStringLiteral("CAI"), caixa);
    q.bind(QStringLiteral("EMP"), empresa);
    q.open();
}

void AbrirCarneSelecao(frota::db::Query &q, const TFiltroCarne &filtro)
{
    Condicoes c;
    if (filtro.Empresa > 0)
        c.igual(QStringLiteral("T.EMPCODIGO"), filtro.Empresa);
    if (!filtro.Titulos.empty())
        c.em(QStringLiteral("T.TITREC"), filtro.Titulos);
    if (filtro.Cliente > 0)
        c.igual(QStringLiteral("T.CLIECODIGO"), filtro.Cliente);
    if (filtro.VencimentoDe)
        c.maiorIgual(QStringLiteral("P.PARTITRECVENC"), *filtro.VencimentoDe);
    if (filtro.VencimentoAte)
        c.menorIgual(QStringLiteral("P.PARTITRECVENC"), *filtro.VencimentoAte);
    if (filtro.SomenteAbertas)
        c.fixa(CondicaoParcelaAberta(QStringLiteral("P")));
    // An empty filter gets "1=0", so it opens no rows instead of every title.
    if (c.vazia())
        c.fixa(QStringLiteral("1=0"));
    inicioCarne(q);
    q.add(QStringLiteral("WHERE ") + c.texto());
    q.add(QStringLiteral("Order by CLIENOME,TITRECNUMDOC,PARTITRECVENC,PARCTITREC"));
    // Values are applied after the text is in place, since inicioCarne clears q.
    c.aplicar(q);
    q.open();
}

std::shared_ptr<frota::report::DataPipeline> PipelineCarne(frota::db::Query &q)
{
    auto p = std::make_shared<frota::report::DataSetPipeline>(QStringLiteral("ppDBPCarne"), &q);
    // Marks the two installment amounts as money fields of the pipeline.
    p->setAmountFields({QStringLiteral("PARTITRECVAL"), QStringLiteral("PARTITRECSALDPG")});
    return p;
}

std::unique_ptr<frota::report::Report> RelatorioCarne(bool retrato, std::shared_ptr<frota::report::DataPipeline> dados,
                                                      QString *erro)
{
    std::unique_ptr<frota::report::Report> rep =
        CarregarModelo(retrato ? QStringLiteral("carne.json") : QStringLiteral("carne_paisagem.json"), erro);
    // A null report from CarregarModelo is returned as it is, with nothing attached.
    if (rep) {
        rep->addPipeline(std::move(dados));
        // The stubs are of a fixed height: the names and the place of payment wrap in
        // their boxes and give way in size rather than be cut.
        TextosInteirosNaBanda(*rep, QStringLiteral("ppDetailBand1"),
                              {QStringLiteral("ppDBText3"), QStringLiteral("ppDBText33"), QStringLiteral("ppDBText6"),
                               QStringLiteral("ppDBText56"), QStringLiteral("ppDBTextLocal")},
                              4.5);
    }
    return rep;
}
