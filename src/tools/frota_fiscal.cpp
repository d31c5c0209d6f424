// frota-fiscal: runs one procedure of the fiscal module (DMS1) from the command line, the way
// a sibling program drives it: the module's variables set by their names, the procedure called
// by its name, then the output variables and the module's messages printed. No window.
//
//   frota-fiscal EmpresaNF=1 ModeloNF=55 SerieNF=1 NumeroNF=1 EnviarNF=S notafiscalenviar
//   frota-fiscal EmpresaNF=1 ModeloNF=57 SerieNF=1 NumeroNF=482 CTECarregar
//   frota-fiscal EmpresaNF=1 ModeloNF=55 SerieNF=1 NumeroNF=1 ImprimirPDF
//   frota-fiscal EmpresaNF=1 ModeloNF=55 SerieNF=1 NumeroNF=9 notafiscalInutilizar
//
// The application folder (FROTA_HOME, or the executable's folder) gives the databases, frota.ini
// and fiscal-endpoints.ini as it does to the program.
//
// How the run ended is its exit code, the reason of anything but 0 on the standard error:
//   0  done: authorised (or found authorised), voided, located, printed, written, mailed;
//   1  refused before it could be done: settings, certificate, no such document, bad input,
//      the database (every refusal of the module is an ErroFiscal, whoever raises it);
//   2  a wrong command line;
//   3  the authority did not authorise or did not void: rejected, denied, cancelled, a
//      duplicate, no answer, an unexpected answer, a CT-e not issued.

#include <cstdio>
#include <functional>
#include <map>
#include <memory>

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QFileInfo>
#include <QStringList>

#include "Padrao/ContextoLogin.h"
#include "Padrao/UDM1.h"
#include "Padrao/UFunctions.h"
#include "core/Formats.h"
#include "fiscal/UDMS1.h"
#include "platform/db/DbError.h"
#include "platform/ui/ReportPreview.h"
#include "reports/UDMPrint.h"

namespace {

void escrever(const QString &texto, FILE *saida = stdout)
{
    std::fputs(texto.toLocal8Bit().constData(), saida);
    std::fputc('\n', saida);
    std::fflush(saida);
}

enum Saida { Feito = 0, Recusado = 1, LinhaDeComando = 2, NaoAutorizado = 3 };

// A value that may hold line breaks: continuation lines indented.
QString emLinhas(QString texto)
{
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return texto.replace(QLatin1Char('\n'), QLatin1String("\n    "));
}

bool sim(const QString &valor, bool *ok)
{
    const QString v = valor.trimmed().toUpper();
    *ok = true;
    if (v == QLatin1String("S") || v == QLatin1String("1") || v == QLatin1String("TRUE") || v == QLatin1String("SIM"))
        return true;
    if (v == QLatin1String("N") || v == QLatin1String("0") || v == QLatin1String("FALSE") || v == QLatin1String("NAO")
        || v == QLatin1String("NÃO"))
        return false;
    *ok = false;
    return false;
}

// A path typed on the command line is taken from the current folder.
QString caminho(const QString &valor)
{
    return valor.trimmed().isEmpty() ? valor : QFileInfo(valor.trimmed()).absoluteFilePath();
}

using Atribuir = std::function<bool(TDMS1 &, const QString &)>;

// The input variables, by their names.
const std::map<QString, Atribuir> &entradas()
{
    static const std::map<QString, Atribuir> mapa = {
        {QStringLiteral("EmpresaNF"), [](TDMS1 &m, const QString &v) { m.EmpresaNF = v; return true; }},
        {QStringLiteral("ModeloNF"), [](TDMS1 &m, const QString &v) { m.ModeloNF = v; return true; }},
        {QStringLiteral("SerieNF"), [](TDMS1 &m, const QString &v) { m.SerieNF = v; return true; }},
        {QStringLiteral("NumeroNF"), [](TDMS1 &m, const QString &v) { m.NumeroNF = v; return true; }},
        {QStringLiteral("EnviarNF"), [](TDMS1 &m, const QString &v) { bool ok; m.EnviarNF = sim(v, &ok); return ok; }},
        {QStringLiteral("PastaPDFNF"), [](TDMS1 &m, const QString &v) { m.PastaPDFNF = caminho(v); return true; }},
        {QStringLiteral("TipoDANFCe"), [](TDMS1 &m, const QString &v) { bool ok; m.TipoDANFCe = v.toInt(&ok); return ok; }},
        {QStringLiteral("PastaSchemas"), [](TDMS1 &m, const QString &v) { m.PastaSchemas = caminho(v); return true; }},
        {QStringLiteral("AutoridadesConfiaveis"),
         [](TDMS1 &m, const QString &v) { m.AutoridadesConfiaveis = caminho(v); return true; }},
        {QStringLiteral("EmailDestinoCTe"), [](TDMS1 &m, const QString &v) { m.EmailDestinoCTe = v; return true; }},
        {QStringLiteral("EmitenteCTe"), [](TDMS1 &m, const QString &v) { m.EmitenteCTe = v; return true; }},
        {QStringLiteral("DestinatarioCTe"), [](TDMS1 &m, const QString &v) { m.DestinatarioCTe = v; return true; }},
        {QStringLiteral("RemetenteCTe"), [](TDMS1 &m, const QString &v) { m.RemetenteCTe = v; return true; }},
        {QStringLiteral("AssuntoEmailCTe"), [](TDMS1 &m, const QString &v) { m.AssuntoEmailCTe = v; return true; }},
        {QStringLiteral("ValorTotalCTe"),
         [](TDMS1 &m, const QString &v) {
             const auto valor = frota::StrToFloatBR(v);
             if (valor)
                 m.ValorTotalCTe = *valor;
             return valor.has_value();
         }},
        {QStringLiteral("PastaSchemasCTe"), [](TDMS1 &m, const QString &v) { m.PastaSchemasCTe = caminho(v); return true; }},
    };
    return mapa;
}

// The procedures, by their names, with the output variables each one sets and, for those the
// authority decides, why the run did not end done (empty when it did) and its exit code.
struct Desfecho {
    Saida codigo = Feito;
    QString motivo;
};
struct Procedimento {
    std::function<void(TDMS1 &)> executar;
    std::function<void(TDMS1 &)> saidas;
    std::function<Desfecho(TDMS1 &, const QString &logAntes)> desfecho = [](TDMS1 &, const QString &) { return Desfecho(); };
};

QString umaLinha(QString texto)
{
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    texto.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList linhas = texto.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString &l : linhas)
        l = l.trimmed();
    linhas.removeAll(QString());
    return linhas.join(QStringLiteral("; "));
}

// This run's part of LogCTe, before the transmission's log lines.
QString motivoCTe(const TDMS1 &m, const QString &logAntes)
{
    QString log = m.LogCTe.startsWith(logAntes) ? m.LogCTe.mid(logAntes.size()) : m.LogCTe;
    const qsizetype fim = log.indexOf(QLatin1String("\rEnvio CTe"));
    if (fim >= 0)
        log = log.left(fim);
    // The extracted answer and the whole return are XML: they stay on the standard output.
    QStringList linhas;
    for (const QString &l : log.split(QLatin1Char('\r'), Qt::SkipEmptyParts))
        if (!l.trimmed().startsWith(QLatin1Char('<')))
            linhas << l.trimmed();
    return umaLinha(linhas.join(QLatin1Char('\n')));
}

QString sn(bool v)
{
    return v ? QStringLiteral("S") : QStringLiteral("N");
}

void arquivo(TDMS1 &m)
{
    escrever(QStringLiteral("CanceladaNF=") + m.CanceladaNF);
    escrever(QStringLiteral("ArquivoXMLNF=") + m.ArquivoXMLNF);
    escrever(QStringLiteral("ChaveNF=") + m.ChaveNF);
    escrever(QStringLiteral("MensagemRetorno=") + emLinhas(m.MensagemRetorno));
}

const std::map<QString, Procedimento> &procedimentos()
{
    static const std::map<QString, Procedimento> mapa = {
        {QStringLiteral("LocalizarArquivo"),
         {[](TDMS1 &m) { m.LocalizarArquivo(); }, arquivo,
          [](TDMS1 &m, const QString &) {
              if (!m.ArquivoXMLNF.isEmpty() && QFileInfo::exists(m.ArquivoXMLNF))
                  return Desfecho();
              return Desfecho{Recusado, umaLinha(m.MensagemRetorno.isEmpty() ? QStringLiteral("XML da NF-e não encontrado.")
                                                                               : m.MensagemRetorno)};
          }}},
        {QStringLiteral("ImprimirPDF"),
         {[](TDMS1 &m) { m.ImprimirPDF(); },
          [](TDMS1 &m) {
              arquivo(m);
              escrever(QStringLiteral("ArquivoPDFNF=") + m.ArquivoPDFNF);
          }}},
        {QStringLiteral("ImprimirDANFE"), {[](TDMS1 &m) { m.ImprimirDANFE(); }, [](TDMS1 &) {}}},
        {QStringLiteral("nfeImprimir"), {[](TDMS1 &m) { m.nfeImprimir(); }, [](TDMS1 &) {}}},
        {QStringLiteral("notafiscalInutilizar"),
         {[](TDMS1 &m) { m.notafiscalInutilizar(); },
          [](TDMS1 &m) {
              escrever(QStringLiteral("AnoInutilizacao=") + m.AnoInutilizacao);
              escrever(QStringLiteral("MensagemInutilizacao=") + emLinhas(m.MensagemInutilizacao));
          },
          [](TDMS1 &m, const QString &) {
              return m.NumeroInutilizado ? Desfecho()
                                         : Desfecho{NaoAutorizado, QStringLiteral("Número não inutilizado: %1")
                                                                       .arg(umaLinha(m.MensagemInutilizacao))};
          }}},
        {QStringLiteral("notafiscalenviar"),
         {[](TDMS1 &m) { m.notafiscalenviar(); },
          [](TDMS1 &m) {
              escrever(QStringLiteral("ChaveNF=") + m.ChaveNF);
              escrever(QStringLiteral("ArquivoXMLNF=") + m.ArquivoXMLNF);
              escrever(QStringLiteral("ArquivoPDFNF=") + m.ArquivoPDFNF);
              escrever(QStringLiteral("ReciboNF=") + m.ReciboNF);
              escrever(QStringLiteral("DPECNF=") + m.DPECNF);
              escrever(QStringLiteral("NRecNF=") + m.NRecNF);
              escrever(QStringLiteral("ProtocoloNF=") + m.ProtocoloNF);
              escrever(QStringLiteral("NFAutorizada=") + sn(m.NFAutorizada));
              escrever(QStringLiteral("NFEmEnvio=") + sn(m.NFEmEnvio));
              escrever(QStringLiteral("CodigoRetorno=") + m.CodigoRetorno);
              escrever(QStringLiteral("MensagemRetorno=") + emLinhas(m.MensagemRetorno));
          },
          [](TDMS1 &m, const QString &) {
              if (m.NFAutorizada)
                  return Desfecho();
              QString motivo = umaLinha(m.MensagemRetorno);
              if (motivo.isEmpty())
                  motivo = QStringLiteral("a autorizadora não tem a nota e o envio não foi pedido (EnviarNF=N)");
              return Desfecho{NaoAutorizado, QStringLiteral("NF-e não autorizada%1: %2")
                                                 .arg(m.CodigoRetorno.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(m.CodigoRetorno), motivo)};
          }}},
        {QStringLiteral("CTEImprimir"), {[](TDMS1 &m) { m.CTEImprimir(); }, [](TDMS1 &) {}}},
        {QStringLiteral("CTeImprimirPDF"),
         {[](TDMS1 &m) { m.CTeImprimirPDF(); },
          [](TDMS1 &m) { escrever(QStringLiteral("ArquivoPDFNF=") + m.ArquivoPDFNF); }}},
        {QStringLiteral("CTEEmail"),
         {[](TDMS1 &m) { m.CTEEmail(); },
          [](TDMS1 &m) { escrever(QStringLiteral("CorpoEmailCTe=") + emLinhas(m.CorpoEmailCTe.join(QLatin1Char('\n')))); }}},
        {QStringLiteral("CTECarregar"),
         {[](TDMS1 &m) { m.CTECarregar(); },
          [](TDMS1 &m) {
              escrever(QStringLiteral("CTeEmitido=") + sn(m.CTeEmitido));
              escrever(QStringLiteral("ChaveNF=") + m.ChaveNF);
              escrever(QStringLiteral("ArquivoXMLNF=") + m.ArquivoXMLNF);
              escrever(QStringLiteral("ProtocoloNF=") + m.ProtocoloNF);
              escrever(QStringLiteral("NRecNF=") + m.NRecNF);
              escrever(QStringLiteral("DataEmissaoCTe=") + m.DataEmissaoCTe.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
              escrever(QStringLiteral("LogCTe=") + emLinhas(m.LogCTe));
          },
          [](TDMS1 &m, const QString &logAntes) {
              if (m.CTeEmitido)
                  return Desfecho();
              // The authority's code and reason, as for the NF-e; else what this run logged.
              const QString motivo = umaLinha(m.MensagemRetorno);
              return Desfecho{NaoAutorizado, QStringLiteral("CT-e não emitido%1: %2")
                                                 .arg(m.CodigoRetorno.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(m.CodigoRetorno),
                                                      motivo.isEmpty() ? motivoCTe(m, logAntes) : motivo)};
          }}},
        {QStringLiteral("LerConfiguracao"),
         {[](TDMS1 &m) { m.LerConfiguracao(); },
          [](TDMS1 &m) {
              escrever(QStringLiteral("EmailConfigurado=") + sn(m.EmailConfigurado));
              escrever(QStringLiteral("UFEmpresa=") + UFEmpresa);
              escrever(QStringLiteral("Ambiente=") + QString::number(m.ACBrNFe1.WebServices.Ambiente));
              escrever(QStringLiteral("PastaArquivos=") + m.ACBrNFe1.Arquivos.PathNFe);
              escrever(QStringLiteral("DANFE=") + m.DANFE->Nome);
              try {
                  escrever(QStringLiteral("VencimentoCertificado=") + m.VencimentoCertificado().toString(QStringLiteral("dd/MM/yyyy")));
                  escrever(QStringLiteral("DiasValidadeCertificado=") + QString::number(m.DiasValidadeCertificado()));
              } catch (const ErroFiscal &e) {
                  escrever(QStringLiteral("VencimentoCertificado=(%1)").arg(e.mensagem()));
              }
          }}},
    };
    return mapa;
}

// The usage text: on the standard output when asked for (--help, exit 0), else on the standard
// error after the problem (exit 2).
int uso(const QString &problema = QString(), bool pedido = false)
{
    FILE *saida = pedido ? stdout : stderr;
    if (!problema.isEmpty())
        std::fprintf(stderr, "%s\n\n", problema.toLocal8Bit().constData());
    QStringList variaveis, nomes;
    for (const auto &[nome, _] : entradas())
        variaveis << nome;
    for (const auto &[nome, _] : procedimentos())
        nomes << nome;
    std::fprintf(saida, "%s",
                 QStringLiteral("Uso: frota-fiscal [--usuario N] [VARIAVEL=VALOR ...] PROCEDIMENTO\n\n"
                                "Variáveis: %1\nProcedimentos: %2\n"
                                "EnviarNF aceita S/N; ValorTotalCTe, um valor como 1.234,50. Os bancos, frota.ini e fiscal-endpoints.ini vêm da pasta do "
                                "programa (FROTA_HOME).\n\n"
                                "Saída: 0 feito (autorizada, inutilizada, localizada, impressa); 1 recusado antes de fazer\n"
                                "(configuração, certificado, documento inexistente, banco de dados); 2 linha de comando\n"
                                "errada; 3 a autorizadora não autorizou ou não inutilizou. O motivo vai para a saída de erro.\n")
                     .arg(variaveis.join(QStringLiteral(", ")), nomes.join(QStringLiteral(", ")))
                     .toLocal8Bit()
                     .constData());
    return pedido ? Feito : LinhaDeComando;
}

} // namespace

// The procedures that draw a DANFE or a DACTE (an issue prints it when its send is authorised):
// they need a GUI application (fonts, printers), on the platform that needs no screen when there
// is none; with a screen the preview and the printer dialog are windows.
bool desenha(const QString &procedimento)
{
    static const QStringList desenham = {
        QStringLiteral("notafiscalenviar"), QStringLiteral("ImprimirPDF"), QStringLiteral("ImprimirDANFE"),
        QStringLiteral("nfeImprimir"),
        QStringLiteral("CTECarregar"), QStringLiteral("CTEImprimir"),   QStringLiteral("CTeImprimirPDF"),
        QStringLiteral("CTEEmail"),
    };
    return desenham.contains(procedimento);
}

std::unique_ptr<QCoreApplication> aplicacao(int &argc, char **argv)
{
    bool grafica = false;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--usuario"))
            ++i;
        else if (!a.contains(QLatin1Char('=')) && !a.startsWith(QLatin1Char('-')))
            grafica = grafica || desenha(a);
    }
    if (!grafica)
        return std::make_unique<QCoreApplication>(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    auto app = std::make_unique<QApplication>(argc, argv);
    const QString plataforma = QGuiApplication::platformName();
    if (plataforma != QLatin1String("offscreen") && plataforma != QLatin1String("minimal"))
        frota::ui::installReportWindows();
    return app;
}

int main(int argc, char **argv)
{
    const std::unique_ptr<QCoreApplication> app = aplicacao(argc, argv);
    QStringList atribuicoes;
    QString procedimento;
    int usuario = 0;
    const QStringList args = app->arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--usuario") && i + 1 < args.size()) {
            bool ok = false;
            usuario = args[++i].toInt(&ok);
            if (!ok)
                return uso(QStringLiteral("Código de usuário inválido: %1").arg(args[i]));
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            return uso(QString(), true);
        } else if (a.contains(QLatin1Char('='))) {
            atribuicoes << a;
        } else if (procedimento.isEmpty()) {
            procedimento = a;
        } else {
            return uso(QStringLiteral("Só um procedimento por vez (%1 e %2).").arg(procedimento, a));
        }
    }
    if (procedimento.isEmpty())
        return uso(QStringLiteral("Informe o procedimento."));
    const auto proc = procedimentos().find(procedimento);
    if (proc == procedimentos().end())
        return uso(QStringLiteral("Procedimento desconhecido: %1").arg(procedimento));

    // The modules in the program's order.
    TDM1 dm1;
    TDMPrint dmPrint;
    TDMS1 dms1;
    dms1.Mensagem = [](const QString &texto) { escrever(QStringLiteral("> ") + emLinhas(texto)); };

    for (const QString &a : atribuicoes) {
        const QString nome = a.section(QLatin1Char('='), 0, 0).trimmed();
        const QString valor = a.section(QLatin1Char('='), 1);
        const auto entrada = entradas().find(nome);
        if (entrada == entradas().end())
            return uso(QStringLiteral("Variável desconhecida: %1").arg(nome));
        if (!entrada->second(dms1, valor))
            return uso(QStringLiteral("Valor inválido para %1: %2").arg(nome, valor));
    }

    // The login context of the error records: the user and the document's company.
    CodUsuario = usuario;
    bool ok = false;
    CodEmpresa = dms1.EmpresaNF.trimmed().toInt(&ok);
    if (ok) {
        try {
            CarregarEmpresa(QString::number(CodEmpresa));
        } catch (const frota::db::DbError &) {
            // The procedure reports what is wrong with the database.
        }
    }

    // The exit code is decided here: a refusal of the start is an ErroFiscal (the module's
    // refusals: settings, certificate, no such document, bad input, whoever raises them) or a
    // database error, exit 1; a procedure that ran is judged by its outcome (0 or 3).
    const QString logAntes = dms1.LogCTe;
    Desfecho desfecho;
    bool executou = false;
    try {
        proc->second.executar(dms1);
        executou = true;
    } catch (const ErroFiscal &e) {
        desfecho = {Recusado, QStringLiteral("Erro: ") + emLinhas(e.mensagem())};
    } catch (const frota::db::DbError &e) {
        desfecho = {Recusado, QStringLiteral("Erro de banco de dados: ") + e.message()};
    }
    proc->second.saidas(dms1);
    if (executou)
        desfecho = proc->second.desfecho(dms1, logAntes);
    if (desfecho.codigo != Feito)
        escrever(desfecho.motivo, stderr);
    return desfecho.codigo;
}
