#include "reports/boletos/ImpressaoBoletos.h"

#include <algorithm>
#include <cmath>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>

#include "Padrao/UFunctions.h"
#include "core/Formats.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLayout.h"
#include "reports/Modelos.h"
#include "reports/TextoImpresso.h"

using frota::FormatDateTime;
using frota::FormatFloat;

using frota::Currency;
namespace boleto = frota::boleto;

namespace {

const QString kPipeline = QStringLiteral("DBPBoleto");
const QString kModelo = QStringLiteral("boleto.json");
const QString kMemoDetalhes = QStringLiteral("mmDetalhes");
const QString kMemoContinuacao = QStringLiteral("contDetalhes");
// Components of the continuation pages begin with this; the others belong to the slip's page.
const QString kPrefixoContinuacao = QStringLiteral("cont");

QString data(const QDate &d)
{
    return d.isValid() ? FormatDateTime(QStringLiteral("DD/MM/YYYY"), d) : QString();
}

// CPF and CNPJ with their punctuation; anything else as it is.
QString documentoFormatado(const QString &texto)
{
    const QString d = SomenteNumeros(texto);
    if (d.size() == 11)
        return d.left(3) + QLatin1Char('.') + d.mid(3, 3) + QLatin1Char('.') + d.mid(6, 3) + QLatin1Char('-') + d.mid(9);
    if (d.size() == 14)
        return d.left(2) + QLatin1Char('.') + d.mid(2, 3) + QLatin1Char('.') + d.mid(5, 3) + QLatin1Char('/')
               + d.mid(8, 4) + QLatin1Char('-') + d.mid(12);
    return texto.trimmed();
}

QString rotuloDocumento(const QString &texto)
{
    const QString d = SomenteNumeros(texto);
    if (d.isEmpty())
        return QString();
    return (d.size() == 11 ? QStringLiteral("CPF: ") : QStringLiteral("CNPJ: ")) + documentoFormatado(texto);
}

QString cep(const QString &texto)
{
    const QString d = SomenteNumeros(texto);
    return d.size() == 8 ? d.left(5) + QLatin1Char('-') + d.mid(5) : texto.trimmed();
}

// Non-empty pieces joined by the separator.
QString juntar(const QStringList &partes, const QString &separador)
{
    QStringList cheias;
    for (const QString &p : partes) {
        if (!p.trimmed().isEmpty())
            cheias << p.trimmed();
    }
    return cheias.join(separador);
}

int linhasQueCabem(const frota::report::Component *memo)
{
    if (!memo)
        return 1;
    const double lh = frota::report::fontLineSpacingMm(memo->font);
    return std::max(1, int(std::floor((memo->height + 1e-6) / lh)));
}

} // namespace

QString ArquivoLogoBanco(const QString &pasta, int banco)
{
    if (pasta.isEmpty())
        return QString();
    const QDir dir(pasta);
    const QString nome = QStringLiteral("%1").arg(banco, 3, 10, QLatin1Char('0'));
    for (const char *ext : {"png", "jpg", "jpeg", "bmp", "PNG", "JPG", "JPEG", "BMP"}) {
        const QString arquivo = dir.filePath(nome + QLatin1Char('.') + QLatin1String(ext));
        if (QFileInfo(arquivo).isFile())
            return arquivo;
    }
    return QString();
}

QStringList CamposImpressaoBoleto()
{
    return {QStringLiteral("PARTE"),           QStringLiteral("BANCO_NOME"),        QStringLiteral("BANCO_CODIGO"),
            QStringLiteral("LINHA_DIGITAVEL"), QStringLiteral("CODIGO_BARRAS"),     QStringLiteral("LOCAL_PAGAMENTO"),
            QStringLiteral("VENCIMENTO"),      QStringLiteral("BENEFICIARIO"),      QStringLiteral("BENEFICIARIO_DOC"),
            QStringLiteral("BENEFICIARIO_ENDERECO"), QStringLiteral("AGENCIA_CODIGO"), QStringLiteral("DATA_DOCUMENTO"),
            QStringLiteral("NUMERO_DOCUMENTO"), QStringLiteral("ESPECIE_DOC"),      QStringLiteral("ACEITE"),
            QStringLiteral("DATA_PROCESSAMENTO"), QStringLiteral("NOSSO_NUMERO"),   QStringLiteral("CARTEIRA"),
            QStringLiteral("ESPECIE"),         QStringLiteral("VALOR_DOCUMENTO"),   QStringLiteral("INSTRUCOES"),
            QStringLiteral("PAGADOR"),         QStringLiteral("PAGADOR_ENDERECO"),  QStringLiteral("PAGADOR_CIDADE"),
            QStringLiteral("DETALHES"),        QStringLiteral("CONTINUACAO")};
}

std::vector<PaginaBoleto> PaginasBoletos(const boleto::SlipBatch &lote, int linhasNoBoleto, int linhasPorContinuacao,
                                         QString *erro)
{
    linhasNoBoleto = std::max(2, linhasNoBoleto);
    linhasPorContinuacao = std::max(1, linhasPorContinuacao);
    const boleto::Payee &cedente = lote.payee;
    const QString bancoNome = lote.bankName.trimmed().isEmpty()
                                  ? QStringLiteral("Banco %1").arg(lote.bankNumber, 3, 10, QLatin1Char('0'))
                                  : lote.bankName.trimmed();
    const QString enderecoCedente =
        juntar({cedente.street, cedente.district, juntar({cedente.city, cedente.state}, QStringLiteral("/")),
                cedente.zip.trimmed().isEmpty() ? QString() : QStringLiteral("CEP ") + cep(cedente.zip)},
               QStringLiteral(" - "));

    std::vector<PaginaBoleto> paginas;
    for (const boleto::Title &t : lote.titles) {
        QString motivo;
        const auto codes = lote.codes(t, &motivo);
        if (!codes) {
            if (erro)
                *erro = QStringLiteral("Boleto do documento %1: %2").arg(t.documentNumber, motivo);
            return {};
        }
        QStringList instrucoes = t.messages;
        if (lote.options.printStandardMessage)
            instrucoes << boleto::standardInstructions(t);

        // The detail lines that fit on the slip's page; the rest on continuation pages.
        QStringList noBoleto = t.details;
        QStringList resto;
        if (noBoleto.size() > linhasNoBoleto) {
            resto = noBoleto.mid(linhasNoBoleto - 1);
            noBoleto = noBoleto.mid(0, linhasNoBoleto - 1);
            noBoleto << QStringLiteral("(continua na página seguinte)");
        }

        const QString pagador = juntar({t.payer.name, rotuloDocumento(t.payer.document)}, QStringLiteral(" - "));
        QStringList v = {QStringLiteral("B"),
                         bancoNome,
                         boleto::bankCodeWithDigit(lote.bankNumber),
                         codes->digitableLine,
                         codes->barcode,
                         t.paymentPlace.trimmed().isEmpty() ? QStringLiteral("Pagável em qualquer banco") : t.paymentPlace,
                         data(t.dueDate),
                         cedente.name,
                         rotuloDocumento(cedente.document),
                         enderecoCedente,
                         codes->agencyPayeeCode,
                         data(t.documentDate),
                         t.documentNumber,
                         t.documentKind,
                         t.accepted ? QStringLiteral("S") : QStringLiteral("N"),
                         data(t.processingDate.date()),
                         codes->nossoNumero,
                         t.portfolio,
                         QStringLiteral("R$"),
                         FormatFloat(QStringLiteral("#,##0.00"), codes->amount),
                         instrucoes.join(QLatin1Char('\n')),
                         pagador,
                         juntar({juntar({t.payer.street, t.payer.number}, QStringLiteral(", ")), t.payer.district},
                                QStringLiteral(" - ")),
                         juntar({t.payer.zip.isEmpty() ? QString() : QStringLiteral("CEP ") + cep(t.payer.zip),
                                 juntar({t.payer.city, t.payer.state}, QStringLiteral("/"))},
                                QStringLiteral(" - ")),
                         noBoleto.join(QLatin1Char('\n')),
                         QString()};
        paginas.push_back({QStringLiteral("B"), v});

        for (qsizetype i = 0; i < resto.size(); i += linhasPorContinuacao) {
            QStringList c = v;
            c[0] = QStringLiteral("C");
            c[24] = resto.mid(i, linhasPorContinuacao).join(QLatin1Char('\n'));
            c[25] = QStringLiteral("Detalhamento do documento %1 de %2 - vencimento %3 (continuação)")
                        .arg(t.documentNumber, t.payer.name, data(t.dueDate));
            paginas.push_back({QStringLiteral("C"), c});
        }
    }
    return paginas;
}

std::unique_ptr<frota::report::Report> RelatorioBoletos(const boleto::SlipBatch &lote, const QString &pastaLogosBancos,
                                                        QString *erro)
{
    auto relatorio = CarregarModelo(kModelo, erro);
    if (!relatorio)
        return nullptr;

    QString motivo;
    const std::vector<PaginaBoleto> paginas =
        PaginasBoletos(lote, linhasQueCabem(relatorio->component(kMemoDetalhes)),
                       linhasQueCabem(relatorio->component(kMemoContinuacao)), &motivo);
    if (!motivo.isEmpty()) {
        if (erro)
            *erro = motivo;
        return nullptr;
    }
    auto pipeline = std::make_shared<frota::report::MemoryPipeline>(kPipeline, CamposImpressaoBoleto());
    for (const PaginaBoleto &p : paginas) {
        QVariantList linha;
        for (const QString &v : p.Valores)
            linha << v;
        pipeline->addRow(linha);
    }
    relatorio->addPipeline(pipeline);

    // The logos are the same on every page: the bank's (else its name) and the payee's.
    const QString logoBanco = ArquivoLogoBanco(pastaLogosBancos, lote.bankNumber);
    const QString logoEmpresa = lote.titles.empty() ? QString() : lote.titles.front().companyLogo;
    frota::report::Band *banda = relatorio->band(QStringLiteral("ppDetailBand1"));
    if (!banda) {
        if (erro)
            *erro = QStringLiteral("Modelo %1 sem a banda ppDetailBand1.").arg(kModelo);
        return nullptr;
    }
    relatorio->setBeforePrint(QStringLiteral("ppDetailBand1"), [banda, pipeline, logoBanco, logoEmpresa] {
        const bool continuacao = pipeline->text(QStringLiteral("PARTE")) == QLatin1String("C");
        for (frota::report::Component &c : banda->components) {
            bool visivel = c.name.startsWith(kPrefixoContinuacao) == continuacao;
            if (c.name.startsWith(QStringLiteral("imgBanco"))) {
                visivel = visivel && !logoBanco.isEmpty();
                c.setPicture(logoBanco);
            } else if (c.name.startsWith(QStringLiteral("txtBancoNome"))) {
                visivel = visivel && logoBanco.isEmpty();
            } else if (c.name == QLatin1String("imgLogoEmpresa")) {
                visivel = visivel && !logoEmpresa.isEmpty();
                c.setPicture(logoEmpresa);
            }
            c.setVisible(visivel);
        }
    });
    // Every value of the slip's fixed boxes prints whole: the payer's name with the number of
    // the CNPJ or CPF, the bank's name where it has no logo, and all the others break into the
    // lines their box holds and shrink where it cannot hold them.
    QStringList caixas;
    for (frota::report::Component &c : banda->components)
        if (c.kind == frota::report::ComponentKind::DataField)
            caixas << c.name;
    TextosInteirosNaBanda(*relatorio, banda->name, caixas, 4.5);
    return relatorio;
}

QByteArray PdfDoRelatorio(frota::report::Report &relatorio, QString *erro)
{
    const frota::report::Document documento = relatorio.layout();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QString motivo;
    if (!frota::report::writePdf(documento, buffer, &motivo)) {
        if (erro)
            *erro = motivo;
        return QByteArray();
    }
    return buffer.data();
}
