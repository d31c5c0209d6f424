// The vehicle register's aggregated assets and history: the assets aggregated to the vehicle,
// filtered by status and date, and the purchases, sales and services that name it. Each list is
// read again whenever its page is shown, on the window's listing connection.

#include <QComboBox>
#include <QTabWidget>
#include <QVariantList>

#include "Padrao/ContextoLogin.h"
#include "core/Currency.h"
#include "core/Integers.h"
#include "fleet/UCadMaquina.h"
#include "platform/db/DbError.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/MemoryRowModel.h"
#include "platform/ui/SqlRowModel.h"
#include "platform/ui/UiServices.h"

using frota::Currency;
using frota::db::DbError;
using frota::ui::MsgIcon;
using frota::ui::services;

namespace {

// A date as the embedded database keeps it, or as the server's driver takes it.
QVariant dataSql(const QDate &d, frota::db::Connection &conexao)
{
    if (conexao.dialect().isSqlite())
        return d.toString(QStringLiteral("yyyy-MM-dd"));
    return d;
}

} // namespace

void TFCadMaquina::aoMudarPagina(int indice)
{
    QWidget *pagina = cxPageControl1->widget(indice);
    if (pagina == cxTabSheet2)
        cxButton1Click();
    else if (pagina == cxTabSheet3)
        aoMudarSubPagina(cxPageControl2->currentIndex());
}

void TFCadMaquina::aoMudarSubPagina(int indice)
{
    QWidget *pagina = cxPageControl2->widget(indice);
    if (pagina == cxTabSheet7)
        cxTabSheet7Show();
    else if (pagina == cxTabSheet8)
        cxTabSheet8Show();
    else if (pagina == cxTabSheet9)
        cxTabSheet9Show();
}

void TFCadMaquina::cxButton1Click()
{
    QString condicoes;
    QVariantList valores;

    const int indice = cxComboBox1->findText(cxComboBox1->currentText(), Qt::MatchExactly);
    if (indice != 0) {
        const QString texto = cxComboBox1->currentText();
        int status = -1;
        bool achou = false;
        for (int i = 0; i < DBLStatus->count(); ++i) {
            if (DBLStatus->itemText(i) == texto) {
                status = int(DBLStatus->itemData(i).toLongLong());
                achou = true;
                break;
            }
        }
        if (!achou) {
            services().message(this, QStringLiteral("Status não cadastrado!"), MsgIcon::Error);
            cxComboBox1->setFocus();
            return;
        }
        condicoes += QStringLiteral(" and  STATUS = ?");
        valores << status;
    }
    for (auto [caixa, operador] : {std::pair{cxDateEdit1, ">="}, std::pair{cxDateEdit2, "<="}}) {
        if (caixa->isEmpty())
            continue;
        const auto d = caixa->date();
        if (!d) {
            services().message(this, QStringLiteral("A Data invalida!"), MsgIcon::Error);
            caixa->setFocus();
            return;
        }
        condicoes += QStringLiteral(" and DATMOV %1 ?").arg(QLatin1String(operador));
        valores << dataSql(*d, ADOCListagem);
    }
    valores << frota::ParseInt64(CodMaquina).value_or(0);

    const QString select =
        QStringLiteral("Select MAQCOD,MAQDES,CHASSI,MAQANO,DATCOM,PLACA,VALCOM,MARDES,MODDES,DATMOV,MAQTIPDE,MAQSTADE,"
                       "case SITUAC when 'P' then 'Proprio' when 'T' then 'Terceiro' when 'C' then 'Cliente' "
                       "when 'V' then 'Comercialização' end IMOBILIZADO "
                       "from MAQUINAS,MAQMARCA,MODELOS,MAQUINAS_TIPO,MAQUINAS_STATUS "
                       "Where MAQUINAS.MARCAS = MAQMARCA.MARCAS and MAQUINAS.MAQMOD = MODELOS.MAQMOD "
                       "and MAQTIP = MAQTIPID and STATUS = MAQSTAID")
        + condicoes
        + QStringLiteral(" and Exists(Select SAIDA.MAQCOD from SAIDA_MAQUIQ,SAIDA where "
                         "SAIDA_MAQUIQ.EMPCODIGO = SAIDA.EMPCODIGO and SAIDA_MAQUIQ.PEDIDO = SAIDA.PEDIDO "
                         "and SAIDA_MAQUIQ.MAQCOD = MAQUINAS.MAQCOD and TIPO = 'A' and SAIDA.MAQCOD = ?)");
    abrirListaGrade(ADOQAgregados, select, valores, QStringLiteral("MAQCOD"),
                    QStringLiteral("Não foi possível listar os imobilizados agregados."));
}

void TFCadMaquina::abrirListaGrade(frota::ui::SqlRowModel *lista, const QString &select, const QVariantList &valores,
                              const QString &chave, const QString &mensagem)
{
    try {
        if (!lista->setQuery(ADOCListagem, select, valores, chave))
            falha(mensagem, lista->lastError().text());
    } catch (const DbError &e) {
        falha(mensagem, e.message());
    }
}

void TFCadMaquina::cxTabSheet7Show()
{
    const qlonglong codigo = m_registro.codigo();
    const QString select = QStringLiteral(
        "Select ENTRA_PROD.ORDCOMP,ENTDATA,ENTNRODOC,EMPFANTASIA,CLIENOME,PRODNOME,ENTPRODQUANT,ENTPRODVALUN,"
        "BASEICMS,REDICMS,ENTPRODICMS,ENTPRODIPI "
        "From ENTRA_PROD,ENTRADA,EMPRESA,PRODUTO,CLIENTE,COD_FISCAL,ENTRADA_MAQUIQ "
        "Where ENTRA_PROD.EMPCODIGO = ENTRADA.EMPCODIGO and ENTRA_PROD.ORDCOMP = ENTRADA.ORDCOMP "
        "and ENTRADA.EMPCODIGO = EMPRESA.EMPCODIGO and ENTRA_PROD.PRODUTO = PRODUTO.PRODUTO "
        "and ENTRADA.FORNCODIGO = CLIENTE.CLIECODIGO and ENTRA_PROD.CODFISCAL = COD_FISCAL.CODFISCAL "
        "and ENTRADA_MAQUIQ.EMPCODIGO = ENTRA_PROD.EMPCODIGO and ENTRADA_MAQUIQ.ORDCOMP = ENTRA_PROD.ORDCOMP "
        "and ENTRADA_MAQUIQ.PRODUTO = ENTRA_PROD.PRODUTO and ENTRADA_MAQUIQ.MAQCOD = ?");
    abrirListaGrade(ADOQEntra, select, {codigo}, QStringLiteral("ORDCOMP"),
                    QStringLiteral("Não foi possível listar as entradas do veículo."));
}

void TFCadMaquina::cxTabSheet8Show()
{
    const qlonglong codigo = m_registro.codigo();
    const QString select = QStringLiteral(
        "Select SAIDA.PEDIDO,SAIDATA,EMPFANTASIA,CLIENOME,TIPSAIDNOME,VENDEDOR,SAIDA.SAIDA "
        "From SAIDA_MAQUIQ,SAIDA,CLIENTE,TIPO_SAIDA,EMPRESA "
        "Where SAIDA_MAQUIQ.EMPCODIGO = SAIDA.EMPCODIGO and SAIDA_MAQUIQ.PEDIDO = SAIDA.PEDIDO "
        "and SAIDA.CLIECODIGO = CLIENTE.CLIECODIGO and SAIDA.SAIDTIP = TIPO_SAIDA.TIPSAID "
        "and SAIDA.EMPCODIGO = EMPRESA.EMPCODIGO and SAIDA_MAQUIQ.MAQCOD = ? and GERVEND = 'S'");
    abrirListaGrade(ADOQMaqSaida, select, {codigo}, QStringLiteral("PEDIDO"),
                    QStringLiteral("Não foi possível listar as vendas do veículo."));
}

void TFCadMaquina::cxTabSheet9Show()
{
    const qlonglong codigo = m_registro.codigo();
    IBQPedidoLista->clear();
    try {
        IBQPedido.close();
        IBQPedido.setSql(QStringLiteral(
            "Select SAIDA.PEDIDO,SAIDATA,CLIENOME,NOMSTA,TIPSAIDNOME,STOBS,VALSER,"
            "SAIDVALPROD,VALFRETCOB,TOTSERV,VALDESCADI,VALHAVER "
            "From SAIDA,CLIENTE,TIPO_SAIDA,SAIDA_STATUS "
            "Where SAIDA.CLIECODIGO = CLIENTE.CLIECODIGO and SAIDA.SAIDTIP = TIPO_SAIDA.TIPSAID "
            "and SAIDA.STATUS = SAIDA_STATUS.CODSTA and SAIDA.EMPCODIGO = :EMPCODIGO and SAIDA.MAQCOD = :COD "
            "Order by SAIDA.PEDIDO"));
        IBQPedido.bind(QStringLiteral("EMPCODIGO"), CodEmpresa);
        IBQPedido.bind(QStringLiteral("COD"), codigo);
        IBQPedido.open();
        for (; !IBQPedido.eof(); IBQPedido.next()) {
            // The order's total; an amount the order lacks counts as zero. Amounts go into the
            // list as exact decimal text, which the grid formats with the column's mask.
            const Currency total = (IBQPedido.asCurrency(QStringLiteral("SAIDVALPROD"))
                                    + IBQPedido.asCurrency(QStringLiteral("VALFRETCOB"))
                                    + IBQPedido.asCurrency(QStringLiteral("TOTSERV")))
                                   - (IBQPedido.asCurrency(QStringLiteral("VALDESCADI"))
                                      + IBQPedido.asCurrency(QStringLiteral("VALHAVER")));
            const QVariant servico = IBQPedido.isNull(QStringLiteral("VALSER"))
                                         ? QVariant()
                                         : IBQPedido.asCurrency(QStringLiteral("VALSER")).toVariant();
            IBQPedidoLista->appendRecord(QVariantList{
                IBQPedido.field(QStringLiteral("PEDIDO")).asInt64(),
                IBQPedido.isNull(QStringLiteral("SAIDATA")) ? QVariant() : QVariant(IBQPedido.asDate(QStringLiteral("SAIDATA"))),
                IBQPedido.asString(QStringLiteral("CLIENOME")), IBQPedido.asString(QStringLiteral("NOMSTA")),
                IBQPedido.asString(QStringLiteral("TIPSAIDNOME")), IBQPedido.asString(QStringLiteral("STOBS")), servico,
                total.toVariant()});
        }
        IBQPedido.close();
    } catch (const DbError &e) {
        IBQPedido.close();
        falha(QStringLiteral("Não foi possível listar os serviços realizados no veículo."), e.message());
    }
}
