#include "fleet/UCadGeral.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "Padrao/ContextoLogin.h"
#include "Padrao/UDM1.h"
#include "Padrao/UFunctions.h"
#include "core/Currency.h"
#include "core/Formats.h"
#include "core/Integers.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/WindowLayout.h"

QString TipoCadastro;
int CodigoCadastro = 0;
bool CadastroGravado = false;
QString NomeCadastro;
QString TituloCadastro;
QString GrupoCadastro;
int GrauCentroCusto = 0;
QString ContaCentroCusto;
QString EmpresaCadastro;
QString PedidoCadastro;
QString ProdutoCadastro;
QDate DataCadastro;

TFCadGeral *FCadGeral = nullptr;

using namespace frota::fleet;
using frota::db::DbError;
using frota::db::DisconnectGuard;
using frota::db::Query;
using frota::ui::MsgIcon;
using frota::ui::services;

namespace {

constexpr int kDias = 10;

} // namespace

TFCadGeral::TFCadGeral(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    FCadGeral = this;
    setObjectName(QStringLiteral("FCadGeral"));
    setWindowTitle(QStringLiteral("Cadastro Geral"));

    auto *root = new QVBoxLayout(this);
    root->setSizeConstraint(QLayout::SetFixedSize);
    // Captions beside their boxes in one column; the days' captions above theirs.
    const frota::ui::CaptionLayout aoLado{.captionWidth = 110};
    const frota::ui::CaptionLayout acima{.at = frota::ui::CaptionAt::Above};

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFixedWidth(113);
    ItemCodigo = frota::ui::captionedBox(this, QStringLiteral("Código"), Edit1, aoLado);
    root->addWidget(ItemCodigo);

    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setFixedWidth(229);
    ItemNome = frota::ui::captionedBox(this, QStringLiteral("Nome"), Edit2, aoLado);
    root->addWidget(ItemNome);

    cxLookupComboBox1 = new QComboBox(this);
    cxLookupComboBox1->setObjectName(QStringLiteral("cxLookupComboBox1"));
    cxLookupComboBox1->setMinimumWidth(229);
    frota::ui::searchAsTyped(cxLookupComboBox1);
    ItemDeposito = frota::ui::captionedBox(this, QStringLiteral("Deposito de Destino"), cxLookupComboBox1, aoLado);
    root->addWidget(ItemDeposito);

    cxDateEdit1 = new frota::ui::DateBox(this);
    cxDateEdit1->setObjectName(QStringLiteral("cxDateEdit1"));
    cxDateEdit1->setFixedWidth(113);
    ItemData = frota::ui::captionedBox(this, QStringLiteral("Data"), cxDateEdit1, aoLado);
    root->addWidget(ItemData);

    ItemDias = new QWidget(this);
    auto *dias = new QHBoxLayout(ItemDias);
    dias->setContentsMargins(0, 0, 0, 0);
    for (int i = 1; i <= kDias; ++i) {
        auto *e = new QLineEdit(ItemDias);
        e->setObjectName(QStringLiteral("cxCurrencyEdit%1").arg(i));
        e->setFixedWidth(40);
        e->setAlignment(Qt::AlignRight);
        cxCurrencyEdit.push_back(e);
        dias->addWidget(frota::ui::captionedBox(ItemDias, QStringLiteral("%1º").arg(i), e, acima));
    }
    root->addWidget(ItemDias);

    Edit13 = new QLineEdit(this);
    Edit13->setObjectName(QStringLiteral("Edit13"));
    Edit13->setFixedWidth(113);
    Edit13->setAlignment(Qt::AlignRight);
    ItemJuros = frota::ui::captionedBox(this, QStringLiteral("Taxa de juros"), Edit13, aoLado);
    root->addWidget(ItemJuros);

    auto *botoes = new QHBoxLayout;
    // Enter in a box runs the box's own handler; no button is pressed by Enter behind it.
    frota::ui::CommandButtonLook botao;
    botao.size = QSize(94, 32);
    SBGravar = frota::ui::commandButton(this, QStringLiteral("SBGravar"), QStringLiteral("Confirmar"), botao);
    SBCancelar = frota::ui::commandButton(this, QStringLiteral("SBCancelar"), QStringLiteral("Cancelar"), botao);
    botoes->addStretch(1);
    botoes->addWidget(SBGravar);
    botoes->addWidget(SBCancelar);
    root->addLayout(botoes);

    frota::ui::onEnter(Edit2, [this] { cxTextEdit2KeyPress(QChar(13)); });
    frota::ui::onEnter(cxLookupComboBox1, [this] { cxLookupComboBox1KeyPress(QChar(13)); });
    frota::ui::onEnter(cxDateEdit1, [this] { cxDateEdit1KeyPress(QChar(13)); });
    connect(SBGravar, &QPushButton::clicked, this, &TFCadGeral::SBGravarClick);
    connect(SBCancelar, &QPushButton::clicked, this, &TFCadGeral::SBCancelarClick);

    ItemDeposito->hide();
    ItemData->hide();
    ItemDias->hide();
    ItemJuros->hide();
}

TFCadGeral::~TFCadGeral()
{
    if (FCadGeral == this)
        FCadGeral = nullptr;
}

void TFCadGeral::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    if (!FormShow()) {
        // The dialog does not open: close it once the modal loop has started.
        QTimer::singleShot(0, this, [this] { fechar(); });
    }
}

bool TFCadGeral::FormShow()
{
    m_preparado = false;
    CadastroGravado = false;
    setWindowTitle(QStringLiteral("Cadastro Geral"));
    Edit2->clear();
    ItemDias->hide();
    ItemJuros->hide();
    ItemCodigo->show();
    ItemNome->show();
    ItemDeposito->hide();
    ItemData->hide();
    Edit1->setReadOnly(false);

    m_tipo = tipoCadastro(TipoCadastro);
    if (!m_tipo) {
        services().message(this, QStringLiteral("Tipo de cadastro desconhecido: \"%1\".").arg(TipoCadastro),
                           MsgIcon::Error);
        SBGravar->setEnabled(false);
        return false;
    }
    SBGravar->setEnabled(true);

    try {
        DisconnectGuard off(DM1->ADOCExecut);
        Query &q = DM1->ADOQExecut;
        q.clear();
        q.add(QStringLiteral("SELECT QGRAU FROM PARAMPROG WHERE EMPCODIGO=:EMP"));
        q.bind(QStringLiteral("EMP"), CodEmpresa);
        q.open();
        m_qgrau = q.asInteger(QStringLiteral("QGRAU"));
    } catch (const DbError &e) {
        services().message(this, QStringLiteral("Não foi possível abrir o cadastro.\n%1").arg(e.message()),
                           MsgIcon::Error);
        return false;
    }
    Edit2->setFocus();

    switch (m_tipo->origemTitulo) {
    case OrigemTitulo::Fixo: setWindowTitle(m_tipo->titulo); break;
    case OrigemTitulo::Titulo: setWindowTitle(m_tipo->titulo + TituloCadastro); break;
    case OrigemTitulo::Projeto: setWindowTitle(QStringLiteral("Cadastro Geral")); break;
    }

    switch (m_tipo->layout) {
    case LayoutCadastro::CodigoNome:
        if (m_tipo->codigoInformado) {
            // The code comes from the caller (a bank's number) and is shown as it is.
            Edit1->setText(QString::number(CodigoCadastro));
            Edit1->setReadOnly(true);
            Edit2->setFocus();
            m_preparado = true;
            return true;
        }
        break;
    case LayoutCadastro::Condicao:
        Edit1->clear();
        Edit2->clear();
        for (QLineEdit *e : cxCurrencyEdit)
            e->clear();
        Edit13->setText(QStringLiteral("0"));
        ItemCodigo->hide();
        ItemNome->hide();
        ItemDias->show();
        ItemJuros->show();
        cxCurrencyEdit.front()->setFocus();
        break;
    case LayoutCadastro::Deposito:
        ItemCodigo->hide();
        ItemNome->hide();
        ItemDeposito->show();
        try {
            cxLookupComboBox1->clear();
            ADOQDeposito = std::make_unique<Query>(DM1->ADOConnection1);
            ADOQDeposito->setSql(QStringLiteral("Select DEPOSITO,DEPONOME From DEPOSITO Order by DEPONOME"));
            ADOQDeposito->open();
            for (; !ADOQDeposito->eof(); ADOQDeposito->next())
                cxLookupComboBox1->addItem(ADOQDeposito->asString(QStringLiteral("DEPONOME")).trimmed(),
                                           ADOQDeposito->asInteger(QStringLiteral("DEPOSITO")));
            cxLookupComboBox1->setCurrentIndex(-1);
        } catch (const DbError &e) {
            services().message(this,
                               QStringLiteral("Não foi possível carregar a lista de depósitos.\n%1").arg(e.message()),
                               MsgIcon::Error);
            return false;
        }
        cxLookupComboBox1->setFocus();
        break;
    case LayoutCadastro::Data:
        cxDateEdit1->setDate(QDate::currentDate());
        ItemCodigo->hide();
        ItemNome->hide();
        ItemData->show();
        cxDateEdit1->setFocus();
        m_preparado = true;
        return true;
    }

    if (!m_tipo->mostraCodigo)
        ItemCodigo->hide();

    if (!m_tipo->colunaProximo.isEmpty() && !proporCodigo())
        return false;

    m_preparado = true;
    return true;
}

// The next code of the kind: the highest code plus one, 1 for an empty table.
bool TFCadGeral::proporCodigo()
{
    QString statement = QStringLiteral("Select COALESCE(Max(%1),0) + 1 COD From %2")
                            .arg(m_tipo->colunaProximo, m_tipo->tabelaProximo);
    QVariant filtro;
    if (m_tipo->filtroProximo == FiltroProximo::Grupo) {
        const auto grupo = frota::ParseInt64(GrupoCadastro);
        if (!grupo) {
            services().message(this, QStringLiteral("O grupo do subgrupo não foi informado corretamente (\"%1\").")
                                         .arg(GrupoCadastro),
                               MsgIcon::Error);
            return false;
        }
        statement += QStringLiteral(" Where GRUPO = :FILTRO");
        filtro = *grupo;
    } else if (m_tipo->filtroProximo == FiltroProximo::Grau) {
        statement += QStringLiteral(" Where GRAUCENT = :FILTRO");
        filtro = GrauCentroCusto;
    }
    try {
        DisconnectGuard off(DM1->ADOCExecut);
        Query &q = DM1->ADOQExecut;
        q.clear();
        q.add(statement);
        if (filtro.isValid())
            q.bind(QStringLiteral("FILTRO"), filtro);
        q.open();
        const int cod = q.asInteger(QStringLiteral("COD"));
        CodigoCadastro = cod == 0 ? 1 : cod;
    } catch (const DbError &e) {
        services().message(this, QStringLiteral("Não foi possível abrir o cadastro.\n%1").arg(e.message()),
                           MsgIcon::Error);
        return false;
    }
    Edit1->setText(QString::number(CodigoCadastro));
    Edit1->setReadOnly(true);
    if (m_tipo->contaCentroCusto) {
        // Cost centres: five digits at the company's deepest level, three above it.
        const int largura = GrauCentroCusto == m_qgrau ? 5 : 3;
        Edit1->setText(CompletarZeros(QString::number(CodigoCadastro), largura));
    }
    return true;
}

void TFCadGeral::SBGravarClick()
{
    if (!m_tipo) {
        services().message(this, QStringLiteral("Tipo de cadastro desconhecido: \"%1\". Nada foi gravado.")
                                     .arg(TipoCadastro),
                           MsgIcon::Error);
        return;
    }
    if (!m_preparado)
        return;   // the preparation failed and was reported; the dialog is closing

    NomeCadastro = Edit2->text();
    if (m_tipo->contaCentroCusto)
        ContaCentroCusto = Edit1->text();

    bool gravado = true;
    switch (m_tipo->layout) {
    case LayoutCadastro::CodigoNome: gravado = gravarCodigoNome(); break;
    case LayoutCadastro::Condicao: gravado = gravarCondicao(); break;
    case LayoutCadastro::Deposito: gravado = gravarTransferencia(); break;
    case LayoutCadastro::Data: {
        if (cxDateEdit1->isEmpty()) {
            services().message(this, QStringLiteral("A data deve ser informada!"), MsgIcon::Information);
            cxDateEdit1->setFocus();
            return;
        }
        const auto data = cxDateEdit1->date();
        if (!data) {
            services().message(this, QStringLiteral("A data informada não é válida!"), MsgIcon::Information);
            cxDateEdit1->setFocus();
            return;
        }
        DataCadastro = *data;
        break;
    }
    }
    if (!gravado)
        return;

    CadastroGravado = true;
    fechar();
}

bool TFCadGeral::gravarCodigoNome()
{
    // The statement keeps the kind's shape: its table, columns and fixed values; the code, the
    // name and the caller's inputs go in as bound values.
    QStringList valoresSql;
    QList<std::pair<QString, QVariant>> valores;
    auto marcar = [&](const QString &nome, const QVariant &valor) {
        valoresSql << QLatin1Char(':') + nome;
        valores.append({nome, valor});
    };
    for (const ValorCadastro &v : m_tipo->valores) {
        switch (v.tipo) {
        case ValorInsert::Codigo: marcar(QStringLiteral("COD"), CodigoCadastro); break;
        case ValorInsert::Nome: marcar(QStringLiteral("NOME"), Edit2->text()); break;
        case ValorInsert::CodigoInformado: marcar(QStringLiteral("CODIGO"), CodigoCadastro); break;
        case ValorInsert::ContaCentro: marcar(QStringLiteral("CONTA"), Edit1->text()); break;
        case ValorInsert::Grupo: {
            const auto grupo = frota::ParseInt64(GrupoCadastro);
            if (!grupo) {
                services().message(this, QStringLiteral("O grupo do subgrupo não foi informado corretamente."),
                                   MsgIcon::Error);
                return false;
            }
            marcar(QStringLiteral("GRUPO"), *grupo);
            break;
        }
        case ValorInsert::Grau: marcar(QStringLiteral("GRAU"), GrauCentroCusto); break;
        case ValorInsert::Fixo: valoresSql << QString::fromLatin1(v.fixo); break;
        }
    }
    try {
        DisconnectGuard off(DM1->ADOCExecut);
        Query &q = DM1->ADOQExecut;
        q.clear();
        q.add(QStringLiteral("Insert Into %1(%2)Values(%3)")
                  .arg(m_tipo->tabela, m_tipo->colunas.join(QLatin1Char(',')), valoresSql.join(QLatin1Char(','))));
        for (const auto &[nome, valor] : valores)
            q.bind(nome, valor);
        if (m_tipo->bancoDaCodigo) {
            // The code the database gave the row, read in the same batch.
            q.add(QStringLiteral(";"));
            q.add(QStringLiteral("SELECT %1 COD").arg(DM1->ADOCExecut.dialect().lastIdentity()));
            q.open();
            CodigoCadastro = q.asInteger(QStringLiteral("COD"));
        } else {
            q.execSQL();
        }
    } catch (const DbError &e) {
        falhaGravacao(e.message());
        return false;
    }
    return true;
}

bool TFCadGeral::gravarCondicao()
{
    // Days: whole numbers only; the description joins them with "/" in box order.
    QString descricao;
    std::vector<std::pair<int, int>> parcelas;
    for (int i = 0; i < kDias; ++i) {
        QLineEdit *e = cxCurrencyEdit[i];
        if (e->text().trimmed().isEmpty())
            continue;
        const auto dias = frota::ParseInt64(e->text(), frota::Blanks::Around, frota::Sign::Refused);
        if (!dias || *dias > 99999) {
            services().message(this,
                               QStringLiteral("O prazo da %1ª parcela deve ser um número inteiro de dias!").arg(i + 1),
                               MsgIcon::Information);
            e->setFocus();
            e->selectAll();
            return false;
        }
        const QString texto = QString::number(*dias);
        if (i == 0)
            descricao = texto;
        else
            descricao += QLatin1Char('/') + texto;
        parcelas.emplace_back(i + 1, static_cast<int>(*dias));
    }
    descricao += QStringLiteral(" Dias");

    QString juros = TrocarVirgula(Edit13->text().trimmed());
    if (juros.endsWith(QLatin1Char('%')))
        juros.chop(1);
    juros = juros.trimmed();
    if (juros.isEmpty())
        juros = QStringLiteral("0");
    const auto taxa = frota::Currency::parse(juros);
    if (!taxa) {
        services().message(this, QStringLiteral("A taxa de juros deve ser um número!"), MsgIcon::Information);
        Edit13->setFocus();
        Edit13->selectAll();
        return false;
    }

    try {
        // One batch, one transaction: the condition and its installments, or nothing.
        DisconnectGuard off(DM1->ADOCExecut);
        Query &q = DM1->ADOQExecut;
        q.clear();
        q.add(QStringLiteral("Insert Into CONDPAG(CONDPAG,CONDPAGDESC,CONDPAGJURO)Values(:COD,:DESCRICAO,:JUROS);"));
        q.bind(QStringLiteral("COD"), CodigoCadastro);
        q.bind(QStringLiteral("DESCRICAO"), descricao);
        q.bind(QStringLiteral("JUROS"), *taxa);
        for (const auto &[parcela, dias] : parcelas) {
            q.add(QStringLiteral("Insert Into PRAZOPAG(CONDPAG,PRAZPAGPARC,PRAZPAGDIAS)Values(:COD,:PARC%1,:DIAS%1);")
                      .arg(parcela));
            q.bind(QStringLiteral("PARC%1").arg(parcela), parcela);
            q.bind(QStringLiteral("DIAS%1").arg(parcela), dias);
        }
        q.execSQL();
    } catch (const DbError &e) {
        falhaGravacao(e.message());
        return false;
    }
    return true;
}

bool TFCadGeral::gravarTransferencia()
{
    if (cxLookupComboBox1->currentIndex() < 0) {
        services().message(this, QStringLiteral("O Deposito de destino deve ser informada!"), MsgIcon::Information);
        cxLookupComboBox1->setFocus();
        return false;
    }
    const auto empresa = frota::ParseInt64(EmpresaCadastro);
    const auto pedido = frota::ParseInt64(PedidoCadastro);
    const auto produto = frota::ParseInt64(ProdutoCadastro);
    if (!empresa || !pedido || !produto) {
        services().message(this, QStringLiteral("O item do pedido a transferir não foi informado corretamente."),
                           MsgIcon::Error);
        return false;
    }
    try {
        DisconnectGuard off(DM1->ADOCExecut);
        Query &q = DM1->ADOQExecut;
        q.clear();
        q.add(QStringLiteral("Update SAIDA_PROD set DEPOSITO=:DEPOSITO Where EMPCODIGO=:EMP and PEDIDO=:PEDIDO "
                             "and PRODUTO=:PRODUTO"));
        q.bind(QStringLiteral("DEPOSITO"), cxLookupComboBox1->currentData());
        q.bind(QStringLiteral("EMP"), *empresa);
        q.bind(QStringLiteral("PEDIDO"), *pedido);
        q.bind(QStringLiteral("PRODUTO"), *produto);
        if (q.execSQL() == 0) {
            services().message(this, QStringLiteral("O item do pedido não foi encontrado. Nada foi transferido."),
                               MsgIcon::Information);
            return false;
        }
    } catch (const DbError &e) {
        falhaGravacao(e.message());
        return false;
    }
    return true;
}

// The row was not written (the transaction is rolled back). When the proposed code was taken
// meanwhile by another workstation, the next free code is proposed so that Confirmar can be
// pressed again.
void TFCadGeral::falhaGravacao(const QString &detalhe)
{
    const int proposto = CodigoCadastro;
    if (!m_tipo->colunaProximo.isEmpty() && !m_tipo->bancoDaCodigo && proporCodigo()) {
        if (CodigoCadastro != proposto) {
            services().message(this,
                               QStringLiteral("O código %1 foi usado por outra estação enquanto este cadastro "
                                              "estava aberto. Nada foi gravado.\nO novo código proposto é %2; "
                                              "confirme novamente.")
                                   .arg(proposto)
                                   .arg(CodigoCadastro),
                               MsgIcon::Information);
            return;
        }
    }
    services().message(this, QStringLiteral("Não foi possível gravar o cadastro. Nada foi gravado.\n%1").arg(detalhe),
                       MsgIcon::Error);
}

void TFCadGeral::SBCancelarClick()
{
    fechar();
}

void TFCadGeral::fechar()
{
    done(QDialog::Rejected);
}

void TFCadGeral::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TFCadGeral::FormClose()
{
    // The deposit list is released; a failure while closing it does not keep the dialog open.
    try {
        if (ADOQDeposito)
            ADOQDeposito->close();
    } catch (...) {
    }
    ADOQDeposito.reset();
}

void TFCadGeral::cxTextEdit2KeyPress(QChar key)
{
    if (key.unicode() == 13)
        SBGravarClick();
}

void TFCadGeral::cxLookupComboBox1KeyPress(QChar key)
{
    if (key.unicode() == 13)
        SBGravarClick();
}

void TFCadGeral::cxDateEdit1KeyPress(QChar key)
{
    if (key.unicode() == 13)
        SBGravarClick();
}
