#include "fleet/UPesqMaq.h"

#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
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
#include "core/Integers.h"
#include "fleet/ControlesFrota.h"
#include "fleet/ListaPesquisa.h"
#include "fleet/PesquisasCadastros.h"
#include "fleet/UCadMaquina.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/Report.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/UiServices.h"
#include "reports/UDMPrint.h"
#include "reports/Unit_Imp_Padrao_Geral.h"

bool VeiculoGravado = false;
QString ChassiEscolhido;
bool VeiculoEscolhido = false;

TFPesqMaq *FPesqMaq = nullptr;

using frota::db::DbError;
using frota::fleet::botaoFigura;
using frota::fleet::coluna;
using frota::ui::MsgIcon;
using frota::ui::services;

namespace {

// The ownership text, as the statement computes it from SITUAC.
const QString ExpressaoSituacao = QStringLiteral(
    "case SITUAC when 'P' then 'Proprio' when 'T' then 'Terceiro' when 'C' then 'Cliente' "
    "when 'V' then 'Comercialização' end");
const QString CampoSituacao = QStringLiteral("IMOBILIZADO");
const QString TemplateRelatorio = QStringLiteral(":/src/reports/templates/relatorio_frota.json");

bool vazio(const QLineEdit *caixa)
{
    return caixa->text().trimmed().isEmpty();
}

} // namespace

const QStringList &TFPesqMaq::ColunasOrdem()
{
    static const QStringList colunas = {
        QStringLiteral("MAQCOD"),   QStringLiteral("PLACA"),   QStringLiteral("CHASSI"),   QStringLiteral("MAQANO"),
        QStringLiteral("ODOMETRO"), QStringLiteral("ODOMARC"), QStringLiteral("MAQDES"),   QStringLiteral("MARDES"),
        QStringLiteral("MODDES"),   QStringLiteral("MAQTIPDE"), QStringLiteral("MAQSTADE"), QStringLiteral("CORDES"),
        QStringLiteral("DATCOM"),   QStringLiteral("DATVEN"),  QStringLiteral("VALVEN"),   ExpressaoSituacao,
    };
    return colunas;
}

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
    SBIncluir = botaoFigura(cabecalho, QStringLiteral("SBIncluir"), 0, QStringLiteral("Novo veículo (F1)"));
    SBAlterar = botaoFigura(cabecalho, QStringLiteral("SBAlterar"), 1, QStringLiteral("Alterar o veículo (F2)"));
    cxButton1 = botaoFigura(cabecalho, QStringLiteral("cxButton1"), 3, QStringLiteral("Imprimir"));
    SBTransp = botaoFigura(cabecalho, QStringLiteral("SBTransp"), 54, QStringLiteral("Escolher o veículo"));
    SpeedButton7 = botaoFigura(cabecalho, QStringLiteral("SpeedButton7"), 32, QStringLiteral("Anterior"));
    SpeedButton8 = botaoFigura(cabecalho, QStringLiteral("SpeedButton8"), 33, QStringLiteral("Próximo"));
    SpeedButton10 = botaoFigura(cabecalho, QStringLiteral("SpeedButton10"), 55, QStringLiteral("Fechar"));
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
            auto *rotulo = new QLabel(legenda, superior);
            rotulo->setBuddy(caixa);
            grade->addWidget(rotulo, l * 2, c);
            grade->addWidget(caixa, l * 2 + 1, c);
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

    BBPesquisar = new QPushButton(QStringLiteral("Pesquisar"), superior);
    BBPesquisar->setObjectName(QStringLiteral("BBPesquisar"));
    QFont negrito = BBPesquisar->font();
    negrito.setBold(true);
    BBPesquisar->setFont(negrito);
    BBPesquisar->setIcon(ImageList24().icon(4));
    BBPesquisar->setAutoDefault(false);
    BBPesquisar->setDefault(false);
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
        coluna(QStringLiteral("CHASSI"), QStringLiteral("Chassi"), 130),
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
        coluna(CampoSituacao, QStringLiteral("Imobilizado"), 100),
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

    for (QWidget *caixa : caixasCriterio())
        caixa->installEventFilter(this);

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
    ComandoBase = QStringList{
        QStringLiteral("Select MAQCOD,MAQDES,PLACA,CHASSI,MAQANO,CORDES,MARDES,MODDES,MAQTIPDE,MAQSTADE,DATCOM,VALCOM,"
                       "ODOMETRO,ODOMARC,DATVEN,VALVEN,")
            + ExpressaoSituacao + QLatin1Char(' ') + CampoSituacao + QStringLiteral(" From MAQUINAS"),
        QStringLiteral("left join MAQCOR on MAQUINAS.MAQCOR = MAQCOR.MAQCOR"),
        QStringLiteral("left join MAQMARCA on MAQUINAS.MARCAS = MAQMARCA.MARCAS"),
        QStringLiteral("left join MODELOS on MAQUINAS.MAQMOD = MODELOS.MAQMOD"),
        QStringLiteral("left join MAQUINAS_TIPO on MAQTIP = MAQTIPID"),
        QStringLiteral("left join MAQUINAS_STATUS on STATUS = MAQSTAID"),
        QStringLiteral("WHERE MAQCOD>=0"),
    }.join(QChar(13));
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

bool TFPesqMaq::montarCriterios(QString &sufixo)
{
    const auto recusar = [this](QWidget *caixa, const QString &mensagem) {
        services().message(this, mensagem, MsgIcon::Error);
        caixa->setFocus();
        return false;
    };

    // The three numbers, checked and written in their plain decimal form.
    struct Numero {
        QLineEdit *caixa;
        QString condicao;
        QString mensagem;
    };
    const QString operadores[] = {QStringLiteral(">"), QStringLiteral("<"), QStringLiteral("=")};
    const QString operador = operadores[std::clamp(ComboBox1->currentIndex(), 0, 2)];
    for (const Numero &n : {Numero{Edit1, QStringLiteral(" and MAQCOD = "),
                                   QStringLiteral("O Código deve ser um número inteiro valido!")},
                            Numero{Edit6, QStringLiteral(" and MAQANO = "),
                                   QStringLiteral("O Ano deve ser um número inteiro valido!")},
                            Numero{Edit10, QStringLiteral(" and ODOMETRO ") + operador + QLatin1Char(' '),
                                   QStringLiteral("O Odometro deve ser um número valido!")}}) {
        if (vazio(n.caixa))
            continue;
        const auto valor = frota::ParseInt(n.caixa->text());
        if (!valor)
            return recusar(n.caixa, n.mensagem);
        sufixo += n.condicao + QString::number(*valor);
    }

    struct Data {
        frota::ui::DateBox *caixa;
        QString condicao;
    };
    for (const Data &d : {Data{MaskEdit1, QStringLiteral(" and DATCOM >= ")}, Data{MaskEdit3, QStringLiteral(" and DATCOM <= ")},
                          Data{MaskEdit2, QStringLiteral(" and DATVEN >= ")}, Data{MaskEdit4, QStringLiteral(" and DATVEN <= ")}}) {
        if (d.caixa->isEmpty())
            continue;
        const auto data = d.caixa->date();
        if (!data)
            return recusar(d.caixa, QStringLiteral("A Data invalida!"));
        sufixo += d.condicao + frota::db::quoted(data->toString(QStringLiteral("yyyy-MM-dd")));
    }

    // Texts: contained anywhere; "%" and "_" keep their LIKE meaning.
    struct Padrao {
        QLineEdit *caixa;
        QString coluna;
    };
    for (const Padrao &p : {Padrao{Edit2, QStringLiteral("PLACA")}, Padrao{Edit3, QStringLiteral("CHASSI")},
                            Padrao{Edit4, QStringLiteral("MARDES")}, Padrao{Edit5, QStringLiteral("MODDES")},
                            Padrao{Edit7, QStringLiteral("MAQTIPDE")}, Padrao{Edit8, QStringLiteral("MAQSTADE")},
                            Padrao{Edit9, QStringLiteral("MAQDES")}}) {
        if (vazio(p.caixa))
            continue;
        sufixo += QStringLiteral(" and ") + p.coluna + QStringLiteral(" LIKE ")
                  + frota::db::quoted(QLatin1Char('%') + p.caixa->text() + QLatin1Char('%'));
    }

    static const QString situacoes[] = {QStringLiteral("P"), QStringLiteral("T"), QStringLiteral("C"), QStringLiteral("V")};
    for (int i = 0; i < 4; ++i)
        if (cxRadioGroup1Itens[size_t(i)]->isChecked())
            sufixo += QStringLiteral(" and SITUAC = ") + frota::db::quoted(situacoes[i]);
    return true;
}

void TFPesqMaq::BBPesquisarClick()
{
    QString sufixo;
    if (!montarCriterios(sufixo))
        return;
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

bool TFPesqMaq::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto *w = qobject_cast<QWidget *>(watched);
        if (w && caixasCriterio().contains(w)) {
            auto *k = static_cast<QKeyEvent *>(event);
            const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
            if (event->type() == QEvent::KeyPress && enter) {
                Edit1KeyPress(QChar(13));
                return true;
            }
            if (event->type() == QEvent::KeyRelease && (k->key() == Qt::Key_F1 || k->key() == Qt::Key_F2)) {
                Edit1KeyUp(k->key());
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFPesqMaq::abrirCadastro(const QString &operacao)
{
    const std::unique_ptr<TFCadMaquina> cadastro = std::make_unique<TFCadMaquina>(this);
    OperacaoMaquina = operacao;
    services().execDialog(cadastro.get());
    VeiculoGravado = MaquinaGravada;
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
    // The sorted column with the highest fixed position decides.
    QString ordem = QStringLiteral("MAQCOD");
    const QStringList &colunas = ColunasOrdem();
    for (int i = 0; i < colunas.size(); ++i) {
        const auto sentido = cxGrid1->columnSortOrder(i);
        if (!sentido)
            continue;
        ordem = colunas.at(i) + (*sentido == Qt::DescendingOrder ? QStringLiteral(" DESC") : QString());
    }
    return ordem;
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
        ppReport1 = frota::report::Report::load(TemplateRelatorio, &erro);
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
