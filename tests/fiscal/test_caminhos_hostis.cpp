// Paths named by the database or the settings that point at something other than the document:
// a FIFO, a device, a file far larger than any document, a stored path that leaves the folder it
// is mapped into or lies outside every configured folder. Each is refused at once, with a
// message naming the file, and nothing is written outside the configured folders.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QDirIterator>
#include <QImage>

#include "CteFixture.h"
#include "FiscalFixture.h"
#include "fiscal/CTeLeitor.h"
#include "platform/report/Report.h"
#include "support/LoopbackSmtp.h"
#include "support/ReportReaders.h"
#include "support/FiscalCheckers.h"
#include "support/TestPki.h"
#include "support/GuiApp.h"

namespace {

class CaminhosHostis : public frota::test::ModuloFiscal {
protected:
    void SetUp() override
    {
        ModuloFiscal::SetUp();
        frota::test::guiApp();
        inserirEmpresa();
    }
    // Invoice `numero` issued and authorised, then its file's path replaced in the record.
    void emitidaCom(int numero, const QString &arqxml)
    {
        inserirNota(QStringLiteral("55"), numero);
        autoridade();
        preparar(QStringLiteral("55"), numero, true);
        dms1->notafiscalenviar();
        ASSERT_TRUE(dms1->NFAutorizada) << qPrintable(dms1->MensagemRetorno);
        dms1->EnviarNF = false;
        executar(QStringLiteral("UPDATE NOTA_FISCAL_NFe SET ARQXML=? WHERE CODNF=?"), {arqxml, numero});
    }
    QString home(const QString &nome) const { return base->db.home().file(nome); }
};

} // namespace

TEST_F(CaminhosHostis, AFileThatIsNoDocumentIsRefusedAtOnce)
{
    const QString fila = home(QStringLiteral("fila.xml"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fila).constData(), 0600), 0);
    const QString enorme = home(QStringLiteral("enorme.xml"));
    {
        QFile f(enorme);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(11 * 1024 * 1024));
    }
    const struct {
        const char *nome;
        QString caminho;
        const char *recusa;
    } casos[] = {
        {"fila (FIFO)", fila, "não é um arquivo comum"},
        {"/dev/zero", QStringLiteral("/dev/zero"), "não é um arquivo comum"},
        {"maior que o limite", enorme, "acima do limite de 10,0 MB"},
    };
    int numero = 30;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        emitidaCom(++numero, c.caminho);
        QElapsedTimer relogio;
        relogio.start();
        try {
            dms1->ImprimirPDF();
            ADD_FAILURE() << "sem recusa";
        } catch (const ErroFiscal &e) {
            EXPECT_TRUE(e.mensagem().contains(QString::fromUtf8(c.recusa))) << qPrintable(e.mensagem());
            EXPECT_TRUE(e.mensagem().contains(c.caminho)) << qPrintable(e.mensagem());
        }
        EXPECT_EQ(dms1->ArquivoPDFNF, QString());
        EXPECT_LT(relogio.elapsed(), 5000);
    }
}

// LocalizarArquivo writes a missing file again from the database, but only inside the folders
// the settings name: a stored path that leaves its mapped folder is refused, and one outside
// every configured folder is not written.
TEST_F(CaminhosHostis, StoredPathsNeverWriteOutsideTheConfiguredFolders)
{
    const QString mapeada = home(QStringLiteral("mapeada"));
    const QString fora = QFileInfo(base->db.home().path()).absolutePath() + QStringLiteral("/fora-%1").arg(QCoreApplication::applicationPid());
    escreverArquivo(QStringLiteral("frota.ini"), "[Caminhos]\nC:\\=" + mapeada.toUtf8() + "\n");
    QDir(fora).removeRecursively();

    emitidaCom(41, QStringLiteral("C:\\NFe\\..\\..\\..\\fora-%1\\a.xml").arg(QCoreApplication::applicationPid()));
    try {
        dms1->LocalizarArquivo();
        ADD_FAILURE() << "sem recusa";
    } catch (const ErroFiscal &e) {
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("sai da pasta"))) << qPrintable(e.mensagem());
    }

    emitidaCom(42, fora + QStringLiteral("/b.xml"));
    dms1->MensagemRetorno.clear();
    EXPECT_NO_THROW(dms1->LocalizarArquivo());
    EXPECT_TRUE(dms1->MensagemRetorno.contains(QStringLiteral("fora das pastas configuradas"))) << qPrintable(dms1->MensagemRetorno);

    EXPECT_FALSE(QFileInfo::exists(fora));

    // A path of this machine inside the application folder as text, through a symbolic link
    // that leads out of it, is outside too.
    ASSERT_TRUE(QDir().mkpath(fora));
    ASSERT_TRUE(QFile::link(fora, home(QStringLiteral("atalho"))));
    emitidaCom(44, home(QStringLiteral("atalho/d.xml")));
    dms1->MensagemRetorno.clear();
    EXPECT_NO_THROW(dms1->LocalizarArquivo());
    EXPECT_TRUE(dms1->MensagemRetorno.contains(QStringLiteral("fora das pastas configuradas"))) << qPrintable(dms1->MensagemRetorno);
    EXPECT_TRUE(QDir(fora).isEmpty());
    QFile::remove(home(QStringLiteral("atalho")));
    QDir(fora).removeRecursively();

    // Inside the mapped folder the file is written again as before.
    emitidaCom(43, QStringLiteral("C:\\NFe\\c.xml"));
    dms1->MensagemRetorno.clear();
    dms1->LocalizarArquivo();
    EXPECT_EQ(dms1->ArquivoXMLNF, mapeada + QStringLiteral("/NFe/c.xml"));
    EXPECT_TRUE(QFileInfo(dms1->ArquivoXMLNF).isFile()) << qPrintable(dms1->MensagemRetorno);
}

namespace {

// Every procedure that reads or writes a stored path, each run in a fresh module (as
// frota-fiscal runs it) with frota.ini [Caminhos] mapping C:\Notas\ into the application folder.
class CaminhosPorProcedimento : public frota::test::ModuloCTe {
protected:
    void SetUp() override
    {
        ModuloCTe::SetUp();
        frota::test::guiApp();
        inserirEmpresaCTe();
        anteriores = frota::report::reportWindows();
        frota::report::ReportWindows janelas;
        janelas.preview = [this](const frota::report::Document &doc, const std::function<QString(QWidget *)> &, QWidget *) {
            ++previas;
            for (const auto &pagina : doc.pages)
                for (const auto &item : pagina.items)
                    if (item.kind == frota::report::ItemKind::Image)
                        imagens << item.image.size();
        };
        frota::report::setReportWindows(janelas);
    }
    void TearDown() override
    {
        frota::report::setReportWindows(anteriores);
        ModuloCTe::TearDown();
    }
    QString home(const QString &nome) const { return base->db.home().file(nome); }
    // A module as a new run of frota-fiscal has it: nothing read yet.
    void novoModulo()
    {
        dms1.reset();
        dms1 = std::make_unique<TDMS1>();
        dms1->Mensagem = [this](const QString &texto) { mensagens << texto; };
        dms1->Esperar = [](int) {};
        cte::RegistrarImpressaoDACTe([this](TDMS1 &, const QByteArray &xml) { dactesImpressos << xml; });
        dms1->PastaSchemas = frota::test::nfeSchemas();
        dms1->PastaSchemasCTe = frota::test::fiscalSchemas() + QStringLiteral("/cte-4.00");
        dms1->AutoridadesConfiaveis = frota::test::TestPki::shared().caPem();
    }

    frota::report::ReportWindows anteriores;
    int previas = 0;
    QList<QSize> imagens;   // the sizes of the pictures previewed
};

// The files under a folder, with their paths inside it.
QStringList arquivosEm(const QString &pasta)
{
    QStringList r;
    QDirIterator it(pasta, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        r << it.next().mid(pasta.size());
    r.sort();
    return r;
}

} // namespace

// Each procedure × a stored path mapped by [Caminhos], an absolute path of this machine, a
// relative one (from the application folder), and a relative one through a symbolic link inside
// the application folder that leads out of it. The first three are used where they lead; the
// last is refused with the folder it leaves, and nothing outside is written or read.
TEST_F(CaminhosPorProcedimento, EveryProcedureMapsItsStoredPaths)
{
    const QString fora = QFileInfo(base->db.home().path()).absolutePath()
                         + QStringLiteral("/fora-%1").arg(QCoreApplication::applicationPid());
    QDir(fora).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(fora));
    ASSERT_TRUE(QFile::link(fora, home(QStringLiteral("atalho"))));
    const QByteArray mapa = "[Caminhos]\nC:\\Notas\\=" + home(QStringLiteral("notas")).toUtf8() + "/\n";

    // The documents: an NF-e and a CT-e authorised by the simulated authority.
    escreverArquivo(QStringLiteral("frota.ini"), mapa);
    inserirNota(QStringLiteral("55"), 801);
    autoridade(QStringLiteral("autoriza"));
    preparar(QStringLiteral("55"), 801, true);
    dms1->notafiscalenviar();
    ASSERT_TRUE(dms1->NFAutorizada) << qPrintable(dms1->MensagemRetorno);
    const QString chaveNFe = dms1->ChaveNF.mid(3);
    inserirCTe(802);
    autoridadeCTe();
    prepararCTe(802);
    dms1->CTECarregar();
    ASSERT_TRUE(dms1->CTeEmitido) << qPrintable(dms1->LogCTe);

    frota::test::LoopbackSmtp smtp({true, QStringLiteral("cte@trevo.com.br"), QStringLiteral("s3nha"), true});
    ASSERT_TRUE(smtp.ok()) << qPrintable(smtp.error());
    executar(QStringLiteral("UPDATE EMPRESA_NFE SET EMAIL_SERVIDOR_SMTP='127.0.0.1', EMAIL_PORTA=?, EMAIL_USUARIO=?, "
                            "EMAIL_SENHA=? WHERE COD_EMPRESA=1"),
             {QString::number(smtp.port()), QStringLiteral("cte@trevo.com.br"), QStringLiteral("s3nha")});
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);

    const struct Tipo {
        const char *nome;
        QString guardado;   // the stored folder
        QString local;      // where it leads; empty: refused
    } tipos[] = {
        {"mapeado", QStringLiteral("C:\\Notas\\%1"), home(QStringLiteral("notas/%1"))},
        {"não mapeado", home(QStringLiteral("maquina/%1")), home(QStringLiteral("maquina/%1"))},
        {"relativo", QStringLiteral("relativo\\%1"), home(QStringLiteral("relativo/%1"))},
        {"atalho para fora", QStringLiteral("atalho\\%1"), QString()},
    };
    // Each procedure: stores its path (the stored folder given), runs, and says what it
    // wrote or used (a path under the folder), else the refusal.
    struct Procedimento {
        const char *nome;
        // The stored folder, and the real folder it leads to (where files to be read are put).
        std::function<void(const QString &guardado, const QString &real)> preparar;
        std::function<QString()> executar;   // the file written or used
    };
    const Procedimento procedimentos[] = {
        {"LocalizarArquivo (ARQXML)",
         [&](const QString &guardado, const QString &) {
             executar(QStringLiteral("UPDATE NOTA_FISCAL_NFe SET ARQXML=? WHERE CODNF=801"), {guardado + QStringLiteral("\\x8.xml")});
         },
         [&] {
             preparar(QStringLiteral("55"), 801);
             dms1->LocalizarArquivo();
             return QFileInfo(dms1->ArquivoXMLNF).isFile() ? dms1->ArquivoXMLNF : dms1->MensagemRetorno;
         }},
        {"ImprimirPDF (ARQXML, SALVAR_PDF)",
         [&](const QString &guardado, const QString &) {
             executar(QStringLiteral("UPDATE NOTA_FISCAL_NFe SET ARQXML=? WHERE CODNF=801"), {guardado + QStringLiteral("\\x9.xml")});
             executar(QStringLiteral("UPDATE EMPRESA_NFE SET SALVAR_PDF=?"), {guardado + QStringLiteral("\\pdf")});
         },
         [&] {
             preparar(QStringLiteral("55"), 801);
             dms1->ImprimirPDF();
             EXPECT_TRUE(QFileInfo(dms1->ArquivoXMLNF).isFile());
             EXPECT_TRUE(frota::test::pdfText(dms1->ArquivoPDFNF).contains(QStringLiteral("DANFE")));
             return dms1->ArquivoPDFNF;
         }},
        {"ImprimirDANFE (LOGO_MARCA)",
         [&](const QString &guardado, const QString &real) {
             executar(QStringLiteral("UPDATE EMPRESA_NFE SET SALVAR_PDF=NULL, LOGO_MARCA=?"), {guardado + QStringLiteral("\\logo.png")});
             QDir().mkpath(real);
             logo.save(real + QStringLiteral("/logo.png"));
         },
         [&] {
             preparar(QStringLiteral("55"), 801);
             previas = 0;
             imagens.clear();
             dms1->ImprimirDANFE();
             EXPECT_EQ(previas, 1);
             return imagens.contains(logo.size()) ? dms1->ACBrNFeDANFeRL1.Logo : QStringLiteral("sem logotipo");
         }},
        {"CTEEmail ([Email] Autoridades)",
         [&](const QString &guardado, const QString &real) {
             executar(QStringLiteral("UPDATE EMPRESA_NFE SET LOGO_MARCA=NULL"));
             escreverArquivo(QStringLiteral("frota.ini"),
                             mapa + "[Email]\nAutoridades=" + guardado.toUtf8() + "\\ca.pem\n");
             QDir().mkpath(real);
             QFile::copy(smtp.certificate(), real + QStringLiteral("/ca.pem"));
         },
         [&] {
             prepararCTe(802);
             dms1->EmailDestinoCTe = QStringLiteral("cliente@example.com");
             const std::size_t antes = smtp.messages().size();
             dms1->CTEEmail();
             EXPECT_EQ(smtp.messages().size(), antes + 1);
             return dms1->ACBrMail1.Servidor.caBundle;
         }},
        {"CTeImprimirPDF (dir_envio)",
         [&](const QString &guardado, const QString &) {
             escreverArquivo(QStringLiteral("frota.ini"), mapa);
             executar(QStringLiteral("UPDATE empresa_cte SET dir_envio=?"), {guardado + QStringLiteral("\\cte")});
         },
         [&] {
             prepararCTe(802);
             dms1->CTeImprimirPDF();
             EXPECT_TRUE(frota::test::pdfText(dms1->ArquivoPDFNF).contains(QStringLiteral("DACTE")));
             return dms1->ArquivoPDFNF;
         }},
    };
    for (const Procedimento &p : procedimentos)
        for (const Tipo &t : tipos) {
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(QString::fromUtf8(p.nome), QString::fromUtf8(t.nome)).toStdString());
            const QString sub = QString::fromLatin1(p.nome).section(QLatin1Char(' '), 0, 0).toLower();
            const QString local = t.local.isEmpty() ? QString() : t.local.arg(sub);
            p.preparar(t.guardado.arg(sub), local.isEmpty() ? fora + QLatin1Char('/') + sub : local);
            const QStringList antes = arquivosEm(fora);
            novoModulo();
            QString usado, erro;
            try {
                usado = p.executar();
            } catch (const ErroFiscal &e) {
                erro = e.mensagem();
            }
            if (local.isEmpty()) {
                EXPECT_TRUE(erro.contains(QStringLiteral("sai da pasta"))) << qPrintable(erro) << qPrintable(usado);
                EXPECT_EQ(arquivosEm(fora), antes);   // nothing written outside
            } else {
                EXPECT_EQ(erro, QString());
                EXPECT_TRUE(usado.startsWith(local + QLatin1Char('/'))) << qPrintable(usado) << " fora de " << qPrintable(local);
            }
        }
    EXPECT_FALSE(QFileInfo::exists(home(QStringLiteral("C:"))));
    QDir(fora).removeRecursively();
}
