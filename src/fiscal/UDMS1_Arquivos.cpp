// The document's XML file and its DANFE: LocalizarArquivo, ImprimirPDF, ImprimirDANFE and
// nfeImprimir. None of them needs the certificate unless LocalizarArquivo has to consult the
// authorizer about a document with nothing stored. A stored document or file is checked
// (signature, access key against the invoice and its record) before it is written again or
// printed; one that fails is refused with the check that failed.

#include "fiscal/UDMS1.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "Padrao/UDM1.h"
#include "core/ArquivoRegular.h"
#include "fiscal/TextoBanco.h"
#include "platform/db/DbError.h"
#include "platform/fiscal/Xml.h"

using frota::fiscal::XmlDocument;

namespace {

// The infNFe Id ("NFe" + the 44-digit key) and the issue date-time of a stored document.
bool identificar(const QByteArray &xml, QString *id, QDateTime *emissao)
{
    QString erro;
    const XmlDocument doc = XmlDocument::parse(xml, &erro);
    if (doc.isNull())
        return false;
    _xmlNode *inf = doc.findElement(QStringLiteral("infNFe"));
    if (!inf)
        return false;
    *id = XmlDocument::attribute(inf, QStringLiteral("Id"));
    if (emissao)
        *emissao = QDateTime::fromString(doc.elementText(QStringLiteral("dhEmi")).trimmed(), Qt::ISODate);
    return id->size() == 47 && id->startsWith(QLatin1String("NFe"));
}

// The model in an infNFe Id ("NFe" + cUF, AAMM, CNPJ, then the model).
int modeloDaChave(const QString &id)
{
    return id.mid(3 + 20, 2) == QLatin1String("65") ? 65 : 55;
}

} // namespace

void TDMS1::LocalizarArquivo()
{
    const ChaveDocumento d = chaveDasEntradas(QStringLiteral("nota"));
    CanceladaNF.clear();
    ArquivoXMLNF.clear();
    ChaveNF.clear();

    // 1. The invoice and its electronic-document record (the record may be missing).
    try {
        frota::db::DisconnectGuard desligar(DM1->ADOCExecut);
        frota::db::Query &q = DM1->ADOQExecut;
        q.clear();
        q.add(QStringLiteral("select NF.CANCELADA,NA.ARQXML,NA.CHAVE from NOTA_FISCAL NF"));
        q.add(QStringLiteral("left join NOTA_FISCAL_NFe NA on NF.EMPCODIGO=NA.EMPCODIGO AND NF.MODELO=NA.MODELO AND "
                             "NF.SERIE=NA.SERIE and NF.NF=NA.CODNF"));
        q.add(QStringLiteral("where NF.EMPCODIGO=:EMP AND NF.MODELO=:MOD AND NF.SERIE=:SER and NF.NF=:NF"));
        d.ligar(q);
        q.open();
        CanceladaNF = q.asString(QStringLiteral("CANCELADA"));
        const QString arquivo = q.asString(QStringLiteral("ARQXML")).trimmed();
        ArquivoXMLNF = arquivo.isEmpty() ? QString() : MapearCaminho(arquivo);
        ChaveNF = q.asString(QStringLiteral("CHAVE"));
        q.close();
    } catch (const frota::db::DbError &e) {
        throw ErroFiscal(QStringLiteral("A nota %1 não pôde ser localizada: %2").arg(NumeroNF, e.message()));
    }

    // 2. Its folder.
    const auto criarPasta = [](const QString &arquivo) {
        const QString pasta = QFileInfo(arquivo).absolutePath();
        if (!QDir().mkpath(pasta))
            throw ErroFiscal(QStringLiteral("A pasta %1 do XML da NF-e não pôde ser criada.").arg(pasta));
    };
    if (!ArquivoXMLNF.isEmpty() && QFileInfo::exists(ArquivoXMLNF))
        return;
    if (!ArquivoXMLNF.isEmpty()) {
        // A file named by the database is written only inside a folder the settings name: the
        // application folder, a mapped folder or the fiscal files' root.
        bool permitido = caminhos().dentroDasPastas(ArquivoXMLNF);
        if (!permitido) {
            try {
                LerConfiguracao();
                permitido = !ACBrNFe1.Arquivos.PathNFe.isEmpty() && MapaCaminhos::dentroDe(ArquivoXMLNF, ACBrNFe1.Arquivos.PathNFe);
            } catch (const ErroFiscal &) {
                // Without settings only the application folder and the mapped folders count.
            }
        }
        if (!permitido) {
            MensagemRetorno = QStringLiteral("O arquivo %1 guardado na nota %2 fica fora das pastas configuradas e não "
                                             "foi gravado.")
                                  .arg(ArquivoXMLNF, NumeroNF);
            return;
        }
        criarPasta(ArquivoXMLNF);
    }

    // 3. The file again from the stored XML, as stored.
    QByteArray guardado;
    try {
        const XmlGuardado g = lerXmlGuardado(d);
        if (g.valido)
            guardado = g.xml;
    } catch (const std::exception &) {
        // As with nothing stored.
    }
    if (!guardado.isEmpty()) {
        conferirGuardado(guardado, false);   // a document that fails its checks is not written
        if (ArquivoXMLNF.isEmpty()) {
            // No record: the path the issue gives this document, from the settings and its key.
            QString id;
            QDateTime emissao;
            if (!identificar(guardado, &id, &emissao)) {
                MensagemRetorno = QStringLiteral("O XML guardado da nota %1 não é uma NF-e legível.").arg(NumeroNF);
                return;
            }
            try {
                LerConfiguracao();
            } catch (const ErroFiscal &e) {
                MensagemRetorno = e.mensagem();
                return;
            }
            ArquivoXMLNF = arquivoNFe(id.mid(3), emissao, d.modelo == QLatin1String("65") ? 65 : 55).left(300);
            if (ChaveNF.isEmpty())
                ChaveNF = id;
            criarPasta(ArquivoXMLNF);
        }
        const QByteArray conteudo = XmlDocument::withDeclaration(guardado);
        QSaveFile arquivo(ArquivoXMLNF);
        if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(conteudo) != conteudo.size() || !arquivo.commit())
            MensagemRetorno = QStringLiteral("O arquivo %1 não pôde ser gravado: %2").arg(ArquivoXMLNF, arquivo.errorString());
        return;
    }

    // Nothing stored: the authorizer is consulted (the document is never sent from here); when
    // it has the document authorised the issue keeps it and writes its file.
    const QString cancelada = CanceladaNF, caminho = ArquivoXMLNF, chave = ChaveNF;
    const bool enviar = EnviarNF;
    EnviarNF = false;
    try {
        notafiscalenviar();
    } catch (const std::exception &e) {
        MensagemRetorno = mensagemDoErro(e);
    }
    EnviarNF = enviar;
    CanceladaNF = cancelada;
    if (ArquivoXMLNF.isEmpty() || !QFileInfo::exists(ArquivoXMLNF)) {
        ArquivoXMLNF = caminho;
        ChaveNF = chave;
        const QString antes = MensagemRetorno;
        MensagemRetorno = QStringLiteral("XML da NF-e não encontrado: a nota %1 (série %2, modelo %3) não tem XML guardado.")
                              .arg(NumeroNF, SerieNF, ModeloNF);
        if (!antes.isEmpty())
            MensagemRetorno += QLatin1Char('\r') + antes;
    }
}

void TDMS1::prepararDANFE(TDANFE &leiaute, const QString &cancelada, bool imprimir)
{
    ACBrNFeDANFeRL1.NFeCancelada = cancelada.trimmed() == QLatin1String("S");
    // Quantities with the company's quantity decimals, unit values with its unit-value ones.
    if (CASADQUANT > 0)
        leiaute.CasasDecimais_qCom = CASADQUANT;
    if (CASADVUNIT > 0)
        leiaute.CasasDecimais_vUnCom = CASADVUNIT;
    if (imprimir) {
        for (TDANFE *d : {DANFE, &leiaute, &ACBrNFeDANFeRL1, &ACBrNFeDANFeESCPOS1})
            d->MostraPreview = true;
        for (TDANFE *d : {&ACBrNFeDANFeRL1, &ACBrNFeDANFeESCPOS1})
            d->MostraSetup = true;
    }
}

void TDMS1::ImprimirPDF()
{
    ArquivoPDFNF.clear();
    LerConfiguracao();
    LocalizarArquivo();

    if (ArquivoXMLNF.isEmpty())
        throw ErroFiscal(QStringLiteral("XML da NF-e não encontrado: a nota %1 (série %2, modelo %3) não tem XML guardado.")
                             .arg(NumeroNF, SerieNF, ModeloNF));
    QString erroLeitura;
    const QByteArray xml = frota::lerArquivoRegular(ArquivoXMLNF, XmlDocument::kMaxBytes, &erroLeitura);
    if (!erroLeitura.isEmpty())
        throw ErroFiscal(QFileInfo::exists(ArquivoXMLNF) ? QStringLiteral("XML da NF-e recusado: %1").arg(erroLeitura)
                                                         : QStringLiteral("XML da NF-e não encontrado: %1").arg(ArquivoXMLNF));
    conferirGuardado(xml, false);
    QString id;
    if (!identificar(xml, &id, nullptr))
        throw ErroFiscal(QStringLiteral("O arquivo %1 não é um XML de NF-e legível.").arg(ArquivoXMLNF));
    prepararDANFE(LeiauteDANFE(modeloDaChave(id)), CanceladaNF, false);
    // "<key>-nfe.pdf" in the PDF folder, else beside the XML; names ArquivoPDFNF.
    GerarPDFDANFE(xml, QFileInfo(ArquivoXMLNF).absolutePath());
}

void TDMS1::imprimirGuardado(bool exigirNota)
{
    LerConfiguracao();
    const ChaveDocumento d = chaveDasEntradas(QStringLiteral("nota"));
    QByteArray xml;
    QString cancelada;
    try {
        const XmlGuardado g = lerXmlGuardado(d);
        if (g.valido)
            xml = g.xml;
        if (!xml.isEmpty()) {
            frota::db::DisconnectGuard desligar(DM1->ADOCExecut);
            frota::db::Query &q = DM1->ADOQExecut;
            q.clear();
            q.add(QStringLiteral("SELECT CANCELADA FROM NOTA_FISCAL WHERE EMPCODIGO=:EMP and MODELO=:MOD and NF=:NF and "
                                 "SERIE=:SER"));
            d.ligar(q);
            q.open();
            if (q.eof() && exigirNota)
                xml.clear();   // no invoice, nothing printed
            else
                cancelada = q.asString(QStringLiteral("CANCELADA"));
            q.close();
        }
    } catch (const frota::db::DbError &e) {
        throw ErroFiscal(QStringLiteral("O XML da nota %1 não pôde ser lido: %2").arg(NumeroNF, e.message()));
    }
    if (xml.trimmed().isEmpty())
        return;
    conferirGuardado(xml, false);
    QString id;
    const int modelo = identificar(xml, &id, nullptr) ? modeloDaChave(id) : (d.modelo == QLatin1String("65") ? 65 : 55);
    TDANFE &leiaute = LeiauteDANFE(modelo);
    prepararDANFE(leiaute, cancelada, true);
    ImprimirDANFEXML(xml);   // an XML that cannot be read is its error
}

void TDMS1::ImprimirDANFE()
{
    imprimirGuardado(false);
}

void TDMS1::nfeImprimir()
{
    imprimirGuardado(true);
}
