#include "fleet/UCadMaquina.h"

#include <memory>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QTabWidget>
#include <QTimer>

#include "Padrao/ContextoLogin.h"
#include "Padrao/UDM1.h"
#include "core/Formats.h"
#include "core/Integers.h"
#include "fleet/UCadGeral.h"
#include "platform/db/DbError.h"
#include "platform/ui/UiServices.h"

QString OperacaoMaquina;
QString CodMaquina;
QString ChassiMaquina;
QString PlacaMaquina;
QString OrigemMaquina;
bool MaquinaGravada = false;

TFCadMaquina *FCadMaquina = nullptr;

using frota::db::DbError;
using frota::db::Query;
using frota::fleet::RegistroMaquina;
using frota::ui::MsgIcon;
using frota::ui::services;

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

void TFCadMaquina::proximoCodigo()
{
    CodMaquina = frota::fleet::ProximoCodigoMaquina(ADOQAutInc);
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

    m_registro = RegistroMaquina::Novo(frota::ParseInt64(CodMaquina).value_or(0), CodUsuario, QDate::currentDate(), ChassiMaquina,
                                       PlacaMaquina);
    m_estado = Estado::Incluindo;
    mostrarRegistro();
    m_preparado = true;
    DBEPlaca->setFocus();
}

void TFCadMaquina::SBAlterarClick()
{
    registroHabilitado(true);
    paginaHistoricoVisivel(true);
    if (!abrirRegistro())
        return;
    statusInicial(QStringLiteral("Alterar"));
    m_registro.marcarAlteracao(CodUsuario, QDate::currentDate());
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

bool TFCadMaquina::abrirRegistro()
{
    const std::optional<qint64> lido = frota::ParseInt64(CodMaquina);
    if (!lido) {
        falha(QStringLiteral("O código do veículo \"%1\" não é válido.").arg(CodMaquina), QString());
        return false;
    }
    const qlonglong codigo = *lido;
    try {
        if (!m_registro.ler(ADOQMaquina, codigo)) {
            falha(QStringLiteral("O veículo %1 não foi encontrado: ele pode ter sido excluído por outra estação.")
                      .arg(codigo),
                  QString());
            return false;
        }
    } catch (const DbError &e) {
        falha(QStringLiteral("Não foi possível ler o veículo %1.").arg(codigo), e.message());
        return false;
    }
    mostrarRegistro();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Confirm and cancel

void TFCadMaquina::recusar(const frota::fleet::RecusaMaquina &recusa)
{
    services().message(this, recusa.mensagem, MsgIcon::Error);
    cxPageControl1->setCurrentWidget(cxTabSheet1);
    caixa(recusa.campo)->setFocus();
}

void TFCadMaquina::SBGravarClick()
{
    if (m_estado == Estado::Visualizando || m_estado == Estado::Fechado) {
        // Nothing is being entered: confirming only closes the window.
        fechar();
        return;
    }
    if (const auto recusa = frota::fleet::ConferirCaracteristicas(
            {DBLTipo->currentText(), DBLModelo->currentText(), DBLMarca->currentText(), DBLCor->currentText(),
             DBLStatus->currentText()})) {
        recusar(*recusa);
        return;
    }

    bool centroObrigatorio = false;
    try {
        centroObrigatorio = frota::fleet::CentroCustoObrigatorio(ADOQParanSist, CodEmpresa);
    } catch (const DbError &e) {
        services().message(this, QStringLiteral("Não foi possível ler os parâmetros do sistema. Nada foi gravado.\n%1")
                                     .arg(e.message()),
                           MsgIcon::Error);
        return;
    }
    if (const auto recusa = frota::fleet::ConferirCentroCusto(centroObrigatorio, DBLCentroCusto->currentText())) {
        recusar(*recusa);
        return;
    }

    const frota::fleet::DigitacaoMaquina digitado = digitacao();
    if (const auto recusa = frota::fleet::ConferirValores(digitado)) {
        recusar(*recusa);
        return;
    }
    if (!gravar())
        return;
    MaquinaGravada = true;
    ChassiMaquina = DBEChassi->text();
    fechar();
}

bool TFCadMaquina::gravar()
{
    const QVariantMap novo = m_registro.comDigitacao(digitacao());
    frota::db::Connection &conexao = DM1->ADOConnection1;
    const qlonglong codigo = m_registro.codigo();
    try {
        if (m_estado == Estado::Incluindo) {
            m_registro.inserir(conexao, novo);
        } else if (!m_registro.alterar(conexao, novo)) {
            services().message(this,
                               QStringLiteral("O veículo %1 não foi encontrado: ele pode ter sido excluído por "
                                              "outra estação. Nada foi gravado.")
                                   .arg(codigo),
                               MsgIcon::Error);
            return false;
        }
    } catch (const DbError &e) {
        if (m_estado == Estado::Incluindo) {
            // The code read when the window opened may have been taken by another workstation.
            bool tomado = false;
            try {
                tomado = frota::fleet::CodigoMaquinaEmUso(conexao, codigo);
                if (tomado) {
                    proximoCodigo();
                    m_registro.definir(QStringLiteral("MAQCOD"), frota::ParseInt64(CodMaquina).value_or(0));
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
    caixa->setCurrentIndex(caixa->findData(qlonglong(codigo)));
    const QString coluna = caixa == DBLMarca ? QStringLiteral("MARCAS")
                           : caixa == DBLModelo ? QStringLiteral("MAQMOD")
                                                : QStringLiteral("MAQCOR");
    if (m_estado == Estado::Incluindo || m_estado == Estado::Alterando)
        m_registro.definir(coluna, qlonglong(codigo));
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
