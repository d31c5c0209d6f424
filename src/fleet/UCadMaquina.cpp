#include "fleet/UCadMaquina.h"

#include <functional>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "Padrao/ContextoLogin.h"
#include "Padrao/Imagens.h"
#include "Padrao/UDM1.h"
#include "core/Currency.h"
#include "core/Formats.h"
#include "core/Integers.h"
#include "fleet/ControlesFrota.h"
#include "fleet/UCadGeral.h"
#include "platform/db/DbError.h"
#include "platform/ui/CurrencyEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/MemoryRowModel.h"
#include "platform/ui/SqlRowModel.h"
#include "platform/ui/UiServices.h"

QString OperacaoMaquina;
QString CodMaquina;
QString ChassiMaquina;
QString PlacaMaquina;
QString OrigemMaquina;
bool MaquinaGravada = false;

TFCadMaquina *FCadMaquina = nullptr;

using frota::Currency;
using frota::db::DbError;
using frota::fleet::botaoFigura;
using frota::fleet::coluna;
using frota::db::Query;
using frota::ui::MsgIcon;
using frota::ui::services;

namespace {

// "Never changed" mark of DATALT.
const QDate DataNuncaAlterado(1900, 1, 1);

const QString Situacoes = QStringLiteral("PTCV");

// A caption above its box, as the layout control shows them.
QWidget *item(QWidget *parent, const QString &legenda, QWidget *caixa)
{
    auto *w = new QWidget(parent);
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(1);
    auto *rotulo = new QLabel(legenda, w);
    rotulo->setBuddy(caixa);
    l->addWidget(rotulo);
    l->addWidget(caixa);
    return w;
}

// A caption beside its box.
void linha(QGridLayout *grade, int row, const QString &legenda, QWidget *caixa)
{
    auto *rotulo = new QLabel(legenda);
    rotulo->setBuddy(caixa);
    grade->addWidget(rotulo, row, 0);
    grade->addWidget(caixa, row, 1);
}

QComboBox *lookup(QWidget *parent, const QString &nome)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(nome);
    c->setEditable(false);
    c->setMinimumWidth(98);
    return c;
}

QLineEdit *texto(QWidget *parent, const QString &nome, int tamanho)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(nome);
    e->setMaxLength(tamanho);
    return e;
}

// Values of the record as the window keeps them: NULL, text, whole number, Currency or date.
bool mesmoValor(const QVariant &a, const QVariant &b)
{
    const bool nulo = !a.isValid() || a.isNull();
    if (nulo != (!b.isValid() || b.isNull()))
        return false;
    if (nulo)
        return true;
    if (a.metaType() == QMetaType::fromType<Currency>() || b.metaType() == QMetaType::fromType<Currency>())
        return Currency::fromVariant(a) == Currency::fromVariant(b);
    if (a.typeId() == QMetaType::QDate || b.typeId() == QMetaType::QDate)
        return a.toDate() == b.toDate();
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return a.toString() == b.toString();
    return a.toLongLong() == b.toLongLong();
}

QVariant textoOuNulo(const QString &t)
{
    return t.isEmpty() ? QVariant() : QVariant(t);
}

// Shows a text in a box without cutting what the database holds.
void mostrarTexto(QLineEdit *caixa, const QString &valor, int tamanho)
{
    caixa->setMaxLength(std::max(tamanho, int(valor.size())));
    caixa->setText(valor);
}

void selecionar(QComboBox *caixa, const QVariant &valor)
{
    if (!valor.isValid() || valor.isNull()) {
        caixa->setCurrentIndex(-1);
        return;
    }
    for (int i = 0; i < caixa->count(); ++i) {
        if (caixa->itemData(i).toLongLong() == valor.toLongLong()) {
            caixa->setCurrentIndex(i);
            return;
        }
    }
    caixa->setCurrentIndex(-1);
}

// The key chosen in a look-up box; the record's value when the box shows none of its items.
QVariant chaveEscolhida(const QComboBox *caixa, const QVariant &atual)
{
    return caixa->currentIndex() >= 0 ? caixa->currentData() : atual;
}

// A date as the embedded database keeps it, or as the server's driver takes it.
QVariant dataSql(const QDate &d, frota::db::Connection &conexao)
{
    if (conexao.dialect().isSqlite())
        return d.toString(QStringLiteral("yyyy-MM-dd"));
    return d;
}

enum class Tipo { Texto, Inteiro, Decimal, Data };

} // namespace

// One column of the record.
struct TFCadMaquina::Coluna {
    QString nome;
    Tipo tipo;
};

std::vector<TFCadMaquina::Coluna> TFCadMaquina::colunas()
{
    return {
        {QStringLiteral("MAQCOD"), Tipo::Inteiro},    {QStringLiteral("MAQCOR"), Tipo::Inteiro},
        {QStringLiteral("MARCAS"), Tipo::Inteiro},    {QStringLiteral("MAQDES"), Tipo::Texto},
        {QStringLiteral("CHASSI"), Tipo::Texto},      {QStringLiteral("MAQMOD"), Tipo::Inteiro},
        {QStringLiteral("MAQANO"), Tipo::Inteiro},    {QStringLiteral("SITUAC"), Tipo::Texto},
        {QStringLiteral("VENCGA"), Tipo::Data},       {QStringLiteral("USUCOD"), Tipo::Inteiro},
        {QStringLiteral("USUALT"), Tipo::Inteiro},    {QStringLiteral("DATCAD"), Tipo::Data},
        {QStringLiteral("DATALT"), Tipo::Data},       {QStringLiteral("MAQOBS"), Tipo::Texto},
        {QStringLiteral("MOTOR"), Tipo::Texto},       {QStringLiteral("PLACA"), Tipo::Texto},
        {QStringLiteral("MAQTIP"), Tipo::Inteiro},    {QStringLiteral("ODOMETRO"), Tipo::Decimal},
        {QStringLiteral("ODOMETSN"), Tipo::Texto},    {QStringLiteral("ODOMARC"), Tipo::Texto},
        {QStringLiteral("CENTCUS"), Tipo::Texto},     {QStringLiteral("STATUS"), Tipo::Inteiro},
        {QStringLiteral("MAQEMP"), Tipo::Inteiro},    {QStringLiteral("VALDEP"), Tipo::Decimal},
        {QStringLiteral("DEPRECI"), Tipo::Decimal},   {QStringLiteral("DATCOM"), Tipo::Data},
        {QStringLiteral("VALCOM"), Tipo::Decimal},    {QStringLiteral("HORCOM"), Tipo::Decimal},
        {QStringLiteral("DATVEN"), Tipo::Data},       {QStringLiteral("VALVEN"), Tipo::Decimal},
        {QStringLiteral("HORVEN"), Tipo::Decimal},    {QStringLiteral("CONTCENCUS"), Tipo::Texto},
    };
}

TFCadMaquina::TFCadMaquina(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      ADOQMaquina(DM1->ADOConnection1),
      ADOQTipo(DM1->ADOConnection1),
      ADOQModelo(DM1->ADOConnection1),
      ADOQMarca(DM1->ADOConnection1),
      ADOQCor(DM1->ADOConnection1),
      ADOQStatus(DM1->ADOConnection1),
      ADOQConta(DM1->ADOConnection1),
      ADOQAutInc(DM1->ADOConnection1),
      ADOQParanSist(DM1->ADOConnection1)
{
    FCadMaquina = this;
    setObjectName(QStringLiteral("FCadMaquina"));
    setWindowTitle(QStringLiteral("Cadastro de Imobilizado"));
    resize(661, 518);

    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    auto *cabecalho = new QWidget(this);
    auto *botoes = new QHBoxLayout(cabecalho);
    botoes->setContentsMargins(4, 2, 4, 2);
    SBGravar = botaoFigura(cabecalho, QStringLiteral("SBGravar"), 5, QStringLiteral("Confirmar"));
    SBCancelar = botaoFigura(cabecalho, QStringLiteral("SBCancelar"), 31, QStringLiteral("Cancelar"));
    SBIncluir = new QToolButton(cabecalho);
    SBAlterar = new QToolButton(cabecalho);
    SBVisual = new QToolButton(cabecalho);
    SBIncluir->setObjectName(QStringLiteral("SBIncluir"));
    SBAlterar->setObjectName(QStringLiteral("SBAlterar"));
    SBVisual->setObjectName(QStringLiteral("SBVisual"));
    SBIncluir->hide();
    SBAlterar->hide();
    SBVisual->hide();
    botoes->addWidget(SBGravar);
    botoes->addWidget(SBCancelar);
    botoes->addStretch(1);
    raiz->addWidget(cabecalho);

    cxPageControl1 = new QTabWidget(this);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    cxTabSheet1 = new QWidget;
    cxTabSheet2 = new QWidget;
    cxTabSheet3 = new QWidget;
    cxTabSheet4 = new QWidget;
    cxTabSheet5 = new QWidget;
    cxTabSheet6 = new QWidget;
    cxPageControl1->addTab(cxTabSheet1, QStringLiteral("Caracteristicas do Veiculos"));
    cxPageControl1->addTab(cxTabSheet2, QStringLiteral("Imobilizados agregados"));
    cxPageControl1->addTab(cxTabSheet3, QStringLiteral("Historico"));
    cxPageControl1->addTab(cxTabSheet4, QStringLiteral("Movimentação"));
    cxPageControl1->addTab(cxTabSheet5, QStringLiteral("Fotos"));
    cxPageControl1->addTab(cxTabSheet6, QStringLiteral("Observação"));
    raiz->addWidget(cxPageControl1, 1);

    montarPaginaRegistro();
    montarPaginaAgregados();
    montarHistorico();

    auto *obs = new QVBoxLayout(cxTabSheet6);
    DBMObservacao = new QPlainTextEdit(cxTabSheet6);
    DBMObservacao->setObjectName(QStringLiteral("DBMObservacao"));
    obs->addWidget(DBMObservacao);

    dxStatusBar1 = new QStatusBar(this);
    dxStatusBar1->setObjectName(QStringLiteral("dxStatusBar1"));
    dxStatusBar1->setSizeGripEnabled(false);
    const int larguras[] = {90, 120, 150, 100, 0};
    for (int largura : larguras) {
        auto *painel = new QLabel(dxStatusBar1);
        // A panel is at least its width and grows with its text, so that a date or a user name
        // is never cut (a date cut to "15/03/20" would read as another year).
        if (largura > 0)
            painel->setMinimumWidth(largura);
        dxStatusBar1->addWidget(painel, largura > 0 ? 0 : 1);
        Panels.push_back(painel);
    }
    raiz->addWidget(dxStatusBar1);

    ADOCListagem.setDescription(DM1->ADOConnection1.description());

    connect(SBGravar, &QToolButton::clicked, this, &TFCadMaquina::SBGravarClick);
    connect(SBCancelar, &QToolButton::clicked, this, &TFCadMaquina::SBCancelarClick);
    connect(SBIncluir, &QToolButton::clicked, this, &TFCadMaquina::SBIncluirClick);
    connect(SBAlterar, &QToolButton::clicked, this, &TFCadMaquina::SBAlterarClick);
    connect(SBVisual, &QToolButton::clicked, this, &TFCadMaquina::SBVisualClick);
    connect(cxPageControl1, &QTabWidget::currentChanged, this, &TFCadMaquina::aoMudarPagina);
    connect(cxPageControl2, &QTabWidget::currentChanged, this, &TFCadMaquina::aoMudarSubPagina);
}

TFCadMaquina::~TFCadMaquina()
{
    // The lists let their statements go before their connection is closed.
    for (frota::ui::SqlRowModel *lista : {ADOQAgregados, ADOQEntra, ADOQMaqSaida})
        lista->close();
    if (FCadMaquina == this)
        FCadMaquina = nullptr;
}

void TFCadMaquina::montarPaginaRegistro()
{
    auto *pagina = new QVBoxLayout(cxTabSheet1);
    pagina->setSpacing(3);
    pagina->setContentsMargins(6, 4, 6, 4);

    DBECodigo = texto(cxTabSheet1, QStringLiteral("DBECodigo"), 10);
    DBECodigo->setReadOnly(true);
    DBEPlaca = texto(cxTabSheet1, QStringLiteral("DBEPlaca"), 10);
    DBEAno = texto(cxTabSheet1, QStringLiteral("DBEAno"), 6);
    DBEVencGarantia = new frota::ui::DateBox(cxTabSheet1);
    DBEVencGarantia->setObjectName(QStringLiteral("DBEVencGarantia"));
    auto *linha1 = new QHBoxLayout;
    linha1->addWidget(item(cxTabSheet1, QStringLiteral("Código :"), DBECodigo));
    linha1->addWidget(item(cxTabSheet1, QStringLiteral("Placa :"), DBEPlaca));
    linha1->addWidget(item(cxTabSheet1, QStringLiteral("Ano"), DBEAno));
    linha1->addWidget(item(cxTabSheet1, QStringLiteral("Vencimento Garantia :"), DBEVencGarantia));
    pagina->addLayout(linha1);

    DBEMotor = texto(cxTabSheet1, QStringLiteral("DBEMotor"), 15);
    DBEChassi = texto(cxTabSheet1, QStringLiteral("DBEChassi"), 30);
    auto *linha2 = new QHBoxLayout;
    linha2->addWidget(item(cxTabSheet1, QStringLiteral("Nº Motor :"), DBEMotor), 1);
    linha2->addWidget(item(cxTabSheet1, QStringLiteral("Chassi :"), DBEChassi), 2);
    pagina->addLayout(linha2);

    DBEDescricao = texto(cxTabSheet1, QStringLiteral("DBEDescricao"), 40);
    pagina->addWidget(item(cxTabSheet1, QStringLiteral("Descrição :"), DBEDescricao));

    auto *linha4 = new QHBoxLayout;
    auto *caracteristicas = new QGroupBox(QStringLiteral("Caracteristicas:"), cxTabSheet1);
    auto *gc = new QGridLayout(caracteristicas);
    DBLTipo = lookup(caracteristicas, QStringLiteral("DBLTipo"));
    DBLModelo = lookup(caracteristicas, QStringLiteral("DBLModelo"));
    DBLMarca = lookup(caracteristicas, QStringLiteral("DBLMarca"));
    DBLCor = lookup(caracteristicas, QStringLiteral("DBLCor"));
    DBLStatus = lookup(caracteristicas, QStringLiteral("DBLStatus"));
    linha(gc, 0, QStringLiteral("Tipo :"), DBLTipo);
    linha(gc, 1, QStringLiteral("Modelo :"), DBLModelo);
    linha(gc, 2, QStringLiteral("Marca :"), DBLMarca);
    linha(gc, 3, QStringLiteral("Cor :"), DBLCor);
    linha(gc, 4, QStringLiteral("Status :"), DBLStatus);
    for (QComboBox *c : {DBLModelo, DBLMarca, DBLCor})
        c->installEventFilter(this);
    linha4->addWidget(caracteristicas, 2);

    auto *valor = new QGroupBox(QStringLiteral("Valor:"), cxTabSheet1);
    auto *gv = new QGridLayout(valor);
    gv->setHorizontalSpacing(4);
    DBEDataCompra = new frota::ui::DateBox(valor);
    DBEDataCompra->setObjectName(QStringLiteral("DBEDataCompra"));
    DBEOdometroCompra = new frota::ui::CurrencyEdit(2, QStringLiteral("#,##0.00"), valor);
    DBEOdometroCompra->setObjectName(QStringLiteral("DBEOdometroCompra"));
    DBEValorCompra = new frota::ui::CurrencyEdit(2, QStringLiteral("#,##0.00"), valor);
    DBEValorCompra->setObjectName(QStringLiteral("DBEValorCompra"));
    DBEDepreciacao = new frota::ui::CurrencyEdit(2, QStringLiteral("#,##0.00"), valor);
    DBEDepreciacao->setObjectName(QStringLiteral("DBEDepreciacao"));
    DBEDataVenda = new frota::ui::DateBox(valor);
    DBEDataVenda->setObjectName(QStringLiteral("DBEDataVenda"));
    DBEOdometroVenda = new frota::ui::CurrencyEdit(2, QStringLiteral("#,##0.00"), valor);
    DBEOdometroVenda->setObjectName(QStringLiteral("DBEOdometroVenda"));
    DBEValorVenda = new frota::ui::CurrencyEdit(2, QStringLiteral("#,##0.00"), valor);
    DBEValorVenda->setObjectName(QStringLiteral("DBEValorVenda"));
    DBEValorDepreciacao = new frota::ui::CurrencyEdit(2, QStringLiteral("#,##0.00"), valor);
    DBEValorDepreciacao->setObjectName(QStringLiteral("DBEValorDepreciacao"));
    linha(gv, 0, QStringLiteral("Data Compra:"), DBEDataCompra);
    linha(gv, 1, QStringLiteral("Odometro Compra:"), DBEOdometroCompra);
    linha(gv, 2, QStringLiteral("Vlr. Compra:"), DBEValorCompra);
    linha(gv, 3, QStringLiteral("Depreciação a.a:"), DBEDepreciacao);
    auto *gv2 = new QGridLayout;
    gv2->setHorizontalSpacing(4);
    linha(gv2, 0, QStringLiteral("Data Venda:"), DBEDataVenda);
    linha(gv2, 1, QStringLiteral("Odometro Venda:"), DBEOdometroVenda);
    linha(gv2, 2, QStringLiteral("Vlr. Venda:"), DBEValorVenda);
    linha(gv2, 3, QStringLiteral("Vlr. Depreciação:"), DBEValorDepreciacao);
    gv->addLayout(gv2, 0, 2, 4, 2);
    for (QWidget *caixa : std::initializer_list<QWidget *>{DBEDataCompra, DBEDataVenda})
        caixa->setMinimumWidth(102);
    for (QWidget *caixa : std::initializer_list<QWidget *>{DBEOdometroCompra, DBEValorCompra, DBEDepreciacao,
                                                           DBEOdometroVenda, DBEValorVenda, DBEValorDepreciacao})
        caixa->setMinimumWidth(86);
    linha4->addWidget(valor, 3);
    pagina->addLayout(linha4);

    auto *linha5 = new QHBoxLayout;
    auto *odometro = new QGroupBox(QStringLiteral("Odômetro"), cxTabSheet1);
    auto *go = new QHBoxLayout(odometro);
    DBCOdometro = new QCheckBox(QStringLiteral("Odômetro"), odometro);
    DBCOdometro->setObjectName(QStringLiteral("DBCOdometro"));
    DBEOdometro = new frota::ui::CurrencyEdit(2, QStringLiteral("#,##0.00"), odometro);
    DBEOdometro->setObjectName(QStringLiteral("DBEOdometro"));
    DBEOdometro->setMinimumWidth(90);
    DBCBMedida = new QComboBox(odometro);
    DBCBMedida->setObjectName(QStringLiteral("DBCBMedida"));
    DBCBMedida->addItems({QStringLiteral("km"), QStringLiteral("milhas"), QStringLiteral("Horas")});
    go->addWidget(DBCOdometro);
    auto *rotuloOdometro = new QLabel(QStringLiteral("Odômetro :"), odometro);
    rotuloOdometro->setBuddy(DBEOdometro);
    go->addWidget(rotuloOdometro);
    go->addWidget(DBEOdometro);
    go->addWidget(DBCBMedida);
    linha5->addWidget(odometro, 1);

    DBRGImobilizado = new QGroupBox(QStringLiteral("Imobilizado:"), cxTabSheet1);
    DBRGImobilizado->setObjectName(QStringLiteral("DBRGImobilizado"));
    auto *gi = new QGridLayout(DBRGImobilizado);
    auto *grupo = new QButtonGroup(DBRGImobilizado);
    const QStringList nomes = {QStringLiteral("Proprio"), QStringLiteral("Terceiro"), QStringLiteral("Cliente"),
                               QStringLiteral("Comercialização")};
    for (int i = 0; i < nomes.size(); ++i) {
        auto *r = new QRadioButton(nomes.at(i), DBRGImobilizado);
        grupo->addButton(r, i);
        gi->addWidget(r, i / 2, i % 2);
        DBRGImobilizadoItens.push_back(r);
    }
    linha5->addWidget(DBRGImobilizado, 1);
    pagina->addLayout(linha5);

    auto *linha6 = new QHBoxLayout;
    DBECentroCusto = texto(cxTabSheet1, QStringLiteral("DBECentroCusto"), 5);
    DBECentroCusto->setFixedWidth(70);
    DBLCentroCusto = lookup(cxTabSheet1, QStringLiteral("DBLCentroCusto"));
    linha6->addWidget(item(cxTabSheet1, QStringLiteral("Centro de Custo"), DBECentroCusto));
    linha6->addWidget(item(cxTabSheet1, QString(), DBLCentroCusto), 1);
    pagina->addLayout(linha6);
    pagina->addStretch(1);

    // The code box and the look-up show the same column: a typed code shows its name, a chosen
    // name its code.
    connect(DBECentroCusto, &QLineEdit::textChanged, this, [this] { sincronizarCentroCusto(); });
    connect(DBLCentroCusto, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        if (i >= 0)
            DBECentroCusto->setText(DBLCentroCusto->itemData(i).toString());
    });
}

void TFCadMaquina::montarPaginaAgregados()
{
    auto *pagina = new QVBoxLayout(cxTabSheet2);
    auto *filtro = new QHBoxLayout;
    cxComboBox1 = new QComboBox(cxTabSheet2);
    cxComboBox1->setObjectName(QStringLiteral("cxComboBox1"));
    cxComboBox1->setEditable(true);
    cxComboBox1->setInsertPolicy(QComboBox::NoInsert);
    cxComboBox1->setMinimumWidth(160);
    cxDateEdit1 = new frota::ui::DateBox(cxTabSheet2);
    cxDateEdit1->setObjectName(QStringLiteral("cxDateEdit1"));
    cxDateEdit2 = new frota::ui::DateBox(cxTabSheet2);
    cxDateEdit2->setObjectName(QStringLiteral("cxDateEdit2"));
    cxButton1 = new QToolButton(cxTabSheet2);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton1->setIcon(ImageList24().icon(4));
    cxButton1->setToolTip(QStringLiteral("Pesquisar"));
    for (auto [legenda, caixa] : std::initializer_list<std::pair<QString, QWidget *>>{
             {QStringLiteral("Status :"), cxComboBox1},
             {QStringLiteral("De :"), cxDateEdit1},
             {QStringLiteral("ate"), cxDateEdit2}}) {
        auto *rotulo = new QLabel(legenda, cxTabSheet2);
        rotulo->setBuddy(caixa);
        filtro->addWidget(rotulo);
        filtro->addWidget(caixa);
    }
    filtro->addWidget(cxButton1);
    filtro->addStretch(1);
    pagina->addLayout(filtro);

    cxGrid1 = new frota::ui::DataGrid(cxTabSheet2);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setColumns({coluna(QStringLiteral("MAQCOD"), QStringLiteral("Código"), 60),
                         coluna(QStringLiteral("PLACA"), QStringLiteral("Placa"), 70),
                         coluna(QStringLiteral("MAQDES"), QStringLiteral("Descrição"), 160),
                         coluna(QStringLiteral("MAQTIPDE"), QStringLiteral("Tipo"), 90),
                         coluna(QStringLiteral("MAQANO"), QStringLiteral("Ano Fab."), 55),
                         coluna(QStringLiteral("DATCOM"), QStringLiteral("Compra"), 75, Qt::AlignCenter, QStringLiteral("DD/MM/YYYY")),
                         coluna(QStringLiteral("DATMOV"), QStringLiteral("Agregado"), 75, Qt::AlignCenter, QStringLiteral("DD/MM/YYYY")),
                         {QStringLiteral("VALCOM"), QStringLiteral("Vlr. Compra"), 90, {},
                          QStringLiteral("###,###,###,###,###,###,###0.00")},
                         coluna(QStringLiteral("MARDES"), QStringLiteral("Marca"), 90),
                         coluna(QStringLiteral("MODDES"), QStringLiteral("Modelo"), 90),
                         coluna(QStringLiteral("MAQSTADE"), QStringLiteral("Status"), 90),
                         coluna(QStringLiteral("IMOBILIZADO"), QStringLiteral("Imobilizado"), 100)});
    ADOQAgregados = new frota::ui::SqlRowModel(cxGrid1);
    cxGrid1->setModel(ADOQAgregados);
    pagina->addWidget(cxGrid1, 1);

    connect(cxButton1, &QToolButton::clicked, this, &TFCadMaquina::cxButton1Click);
}

void TFCadMaquina::montarHistorico()
{
    auto *pagina = new QVBoxLayout(cxTabSheet3);
    cxPageControl2 = new QTabWidget(cxTabSheet3);
    cxPageControl2->setObjectName(QStringLiteral("cxPageControl2"));
    cxTabSheet7 = new QWidget;
    cxTabSheet8 = new QWidget;
    cxTabSheet9 = new QWidget;
    cxPageControl2->addTab(cxTabSheet7, QStringLiteral("Entrada"));
    cxPageControl2->addTab(cxTabSheet8, QStringLiteral("Venda"));
    cxPageControl2->addTab(cxTabSheet9, QStringLiteral("Serviços Realizados"));
    pagina->addWidget(cxPageControl2);

    auto grade = [](QWidget *folha, const QString &nome, const QList<frota::ui::GridColumn> &colunas) {
        auto *l = new QVBoxLayout(folha);
        auto *g = new frota::ui::DataGrid(folha);
        g->setObjectName(nome);
        g->setColumns(colunas);
        l->addWidget(g);
        return g;
    };
    cxGrid2 = grade(cxTabSheet7, QStringLiteral("cxGrid2"),
                    {coluna(QStringLiteral("ORDCOMP"), QStringLiteral("Código"), 60),
                     coluna(QStringLiteral("ENTDATA"), QStringLiteral("Data"), 75, Qt::AlignCenter, QStringLiteral("DD/MM/YYYY")),
                     coluna(QStringLiteral("ENTNRODOC"), QStringLiteral("Documento"), 80),
                     coluna(QStringLiteral("EMPFANTASIA"), QStringLiteral("Empresa"), 110),
                     coluna(QStringLiteral("CLIENOME"), QStringLiteral("Fornecedor"), 140),
                     coluna(QStringLiteral("PRODNOME"), QStringLiteral("Descrição"), 160),
                     coluna(QStringLiteral("ENTPRODQUANT"), QStringLiteral("Quant"), 60),
                     coluna(QStringLiteral("ENTPRODVALUN"), QStringLiteral("Vlr. Unit."), 80, Qt::Alignment(), QStringLiteral("0,0.00")),
                     coluna(QStringLiteral("BASEICMS"), QStringLiteral("Base ICMS"), 75),
                     coluna(QStringLiteral("REDICMS"), QStringLiteral("Red. ICMS"), 70),
                     coluna(QStringLiteral("ENTPRODICMS"), QStringLiteral("ICMS"), 55),
                     coluna(QStringLiteral("ENTPRODIPI"), QStringLiteral("IPI"), 55)});
    ADOQEntra = new frota::ui::SqlRowModel(cxGrid2);
    cxGrid2->setModel(ADOQEntra);

    cxGrid3 = grade(cxTabSheet8, QStringLiteral("cxGrid3"),
                    {coluna(QStringLiteral("PEDIDO"), QStringLiteral("Código"), 60),
                     coluna(QStringLiteral("SAIDATA"), QStringLiteral("Data"), 75, Qt::AlignCenter, QStringLiteral("DD/MM/YYYY")),
                     coluna(QStringLiteral("EMPFANTASIA"), QStringLiteral("Empresa"), 120),
                     coluna(QStringLiteral("CLIENOME"), QStringLiteral("Clinete"), 160),
                     coluna(QStringLiteral("TIPSAIDNOME"), QStringLiteral("Tipo"), 100),
                     coluna(QStringLiteral("VENDEDOR"), QStringLiteral("Vendedor"), 70),
                     coluna(QStringLiteral("SAIDA"), QStringLiteral("N.F."), 70)});
    ADOQMaqSaida = new frota::ui::SqlRowModel(cxGrid3);
    cxGrid3->setModel(ADOQMaqSaida);

    cxGrid4 = grade(cxTabSheet9, QStringLiteral("cxGrid4"),
                    {coluna(QStringLiteral("PEDIDO"), QStringLiteral("Código"), 60),
                     coluna(QStringLiteral("SAIDATA"), QStringLiteral("Data"), 75, Qt::AlignCenter, QStringLiteral("DD/MM/YYYY")),
                     coluna(QStringLiteral("CLIENOME"), QStringLiteral("Cliente"), 150),
                     coluna(QStringLiteral("NOMSTA"), QStringLiteral("Status"), 90),
                     coluna(QStringLiteral("TIPSAIDNOME"), QStringLiteral("Tipo"), 90),
                     coluna(QStringLiteral("STOBS"), QStringLiteral("Observação"), 160),
                     coluna(QStringLiteral("VALSER"), QStringLiteral("Vlr Serviço"), 80, Qt::Alignment(), QStringLiteral("#,##0.00")),
                     coluna(QStringLiteral("VALTOTAL"), QStringLiteral("Vlr. Total"), 80, Qt::Alignment(), QStringLiteral("#,##0.00"))});
    IBQPedidoLista = new frota::ui::MemoryRowModel(
        {QStringLiteral("PEDIDO"), QStringLiteral("SAIDATA"), QStringLiteral("CLIENOME"), QStringLiteral("NOMSTA"),
         QStringLiteral("TIPSAIDNOME"), QStringLiteral("STOBS"), QStringLiteral("VALSER"), QStringLiteral("VALTOTAL")},
        cxGrid4);
    cxGrid4->setModel(IBQPedidoLista);
}

// ---------------------------------------------------------------------------------------------
// Showing the window

void TFCadMaquina::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    FormShow();
    if (!m_preparado) {
        // The window cannot be used: it closes once its modal loop has started.
        QTimer::singleShot(0, this, [this] { fechar(); });
    }
}

void TFCadMaquina::FormShow()
{
    m_preparado = false;
    {
        const QSignalBlocker semAviso(cxPageControl1);
        cxPageControl1->setCurrentWidget(cxTabSheet1);
    }
    MaquinaGravada = false;

    if (!abrirListas())
        return;

    if (OperacaoMaquina == QLatin1String("I"))
        SBIncluirClick();
    else if (OperacaoMaquina == QLatin1String("A"))
        SBAlterarClick();
    else if (OperacaoMaquina == QLatin1String("V"))
        SBVisualClick();
    else
        m_preparado = true;
}

void TFCadMaquina::carregarLista(Query &lista, QComboBox *caixa, const QString &sql, const QString &chave,
                                 const QString &texto, bool reabrir)
{
    if (reabrir)
        lista.close();
    if (lista.active())
        return;
    lista.setSql(sql);
    lista.open();
    const QSignalBlocker semAviso(caixa);
    caixa->clear();
    for (; !lista.eof(); lista.next())
        caixa->addItem(lista.asString(texto), QVariant(qlonglong(lista.field(chave).asInt64())));
    caixa->setCurrentIndex(-1);
}

bool TFCadMaquina::abrirListas()
{
    try {
        ADOQConta.close();
        ADOQConta.setSql(QStringLiteral("SELECT CONTCENT,NOMECENT FROM CENTRO_CUSTO WHERE GRAUCENT=:GRAU"));
        ADOQConta.bind(QStringLiteral("GRAU"), GrauConta);
        ADOQConta.open();
        {
            const QSignalBlocker semAviso(DBLCentroCusto);
            DBLCentroCusto->clear();
            for (; !ADOQConta.eof(); ADOQConta.next())
                DBLCentroCusto->addItem(ADOQConta.asString(QStringLiteral("NOMECENT")),
                                        ADOQConta.asString(QStringLiteral("CONTCENT")));
            DBLCentroCusto->setCurrentIndex(-1);
        }
        carregarLista(ADOQTipo, DBLTipo, QStringLiteral("Select MAQTIPID,MAQTIPDE from MAQUINAS_TIPO Order by MAQTIPDE"),
                      QStringLiteral("MAQTIPID"), QStringLiteral("MAQTIPDE"), false);
        carregarLista(ADOQModelo, DBLModelo, QStringLiteral("Select MAQMOD, MODDES From MODELOS Order by MODDES"),
                      QStringLiteral("MAQMOD"), QStringLiteral("MODDES"), false);
        carregarLista(ADOQMarca, DBLMarca, QStringLiteral("Select MARCAS, MARDES From MAQMARCA Order by MARDES"),
                      QStringLiteral("MARCAS"), QStringLiteral("MARDES"), false);
        carregarLista(ADOQCor, DBLCor, QStringLiteral("Select MAQCOR, CORDES From MAQCOR Order by CORDES"),
                      QStringLiteral("MAQCOR"), QStringLiteral("CORDES"), false);
        carregarLista(ADOQStatus, DBLStatus,
                      QStringLiteral("Select MAQSTAID,MAQSTADE from MAQUINAS_STATUS Order by MAQSTADE"),
                      QStringLiteral("MAQSTAID"), QStringLiteral("MAQSTADE"), false);
    } catch (const DbError &e) {
        falha(QStringLiteral("Não foi possível abrir o cadastro de veículos."), e.message());
        return false;
    }
    preencherFiltroStatus();
    return true;
}

void TFCadMaquina::preencherFiltroStatus()
{
    const QSignalBlocker semAviso(cxComboBox1);
    cxComboBox1->clear();
    cxComboBox1->addItem(QStringLiteral("Todos"));
    for (int i = 0; i < DBLStatus->count(); ++i)
        cxComboBox1->addItem(DBLStatus->itemText(i), DBLStatus->itemData(i));
    // The filter starts on the first status; with no status registered, on "Todos".
    cxComboBox1->setCurrentIndex(cxComboBox1->count() > 1 ? 1 : 0);
}

// ---------------------------------------------------------------------------------------------
// Modes

void TFCadMaquina::registroHabilitado(bool habilitado)
{
    cxTabSheet1->setEnabled(habilitado);
    DBMObservacao->setReadOnly(!habilitado);
}

void TFCadMaquina::paginaHistoricoVisivel(bool visivel)
{
    cxPageControl1->setTabVisible(cxPageControl1->indexOf(cxTabSheet3), visivel);
}

void TFCadMaquina::proximoCodigo()
{
    ADOQAutInc.close();
    ADOQAutInc.setSql(QStringLiteral("Select Max(MAQCOD) + 1 CODIGO From MAQUINAS"));
    ADOQAutInc.open();
    const QString codigo = ADOQAutInc.asString(QStringLiteral("CODIGO"));
    CodMaquina = codigo.isEmpty() ? QStringLiteral("1") : codigo;
    ADOQAutInc.close();
}

void TFCadMaquina::SBIncluirClick()
{
    registroHabilitado(true);
    paginaHistoricoVisivel(false);
    try {
        proximoCodigo();
    } catch (const DbError &e) {
        falha(QStringLiteral("Não foi possível iniciar o cadastro do veículo."), e.message());
        return;
    }

    for (QLabel *p : Panels)
        p->clear();
    Panels[0]->setText(QStringLiteral("Incluir"));
    Panels[1]->setText(QStringLiteral("Codigo : ") + CodMaquina);
    Panels[2]->setText(QStringLiteral("Data cadastro : ") + frota::DateToStr(QDate::currentDate()));
    Panels[3]->setText(NomeUsuario);
    if (OrigemMaquina == QLatin1String("L"))
        Panels[4]->setText(QStringLiteral("Maquina da Loja"));

    limparRegistro();
    m_atual[QStringLiteral("MAQCOD")] = frota::ParseInt64(CodMaquina).value_or(0);
    m_atual[QStringLiteral("USUCOD")] = qlonglong(CodUsuario);
    m_atual[QStringLiteral("DATCAD")] = QDate::currentDate();
    m_atual[QStringLiteral("USUALT")] = qlonglong(0);
    m_atual[QStringLiteral("CHASSI")] = textoOuNulo(ChassiMaquina);
    m_atual[QStringLiteral("PLACA")] = textoOuNulo(PlacaMaquina);
    m_atual[QStringLiteral("ODOMETSN")] = QStringLiteral("S");
    m_atual[QStringLiteral("SITUAC")] = QStringLiteral("P");
    m_atual[QStringLiteral("DATALT")] = DataNuncaAlterado;
    m_estado = Estado::Incluindo;
    mostrarRegistro();
    m_preparado = true;
    DBEPlaca->setFocus();
}

void TFCadMaquina::statusInicial(const QString &operacao)
{
    for (QLabel *p : Panels)
        p->clear();
    Panels[0]->setText(operacao);
    Panels[1]->setText(QStringLiteral("Codigo : ") + CodMaquina);
    const QDate alteracao = m_atual.value(QStringLiteral("DATALT")).toDate();
    if (alteracao.isValid() && alteracao != DataNuncaAlterado)
        Panels[2]->setText(QStringLiteral("Data Alteração : ") + frota::DateToStr(alteracao));
    else
        Panels[2]->setText(QStringLiteral("Data Cadastro : ")
                           + frota::DateToStr(m_atual.value(QStringLiteral("DATCAD")).toDate()));
    Panels[3]->setText(NomeUsuario);
}

void TFCadMaquina::SBAlterarClick()
{
    registroHabilitado(true);
    paginaHistoricoVisivel(true);
    if (!abrirRegistro())
        return;
    statusInicial(QStringLiteral("Alterar"));
    m_atual[QStringLiteral("USUALT")] = qlonglong(CodUsuario);
    m_atual[QStringLiteral("DATALT")] = QDate::currentDate();
    m_estado = Estado::Alterando;
    m_preparado = true;
}

void TFCadMaquina::SBVisualClick()
{
    registroHabilitado(false);
    paginaHistoricoVisivel(true);
    if (!abrirRegistro())
        return;
    statusInicial(QStringLiteral("Visualizar"));
    if (OrigemMaquina == QLatin1String("L"))
        Panels[4]->setText(QStringLiteral("Maquina da Loja"));
    m_estado = Estado::Visualizando;
    m_preparado = true;
}

void TFCadMaquina::limparRegistro()
{
    m_original.clear();
    m_atual.clear();
    for (const Coluna &c : colunas()) {
        m_original.insert(c.nome, QVariant());
        m_atual.insert(c.nome, QVariant());
    }
}

bool TFCadMaquina::abrirRegistro()
{
    const std::optional<qint64> lido = frota::ParseInt64(CodMaquina);
    if (!lido) {
        falha(QStringLiteral("O código do veículo \"%1\" não é válido.").arg(CodMaquina), QString());
        return false;
    }
    const qlonglong codigo = *lido;
    limparRegistro();
    try {
        QStringList nomes;
        for (const Coluna &c : colunas())
            nomes << c.nome;
        ADOQMaquina.close();
        ADOQMaquina.setSql(QStringLiteral("Select %1 from MAQUINAS where MAQCOD = :CODIGO").arg(nomes.join(QLatin1Char(','))));
        ADOQMaquina.bind(QStringLiteral("CODIGO"), codigo);
        ADOQMaquina.open();
        if (ADOQMaquina.isEmpty()) {
            ADOQMaquina.close();
            falha(QStringLiteral("O veículo %1 não foi encontrado: ele pode ter sido excluído por outra estação.")
                      .arg(codigo),
                  QString());
            return false;
        }
        for (const Coluna &c : colunas()) {
            const frota::db::Field f = ADOQMaquina.field(c.nome);
            QVariant v;
            if (!f.isNull()) {
                switch (c.tipo) {
                case Tipo::Texto: v = f.asString(); break;
                case Tipo::Inteiro: v = qlonglong(f.asInt64()); break;
                case Tipo::Decimal: v = QVariant::fromValue(f.asCurrency()); break;
                case Tipo::Data: v = f.asDate(); break;
                }
            }
            m_original[c.nome] = v;
            m_atual[c.nome] = v;
        }
        ADOQMaquina.close();
    } catch (const DbError &e) {
        ADOQMaquina.close();
        falha(QStringLiteral("Não foi possível ler o veículo %1.").arg(codigo), e.message());
        return false;
    }
    mostrarRegistro();
    return true;
}

void TFCadMaquina::mostrarRegistro()
{
    const auto txt = [this](const char *c) { return m_atual.value(QLatin1String(c)).toString(); };
    const auto dinheiro = [this](frota::ui::CurrencyEdit *caixa, const char *c) {
        const QVariant v = m_atual.value(QLatin1String(c));
        if (v.isNull() || !v.isValid())
            caixa->clear();
        else
            caixa->setValue(v.value<Currency>());
    };
    const auto data = [this](frota::ui::DateBox *caixa, const char *c) {
        caixa->setDate(m_atual.value(QLatin1String(c)).toDate());
    };

    DBECodigo->setText(txt("MAQCOD"));
    mostrarTexto(DBEPlaca, txt("PLACA"), 10);
    DBEAno->setText(txt("MAQANO"));
    data(DBEVencGarantia, "VENCGA");
    mostrarTexto(DBEMotor, txt("MOTOR"), 15);
    mostrarTexto(DBEChassi, txt("CHASSI"), 30);
    mostrarTexto(DBEDescricao, txt("MAQDES"), 40);
    selecionar(DBLTipo, m_atual.value(QStringLiteral("MAQTIP")));
    selecionar(DBLModelo, m_atual.value(QStringLiteral("MAQMOD")));
    selecionar(DBLMarca, m_atual.value(QStringLiteral("MARCAS")));
    selecionar(DBLCor, m_atual.value(QStringLiteral("MAQCOR")));
    selecionar(DBLStatus, m_atual.value(QStringLiteral("STATUS")));
    data(DBEDataCompra, "DATCOM");
    dinheiro(DBEOdometroCompra, "HORCOM");
    dinheiro(DBEValorCompra, "VALCOM");
    dinheiro(DBEDepreciacao, "DEPRECI");
    data(DBEDataVenda, "DATVEN");
    dinheiro(DBEOdometroVenda, "HORVEN");
    dinheiro(DBEValorVenda, "VALVEN");
    dinheiro(DBEValorDepreciacao, "VALDEP");
    DBCOdometro->setChecked(txt("ODOMETSN") == QLatin1String("S"));
    dinheiro(DBEOdometro, "ODOMETRO");
    DBCBMedida->setCurrentIndex(DBCBMedida->findText(txt("ODOMARC")));
    const qsizetype situacao = txt("SITUAC").isEmpty() ? -1 : Situacoes.indexOf(txt("SITUAC"));
    for (size_t i = 0; i < DBRGImobilizadoItens.size(); ++i) {
        QRadioButton *r = DBRGImobilizadoItens[i];
        r->setAutoExclusive(false);
        r->setChecked(qsizetype(i) == situacao);
        r->setAutoExclusive(true);
    }
    mostrarTexto(DBECentroCusto, txt("CONTCENCUS"), 5);
    sincronizarCentroCusto();
    DBMObservacao->setPlainText(txt("MAQOBS"));
}

void TFCadMaquina::sincronizarCentroCusto()
{
    const QString codigo = DBECentroCusto->text().trimmed();
    int indice = -1;
    if (!codigo.isEmpty()) {
        for (int i = 0; i < DBLCentroCusto->count(); ++i) {
            if (DBLCentroCusto->itemData(i).toString().trimmed() == codigo) {
                indice = i;
                break;
            }
        }
    }
    DBLCentroCusto->setCurrentIndex(indice);
}

// ---------------------------------------------------------------------------------------------
// Confirm and cancel

bool TFCadMaquina::conferirValores()
{
    const auto recusar = [this](QWidget *caixa, const QString &texto) {
        services().message(this, texto, MsgIcon::Error);
        cxPageControl1->setCurrentWidget(cxTabSheet1);
        caixa->setFocus();
        return false;
    };
    if (!DBEAno->text().trimmed().isEmpty() && !frota::ParseInt(DBEAno->text()))
        return recusar(DBEAno, QStringLiteral("O Ano deve ser um número inteiro valido!"));
    struct Data {
        frota::ui::DateBox *caixa;
        const char *mensagem;
    };
    for (const Data &d : {Data{DBEVencGarantia, "A Data de Vencimento da Garantia é inválida!"},
                          Data{DBEDataCompra, "A Data de Compra é inválida!"},
                          Data{DBEDataVenda, "A Data de Venda é inválida!"}}) {
        if (!d.caixa->isEmpty() && !d.caixa->date())
            return recusar(d.caixa, QString::fromUtf8(d.mensagem));
    }
    // Decimal boxes: a number that fits the column (digits before the decimal comma).
    struct Numero {
        frota::ui::CurrencyEdit *caixa;
        const char *nome;
        int digitos;
    };
    for (const Numero &n : {Numero{DBEOdometroCompra, "Odometro Compra", 12}, Numero{DBEValorCompra, "Vlr. Compra", 8},
                            Numero{DBEDepreciacao, "Depreciação a.a", 4}, Numero{DBEOdometroVenda, "Odometro Venda", 12},
                            Numero{DBEValorVenda, "Vlr. Venda", 8}, Numero{DBEValorDepreciacao, "Vlr. Depreciação", 10},
                            Numero{DBEOdometro, "Odômetro", 6}}) {
        if (n.caixa->isEmpty())
            continue;
        const auto v = n.caixa->value();
        if (!v)
            return recusar(n.caixa, QStringLiteral("O campo \"%1\" deve ser um número valido!").arg(QString::fromUtf8(n.nome)));
        Currency limite = Currency::fromInt(1);
        for (int i = 0; i < n.digitos; ++i)
            limite = limite * Currency::fromInt(10);
        if ((*v < Currency() ? -*v : *v) >= limite)
            return recusar(n.caixa, QStringLiteral("O campo \"%1\" aceita no máximo %2 dígitos antes da vírgula!")
                                        .arg(QString::fromUtf8(n.nome))
                                        .arg(n.digitos));
    }
    return true;
}

void TFCadMaquina::SBGravarClick()
{
    if (m_estado == Estado::Visualizando || m_estado == Estado::Fechado) {
        // Nothing is being entered: confirming only closes the window.
        fechar();
        return;
    }
    struct Obrigatorio {
        QComboBox *caixa;
        const char *mensagem;
    };
    for (const Obrigatorio &o : {Obrigatorio{DBLTipo, "O Tipo deve ser informado!"},
                                 Obrigatorio{DBLModelo, "O Modelo deve ser informado!"},
                                 Obrigatorio{DBLMarca, "A Marca deve ser informada!"},
                                 Obrigatorio{DBLCor, "A Cor deve ser informada!"},
                                 Obrigatorio{DBLStatus, "O Status deve ser informado!"}}) {
        if (o.caixa->currentText().isEmpty()) {
            services().message(this, QString::fromUtf8(o.mensagem), MsgIcon::Error);
            cxPageControl1->setCurrentWidget(cxTabSheet1);
            o.caixa->setFocus();
            return;
        }
    }

    QString abilit;
    try {
        ADOQParanSist.close();
        ADOQParanSist.setSql(QStringLiteral("Select ABILIT,VALOR from PARAM_SISTEM where CODIGO = :COD and EMP = :EMP"));
        ADOQParanSist.bind(QStringLiteral("COD"), 107);
        ADOQParanSist.bind(QStringLiteral("EMP"), CodEmpresa);
        ADOQParanSist.open();
        abilit = ADOQParanSist.asString(QStringLiteral("ABILIT"));
        ADOQParanSist.close();
    } catch (const DbError &e) {
        ADOQParanSist.close();
        services().message(this, QStringLiteral("Não foi possível ler os parâmetros do sistema. Nada foi gravado.\n%1")
                                     .arg(e.message()),
                           MsgIcon::Error);
        return;
    }
    if (abilit == QLatin1String("S") && DBLCentroCusto->currentText().isEmpty()) {
        services().message(this, QStringLiteral("O Centro de custo deve ser informado!"), MsgIcon::Error);
        cxPageControl1->setCurrentWidget(cxTabSheet1);
        DBLCentroCusto->setFocus();
        return;
    }

    if (!conferirValores())
        return;
    if (!gravar())
        return;
    MaquinaGravada = true;
    ChassiMaquina = DBEChassi->text();
    fechar();
}

bool TFCadMaquina::gravar()
{
    // The record with the boxes' values.
    QVariantMap novo = m_atual;
    const auto dinheiro = [](frota::ui::CurrencyEdit *caixa) {
        const auto v = caixa->value();
        return v ? QVariant::fromValue(*v) : QVariant();
    };
    const auto data = [](frota::ui::DateBox *caixa) {
        const auto v = caixa->date();
        return v ? QVariant(*v) : QVariant();
    };
    novo[QStringLiteral("PLACA")] = textoOuNulo(DBEPlaca->text());
    const auto ano = frota::ParseInt(DBEAno->text());
    novo[QStringLiteral("MAQANO")] = ano ? QVariant(*ano) : QVariant();
    novo[QStringLiteral("VENCGA")] = data(DBEVencGarantia);
    novo[QStringLiteral("MOTOR")] = textoOuNulo(DBEMotor->text());
    novo[QStringLiteral("CHASSI")] = textoOuNulo(DBEChassi->text());
    novo[QStringLiteral("MAQDES")] = textoOuNulo(DBEDescricao->text());
    novo[QStringLiteral("MAQTIP")] = chaveEscolhida(DBLTipo, m_atual.value(QStringLiteral("MAQTIP")));
    novo[QStringLiteral("MAQMOD")] = chaveEscolhida(DBLModelo, m_atual.value(QStringLiteral("MAQMOD")));
    novo[QStringLiteral("MARCAS")] = chaveEscolhida(DBLMarca, m_atual.value(QStringLiteral("MARCAS")));
    novo[QStringLiteral("MAQCOR")] = chaveEscolhida(DBLCor, m_atual.value(QStringLiteral("MAQCOR")));
    novo[QStringLiteral("STATUS")] = chaveEscolhida(DBLStatus, m_atual.value(QStringLiteral("STATUS")));
    novo[QStringLiteral("DATCOM")] = data(DBEDataCompra);
    novo[QStringLiteral("HORCOM")] = dinheiro(DBEOdometroCompra);
    novo[QStringLiteral("VALCOM")] = dinheiro(DBEValorCompra);
    novo[QStringLiteral("DEPRECI")] = dinheiro(DBEDepreciacao);
    novo[QStringLiteral("DATVEN")] = data(DBEDataVenda);
    novo[QStringLiteral("HORVEN")] = dinheiro(DBEOdometroVenda);
    novo[QStringLiteral("VALVEN")] = dinheiro(DBEValorVenda);
    novo[QStringLiteral("VALDEP")] = dinheiro(DBEValorDepreciacao);
    // The check box writes only when it shows something else than the record holds.
    const QString odometro = m_atual.value(QStringLiteral("ODOMETSN")).toString();
    if (DBCOdometro->isChecked() != (odometro == QLatin1String("S")))
        novo[QStringLiteral("ODOMETSN")] = DBCOdometro->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
    novo[QStringLiteral("ODOMETRO")] = dinheiro(DBEOdometro);
    if (DBCBMedida->currentIndex() >= 0)
        novo[QStringLiteral("ODOMARC")] = DBCBMedida->currentText();
    for (size_t i = 0; i < DBRGImobilizadoItens.size(); ++i)
        if (DBRGImobilizadoItens[i]->isChecked())
            novo[QStringLiteral("SITUAC")] = QString(Situacoes.at(qsizetype(i)));
    novo[QStringLiteral("CONTCENCUS")] = textoOuNulo(DBECentroCusto->text());
    novo[QStringLiteral("MAQOBS")] = textoOuNulo(DBMObservacao->toPlainText());

    frota::db::Connection &conexao = DM1->ADOConnection1;
    const auto valorSql = [&](const Coluna &c, const QVariant &v) -> QVariant {
        if (!v.isValid() || v.isNull())
            return QVariant();
        if (c.tipo == Tipo::Data)
            return dataSql(v.toDate(), conexao);
        return v;
    };

    Query q(conexao);
    const qlonglong codigo = m_atual.value(QStringLiteral("MAQCOD")).toLongLong();
    try {
        if (m_estado == Estado::Incluindo) {
            QStringList nomes, marcas;
            for (const Coluna &c : colunas()) {
                nomes << c.nome;
                marcas << QLatin1Char(':') + c.nome;
                q.bind(c.nome, valorSql(c, novo.value(c.nome)));
            }
            q.setSql(QStringLiteral("Insert Into MAQUINAS (%1) Values (%2)")
                         .arg(nomes.join(QLatin1Char(',')), marcas.join(QLatin1Char(','))));
            q.execSQL();
        } else {
            // Only the columns that changed are written: what another workstation changed in the
            // other columns meanwhile stays.
            QStringList atribuicoes;
            for (const Coluna &c : colunas()) {
                if (mesmoValor(novo.value(c.nome), m_original.value(c.nome)))
                    continue;
                atribuicoes << c.nome + QStringLiteral("=:") + c.nome;
                q.bind(c.nome, valorSql(c, novo.value(c.nome)));
            }
            if (!atribuicoes.isEmpty()) {
                q.setSql(QStringLiteral("Update MAQUINAS set %1 where MAQCOD = :CODIGO_REGISTRO")
                             .arg(atribuicoes.join(QLatin1Char(','))));
                q.bind(QStringLiteral("CODIGO_REGISTRO"), m_original.value(QStringLiteral("MAQCOD")).toLongLong());
                if (q.execSQL() == 0) {
                    services().message(this,
                                       QStringLiteral("O veículo %1 não foi encontrado: ele pode ter sido excluído por "
                                                      "outra estação. Nada foi gravado.")
                                           .arg(codigo),
                                       MsgIcon::Error);
                    return false;
                }
            }
        }
    } catch (const DbError &e) {
        if (m_estado == Estado::Incluindo) {
            // The code read when the window opened may have been taken by another workstation.
            bool tomado = false;
            try {
                Query existe(conexao);
                existe.setSql(QStringLiteral("Select COUNT(*) QUANTIDADE from MAQUINAS where MAQCOD = :CODIGO"));
                existe.bind(QStringLiteral("CODIGO"), codigo);
                existe.open();
                tomado = existe.asInteger(QStringLiteral("QUANTIDADE")) > 0;
                if (tomado) {
                    proximoCodigo();
                    m_atual[QStringLiteral("MAQCOD")] = frota::ParseInt64(CodMaquina).value_or(0);
                    DBECodigo->setText(CodMaquina);
                    Panels[1]->setText(QStringLiteral("Codigo : ") + CodMaquina);
                }
            } catch (const DbError &) {
                tomado = false;
            }
            if (tomado) {
                services().message(this,
                                   QStringLiteral("O código %1 foi usado por outra estação enquanto este cadastro estava "
                                                  "aberto. Nada foi gravado.\nO novo código proposto é %2; confirme "
                                                  "novamente.")
                                       .arg(codigo)
                                       .arg(CodMaquina),
                                   MsgIcon::Information);
                return false;
            }
        }
        services().message(this, QStringLiteral("Não foi possível gravar o veículo. Nada foi gravado.\n%1").arg(e.message()),
                           MsgIcon::Error);
        return false;
    }
    return true;
}

void TFCadMaquina::SBCancelarClick()
{
    fechar();
}

void TFCadMaquina::fechar()
{
    done(MaquinaGravada ? QDialog::Accepted : QDialog::Rejected);
}

void TFCadMaquina::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TFCadMaquina::FormClose()
{
    // The pending insert or edit is dropped: nothing has been written for it.
    m_estado = Estado::Fechado;
    ADOQMaquina.close();
}

void TFCadMaquina::falha(const QString &texto, const QString &detalhe)
{
    services().message(this, detalhe.isEmpty() ? texto : texto + QLatin1Char('\n') + detalhe, MsgIcon::Error);
}

// ---------------------------------------------------------------------------------------------
// Brands, models and colours registered on the spot

void TFCadMaquina::cadastrarNaLista(const QString &tipo, Query &lista, QComboBox *caixa)
{
    const std::unique_ptr<TFCadGeral> dialogo = std::make_unique<TFCadGeral>(this);
    TipoCadastro = tipo;
    if (tipo == QLatin1String("COR"))
        TituloCadastro = QStringLiteral("Cor");
    services().execDialog(dialogo.get());
    if (!CadastroGravado)
        return;
    const int codigo = CodigoCadastro;
    try {
        if (&lista == &ADOQMarca)
            carregarLista(ADOQMarca, DBLMarca, QStringLiteral("Select MARCAS, MARDES From MAQMARCA Order by MARDES"),
                          QStringLiteral("MARCAS"), QStringLiteral("MARDES"), true);
        else if (&lista == &ADOQModelo)
            carregarLista(ADOQModelo, DBLModelo, QStringLiteral("Select MAQMOD, MODDES From MODELOS Order by MODDES"),
                          QStringLiteral("MAQMOD"), QStringLiteral("MODDES"), true);
        else
            carregarLista(ADOQCor, DBLCor, QStringLiteral("Select MAQCOR, CORDES From MAQCOR Order by CORDES"),
                          QStringLiteral("MAQCOR"), QStringLiteral("CORDES"), true);
    } catch (const DbError &e) {
        falha(QStringLiteral("O cadastro foi gravado, mas a lista não pôde ser lida novamente."), e.message());
        return;
    }
    selecionar(caixa, qlonglong(codigo));
    const QString coluna = caixa == DBLMarca ? QStringLiteral("MARCAS")
                           : caixa == DBLModelo ? QStringLiteral("MAQMOD")
                                                : QStringLiteral("MAQCOR");
    if (m_estado == Estado::Incluindo || m_estado == Estado::Alterando)
        m_atual[coluna] = qlonglong(codigo);
}

void TFCadMaquina::DBLMarcaKeyPress(QChar key)
{
    if (key.unicode() == 13)
        cadastrarNaLista(QStringLiteral("MARC"), ADOQMarca, DBLMarca);
}

void TFCadMaquina::DBLModeloKeyPress(QChar key)
{
    if (key.unicode() == 13)
        cadastrarNaLista(QStringLiteral("MOD"), ADOQModelo, DBLModelo);
}

void TFCadMaquina::DBLCorKeyPress(QChar key)
{
    if (key.unicode() == 13)
        cadastrarNaLista(QStringLiteral("COR"), ADOQCor, DBLCor);
}

bool TFCadMaquina::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            const QChar enter(13);
            if (watched == DBLMarca)
                DBLMarcaKeyPress(enter);
            else if (watched == DBLModelo)
                DBLModeloKeyPress(enter);
            else if (watched == DBLCor)
                DBLCorKeyPress(enter);
            else
                return QDialog::eventFilter(watched, event);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Aggregated assets and history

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
    const qlonglong codigo = m_atual.value(QStringLiteral("MAQCOD")).toLongLong();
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
    const qlonglong codigo = m_atual.value(QStringLiteral("MAQCOD")).toLongLong();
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
    const qlonglong codigo = m_atual.value(QStringLiteral("MAQCOD")).toLongLong();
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
