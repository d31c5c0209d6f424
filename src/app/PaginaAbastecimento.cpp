#include "app/PaginaAbastecimento.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "Padrao/Imagens.h"
#include "Padrao/UDM1.h"
#include "app/Principal.h"
#include "platform/ui/CurrencyEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/SqlRowModel.h"

using frota::ui::CurrencyEdit;
using frota::ui::DateBox;

namespace {

QToolButton *botaoBarra(QToolBar *barra, const QString &nome, const QIcon &icone)
{
    auto *b = new QToolButton(barra);
    b->setObjectName(nome);
    b->setText(QStringLiteral("New Button"));
    b->setToolTip(QStringLiteral("New Button"));
    b->setIcon(icone);
    b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    b->setAutoRaise(true);
    barra->addWidget(b);
    return b;
}

QComboBox *caixaLista(QWidget *pai, const QString &nome)
{
    // Drop-down list that takes only its listed items; no item chosen means empty.
    auto *c = new QComboBox(pai);
    c->setObjectName(nome);
    c->setEditable(false);
    c->setMinimumContentsLength(20);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return c;
}

CurrencyEdit *caixaNumero(QWidget *pai, const QString &nome, int decimais, const QString &mascara,
                          bool somenteLeitura)
{
    auto *e = new CurrencyEdit(decimais, mascara, pai);
    e->setObjectName(nome);
    if (somenteLeitura) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    return e;
}

// Replaces the items of a look-up box by the first column of the statement's rows. An item
// already chosen stays chosen when the new list still holds it (the vehicle box is filled again
// after a vehicle was saved, possibly while an entry is open in the panel).
void preencherCaixa(QComboBox *caixa, const QString &sql)
{
    frota::db::DisconnectGuard desligar(DM1->ADOCExecut);
    frota::db::Query &q = DM1->ADOQExecut;
    q.clear();
    q.add(sql);
    q.open();
    QStringList itens;
    for (; !q.eof(); q.next())
        itens << q.field(0).asString();
    const QString escolhido = caixa->currentIndex() >= 0 ? caixa->currentText() : QString();
    caixa->clear();
    caixa->addItems(itens);
    caixa->setCurrentIndex(escolhido.isEmpty() ? -1 : caixa->findText(escolhido, Qt::MatchExactly));
}

} // namespace

TPaginaAbastecimento::TPaginaAbastecimento(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PaginaAbastecimento"));
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(4, 4, 4, 4);
    raiz->setSpacing(4);

    // Bar.
    dxBarManager1Bar2 = new QToolBar(this);
    dxBarManager1Bar2->setObjectName(QStringLiteral("dxBarManager1Bar2"));
    dxBarManager1Bar2->setIconSize(QSize(16, 16));
    dxBarButton1 = botaoBarra(dxBarManager1Bar2, QStringLiteral("dxBarButton1"),
                              ImageList16().icon(0));
    dxBarButton2 = botaoBarra(dxBarManager1Bar2, QStringLiteral("dxBarButton2"),
                              ImageList16().icon(1));
    dxBarButton3 = botaoBarra(dxBarManager1Bar2, QStringLiteral("dxBarButton3"),
                              ImageList16().icon(2));
    dxBarButton4 = botaoBarra(dxBarManager1Bar2, QStringLiteral("dxBarButton4"),
                              ImageList16().icon(3));
    dxBarButton5 = botaoBarra(dxBarManager1Bar2, QStringLiteral("dxBarButton5"),
                              ImageList16().icon(32));
    dxBarButton6 = botaoBarra(dxBarManager1Bar2, QStringLiteral("dxBarButton6"),
                              ImageList16().icon(33));
    raiz->addWidget(dxBarManager1Bar2);

    // Entry panel.
    dxLayoutControl1 = new QGroupBox(QStringLiteral("Controle de Abastecimento"), this);
    dxLayoutControl1->setObjectName(QStringLiteral("dxLayoutControl1"));
    auto *painel = new QGridLayout(dxLayoutControl1);
    auto rotulo = [this](const QString &t) { return new QLabel(t, dxLayoutControl1); };

    cxDateEdit3 = new DateBox(dxLayoutControl1);
    cxDateEdit3->setObjectName(QStringLiteral("cxDateEdit3"));
    cxComboBox1 = caixaLista(dxLayoutControl1, QStringLiteral("cxComboBox1"));
    cxComboBox2 = caixaLista(dxLayoutControl1, QStringLiteral("cxComboBox2"));
    cxComboBox3 = caixaLista(dxLayoutControl1, QStringLiteral("cxComboBox3"));
    cxCurrencyEdit1 = caixaNumero(dxLayoutControl1, QStringLiteral("cxCurrencyEdit1"), 3, QStringLiteral("0.000;-0.000"), false);
    cxCurrencyEdit2 = caixaNumero(dxLayoutControl1, QStringLiteral("cxCurrencyEdit2"), 3, QStringLiteral("0.000;-0.000"), false);
    cxCurrencyEdit3 = caixaNumero(dxLayoutControl1, QStringLiteral("cxCurrencyEdit3"), 2, QStringLiteral("0.00;-0.00"), true);
    QFont negrito = cxCurrencyEdit3->font();
    negrito.setBold(true);
    cxCurrencyEdit3->setFont(negrito);
    cxCurrencyEdit4 = caixaNumero(dxLayoutControl1, QStringLiteral("cxCurrencyEdit4"), 1, QStringLiteral("0.0;-0.0"), false);
    cxCurrencyEdit5 = caixaNumero(dxLayoutControl1, QStringLiteral("cxCurrencyEdit5"), 1, QStringLiteral("0.0;-0.0"), true);
    cxTextEdit1 = new QLineEdit(dxLayoutControl1);
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    cxTextEdit1->setReadOnly(true);
    cxTextEdit1->setFocusPolicy(Qt::NoFocus);
    cxComboBox4 = caixaLista(dxLayoutControl1, QStringLiteral("cxComboBox4"));
    cxButton1 = new QPushButton(QStringLiteral("Confirmar"), dxLayoutControl1);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton2 = new QPushButton(QStringLiteral("Cancelar"), dxLayoutControl1);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));

    int linha = 0;
    painel->addWidget(rotulo(QStringLiteral("Data do Abastecimento")), linha, 0);
    painel->addWidget(cxDateEdit3, linha++, 1);
    painel->addWidget(rotulo(QStringLiteral("Veiculo")), linha, 0);
    painel->addWidget(cxComboBox1, linha++, 1, 1, 5);
    painel->addWidget(rotulo(QStringLiteral("Fornecedor")), linha, 0);
    painel->addWidget(cxComboBox2, linha++, 1, 1, 5);
    painel->addWidget(rotulo(QStringLiteral("Combustivel")), linha, 0);
    painel->addWidget(cxComboBox3, linha++, 1, 1, 5);
    painel->addWidget(rotulo(QStringLiteral("Quant.")), linha, 0);
    painel->addWidget(cxCurrencyEdit1, linha, 1);
    painel->addWidget(rotulo(QStringLiteral("Vlr. Unit.")), linha, 2);
    painel->addWidget(cxCurrencyEdit2, linha, 3);
    painel->addWidget(rotulo(QStringLiteral("Vlr. Total")), linha, 4);
    painel->addWidget(cxCurrencyEdit3, linha++, 5);
    painel->addWidget(rotulo(QStringLiteral("Odometro")), linha, 0);
    painel->addWidget(cxCurrencyEdit4, linha, 1);
    painel->addWidget(rotulo(QStringLiteral("Ultima leitura")), linha, 2);
    painel->addWidget(cxCurrencyEdit5, linha, 3);
    painel->addWidget(rotulo(QStringLiteral("Média")), linha, 4);
    painel->addWidget(cxTextEdit1, linha++, 5);
    painel->addWidget(rotulo(QStringLiteral("Forma de Pagto")), linha, 0);
    painel->addWidget(cxComboBox4, linha++, 1, 1, 5);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(cxButton1);
    botoes->addWidget(cxButton2);
    painel->addLayout(botoes, linha, 0, 1, 6);
    painel->setColumnStretch(5, 1);
    raiz->addWidget(dxLayoutControl1);

    QWidget::setTabOrder(cxDateEdit3, cxComboBox1);
    QWidget::setTabOrder(cxComboBox1, cxComboBox2);
    QWidget::setTabOrder(cxComboBox2, cxComboBox3);
    QWidget::setTabOrder(cxComboBox3, cxCurrencyEdit1);
    QWidget::setTabOrder(cxCurrencyEdit1, cxCurrencyEdit2);
    QWidget::setTabOrder(cxCurrencyEdit2, cxCurrencyEdit4);
    QWidget::setTabOrder(cxCurrencyEdit4, cxComboBox4);
    QWidget::setTabOrder(cxComboBox4, cxButton1);
    QWidget::setTabOrder(cxButton1, cxButton2);

    // Filter area.
    dxLayoutControl2 = new QWidget(this);
    dxLayoutControl2->setObjectName(QStringLiteral("dxLayoutControl2"));
    auto *filtro = new QHBoxLayout(dxLayoutControl2);
    filtro->setContentsMargins(0, 0, 0, 0);
    cxDateEdit1 = new DateBox(dxLayoutControl2);
    cxDateEdit1->setObjectName(QStringLiteral("cxDateEdit1"));
    cxDateEdit1->setMaximumWidth(140);
    cxDateEdit2 = new DateBox(dxLayoutControl2);
    cxDateEdit2->setObjectName(QStringLiteral("cxDateEdit2"));
    cxDateEdit2->setMaximumWidth(140);
    cxButtonEdit1 = new QLineEdit(dxLayoutControl2);
    cxButtonEdit1->setObjectName(QStringLiteral("cxButtonEdit1"));
    cxButtonEdit1Botao = cxButtonEdit1->addAction(
        ImageList16().icon(4),
        QLineEdit::TrailingPosition);
    cxButtonEdit1Botao->setObjectName(QStringLiteral("cxButtonEdit1Botao"));
    filtro->addWidget(new QLabel(QStringLiteral("De"), dxLayoutControl2));
    filtro->addWidget(cxDateEdit1);
    filtro->addWidget(new QLabel(QStringLiteral("ate"), dxLayoutControl2));
    filtro->addWidget(cxDateEdit2);
    filtro->addWidget(new QLabel(QStringLiteral("Veiculo - Combustivel"), dxLayoutControl2));
    filtro->addWidget(cxButtonEdit1, 1);
    raiz->addWidget(dxLayoutControl2);

    // List.
    cxGrid1 = new frota::ui::DataGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setEmptyText(QStringLiteral("Nenhum Abastecimento encontrado"));
    cxGrid1->setFooterVisible(true);
    raiz->addWidget(cxGrid1, 1);
    montarLista();

    dxLayoutControl1->hide();
    ligarEventos();
}

void TPaginaAbastecimento::CarregarCombustiveis()
{
    preencherCaixa(cxComboBox3,
                   QStringLiteral("Select DESLAN From TIPO_LANC_VEICULO Where MODALI='C' Order by DESLAN"));
    CombustiveisCarregados = true;
}

void TPaginaAbastecimento::CarregarVeiculos()
{
    const QString veiculo = DM1->ADOCExecut.dialect().concat({QStringLiteral("PLACA"), QStringLiteral("' - '"),
                                                              QStringLiteral("COALESCE(MAQDES,'')")});
    preencherCaixa(cxComboBox1, QStringLiteral("Select %1 AS VEICULO From MAQUINAS Where STATUS=1 Order by PLACA")
                                    .arg(veiculo));
    VeiculosCarregados = true;
}

void TPaginaAbastecimento::CarregarFornecedores()
{
    preencherCaixa(cxComboBox2,
                   QStringLiteral("select CLIENOME from CLIENTE WHERE TIPCAD=2 AND CLIESITUACAO='L'"));
    FornecedoresCarregados = true;
}

void TPaginaAbastecimento::CarregarFormasPagto()
{
    preencherCaixa(cxComboBox4, QStringLiteral("Select FORMPAGTIPO From FORMA_PAGTO Order by FORMPAGTIPO"));
    FormasPagtoCarregadas = true;
}

void TPaginaAbastecimento::setPaginaTravada(bool travada)
{
    EmEdicao = travada;
    dxLayoutControl1->setVisible(travada);
    dxLayoutControl2->setEnabled(!travada);
    cxGrid1->setEnabled(!travada);
    for (QToolButton *b : {dxBarButton1, dxBarButton2, dxBarButton3, dxBarButton4, dxBarButton5, dxBarButton6})
        b->setEnabled(!travada);
    emit edicaoAlterada(travada);
}

void TPaginaAbastecimento::IniciarEdicao()
{
    setPaginaTravada(true);
}

void TPaginaAbastecimento::FinalizarEdicao()
{
    setPaginaTravada(false);
}

void TPaginaAbastecimento::PrepararListagem()
{
    // Disconnects (closing the list) and follows the main connection's settings.
    ADOQAbastecimento->close();
    ADOCListagem.setDescription(DM1->ADOConnection1.description());
}

bool TPaginaAbastecimento::ListaAberta() const
{
    return ADOQAbastecimento->isOpen();
}
