// The fuel page's entry panel: new, change and delete of a supply, the vehicle's last reading,
// the kilometres and average, the checks before saving and the call of SP_ABASTECIMENTO_FIM.

#include <exception>
#include <QComboBox>
#include <QLineEdit>

#include "Padrao/ContextoLogin.h"
#include "Padrao/UDM1.h"
#include "app/Acesso.h"
#include "app/PaginaAbastecimento.h"
#include "app/Principal.h"
#include "core/Formats.h"
#include "core/Integers.h"
#include "fleet/CalculoAbastecimento.h"
#include "fleet/LeituraAnterior.h"
#include "platform/db/ServerObjects.h"
#include "platform/ui/CurrencyEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/GridTypes.h"
#include "platform/ui/SqlRowModel.h"
#include "platform/ui/UiServices.h"

using frota::Currency;
using frota::ui::MsgIcon;
using frota::ui::services;

namespace {

// Empties a drop-down list's choice.
void limpar(QComboBox *c)
{
    // Index -1 is no choice; vazio counts it as empty.
    c->setCurrentIndex(-1);
}

// Chooses the item with the text; none when the list does not hold it.
void escolher(QComboBox *c, const QString &texto)
{
    // A row whose vehicle is no longer active, or whose supplier is no longer listed, opens with
    // that box empty, and confirming then refuses until another item is chosen.
    c->setCurrentIndex(c->findText(texto, Qt::MatchExactly));
}

bool vazio(const QComboBox *c)
{
    // Either no chosen index or a chosen item with empty text counts as not filled in.
    return c->currentIndex() < 0 || c->currentText().isEmpty();
}

// A looked-up code as the procedure takes it: NULL when the look-up found nothing.
QVariant codigo(const QString &texto)
{
    // For example, "42" becomes 42, while the empty text from a failed look-up becomes a null
    // QVariant, which the procedure receives as NULL.
    const std::optional<int> v = frota::ParseInt(texto);
    return v ? QVariant(*v) : QVariant();
}

// The vehicle's entry before entry `codigo` (before every entry when 0); a reading of 0 and the
// zero date when there is none or the vehicle is unknown.
LeituraVeiculo lancamentoAnterior(const QVariant &veiculo, int codigo)
{
    // Without a vehicle code no query is made; the reading keeps LeituraVeiculo's default.
    if (veiculo.isNull()) {
        LeituraVeiculo nenhuma;
        nenhuma.data = frota::ZeroDate();
        return nenhuma;
    }
    frota::db::DisconnectGuard desligar(DM1->ADOCExecut);
    // A code of 0 comes from a new entry, so every saved entry of the vehicle counts as earlier.
    return LeituraAnterior(DM1->ADOCExecut, veiculo.toInt(), codigo);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// New, change, cancel

void TPaginaAbastecimento::dxBarButton1Click()
{
    // Ignored while an entry is open, so a second press cannot overwrite the panel's entry.
    if (EmEdicao)
        return;
    try {
        // A failing access check is shown like any other error, and no entry is opened.
        if (!VerificarAcesso(Direito::Incluir, this))
            return;
    } catch (const std::exception &e) {
        mostrarErro(e);
        return;
    }
    // A new entry starts on today's date; every other box starts empty.
    cxDateEdit3->setDate(QDate::currentDate());
    for (QComboBox *c : {cxComboBox1, cxComboBox2, cxComboBox3, cxComboBox4})
        limpar(c);
    for (frota::ui::CurrencyEdit *e : {cxCurrencyEdit1, cxCurrencyEdit2, cxCurrencyEdit3, cxCurrencyEdit4, cxCurrencyEdit5})
        e->clear();
    cxTextEdit1->clear();
    CodAbastecimento = 0;
    m_empresaLancamento = CodEmpresa;
    // Nothing of an earlier entry may reach this one.
    KmRodado = Currency();
    MediaConsumo = Currency();
    DataUltimoAbastecimento = frota::ZeroDate();
    // The panel is shown by IniciarEdicao before the date box asks for focus; a hidden widget
    // cannot take focus.
    IniciarEdicao();
    cxDateEdit3->setFocus();
}

bool TPaginaAbastecimento::temLinhaAtual() const
{
    // Both conditions are needed: a closed list has no rows, and an open list may have no focused
    // row.
    return ADOQAbastecimento->isOpen() && cxGrid1->hasFocusedRecord();
}

void TPaginaAbastecimento::dxBarButton2Click()
{
    if (EmEdicao || !temLinhaAtual())
        return;
    try {
        if (!VerificarAcesso(Direito::Alterar, this))
            return;
        const frota::ui::GridRecord r = cxGrid1->focusedRecord();
        const int codigoLinha = int(r.integer(QStringLiteral("CODIGO")));

        // The date of the vehicle's entry before this one, for the date check.
        const QDate anterior = lancamentoAnterior(r.value(QStringLiteral("CODVEI")), codigoLinha).data;

        cxDateEdit3->setDate(frota::ui::gridvalues::toDateTime(r.value(QStringLiteral("CONDAT"))).date());
        // The text is rebuilt in the look-up list's "plate - description" form so that findText
        // can match the item exactly.
        escolher(cxComboBox1, r.text(QStringLiteral("PLACA")) + QStringLiteral(" - ") + r.text(QStringLiteral("MAQDES")));
        escolher(cxComboBox2, r.text(QStringLiteral("CLIENOME")));
        escolher(cxComboBox3, r.text(QStringLiteral("DESLAN")));
        escolher(cxComboBox4, r.text(QStringLiteral("FORMPAGTIPO")));
        cxCurrencyEdit1->setValue(r.currency(QStringLiteral("QUALTR")));
        cxCurrencyEdit2->setValue(r.currency(QStringLiteral("VALUNI")));
        cxCurrencyEdit3->setValue(r.currency(QStringLiteral("VALTOT")));
        cxCurrencyEdit4->setValue(r.currency(QStringLiteral("KMRODA")));
        cxCurrencyEdit5->setValue(r.currency(QStringLiteral("ULTKMR")));
        // The kilometres come from the stored odometer and last reading, for example 15200.0 -
        // 15000.0 = 200.0, and the stored average is shown with them.
        const Currency km = r.currency(QStringLiteral("KMRODA")) - r.currency(QStringLiteral("ULTKMR"));
        cxTextEdit1->setText(TextoKmRodadoLancamento(km, r.currency(QStringLiteral("MEDKMR"))));
        CodAbastecimento = codigoLinha;
        m_empresaLancamento = int(r.integer(QStringLiteral("EMPCOD")));
        // What a confirmation sends unless the vehicle or odometer box is left again: the
        // entry's own figures, not those of an earlier computation.
        KmRodado = km;
        MediaConsumo = r.currency(QStringLiteral("MEDKMR"));
        DataUltimoAbastecimento = anterior;
        IniciarEdicao();
        cxDateEdit3->setFocus();
    } catch (const std::exception &e) {
        mostrarErro(e);
    }
}

void TPaginaAbastecimento::cxButton2Click()
{
    // Closes the panel without saving; nothing typed in it is kept, and the next open fills every
    // box again.
    if (EmEdicao)
        FinalizarEdicao();
}

// ---------------------------------------------------------------------------------------------
// Boxes being left

void TPaginaAbastecimento::cxCurrencyEdit1Exit()
{
    // The quantity feeds both the total and the average, so leaving it redoes both computations.
    cxCurrencyEdit2Exit();
    cxCurrencyEdit4Exit();
}

void TPaginaAbastecimento::cxCurrencyEdit2Exit()
{
    try {
        // Empty boxes count as zero, so leaving only the quantity filled shows a total computed
        // with a zero price.
        cxCurrencyEdit3->setValue(CalcularTotal(cxCurrencyEdit1->valueOrZero(), cxCurrencyEdit2->valueOrZero()));
    } catch (const frota::CurrencyError &e) {
        // Figures beyond the program's range: no total rather than a wrong one.
        cxCurrencyEdit3->clear();
        mostrarErro(e);
    }
}

void TPaginaAbastecimento::cxComboBox1Exit()
{
    try {
        // Any error of the look-up or the recomputation is shown here, and the panel stays open.
        BuscarUltimaLeitura();
    } catch (const std::exception &e) {
        mostrarErro(e);
    }
}

void TPaginaAbastecimento::cxCurrencyEdit4Exit()
{
    // An empty odometer is passed as no value rather than as zero, so CalcularOdometro can tell
    // "not typed yet" from a typed 0.
    const std::optional<Currency> odometro =
        cxCurrencyEdit4->isEmpty() ? std::nullopt : std::optional<Currency>(cxCurrencyEdit4->valueOrZero());
    CalculoOdometro r;
    try {
        r = CalcularOdometro(odometro, cxCurrencyEdit5->valueOrZero(), cxCurrencyEdit1->valueOrZero());
    } catch (const frota::CurrencyError &e) {
        KmRodado = Currency();
        MediaConsumo = Currency();
        cxTextEdit1->clear();
        mostrarErro(e);
        return;
    }
    // The result's figures are stored before its refusal is checked, so a refused odometer still
    // leaves its kilometres, average and text in place.
    KmRodado = r.kmRodado;
    MediaConsumo = r.mediaConsumo;
    cxTextEdit1->setText(r.texto);
    // A refusal sends the focus back to the odometer so it can be typed again, and the
    // large-interval notice is not shown as well.
    if (r.recusa != RecusaOdometro::Nenhuma) {
        services().message(this, MensagemRecusaOdometro(r.recusa), MsgIcon::Information);
        cxCurrencyEdit4->setFocus();
        return;
    }
    // A large interval is only reported; the entry can still be confirmed.
    if (r.intervaloGrande)
        services().message(this, MensagemIntervaloOdometro(r.kmRodado), MsgIcon::Information);
}

void TPaginaAbastecimento::cxComboBox4KeyPress(QChar key)
{
    // Character 13 is a carriage return, so Enter in the payment box confirms the entry.
    if (key == QChar(13))
        cxButton1Click();
}

// ---------------------------------------------------------------------------------------------
// Look-ups

QString TPaginaAbastecimento::buscarCodigo(const QString &sql, const QString &valor)
{
    frota::db::DisconnectGuard desligar(DM1->ADOCExecut);
    frota::db::Query &q = DM1->ADOQExecut;
    q.clear();
    q.add(sql);
    // The value is bound as the :VALOR parameter rather than pasted into the statement text, so
    // quotes in a name cannot break the statement.
    q.bind(QStringLiteral("VALOR"), valor);
    q.open();
    // Only the first row's first column is used; no row gives an empty code, which codigo turns
    // into NULL.
    return q.eof() ? QString() : q.field(0).asString();
}

void TPaginaAbastecimento::BuscarVeiculo()
{
    // This must match CarregarVeiculos' item expression, or a chosen item would never equal any
    // row and the code would be empty.
    const QString veiculo = DM1->ADOCExecut.dialect().concat(
        {QStringLiteral("PLACA"), QStringLiteral("' - '"), QStringLiteral("COALESCE(MAQDES,'')")});
    CodVeiculo = buscarCodigo(QStringLiteral("Select MAQCOD From MAQUINAS Where STATUS=1 and ") + veiculo
                                  + QStringLiteral("=:VALOR"),
                              cxComboBox1->currentText());
}

void TPaginaAbastecimento::BuscarFornecedor()
{
    CodFornecedor = buscarCodigo(
        QStringLiteral("select CLIECODIGO from CLIENTE WHERE TIPCAD=2 AND CLIESITUACAO='L' AND CLIENOME=:VALOR"),
        cxComboBox2->currentText());
}

void TPaginaAbastecimento::BuscarCombustivel()
{
    CodCombustivel = buscarCodigo(QStringLiteral("Select TIPLAN From TIPO_LANC_VEICULO Where MODALI='C' and DESLAN=:VALOR"),
                                  cxComboBox3->currentText());
}

void TPaginaAbastecimento::BuscarFormaPagto()
{
    CodFormaPagto = buscarCodigo(QStringLiteral("select FORMPAG from FORMA_PAGTO WHERE FORMPAGTIPO=:VALOR"),
                                 cxComboBox4->currentText());
}

void TPaginaAbastecimento::BuscarUltimaLeitura()
{
    // With no vehicle, the last reading becomes zero and the date check of a confirmation compares
    // against 1 January 2000.
    if (vazio(cxComboBox1)) {
        cxCurrencyEdit5->setValue(Currency());
        DataUltimoAbastecimento = QDate(2000, 1, 1);
    } else {
        // The vehicle's code comes first. Passing CodAbastecimento leaves the entry being changed
        // out of the search, so its own reading is never taken as the previous one.
        BuscarVeiculo();
        const LeituraVeiculo a = lancamentoAnterior(codigo(CodVeiculo), CodAbastecimento);
        cxCurrencyEdit5->setValue(a.leitura);
        DataUltimoAbastecimento = a.data;
    }
    // The odometer figures are recomputed against the new last reading.
    cxCurrencyEdit4Exit();
}

// ---------------------------------------------------------------------------------------------
// Confirm

void TPaginaAbastecimento::cxButton1Click()
{
    if (!EmEdicao)
        return;
    // recusar returns void, so each check below can show its message, move the focus and leave in
    // one return statement.
    const auto recusar = [this](const QString &mensagem, QWidget *foco) {
        services().message(this, mensagem, MsgIcon::Information);
        if (foco)
            foco->setFocus();
    };

    // The checks run in this order and stop at the first failure. An empty date gets no focus
    // target (nullptr).
    if (cxDateEdit3->isEmpty())
        return recusar(QStringLiteral("A data do abastecimento deve ser informada!"), nullptr);
    // An empty result means the typed text is not a valid date.
    const std::optional<QDate> data = cxDateEdit3->date();
    if (!data)
        return recusar(QStringLiteral("A data do abastecimento informada é inválida!"), cxDateEdit3);
    if (vazio(cxComboBox1))
        return recusar(QStringLiteral("O Veiculo deve ser informado!"), cxComboBox1);
    if (vazio(cxComboBox2))
        return recusar(QStringLiteral("O Fornecedor deve ser informado!"), cxComboBox2);
    if (vazio(cxComboBox3))
        return recusar(QStringLiteral("O Combustivel deve ser informado!"), cxComboBox3);
    if (vazio(cxComboBox4))
        return recusar(QStringLiteral("A Forma de Pagto deve ser informada!"), cxComboBox4);
    if (cxCurrencyEdit1->isEmpty())
        return recusar(QStringLiteral("A quantidade deve ser informada!"), cxCurrencyEdit1);
    if (cxCurrencyEdit1->valueOrZero() <= Currency())
        return recusar(QStringLiteral("A quantidade deve ser maior que zero(0)!"), cxCurrencyEdit1);
    // An empty odometer counts as zero here, so it gets this message rather than a separate "must
    // be given" one.
    if (cxCurrencyEdit4->valueOrZero() <= Currency())
        return recusar(QStringLiteral("O Odometro deve ser maior que zero(0)!"), cxCurrencyEdit4);
    if (cxCurrencyEdit2->isEmpty())
        return recusar(QStringLiteral("O Valor Unitário deve ser informado!"), cxCurrencyEdit2);
    // A zero price is a supply from the company's own tank; a price below zero is a typing slip.
    if (cxCurrencyEdit2->valueOrZero() < Currency())
        return recusar(QStringLiteral("O Valor Unitário não pode ser negativo!"), cxCurrencyEdit2);
    // The comparison is strict, so an entry on the same day as the previous one passes.
    if (*data < DataUltimoAbastecimento)
        return recusar(MensagemDataAnterior(DataUltimoAbastecimento), cxDateEdit3);

    try {
        // The codes are looked up again from the boxes' current text right before saving, so a
        // choice changed after an earlier look-up still reaches the procedure.
        BuscarVeiculo();
        BuscarFornecedor();
        BuscarCombustivel();
        BuscarFormaPagto();

        using frota::db::ParamDirection;
        // The shared connection is set disconnected before the call and after it, and again on any
        // failure in the catch below.
        DM1->ADOCExecut.setDisconnected();
        frota::db::StoredProc sp(DM1->ADOCExecut, QStringLiteral("SP_ABASTECIMENTO_FIM;1"));
        // 0 asks for a new entry; the procedure's answer in @COD is read back after the call as
        // the saved code.
        sp.setParameter(QStringLiteral("@COD"), CodAbastecimento, ParamDirection::InputOutput);
        // A changed entry stays with the company it was loaded with; a new one goes to the current
        // company.
        sp.setParameter(QStringLiteral("@EMP"), CodAbastecimento != 0 ? m_empresaLancamento : CodEmpresa);
        sp.setParameter(QStringLiteral("@CLI"), codigo(CodFornecedor));
        sp.setParameter(QStringLiteral("@FOR"), codigo(CodFormaPagto));
        sp.setParameter(QStringLiteral("@USU"), CodUsuario);
        sp.setParameter(QStringLiteral("@CVE"), codigo(CodVeiculo));
        sp.setParameter(QStringLiteral("@QUA"), cxCurrencyEdit1->valueOrZero());
        sp.setParameter(QStringLiteral("@VUN"), cxCurrencyEdit2->valueOrZero());
        sp.setParameter(QStringLiteral("@MED"), MediaConsumo);
        sp.setParameter(QStringLiteral("@VEI"), cxComboBox1->currentText());
        sp.setParameter(QStringLiteral("@VAL"), cxCurrencyEdit3->valueOrZero());
        sp.setParameter(QStringLiteral("@KMR"), cxCurrencyEdit4->valueOrZero());
        sp.setParameter(QStringLiteral("@KMU"), cxCurrencyEdit5->valueOrZero());
        sp.setParameter(QStringLiteral("@ENT"), KmRodado);
        sp.setParameter(QStringLiteral("@TIP"), codigo(CodCombustivel));
        // The date is sent as eight digits, year then month then day.
        sp.setParameter(QStringLiteral("@DAT"), frota::FormatDateTime(QStringLiteral("YYYYMMDD"), *data));
        // @CHE and @MEN go in as their previous answers, starting at "0", and come back as this
        // call's answers.
        sp.setParameter(QStringLiteral("@CHE"), m_che, ParamDirection::InputOutput);
        sp.setParameter(QStringLiteral("@MEN"), m_men, ParamDirection::InputOutput);
        sp.execProc();
        m_che = sp.parameter(QStringLiteral("@CHE")).asString();
        m_men = sp.parameter(QStringLiteral("@MEN")).asString();
        const int salvo = sp.parameter(QStringLiteral("@COD")).asInteger();
        DM1->ADOCExecut.setDisconnected();

        // Any message from the procedure is shown, whether it accepted the entry or not.
        if (!m_men.isEmpty())
            services().message(this, m_men, MsgIcon::Information);
        // "N" means the procedure refused the entry: the panel stays open with everything as
        // typed, and CodAbastecimento keeps its old value.
        if (m_che == QLatin1String("N"))
            return;

        CodAbastecimento = salvo;
        EmEdicao = false;
        // The entry is saved: the panel closes even when the list cannot be read again, or the
        // page would stay locked with nothing left to confirm or cancel.
        std::exception_ptr falhaRecarga;
        try {
            // The list reopens focused on the saved entry.
            CarregarAbastecimentos(CodAbastecimento);
        } catch (...) {
            falhaRecarga = std::current_exception();
        }
        FinalizarEdicao();
        if (falhaRecarga)
            std::rethrow_exception(falhaRecarga);
    } catch (const std::exception &e) {
        // Any error leaves the page locked, so the entry can be confirmed again or cancelled.
        DM1->ADOCExecut.setDisconnected();
        mostrarErro(e);
    }
}

// ---------------------------------------------------------------------------------------------
// Delete

void TPaginaAbastecimento::dxBarButton3Click()
{
    if (EmEdicao || !temLinhaAtual())
        return;
    try {
        if (!VerificarAcesso(Direito::Excluir, this))
            return;
        // Nothing is deleted unless the user answers yes.
        if (!services().question(this, QStringLiteral("Deseja mesmo excluir este Lançamento?"), QStringLiteral("Confirmar")))
            return;
        const frota::ui::GridRecord r = cxGrid1->focusedRecord();
        // The code is kept before the grid's focus moves, so the moves below can tell the deleted
        // row from its neighbours.
        const QVariant codigoLinha = r.value(QStringLiteral("CODIGO"));
        {
            // The entry with its cash-desk entry and payable, all or nothing. A booking the
            // entry does not have (NULL) matches no row, so such an entry is deleted all the same.
            frota::db::DisconnectGuard desligar(DM1->ADOCExecut);
            frota::db::Query &q = DM1->ADOQExecut;
            q.clear();
            q.add(QStringLiteral("DELETE FROM CONSUMO_VEICULOS WHERE CODIGO=:COD AND EMPCOD=:EMP;"));
            q.add(QStringLiteral("DELETE FROM CAIXA_FRENTE WHERE CAICOD=:CAI;"));
            q.add(QStringLiteral("DELETE FROM TIT_PAG WHERE TITPAG=:TIT AND EMPCODIGO=:EMP"));
            // EMP is bound once and serves both the first and the third statement.
            q.bind(QStringLiteral("EMP"), r.value(QStringLiteral("EMPCOD")));
            q.bind(QStringLiteral("COD"), codigoLinha);
            q.bind(QStringLiteral("CAI"), r.value(QStringLiteral("CODCAI")));
            q.bind(QStringLiteral("TIT"), r.value(QStringLiteral("TITPAG")));
            q.execSQL();
        }

        // The row after it, or the one before it when it was the last.
        QVariant destino;
        // The grid still shows the deleted row because the list has not been reloaded yet. For
        // rows A, B, C, deleting C makes goNext stay on C, whose code is the same, so goPrior
        // picks B. Deleting the only row leaves destino null, and the list opens at its first row.
        cxGrid1->goNext();
        if (cxGrid1->hasFocusedRecord() && cxGrid1->focusedValue(QStringLiteral("CODIGO")) != codigoLinha) {
            destino = cxGrid1->focusedValue(QStringLiteral("CODIGO"));
        } else {
            cxGrid1->goPrior();
            if (cxGrid1->hasFocusedRecord() && cxGrid1->focusedValue(QStringLiteral("CODIGO")) != codigoLinha)
                destino = cxGrid1->focusedValue(QStringLiteral("CODIGO"));
        }
        CarregarAbastecimentos(destino);
    } catch (const std::exception &e) {
        mostrarErro(e);
    }
}
