// The vehicle register on a small fleet: what a new record starts with, what each mode shows and
// writes, the required look-ups and parameter 107, brands registered on the spot, refusals that
// leave the window usable, the aggregated assets and the history pages.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStatusBar>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include "core/Currency.h"
#include "core/Formats.h"
#include "fleet/UCadGeral.h"
#include "fleet/UCadMaquina.h"
#include "fleet/VeiculosFixture.h"
#include "platform/ui/CurrencyEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateBox.h"
#include "platform/ui/GridModel.h"
#include "support/CurrencyLiteral.h"

using frota::Currency;
using frota::test::VeiculosFixture;

namespace {

QString hoje()
{
    return QDate::currentDate().toString("yyyy-MM-dd");
}

class CadMaquinaTest : public VeiculosFixture {
protected:
    void SetUp() override
    {
        VeiculosFixture::SetUp();
        OperacaoMaquina.clear();
        CodMaquina.clear();
        ChassiMaquina.clear();
        PlacaMaquina.clear();
        OrigemMaquina.clear();
        MaquinaGravada = true;
        TituloCadastro.clear();
    }

    void TearDown() override
    {
        w.reset();
        VeiculosFixture::TearDown();
    }

    TFCadMaquina &abrir(const QString &operacao, const QString &codigo = QString())
    {
        w = std::make_unique<TFCadMaquina>();
        OperacaoMaquina = operacao;
        if (!codigo.isEmpty())
            CodMaquina = codigo;
        w->show();
        processEvents();
        return *w;
    }

    // Chooses the first item of the five required look-ups.
    void preencherObrigatorios()
    {
        for (QComboBox *c : {w->DBLTipo, w->DBLModelo, w->DBLMarca, w->DBLCor, w->DBLStatus})
            c->setCurrentIndex(0);
    }

    QVariant coluna(int codigo, const QString &nome)
    {
        return db->value("select " + nome + " from MAQUINAS where MAQCOD = ?", {codigo});
    }

    // Every column of a vehicle's row, as the database answers it.
    QVariantMap linha(int codigo)
    {
        frota::db::Query q(db->connection());
        q.setSql("select * from MAQUINAS where MAQCOD = :C");
        q.bind("C", codigo);
        q.open();
        QVariantMap m;
        for (const QString &f : q.fieldNames())
            m.insert(f, q.field(f).value());
        return m;
    }

    // The texts a grid shows in the column of a field, every row read.
    static QStringList textos(frota::ui::DataGrid *grade, const QString &campo)
    {
        frota::ui::GridModel *m = grade->model();
        while (m->canFetchRows({}))
            m->fetchRows({});
        const int coluna = grade->columnIndex(campo);
        QStringList t;
        for (int r = 0; r < m->rowCount(); ++r)
            t << m->displayText(m->index(r, 0), coluna);
        return t;
    }

    void parametro107(const QVariant &abilit, int empresa = 1)
    {
        db->exec("INSERT INTO PARAM_SISTEM (EMP, CODIGO, ABILIT) VALUES (?, 107, ?)", {empresa, abilit});
    }

    std::unique_ptr<TFCadMaquina> w;
};

} // namespace

TEST_F(CadMaquinaTest, AtItsSizeEveryCaptionNameHintAndPanelShowsWhole)
{
    // Names as long as the demo data's, and longer ones of a real fleet.
    db->exec("INSERT INTO MAQUINAS_TIPO (MAQTIPID, MAQTIPDE) VALUES (3, 'Utilitário'), (4, 'Caminhão Basculante Traçado')");
    db->exec("INSERT INTO MODELOS (MAQMOD, MODDES) VALUES (4, 'Accelo 1016'), (5, 'Constellation 24.280 Robust')");
    db->exec("INSERT INTO MAQMARCA (MARCAS, MARDES) VALUES (4, 'Mercedes-Benz')");
    db->exec("INSERT INTO MAQCOR (MAQCOR, CORDES) VALUES (3, 'Vermelho')");
    db->exec("INSERT INTO MAQUINAS_STATUS (MAQSTAID, MAQSTADE) VALUES (3, 'Em manutenção'), (4, 'Em uso')");
    db->exec("INSERT INTO CENTRO_CUSTO (CONTCENT, NOMECENT, GRAUCENT, RECECENT, QUANT) VALUES "
             "('00003', 'Administração', 2, 'S', 3)");
    db->exec("UPDATE MAQUINAS SET DATCAD='2021-03-15' WHERE MAQCOD=1");
    abrir("A", "1");

    // The specified client area.
    EXPECT_EQ(w->size(), QSize(661, 518));

    // Every tab caption whole: the tabs fit the bar, no scroll arrows.
    QTabBar *abas = w->cxPageControl1->tabBar();
    EXPECT_LE(abas->sizeHint().width(), abas->width());
    for (int i = 0; i < abas->count(); ++i)
        EXPECT_LE(abas->tabRect(i).right(), abas->width()) << abas->tabText(i).toStdString();
    for (QToolButton *seta : abas->findChildren<QToolButton *>())
        EXPECT_FALSE(seta->isVisible()) << "scroll arrows shown";

    // The look-up boxes show their longest names whole.
    for (QComboBox *c : {w->DBLTipo, w->DBLModelo, w->DBLMarca, w->DBLCor, w->DBLStatus, w->DBLCentroCusto,
                         w->DBCBMedida}) {
        QStyleOptionComboBox opcao;
        opcao.initFrom(c);
        opcao.editable = false;
        const QRect campo = c->style()->subControlRect(QStyle::CC_ComboBox, &opcao, QStyle::SC_ComboBoxEditField, c);
        int maior = 0;
        QString nome;
        for (int i = 0; i < c->count(); ++i)
            if (c->fontMetrics().horizontalAdvance(c->itemText(i)) > maior) {
                maior = c->fontMetrics().horizontalAdvance(c->itemText(i));
                nome = c->itemText(i);
            }
        EXPECT_GE(campo.width(), maior) << c->objectName().toStdString() << ": " << nome.toStdString();
    }

    // The empty date boxes show their whole hint beside the calendar button, on every page.
    const auto dicaInteira = [](frota::ui::DateBox *d) {
        SCOPED_TRACE(d->objectName().toStdString());
        ASSERT_TRUE(d->text().isEmpty());
        QToolButton *botao = nullptr;
        for (QToolButton *b : d->findChildren<QToolButton *>())
            if (b->isVisible())
                botao = b;
        ASSERT_TRUE(botao);
        const int inicio = d->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, d) + 2;
        EXPECT_GE(botao->x() - inicio, d->fontMetrics().horizontalAdvance(d->placeholderText()));
    };
    dicaInteira(w->DBEVencGarantia);
    dicaInteira(w->DBEDataVenda);
    w->cxPageControl1->setCurrentWidget(w->cxTabSheet2);
    processEvents();
    dicaInteira(w->cxDateEdit1);
    dicaInteira(w->cxDateEdit2);

    // The status bar's panels, each framed, side by side, each text whole.
    for (size_t i = 0; i < w->Panels.size(); ++i) {
        QLabel *p = w->Panels[i];
        SCOPED_TRACE(p->text().toStdString());
        EXPECT_GT(p->frameWidth(), 0);
        EXPECT_GE(p->contentsRect().width() - p->indent(), p->fontMetrics().horizontalAdvance(p->text()));
        if (i + 1 < w->Panels.size()) {
            EXPECT_LT(p->geometry().right(), w->Panels[i + 1]->geometry().left());
        }
    }
    EXPECT_TRUE(w->Panels[2]->text().endsWith("15/03/2021"));

    // A status typed with a blank in it is found as it is typed.
    w->DBLStatus->setFocus();
    for (QChar c : QStringLiteral("Em u")) {
        QKeyEvent k(QEvent::KeyPress, c == ' ' ? int(Qt::Key_Space) : int(c.toUpper().unicode()), Qt::NoModifier,
                    QString(c));
        QCoreApplication::sendEvent(w->DBLStatus, &k);
    }
    EXPECT_EQ(w->DBLStatus->currentText(), "Em uso");
}

TEST_F(CadMaquinaTest, NewRecordStartsWithItsPresets)
{
    db->exec("DELETE FROM MAQUINAS");
    PlacaMaquina = "PRE0001";
    ChassiMaquina = "CHASSIPRE";
    OrigemMaquina = "L";
    TFCadMaquina &j = abrir("I");
    EXPECT_EQ(j.windowTitle(), "Cadastro de Imobilizado");
    EXPECT_FALSE(MaquinaGravada);
    EXPECT_EQ(CodMaquina, "1");
    EXPECT_EQ(j.cxPageControl1->currentWidget(), j.cxTabSheet1);
    EXPECT_FALSE(j.cxPageControl1->isTabVisible(j.cxPageControl1->indexOf(j.cxTabSheet3)));
    QStringList paineis;
    for (QLabel *p : j.Panels)
        paineis << p->text();
    EXPECT_EQ(paineis, (QStringList{"Incluir", "Codigo : 1", "Data cadastro : " + frota::DateToStr(QDate::currentDate()),
                                    "MARIA", "Maquina da Loja"}));
    EXPECT_EQ(j.DBEPlaca->text(), "PRE0001");
    EXPECT_EQ(j.DBEChassi->text(), "CHASSIPRE");
    EXPECT_TRUE(j.DBRGImobilizadoItens[0]->isChecked());
    EXPECT_TRUE(j.DBCOdometro->isChecked());
    EXPECT_EQ(j.focusWidget(), j.DBEPlaca);

    preencherObrigatorios();
    j.DBEChassi->setText("CHASSIFINAL");
    j.SBGravarClick();
    EXPECT_TRUE(MaquinaGravada);
    EXPECT_EQ(ChassiMaquina, "CHASSIFINAL");
    EXPECT_FALSE(j.isVisible());
    const QVariantMap r = linha(1);
    EXPECT_EQ(r["PLACA"].toString(), "PRE0001");
    EXPECT_EQ(r["CHASSI"].toString(), "CHASSIFINAL");
    EXPECT_EQ(r["SITUAC"].toString(), "P");
    EXPECT_EQ(r["ODOMETSN"].toString(), "S");
    EXPECT_EQ(r["DATALT"].toString(), "1900-01-01");
    EXPECT_EQ(r["USUALT"].toInt(), 0);
    EXPECT_EQ(r["USUCOD"].toInt(), 7);
    EXPECT_EQ(r["DATCAD"].toString(), hoje());
    EXPECT_EQ(r["MAQTIP"].toInt(), 1);   // CAMINHAO, first by name
    EXPECT_TRUE(r["VALCOM"].isNull());
    EXPECT_TRUE(r["CONTCENCUS"].isNull());
}

TEST_F(CadMaquinaTest, NextCodeIsTheHighestPlusOne)
{
    abrir("I");
    EXPECT_EQ(CodMaquina, "6");
    EXPECT_EQ(w->DBECodigo->text(), "6");
    EXPECT_TRUE(w->DBECodigo->isReadOnly());
    EXPECT_TRUE(w->Panels[4]->text().isEmpty());
}

TEST_F(CadMaquinaTest, FiveLookUpsAreRequiredInOrder)
{
    const struct {
        int vazio;   // index of the look-up left empty
        const char *mensagem;
    } casos[] = {
        {0, "O Tipo deve ser informado!"},
        {1, "O Modelo deve ser informado!"},
        {2, "A Marca deve ser informada!"},
        {3, "A Cor deve ser informada!"},
        {4, "O Status deve ser informado!"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.mensagem);
        ui->clear();
        TFCadMaquina &j = abrir("I");
        const QList<QComboBox *> caixas{j.DBLTipo, j.DBLModelo, j.DBLMarca, j.DBLCor, j.DBLStatus};
        preencherObrigatorios();
        // The later boxes are empty too: the first one in the order is reported.
        for (int i = c.vazio; i < caixas.size(); ++i)
            caixas[i]->setCurrentIndex(-1);
        j.cxPageControl1->setCurrentWidget(j.cxTabSheet6);
        j.SBGravarClick();
        ASSERT_EQ(ui->messages.size(), 1u);
        EXPECT_EQ(ui->messages[0].text, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(ui->messages[0].icon, frota::ui::MsgIcon::Error);
        EXPECT_EQ(j.focusWidget(), caixas[c.vazio]);
        EXPECT_EQ(j.cxPageControl1->currentWidget(), j.cxTabSheet1);
        EXPECT_TRUE(j.isVisible());
        EXPECT_EQ(j.estado(), TFCadMaquina::Estado::Incluindo);
        EXPECT_FALSE(MaquinaGravada);
        EXPECT_EQ(count("MAQUINAS"), 5);
    }
}

TEST_F(CadMaquinaTest, CostCentreFollowsParameter107)
{
    const struct {
        const char *caso;
        QVariant abilit;   // invalid: no parameter row
        int empresa;
        const char *codigo;   // typed in the code box
        bool gravado;
    } casos[] = {
        {"S with a cost centre", "S", 1, "00002", true},
        {"S without one", "S", 1, "", false},
        {"S with a code of another level", "S", 1, "001", false},
        {"N without one", "N", 1, "", true},
        {"N with a code of another level", "N", 1, "001", true},
        {"NULL switch", QVariant(QMetaType::fromType<QString>()), 1, "", true},
        {"no parameter row", QVariant(), 1, "", true},
        {"another company's S", "S", 2, "", true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        db->exec("DELETE FROM PARAM_SISTEM");
        db->exec("DELETE FROM MAQUINAS WHERE MAQCOD > 5");
        if (c.abilit.isValid())
            parametro107(c.abilit, c.empresa);
        ui->clear();
        TFCadMaquina &j = abrir("I");
        preencherObrigatorios();
        j.DBECentroCusto->setText(QString::fromLatin1(c.codigo));
        j.SBGravarClick();
        if (c.gravado) {
            EXPECT_TRUE(ui->messages.empty()) << ui->lastMessage().toStdString();
            EXPECT_TRUE(MaquinaGravada);
            const QVariant gravado = coluna(6, "CONTCENCUS");
            if (QByteArray(c.codigo).isEmpty())
                EXPECT_TRUE(gravado.isNull());
            else
                EXPECT_EQ(gravado.toString(), QString::fromLatin1(c.codigo));
        } else {
            ASSERT_EQ(ui->messages.size(), 1u);
            EXPECT_EQ(ui->lastMessage(), "O Centro de custo deve ser informado!");
            EXPECT_EQ(j.focusWidget(), j.DBLCentroCusto);
            EXPECT_FALSE(MaquinaGravada);
            EXPECT_EQ(count("MAQUINAS"), 5);
        }
    }
}

TEST_F(CadMaquinaTest, CostCentreCodeAndNameShowEachOther)
{
    abrir("I");
    // Only the cost centres of the company's level are offered.
    EXPECT_EQ(w->DBLCentroCusto->count(), 2);
    w->DBECentroCusto->setText("00002");
    EXPECT_EQ(w->DBLCentroCusto->currentText(), "ENTREGAS");
    w->DBECentroCusto->setText("001");
    EXPECT_TRUE(w->DBLCentroCusto->currentText().isEmpty());
    w->DBLCentroCusto->setCurrentIndex(0);
    emit w->DBLCentroCusto->activated(0);
    EXPECT_EQ(w->DBECentroCusto->text(), w->DBLCentroCusto->itemData(0).toString());
}

TEST_F(CadMaquinaTest, EditStampsTheChange)
{
    db->exec("UPDATE MAQUINAS SET DATCAD = '2015-03-10', DATALT = '1900-01-01', USUCOD = 3, USUALT = 0 "
             "WHERE MAQCOD = 1");
    TFCadMaquina &j = abrir("A", "1");
    EXPECT_EQ(j.estado(), TFCadMaquina::Estado::Alterando);
    EXPECT_TRUE(j.cxPageControl1->isTabVisible(j.cxPageControl1->indexOf(j.cxTabSheet3)));
    EXPECT_EQ(j.Panels[0]->text(), "Alterar");
    EXPECT_EQ(j.Panels[1]->text(), "Codigo : 1");
    EXPECT_EQ(j.Panels[2]->text(), "Data Cadastro : 10/03/2015");
    EXPECT_EQ(j.Panels[3]->text(), "MARIA");
    EXPECT_EQ(j.DBEPlaca->text(), "ABC1234");
    EXPECT_EQ(j.DBLMarca->currentText(), "VOLKSWAGEN");
    EXPECT_EQ(j.DBEOdometro->text(), "50.000,00");

    j.DBEDescricao->setText("CARRO DA DIRETORIA");
    j.SBGravarClick();
    EXPECT_TRUE(MaquinaGravada);
    const QVariantMap r = linha(1);
    EXPECT_EQ(r["MAQDES"].toString(), "CARRO DA DIRETORIA");
    EXPECT_EQ(r["DATALT"].toString(), hoje());
    EXPECT_EQ(r["USUALT"].toInt(), 7);
    EXPECT_EQ(r["USUCOD"].toInt(), 3);
    EXPECT_EQ(r["DATCAD"].toString(), "2015-03-10");

    abrir("A", "1");
    EXPECT_EQ(w->Panels[2]->text(), "Data Alteração : " + frota::DateToStr(QDate::currentDate()));
    // Each panel shows its whole text, at least as wide as the window's design gives it.
    const int larguras[] = {90, 120, 150, 100};
    for (int i = 0; i < 4; ++i) {
        QLabel *painel = w->Panels[size_t(i)];
        EXPECT_GE(painel->width(), larguras[i]) << i;
        EXPECT_GE(painel->contentsRect().width(), painel->fontMetrics().horizontalAdvance(painel->text()))
            << painel->text().toStdString();
    }
}

TEST_F(CadMaquinaTest, EditWritesOnlyWhatChanged)
{
    db->exec("UPDATE MAQUINAS SET CENTCUS = 'CC-ANTIGO', MAQEMP = 9, ODOMETSN = NULL, MAQOBS = 'linha 1' || char(10) || "
             "'linha 2' WHERE MAQCOD = 2");
    const QVariantMap antes = linha(2);
    TFCadMaquina &j = abrir("A", "2");
    // Another workstation changes the description and the purchase value meanwhile.
    db->exec("UPDATE MAQUINAS SET MAQDES = 'UNO WAY', VALCOM = 31000.10 WHERE MAQCOD = 2");
    j.DBEPlaca->setText("XABC998");
    j.SBGravarClick();
    ASSERT_TRUE(MaquinaGravada);
    const QVariantMap depois = linha(2);
    for (auto it = antes.cbegin(); it != antes.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        if (it.key() == "PLACA")
            EXPECT_EQ(depois[it.key()].toString(), "XABC998");
        else if (it.key() == "MAQDES")
            EXPECT_EQ(depois[it.key()].toString(), "UNO WAY");
        else if (it.key() == "VALCOM")
            EXPECT_EQ(Currency::fromVariant(depois[it.key()]), C("31000.10"));
        else if (it.key() == "DATALT")
            EXPECT_EQ(depois[it.key()].toString(), hoje());
        else if (it.key() == "USUALT")
            EXPECT_EQ(depois[it.key()].toInt(), 7);
        else
            EXPECT_EQ(depois[it.key()], it.value());
    }
}

TEST_F(CadMaquinaTest, EditWritesChangedAmounts)
{
    db->exec("UPDATE MAQUINAS SET VALCOM = 30000, ODOMETRO = 1500.5 WHERE MAQCOD = 2");
    TFCadMaquina &j = abrir("A", "2");
    j.DBEValorCompra->setText("31.000,10");
    j.DBEOdometro->setText("1.600");
    j.SBGravarClick();
    ASSERT_TRUE(MaquinaGravada);
    const QVariantMap r = linha(2);
    EXPECT_EQ(Currency::fromVariant(r["VALCOM"]), C("31000.10"));
    EXPECT_EQ(Currency::fromVariant(r["ODOMETRO"]), C("1600"));
}

TEST_F(CadMaquinaTest, TypedValuesAreWrittenExactly)
{
    TFCadMaquina &j = abrir("I");
    preencherObrigatorios();
    j.DBEPlaca->setText("NEW0001");
    j.DBEAno->setText("2024");
    j.DBEVencGarantia->setText("29/02/2028");
    j.DBEMotor->setText("MOTOR-01");
    j.DBEDescricao->setText("TRATOR D'ÁGUA");
    j.DBEDataCompra->setText("29/02/2024");
    j.DBEOdometroCompra->setText("12,3");
    j.DBEValorCompra->setText("1.234.567,89");
    j.DBEDepreciacao->setText("10,5");
    j.DBEDataVenda->setText("01/03/2024");
    j.DBEOdometroVenda->setText("0,01");
    j.DBEValorVenda->setText("99.999.999,99");
    j.DBEValorDepreciacao->setText("0,1");
    j.DBCOdometro->setChecked(false);
    j.DBEOdometro->setText("999.999,99");
    j.DBCBMedida->setCurrentText("milhas");
    j.DBRGImobilizadoItens[3]->setChecked(true);
    j.DBMObservacao->setPlainText("revisão a cada 10.000 km");
    j.SBGravarClick();
    ASSERT_TRUE(MaquinaGravada) << ui->lastMessage().toStdString();

    const QVariantMap r = linha(6);
    EXPECT_EQ(r["MAQANO"].toInt(), 2024);
    EXPECT_EQ(r["VENCGA"].toString(), "2028-02-29");
    EXPECT_EQ(r["MOTOR"].toString(), "MOTOR-01");
    EXPECT_EQ(r["MAQDES"].toString(), "TRATOR D'ÁGUA");
    EXPECT_EQ(r["DATCOM"].toString(), "2024-02-29");
    EXPECT_EQ(r["DATVEN"].toString(), "2024-03-01");
    EXPECT_EQ(Currency::fromVariant(r["HORCOM"]), C("12.3"));
    EXPECT_EQ(Currency::fromVariant(r["VALCOM"]), C("1234567.89"));
    EXPECT_EQ(Currency::fromVariant(r["DEPRECI"]), C("10.5"));
    EXPECT_EQ(Currency::fromVariant(r["HORVEN"]), C("0.01"));
    EXPECT_EQ(Currency::fromVariant(r["VALVEN"]), C("99999999.99"));
    EXPECT_EQ(Currency::fromVariant(r["VALDEP"]), C("0.1"));
    EXPECT_EQ(Currency::fromVariant(r["ODOMETRO"]), C("999999.99"));
    EXPECT_EQ(r["ODOMETSN"].toString(), "N");
    EXPECT_EQ(r["ODOMARC"].toString(), "milhas");
    EXPECT_EQ(r["SITUAC"].toString(), "V");
    EXPECT_EQ(r["MAQOBS"].toString(), "revisão a cada 10.000 km");

    // Read back into the boxes as they were typed.
    abrir("A", "6");
    EXPECT_EQ(w->DBEValorCompra->text(), "1.234.567,89");
    EXPECT_EQ(w->DBEDataCompra->text(), "29/02/2024");
    EXPECT_EQ(w->DBCBMedida->currentText(), "milhas");
    EXPECT_TRUE(w->DBRGImobilizadoItens[3]->isChecked());
    EXPECT_FALSE(w->DBCOdometro->isChecked());
}

TEST_F(CadMaquinaTest, BadInputIsRefusedAndNothingWritten)
{
    const struct {
        const char *caso;
        std::function<QWidget *(TFCadMaquina &)> preencher;
        const char *mensagem;
    } casos[] = {
        {"year", [](TFCadMaquina &j) { j.DBEAno->setText("20x4"); return j.DBEAno; },
         "O Ano deve ser um número inteiro valido!"},
        {"purchase date", [](TFCadMaquina &j) { j.DBEDataCompra->setText("31/02/2024"); return j.DBEDataCompra; },
         "A Data de Compra é inválida!"},
        {"warranty date", [](TFCadMaquina &j) { j.DBEVencGarantia->setText("1/13/2024"); return j.DBEVencGarantia; },
         "A Data de Vencimento da Garantia é inválida!"},
        {"value", [](TFCadMaquina &j) { j.DBEValorCompra->setText("1,2,3"); return j.DBEValorCompra; },
         "O campo \"Vlr. Compra\" deve ser um número valido!"},
        {"value too large", [](TFCadMaquina &j) { j.DBEValorVenda->setText("100.000.000"); return j.DBEValorVenda; },
         "O campo \"Vlr. Venda\" aceita no máximo 8 dígitos antes da vírgula!"},
        {"odometer too large", [](TFCadMaquina &j) { j.DBEOdometro->setText("1.000.000"); return j.DBEOdometro; },
         "O campo \"Odômetro\" aceita no máximo 6 dígitos antes da vírgula!"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        ui->clear();
        TFCadMaquina &j = abrir("A", "1");
        preencherObrigatorios();
        j.DBEPlaca->setText("MUDOU");
        QWidget *caixa = c.preencher(j);
        j.SBGravarClick();
        ASSERT_EQ(ui->messages.size(), 1u);
        EXPECT_EQ(ui->lastMessage(), QString::fromUtf8(c.mensagem));
        EXPECT_EQ(j.focusWidget(), caixa);
        EXPECT_TRUE(j.isVisible());
        EXPECT_FALSE(MaquinaGravada);
        EXPECT_EQ(coluna(1, "PLACA").toString(), "ABC1234");
    }
}

TEST_F(CadMaquinaTest, CancelWritesNothing)
{
    TFCadMaquina &j = abrir("A", "1");
    j.DBEPlaca->setText("MUDOU");
    j.SBCancelarClick();
    EXPECT_FALSE(j.isVisible());
    EXPECT_FALSE(MaquinaGravada);
    EXPECT_EQ(j.estado(), TFCadMaquina::Estado::Fechado);
    EXPECT_EQ(coluna(1, "PLACA").toString(), "ABC1234");

    TFCadMaquina &n = abrir("I");
    preencherObrigatorios();
    n.reject();   // the close box or Escape
    EXPECT_FALSE(MaquinaGravada);
    EXPECT_EQ(count("MAQUINAS"), 5);
}

TEST_F(CadMaquinaTest, CodeTakenByAnotherWorkstationKeepsTheRecordAsTyped)
{
    TFCadMaquina &j = abrir("I");
    ASSERT_EQ(CodMaquina, "6");
    db->exec("INSERT INTO MAQUINAS (MAQCOD, PLACA) VALUES (6, 'OUTRA')");
    preencherObrigatorios();
    j.DBEPlaca->setText("MINHA01");
    j.DBEValorCompra->setText("10,00");
    j.SBGravarClick();
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_TRUE(ui->lastMessage().contains("6"));
    EXPECT_TRUE(ui->lastMessage().contains("7"));
    EXPECT_TRUE(j.isVisible());
    EXPECT_FALSE(MaquinaGravada);
    EXPECT_EQ(j.estado(), TFCadMaquina::Estado::Incluindo);
    EXPECT_EQ(j.DBEPlaca->text(), "MINHA01");
    EXPECT_EQ(j.Panels[1]->text(), "Codigo : 7");
    EXPECT_EQ(coluna(6, "PLACA").toString(), "OUTRA");
    EXPECT_EQ(count("MAQUINAS"), 6);

    j.SBGravarClick();
    EXPECT_TRUE(MaquinaGravada);
    EXPECT_EQ(CodMaquina, "7");
    EXPECT_EQ(coluna(7, "PLACA").toString(), "MINHA01");
    EXPECT_EQ(Currency::fromVariant(coluna(7, "VALCOM")), C("10"));
}

// On a new installation the model, brand and colour lists are empty, and Enter in their box is
// the only way to add one: the empty box says so, whole, at the window's size.
TEST_F(CadMaquinaTest, EmptyModelBrandAndColourBoxesSayHowToAddOne)
{
    db->exec("DELETE FROM MAQUINAS");
    db->exec("DELETE FROM MODELOS");
    db->exec("DELETE FROM MAQMARCA");
    db->exec("DELETE FROM MAQCOR");
    abrir("I");
    for (QComboBox *c : {w->DBLModelo, w->DBLMarca, w->DBLCor}) {
        SCOPED_TRACE(c->objectName().toStdString());
        EXPECT_EQ(c->count(), 0);
        EXPECT_EQ(c->currentIndex(), -1);
        EXPECT_EQ(c->placeholderText(), "Tecle Enter para incluir");
        QStyleOptionComboBox opcao;
        opcao.initFrom(c);
        opcao.editable = false;
        const QRect campo = c->style()->subControlRect(QStyle::CC_ComboBox, &opcao, QStyle::SC_ComboBoxEditField, c);
        EXPECT_GE(campo.width(), c->fontMetrics().horizontalAdvance(c->placeholderText()));
    }
    // The other look-ups are filled from registers this window does not add to.
    for (QComboBox *c : {w->DBLTipo, w->DBLStatus})
        EXPECT_TRUE(c->placeholderText().isEmpty()) << c->objectName().toStdString();
}

TEST_F(CadMaquinaTest, EnterRegistersABrandModelOrColour)
{
    const struct {
        const char *tipo;
        QComboBox *TFCadMaquina::*caixa;
        const char *tabela;
        const char *colunaCodigo;
        const char *colunaRegistro;
        const char *titulo;
    } casos[] = {
        {"MARC", &TFCadMaquina::DBLMarca, "MAQMARCA", "MARCAS", "MARCAS", "Cadastro de Marca"},
        {"MOD", &TFCadMaquina::DBLModelo, "MODELOS", "MAQMOD", "MAQMOD", "Cadastro de Modelo"},
        {"COR", &TFCadMaquina::DBLCor, "MAQCOR", "MAQCOR", "MAQCOR", "Cadastro de Cor"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.tipo);
        db->exec("DELETE FROM MAQUINAS WHERE MAQCOD > 5");
        TFCadMaquina &j = abrir("I");
        preencherObrigatorios();
        QComboBox *caixa = j.*(c.caixa);
        const int itens = caixa->count();
        const QString antes = caixa->currentText();

        // Cancelled: nothing changes.
        ui->onDialog = [&](QDialog *d) {
            EXPECT_EQ(TipoCadastro, c.tipo);
            d->show();
            processEvents();
            static_cast<TFCadGeral *>(d)->SBCancelarClick();
            return d->result();
        };
        press(caixa, Qt::Key_Return);
        EXPECT_EQ(caixa->count(), itens);
        EXPECT_EQ(caixa->currentText(), antes);

        // Confirmed: the new row is in the list and chosen for the record.
        ui->onDialog = [&](QDialog *d) {
            d->show();
            processEvents();
            EXPECT_EQ(d->windowTitle(), QString::fromUtf8(c.titulo));
            auto *cad = static_cast<TFCadGeral *>(d);
            cad->Edit2->setText("NOVO ITEM");
            cad->SBGravarClick();
            return d->result();
        };
        press(caixa, Qt::Key_Return);
        EXPECT_EQ(caixa->count(), itens + 1);
        EXPECT_EQ(caixa->currentText(), "NOVO ITEM");
        const int novo = db->value(QString("select %1 from %2 where %3 = 'NOVO ITEM'")
                                       .arg(c.colunaCodigo, c.tabela, c.colunaCodigo == QString("MAQCOR") ? "CORDES"
                                                                      : c.colunaCodigo == QString("MAQMOD") ? "MODDES"
                                                                                                            : "MARDES"))
                              .toInt();
        EXPECT_GT(novo, 0);
        j.SBGravarClick();
        ASSERT_TRUE(MaquinaGravada);
        EXPECT_EQ(coluna(6, c.colunaRegistro).toInt(), novo);
    }
}

TEST_F(CadMaquinaTest, ViewModeShowsAndWritesNothing)
{
    db->exec("UPDATE MAQUINAS SET DATCAD = '2010-06-01', DATALT = '2021-02-03' WHERE MAQCOD = 2");
    OrigemMaquina = "L";
    TFCadMaquina &j = abrir("V", "2");
    EXPECT_EQ(j.estado(), TFCadMaquina::Estado::Visualizando);
    EXPECT_FALSE(j.cxTabSheet1->isEnabled());
    EXPECT_TRUE(j.DBMObservacao->isReadOnly());
    EXPECT_EQ(j.Panels[0]->text(), "Visualizar");
    EXPECT_EQ(j.Panels[2]->text(), "Data Alteração : 03/02/2021");
    EXPECT_EQ(j.Panels[4]->text(), "Maquina da Loja");
    EXPECT_EQ(j.DBEPlaca->text(), "XABC999");
    const QVariantMap antes = linha(2);
    j.SBGravarClick();
    EXPECT_FALSE(j.isVisible());
    EXPECT_FALSE(MaquinaGravada);
    EXPECT_EQ(linha(2), antes);
}

TEST_F(CadMaquinaTest, EditOfAVehicleThatNoLongerExistsCloses)
{
    abrir("A", "99");
    EXPECT_TRUE(ui->lastMessage().contains("99"));
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(MaquinaGravada);
}

TEST_F(CadMaquinaTest, AggregatedAssetsFilterByStatusAndDate)
{
    db->exec("INSERT INTO SAIDA (EMPCODIGO, PEDIDO, SAIDATA, MAQCOD) VALUES (1, 10, '2021-05-01', 1), "
             "(1, 11, '2022-01-01', 3)");
    db->exec("INSERT INTO SAIDA_MAQUIQ (EMPCODIGO, PEDIDO, MAQCOD, TIPO) VALUES (1, 10, 2, 'A'), (1, 10, 5, 'A'), "
             "(1, 10, 3, 'N'), (1, 11, 1, 'A')");
    db->exec("UPDATE MAQUINAS SET DATMOV = '2021-05-01' WHERE MAQCOD = 2");
    db->exec("UPDATE MAQUINAS SET DATMOV = '2022-07-10' WHERE MAQCOD = 5");
    TFCadMaquina &j = abrir("A", "1");
    ASSERT_EQ(j.cxComboBox1->itemText(0), "Todos");
    EXPECT_EQ(j.cxComboBox1->count(), 3);

    // Showing the page searches with the alphabetically first status.
    j.cxPageControl1->setCurrentWidget(j.cxTabSheet2);
    EXPECT_EQ(j.cxComboBox1->currentText(), "ATIVO");
    EXPECT_EQ(textos(j.cxGrid1, "MAQCOD"), QStringList{"5"});
    EXPECT_EQ(textos(j.cxGrid1, "DATMOV"), QStringList{"10/07/2022"});
    EXPECT_EQ(textos(j.cxGrid1, "IMOBILIZADO"), QStringList{"Proprio"});
    EXPECT_EQ(textos(j.cxGrid1, "VALCOM"), QStringList{"12.000,00"});

    j.cxComboBox1->setCurrentIndex(0);
    j.cxButton1Click();
    EXPECT_EQ(textos(j.cxGrid1, "MAQCOD"), (QStringList{"2", "5"}));
    j.cxDateEdit1->setText("01/01/2022");
    j.cxButton1Click();
    EXPECT_EQ(textos(j.cxGrid1, "MAQCOD"), QStringList{"5"});
    j.cxDateEdit1->clear();
    j.cxDateEdit2->setText("30/06/2021");
    j.cxButton1Click();
    EXPECT_EQ(textos(j.cxGrid1, "MAQCOD"), QStringList{"2"});

    // Refusals leave the previous list.
    ui->clear();
    j.cxDateEdit2->setText("32/01/2021");
    j.cxButton1Click();
    EXPECT_EQ(ui->lastMessage(), "A Data invalida!");
    EXPECT_EQ(j.focusWidget(), j.cxDateEdit2);
    j.cxDateEdit2->clear();
    j.cxComboBox1->setEditText("SUCATA");
    j.cxButton1Click();
    EXPECT_EQ(ui->lastMessage(), "Status não cadastrado!");
    EXPECT_EQ(j.focusWidget(), j.cxComboBox1);
    EXPECT_EQ(textos(j.cxGrid1, "MAQCOD"), QStringList{"2"});
    EXPECT_EQ(ui->messages.size(), 2u);

    // A new record has no aggregated assets.
    TFCadMaquina &n = abrir("I");
    n.cxPageControl1->setCurrentWidget(n.cxTabSheet2);
    EXPECT_TRUE(textos(n.cxGrid1, "MAQCOD").isEmpty());
}

TEST_F(CadMaquinaTest, HistoryPagesListPurchasesSalesAndServices)
{
    db->exec("INSERT INTO CLIENTE (CLIECODIGO, CLIENOME) VALUES (100, 'AUTO PECAS SUL'), (200, 'JOAO COMPRADOR')");
    db->exec("INSERT INTO PRODUTO (PRODUTO, PRODNOME) VALUES (500, 'PNEU 175/70'), (501, 'OLEO')");
    db->exec("INSERT INTO COD_FISCAL (CODFISCAL, DESFISCAL) VALUES (1102, 'COMPRA')");
    db->exec("INSERT INTO ENTRADA (EMPCODIGO, ORDCOMP, ENTDATA, ENTNRODOC, FORNCODIGO) VALUES "
             "(1, 30, '2023-04-05', 'NF 123', 100)");
    db->exec("INSERT INTO ENTRA_PROD (EMPCODIGO, ORDCOMP, PRODUTO, CODFISCAL, ENTPRODQUANT, ENTPRODVALUN) VALUES "
             "(1, 30, 500, 1102, 4, 1234.5), (1, 30, 501, 1102, 1, 80)");
    db->exec("INSERT INTO ENTRADA_MAQUIQ (EMPCODIGO, ORDCOMP, PRODUTO, MAQCOD) VALUES (1, 30, 500, 1), (1, 30, 501, 2)");
    db->exec("INSERT INTO TIPO_SAIDA (TIPSAID, TIPSAIDNOME, GERVEND) VALUES (1, 'VENDA', 'S'), (2, 'ORCAMENTO', 'N')");
    db->exec("INSERT INTO SAIDA_STATUS (CODSTA, NOMSTA) VALUES (1, 'FECHADO')");
    db->exec("INSERT INTO SAIDA (EMPCODIGO, PEDIDO, SAIDATA, CLIECODIGO, SAIDTIP, STATUS, VENDEDOR, SAIDA, MAQCOD, STOBS, "
             "VALSER, SAIDVALPROD, VALFRETCOB, TOTSERV, VALDESCADI, VALHAVER) VALUES "
             "(1, 40, '2023-05-01', 200, 1, 1, 3, 9001, 1, 'TROCA DE OLEO', 200, 1000, 100, 200, 50, NULL), "
             "(1, 41, '2023-06-01', 200, 2, 1, 3, NULL, 1, NULL, NULL, NULL, NULL, NULL, NULL, NULL), "
             "(2, 42, '2023-07-01', 200, 1, 1, 3, NULL, 1, 'OUTRA EMPRESA', 10, 10, 0, 0, 0, 0)");
    db->exec("INSERT INTO SAIDA_MAQUIQ (EMPCODIGO, PEDIDO, MAQCOD, TIPO) VALUES (1, 40, 1, 'V'), (1, 41, 1, 'V')");

    TFCadMaquina &j = abrir("A", "1");
    j.cxPageControl1->setCurrentWidget(j.cxTabSheet3);
    EXPECT_EQ(j.cxPageControl2->currentWidget(), j.cxTabSheet7);
    EXPECT_EQ(textos(j.cxGrid2, "PRODNOME"), QStringList{"PNEU 175/70"});
    EXPECT_EQ(textos(j.cxGrid2, "CLIENOME"), QStringList{"AUTO PECAS SUL"});
    EXPECT_EQ(textos(j.cxGrid2, "ENTPRODVALUN"), QStringList{"1.234,50"});
    EXPECT_EQ(textos(j.cxGrid2, "EMPFANTASIA"), QStringList{"Trevo Transportes"});

    j.cxPageControl2->setCurrentWidget(j.cxTabSheet8);
    EXPECT_EQ(textos(j.cxGrid3, "PEDIDO"), QStringList{"40"});
    EXPECT_EQ(textos(j.cxGrid3, "SAIDA"), QStringList{"9001"});
    EXPECT_EQ(j.cxGrid3->columns().at(j.cxGrid3->columnIndex("CLIENOME")).caption, "Clinete");

    j.cxPageControl2->setCurrentWidget(j.cxTabSheet9);
    EXPECT_EQ(textos(j.cxGrid4, "PEDIDO"), (QStringList{"40", "41"}));
    EXPECT_EQ(textos(j.cxGrid4, "VALSER"), (QStringList{"200,00", ""}));
    // (products + freight + services) - (discount + credit); a missing amount counts as zero.
    EXPECT_EQ(textos(j.cxGrid4, "VALTOTAL"), (QStringList{"1.250,00", "0,00"}));

    // Shown again, a sub-page reads again.
    db->exec("INSERT INTO ENTRADA_MAQUIQ (EMPCODIGO, ORDCOMP, PRODUTO, MAQCOD) VALUES (1, 30, 501, 1)");
    j.cxPageControl2->setCurrentWidget(j.cxTabSheet7);
    EXPECT_EQ(textos(j.cxGrid2, "PRODNOME"), (QStringList{"PNEU 175/70", "OLEO"}));
}
