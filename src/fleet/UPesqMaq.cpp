#include "fleet/UPesqMaq.h"

#include <algorithm>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "Padrao/Imagens.h"
#include "Padrao/UDM1.h"
#include "fleet/ControlesFrota.h"
#include "fleet/CriteriosVeiculos.h"
#include "fleet/ListaPesquisa.h"
#include "fleet/PesquisasCadastros.h"
#include "fleet/UCadMaquina.h"
#include "platform/db/DbError.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/Report.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/WindowLayout.h"
#include "reports/Modelos.h"
#include "reports/UDMPrint.h"
#include "reports/Unit_Imp_Padrao_Geral.h"

bool VeiculoGravado = false;
QString ChassiEscolhido;
bool VeiculoEscolhido = false;

TFPesqMaq *FPesqMaq = nullptr;

using frota::db::DbError;
using frota::fleet::coluna;
using frota::ui::MsgIcon;
using frota::ui::services;

namespace {

const QString TemplateRelatorio = QStringLiteral("relatorio_frota.json");

} // namespace

TFPesqMaq::TFPesqMaq(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                         | Qt::WindowMinMaxButtonsHint),
      ADOSPImobilizado(ADOCPesquisa, frota::fleet::SpPesquisasCadastros),
      ADOSPImobilizadoR(DM1->ADOConnection1, frota::fleet::SpPesquisasCadastros)
{
    FPesqMaq = this;
    ADOCPesquisa.setDescription(DM1->ADOConnection1.description());

    setObjectName(QStringLiteral("FPesqMaq"));
    setWindowTitle(QStringLiteral("Pesquisar Veiculos"));
    resize(857, 640);

    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    // Header strip.
    auto *cabecalho = new QWidget(this);
    auto *botoes = new QHBoxLayout(cabecalho);
    botoes->setContentsMargins(4, 2, 4, 2);
    botoes->setSpacing(2);
    const auto botao = [cabecalho](const QString &nome, int figura, const QString &dica) {
        return frota::ui::pictureButton(cabecalho, nome, ImageList24().icon(figura), dica,
                                        frota::fleet::botaoCabecalho());
    };
    SBIncluir = botao(QStringLiteral("SBIncluir"), 0, QStringLiteral("Novo veículo (F1)"));
    SBAlterar = botao(QStringLiteral("SBAlterar"), 1, QStringLiteral("Alterar o veículo (F2)"));
    cxButton1 = botao(QStringLiteral("cxButton1"), 3, QStringLiteral("Imprimir"));
    SBTransp = botao(QStringLiteral("SBTransp"), 54, QStringLiteral("Escolher o veículo"));
    SpeedButton7 = botao(QStringLiteral("SpeedButton7"), 32, QStringLiteral("Anterior"));
    SpeedButton8 = botao(QStringLiteral("SpeedButton8"), 33, QStringLiteral("Próximo"));
    SpeedButton10 = botao(QStringLiteral("SpeedButton10"), 55, QStringLiteral("Fechar"));
    for (QToolButton *b : {SBIncluir, SBAlterar, cxButton1, SBTransp, SpeedButton7, SpeedButton8, SpeedButton10})
        botoes->addWidget(b);
    botoes->addStretch(1);
    raiz->addWidget(cabecalho);

    // Criteria: captions above the boxes, three rows of five.
    auto *superior = new QWidget(this);
    auto *criterios = new QHBoxLayout(superior);
    auto *grade = new QGridLayout;
    grade->setVerticalSpacing(2);
    const auto caixaTexto = [&](const QString &nome) {
        auto *e = new QLineEdit(superior);
        e->setObjectName(nome);
        return e;
    };
    const auto caixaData = [&](const QString &nome) {
        auto *d = new frota::ui::DateBox(superior);
        d->setObjectName(nome);
        return d;
    };
    Edit1 = caixaTexto(QStringLiteral("Edit1"));
    Edit3 = caixaTexto(QStringLiteral("Edit3"));
    Edit7 = caixaTexto(QStringLiteral("Edit7"));
    MaskEdit1 = caixaData(QStringLiteral("MaskEdit1"));
    MaskEdit3 = caixaData(QStringLiteral("MaskEdit3"));
    Edit2 = caixaTexto(QStringLiteral("Edit2"));
    Edit4 = caixaTexto(QStringLiteral("Edit4"));
    Edit8 = caixaTexto(QStringLiteral("Edit8"));
    MaskEdit2 = caixaData(QStringLiteral("MaskEdit2"));
    MaskEdit4 = caixaData(QStringLiteral("MaskEdit4"));
    Edit6 = caixaTexto(QStringLiteral("Edit6"));
    Edit5 = caixaTexto(QStringLiteral("Edit5"));
    Edit9 = caixaTexto(QStringLiteral("Edit9"));
    Edit10 = caixaTexto(QStringLiteral("Edit10"));
    ComboBox1 = new QComboBox(superior);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({QStringLiteral("Maior"), QStringLiteral("Memor"), QStringLiteral("Igual")});
    frota::ui::searchAsTyped(ComboBox1);

    const std::vector<std::vector<std::pair<QString, QWidget *>>> linhas = {
        {{QStringLiteral("Código:"), Edit1}, {QStringLiteral("Chassi:"), Edit3}, {QStringLiteral("Tipo:"), Edit7},
         {QStringLiteral("Compra de:"), MaskEdit1}, {QStringLiteral("ate"), MaskEdit3}},
        {{QStringLiteral("Placa:"), Edit2}, {QStringLiteral("Marca:"), Edit4}, {QStringLiteral("Status:"), Edit8},
         {QStringLiteral("Venda de :"), MaskEdit2}, {QStringLiteral("ate"), MaskEdit4}},
        {{QStringLiteral("Ano Fabricação:"), Edit6}, {QStringLiteral("Modelo:"), Edit5},
         {QStringLiteral("Descrição:"), Edit9}, {QStringLiteral("Odometro:"), Edit10}, {QString(), ComboBox1}},
    };
    for (int l = 0; l < int(linhas.size()); ++l) {
        for (int c = 0; c < int(linhas[size_t(l)].size()); ++c) {
            const auto &[legenda, caixa] = linhas[size_t(l)][size_t(c)];
            frota::ui::addCaptionedBox(grade, l * 2, c, legenda, caixa, frota::ui::CaptionAt::Above);
        }
    }
    criterios->addLayout(grade, 1);

    cxRadioGroup1 = new QGroupBox(QStringLiteral("Tipo"), superior);
    cxRadioGroup1->setObjectName(QStringLiteral("cxRadioGroup1"));
    auto *tipos = new QVBoxLayout(cxRadioGroup1);
    tipos->setSpacing(0);
    for (const QString &t : {QStringLiteral("Proprio"), QStringLiteral("Terceiro"), QStringLiteral("Cliente"),
                             QStringLiteral("Comercialização"), QStringLiteral("Todos")}) {
        auto *r = new QRadioButton(t, cxRadioGroup1);
        tipos->addWidget(r);
        cxRadioGroup1Itens.push_back(r);
    }
    criterios->addWidget(cxRadioGroup1);

    BBPesquisar = frota::ui::commandButton(superior, QStringLiteral("BBPesquisar"), QStringLiteral("Pesquisar"),
                                           {.picture = ImageList24().icon(4)});
    criterios->addWidget(BBPesquisar, 0, Qt::AlignBottom);

    Memo1 = new QPlainTextEdit(superior);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->hide();

    // Result.
    auto *divisor = new QSplitter(Qt::Vertical, this);
    divisor->addWidget(superior);
    cxGrid1 = new frota::ui::DataGrid(divisor);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setColumns({
        coluna(QStringLiteral("MAQCOD"), QStringLiteral("Código"), 55),
        coluna(QStringLiteral("PLACA"), QStringLiteral("Placa"), 70),
        coluna(QStringLiteral("CHASSI"), QStringLiteral("Chassi"), 150),
        coluna(QStringLiteral("MAQANO"), QStringLiteral("Ano"), 45),
        coluna(QStringLiteral("ODOMETRO"), QStringLiteral("Odometro"), 75, Qt::Alignment(), QStringLiteral("#,##0.00")),
        coluna(QStringLiteral("ODOMARC"), QStringLiteral("Medida"), 50),
        coluna(QStringLiteral("MAQDES"), QStringLiteral("Descrição"), 170),
        coluna(QStringLiteral("MARDES"), QStringLiteral("Marca"), 90),
        coluna(QStringLiteral("MODDES"), QStringLiteral("Modelo"), 90),
        coluna(QStringLiteral("MAQTIPDE"), QStringLiteral("Tipo"), 90),
        coluna(QStringLiteral("MAQSTADE"), QStringLiteral("Status"), 90),
        coluna(QStringLiteral("CORDES"), QStringLiteral("Cor"), 70),
        coluna(QStringLiteral("DATCOM"), QStringLiteral("Compra"), 75, Qt::AlignCenter, QStringLiteral("DD/MM/YYYY")),
        coluna(QStringLiteral("DATVEN"), QStringLiteral("Venda"), 75, Qt::AlignCenter, QStringLiteral("DD/MM/YYYY")),
        coluna(QStringLiteral("VALVEN"), QStringLiteral("Vlr. Venda"), 85, Qt::Alignment(), QStringLiteral("#,##0.00")),
        coluna(frota::fleet::CampoSituacaoVeiculo, QStringLiteral("Imobilizado"), 100),
    });
    cxGrid1->setEmptyText(QStringLiteral("Nenhum veiculo encontrado"));
    cxGrid1->setIncrementalSearch(true);
    cxGrid1->setRowIndicatorVisible(true);
    cxGrid1->setSortingEnabled(true);
    cxGrid1DBTableView1 = new frota::fleet::ListaPesquisa(ADOSPImobilizado, ADOCPesquisa, cxGrid1);
    cxGrid1->setModel(cxGrid1DBTableView1);
    divisor->addWidget(cxGrid1);
    divisor->setStretchFactor(1, 1);
    raiz->addWidget(divisor, 1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    for (int largura : {70, 100, 0}) {
        auto *painel = new QLabel(StatusBar1);
        if (largura > 0)
            painel->setFixedWidth(largura);
        StatusBar1->addWidget(painel, largura > 0 ? 0 : 1);
        Panels.push_back(painel);
    }
    Panels[0]->setText(QStringLiteral("Quantidade"));
    raiz->addWidget(StatusBar1);

    // Every criteria box: Enter searches, F1 and F2 open the register.
    for (QWidget *caixa : caixasCriterio()) {
        frota::ui::onEnter(caixa, [this] { Edit1KeyPress(QChar(13)); });
        frota::ui::onKeys(caixa, QEvent::KeyRelease, {Qt::Key_F1, Qt::Key_F2}, [this](int tecla) { Edit1KeyUp(tecla); });
    }

    connect(SBIncluir, &QToolButton::clicked, this, &TFPesqMaq::SBIncluirClick);
    connect(SBAlterar, &QToolButton::clicked, this, &TFPesqMaq::SBAlterarClick);
    connect(cxButton1, &QToolButton::clicked, this, &TFPesqMaq::cxButton1Click);
    connect(SBTransp, &QToolButton::clicked, this, &TFPesqMaq::SBTranspClick);
    connect(SpeedButton7, &QToolButton::clicked, this, &TFPesqMaq::SpeedButton7Click);
    connect(SpeedButton8, &QToolButton::clicked, this, &TFPesqMaq::SpeedButton8Click);
    connect(SpeedButton10, &QToolButton::clicked, this, &TFPesqMaq::SpeedButton10Click);
    connect(BBPesquisar, &QPushButton::clicked, this, &TFPesqMaq::BBPesquisarClick);
    connect(cxGrid1, &frota::ui::DataGrid::doubleClicked, this, &TFPesqMaq::SBAlterarClick);
    connect(cxGrid1, &frota::ui::DataGrid::enterPressed, this, [this] { cxGrid1DBTableView1KeyPress(QChar(13)); });
    // A failure while the grid reads on is told once the grid has finished painting.
    connect(cxGrid1DBTableView1, &frota::fleet::ListaPesquisa::falhou, this,
            [this](const QString &mensagem) {
                services().message(this, QStringLiteral("Não foi possível ler os veículos.\n%1").arg(mensagem),
                                   MsgIcon::Error);
            },
            Qt::QueuedConnection);
}

TFPesqMaq::~TFPesqMaq()
{
    // The grid and its list go before the connection they read on.
    delete cxGrid1;
    cxGrid1 = nullptr;
    cxGrid1DBTableView1 = nullptr;
    if (FPesqMaq == this)
        FPesqMaq = nullptr;
}

QList<QWidget *> TFPesqMaq::caixasCriterio() const
{
    return {Edit1, Edit3, Edit7, MaskEdit1, MaskEdit3, Edit2, Edit4, Edit8,
            MaskEdit2, MaskEdit4, Edit6, Edit5, Edit9, Edit10, ComboBox1};
}

void TFPesqMaq::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFPesqMaq::FormShow()
{
    VeiculoEscolhido = false;
    VeiculoGravado = false;
    ComandoBase = frota::fleet::ComandoBaseVeiculos();
    CriteriosPesquisa.clear();
    OrdemImpressao = QStringLiteral("MAQCOD");
    for (QLineEdit *e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10})
        e->clear();
    for (frota::ui::DateBox *d : {MaskEdit1, MaskEdit2, MaskEdit3, MaskEdit4})
        d->clear();
    cxRadioGroup1Itens.back()->setChecked(true);
    ComboBox1->setCurrentIndex(0);
    Panels[1]->clear();
}

frota::fleet::CriteriosVeiculos TFPesqMaq::Criterios() const
{
    using frota::fleet::ComparacaoOdometro;
    using frota::fleet::SituacaoVeiculo;
    const auto data = [](const frota::ui::DateBox *caixa) {
        return frota::fleet::Digitado<QDate>{caixa->isEmpty(), caixa->date()};
    };
    frota::fleet::CriteriosVeiculos c;
    c.codigo = Edit1->text();
    c.ano = Edit6->text();
    c.odometro = Edit10->text();
    static const ComparacaoOdometro comparacoes[] = {ComparacaoOdometro::Maior, ComparacaoOdometro::Menor,
                                                     ComparacaoOdometro::Igual};
    c.comparacao = comparacoes[std::clamp(ComboBox1->currentIndex(), 0, 2)];
    c.compraDe = data(MaskEdit1);
    c.compraAte = data(MaskEdit3);
    c.vendaDe = data(MaskEdit2);
    c.vendaAte = data(MaskEdit4);
    c.placa = Edit2->text();
    c.chassi = Edit3->text();
    c.marca = Edit4->text();
    c.modelo = Edit5->text();
    c.tipo = Edit7->text();
    c.status = Edit8->text();
    c.descricao = Edit9->text();
    static const SituacaoVeiculo situacoes[] = {SituacaoVeiculo::Proprio, SituacaoVeiculo::Terceiro,
                                                SituacaoVeiculo::Cliente, SituacaoVeiculo::Comercializacao};
    for (size_t i = 0; i < std::size(situacoes); ++i)
        if (cxRadioGroup1Itens[i]->isChecked())
            c.situacao = situacoes[i];
    return c;
}

bool TFPesqMaq::montarCriterios(QString &sufixo)
{
    const frota::fleet::CondicoesVeiculos condicoes = frota::fleet::MontarCondicoesVeiculos(Criterios());
    if (!condicoes.aceitas()) {
        using frota::fleet::CriterioRecusado;
        QWidget *caixa = Edit1;
        switch (*condicoes.recusado) {
        case CriterioRecusado::Codigo: caixa = Edit1; break;
        case CriterioRecusado::Ano: caixa = Edit6; break;
        case CriterioRecusado::Odometro: caixa = Edit10; break;
        case CriterioRecusado::CompraDe: caixa = MaskEdit1; break;
        case CriterioRecusado::CompraAte: caixa = MaskEdit3; break;
        case CriterioRecusado::VendaDe: caixa = MaskEdit2; break;
        case CriterioRecusado::VendaAte: caixa = MaskEdit4; break;
        }
        services().message(this, condicoes.mensagem, MsgIcon::Error);
        caixa->setFocus();
        return false;
    }
    sufixo = condicoes.sufixo;
    return true;
}

void TFPesqMaq::BBPesquisarClick()
{
    QString sufixo;
    try {
        if (!montarCriterios(sufixo))
            return;
    } catch (const DbError &e) {
        // A typed text that cannot be quoted (a NUL or a broken character, pasted in).
        services().message(this, e.message(), MsgIcon::Error);
        return;
    }
    const QString select = ComandoBase + sufixo;
    try {
        cxGrid1DBTableView1->abrir(select, QStringLiteral("MAQCOD"));
    } catch (const DbError &e) {
        Panels[1]->clear();
        services().message(this, QStringLiteral("Não foi possível pesquisar os veículos.\n%1").arg(e.message()),
                           MsgIcon::Error);
        return;
    }
    CriteriosPesquisa = sufixo;
    Memo1->setPlainText(cxGrid1DBTableView1->comando());
    Panels[1]->setText(QString::number(cxGrid1->rowCount()));
}

void TFPesqMaq::Edit1KeyPress(QChar key)
{
    if (key.unicode() == 13)
        BBPesquisarClick();
}

void TFPesqMaq::Edit1KeyUp(int key)
{
    if (key == Qt::Key_F1)
        SBIncluirClick();
    else if (key == Qt::Key_F2)
        SBAlterarClick();
}

void TFPesqMaq::abrirCadastro(const QString &operacao)
{
    const std::unique_ptr<TFCadMaquina> cadastro = std::make_unique<TFCadMaquina>(this);
    OperacaoMaquina = operacao;
    services().execDialog(cadastro.get());
    // Once a vehicle was saved in this search the caller must reload its vehicle box, even when
    // a later register window is cancelled.
    VeiculoGravado = VeiculoGravado || MaquinaGravada;
}

void TFPesqMaq::SBIncluirClick()
{
    ChassiMaquina.clear();
    abrirCadastro(QStringLiteral("I"));
}

void TFPesqMaq::SBAlterarClick()
{
    if (!cxGrid1DBTableView1->aberta() || !cxGrid1->hasFocusedRecord())
        return;
    CodMaquina = QString::number(cxGrid1->focusedRecord().integer(QStringLiteral("MAQCOD")));
    abrirCadastro(QStringLiteral("A"));
}

void TFPesqMaq::cxGrid1DBTableView1KeyPress(QChar key)
{
    if (key.unicode() == 13)
        SBAlterarClick();
}

void TFPesqMaq::SBTranspClick()
{
    if (!cxGrid1DBTableView1->aberta() || !cxGrid1->hasFocusedRecord())
        return;
    ChassiEscolhido = cxGrid1->focusedRecord().text(QStringLiteral("CHASSI"));
    VeiculoEscolhido = true;
    accept();
}

void TFPesqMaq::SpeedButton7Click()
{
    cxGrid1->goPrior();
}

void TFPesqMaq::SpeedButton8Click()
{
    cxGrid1->goNext();
}

void TFPesqMaq::SpeedButton10Click()
{
    close();
}

QString TFPesqMaq::OrdemDoGrid() const
{
    std::vector<std::optional<Qt::SortOrder>> sentidos;
    for (int i = 0; i < int(frota::fleet::ColunasOrdemVeiculos().size()); ++i)
        sentidos.push_back(cxGrid1->columnSortOrder(i));
    return frota::fleet::OrdemImpressaoVeiculos(sentidos);
}

bool TFPesqMaq::PrepararRelatorio()
{
    OrdemImpressao = OrdemDoGrid();
    try {
        ADOSPImobilizadoR.close();
        ADOSPImobilizadoR.setParameter(QStringLiteral("@SQL"),
                                       ComandoBase + CriteriosPesquisa + QStringLiteral(" ORDER BY ") + OrdemImpressao);
        ADOSPImobilizadoR.open();
    } catch (const DbError &e) {
        services().message(this, QStringLiteral("Não foi possível ler os veículos do relatório.\n%1").arg(e.message()),
                           MsgIcon::Error);
        return false;
    }

    if (!ppReport1) {
        QString erro;
        ppReport1 = CarregarModelo(TemplateRelatorio, &erro);
        if (!ppReport1) {
            services().message(this, QStringLiteral("Não foi possível carregar o relatório.\n%1").arg(erro),
                               MsgIcon::Error);
            return false;
        }
        ppDBPipeline1 = std::make_shared<frota::report::DataSetPipeline>(QStringLiteral("ppDBPipeline1"));
        ppReport1->addPipeline(ppDBPipeline1);
    }
    ppDBPipeline1->setDataSet(&ADOSPImobilizadoR);

    // The company in the header is the one the user works for now.
    if (DMPrint) {
        try {
            DMPrint->AbrirEmpresa();
            DMPrint->ADOCRelatorio.setDisconnected();
        } catch (const DbError &e) {
            DMPrint->ADOCRelatorio.setDisconnected();
            services().message(this, QStringLiteral("Não foi possível ler os dados da empresa.\n%1").arg(e.message()),
                               MsgIcon::Error);
            return false;
        }
        ppReport1->addPipeline(DMPrint->ppDBPiEmpresa);
    }

    if (auto *subtitulo = ppReport1->component(QStringLiteral("ppLabel9")))
        subtitulo->setText(QString());
    return true;
}

void TFPesqMaq::cxButton1Click()
{
    if (!PrepararRelatorio())
        return;
    TFrm_Imp_Padrao_Geral::Executar(this, ppReport1.get());
    // The list's rows are read again for the next print; its cursor is not kept open.
    ppDBPipeline1->setDataSet(nullptr);
    ADOSPImobilizadoR.close();
}
