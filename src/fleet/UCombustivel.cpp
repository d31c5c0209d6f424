#include "fleet/UCombustivel.h"

#include <QAction>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolBar>
#include <QVBoxLayout>

#include "Padrao/ErroBanco.h"
#include "Padrao/Imagens.h"
#include "Padrao/UDM1.h"
#include "core/Integers.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/MemoryRowModel.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/WindowLayout.h"

TFCombustivel *FCombustivel = nullptr;

using frota::db::DbError;
using frota::db::DisconnectGuard;
using frota::db::Query;
using frota::ui::MsgIcon;
using frota::ui::services;

namespace {

const QString CampoCodigo = QStringLiteral("TIPLAN");
const QString CampoNome = QStringLiteral("DESLAN");

} // namespace

TFCombustivel::TFCombustivel(QWidget *owner)
    : QDialog(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                         | Qt::WindowCloseButtonHint)
{
    FCombustivel = this;
    setObjectName(QStringLiteral("FCombustivel"));
    setWindowTitle(QStringLiteral("Combustivel"));
    resize(714, 411);
    setSizeGripEnabled(true);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    dxBarManager1 = new QToolBar(this);
    dxBarManager1->setObjectName(QStringLiteral("dxBarManager1"));
    dxBarManager1->setIconSize(QSize(16, 16));
    dxBarButton1 = dxBarManager1->addAction(ImageList16().icon(0), QStringLiteral("Novo"));
    dxBarButton2 = dxBarManager1->addAction(ImageList16().icon(1), QStringLiteral("Alterar"));
    dxBarButton3 = dxBarManager1->addAction(ImageList16().icon(2), QStringLiteral("Excluir"));
    dxBarButton4 = dxBarManager1->addAction(ImageList16().icon(32), QStringLiteral("Anterior"));
    dxBarButton5 = dxBarManager1->addAction(ImageList16().icon(33), QStringLiteral("Próximo"));
    dxBarManager1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    root->addWidget(dxBarManager1);

    auto *corpo = new QWidget(this);
    auto *layout = new QVBoxLayout(corpo);
    root->addWidget(corpo, 1);

    cxTextEdit1 = new QLineEdit(corpo);
    cxTextEdit1->setObjectName(QStringLiteral("cxTextEdit1"));
    frota::ui::CaptionLayout caixaLarga;
    caixaLarga.boxFills = true;
    ItemCombustivel = frota::ui::captionedBox(corpo, QStringLiteral("Combustivel"), cxTextEdit1, caixaLarga);
    layout->addWidget(ItemCombustivel);

    GrupoBotoes = new QWidget(corpo);
    auto *botoes = new QHBoxLayout(GrupoBotoes);
    botoes->setContentsMargins(0, 15, 0, 15);
    cxButton3 = frota::ui::commandButton(GrupoBotoes, QStringLiteral("cxButton3"), QStringLiteral("Confirmar"),
                                         {ImageList24().icon(5), QSize(24, 24)});
    cxButton4 = frota::ui::commandButton(GrupoBotoes, QStringLiteral("cxButton4"), QStringLiteral("Cancelar"),
                                         {ImageList24().icon(31), QSize(24, 24)});
    botoes->addWidget(cxButton3);
    botoes->addWidget(cxButton4);
    botoes->addStretch(1);
    layout->addWidget(GrupoBotoes);

    layout->addWidget(new QLabel(QStringLiteral("Listagem de tipo de Combustiveis"), corpo));
    cxGrid1 = new frota::ui::DataGrid(corpo);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setColumns({{CampoCodigo, QStringLiteral("Código"), 80},
                         {CampoNome, QStringLiteral("Combustivel"), 240}});
    cxGrid1->setEmptyText(QStringLiteral("Nenhum Combustivel cadastrado"));
    cxGrid1TableView1 = new frota::ui::MemoryRowModel({CampoCodigo, CampoNome}, cxGrid1);
    cxGrid1->setModel(cxGrid1TableView1);
    layout->addWidget(cxGrid1, 1);

    ItemCombustivel->hide();
    GrupoBotoes->hide();

    connect(dxBarButton1, &QAction::triggered, this, &TFCombustivel::dxBarButton1Click);
    connect(dxBarButton2, &QAction::triggered, this, &TFCombustivel::dxBarButton2Click);
    connect(dxBarButton3, &QAction::triggered, this, &TFCombustivel::dxBarButton3Click);
    connect(dxBarButton4, &QAction::triggered, this, &TFCombustivel::dxBarButton4Click);
    connect(dxBarButton5, &QAction::triggered, this, &TFCombustivel::dxBarButton5Click);
    connect(cxButton3, &QPushButton::clicked, this, &TFCombustivel::cxButton3Click);
    connect(cxButton4, &QPushButton::clicked, this, &TFCombustivel::cxButton4Click);
}

TFCombustivel::~TFCombustivel()
{
    if (FCombustivel == this)
        FCombustivel = nullptr;
}

void TFCombustivel::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFCombustivel::FormShow()
{
    // The list is filled once per window.
    if (m_listado)
        return;
    m_listado = true;
    ListarCombustiveis();
}

void TFCombustivel::ListarCombustiveis()
{
    // Appends the fuel types in name order; the list is not cleared first.
    try {
        DisconnectGuard off(DM1->ADOCExecut);
        Query &q = DM1->ADOQExecut;
        q.clear();
        q.add(QStringLiteral("Select TIPLAN,DESLAN From TIPO_LANC_VEICULO Where MODALI='C' Order by DESLAN"));
        q.open();
        for (; !q.eof(); q.next())
            cxGrid1TableView1->appendRecord(
                QVariantList{q.asInteger(QStringLiteral("TIPLAN")), q.asString(QStringLiteral("DESLAN"))});
    } catch (const DbError &e) {
        services().message(this, QStringLiteral("Não foi possível listar os combustíveis.\n%1").arg(e.message()),
                           MsgIcon::Error);
    }
}

bool TFCombustivel::emEdicao() const
{
    return !ItemCombustivel->isHidden();
}

void TFCombustivel::abrirEntrada()
{
    ItemCombustivel->show();
    GrupoBotoes->show();
    cxGrid1->setEnabled(false);
    cxTextEdit1->setFocus();
}

void TFCombustivel::fecharEntrada()
{
    // The list takes the focus before the entry goes, so that it does not fall on a button.
    cxGrid1->setEnabled(true);
    cxGrid1->setFocus();
    ItemCombustivel->hide();
    GrupoBotoes->hide();
}

void TFCombustivel::dxBarButton1Click()
{
    // The box keeps what it holds: the last name typed in this window.
    CodigoEdicao = QStringLiteral("0");
    abrirEntrada();
}

void TFCombustivel::dxBarButton2Click()
{
    if (cxGrid1->rowCount() == 0 || !cxGrid1->hasFocusedRecord())
        return;
    // The box is not filled with the row's name: the user types the new one.
    CodigoEdicao = QString::number(cxGrid1->focusedRecord().integer(CampoCodigo));
    abrirEntrada();
}

void TFCombustivel::cxButton3Click()
{
    const QString nome = cxTextEdit1->text();
    if (nome.isEmpty()) {
        services().message(this, QStringLiteral("O Combustivel deve ser informado!"), MsgIcon::Information);
        cxTextEdit1->setFocus();
        return;
    }

    if (CodigoEdicao == QLatin1String("0")) {
        int codigo = 0;
        try {
            DisconnectGuard off(DM1->ADOCExecut);
            Query &q = DM1->ADOQExecut;
            q.clear();
            q.add(QStringLiteral("INSERT INTO TIPO_LANC_VEICULO(DESLAN,MODALI,AGENDA,TIPAGE)"));
            q.add(QStringLiteral("VALUES(:NOME,'C','N','N');"));
            q.add(QStringLiteral("SELECT %1 CODIGO").arg(DM1->ADOCExecut.dialect().lastIdentity()));
            q.bind(QStringLiteral("NOME"), nome);
            q.open();
            codigo = q.asInteger(QStringLiteral("CODIGO"));
        } catch (const DbError &e) {
            services().message(this, QStringLiteral("Não foi possível gravar o Combustivel.\n%1").arg(e.message()),
                               MsgIcon::Error);
            cxTextEdit1->setFocus();
            return;
        }
        // The new type stands at the end of the list.
        cxGrid1TableView1->appendRecord(QVariantList{codigo, nome});
    } else {
        const int registro = cxGrid1->focusedRecordId();
        try {
            DisconnectGuard off(DM1->ADOCExecut);
            Query &q = DM1->ADOQExecut;
            q.clear();
            q.add(QStringLiteral("UPDATE TIPO_LANC_VEICULO SET DESLAN=:NOME WHERE TIPLAN=:COD"));
            q.bind(QStringLiteral("NOME"), nome);
            q.bind(QStringLiteral("COD"), frota::ParseInt64(CodigoEdicao).value_or(0));
            if (q.execSQL() == 0) {
                services().message(this,
                                   QStringLiteral("O Combustivel não foi encontrado: ele pode ter sido excluído "
                                                  "por outra estação. Nada foi alterado."),
                                   MsgIcon::Information);
                return;
            }
        } catch (const DbError &e) {
            services().message(this, QStringLiteral("Não foi possível alterar o Combustivel.\n%1").arg(e.message()),
                               MsgIcon::Error);
            cxTextEdit1->setFocus();
            return;
        }
        if (registro >= 0)
            cxGrid1TableView1->setValue(registro, CampoNome, nome);
    }
    fecharEntrada();
}

void TFCombustivel::cxButton4Click()
{
    fecharEntrada();
}

void TFCombustivel::dxBarButton3Click()
{
    if (cxGrid1->rowCount() == 0 || !cxGrid1->hasFocusedRecord())
        return;
    if (!services().question(this, QStringLiteral("Deseja mesmo Excluir este Registro?"), QStringLiteral("Confirmar")))
        return;
    const int registro = cxGrid1->focusedRecordId();
    const qint64 codigo = cxGrid1->focusedRecord().integer(CampoCodigo);
    try {
        DisconnectGuard off(DM1->ADOCExecut);
        Query &q = DM1->ADOQExecut;
        q.clear();
        q.add(QStringLiteral("DELETE FROM TIPO_LANC_VEICULO WHERE TIPLAN=:COD"));
        q.bind(QStringLiteral("COD"), codigo);
        q.execSQL();
    } catch (const DbError &e) {
        // The row stays in the list.
        if (e.kind() == DbError::Kind::ForeignKey)
            services().message(this, MensagemRegistroEmUso(), MsgIcon::Error);
        else
            services().message(this, QStringLiteral("Não foi possível excluir este Combustivel.\n%1").arg(e.message()),
                               MsgIcon::Error);
        return;
    }
    cxGrid1TableView1->removeRecord(registro);
}

void TFCombustivel::dxBarButton4Click()
{
    // While a name is typed the focused row is the one it goes to: it stays where it is.
    if (!emEdicao())
        cxGrid1->goPrior();
}

void TFCombustivel::dxBarButton5Click()
{
    if (!emEdicao())
        cxGrid1->goNext();
}
