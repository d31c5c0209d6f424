// The fuel page's list: its columns and summaries, the filter, the load, and the four reports.
// Also the wiring of the page's events.

#include <QAction>
#include <QApplication>
#include <utility>
#include <QComboBox>
#include <QCursor>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>

#include "Padrao/ContextoLogin.h"
#include "Padrao/Imagens.h"
#include "Padrao/UDM1.h"
#include "app/Acesso.h"
#include "app/ErroPadrao.h"
#include "app/PaginaAbastecimento.h"
#include "app/Principal.h"
#include "platform/db/DbError.h"
#include "platform/report/Report.h"
#include "platform/ui/CurrencyEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/SqlRowModel.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/WindowLayout.h"
#include "reports/Modelos.h"

using frota::ui::GridColumn;
using frota::ui::MsgIcon;
using frota::ui::SummaryItem;
using frota::ui::SummaryKind;
using frota::ui::services;

namespace {

// The report templates, by report.
QString modeloRelatorio(RelatorioAbastecimento r)
{
    switch (r) {
    case RelatorioAbastecimento::Combustivel: return QStringLiteral("abast_combustivel.json");
    case RelatorioAbastecimento::FormaPagto: return QStringLiteral("abast_formapag.json");
    case RelatorioAbastecimento::Fornecedor: return QStringLiteral("abast_fornecedor.json");
    case RelatorioAbastecimento::Veiculo: return QStringLiteral("abast_veiculo.json");
    }
    return QString();
}

// The footer's and the groups' summaries: the same sums and average; the count reads "#0"
// under the code column of the footer and "Quant #0" in a group.
QList<SummaryItem> resumos(const QString &mascaraContagem)
{
    const auto item = [](const char *campo, SummaryKind tipo, const QString &mascara) {
        return SummaryItem{QLatin1String(campo), tipo, mascara, QString()};
    };
    return {item("QUALTR", SummaryKind::Sum, QStringLiteral("#,#0.0")),
            item("VALTOT", SummaryKind::Sum, QStringLiteral("#,##0.00")),
            item("ENTREV", SummaryKind::Sum, QStringLiteral("#,#0.0")),
            item("MEDKMR", SummaryKind::Average, QStringLiteral("#,#0.0")),
            item("CODIGO", SummaryKind::Count, mascaraContagem)};
}

bool enter(QChar c)
{
    return c == QChar(13);
}

// The list's summaries: the footer over CONSUMO_VEICULOS alone (the list index holds every
// figure the footer adds up and every column the filter reads), the groups over the list's own
// statement (a group may be a column of a joined register).
class ResumoAbastecimentos : public frota::ui::SummaryProvider {
public:
    ResumoAbastecimentos(const frota::ui::SqlListSource &totais, const frota::ui::SqlListSource &lista)
        : m_totais(totais), m_grupos(lista)
    {
    }
    std::optional<Totals> totals(const QList<SummaryItem> &items) override { return m_totais.totals(items); }
    std::optional<QList<frota::ui::GroupSummary>> groups(const QString &field, Qt::SortOrder order,
                                                         const QList<SummaryItem> &items) override
    {
        return m_grupos.groups(field, order, items);
    }

private:
    frota::ui::SqlSummaryProvider m_totais;
    frota::ui::SqlSummaryProvider m_grupos;
};

} // namespace

void TPaginaAbastecimento::montarLista()
{
    const auto coluna = [](const char *campo, const QString &titulo, int largura, const QString &formato = QString(),
                           Qt::Alignment alinhamento = {}) {
        return GridColumn{QLatin1String(campo), titulo, largura, alinhamento, formato, true};
    };
    const QString km = QStringLiteral("#,#0.0 km");
    cxGrid1->setColumns({
        coluna("CODIGO", QStringLiteral("Código"), 80),
        coluna("CONDAT", QStringLiteral("Data"), 80, QStringLiteral("DD/MM/YYYY"), Qt::AlignHCenter),
        coluna("PLACA", QStringLiteral("Placa"), 75),
        coluna("MAQDES", QStringLiteral("Veiculo"), 170),
        coluna("DESLAN", QStringLiteral("Combustivel"), 110),
        coluna("QUALTR", QStringLiteral("Qtd"), 70),
        coluna("VALUNI", QStringLiteral("Vlr. Unit."), 75, QStringLiteral("#,###0.000")),
        coluna("VALTOT", QStringLiteral("Vlr. Total"), 85, QStringLiteral("#,##0.00")),
        coluna("KMRODA", QStringLiteral("Odometro"), 95, km),
        coluna("ULTKMR", QStringLiteral("Km Ateror"), 95, km),
        coluna("ENTREV", QStringLiteral("Km Rodado"), 75),
        coluna("MEDKMR", QStringLiteral("Média"), 75, km),
        coluna("FORMPAGTIPO", QStringLiteral("Forma de Pagamento"), 130),
        coluna("CLIENOME", QStringLiteral("Fornecedor"), 170),
        coluna("EMPFANTASIA", QStringLiteral("Loja"), 160),
    });
    cxGrid1->setFooterSummaries(resumos(QStringLiteral("#0")));
    cxGrid1->setGroupSummaries(resumos(QStringLiteral("Quant #0")));
    cxGrid1->setGroupingEnabled(true);
    cxGrid1->setSortingEnabled(true);
    ADOQAbastecimento = new frota::ui::SqlRowModel(cxGrid1);
    ADOQAbastecimento->setObjectName(QStringLiteral("ADOQAbastecimento"));
    cxGrid1->setModel(ADOQAbastecimento);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto item = [this](const char *nome, const QString &texto, int imagem) {
        QAction *a = PopupMenu1->addAction(texto);
        a->setObjectName(QLatin1String(nome));
        a->setIcon(ImageList16().icon(imagem));
        return a;
    };
    RelatrioporCombustivel1 = item("RelatrioporCombustivel1", QStringLiteral("Relatório por Combustivel"), 50);
    RelatrioporFormadePagto1 = item("RelatrioporFormadePagto1", QStringLiteral("Relatório por Forma de Pagto"), 51);
    RelatrioporFornecedor1 = item("RelatrioporFornecedor1", QStringLiteral("Relatório por Fornecedor"), 52);
    RelatrioporVeiculo1 = item("RelatrioporVeiculo1", QStringLiteral("Relatório por Veiculo"), 53);
}

void TPaginaAbastecimento::ligarEventos()
{
    connect(cxButtonEdit1Botao, &QAction::triggered, this, &TPaginaAbastecimento::cxButtonEdit1PropertiesButtonClick);
    connect(dxBarButton1, &QToolButton::clicked, this, &TPaginaAbastecimento::dxBarButton1Click);
    connect(dxBarButton2, &QToolButton::clicked, this, &TPaginaAbastecimento::dxBarButton2Click);
    connect(dxBarButton3, &QToolButton::clicked, this, &TPaginaAbastecimento::dxBarButton3Click);
    connect(dxBarButton4, &QToolButton::clicked, this, &TPaginaAbastecimento::dxBarButton4Click);
    connect(RelatrioporCombustivel1, &QAction::triggered, this, &TPaginaAbastecimento::RelatrioporCombustivel1Click);
    connect(RelatrioporFormadePagto1, &QAction::triggered, this, &TPaginaAbastecimento::RelatrioporFormadePagto1Click);
    connect(RelatrioporFornecedor1, &QAction::triggered, this, &TPaginaAbastecimento::RelatrioporFornecedor1Click);
    connect(RelatrioporVeiculo1, &QAction::triggered, this, &TPaginaAbastecimento::RelatrioporVeiculo1Click);
    connect(cxButton1, &QPushButton::clicked, this, &TPaginaAbastecimento::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &TPaginaAbastecimento::cxButton2Click);
    // Enter in the filter boxes and the payment box.
    const QChar enter(13);
    frota::ui::onEnter(cxDateEdit1, [this, enter] { cxDateEdit1KeyPress(enter); });
    frota::ui::onEnter(cxDateEdit2, [this, enter] { cxDateEdit2KeyPress(enter); });
    frota::ui::onEnter(cxButtonEdit1, [this, enter] { cxButtonEdit1KeyPress(enter); });
    frota::ui::onEnter(cxComboBox4, [this, enter] { cxComboBox4KeyPress(enter); });
    // The boxes being left.
    for (QObject *o : std::initializer_list<QObject *>{cxComboBox1, cxCurrencyEdit1, cxCurrencyEdit2, cxCurrencyEdit4})
        o->installEventFilter(this);
}

bool TPaginaAbastecimento::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        // A box is left when the focus goes to another control of the window; a message box or
        // a drop-down list taking the focus for a moment does not count, nor does "Cancelar"
        // (the focus is already on the control that takes it): cancelling never checks a box.
        const Qt::FocusReason motivo = static_cast<QFocusEvent *>(event)->reason();
        const bool cancelando = QApplication::focusWidget() == cxButton2;
        if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason && EmEdicao && !cancelando) {
            if (watched == cxComboBox1)
                cxComboBox1Exit();
            else if (watched == cxCurrencyEdit1)
                cxCurrencyEdit1Exit();
            else if (watched == cxCurrencyEdit2)
                cxCurrencyEdit2Exit();
            else if (watched == cxCurrencyEdit4)
                cxCurrencyEdit4Exit();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TPaginaAbastecimento::mostrarErro(const std::exception &e)
{
    MostrarErroPadrao(this, e);
}

// ---------------------------------------------------------------------------------------------
// The list

void TPaginaAbastecimento::CarregarAbastecimentos(const QVariant &focar)
{
    if (!VerificarAcesso(Direito::Consulta, this))
        return;

    // A period boundary that is no date is said so; the list stays as it is.
    const std::optional<QDate> de = cxDateEdit1->date();
    if (!cxDateEdit1->isEmpty() && !de) {
        services().message(this, QStringLiteral("A data inicial informada é inválida!"), MsgIcon::Information);
        cxDateEdit1->setFocus();
        return;
    }
    const std::optional<QDate> ate = cxDateEdit2->date();
    if (!cxDateEdit2->isEmpty() && !ate) {
        services().message(this, QStringLiteral("A data final informada é inválida!"), MsgIcon::Information);
        cxDateEdit2->setFocus();
        return;
    }

    // The entry chosen stays chosen when the new list holds it.
    const QVariant escolhido = focar.isValid()               ? focar
                               : cxGrid1->hasFocusedRecord() ? cxGrid1->focusedValue(QLatin1String(OrdemListaAbastecimentos))
                                                             : QVariant();
    // From here on a failure leaves the list closed, without a message.
    try {
        // The list is closed; its connection stays open from load to load (opening it again
        // would read the whole schema again each time) and sees what other workstations wrote,
        // since no statement of the list stays open between loads.
        ADOQAbastecimento->close();
        const QString busca = cxButtonEdit1->text();
        CaminhoPeriodo caminho = CaminhoPeriodo::PorData;
        CaminhoBusca caminhoBusca;
        if (ADOCListagem.dialect().isSqlite()) {
            caminhoBusca = EscolherCaminhoBusca(ADOCListagem, busca);
            // A cache of 16 MB for the list's connection: with SQLite's 2 MB the footer's count,
            // which reads the whole period, pushes out the pages every load reads again (the
            // registers joined in, the top of the indexes) and the next load reads them from the file again.
            QSqlQuery cache(ADOCListagem.database());
            cache.exec(QStringLiteral("PRAGMA cache_size=-16384"));
            caminho = CaminhoPeriodo::PorCodigo;
        }
        FiltroAbastecimento = MontarFiltroAbastecimento(CodEmpresa, de, ate, busca, caminho, caminhoBusca);
        frota::ui::SqlListSource lista;
        lista.connection = &ADOCListagem;
        lista.select = SqlListaAbastecimentos(FiltroAbastecimento);
        lista.bindValues = FiltroAbastecimento.valores;
        lista.keyOrder = QLatin1String(OrdemListaAbastecimentos);
        frota::ui::SqlListSource totais = lista;
        totais.select = SqlTotaisAbastecimentos(FiltroAbastecimento);
        // The summaries first: a grouped list reads its groups as it opens.
        cxGrid1->setSummaryProvider(std::make_shared<ResumoAbastecimentos>(totais, lista));
        ADOQAbastecimento->setQuery(lista);
        cxGrid1->focusKey(escolhido);
    } catch (const std::exception &) {
        ADOQAbastecimento->close();
    }
}

void TPaginaAbastecimento::cxDateEdit1KeyPress(QChar key)
{
    if (!enter(key))
        return;
    try {
        CarregarAbastecimentos();
    } catch (const std::exception &e) {
        mostrarErro(e);
    }
}

void TPaginaAbastecimento::cxDateEdit2KeyPress(QChar key)
{
    cxDateEdit1KeyPress(key);
}

void TPaginaAbastecimento::cxButtonEdit1KeyPress(QChar key)
{
    cxDateEdit1KeyPress(key);
}

void TPaginaAbastecimento::cxButtonEdit1PropertiesButtonClick()
{
    cxDateEdit1KeyPress(QChar(13));
}

// ---------------------------------------------------------------------------------------------
// Reports

void TPaginaAbastecimento::dxBarButton4Click()
{
    PopupMenu1->popup(QCursor::pos());
}

std::unique_ptr<frota::report::Report> TPaginaAbastecimento::PrepararRelatorio(RelatorioAbastecimento relatorio,
                                                                                QString *erro)
{
    frota::db::Connection &conexao = DM1->ADOCRelatorio;
    conexao.setDisconnected();
    if (!ADOQAbast)
        ADOQAbast = std::make_unique<frota::db::Query>(conexao);

    // Before any list load the reports cover the current company, never every company.
    const FiltroConsulta filtro = FiltroAbastecimento.vazio()
                                      ? MontarFiltroAbastecimento(CodEmpresa, std::nullopt, std::nullopt, QString())
                                      : FiltroAbastecimento;
    frota::db::Query &q = *ADOQAbast;
    q.clear();
    q.add(SqlRelatorioAbastecimentos(conexao.dialect(), filtro, relatorio));
    filtro.aplicar(q);
    q.open();

    QString motivo;
    std::unique_ptr<frota::report::Report> rep = CarregarModelo(modeloRelatorio(relatorio), &motivo);
    if (!rep) {
        if (erro)
            *erro = motivo;
        return nullptr;
    }
    auto dados = std::make_shared<frota::report::DataSetPipeline>(QStringLiteral("DBPAbast"), &q);
    dados->setAmountFields({QStringLiteral("KMRODA"), QStringLiteral("QUALTR"), QStringLiteral("VALUNI"),
                            QStringLiteral("ENTREV"), QStringLiteral("VALTOT"), QStringLiteral("ULTKMR"),
                            QStringLiteral("MEDKMR")});
    rep->addPipeline(dados);
    return rep;
}

void TPaginaAbastecimento::Relatorio(RelatorioAbastecimento relatorio)
{
    try {
        // Printing the supplies is listing them: the same right.
        if (!VerificarAcesso(Direito::Consulta, this))
            return;
        QString erro;
        std::unique_ptr<frota::report::Report> rep = PrepararRelatorio(relatorio, &erro);
        if (!rep) {
            services().message(this, erro, MsgIcon::Error);
            return;
        }
        rep->setDeviceType(frota::report::DeviceType::Screen);
        if (!rep->print(this) && !rep->errorString().isEmpty())
            services().message(this, rep->errorString(), MsgIcon::Error);
    } catch (const std::exception &e) {
        mostrarErro(e);
    }
}

void TPaginaAbastecimento::RelatrioporCombustivel1Click()
{
    Relatorio(RelatorioAbastecimento::Combustivel);
}

void TPaginaAbastecimento::RelatrioporFormadePagto1Click()
{
    Relatorio(RelatorioAbastecimento::FormaPagto);
}

void TPaginaAbastecimento::RelatrioporFornecedor1Click()
{
    Relatorio(RelatorioAbastecimento::Fornecedor);
}

void TPaginaAbastecimento::RelatrioporVeiculo1Click()
{
    Relatorio(RelatorioAbastecimento::Veiculo);
}
