// The report output dialog, driven headless through the fake UI services.
#include <csignal>
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QToolButton>
#include <sys/resource.h>

#include "platform/ui/ReportPreview.h"
#include "platform/ui/UiServices.h"
#include "reports/Unit_Imp_Padrao_Geral.h"
#include "support/QtApp.h"
#include "support/ReportReaders.h"
#include "support/TempHome.h"

using namespace frota;
using frota::report::DeviceType;

namespace {

const QString kSemDados = QStringLiteral("Não Existem Dados Para Serem Impresos...");
const QString kAbrir = QStringLiteral("Deseja Abrir o Arquivo Salvo ?");

class OutputDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::qtApp();
        rep = test::fuelReport();
        ui.onDialog = [this](QDialog *d) {
            if (auto *preview = qobject_cast<ui::ReportPreview *>(d)) {
                previewPages.push_back(preview->pageCount());
                return int(QDialog::Accepted);
            }
            auto *dlg = qobject_cast<TFrm_Imp_Padrao_Geral *>(d);
            if (!dlg)
                return int(QDialog::Rejected);
            dlg->show();
            if (script)
                script(*dlg);
            visibleAtEnd = dlg->isVisible();
            return dlg->result();
        };
    }

    // Runs the dialog over the report the way every caller does, with the script acting in it.
    void run(std::function<void(TFrm_Imp_Padrao_Geral &)> s)
    {
        script = std::move(s);
        TFrm_Imp_Padrao_Geral::Executar(nullptr, rep.get());
        EXPECT_EQ(Frm_Imp_Padrao_Geral, nullptr);
    }

    QString temporario() const { return home.path() + "/Temporario"; }

    test::TempHome home;
    ui::FakeUiServices ui;
    std::unique_ptr<report::Report> rep;
    std::function<void(TFrm_Imp_Padrao_Geral &)> script;
    std::vector<int> previewPages;
    bool visibleAtEnd = false;
};

struct ButtonCase {
    const char *name;
    QToolButton *TFrm_Imp_Padrao_Geral::*button;
};
const ButtonCase kOutputButtons[] = {
    {"btn1", &TFrm_Imp_Padrao_Geral::btn1},
    {"btn2", &TFrm_Imp_Padrao_Geral::btn2},
    {"btn5", &TFrm_Imp_Padrao_Geral::btn5},
    {"btn3", &TFrm_Imp_Padrao_Geral::btn3},
};

TEST_F(OutputDialog, FormHasItsCaptionAndSixPicturedButtonsInTwoRows)
{
    TFrm_Imp_Padrao_Geral dlg;
    EXPECT_EQ(dlg.windowTitle(), "Relatório:");
    const std::vector<std::pair<QToolButton *, QString>> buttons = {
        {dlg.btn1, "Acrobat Reader (.PDF)"}, {dlg.btn2, "Excel (.XLS)"}, {dlg.btn5, "Word (.RTF)"},
        {dlg.btn6, "e-mail"}, {dlg.btn3, "Impressora"}, {dlg.btn4, "Cancelar"}};
    dlg.show();
    EXPECT_EQ(dlg.size(), QSize(408, 167));
    for (size_t i = 0; i < buttons.size(); ++i) {
        QToolButton *b = buttons[i].first;
        SCOPED_TRACE(buttons[i].second.toStdString());
        EXPECT_EQ(b->text(), buttons[i].second);
        EXPECT_FALSE(b->icon().isNull());
        EXPECT_FALSE(b->icon().pixmap(32, 32).isNull());
        EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        EXPECT_EQ(b->size(), QSize(124, 70));
        EXPECT_TRUE(b->isEnabled());
        // Upper row: PDF, XLS, RTF; lower row: e-mail, printer, cancel.
        EXPECT_EQ(b->y() > dlg.btn1->y(), i >= 3);
        if (i % 3) {
            EXPECT_GT(b->x(), buttons[i - 1].first->x());
        }
        // Tab order follows the list.
        if (i + 1 < buttons.size()) {
            EXPECT_EQ(b->nextInFocusChain(), buttons[i + 1].first);
        }
    }
}

// Dark pixels (drawn text) of an image inside `area` (logical pixels), with their bounding box.
int inkIn(const QImage &image, const QRect &area, QRect *box = nullptr)
{
    const qreal ratio = image.devicePixelRatio();
    const QRect pixels(QPoint(int(area.left() * ratio), int(area.top() * ratio)),
                       QPoint(int((area.right() + 1) * ratio) - 1, int((area.bottom() + 1) * ratio) - 1));
    int count = 0;
    QRect found;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 100) {
                ++count;
                found |= QRect(x, y, 1, 1);
            }
        }
    }
    if (box)
        *box = QRect(QPoint(int(found.left() / ratio), int(found.top() / ratio)),
                     QPoint(int(found.right() / ratio), int(found.bottom() / ratio)));
    return count;
}

TEST_F(OutputDialog, EveryCaptionIsDrawnWhole)
{
    TFrm_Imp_Padrao_Geral dlg;
    dlg.show();
    for (QToolButton *b : {dlg.btn1, dlg.btn2, dlg.btn5, dlg.btn6, dlg.btn3, dlg.btn4}) {
        SCOPED_TRACE(b->text().toStdString());
        // The caption alone, as the button draws it: its picture replaced by a blank one of the
        // same size, its border left out.
        const QIcon picture = b->icon();
        QPixmap blank(b->iconSize());
        blank.fill(Qt::transparent);
        b->setIcon(QIcon(blank));
        const QImage drawn = b->grab().toImage();
        b->setIcon(picture);
        QRect box;
        const int inkDrawn = inkIn(drawn, b->rect().adjusted(3, 3, -3, -3), &box);

        // The same caption in the same font, on one line with room to spare.
        const qreal ratio = drawn.devicePixelRatio();
        QImage free(QSize(800, 80) * ratio, QImage::Format_ARGB32);
        free.setDevicePixelRatio(ratio);
        free.fill(Qt::white);
        {
            QPainter p(&free);
            p.setFont(b->font());
            p.setPen(Qt::black);
            p.drawText(QRect(0, 0, 800, 80), Qt::AlignCenter, b->text());
        }
        const int inkFree = inkIn(free, QRect(0, 0, 800, 80));

        // Every letter is there: nothing cut short or left out, and it stays inside the button.
        ASSERT_GT(inkFree, 0);
        EXPECT_GT(inkDrawn, inkFree * 93 / 100);
        EXPECT_LT(inkDrawn, inkFree * 107 / 100);
        EXPECT_GT(box.left(), 3);
        EXPECT_LT(box.right(), b->width() - 4);
        EXPECT_LT(box.bottom(), b->height() - 4);
    }
}

TEST_F(OutputDialog, EveryOutputButtonRefusesAnEmptyReport)
{
    // Rows missing, the master pipeline not bound, no master pipeline named.
    const std::vector<std::function<void()>> emptyKinds = {
        [&] { rep->addPipeline(test::fuelPipeline({})); },
        [&] { rep->removePipeline("DBPAbast"); },
        [&] { rep->setDataPipelineName(QString()); },
    };
    for (size_t k = 0; k < emptyKinds.size(); ++k) {
        rep = test::fuelReport();
        emptyKinds[k]();
        for (const ButtonCase &c : kOutputButtons) {
            SCOPED_TRACE(testing::Message() << "empty kind " << k << ", " << c.name);
            ui.clear();
            previewPages.clear();
            run([&](TFrm_Imp_Padrao_Geral &d) { (d.*c.button)->click(); });
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0].text, kSemDados);
            EXPECT_EQ(ui.messages[0].icon, ui::MsgIcon::Information);
            EXPECT_TRUE(ui.proposedPaths.isEmpty());
            EXPECT_TRUE(ui.questions.isEmpty());
            EXPECT_TRUE(previewPages.empty());
            EXPECT_TRUE(visibleAtEnd);
            EXPECT_FALSE(QFileInfo::exists(temporario()));
            EXPECT_EQ(rep->deviceType(), DeviceType::Screen);
        }
    }
}

TEST_F(OutputDialog, CancelarClosesWithOrWithoutData)
{
    for (bool empty : {false, true}) {
        rep = test::fuelReport(empty ? std::vector<test::FuelRow>{} : test::sampleFuelRows());
        ui.clear();
        run([](TFrm_Imp_Padrao_Geral &d) { d.btn4->click(); });
        EXPECT_FALSE(visibleAtEnd);
        EXPECT_TRUE(ui.messages.empty());
    }
}

TEST_F(OutputDialog, EmailButtonDoesNothing)
{
    run([](TFrm_Imp_Padrao_Geral &d) { d.btn6->click(); });
    EXPECT_TRUE(visibleAtEnd);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(ui.proposedPaths.isEmpty());
}

TEST(OutputDialogNames, ExtensionIsAddedWhenTheChosenOneIsNotTheFormats)
{
    struct Case {
        const char *chosen;
        const char *upper;
        const char *output;
    };
    const Case cases[] = {
        {"/dados/relatorio", ".PDF", "/dados/relatorio.pdf"},
        {"/dados/relatorio.Pdf", ".PDF", "/dados/relatorio.Pdf"},
        {"/dados/relatorio.pdf", ".PDF", "/dados/relatorio.pdf"},
        {"/dados/relatorio.txt", ".PDF", "/dados/relatorio.txt.pdf"},
        {"/dados/PDF_01022024_0930.PDF", ".PDF", "/dados/PDF_01022024_0930.PDF"},
        {"/dados/planilha.XLS", ".XLS", "/dados/planilha.XLS"},
        {"/dados/planilha.xlsx", ".XLS", "/dados/planilha.xlsx.xls"},
        {"/dados/texto.rtf.bak", ".RTF", "/dados/texto.rtf.bak.rtf"},
        {"/dados/texto.pdf.rtf", ".RTF", "/dados/texto.pdf.rtf"},
        {"/dados/ponto.", ".RTF", "/dados/ponto..rtf"},
        {"/dados.pdf/relatorio", ".PDF", "/dados.pdf/relatorio.pdf"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TFrm_Imp_Padrao_Geral::NomeArquivoSaida(c.chosen, c.upper), QString(c.output)) << c.chosen;
}

TEST_F(OutputDialog, ExportsProposeATimeStampedNameInTemporario)
{
    struct Case {
        const char *button;
        QToolButton *TFrm_Imp_Padrao_Geral::*member;
        const char *pattern;
    };
    const Case cases[] = {
        {"btn1", &TFrm_Imp_Padrao_Geral::btn1, "PDF_(\\d{8}_\\d{4})\\.PDF"},
        {"btn2", &TFrm_Imp_Padrao_Geral::btn2, "XLS_(\\d{8}_\\d{4})\\.XLS"},
        {"btn5", &TFrm_Imp_Padrao_Geral::btn5, "RTF_(\\d{8}_\\d{4})\\.RTF"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        ui.clear();
        QDir(temporario()).removeRecursively();
        const QDateTime before = QDateTime::currentDateTime();
        run([&](TFrm_Imp_Padrao_Geral &d) { (d.*c.member)->click(); });  // the save dialog is cancelled
        const QDateTime after = QDateTime::currentDateTime();
        ASSERT_EQ(ui.proposedPaths.size(), 1);
        const QFileInfo proposed(ui.proposedPaths.at(0));
        EXPECT_EQ(proposed.absolutePath(), QFileInfo(temporario()).absoluteFilePath());
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^%1$").arg(c.pattern)).match(proposed.fileName());
        ASSERT_TRUE(m.hasMatch()) << qPrintable(proposed.fileName());
        const QStringList stamps = {before.toString("ddMMyyyy_HHmm"), after.toString("ddMMyyyy_HHmm")};
        EXPECT_TRUE(stamps.contains(m.captured(1))) << qPrintable(m.captured(1));
        // Cancelled: the folder was made, nothing was written or asked, the dialog stays.
        EXPECT_TRUE(QFileInfo(temporario()).isDir());
        EXPECT_TRUE(QDir(temporario()).entryList(QDir::Files).isEmpty());
        EXPECT_TRUE(ui.questions.isEmpty());
        EXPECT_TRUE(visibleAtEnd);
    }
    EXPECT_EQ(TFrm_Imp_Padrao_Geral::NomeProposto("PDF_", ".PDF", QDateTime(QDate(2024, 2, 1), QTime(7, 5))),
              home.path() + "/Temporario/PDF_01022024_0705.PDF");
}

TEST_F(OutputDialog, ExportWritesTheFormatAddsTheExtensionAndOffersToOpen)
{
    struct Case {
        const char *button;
        QToolButton *TFrm_Imp_Padrao_Geral::*member;
        const char *ext;
        DeviceType device;
    };
    const Case cases[] = {
        {"btn1", &TFrm_Imp_Padrao_Geral::btn1, ".pdf", DeviceType::Pdf},
        {"btn2", &TFrm_Imp_Padrao_Geral::btn2, ".xls", DeviceType::XlsData},
        {"btn5", &TFrm_Imp_Padrao_Geral::btn5, ".rtf", DeviceType::Rtf},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        ui.clear();
        const QString typed = home.path() + "/relatorio";
        const QString written = typed + c.ext;
        ui.fileNames = {typed};
        ui.answers = {true};
        run([&](TFrm_Imp_Padrao_Geral &d) { (d.*c.member)->click(); });
        EXPECT_TRUE(ui.messages.empty()) << qPrintable(ui.lastMessage());
        EXPECT_TRUE(visibleAtEnd);
        EXPECT_EQ(ui.questions, QStringList{kAbrir});
        EXPECT_EQ(ui.openedFiles, QStringList{written});
        EXPECT_FALSE(QFileInfo::exists(typed));
        ASSERT_TRUE(QFileInfo::exists(written));
        // What the dialog leaves on the report.
        EXPECT_EQ(rep->deviceType(), c.device);
        EXPECT_EQ(rep->textFileName(), written);
        EXPECT_TRUE(rep->allowPrintToFile());
        EXPECT_FALSE(rep->showPrintDialog());
    }
    // Each file is what its name says.
    EXPECT_TRUE(test::pdfText(home.path() + "/relatorio.pdf").contains("2.145,83"));
    std::vector<test::XlsSheet> sheets;
    QString error;
    ASSERT_TRUE(test::readXls(home.path() + "/relatorio.xls", &sheets, &error)) << qPrintable(error);
    EXPECT_TRUE(test::rtfText(home.path() + "/relatorio.rtf").contains("2.145,83"));

    // No: nothing is opened.
    ui.clear();
    ui.fileNames = {home.path() + "/outro.PDF"};
    ui.answers = {false};
    run([](TFrm_Imp_Padrao_Geral &d) { d.btn1->click(); });
    EXPECT_TRUE(QFileInfo::exists(home.path() + "/outro.PDF"));
    EXPECT_EQ(ui.questions, QStringList{kAbrir});
    EXPECT_TRUE(ui.openedFiles.isEmpty());
}

TEST_F(OutputDialog, SeveralExportsInOneShowingAndTheSameNameReplaced)
{
    const QString name = home.path() + "/Temporario/PDF_mesmo.PDF";
    ui.fileNames = {name, name, home.path() + "/planilha.xls"};
    ui.answers = {false, false, false};
    QByteArray first;
    run([&](TFrm_Imp_Padrao_Geral &d) {
        d.btn1->click();
        QFile f(name);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        first = f.readAll();
        rep->component("ppLabel1")->setText("Segunda via");
        d.btn1->click();
        d.btn2->click();
    });
    EXPECT_TRUE(ui.messages.empty()) << qPrintable(ui.lastMessage());
    EXPECT_EQ(ui.questions.size(), 3);  // only the "open" question: no overwrite question
    EXPECT_TRUE(visibleAtEnd);
    EXPECT_FALSE(first.isEmpty());
    EXPECT_TRUE(test::pdfText(name).contains("Segunda via"));
    EXPECT_EQ(QDir(home.path() + "/Temporario").entryList(QDir::Files), QStringList{"PDF_mesmo.PDF"});
}

TEST_F(OutputDialog, ImpressoraPreviewsThenCloses)
{
    run([](TFrm_Imp_Padrao_Geral &d) { d.btn3->click(); });
    EXPECT_EQ(previewPages, std::vector<int>{1});
    EXPECT_FALSE(visibleAtEnd);
    EXPECT_EQ(rep->deviceType(), DeviceType::Screen);
    EXPECT_FALSE(rep->allowPrintToFile());
    EXPECT_TRUE(rep->showPrintDialog());  // as the caller set it

    // After an export in the same showing the preview keeps the export's ShowPrintDialog.
    previewPages.clear();
    ui.fileNames = {home.path() + "/x.pdf"};
    ui.answers = {false};
    run([](TFrm_Imp_Padrao_Geral &d) {
        d.btn1->click();
        d.btn3->click();
    });
    EXPECT_EQ(previewPages, std::vector<int>{1});
    EXPECT_FALSE(rep->showPrintDialog());
    EXPECT_EQ(rep->textFileName(), home.path() + "/x.pdf");
}

// Limits the size of files this process may write (a full disk), for the life of the object.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit l = m_old;
        l.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &l);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

TEST_F(OutputDialog, AFailedWriteIsReportedAndLeavesNothingUnderTheChosenName)
{
    const QString folder = home.path() + "/saida";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString existing = folder + "/anterior.pdf";
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("conteudo anterior");
    }
    ASSERT_TRUE(QDir().mkpath(folder + "/pasta.pdf"));

    struct Case {
        const char *what;
        QString chosen;
        bool diskFull;
    };
    const Case cases[] = {
        {"missing folder", home.path() + "/nao/existe/relatorio.pdf", false},
        {"name of a folder", folder + "/pasta.pdf", false},
        {"disk full, new file", folder + "/novo.pdf", true},
        {"disk full, over an older file", existing, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ui.clear();
        ui.fileNames = {c.chosen};
        run([&](TFrm_Imp_Padrao_Geral &d) {
            std::unique_ptr<FileSizeLimit> limit;
            if (c.diskFull)
                limit = std::make_unique<FileSizeLimit>(600);
            d.btn1->click();
        });
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].icon, ui::MsgIcon::Error);
        EXPECT_TRUE(ui.messages[0].text.startsWith("Não foi possível gravar o arquivo")) << qPrintable(ui.messages[0].text);
        EXPECT_TRUE(ui.messages[0].text.contains(c.chosen));
        EXPECT_TRUE(ui.questions.isEmpty());
        EXPECT_TRUE(visibleAtEnd);
    }
    // The older file is untouched, nothing new or temporary is left behind.
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("conteudo anterior"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"anterior.pdf"});
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/nao"));
}

} // namespace
