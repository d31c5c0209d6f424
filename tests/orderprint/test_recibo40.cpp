// The 40-column receipt: its three routes against golden texts, the differences between the
// routes (only those the layout names), the customer blocks, numbers wider than their columns
// and control characters inside the data.

#include "orderprint/PedidoFixture.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QTemporaryDir>

#include "orderprint/Recibo40Colunas.h"
#include "platform/print/PrinterText.h"
#include "platform/print/RawRoutes.h"

using namespace pedido_teste;

namespace {

// The lines between bars, so that trailing blanks show.
QByteArray comBarras(const QStringList &linhas)
{
    QString t;
    for (const QString &l : linhas)
        t += QLatin1Char('|') + l + QStringLiteral("|\n");
    return t.toUtf8();
}

class Recibo40 : public PedidoTest {
protected:
    // The receipt's lines of each route for the order, built from the loaded form.
    QStringList linhas(int pedido, Rota40Colunas rota)
    {
        QStringList l;
        ModoImpressao = QStringLiteral("40C");
        PedidoImpressao = pedido;
        TFImpPedido f;
        f.Relogio = [] { return agora(); };
        EXPECT_TRUE(f.Carregar()) << f.ErroImpressao().toStdString();
        switch (rota) {
        case Rota40Colunas::Canvas:
            EXPECT_TRUE(f.SBImprimir40CClick()) << f.ErroImpressao().toStdString();
            if (!canvas.documents.empty())
                l = canvas.documents.back().lines;
            break;
        case Rota40Colunas::Spooler: {
            EXPECT_TRUE(f.SBImp40CDiretaNovaClick()) << f.ErroImpressao().toStdString();
            if (!impressoras.jobs.empty()) {
                const QByteArray bytes = impressoras.jobs.back().data;
                EXPECT_TRUE(bytes.endsWith("\r\n"));
                l = QString::fromLatin1(bytes.chopped(2)).split(QStringLiteral("\r\n"));
            }
            break;
        }
        case Rota40Colunas::Caminho:
            ADD_FAILURE() << "the printer-path route is checked against a FIFO";
            break;
        }
        return l;
    }

    // A sale with a surcharge and an additional discount, a promotional item, a return, an
    // installment at sight and two collected as titles, the goods taken by someone else.
    Pedido venda()
    {
        Pedido p;
        p.saidvalprod = "1397.60";
        p.valdescadi = "30";
        p.valjuro = "12.50";
        p.retiradpor = "Maria (esposa)";
        p.impInfor = "Entrega agendada para sábado";
        inserir(p);
        inserir(p, Item{1, 100, "4", "289.90", "40"});
        inserir(p, Item{2, 101, "1.5", "42.50", "0", "3", "0.75", "S"});
        inserir(p, Item{3, 103, "1", "189", "9", "0", "0", "N", "Tinta acrílica Azul Céu sob medida (base C, 3,6 litros, acabamento fosco)"});
        inserir(p, Devolvido{101, "1", "42.50", "2.50", "1"});
        inserir(p, Parcela{0, "400", "2026-03-14", 1});
        inserir(p, Parcela{1, "490.05", "2026-04-14", 2});
        inserir(p, Parcela{2, "490.05", "2026-05-14", 3});
        return p;
    }
};

// A FIFO with its reader open, as a printer port's driver would hold it.
class Fifo {
public:
    explicit Fifo(const QString &path)
        : m_path(path)
    {
        if (::mkfifo(QFile::encodeName(path).constData(), 0600) == 0)
            m_leitor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    ~Fifo()
    {
        if (m_leitor >= 0)
            ::close(m_leitor);
    }
    bool pronto() const { return m_leitor >= 0; }
    QByteArray ler()
    {
        QByteArray out;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(m_leitor, buffer, sizeof buffer);
            if (n <= 0)
                break;
            out.append(buffer, n);
        }
        return out;
    }
    QString path() const { return m_path; }

private:
    QString m_path;
    int m_leitor = -1;
};

// The lines that differ between two lists: "-text" left out of `b`, "+text" added in it (a
// longest-common-subsequence walk).
QStringList diferencas(const QStringList &a, const QStringList &b)
{
    const int n = static_cast<int>(a.size());
    const int m = static_cast<int>(b.size());
    std::vector<std::vector<int>> t(n + 1, std::vector<int>(m + 1, 0));
    for (int i = n - 1; i >= 0; --i)
        for (int j = m - 1; j >= 0; --j)
            t[i][j] = a[i] == b[j] ? t[i + 1][j + 1] + 1 : std::max(t[i + 1][j], t[i][j + 1]);
    QStringList d;
    int i = 0;
    int j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && a[i] == b[j]) {
            ++i;
            ++j;
        } else if (j < m && (i == n || t[i][j + 1] >= t[i + 1][j])) {
            d << QLatin1Char('+') + b[j++];
        } else {
            d << QLatin1Char('-') + a[i++];
        }
    }
    return d;
}

} // namespace

TEST_F(Recibo40, CanvasAndSpoolerRoutesAgainstTheirGoldenTexts)
{
    const Pedido p = venda();
    conferirGolden("recibo40_canvas.txt", comBarras(linhas(p.pedido, Rota40Colunas::Canvas)));
    conferirGolden("recibo40_spooler.txt", comBarras(linhas(p.pedido, Rota40Colunas::Spooler)));
    ASSERT_EQ(canvas.documents.size(), 1u);
    EXPECT_EQ(canvas.documents[0].title, QStringLiteral("Dravo Vendas"));
    EXPECT_FALSE(canvas.documents[0].preview);
    ASSERT_EQ(impressoras.jobs.size(), 1u);
    EXPECT_EQ(impressoras.jobs[0].documentName, QStringLiteral("Vendas Dravo"));
}

TEST_F(Recibo40, TheRoutesDifferOnlyWhereTheLayoutSays)
{
    // No additional discount and no surcharge, a return, a collected installment.
    Pedido p;
    p.saidvalprod = "100";
    inserir(p);
    inserir(p, Item{1, 100, "1", "110"});
    inserir(p, Devolvido{101, "1", "10"});
    inserir(p, Parcela{1, "100", "2026-04-14", 2});
    exec("UPDATE PARAMPROG SET MESGPROMO = ? WHERE EMPCODIGO = 1",
         {QStringLiteral("0123456789012345678901234567890123456789012345678901234567890123456789")});

    DadosPedido d;
    {
        ModoImpressao = QStringLiteral("40C");
        PedidoImpressao = p.pedido;
        TFImpPedido f;
        ASSERT_TRUE(f.Carregar());
        d = f.Pedido;
    }
    Ajustes40Colunas a;
    a.MensagemPromocional = MensagemPromocional;
    a.ClientePadrao = ClientePadrao;
    a.Hora = agora().time();
    const QStringList canvasLinhas = Recibo40Colunas(d, a, Rota40Colunas::Canvas);
    const QStringList spooler = Recibo40Colunas(d, a, Rota40Colunas::Spooler);
    const QStringList caminho = Recibo40Colunas(d, a, Rota40Colunas::Caminho);
    const QString regua(40, QLatin1Char('-'));

    // The spooler: no empty line before the returns' counts, an empty line for the missing
    // "TOTAL DOS PRODUTOS" and one before "VALOR TOTAL", six empty lines and 29 hyphens over the
    // signature, and its own tail (rule, IMP_INFOR, 10 empty lines, no message).
    EXPECT_EQ(diferencas(canvasLinhas, spooler),
              (QStringList{"-", "+", "+", "+", "+" + QString(29, '-'), "-" + QString(30, '-'), "-",
                           "-01234567890123456789012345678901", "-23456789012345678901234567890123", "-"}))
        << diferencas(canvasLinhas, spooler).join(QLatin1Char('\n')).toStdString();

    // The printer path: the whole message, then the rule and an empty line, in its tail only.
    EXPECT_EQ(diferencas(canvasLinhas, caminho),
              (QStringList{"+0123456789012345678901234567890123456789012345678901234567890123456789", "+" + regua,
                           "-" + regua, "-01234567890123456789012345678901", "-23456789012345678901234567890123"}))
        << diferencas(canvasLinhas, caminho).join(QLatin1Char('\n')).toStdString();
}

TEST_F(Recibo40, CustomerBlocks)
{
    struct Caso {
        const char *nome;
        int cliente;
        const char *descclie;
        bool endereco;
        QStringList bloco;      // the lines from the customer line up to the rule before the items
    };
    const std::vector<Caso> casos = {
        {"pessoa física", 20, "", false,
         {"CLIENTE  : 20 - Jose da Conceicao", "CPF      : 123.456.789-09", "RG       : 12.345.678-9", "EMNDERECO: ",
          "Rua Barao de Jaguara, 1200", "Campinas - SP", "", "LOCAL DE ENTREGA :", "Av. Norte-Sul, 455 - Cambuí"}},
        {"empresa", 21, "", false,
         {"CLIENTE  : 21 - Oficina Boa Viagem Ltda", "CNPJ     : 11.222.333/0001-81", "INSC EST : 798.123.456.110",
          "EMNDERECO: ", "Rua XV de Novembro, 88", "Sorocaba - SP"}},
        {"consumidor com nome e endereço", 10, "Ana Paula Ferreira", true,
         {"CLIENTE: 10 - Ana Paula Ferreira", "EMNDERECO: ", "Rua Sao Bento, 45", "Valinhos - SP"}},
        {"consumidor sem nome e sem endereço", 10, "  ", false, {"CLIENTE  : 10 - CONSUMIDOR FINAL"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        exec("DELETE FROM SAIDA");
        exec("DELETE FROM SAIDA_CLIENTE");
        canvas.documents.clear();
        Pedido p;
        p.cliente = c.cliente;
        p.descclie = QString::fromUtf8(c.descclie);
        inserir(p);
        if (c.endereco)
            enderecoDigitado(p, QString::fromUtf8("Rua São Bento, 45"), QStringLiteral("Valinhos"), QStringLiteral("SP"));
        const QStringList l = linhas(p.pedido, Rota40Colunas::Canvas);
        const qsizetype inicio = l.indexOf(QStringLiteral("")) + 1;   // after the empty line under the seller
        const qsizetype fim = l.indexOf(QStringLiteral("CODIGO         DESCRICAO")) - 1;
        EXPECT_EQ(l.mid(inicio, fim - inicio), c.bloco) << l.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(Recibo40, NumbersWiderThanTheirColumnsPrintWhole)
{
    Pedido p;
    p.saidvalprod = "12345678.90";
    inserir(p);
    inserir(p, Item{1, 100, "10.125", "1219326.40"});
    inserir(p, Devolvido{101, "10.125", "4"});
    inserir(p, Parcela{123, "12345678.90", "2026-04-14", 2});

    const QStringList l = linhas(p.pedido, Rota40Colunas::Canvas);
    EXPECT_TRUE(l.contains(QStringLiteral("10,125     1.219.326,40  12.345.679,80"))) << l.join('\n').toStdString();
    EXPECT_TRUE(l.contains(QStringLiteral("10,125             4,00         40,50"))) << l.join('\n').toStdString();
    EXPECT_TRUE(l.contains(QStringLiteral("VALOR TOTAL        :   12.345.678,90")));
    EXPECT_TRUE(l.contains(QStringLiteral("123 14/04/2026 12.345.678,90 BOLETO BANCARIO")));

    // The 80-column grid keeps the quantity and the amounts whole too, pushing the line, with a
    // blank between two figures.
    const Impressao r = imprimir("M", p.pedido, 0, [](TFImpPedido &f) { return f.Carregar() && f.SBImpVendaClick(); });
    ASSERT_TRUE(r.ok) << r.erro.toStdString();
    const QString t = texto(r.matriciais.front());
    EXPECT_TRUE(t.contains(QStringLiteral("A-01      UN   10,125 1.219.326,40 12.345.679,80|"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("VLR PRODUTOS : 12.345.639,30|"))) << t.toStdString();
}

TEST_F(Recibo40, ControlCharactersInDataPrintAsBlanks)
{
    exec("UPDATE CLIENTE SET CLIENOME = ? WHERE CLIECODIGO = 20",
         {QString::fromUtf8("JOSE\r\nDA\x0CSILVA\x1B@\x0F")});
    exec("UPDATE PARAMPROG SET MESGPROMO = ? WHERE EMPCODIGO = 1", {QStringLiteral("PROMO\x1B" "E\r\nFIM")});
    Pedido p;
    inserir(p);
    inserir(p, Item{1, 100, "1", "10", "0", "0", "0", "N", QStringLiteral("PNEU\x0C\x1BW1")});

    // Spooler: one line per layout line, no printer code, no extra line end.
    linhas(p.pedido, Rota40Colunas::Spooler);
    ASSERT_EQ(impressoras.jobs.size(), 1u);
    const QByteArray bytes = impressoras.jobs.back().data;
    EXPECT_FALSE(bytes.contains('\x1B'));
    EXPECT_FALSE(bytes.contains('\x0C'));
    EXPECT_FALSE(bytes.contains('\x0F'));
    EXPECT_TRUE(bytes.contains("CLIENTE  : 20 - JOSE  DA SILVA @ \r\n"));
    EXPECT_TRUE(bytes.contains(" PNEU  W1\r\n"));

    // 80 columns: the same name cannot feed a line or a form, or switch the printer's size: the
    // document has as many lines as with a plain name.
    const auto venda = [](TFImpPedido &f) { return f.Carregar() && f.SBImpVendaClick(); };
    const Impressao r = imprimir("M", p.pedido, 0, venda);
    ASSERT_TRUE(r.ok);
    const QByteArray escp = frota::print::renderEscP(r.matriciais.front());
    EXPECT_EQ(escp.count('\x0C'), 1);   // the eject alone
    EXPECT_FALSE(escp.contains("\x1B" "E"));
    EXPECT_TRUE(escp.contains("CLIENTE: 20 - JOSE  DA SILVA @ \r\n"));
    exec("UPDATE CLIENTE SET CLIENOME = 'JOSE DA SILVA' WHERE CLIECODIGO = 20");
    exec("UPDATE PARAMPROG SET MESGPROMO = 'PROMO' WHERE EMPCODIGO = 1");
    exec("UPDATE SAIDA_PROD SET DESCRICAO = 'PNEU'");
    const Impressao limpa = imprimir("M", p.pedido, 0, venda);
    ASSERT_TRUE(limpa.ok);
    EXPECT_EQ(escp.count("\r\n"), frota::print::renderEscP(limpa.matriciais.front()).count("\r\n"));
}

TEST_F(Recibo40, PrinterPathRouteWritesOnlyToADeviceOrAFifo)
{
    const Pedido p = venda();
    QTemporaryDir dir;
    Fifo fifo(dir.filePath(QStringLiteral("lp0")));
    ASSERT_TRUE(fifo.pronto());
    const QString arquivo = dir.filePath(QStringLiteral("recibo.txt"));
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("conteudo anterior");
    }
    const QString semArquivo = dir.filePath(QStringLiteral("lp9"));

    struct Caso {
        const char *nome;
        QString impressora;
        bool ok;
        const char *erro;       // the start of the message
    };
    const std::vector<Caso> casos = {
        {"FIFO", fifo.path(), true, ""},
        {"dispositivo cheio", QStringLiteral("/dev/full"), false, "Falha ao gravar na impressora \"/dev/full\""},
        {"FIFO depois da falha", fifo.path(), true, ""},
        {"arquivo comum", arquivo, false, "\""},
        {"caminho que não existe", semArquivo, false, "Não foi possível abrir a impressora"},
        {"fila que não existe", QStringLiteral("LPT9"), false, "Impressora não encontrada"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        ini(("[Impressao]\r\nIMPRESORA40C=" + c.impressora + "\r\n").toUtf8());
        const Impressao r = imprimir("40C", p.pedido, 0, [](TFImpPedido &f) { return f.Carregar() && f.SBImp40CDiretaClick(); });
        EXPECT_EQ(r.ok, c.ok) << r.erro.toStdString();
        if (!c.ok) {
            EXPECT_TRUE(r.erro.startsWith(QString::fromUtf8(c.erro))) << r.erro.toStdString();
        }
        if (c.ok) {
            const QByteArray bytes = fifo.ler();
            ASSERT_TRUE(bytes.endsWith("\r\n"));
            conferirGolden("recibo40_caminho.txt",
                           comBarras(QString::fromLatin1(bytes.chopped(2)).split(QStringLiteral("\r\n"))));
        }
    }
    // Nothing was created, rewritten or queued.
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("conteudo anterior"));
    EXPECT_FALSE(QFile::exists(semArquivo));
    EXPECT_TRUE(impressoras.jobs.empty());
}

TEST_F(Recibo40, PrinterNotFoundWithAndWithoutADefaultDestination)
{
    const Pedido p = venda();
    ini("[Impressao]\r\nIMPRESORA40C=Termica do caixa 2\r\n");
    frota::report::setCanvasOutput(nullptr);   // the canvas printer itself, on the fake spooler
    const auto rota = [](bool (TFImpPedido::*handler)()) {
        return [handler](TFImpPedido &f) { return f.Carregar() && (f.*handler)(); };
    };

    // With a default destination the raw receipt falls back on it, for that receipt only.
    Impressao r = imprimir("40C", p.pedido, 1, rota(&TFImpPedido::SBImp40CDiretaNovaClick));
    EXPECT_TRUE(r.ok) << r.erro.toStdString();
    ASSERT_EQ(impressoras.jobs.size(), 1u);
    EXPECT_EQ(impressoras.jobs[0].printer, QStringLiteral("matricial"));
    EXPECT_EQ(ImpressoraSelecionada(), QStringLiteral("matricial"));
    EXPECT_EQ(Impressora40C, QStringLiteral("Termica do caixa 2"));
    // The canvas printer and the printer path take no other printer.
    for (auto handler : {&TFImpPedido::SBImprimir40CClick, &TFImpPedido::SBImp40CDiretaClick}) {
        r = imprimir("40C", p.pedido, 0, rota(handler));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.erro, QString::fromUtf8("Impressora não encontrada"));
    }

    // Without one, every route says so and prints nothing.
    impressoras.defaultQueue.clear();
    impressoras.jobs.clear();
    EXPECT_EQ(ImpressoraSelecionada(), QStringLiteral("N"));
    for (auto handler : {&TFImpPedido::SBImp40CDiretaNovaClick, &TFImpPedido::SBImprimir40CClick,
                         &TFImpPedido::SBImp40CDiretaClick}) {
        r = imprimir("40C", p.pedido, 1, rota(handler));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.erro, QString::fromUtf8("Impressora não encontrada"));
    }
    // FormCreate shows nothing itself: the failure goes back to the caller, once.
    exec("UPDATE SAIDA SET QVIAS = 3");
    r = imprimir("40C", p.pedido, 1);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.erro, QString::fromUtf8("Impressora não encontrada"));
    EXPECT_TRUE(impressoras.jobs.empty());
    EXPECT_TRUE(w.ui.messages.empty());
}
