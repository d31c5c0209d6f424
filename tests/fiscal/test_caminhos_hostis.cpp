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

#include "FiscalFixture.h"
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

    // Inside the mapped folder the file is written again as before.
    emitidaCom(43, QStringLiteral("C:\\NFe\\c.xml"));
    dms1->MensagemRetorno.clear();
    dms1->LocalizarArquivo();
    EXPECT_EQ(dms1->ArquivoXMLNF, mapeada + QStringLiteral("/NFe/c.xml"));
    EXPECT_TRUE(QFileInfo(dms1->ArquivoXMLNF).isFile()) << qPrintable(dms1->MensagemRetorno);
}
