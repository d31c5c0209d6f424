// frota-imprimir: runs one procedure of the document modules the way a sibling program calls it:
// the login context (company and user, the company's data loaded as the program loads them),
// the module variables set by their names, then the parameterless procedure.
//
//   frota-imprimir [--empresa N] [--usuario N] [--var Nome=Valor]... [--pdf PASTA]
//                  [--mostrar Nome]... PROCEDIMENTO
//   frota-imprimir --lista
//
// Without --pdf the procedure prints, previews or shows the output dialog as it would in the
// program. With --pdf every report and ticket it would print or show is written instead to a
// numbered PDF file in PASTA ("01_RVenda.pdf", ...), and every job it would send to a print
// queue goes to a numbered file beside them: a raw job (80-column pages in ESC/P, 40-column
// receipts in Windows-1252) as "NN_<title>.prn", a drawn one (the 40-column canvas receipt) as
// "NN_<title>.pdf"; each path is written to the standard output. A device path stays a device.
// Without a display, messages go to the standard error, questions are answered No, and windows
// that cannot be shown are reported. Exit code: 0 done, 1 the procedure reported an error or
// refused its inputs ("Pedido não encontrado"), 2 the run could not start or failed (bad option,
// unknown name, database error).

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTextStream>

#include "Padrao/ContextoLogin.h"
#include "Padrao/UDM1.h"
#include "Padrao/UFunctions.h"
#include "core/Integers.h"
#include "orderprint/UImpPedido.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/print/PrinterSystem.h"
#include "platform/report/Report.h"
#include "platform/ui/ReportPreview.h"
#include "platform/ui/UiServices.h"
#include "reports/RecusaImpressao.h"
#include "reports/UDMPrint.h"
#include "tools/imprimir/Registro.h"

namespace {

const char *const kUso =
    "Uso: frota-imprimir [opções] PROCEDIMENTO\n"
    "     frota-imprimir --lista\n"
    "Executa um procedimento dos módulos de documentos, como um programa irmão o chama.\n"
    "\n"
    "  --empresa N          empresa do login (padrão: 1); seus dados são carregados\n"
    "  --usuario N          usuário do login (padrão: 1)\n"
    "  --var Nome=Valor     variável do módulo, pelo nome (repetível, na ordem dada)\n"
    "  --pdf PASTA          grava cada relatório em PASTA/NN_Relatorio.pdf e cada\n"
    "                       trabalho de impressão em PASTA/NN_Titulo.prn (ou .pdf)\n"
    "                       em vez de imprimir ou visualizar\n"
    "  --mostrar Nome       mostra a variável depois do procedimento (repetível)\n"
    "  --lista              lista os procedimentos e as variáveis\n"
    "  --help               mostra esta ajuda\n";

QTextStream &err()
{
    static QTextStream s(stderr);
    return s;
}

QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

int falha(const QString &mensagem, int codigo = 2)
{
    err() << "frota-imprimir: " << mensagem << Qt::endl;
    return codigo;
}

QString icone(frota::ui::MsgIcon i)
{
    switch (i) {
    case frota::ui::MsgIcon::Error:
        return QStringLiteral("erro");
    case frota::ui::MsgIcon::Warning:
        return QStringLiteral("aviso");
    default:
        return QStringLiteral("mensagem");
    }
}

// Message boxes and questions without a display: on the standard error. Questions are answered
// No, file dialogs cancelled, and a window that cannot be shown is reported and rejected.
class ServicosConsole : public frota::ui::UiServices {
public:
    void message(QWidget *, const QString &text, frota::ui::MsgIcon icon, const QString &) override
    {
        err() << "frota-imprimir: " << icone(icon) << ": " << text << Qt::endl;
    }
    bool question(QWidget *, const QString &text, const QString &) override
    {
        err() << "frota-imprimir: pergunta: " << text << " (respondido: Não)" << Qt::endl;
        return false;
    }
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString openFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    void openWithDesktop(const QString &) override {}
    int execDialog(QDialog *dialog) override
    {
        err() << "frota-imprimir: sem tela para mostrar a janela \"" << dialog->windowTitle()
              << "\"; use --pdf para gravar os relatórios." << Qt::endl;
        return QDialog::Rejected;
    }
    void terminateApplication() override {}
};

// Counts the error messages shown through the services in force, so that the exit code tells
// a procedure that reported a failure.
class ContaErros : public frota::ui::UiServices {
public:
    explicit ContaErros(frota::ui::UiServices &dentro) : m_dentro(dentro) {}
    int erros = 0;

    void message(QWidget *parent, const QString &text, frota::ui::MsgIcon icon, const QString &title) override
    {
        if (icon == frota::ui::MsgIcon::Error)
            ++erros;
        m_dentro.message(parent, text, icon, title);
    }
    bool question(QWidget *parent, const QString &text, const QString &title) override
    {
        return m_dentro.question(parent, text, title);
    }
    QString saveFileName(QWidget *p, const QString &c, const QString &f, const QString &t) override
    {
        return m_dentro.saveFileName(p, c, f, t);
    }
    QString openFileName(QWidget *p, const QString &c, const QString &f, const QString &t) override
    {
        return m_dentro.openFileName(p, c, f, t);
    }
    void openWithDesktop(const QString &path) override { m_dentro.openWithDesktop(path); }
    int execDialog(QDialog *dialog) override { return m_dentro.execDialog(dialog); }
    void terminateApplication() override { m_dentro.terminateApplication(); }

private:
    frota::ui::UiServices &m_dentro;
};

struct Opcoes {
    int empresa = 1;
    int usuario = 1;
    QList<std::pair<QString, QString>> variaveis;
    QStringList mostrar;
    QString pastaPdf;
    QString procedimento;
    bool lista = false;
    bool ajuda = false;
};

// Reads the command line; an empty answer when it is fine, otherwise what is wrong.
QString lerOpcoes(const QStringList &args, Opcoes &o)
{
    auto inteiro = [](const QString &texto, int *destino) {
        const std::optional<int> n = frota::ParseInt(texto, frota::Blanks::Around, frota::Sign::Refused);
        if (n && *n > 0)
            *destino = *n;
        return n && *n > 0;
    };
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // An option's value never starts with "--": "--pdf --mostrar X" lacks its folder.
        const bool temValor = i + 1 < args.size() && !args.at(i + 1).startsWith(QLatin1String("--"));
        if (a == QLatin1String("--lista")) {
            o.lista = true;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            o.ajuda = true;
        } else if (a == QLatin1String("--empresa") || a == QLatin1String("--usuario")) {
            if (!temValor)
                return QStringLiteral("falta o valor de %1.").arg(a);
            const QString valor = args.at(++i);
            if (!inteiro(valor, a == QLatin1String("--empresa") ? &o.empresa : &o.usuario))
                return QStringLiteral("%1 deve ser um código inteiro positivo: \"%2\".").arg(a, valor);
        } else if (a == QLatin1String("--var")) {
            if (!temValor)
                return QStringLiteral("falta Nome=Valor depois de --var.");
            const QString par = args.at(++i);
            const qsizetype igual = par.indexOf(QLatin1Char('='));
            if (igual <= 0)
                return QStringLiteral("--var espera Nome=Valor: \"%1\".").arg(par);
            o.variaveis.append({par.left(igual).trimmed(), par.mid(igual + 1)});
        } else if (a == QLatin1String("--mostrar")) {
            if (!temValor)
                return QStringLiteral("falta o nome depois de --mostrar.");
            o.mostrar << args.at(++i);
        } else if (a == QLatin1String("--pdf")) {
            if (!temValor || args.at(i + 1).trimmed().isEmpty())
                return QStringLiteral("falta a pasta depois de --pdf.");
            o.pastaPdf = args.at(++i);
        } else if (a.startsWith(QLatin1String("-"))) {
            return QStringLiteral("opção desconhecida: %1").arg(a);
        } else if (!o.procedimento.isEmpty()) {
            return QStringLiteral("um procedimento por vez: \"%1\" e \"%2\".").arg(o.procedimento, a);
        } else {
            o.procedimento = a;
        }
    }
    return {};
}

void listar()
{
    // The descriptions start in one column, two blanks past the longest name.
    qsizetype largura = 30;
    for (const imprimir::Procedimento &p : imprimir::procedimentos())
        largura = std::max(largura, p.nome.size());
    for (const imprimir::Variavel &v : imprimir::variaveis())
        largura = std::max(largura, v.nome.size());
    largura += 2;
    out() << "Procedimentos:\n";
    for (const imprimir::Procedimento &p : imprimir::procedimentos())
        out() << "  " << p.nome.leftJustified(largura) << p.descricao << '\n';
    out() << "Variáveis (--var Nome=Valor):\n";
    for (const imprimir::Variavel &v : imprimir::variaveis())
        out() << "  " << v.nome.leftJustified(largura) << v.tipo << '\n';
    out().flush();
}

// The user's name of the login, as the login window leaves it; false when there is no such user.
bool carregarUsuario(int usuario)
{
    frota::db::DisconnectGuard desligar(DM1->ADOCExecut);
    frota::db::Query &q = DM1->ADOQExecut;
    q.clear();
    q.add(QStringLiteral("SELECT USUARIO FROM USUARIO WHERE USUCOD=:USU"));
    q.bind(QStringLiteral("USU"), usuario);
    q.open();
    if (q.eof())
        return false;
    CodUsuario = usuario;
    NomeUsuario = q.asString(QStringLiteral("USUARIO"));
    return true;
}

// The folder of --pdf, made when the first file is written into it (a refused run leaves none).
bool pastaPronta(const QDir &pasta, QString *erro)
{
    if (pasta.exists() || QDir().mkpath(pasta.absolutePath()))
        return true;
    *erro = QStringLiteral("a pasta \"%1\" não pôde ser criada.").arg(QDir::toNativeSeparators(pasta.path()));
    return false;
}

// The spooler of --pdf: every queue name is taken, and each job lands in a numbered file of the
// folder (the numbers shared with the reports' PDF files).
class ImpressorasEmArquivo : public frota::print::PrinterSystem {
public:
    ImpressorasEmArquivo(const QDir &pasta, int &numero)
        : m_pasta(pasta), m_numero(numero)
    {
        frota::print::setPrinters(this);
    }
    ~ImpressorasEmArquivo() override { frota::print::setPrinters(nullptr); }
    ImpressorasEmArquivo(const ImpressorasEmArquivo &) = delete;
    ImpressorasEmArquivo &operator=(const ImpressorasEmArquivo &) = delete;

    QStringList printerNames() override { return {QString::fromLatin1(kFila)}; }
    bool printerExists(const QString &name) override
    {
        return !name.trimmed().isEmpty() && !name.startsWith(QLatin1Char('/'));
    }
    QString defaultPrinter() override { return QString::fromLatin1(kFila); }
    bool printRaw(const QString &, const QString &documentName, const QByteArray &data, QString *error) override
    {
        return gravar(documentName, QStringLiteral("prn"), data, error);
    }
    bool printPdf(const QString &, const QString &documentName, const QByteArray &pdf, const QSizeF &,
                  QString *error) override
    {
        return gravar(documentName, QStringLiteral("pdf"), pdf, error);
    }

private:
    static constexpr char kFila[] = "arquivo";

    bool gravar(const QString &titulo, const QString &extensao, const QByteArray &dados, QString *error)
    {
        QString nome = titulo;
        for (QChar &c : nome) {
            if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('_'))
                c = QLatin1Char('_');
        }
        QString semPasta;
        if (!pastaPronta(m_pasta, &semPasta)) {
            if (error)
                *error = semPasta;
            return false;
        }
        const QString arquivo = m_pasta.absoluteFilePath(
            QStringLiteral("%1_%2.%3").arg(++m_numero, 2, 10, QLatin1Char('0')).arg(nome, extensao));
        QSaveFile f(arquivo);
        if (!f.open(QIODevice::WriteOnly) || f.write(dados) != dados.size() || !f.commit()) {
            if (error)
                *error = QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(arquivo, f.errorString());
            return false;
        }
        out() << arquivo << Qt::endl;
        return true;
    }

    QDir m_pasta;
    int &m_numero;
};

int executar(const Opcoes &o, ContaErros &servicos)
{
    // Names first: nothing runs when one of them is unknown.
    const imprimir::Procedimento *procedimento = imprimir::procedimento(o.procedimento);
    if (!procedimento)
        return falha(QStringLiteral("procedimento desconhecido: \"%1\" (veja --lista).").arg(o.procedimento));
    for (const auto &[nome, valor] : o.variaveis)
        if (!imprimir::variavel(nome))
            return falha(QStringLiteral("variável desconhecida: \"%1\" (veja --lista).").arg(nome));
    for (const QString &nome : o.mostrar)
        if (!imprimir::variavel(nome))
            return falha(QStringLiteral("variável desconhecida: \"%1\" (veja --lista).").arg(nome));

    // The modules, in the program's order.
    TDM1 dm1;
    TDMPrint dmPrint;
    RegistrarImpressaoPedido();

    if (!carregarUsuario(o.usuario))
        return falha(QStringLiteral("usuário %1 não encontrado.").arg(o.usuario));
    CodEmpresa = o.empresa;
    if (!CarregarEmpresa(QString::number(o.empresa)))
        return falha(QStringLiteral("empresa %1 não encontrada.").arg(o.empresa));

    for (const auto &[nome, valor] : o.variaveis) {
        const QString erro = imprimir::variavel(nome)->definir(valor);
        if (!erro.isEmpty())
            return falha(erro);
    }

    int arquivos = 0;
    bool gravou = true;
    const QDir pasta(o.pastaPdf);
    std::unique_ptr<ImpressorasEmArquivo> impressoras;
    if (!o.pastaPdf.isEmpty()) {
        DMPrint->DesvioSaida = [&](frota::report::Report &relatorio) {
            QString semPasta;
            if (!pastaPronta(pasta, &semPasta)) {
                gravou = false;
                err() << "frota-imprimir: erro: " << semPasta << Qt::endl;
                return false;
            }
            const QString arquivo =
                pasta.absoluteFilePath(QStringLiteral("%1_%2.pdf").arg(++arquivos, 2, 10, QLatin1Char('0')).arg(relatorio.name()));
            if (!relatorio.exportPdf(arquivo)) {
                gravou = false;
                err() << "frota-imprimir: erro: " << relatorio.errorString() << Qt::endl;
                return false;
            }
            out() << arquivo << Qt::endl;
            return true;
        };
        impressoras = std::make_unique<ImpressorasEmArquivo>(pasta, arquivos);
    }

    procedimento->executar();

    for (const QString &nome : o.mostrar) {
        const imprimir::Variavel *v = imprimir::variavel(nome);
        out() << v->nome << '=' << v->valor() << Qt::endl;
    }
    return servicos.erros > 0 || !gravou ? 1 : 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    Opcoes o;
    if (const QString erro = lerOpcoes(args, o); !erro.isEmpty()) {
        falha(erro);
        err() << kUso;
        return 2;
    }
    if (o.ajuda) {
        out() << kUso;
        return 0;
    }
    if (o.lista) {
        listar();
        return 0;
    }
    if (o.procedimento.isEmpty()) {
        falha(QStringLiteral("falta o procedimento."));
        err() << kUso;
        return 2;
    }

    // Without a display the reports are still laid out (fonts need a GUI application), on the
    // platform that needs no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Frota"));
    QApplication::setApplicationDisplayName(QStringLiteral("Frota"));
    const QString plataforma = QGuiApplication::platformName();
    const bool temTela = plataforma != QLatin1String("offscreen") && plataforma != QLatin1String("minimal");

    ServicosConsole console;
    frota::ui::QtUiServices janelas;
    if (temTela)
        frota::ui::installReportWindows();
    ContaErros servicos(temTela ? static_cast<frota::ui::UiServices &>(janelas) : console);
    frota::ui::setServices(&servicos);

    int codigo = 2;
    try {
        // One run, one job: the modules' connections share one link to each database file,
        // opened on first use and closed when the run ends.
        const frota::db::SharedLinkScope umaLigacao;
        codigo = executar(o, servicos);
    } catch (const RecusaImpressao &e) {
        codigo = falha(e.mensagem(), 1);
    } catch (const frota::db::DbError &e) {
        codigo = falha(QStringLiteral("erro no banco de dados: %1").arg(e.message()));
    } catch (const std::exception &e) {
        codigo = falha(QString::fromUtf8(e.what()));
    }
    frota::ui::setServices(nullptr);
    return codigo;
}
