// Files named by the database or the settings may name anything. Only regular files within the
// limit are read; the rest are refused at once with a message naming the file.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "core/ArquivoRegular.h"

namespace {

void escrever(const QString &caminho, const QByteArray &dados)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dados);
}

} // namespace

TEST(ArquivoRegular, OnlyRegularFilesWithinTheLimitAreRead)
{
    QTemporaryDir pasta;
    const auto em = [&](const char *nome) { return pasta.filePath(QString::fromUtf8(nome)); };
    escrever(em("nota.xml"), "<NFe/>");
    escrever(em("vazio.xml"), "");
    escrever(em("grande.xml"), QByteArray(2048, 'x'));
    ASSERT_EQ(::mkfifo(QFile::encodeName(em("fila")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(em("nota.xml"), em("atalho.xml")));
    ASSERT_TRUE(QFile::link(em("fila"), em("atalho-fila")));

    const struct {
        const char *nome;
        QString caminho;
        QByteArray dados;      // expected bytes when read
        const char *recusa;    // part of the refusal; empty when read
    } casos[] = {
        {"arquivo comum", em("nota.xml"), "<NFe/>", ""},
        {"arquivo vazio", em("vazio.xml"), "", ""},
        {"atalho para arquivo comum", em("atalho.xml"), "<NFe/>", ""},
        {"no limite", em("grande.xml"), QByteArray(2048, 'x'), ""},
        {"inexistente", em("nada.xml"), "", "não existe"},
        {"pasta", pasta.path(), "", "é uma pasta"},
        {"fila (FIFO)", em("fila"), "", "não é um arquivo comum"},
        {"atalho para fila", em("atalho-fila"), "", "não é um arquivo comum"},
        {"dispositivo /dev/zero", QStringLiteral("/dev/zero"), "", "não é um arquivo comum"},
        {"caminho em branco", QStringLiteral("  "), "", "não foi informado"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        QElapsedTimer relogio;
        relogio.start();
        QString erro;
        const QByteArray lido = frota::lerArquivoRegular(c.caminho, 2048, &erro);
        EXPECT_LT(relogio.elapsed(), 2000);
        if (*c.recusa) {
            EXPECT_TRUE(erro.contains(QString::fromUtf8(c.recusa))) << qPrintable(erro);
            EXPECT_TRUE(erro.contains(c.caminho)) << qPrintable(erro);
            EXPECT_TRUE(lido.isEmpty());
        } else {
            EXPECT_TRUE(erro.isEmpty()) << qPrintable(erro);
            EXPECT_EQ(lido, c.dados);
        }
    }
}

TEST(ArquivoRegular, ALargerFileIsRefusedWithItsSizeAndTheLimit)
{
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("enorme.xml"));
    escrever(caminho, QByteArray(3 * 1024 * 1024, 'x'));
    QString erro;
    EXPECT_TRUE(frota::lerArquivoRegular(caminho, 2 * 1024 * 1024, &erro).isEmpty());
    EXPECT_TRUE(erro.contains(QStringLiteral("tem 3,0 MB, acima do limite de 2,0 MB"))) << qPrintable(erro);
}
