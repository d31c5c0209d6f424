// The vehicle register's controls: the header, the pages, the status bar; how the record is
// shown in the boxes and read back from them.

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "Padrao/ContextoLogin.h"
#include "Padrao/Imagens.h"
#include "Padrao/UDM1.h"
#include "core/Currency.h"
#include "core/Formats.h"
#include "fleet/ControlesFrota.h"
#include "fleet/UCadMaquina.h"
#include "platform/ui/CurrencyEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/MemoryRowModel.h"
#include "platform/ui/SqlRowModel.h"
#include "platform/ui/WindowLayout.h"

using frota::Currency;
using frota::fleet::CampoMaquina;
using frota::fleet::coluna;
using frota::ui::addCaptionedBox;
using frota::ui::CaptionAt;

namespace {

// The window's client area.
constexpr int LarguraJanela = 661;
constexpr int AlturaJanela = 518;

// A caption above its box, as the layout control shows them.
const frota::ui::CaptionLayout Acima{.at = CaptionAt::Above, .spacing = 1};

// A look-up box taking the width its row leaves, so that names such as "Mercedes-Benz" or
// "Em manutenção" show whole.
QComboBox *lookup(QWidget *parent, const QString &nome)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(nome);
    c->setEditable(false);
    c->setMinimumWidth(98);
    c->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    frota::ui::searchAsTyped(c);
    return c;
}

// A group box's grid, tight enough for the record page to keep the window's size.
void grade(QGridLayout *g)
{
    g->setContentsMargins(2, 2, 2, 3);
    g->setHorizontalSpacing(3);
    g->setVerticalSpacing(2);
}

QLineEdit *texto(QWidget *parent, const QString &nome, int tamanho)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(nome);
    e->setMaxLength(tamanho);
    return e;
}

frota::ui::CurrencyEdit *numero(QWidget *parent, const QString &nome)
{
    auto *e = new frota::ui::CurrencyEdit(2, QStringLiteral("#,##0.00"), parent);
    e->setObjectName(nome);
    return e;
}

frota::ui::DateBox *caixaData(QWidget *parent, const QString &nome)
{
    auto *d = new frota::ui::DateBox(parent);
    d->setObjectName(nome);
    return d;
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

// The key chosen in a look-up box; nothing when the box shows none of its items.
std::optional<qlonglong> chaveEscolhida(const QComboBox *caixa)
{
    if (caixa->currentIndex() < 0)
        return std::nullopt;
    return caixa->currentData().toLongLong();
}

frota::fleet::Digitado<QDate> dataDigitada(const frota::ui::DateBox *caixa)
{
    return {caixa->isEmpty(), caixa->date()};
}

frota::fleet::Digitado<Currency> numeroDigitado(const frota::ui::CurrencyEdit *caixa)
{
    return {caixa->isEmpty(), caixa->value()};
}

} // namespace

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
    resize(LarguraJanela, AlturaJanela);

    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    montarCabecalho();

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
    frota::ui::fitTabCaptions(cxPageControl1, LarguraJanela);
    raiz->addWidget(cxPageControl1, 1);

    montarPaginaRegistro();
    montarPaginaAgregados();
    montarHistorico();

    auto *obs = new QVBoxLayout(cxTabSheet6);
    DBMObservacao = new QPlainTextEdit(cxTabSheet6);
    DBMObservacao->setObjectName(QStringLiteral("DBMObservacao"));
    obs->addWidget(DBMObservacao);

    montarRodape();

    ADOCListagem.setDescription(DM1->ADOConnection1.description());
    ligarEventos();
}

TFCadMaquina::~TFCadMaquina()
{
    // The lists let their statements go before their connection is closed.
    for (frota::ui::SqlRowModel *lista : {ADOQAgregados, ADOQEntra, ADOQMaqSaida})
        lista->close();
    if (FCadMaquina == this)
        FCadMaquina = nullptr;
}

void TFCadMaquina::montarCabecalho()
{
    auto *cabecalho = new QWidget(this);
    auto *botoes = new QHBoxLayout(cabecalho);
    botoes->setContentsMargins(4, 2, 4, 2);
    SBGravar = frota::ui::pictureButton(cabecalho, QStringLiteral("SBGravar"), ImageList24().icon(5),
                                        QStringLiteral("Confirmar"), frota::fleet::botaoCabecalho());
    SBCancelar = frota::ui::pictureButton(cabecalho, QStringLiteral("SBCancelar"), ImageList24().icon(31),
                                          QStringLiteral("Cancelar"), frota::fleet::botaoCabecalho());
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
    layout()->addWidget(cabecalho);
}

void TFCadMaquina::montarPaginaRegistro()
{
    auto *pagina = new QVBoxLayout(cxTabSheet1);
    pagina->setSpacing(3);
    pagina->setContentsMargins(3, 3, 3, 3);

    DBECodigo = texto(cxTabSheet1, QStringLiteral("DBECodigo"), 10);
    DBECodigo->setReadOnly(true);
    DBEPlaca = texto(cxTabSheet1, QStringLiteral("DBEPlaca"), 10);
    DBEAno = texto(cxTabSheet1, QStringLiteral("DBEAno"), 6);
    DBEVencGarantia = caixaData(cxTabSheet1, QStringLiteral("DBEVencGarantia"));
    auto *linha1 = new QHBoxLayout;
    linha1->addWidget(frota::ui::captionedBox(cxTabSheet1, QStringLiteral("Código :"), DBECodigo, Acima));
    linha1->addWidget(frota::ui::captionedBox(cxTabSheet1, QStringLiteral("Placa :"), DBEPlaca, Acima));
    linha1->addWidget(frota::ui::captionedBox(cxTabSheet1, QStringLiteral("Ano"), DBEAno, Acima));
    linha1->addWidget(frota::ui::captionedBox(cxTabSheet1, QStringLiteral("Vencimento Garantia :"), DBEVencGarantia, Acima));
    pagina->addLayout(linha1);

    DBEMotor = texto(cxTabSheet1, QStringLiteral("DBEMotor"), 15);
    DBEChassi = texto(cxTabSheet1, QStringLiteral("DBEChassi"), 30);
    auto *linha2 = new QHBoxLayout;
    linha2->addWidget(frota::ui::captionedBox(cxTabSheet1, QStringLiteral("Nº Motor :"), DBEMotor, Acima), 1);
    linha2->addWidget(frota::ui::captionedBox(cxTabSheet1, QStringLiteral("Chassi :"), DBEChassi, Acima), 2);
    pagina->addLayout(linha2);

    DBEDescricao = texto(cxTabSheet1, QStringLiteral("DBEDescricao"), 40);
    pagina->addWidget(frota::ui::captionedBox(cxTabSheet1, QStringLiteral("Descrição :"), DBEDescricao, Acima));

    auto *linha4 = new QHBoxLayout;
    linha4->setSpacing(2);
    auto *caracteristicas = new QGroupBox(QStringLiteral("Caracteristicas:"), cxTabSheet1);
    auto *gc = new QGridLayout(caracteristicas);
    grade(gc);
    DBLTipo = lookup(caracteristicas, QStringLiteral("DBLTipo"));
    DBLModelo = lookup(caracteristicas, QStringLiteral("DBLModelo"));
    DBLMarca = lookup(caracteristicas, QStringLiteral("DBLMarca"));
    DBLCor = lookup(caracteristicas, QStringLiteral("DBLCor"));
    DBLStatus = lookup(caracteristicas, QStringLiteral("DBLStatus"));
    addCaptionedBox(gc, 0, 0, QStringLiteral("Tipo :"), DBLTipo);
    addCaptionedBox(gc, 1, 0, QStringLiteral("Modelo :"), DBLModelo);
    addCaptionedBox(gc, 2, 0, QStringLiteral("Marca :"), DBLMarca);
    addCaptionedBox(gc, 3, 0, QStringLiteral("Cor :"), DBLCor);
    addCaptionedBox(gc, 4, 0, QStringLiteral("Status :"), DBLStatus);
    // Enter in these boxes is the only way to register a model, a brand or a colour: an empty box
    // (no item chosen, or an empty list on a new installation) says so.
    for (QComboBox *c : {DBLModelo, DBLMarca, DBLCor})
        c->setPlaceholderText(QStringLiteral("Tecle Enter para incluir"));
    linha4->addWidget(caracteristicas, 1);

    auto *valor = new QGroupBox(QStringLiteral("Valor:"), cxTabSheet1);
    auto *gv = new QGridLayout(valor);
    grade(gv);
    DBEDataCompra = caixaData(valor, QStringLiteral("DBEDataCompra"));
    DBEOdometroCompra = numero(valor, QStringLiteral("DBEOdometroCompra"));
    DBEValorCompra = numero(valor, QStringLiteral("DBEValorCompra"));
    DBEDepreciacao = numero(valor, QStringLiteral("DBEDepreciacao"));
    DBEDataVenda = caixaData(valor, QStringLiteral("DBEDataVenda"));
    DBEOdometroVenda = numero(valor, QStringLiteral("DBEOdometroVenda"));
    DBEValorVenda = numero(valor, QStringLiteral("DBEValorVenda"));
    DBEValorDepreciacao = numero(valor, QStringLiteral("DBEValorDepreciacao"));
    // Captions above their boxes: the values keep to two narrow columns, and the look-ups
    // beside them get the room for their longer names.
    for (QLabel *legenda : {
             addCaptionedBox(gv, 0, 0, QStringLiteral("Data Compra:"), DBEDataCompra, CaptionAt::Above),
             addCaptionedBox(gv, 2, 0, QStringLiteral("Odometro Compra:"), DBEOdometroCompra, CaptionAt::Above),
             addCaptionedBox(gv, 4, 0, QStringLiteral("Vlr. Compra:"), DBEValorCompra, CaptionAt::Above),
             addCaptionedBox(gv, 6, 0, QStringLiteral("Depreciação a.a:"), DBEDepreciacao, CaptionAt::Above),
             addCaptionedBox(gv, 0, 1, QStringLiteral("Data Venda:"), DBEDataVenda, CaptionAt::Above),
             addCaptionedBox(gv, 2, 1, QStringLiteral("Odometro Venda:"), DBEOdometroVenda, CaptionAt::Above),
             addCaptionedBox(gv, 4, 1, QStringLiteral("Vlr. Venda:"), DBEValorVenda, CaptionAt::Above),
             addCaptionedBox(gv, 6, 1, QStringLiteral("Vlr. Depreciação:"), DBEValorDepreciacao, CaptionAt::Above)})
        legenda->setFixedHeight(legenda->fontMetrics().height());
    gv->setVerticalSpacing(0);
    gv->setContentsMargins(2, 0, 2, 0);
    for (QWidget *caixa : std::initializer_list<QWidget *>{DBEOdometroCompra, DBEValorCompra, DBEDepreciacao,
                                                           DBEOdometroVenda, DBEValorVenda, DBEValorDepreciacao})
        caixa->setMinimumWidth(86);
    // The values keep to their least width; the look-ups beside them take the rest.
    valor->setMaximumWidth(valor->minimumSizeHint().width());
    linha4->addWidget(valor, 0);
    pagina->addLayout(linha4);

    auto *linha5 = new QHBoxLayout;
    auto *odometro = new QGroupBox(QStringLiteral("Odômetro"), cxTabSheet1);
    auto *go = new QHBoxLayout(odometro);
    DBCOdometro = new QCheckBox(QStringLiteral("Odômetro"), odometro);
    DBCOdometro->setObjectName(QStringLiteral("DBCOdometro"));
    DBEOdometro = numero(odometro, QStringLiteral("DBEOdometro"));
    DBEOdometro->setMinimumWidth(90);
    DBCBMedida = new QComboBox(odometro);
    DBCBMedida->setObjectName(QStringLiteral("DBCBMedida"));
    DBCBMedida->addItems({QStringLiteral("km"), QStringLiteral("milhas"), QStringLiteral("Horas")});
    frota::ui::searchAsTyped(DBCBMedida);
    go->addWidget(DBCOdometro);
    addCaptionedBox(go, QStringLiteral("Odômetro :"), DBEOdometro);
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
    linha6->addWidget(frota::ui::captionedBox(cxTabSheet1, QStringLiteral("Centro de Custo"), DBECentroCusto, Acima));
    linha6->addWidget(frota::ui::captionedBox(cxTabSheet1, QString(), DBLCentroCusto, Acima), 1);
    pagina->addLayout(linha6);
    pagina->addStretch(1);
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
    cxDateEdit1 = caixaData(cxTabSheet2, QStringLiteral("cxDateEdit1"));
    cxDateEdit2 = caixaData(cxTabSheet2, QStringLiteral("cxDateEdit2"));
    cxButton1 = frota::ui::pictureButton(cxTabSheet2, QStringLiteral("cxButton1"), ImageList24().icon(4),
                                         QStringLiteral("Pesquisar"), {.autoRaise = false});
    addCaptionedBox(filtro, QStringLiteral("Status :"), cxComboBox1);
    addCaptionedBox(filtro, QStringLiteral("De :"), cxDateEdit1);
    addCaptionedBox(filtro, QStringLiteral("ate"), cxDateEdit2);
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
                     coluna(QStringLiteral("EMPFANTASIA"), QStringLiteral("Empresa"), 160),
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
                     coluna(QStringLiteral("EMPFANTASIA"), QStringLiteral("Empresa"), 160),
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

void TFCadMaquina::montarRodape()
{
    dxStatusBar1 = new QStatusBar(this);
    dxStatusBar1->setObjectName(QStringLiteral("dxStatusBar1"));
    dxStatusBar1->setSizeGripEnabled(false);
    const int larguras[] = {90, 120, 150, 100, 0};
    for (int largura : larguras) {
        auto *painel = new QLabel(dxStatusBar1);
        // Each panel framed on its own, its text clear of the frame: neighbours never run together.
        painel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        painel->setMargin(1);
        painel->setIndent(3);
        // A panel is at least its width and grows with its text, so that a date or a user name
        // is never cut (a date cut to "15/03/20" would read as another year).
        if (largura > 0)
            painel->setMinimumWidth(largura);
        dxStatusBar1->addWidget(painel, largura > 0 ? 0 : 1);
        Panels.push_back(painel);
    }
    layout()->addWidget(dxStatusBar1);
}

void TFCadMaquina::ligarEventos()
{
    connect(SBGravar, &QToolButton::clicked, this, &TFCadMaquina::SBGravarClick);
    connect(SBCancelar, &QToolButton::clicked, this, &TFCadMaquina::SBCancelarClick);
    connect(SBIncluir, &QToolButton::clicked, this, &TFCadMaquina::SBIncluirClick);
    connect(SBAlterar, &QToolButton::clicked, this, &TFCadMaquina::SBAlterarClick);
    connect(SBVisual, &QToolButton::clicked, this, &TFCadMaquina::SBVisualClick);
    connect(cxPageControl1, &QTabWidget::currentChanged, this, &TFCadMaquina::aoMudarPagina);
    connect(cxPageControl2, &QTabWidget::currentChanged, this, &TFCadMaquina::aoMudarSubPagina);
    connect(cxButton1, &QToolButton::clicked, this, &TFCadMaquina::cxButton1Click);

    // Enter in the brand, model or colour box registers a new one.
    const QChar enter(13);
    frota::ui::onEnter(DBLMarca, [this, enter] { DBLMarcaKeyPress(enter); });
    frota::ui::onEnter(DBLModelo, [this, enter] { DBLModeloKeyPress(enter); });
    frota::ui::onEnter(DBLCor, [this, enter] { DBLCorKeyPress(enter); });

    // The code box and the look-up show the same column: a typed code shows its name, a chosen
    // name its code.
    connect(DBECentroCusto, &QLineEdit::textChanged, this, [this] { sincronizarCentroCusto(); });
    connect(DBLCentroCusto, qOverload<int>(&QComboBox::activated), this, [this](int i) {
        if (i >= 0)
            DBECentroCusto->setText(DBLCentroCusto->itemData(i).toString());
    });
}

// ---------------------------------------------------------------------------------------------
// The record in the boxes

void TFCadMaquina::registroHabilitado(bool habilitado)
{
    cxTabSheet1->setEnabled(habilitado);
    DBMObservacao->setReadOnly(!habilitado);
}

void TFCadMaquina::paginaHistoricoVisivel(bool visivel)
{
    cxPageControl1->setTabVisible(cxPageControl1->indexOf(cxTabSheet3), visivel);
}

void TFCadMaquina::statusInicial(const QString &operacao)
{
    for (QLabel *p : Panels)
        p->clear();
    Panels[0]->setText(operacao);
    Panels[1]->setText(QStringLiteral("Codigo : ") + CodMaquina);
    const QDate alteracao = m_registro.valor(QStringLiteral("DATALT")).toDate();
    if (alteracao.isValid() && alteracao != frota::fleet::DataNuncaAlterado())
        Panels[2]->setText(QStringLiteral("Data Alteração : ") + frota::DateToStr(alteracao));
    else
        Panels[2]->setText(QStringLiteral("Data Cadastro : ")
                           + frota::DateToStr(m_registro.valor(QStringLiteral("DATCAD")).toDate()));
    Panels[3]->setText(NomeUsuario);
}

void TFCadMaquina::mostrarRegistro()
{
    const auto txt = [this](const char *c) { return m_registro.valor(QLatin1String(c)).toString(); };
    const auto dinheiro = [this](frota::ui::CurrencyEdit *caixa, const char *c) {
        const QVariant v = m_registro.valor(QLatin1String(c));
        if (v.isNull() || !v.isValid())
            caixa->clear();
        else
            caixa->setValue(v.value<Currency>());
    };
    const auto data = [this](frota::ui::DateBox *caixa, const char *c) {
        caixa->setDate(m_registro.valor(QLatin1String(c)).toDate());
    };

    DBECodigo->setText(txt("MAQCOD"));
    mostrarTexto(DBEPlaca, txt("PLACA"), 10);
    DBEAno->setText(txt("MAQANO"));
    data(DBEVencGarantia, "VENCGA");
    mostrarTexto(DBEMotor, txt("MOTOR"), 15);
    mostrarTexto(DBEChassi, txt("CHASSI"), 30);
    mostrarTexto(DBEDescricao, txt("MAQDES"), 40);
    selecionar(DBLTipo, m_registro.valor(QStringLiteral("MAQTIP")));
    selecionar(DBLModelo, m_registro.valor(QStringLiteral("MAQMOD")));
    selecionar(DBLMarca, m_registro.valor(QStringLiteral("MARCAS")));
    selecionar(DBLCor, m_registro.valor(QStringLiteral("MAQCOR")));
    selecionar(DBLStatus, m_registro.valor(QStringLiteral("STATUS")));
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
    const int situacao = frota::fleet::PosicaoSituacao(txt("SITUAC"));
    for (size_t i = 0; i < DBRGImobilizadoItens.size(); ++i) {
        QRadioButton *r = DBRGImobilizadoItens[i];
        r->setAutoExclusive(false);
        r->setChecked(int(i) == situacao);
        r->setAutoExclusive(true);
    }
    mostrarTexto(DBECentroCusto, txt("CONTCENCUS"), 5);
    sincronizarCentroCusto();
    DBMObservacao->setPlainText(txt("MAQOBS"));
}

frota::fleet::DigitacaoMaquina TFCadMaquina::digitacao() const
{
    frota::fleet::DigitacaoMaquina d;
    d.placa = DBEPlaca->text();
    d.ano = DBEAno->text();
    d.motor = DBEMotor->text();
    d.chassi = DBEChassi->text();
    d.descricao = DBEDescricao->text();
    d.vencGarantia = dataDigitada(DBEVencGarantia);
    d.dataCompra = dataDigitada(DBEDataCompra);
    d.dataVenda = dataDigitada(DBEDataVenda);
    d.odometroCompra = numeroDigitado(DBEOdometroCompra);
    d.valorCompra = numeroDigitado(DBEValorCompra);
    d.depreciacao = numeroDigitado(DBEDepreciacao);
    d.odometroVenda = numeroDigitado(DBEOdometroVenda);
    d.valorVenda = numeroDigitado(DBEValorVenda);
    d.valorDepreciacao = numeroDigitado(DBEValorDepreciacao);
    d.odometro = numeroDigitado(DBEOdometro);
    d.tipo = chaveEscolhida(DBLTipo);
    d.modelo = chaveEscolhida(DBLModelo);
    d.marca = chaveEscolhida(DBLMarca);
    d.cor = chaveEscolhida(DBLCor);
    d.status = chaveEscolhida(DBLStatus);
    d.comOdometro = DBCOdometro->isChecked();
    if (DBCBMedida->currentIndex() >= 0)
        d.medida = DBCBMedida->currentText();
    for (size_t i = 0; i < DBRGImobilizadoItens.size(); ++i)
        if (DBRGImobilizadoItens[i]->isChecked())
            d.situacao = int(i);
    d.centroCusto = DBECentroCusto->text();
    d.observacao = DBMObservacao->toPlainText();
    return d;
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

QWidget *TFCadMaquina::caixa(CampoMaquina campo) const
{
    switch (campo) {
    case CampoMaquina::Tipo: return DBLTipo;
    case CampoMaquina::Modelo: return DBLModelo;
    case CampoMaquina::Marca: return DBLMarca;
    case CampoMaquina::Cor: return DBLCor;
    case CampoMaquina::Status: return DBLStatus;
    case CampoMaquina::CentroCusto: return DBLCentroCusto;
    case CampoMaquina::Ano: return DBEAno;
    case CampoMaquina::VencGarantia: return DBEVencGarantia;
    case CampoMaquina::DataCompra: return DBEDataCompra;
    case CampoMaquina::DataVenda: return DBEDataVenda;
    case CampoMaquina::OdometroCompra: return DBEOdometroCompra;
    case CampoMaquina::ValorCompra: return DBEValorCompra;
    case CampoMaquina::Depreciacao: return DBEDepreciacao;
    case CampoMaquina::OdometroVenda: return DBEOdometroVenda;
    case CampoMaquina::ValorVenda: return DBEValorVenda;
    case CampoMaquina::ValorDepreciacao: return DBEValorDepreciacao;
    case CampoMaquina::Odometro: return DBEOdometro;
    }
    return DBEPlaca;
}
