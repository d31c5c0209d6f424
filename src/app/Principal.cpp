/*
 * The main window of the fleet program: a top tool bar with exit and logoff buttons and a company
 * box, a navigation bar on the left that switches the pages of a stacked widget, and a status bar
 * of three panels. Once the window is first on screen, FormShow reads a hand-off parameter held in
 * NomeUsuario or shows the login, then loads the user's companies; a failure there ends the
 * program. The global EmEdicao stops most navigation while the fuel page edits, and that page's
 * edicaoAlterada signal disables the company box. Routines of the shared unit reach this window
 * through the global FPrincipal and the JanelaPrincipal callbacks set in the constructor.
 */
#include "app/Principal.h"

#include <memory>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "Padrao/Imagens.h"
#include "Padrao/Modulos.h"
#include "Padrao/UDM1.h"
#include "Padrao/UFunctions.h"
#include "core/Integers.h"
#include "app/Acesso.h"
#include "app/ErroPadrao.h"
#include "app/PaginaAbastecimento.h"
#include "app/ULogin.h"
#include "fleet/UCombustivel.h"
#include "fleet/UPesqMaq.h"
#include "platform/ui/CurrencyEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/NavBar.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/WindowLayout.h"

using frota::ui::MsgIcon;
using frota::ui::services;

// Null until the window's creator sets it and again after the destructor clears it, so every
// callback reaching the window through it checks it first.
TFPrincipal *FPrincipal = nullptr;
// Shared edit flag: while true, the page items of the navigation bar do not switch pages, the fuel
// item does nothing at all, and the fuel page's leave checks are off.
bool EmEdicao = false;

// Splits a fixed-width hand-off string: characters 0 to 9 hold the user code, 10 to 19 the company
// code, and from 20 on up to 50 characters hold the name. If either code field does not parse, the
// result is empty and *erro receives that field's raw text, which the caller shows as not being a
// valid integer.
std::optional<PassagemUsuario> LerPassagemUsuario(const QString &parametro, QString *erro)
{
    PassagemUsuario p;
    const QString usuario = parametro.mid(0, 10);
    const QString empresa = parametro.mid(10, 10);
    std::optional<int> u = frota::ParseInt(usuario, frota::Blanks::Leading);
    // The user field is checked before the company field, so when both are bad only the user field
    // is reported.
    if (!u) {
        if (erro)
            *erro = usuario;
        return std::nullopt;
    }
    std::optional<int> e = frota::ParseInt(empresa, frota::Blanks::Leading);
    if (!e) {
        if (erro)
            *erro = empresa;
        return std::nullopt;
    }
    p.codUsuario = *u;
    p.codEmpresa = *e;
    // QString::mid returns whatever is left, so the name is shorter when the parameter is, and
    // empty when the parameter has 20 characters or fewer.
    p.nomeUsuario = parametro.mid(20, 50);
    return p;
}

TFPrincipal::TFPrincipal(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FPrincipal"));
    setWindowTitle(QStringLiteral("Controle de Frota"));
    // Maximised; the screen's size also serves where no window manager maximises it.
    if (const QScreen *tela = QGuiApplication::primaryScreen())
        setGeometry(tela->availableGeometry());
    // Setting the geometry first gives the window a full-screen size even where the maximised
    // state has no effect.
    setWindowState(Qt::WindowMaximized);

    montarBarraSuperior();

    auto *central = new QWidget(this);
    auto *h = new QHBoxLayout(central);
    h->setContentsMargins(2, 2, 2, 2);
    h->setSpacing(4);
    montarNavegacao();
    h->addWidget(dxNavBar1);
    montarPaginas();
    h->addWidget(cxPageControl1, 1);
    setCentralWidget(central);

    dxRibbonStatusBar1 = new QStatusBar(this);
    dxRibbonStatusBar1->setObjectName(QStringLiteral("dxRibbonStatusBar1"));
    // Three panels: the first two are fixed at 200 pixels with stretch 0, and the third takes
    // stretch 1 to fill the rest of the bar; Panels[0] shows the user's name.
    for (int i = 0; i < 3; ++i) {
        Panels[i] = new QLabel(dxRibbonStatusBar1);
        Panels[i]->setObjectName(QStringLiteral("dxRibbonStatusBar1Panel%1").arg(i + 1));
        // A sunken border of its own: the bar and its three parts can be seen while empty.
        Panels[i]->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        if (i < 2)
            Panels[i]->setFixedWidth(200);
        dxRibbonStatusBar1->addWidget(Panels[i], i < 2 ? 0 : 1);
    }
    setStatusBar(dxRibbonStatusBar1);

    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    // One-second timer, started and stopped only through StatusEmpresa; Timer3Timer stops it on
    // its first timeout, so each start gives a single tick.
    Timer3->setInterval(1000);
    connect(Timer3, &QTimer::timeout, this, &TFPrincipal::Timer3Timer);
    // Created without an interval or a connected slot here.
    TimerAtualizaDB = new QTimer(this);
    TimerAtualizaDB->setObjectName(QStringLiteral("TimerAtualizaDB"));

    // "Combustivel": a new fuel-type window for every opening, shown modally, freed on close.
    AbrirCadastroCombustivel = [](QWidget *pai) {
        // The unique_ptr deletes the window once execDialog returns, so each opening starts from a
        // new window.
        const std::unique_ptr<TFCombustivel> janela = std::make_unique<TFCombustivel>(pai);
        frota::ui::services().execDialog(janela.get());
    };
    // "Veiculo": a new vehicle search for every opening; it tells whether a vehicle was saved.
    AbrirPesquisaVeiculo = [](QWidget *pai) {
        const std::unique_ptr<TFPesqMaq> janela = std::make_unique<TFPesqMaq>(pai);
        frota::ui::services().execDialog(janela.get());
        // Read after the dialog has closed; the vehicle item uses it to decide whether to reload
        // the fuel page's vehicles.
        return VeiculoGravado;
    };

    // The company routines of the shared unit reach the main window of the program (FPrincipal,
    // set by its creator) through these.
    JanelaPrincipal().StatusEmpresa = [](bool ativo) {
        // Calls can come before FPrincipal is set or after it is cleared; then nothing happens.
        if (!FPrincipal)
            return;
        // true starts the one-second timer and false stops it.
        if (ativo)
            FPrincipal->Timer3->start();
        else
            FPrincipal->Timer3->stop();
    };
    JanelaPrincipal().MostrarLojas = [](const QStringList &nomes, int escolhida) {
        if (FPrincipal)
            FPrincipal->MostrarLojas(nomes, escolhida);
    };

    // Starts out of edit mode; FormShow resets it again.
    EmEdicao = false;
}

TFPrincipal::~TFPrincipal()
{
    // Clears the global only when it points to this window, so destroying another instance leaves
    // the global intact.
    if (FPrincipal == this)
        FPrincipal = nullptr;
}

void TFPrincipal::montarBarraSuperior()
{
    dxBarManager1Bar1 = new QToolBar(this);
    dxBarManager1Bar1->setObjectName(QStringLiteral("dxBarManager1Bar1"));
    dxBarManager1Bar1->setMovable(false);
    dxBarManager1Bar1->setFloatable(false);
    dxBarManager1Bar1->setIconSize(QSize(32, 32));
    dxBarManager1Bar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    addToolBar(Qt::TopToolBarArea, dxBarManager1Bar1);

    // Large buttons: the picture with its caption under it.
    auto botaoGrande = [this](const QString &nome, const QString &texto, const QIcon &icone) {
        frota::ui::PictureButtonLook grande;
        grande.pictureSize = QSize(32, 32);
        grande.style = Qt::ToolButtonTextUnderIcon;
        grande.minimumWidth = 64;
        // The tool bar buttons do not take focus, so clicking one leaves the focus where it was.
        grande.takesFocus = false;
        QToolButton *b = frota::ui::pictureButton(dxBarManager1Bar1, nome, icone, texto, grande);
        dxBarManager1Bar1->addWidget(b);
        return b;
    };
    dxBarLargeButton1 = botaoGrande(QStringLiteral("dxBarLargeButton1"), QStringLiteral("Sair"),
                                    ImageList24().icon(40));
    dxBarLargeButton2 = botaoGrande(QStringLiteral("dxBarLargeButton2"), QStringLiteral("Logoff"),
                                    ImageList24().icon(41));
    dxBarManager1Bar1->addSeparator();

    LNomeLoja = new QLabel(dxBarManager1Bar1);
    LNomeLoja->setObjectName(QStringLiteral("LNomeLoja"));
    LNomeLoja->setContentsMargins(8, 0, 8, 0);
    QFont f = LNomeLoja->font();
    f.setBold(true);
    LNomeLoja->setFont(f);
    dxBarManager1Bar1->addWidget(LNomeLoja);

    cxCBLoja = new QComboBox(dxBarManager1Bar1);
    cxCBLoja->setObjectName(QStringLiteral("cxCBLoja"));
    cxCBLoja->setEditable(false);
    cxCBLoja->setFixedWidth(239);
    frota::ui::searchAsTyped(cxCBLoja);
    // The action is kept because MostrarCaixaLoja and CaixaLojaVisivel work through it and not
    // through the combo box itself.
    m_acaoCaixaLoja = dxBarManager1Bar1->addWidget(cxCBLoja);

    connect(dxBarLargeButton1, &QToolButton::clicked, this, &TFPrincipal::dxBarLargeButton1Click);
    connect(dxBarLargeButton2, &QToolButton::clicked, this, &TFPrincipal::dxBarLargeButton2Click);
    // Only a choice of the user runs the handler; filling the box in code does not.
    connect(cxCBLoja, &QComboBox::activated, this, [this](int) { cxBarEditItem1PropertiesChange(); });
}

void TFPrincipal::montarNavegacao()
{
    dxNavBar1 = new frota::ui::NavBar(this);
    dxNavBar1->setObjectName(QStringLiteral("dxNavBar1"));
    // Fixed width, so the page area to its right takes every change of the window's width.
    dxNavBar1->setFixedWidth(225);

    const int lancamento = dxNavBar1->addGroup(QStringLiteral("Lançamento"));
    dxNavBar1Item1 = dxNavBar1->addItem(lancamento, QStringLiteral("dxNavBar1Item1"), QStringLiteral("Abastecimento"),
                                        ImageList24().icon(42));
    dxNavBar1Item8 = dxNavBar1->addItem(lancamento, QStringLiteral("dxNavBar1Item8"), QStringLiteral("Pedagio"),
                                        ImageList24().icon(43));
    dxNavBar1Item2 = dxNavBar1->addItem(lancamento, QStringLiteral("dxNavBar1Item2"), QStringLiteral("Manutenção"),
                                        ImageList24().icon(44));

    const int cadastro = dxNavBar1->addGroup(QStringLiteral("Cadastro"));
    dxNavBar1Item4 = dxNavBar1->addItem(cadastro, QStringLiteral("dxNavBar1Item4"), QStringLiteral("Combustivel"),
                                        ImageList24().icon(45));
    dxNavBar1Item3 = dxNavBar1->addItem(cadastro, QStringLiteral("dxNavBar1Item3"), QStringLiteral("Veiculo"),
                                        ImageList24().icon(46));
    dxNavBar1Item5 = dxNavBar1->addItem(cadastro, QStringLiteral("dxNavBar1Item5"),
                                        QStringLiteral("Tipo de Manutenção"),
                                        ImageList24().icon(47));

    const int relatorios = dxNavBar1->addGroup(QStringLiteral("Relatórios"));
    dxNavBar1Item7 = dxNavBar1->addItem(relatorios, QStringLiteral("dxNavBar1Item7"), QStringLiteral("Agenda do Veiculo"),
                                        ImageList24().icon(48));
    dxNavBar1Item6 = dxNavBar1->addItem(relatorios, QStringLiteral("dxNavBar1Item6"), QStringLiteral("Média de Consumo"),
                                        ImageList24().icon(49));

    connect(dxNavBar1Item1, &QToolButton::clicked, this, &TFPrincipal::dxNavBar1Item1Click);
    connect(dxNavBar1Item8, &QToolButton::clicked, this, &TFPrincipal::dxNavBar1Item8Click);
    connect(dxNavBar1Item2, &QToolButton::clicked, this, &TFPrincipal::dxNavBar1Item2Click);
    connect(dxNavBar1Item4, &QToolButton::clicked, this, &TFPrincipal::dxNavBar1Item4Click);
    connect(dxNavBar1Item3, &QToolButton::clicked, this, &TFPrincipal::dxNavBar1Item3Click);
    connect(dxNavBar1Item7, &QToolButton::clicked, this, &TFPrincipal::dxNavBar1Item7Click);
    connect(dxNavBar1Item6, &QToolButton::clicked, this, &TFPrincipal::dxNavBar1Item6Click);
}

void TFPrincipal::montarPaginas()
{
    cxPageControl1 = new QStackedWidget(this);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));

    auto pagina = [this](const QString &nome, const QString &titulo) {
        auto *p = new QWidget(cxPageControl1);
        p->setObjectName(nome);
        p->setWindowTitle(titulo);
        cxPageControl1->addWidget(p);
        return p;
    };
    auto botao = [](QWidget *pai, const QString &nome, const QString &texto) {
        return frota::ui::commandButton(pai, nome, texto, {.bold = false});
    };

    cxTabSheet1 = pagina(QStringLiteral("cxTabSheet1"), QStringLiteral("Agenda"));

    // Only the fuel page is a class of its own; the other pages are plain widgets built here.
    cxTabSheet2 = new TPaginaAbastecimento(cxPageControl1);
    cxTabSheet2->setObjectName(QStringLiteral("cxTabSheet2"));
    cxTabSheet2->setWindowTitle(QStringLiteral("Abastecimento"));
    cxPageControl1->addWidget(cxTabSheet2);
    // While the fuel page edits, the company box is disabled so the company cannot change in the
    // middle of an edit.
    connect(cxTabSheet2, &TPaginaAbastecimento::edicaoAlterada, this,
            [this](bool emEdicao) { cxCBLoja->setEnabled(!emEdicao); });

    cxTabSheet3 = pagina(QStringLiteral("cxTabSheet3"), QStringLiteral("Manutenção"));
    {
        auto *l = new QHBoxLayout(cxTabSheet3);
        cxButton3 = botao(cxTabSheet3, QStringLiteral("cxButton3"), QStringLiteral("Confirmar"));
        cxButton4 = botao(cxTabSheet3, QStringLiteral("cxButton4"), QStringLiteral("Cancelar"));
        l->addWidget(cxButton3, 0, Qt::AlignTop);
        l->addWidget(cxButton4, 0, Qt::AlignTop);
        l->addStretch(1);
    }

    cxTabSheet4 = pagina(QStringLiteral("cxTabSheet4"), QStringLiteral("Media"));
    {
        auto *l = new QHBoxLayout(cxTabSheet4);
        cxButton5 = botao(cxTabSheet4, QStringLiteral("cxButton5"), QStringLiteral("Confirmar"));
        cxButton6 = botao(cxTabSheet4, QStringLiteral("cxButton6"), QStringLiteral("Cancelar"));
        l->addWidget(cxButton5, 0, Qt::AlignTop);
        l->addWidget(cxButton6, 0, Qt::AlignTop);
        l->addStretch(1);
    }

    cxTabSheet5 = pagina(QStringLiteral("cxTabSheet5"), QStringLiteral("Pedagio"));
    {
        auto *v = new QVBoxLayout(cxTabSheet5);
        Label1 = new QLabel(QStringLiteral("Lançamento de Pedagio"), cxTabSheet5);
        Label1->setObjectName(QStringLiteral("Label1"));
        QFont f = Label1->font();
        f.setPointSize(f.pointSize() + 4);
        f.setBold(true);
        Label1->setFont(f);
        v->addWidget(Label1);
        auto *form = new QFormLayout;
        cxLookupComboBox5 = new QComboBox(cxTabSheet5);
        cxLookupComboBox5->setObjectName(QStringLiteral("cxLookupComboBox5"));
        cxLookupComboBox5->setMinimumWidth(300);
        frota::ui::searchAsTyped(cxLookupComboBox5);
        cxCurrencyEdit6 = new frota::ui::CurrencyEdit(2, QStringLiteral("#,##0.00"), cxTabSheet5);
        cxCurrencyEdit6->setObjectName(QStringLiteral("cxCurrencyEdit6"));
        cxCurrencyEdit6->setMaximumWidth(160);
        form->addRow(QStringLiteral("Veiculo"), cxLookupComboBox5);
        form->addRow(QStringLiteral("Valor"), cxCurrencyEdit6);
        v->addLayout(form);
        cxGrid2 = new frota::ui::DataGrid(cxTabSheet5);
        cxGrid2->setObjectName(QStringLiteral("cxGrid2"));
        cxGrid2->setEmptyText(QStringLiteral("Nenhum pedagio localizado"));
        v->addWidget(cxGrid2, 1);
    }

    connect(cxButton3, &QPushButton::clicked, this, &TFPrincipal::cxButton3Click);
    connect(cxButton4, &QPushButton::clicked, this, &TFPrincipal::cxButton4Click);
    connect(cxButton5, &QPushButton::clicked, this, &TFPrincipal::cxButton5Click);
    connect(cxButton6, &QPushButton::clicked, this, &TFPrincipal::cxButton6Click);

    // The Agenda page is the first one shown; FormShow chooses it again.
    cxPageControl1->setCurrentWidget(cxTabSheet1);
}

void TFPrincipal::MostrarCaixaLoja(bool visivel)
{
    // A widget on a tool bar is shown and hidden through its action.
    m_acaoCaixaLoja->setVisible(visivel);
}

void TFPrincipal::MostrarLojas(const QStringList &nomes, int escolhida)
{
    // The box is refilled from scratch on each call, so earlier names never stay behind.
    cxCBLoja->clear();
    cxCBLoja->addItems(nomes);
    // With at most one company the label shows that company's name, or nothing when escolhida is
    // negative, and the box is hidden. For example, ({"A"}, 0) shows "A" with no box, and three
    // names show the label "Loja" with the box visible.
    if (nomes.size() <= 1) {
        LNomeLoja->setText(escolhida >= 0 ? nomes.at(escolhida) : QString());
        MostrarCaixaLoja(false);
    } else {
        LNomeLoja->setText(QStringLiteral("Loja"));
        MostrarCaixaLoja(true);
    }
    // Choosing the value in code does not run the box's change handler.
    cxCBLoja->setCurrentIndex(escolhida);
}

bool TFPrincipal::CaixaLojaVisivel() const
{
    return m_acaoCaixaLoja->isVisible();
}

// Work is deferred to the event loop through a zero-time single shot, so the window is painted
// before the login dialog opens over it.
void TFPrincipal::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The user's work starts at the first showing only (minimising and restoring the window
    // shows it again), once the window is on the screen: the login then stands over it.
    if (!m_formShowFeito) {
        m_formShowFeito = true;
        QTimer::singleShot(0, this, &TFPrincipal::FormShow);
    }
}

void TFPrincipal::closeEvent(QCloseEvent *event)
{
    // Closing the main window ends the whole application, not only this window.
    event->accept();
    services().terminateApplication();
}

void TFPrincipal::mostrarErro(const std::exception &e)
{
    MostrarErroPadrao(this, e);
}

void TFPrincipal::mostrarPagina(QWidget *pagina)
{
    cxPageControl1->setCurrentWidget(pagina);
}

void TFPrincipal::MostrarLogin()
{
    // Without a login dialog nothing is shown and the status bar keeps its text.
    if (!FLogin)
        return;
    services().execDialog(FLogin);
    // The status bar names the user who logged in, as it names a handed-off one.
    if (FLogin->LoginEfetuado)
        Panels[0]->setText(NomeUsuario);
}

// Runs once. It sets the defaults (today's date as the period start and company 1), prepares the
// fuel list, shows the Agenda page, then sets the user by hand-off or by login, and only then
// loads the companies, so CarregarLojasEEmpresa sees the final CodEmpresa.
void TFPrincipal::FormShow()
{
    EmEdicao = false;
    cxTabSheet2->cxDateEdit1->setDate(QDate::currentDate());
    CodEmpresa = 1;

    cxTabSheet2->PrepararListagem();

    cxTabSheet2->dxLayoutControl1->setVisible(true);
    mostrarPagina(cxTabSheet1);

    if (!NomeUsuario.isEmpty()) {
        // Hand-off of a sibling program: no login is asked.
        QString erro;
        // A malformed hand-off is fatal: the field that failed is shown and the application ends
        // without offering a login.
        std::optional<PassagemUsuario> p = LerPassagemUsuario(NomeUsuario, &erro);
        if (!p) {
            services().message(this, QStringLiteral("'%1' não é um valor inteiro válido").arg(erro),
                               MsgIcon::Error);
            services().terminateApplication();
            return;
        }
        CodUsuario = p->codUsuario;
        // Called once the new user code is set and before the company changes.
        EsquecerDireitos();
        CodEmpresa = p->codEmpresa;
        // The raw parameter in NomeUsuario is replaced by its name field; this is safe because
        // FormShow runs only once.
        NomeUsuario = p->nomeUsuario;
        Panels[0]->setText(NomeUsuario);
    } else {
        MostrarLogin();
    }

    try {
        CarregarLojasEEmpresa();
    } catch (const std::exception &e) {
        // Without the companies there is no work to do.
        mostrarErro(e);
        services().terminateApplication();
        return;
    }

    // Called last, after the companies are loaded.
    cxTabSheet2->FinalizarEdicao();
}

void TFPrincipal::dxNavBar1Item1Click()
{
    // Every lookup list is loaded only until its flag says it is loaded, and the list is loaded
    // only when it is not already open. Any failure shows the error and leaves the current page in
    // place.
    if (EmEdicao)
        return;
    TPaginaAbastecimento *pagina = cxTabSheet2;
    try {
        if (!VerificarAcesso(Direito::Acessa, this))
            return;
        if (!pagina->CombustiveisCarregados)
            pagina->CarregarCombustiveis();
        if (!pagina->VeiculosCarregados)
            pagina->CarregarVeiculos();
        if (!pagina->FornecedoresCarregados)
            pagina->CarregarFornecedores();
        if (!pagina->FormasPagtoCarregadas)
            pagina->CarregarFormasPagto();
        if (!pagina->ListaAberta())
            pagina->CarregarAbastecimentos();
    } catch (const std::exception &e) {
        mostrarErro(e);
        return;
    }
    mostrarPagina(pagina);
}

void TFPrincipal::dxNavBar1Item8Click()
{
    if (!EmEdicao)
        mostrarPagina(cxTabSheet5);
}

void TFPrincipal::dxNavBar1Item2Click()
{
    if (!EmEdicao)
        mostrarPagina(cxTabSheet3);
}

void TFPrincipal::dxNavBar1Item7Click()
{
    if (!EmEdicao)
        mostrarPagina(cxTabSheet1);
}

void TFPrincipal::dxNavBar1Item6Click()
{
    if (!EmEdicao)
        mostrarPagina(cxTabSheet4);
}

void TFPrincipal::dxNavBar1Item4Click()
{
    // Runs the callback set in the constructor; when none is set, the item does nothing.
    if (!AbrirCadastroCombustivel)
        return;
    try {
        AbrirCadastroCombustivel(this);
    } catch (const std::exception &e) {
        mostrarErro(e);
    }
}

void TFPrincipal::dxNavBar1Item3Click()
{
    if (!AbrirPesquisaVeiculo)
        return;
    try {
        // The fuel page's vehicles are reloaded only when the search reports a saved vehicle.
        if (AbrirPesquisaVeiculo(this))
            cxTabSheet2->CarregarVeiculos();
    } catch (const std::exception &e) {
        mostrarErro(e);
    }
}

// Lists the user's companies and loads the data of the one chosen, so that the company's
// display data, customer code, account level and flags hold from the start, also when the
// company box stays hidden because the user works for one company only.
void TFPrincipal::CarregarLojasEEmpresa()
{
    // CarregarLojas returns how many companies it listed; with none, the company data is not
    // loaded.
    if (CarregarLojas(CodEmpresa) > 0)
        CarregarEmpresa(QString::number(CodEmpresa));
}

void TFPrincipal::cxBarEditItem1PropertiesChange()
{
    // Choosing the company that is already current does nothing, because the name matches
    // NomeFantasia.
    const QString nome = cxCBLoja->currentText();
    if (nome == NomeFantasia)
        return;
    try {
        {
            // The inner block ends the guard's life and the query's use before CarregarEmpresa
            // runs.
            frota::db::DisconnectGuard desligar(DM1->ADOCExecut);
            frota::db::Query &q = DM1->ADOQExecut;
            q.clear();
            q.add(QStringLiteral("SELECT EMPCODIGO FROM EMPRESA WHERE EMPFANTASIA=:NOME"));
            q.bind(QStringLiteral("NOME"), nome);
            q.open();
            // With no matching row CodEmpresa becomes 0, and company 0 is then loaded.
            CodEmpresa = q.asInteger(QStringLiteral("EMPCODIGO"));   // 0 when no row
        }
        CarregarEmpresa(QString::number(CodEmpresa));
    } catch (const std::exception &e) {
        mostrarErro(e);
    }
}

void TFPrincipal::dxBarLargeButton1Click()
{
    close();
}

void TFPrincipal::dxBarLargeButton2Click()
{
    // Answering no leaves everything as it was. A failure while loading companies is shown but,
    // unlike in FormShow, does not end the program.
    if (!services().question(this, QStringLiteral("Deseja mesmo efetuar Logoff?"), QStringLiteral("Confirmar")))
        return;
    MostrarLogin();
    try {
        CarregarLojasEEmpresa();
    } catch (const std::exception &e) {
        mostrarErro(e);
    }
}

void TFPrincipal::voltarAgenda()
{
    // Both the Confirmar and the Cancelar buttons of the Manutenção and Media pages end up here:
    // they leave edit mode and return to the Agenda page.
    EmEdicao = false;
    mostrarPagina(cxTabSheet1);
}

void TFPrincipal::cxButton3Click()
{
    voltarAgenda();
}

void TFPrincipal::cxButton4Click()
{
    voltarAgenda();
}

void TFPrincipal::cxButton5Click()
{
    voltarAgenda();
}

void TFPrincipal::cxButton6Click()
{
    voltarAgenda();
}

void TFPrincipal::Timer3Timer()
{
    // Stopping on the first timeout makes each start of the timer give exactly one tick.
    Timer3->stop();
}
