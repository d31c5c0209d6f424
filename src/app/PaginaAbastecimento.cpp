/*
 * Builds the fuel page's widgets from top to bottom: the bar of picture-only buttons, the entry
 * panel, the filter row and the list grid. It then hides the panel and wires the events. The four
 * look-up loaders refill their drop-down boxes through preencherCaixa, which runs each statement
 * on the shared DM1->ADOQExecut query and keeps a choice that is still listed. setPaginaTravada,
 * called by IniciarEdicao and FinalizarEdicao, moves the page between browsing and editing: it
 * sets EmEdicao, shows or hides the panel, disables or enables everything else and emits
 * edicaoAlterada. PrepararListagem and ListaAberta touch only the list's own connection and query.
 */
#include "app/PaginaAbastecimento.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QStyle>
#include <QVBoxLayout>

#include "Padrao/Imagens.h"
#include "Padrao/UDM1.h"
#include "app/Principal.h"
#include "platform/ui/CurrencyEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/SqlRowModel.h"
#include "platform/ui/WindowLayout.h"

using frota::ui::CurrencyEdit;
using frota::ui::DateBox;

namespace {

QComboBox *caixaLista(QWidget *pai, const QString &nome)
{
    // Drop-down list that takes only its listed items; no item chosen means empty.
    auto *c = new QComboBox(pai);
    c->setObjectName(nome);
    c->setEditable(false);
    // A minimum of 20 characters keeps the box's width steady whatever items a later refill
    // brings, so the panel's columns do not shift after a look-up reload.
    c->setMinimumContentsLength(20);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    frota::ui::searchAsTyped(c);
    return c;
}

CurrencyEdit *caixaNumero(QWidget *pai, const QString &nome, int decimais, const QString &mascara,
                          bool somenteLeitura)
{
    auto *e = new CurrencyEdit(decimais, mascara, pai);
    e->setObjectName(nome);
    // Read-only boxes also lose focus, so Tab passes over figures the page computes or looks up
    // itself rather than stopping on them.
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
    // The shared query is emptied first because add appends to its statement text, as the three
    // DELETEs built in one query elsewhere show; leftover text from an earlier use would be run
    // along with this statement.
    q.clear();
    q.add(sql);
    q.open();
    QStringList itens;
    for (; !q.eof(); q.next())
        itens << q.field(0).asString();
    // The choice is read before clear, which drops it. For example, if "ABC1234 - Truck" was
    // chosen and the refill still lists it, findText finds it again; if it is gone, findText gives
    // -1 and nothing is chosen.
    const QString escolhido = caixa->currentIndex() >= 0 ? caixa->currentText() : QString();
    caixa->clear();
    caixa->addItems(itens);
    // An empty remembered text goes straight to -1, so an item whose text is empty is never picked
    // out of a fresh list.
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
    // Sixteen pixels is the size of the ImageList16 pictures the buttons use.
    dxBarManager1Bar2->setIconSize(QSize(16, 16));
    // The bar's buttons show their picture only; each is still called by its design-time name.
    const auto botaoBarra = [this](const QString &nome, int figura) {
        QToolButton *b = frota::ui::pictureButton(dxBarManager1Bar2, nome, ImageList16().icon(figura),
                                                  QStringLiteral("New Button"), {.takesFocus = false});
        dxBarManager1Bar2->addWidget(b);
        return b;
    };
    // Each number is an index into ImageList16; the buttons differ only by that picture and their
    // object name.
    dxBarButton1 = botaoBarra(QStringLiteral("dxBarButton1"), 0);
    dxBarButton2 = botaoBarra(QStringLiteral("dxBarButton2"), 1);
    dxBarButton3 = botaoBarra(QStringLiteral("dxBarButton3"), 2);
    dxBarButton4 = botaoBarra(QStringLiteral("dxBarButton4"), 3);
    dxBarButton5 = botaoBarra(QStringLiteral("dxBarButton5"), 32);
    dxBarButton6 = botaoBarra(QStringLiteral("dxBarButton6"), 33);
    raiz->addWidget(dxBarManager1Bar2);

    // Entry panel.
    dxLayoutControl1 = new QGroupBox(QStringLiteral("Controle de Abastecimento"), this);
    dxLayoutControl1->setObjectName(QStringLiteral("dxLayoutControl1"));
    auto *painel = new QGridLayout(dxLayoutControl1);

    cxDateEdit3 = new DateBox(dxLayoutControl1);
    cxDateEdit3->setObjectName(QStringLiteral("cxDateEdit3"));
    cxComboBox1 = caixaLista(dxLayoutControl1, QStringLiteral("cxComboBox1"));
    cxComboBox2 = caixaLista(dxLayoutControl1, QStringLiteral("cxComboBox2"));
    cxComboBox3 = caixaLista(dxLayoutControl1, QStringLiteral("cxComboBox3"));
    // Quantity and unit price take three decimals and the total takes two; the odometer and last
    // reading take one. The total and the last reading are read-only because the page fills them:
    // the total when the quantity or price is left, the last reading from the vehicle's previous
    // entry.
    cxCurrencyEdit1 = caixaNumero(dxLayoutControl1, QStringLiteral("cxCurrencyEdit1"), 3, QStringLiteral("0.000;-0.000"), false);
    cxCurrencyEdit2 = caixaNumero(dxLayoutControl1, QStringLiteral("cxCurrencyEdit2"), 3, QStringLiteral("0.000;-0.000"), false);
    cxCurrencyEdit3 = caixaNumero(dxLayoutControl1, QStringLiteral("cxCurrencyEdit3"), 2, QStringLiteral("0.00;-0.00"), true);
    // The bold font marks the computed total as the panel's main figure.
    QFont negrito = cxCurrencyEdit3->font();
    negrito.setBold(true);
    cxCurrencyEdit3->setFont(negrito);
    cxCurrencyEdit4 = caixaNumero(dxLayoutControl1, QStringLiteral("cxCurrencyEdit4"), 1, QStringLiteral("0.0;-0.0"), false);
    cxCurrencyEdit5 = caixaNumero(dxLayoutControl1, QStringLiteral("cxCurrencyEdit5"), 1, QStringLiteral("0.0;-0.0"), true);
    cxTextEdit1 = new QLineEdit(dxLayoutControl1);
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    // Holds the kilometres-and-average text written by cxCurrencyEdit4Exit and dxBarButton2Click;
    // the user never types in it.
    cxTextEdit1->setReadOnly(true);
    cxTextEdit1->setFocusPolicy(Qt::NoFocus);
    cxComboBox4 = caixaLista(dxLayoutControl1, QStringLiteral("cxComboBox4"));
    // The number boxes are as wide as the figures their columns hold; the text of kilometres
    // and average gets the rest of its row, at least room for its widest text.
    const int folga = 2 * cxTextEdit1->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 12;
    for (CurrencyEdit *e : {cxCurrencyEdit1, cxCurrencyEdit2, cxCurrencyEdit3, cxCurrencyEdit4, cxCurrencyEdit5})
        e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("-999999999,999")) + folga);
    cxTextEdit1->setMinimumWidth(cxTextEdit1->fontMetrics().horizontalAdvance(QStringLiteral("km Rodado 999.999,9 Média 9.999,9"))
                                 + folga);
    const frota::ui::CommandButtonLook simples{.bold = false};
    cxButton1 = frota::ui::commandButton(dxLayoutControl1, QStringLiteral("cxButton1"), QStringLiteral("Confirmar"), simples);
    cxButton2 = frota::ui::commandButton(dxLayoutControl1, QStringLiteral("cxButton2"), QStringLiteral("Cancelar"), simples);

    using frota::ui::addCaptionedBox;
    using frota::ui::CaptionAt;
    // linha advances only after a row's last box. Rows 4 and 5 therefore each hold three boxes, at
    // columns 0, 2 and 4, and the buttons end up on row 7.
    int linha = 0;
    addCaptionedBox(painel, linha++, 0, QStringLiteral("Data do Abastecimento"), cxDateEdit3);
    addCaptionedBox(painel, linha++, 0, QStringLiteral("Veiculo"), cxComboBox1, CaptionAt::Beside, 5);
    addCaptionedBox(painel, linha++, 0, QStringLiteral("Fornecedor"), cxComboBox2, CaptionAt::Beside, 5);
    addCaptionedBox(painel, linha++, 0, QStringLiteral("Combustivel"), cxComboBox3, CaptionAt::Beside, 5);
    addCaptionedBox(painel, linha, 0, QStringLiteral("Quant."), cxCurrencyEdit1);
    addCaptionedBox(painel, linha, 2, QStringLiteral("Vlr. Unit."), cxCurrencyEdit2);
    addCaptionedBox(painel, linha++, 4, QStringLiteral("Vlr. Total"), cxCurrencyEdit3);
    addCaptionedBox(painel, linha, 0, QStringLiteral("Odometro"), cxCurrencyEdit4);
    addCaptionedBox(painel, linha, 2, QStringLiteral("Ultima leitura"), cxCurrencyEdit5);
    addCaptionedBox(painel, linha++, 4, QStringLiteral("Média"), cxTextEdit1);
    addCaptionedBox(painel, linha++, 0, QStringLiteral("Forma de Pagto"), cxComboBox4, CaptionAt::Beside, 5);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(cxButton1);
    botoes->addWidget(cxButton2);
    // The button row spans columns 0 to 5, and column 5 takes the spare width, so the stretch
    // pushes both buttons to the right edge.
    painel->addLayout(botoes, linha, 0, 1, 6);
    painel->setColumnStretch(5, 1);
    raiz->addWidget(dxLayoutControl1);

    // The chain leaves out the total, the last reading and the average text, which already refuse
    // focus. It runs from the unit price straight to the odometer, then to the payment box and the
    // two buttons.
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
    // The action sits inside the line edit's right end as its search button; keeping the pointer
    // lets the page reach it after construction.
    cxButtonEdit1Botao = cxButtonEdit1->addAction(
        ImageList16().icon(4),
        QLineEdit::TrailingPosition);
    cxButtonEdit1Botao->setObjectName(QStringLiteral("cxButtonEdit1Botao"));
    addCaptionedBox(filtro, QStringLiteral("De"), cxDateEdit1);
    addCaptionedBox(filtro, QStringLiteral("ate"), cxDateEdit2);
    addCaptionedBox(filtro, QStringLiteral("Veiculo - Combustivel"), cxButtonEdit1, 1);
    raiz->addWidget(dxLayoutControl2);

    // List.
    cxGrid1 = new frota::ui::DataGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setEmptyText(QStringLiteral("Nenhum Abastecimento encontrado"));
    cxGrid1->setFooterVisible(true);
    raiz->addWidget(cxGrid1, 1);
    // The grid is set up right after it is created, while the page is still being laid out.
    montarLista();

    // The page starts unlocked: the panel stays hidden until setPaginaTravada(true) shows it.
    dxLayoutControl1->hide();
    ligarEventos();
}

void TPaginaAbastecimento::CarregarCombustiveis()
{
    // Only fuel-type launch kinds (MODALI 'C') are listed, in description order.
    preencherCaixa(cxComboBox3,
                   QStringLiteral("Select DESLAN From TIPO_LANC_VEICULO Where MODALI='C' Order by DESLAN"));
    // The flag is set only after preencherCaixa returns. If the query throws, the flag stays false
    // and the box counts as not yet filled.
    CombustiveisCarregados = true;
}

void TPaginaAbastecimento::CarregarVeiculos()
{
    // The item text is the plate, " - " and the description, with COALESCE so that a vehicle
    // without a description still yields a text instead of NULL. BuscarVeiculo matches on this
    // same expression, and dxBarButton2Click rebuilds the same shape to choose the item.
    const QString veiculo = DM1->ADOCExecut.dialect().concat({QStringLiteral("PLACA"), QStringLiteral("' - '"),
                                                              QStringLiteral("COALESCE(MAQDES,'')")});
    // Only vehicles with STATUS 1 are offered, in plate order.
    preencherCaixa(cxComboBox1, QStringLiteral("Select %1 AS VEICULO From MAQUINAS Where STATUS=1 Order by PLACA")
                                    .arg(veiculo));
    VeiculosCarregados = true;
}

void TPaginaAbastecimento::CarregarFornecedores()
{
    // Lists registrations of kind 2 whose situation is 'L'; with no ordering clause, the items
    // come in the order the database returns them.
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
    // EmEdicao changes before any widget does, so handlers run by the focus and visibility changes
    // below already see the new state.
    EmEdicao = travada;
    // The panel is hidden last, once the list can take the focus it held: a focus left to
    // chance could land on a button that the next key presses.
    QWidget *foco = window()->focusWidget();
    // Measured before anything is hidden or disabled, while the focus is still where the user left
    // it.
    const bool focoNoPainel = foco && dxLayoutControl1->isAncestorOf(foco);
    // When locking, the panel is shown before the list is disabled, so the focus leaving the
    // disabled list has the panel's boxes to go to.
    if (travada)
        dxLayoutControl1->setVisible(true);
    dxLayoutControl2->setEnabled(!travada);
    cxGrid1->setEnabled(!travada);
    for (QToolButton *b : {dxBarButton1, dxBarButton2, dxBarButton3, dxBarButton4, dxBarButton5, dxBarButton6})
        b->setEnabled(!travada);
    if (!travada) {
        if (focoNoPainel)
            cxGrid1->setFocus();
        dxLayoutControl1->setVisible(false);
    }
    // Emitted after every widget has changed, so the receiver sees the page in its final state.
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
    // Each call copies the main connection's current description, so a later change to the main
    // connection reaches the list at its next preparation.
    ADOCListagem.setDescription(DM1->ADOConnection1.description());
}

bool TPaginaAbastecimento::ListaAberta() const
{
    // False before the first load and after PrepararListagem closed it.
    return ADOQAbastecimento->isOpen();
}
