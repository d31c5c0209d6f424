/*
 * Builds the DACTE for a CTeDocumento on the report engine. dadosDACTE turns the document into one
 * row of the memory pipeline "DBPCTe", with one column per name in kCampos, using the local
 * helpers that mask documents, CEPs and phones and name the coded fields. relatorioDACTE loads the
 * "dacte.json" template, adds that pipeline and then sets margins, logo, printer and the
 * visibility and texts of named components from the document's state. imprimirDACTE,
 * gravarPdfDACTE and pdfDACTE all go through relatorioDACTE. autorizado and denegado drive both
 * the PROTOCOLO field and the marks.
 */
#include "fiscal/DACTE.h"

#include <QBuffer>
#include <QFileInfo>

#include "core/Formats.h"
#include "fiscal/ErroFiscal.h"
#include "fiscal/RespostaAutorizadora.h"
#include "reports/TextoImpresso.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/Report.h"
#include "reports/Modelos.h"

namespace cte {

namespace {

// Template file handed to CarregarModelo; relatorioDACTE returns nullptr when it cannot be loaded.
const QString kModelo = QStringLiteral("dacte.json");
// Pipeline name the template's fields refer to; dadosDACTE builds the pipeline under this name.
const QString kPipeline = QStringLiteral("DBPCTe");

// Keeps only the digit characters, so "12.345-678" and "12345678" give the same string.
QString digitos(const QString &t)
{
    QString d;
    for (QChar c : t) {
        if (c.isDigit())
            d += c;
    }
    return d;
}

// Fills each '9' of the mould with the next digit and copies every other character as it stands.
// It stops at the first '9' with no digit left, so a short input is cut there: "123" in
// "99.999.999/9999-99" gives "12.3". Digits beyond the mould's slots are dropped.
QString mascara(const QString &digitosTexto, const QString &molde)
{
    QString out;
    int i = 0;
    for (QChar c : molde) {
        if (c == QLatin1Char('9')) {
            if (i >= digitosTexto.size())
                break;
            out += digitosTexto.at(i++);
        } else {
            out += c;
        }
    }
    return out;
}

// Picks CNPJ before CPF and names the kind in front; a party with neither gives an empty string,
// which leaves the _DOC field blank.
QString documento(const CTeParte &p)
{
    if (!p.CNPJ.isEmpty())
        return QStringLiteral("CNPJ ") + mascara(digitos(p.CNPJ), QStringLiteral("99.999.999/9999-99"));
    if (!p.CPF.isEmpty())
        return QStringLiteral("CPF ") + mascara(digitos(p.CPF), QStringLiteral("999.999.999-99"));
    return QString();
}

// Same choice as documento but without the prefix. With an empty CPF the result is empty, because
// the mould starts with a digit slot and mascara stops at once.
QString cnpjCpf(const CTeParte &p)
{
    if (!p.CNPJ.isEmpty())
        return mascara(digitos(p.CNPJ), QStringLiteral("99.999.999/9999-99"));
    return mascara(digitos(p.CPF), QStringLiteral("999.999.999-99"));
}

// Masks only an exact eight-digit CEP ("12345678" gives "12345-678"); any other length prints as
// it came.
QString cep(const QString &t)
{
    const QString d = digitos(t);
    return d.size() == 8 ? mascara(d, QStringLiteral("99999-999")) : t;
}

// Ten digits take the four-digit local part, eleven the five-digit one: "11987654321" gives "(11)
// 98765-4321". Other lengths print unchanged.
QString fone(const QString &t)
{
    const QString d = digitos(t);
    if (d.size() == 10)
        return mascara(d, QStringLiteral("(99) 9999-9999"));
    if (d.size() == 11)
        return mascara(d, QStringLiteral("(99) 99999-9999"));
    return t;
}

QString dinheiro(frota::Currency v)
{
    return frota::FormatFloat(QStringLiteral("#,##0.00"), v);
}

// Street first, then number, complement and district, each only when present, so an address with
// just xLgr prints just that.
QString logradouro(const CTeEndereco &e)
{
    QString t = e.xLgr;
    if (!e.nro.isEmpty())
        t += QStringLiteral(", ") + e.nro;
    if (!e.xCpl.isEmpty())
        t += QStringLiteral(" ") + e.xCpl;
    if (!e.xBairro.isEmpty())
        t += QStringLiteral(" - ") + e.xBairro;
    return t;
}

// Town, then UF and the masked CEP when present; the wide gap before "CEP" keeps it apart on the
// same line.
QString municipio(const CTeEndereco &e)
{
    QString t = e.xMun;
    if (!e.UF.isEmpty())
        t += QStringLiteral(" - ") + e.UF;
    if (!e.CEP.isEmpty())
        t += QStringLiteral("   CEP ") + cep(e.CEP);
    return t;
}

// Codes outside the switch print as their number, so an unexpected tpCTe still shows on the DACTE.
QString tipoCTe(int t)
{
    switch (t) {
    case 0: return QStringLiteral("Normal");
    case 1: return QStringLiteral("Complemento de valores");
    case 2: return QStringLiteral("Anulação");
    case 3: return QStringLiteral("Substituto");
    default: return QString::number(t);
    }
}

QString tipoServico(int t)
{
    switch (t) {
    case 0: return QStringLiteral("Normal");
    case 1: return QStringLiteral("Subcontratação");
    case 2: return QStringLiteral("Redespacho");
    case 3: return QStringLiteral("Redespacho intermediário");
    case 4: return QStringLiteral("Serviço vinculado a multimodal");
    default: return QString::number(t);
    }
}

QString papelTomador(int t)
{
    switch (t) {
    case 0: return QStringLiteral("Remetente");
    case 1: return QStringLiteral("Expedidor");
    case 2: return QStringLiteral("Recebedor");
    case 3: return QStringLiteral("Destinatário");
    case 4: return QStringLiteral("Outros");
    default: return QString::number(t);
    }
}

// Group ICMS45 carries three situations told apart by CST: 41 and 51 by name, anything else falls
// to 40. The final return covers a grupo value outside the enumerators.
QString situacaoIcms(const CTeICMS &i)
{
    switch (i.grupo) {
    case CTeICMS::Grupo::ICMS00: return QStringLiteral("00 - Tributação normal do ICMS");
    case CTeICMS::Grupo::ICMS20: return QStringLiteral("20 - Tributação com BC reduzida do ICMS");
    case CTeICMS::Grupo::ICMS45:
        if (i.CST == QLatin1String("41"))
            return QStringLiteral("41 - ICMS não tributado");
        if (i.CST == QLatin1String("51"))
            return QStringLiteral("51 - ICMS diferido");
        return QStringLiteral("40 - ICMS isenção");
    case CTeICMS::Grupo::ICMS60: return QStringLiteral("60 - ICMS cobrado por substituição tributária");
    case CTeICMS::Grupo::ICMS90: return QStringLiteral("90 - ICMS outros");
    case CTeICMS::Grupo::ICMSSN: return QStringLiteral("Simples Nacional");
    }
    return QString();
}

// Only roles 0, 3 and 4 resolve to a party (rem, dest, or the toma4 group); every other role, and
// an absent party, gives nullptr, and dadosDACTE then prints just the role name under TOMA_NOME.
const CTeParte *tomador(const CTeDocumento &d)
{
    switch (d.ide.toma) {
    case 0: return d.rem ? &*d.rem : nullptr;
    case 3: return d.dest ? &*d.dest : nullptr;
    case 4: return d.ide.toma4 ? &*d.ide.toma4 : nullptr;
    default: return nullptr;
    }
}

// Column order of the pipeline: dadosDACTE builds the row by walking this list, so a name missing
// here never reaches the template even when a value is computed for it.
const QStringList kCampos = {
    QStringLiteral("EMIT_NOME"), QStringLiteral("EMIT_ENDERECO"), QStringLiteral("EMIT_CNPJ"), QStringLiteral("EMIT_IE"),
    QStringLiteral("MODELO"), QStringLiteral("SERIE"), QStringLiteral("NUMERO"), QStringLiteral("EMISSAO"),
    QStringLiteral("CHAVE"), QStringLiteral("CHAVE_FORMATADA"), QStringLiteral("PROTOCOLO"), QStringLiteral("TIPO_CTE"),
    QStringLiteral("TIPO_SERVICO"), QStringLiteral("TOMADOR_PAPEL"), QStringLiteral("CFOP_NATUREZA"),
    QStringLiteral("INICIO_PRESTACAO"), QStringLiteral("FIM_PRESTACAO"),
    QStringLiteral("REM_NOME"), QStringLiteral("REM_ENDERECO"), QStringLiteral("REM_MUNICIPIO"), QStringLiteral("REM_DOC"),
    QStringLiteral("REM_IE"), QStringLiteral("REM_FONE"),
    QStringLiteral("DEST_NOME"), QStringLiteral("DEST_ENDERECO"), QStringLiteral("DEST_MUNICIPIO"), QStringLiteral("DEST_DOC"),
    QStringLiteral("DEST_IE"), QStringLiteral("DEST_FONE"),
    QStringLiteral("TOMA_NOME"), QStringLiteral("TOMA_ENDERECO"), QStringLiteral("TOMA_MUNICIPIO"), QStringLiteral("TOMA_DOC"),
    QStringLiteral("TOMA_IE"), QStringLiteral("TOMA_FONE"),
    QStringLiteral("PRODUTO_PREDOMINANTE"), QStringLiteral("OUTRAS_CARAC"), QStringLiteral("VALOR_CARGA"),
    QStringLiteral("QUANTIDADES"), QStringLiteral("COMPONENTES"), QStringLiteral("VALOR_TOTAL"),
    QStringLiteral("VALOR_RECEBER"), QStringLiteral("ICMS_SITUACAO"), QStringLiteral("ICMS_BASE"), QStringLiteral("ICMS_ALIQ"),
    QStringLiteral("ICMS_VALOR"), QStringLiteral("ICMS_RED_BC"), QStringLiteral("DOCUMENTOS"), QStringLiteral("OBSERVACOES"),
    QStringLiteral("RNTRC"), QStringLiteral("QRCODE"), QStringLiteral("COBRANCA"),
};

// The billing group: the invoice on the first line, then the instalments side by side.
QString cobranca(const CTeCobranca &c)
{
    QStringList linhas;
    if (c.fat)
        linhas << QStringLiteral("FATURA %1   VALOR ORIGINAL R$ %2   DESCONTO R$ %3   VALOR LÍQUIDO R$ %4")
                      .arg(c.fat->nFat, dinheiro(c.fat->vOrig), dinheiro(c.fat->vDesc), dinheiro(c.fat->vLiq));
    QStringList duplicatas;
    // An invalid due date prints as an empty slot rather than a bogus date.
    for (const CTeDuplicata &d : c.dup)
        duplicatas << QStringLiteral("Nº %1  Venc. %2  R$ %3")
                          .arg(d.nDup, d.dVenc.isValid() ? d.dVenc.toString(QStringLiteral("dd/MM/yyyy")) : QString(),
                               dinheiro(d.vDup));
    // All instalments share one line, spaced apart; with no fat and no dup the result is an empty
    // string, which matches relatorioDACTE hiding the billing block.
    if (!duplicatas.isEmpty())
        linhas << duplicatas.join(QStringLiteral("      "));
    return linhas.join(QLatin1Char('\n'));
}

} // namespace

// Both tests need a protocol with a non-empty nProt; the status alone is not enough, so a status
// without a protocol number counts as neither.
bool autorizado(const CTeDocumento &d)
{
    return d.protocolo && situacaoDoStatus(d.protocolo->cStat) == Situacao::Autorizada && !d.protocolo->nProt.isEmpty();
}

bool denegado(const CTeDocumento &d)
{
    return d.protocolo && situacaoDoStatus(d.protocolo->cStat) == Situacao::Denegada && !d.protocolo->nProt.isEmpty();
}

// Collects every printed value in a hash keyed by field name and only at the end lays them out in
// kCampos order, so the order of the assignments below does not matter.
std::shared_ptr<frota::report::MemoryPipeline> dadosDACTE(const CTeDocumento &d)
{
    QHash<QString, QString> v;
    const CTeEndereco &ee = d.emitente.ender;
    QStringList enderecoEmit = {logradouro(ee), municipio(ee)};
    // The emitter's address block is up to three lines: street, town with CEP, and phone only when
    // one is set.
    if (!d.emitente.fone.isEmpty())
        enderecoEmit << QStringLiteral("Fone: ") + fone(d.emitente.fone);
    v[QStringLiteral("EMIT_NOME")] = d.emitente.xNome;
    v[QStringLiteral("EMIT_ENDERECO")] = enderecoEmit.join(QLatin1Char('\n'));
    v[QStringLiteral("EMIT_CNPJ")] = cnpjCpf(d.emitente);
    v[QStringLiteral("EMIT_IE")] = d.emitente.IE;
    v[QStringLiteral("MODELO")] = QString::number(d.ide.mod);
    v[QStringLiteral("SERIE")] = QString::number(d.ide.serie);
    v[QStringLiteral("NUMERO")] = frota::FormatFloat(QStringLiteral("#,##0"), d.ide.nCT);
    v[QStringLiteral("EMISSAO")] = frota::FormatDateTime(QStringLiteral("DD/MM/YYYY hh:nn:ss"), d.ide.dhEmi);
    v[QStringLiteral("CHAVE")] = d.chave;
    QStringList grupos;
    // Splits the key into groups of four characters; a length that is not a multiple of four
    // leaves a shorter last group, e.g. a 10-character key gives "abcd efgh ij".
    for (int i = 0; i < d.chave.size(); i += 4)
        grupos << d.chave.mid(i, 4);
    v[QStringLiteral("CHAVE_FORMATADA")] = grupos.join(QLatin1Char(' '));
    // Set only for authorised or denied documents; otherwise the field stays out of the hash and
    // the row gets an empty string for it.
    if (autorizado(d) || denegado(d))
        v[QStringLiteral("PROTOCOLO")] = d.protocolo->nProt + QStringLiteral(" - ")
                                         + frota::FormatDateTime(QStringLiteral("DD/MM/YYYY hh:nn:ss"), d.protocolo->dhRecbto);
    v[QStringLiteral("TIPO_CTE")] = tipoCTe(d.ide.tpCTe);
    v[QStringLiteral("TIPO_SERVICO")] = tipoServico(d.ide.tpServ);
    v[QStringLiteral("TOMADOR_PAPEL")] = papelTomador(d.ide.toma);
    v[QStringLiteral("CFOP_NATUREZA")] = QString::number(d.ide.CFOP) + QStringLiteral(" - ") + d.ide.natOp;
    v[QStringLiteral("INICIO_PRESTACAO")] = d.ide.xMunIni + QStringLiteral(" - ") + d.ide.UFIni;
    v[QStringLiteral("FIM_PRESTACAO")] = d.ide.xMunFim + QStringLiteral(" - ") + d.ide.UFFim;

    // Fills the six fields of one party under a prefix; a null party leaves all six unset, so they
    // print empty. IE and phone get their labels only when they have content.
    const auto parte = [&](const QString &prefixo, const CTeParte *p) {
        if (!p)
            return;
        v[prefixo + QStringLiteral("_NOME")] = p->xNome;
        v[prefixo + QStringLiteral("_ENDERECO")] = logradouro(p->ender);
        v[prefixo + QStringLiteral("_MUNICIPIO")] = municipio(p->ender);
        v[prefixo + QStringLiteral("_DOC")] = documento(*p);
        v[prefixo + QStringLiteral("_IE")] = p->IE.isEmpty() ? QString() : QStringLiteral("IE ") + p->IE;
        v[prefixo + QStringLiteral("_FONE")] = p->fone.isEmpty() ? QString() : QStringLiteral("Fone ") + fone(p->fone);
    };
    // rem and dest are optional values; the address of the contained value is passed, or nullptr
    // when absent.
    parte(QStringLiteral("REM"), d.rem ? &*d.rem : nullptr);
    parte(QStringLiteral("DEST"), d.dest ? &*d.dest : nullptr);
    parte(QStringLiteral("TOMA"), tomador(d));
    // When the taker is not one of the resolved parties, at least its role name prints in place of
    // a name.
    if (!tomador(d))
        v[QStringLiteral("TOMA_NOME")] = papelTomador(d.ide.toma);

    v[QStringLiteral("PRODUTO_PREDOMINANTE")] = d.infCarga.proPred;
    v[QStringLiteral("OUTRAS_CARAC")] = d.infCarga.xOutCat;
    v[QStringLiteral("VALOR_CARGA")] = dinheiro(d.infCarga.vCarga);
    QStringList quantidades;
    // Each quantity with four decimals and its unit, all on one line.
    for (const CTeInfQ &q : d.infCarga.infQ)
        quantidades << frota::FormatFloat(QStringLiteral("#,##0.0000"), q.qCarga) + QStringLiteral("  ") + q.tpMed;
    v[QStringLiteral("QUANTIDADES")] = quantidades.join(QStringLiteral("      "));
    QStringList componentes;
    for (const CTeComponente &c : d.vPrest.Comp)
        componentes << c.xNome + QStringLiteral(": ") + dinheiro(c.vComp);
    v[QStringLiteral("COMPONENTES")] = componentes.join(QLatin1Char('\n'));
    v[QStringLiteral("VALOR_TOTAL")] = dinheiro(d.vPrest.vTPrest);
    v[QStringLiteral("VALOR_RECEBER")] = dinheiro(d.vPrest.vRec);

    const CTeICMS &icms = d.imp.ICMS;
    v[QStringLiteral("ICMS_SITUACAO")] = situacaoIcms(icms);
    v[QStringLiteral("ICMS_BASE")] = dinheiro(icms.vBC);
    v[QStringLiteral("ICMS_ALIQ")] = dinheiro(icms.pICMS);
    v[QStringLiteral("ICMS_VALOR")] = dinheiro(icms.vICMS);
    v[QStringLiteral("ICMS_RED_BC")] = dinheiro(icms.pRedBC);

    QStringList documentos;
    // Each NF-e key gets the same four-character grouping as the CT-e key, one key per line.
    for (const QString &chave : d.infNFe) {
        QStringList g;
        for (int i = 0; i < chave.size(); i += 4)
            g << chave.mid(i, 4);
        documentos << QStringLiteral("NF-e  ") + g.join(QLatin1Char(' '));
    }
    v[QStringLiteral("DOCUMENTOS")] = documentos.join(QLatin1Char('\n'));
    QStringList obs;
    // Observations and tax-authority notes are trimmed and skipped when blank, so no empty lines
    // appear; the approximate tax total follows only when vTotTrib is present.
    for (const QString &t : {d.complemento.xObs, d.imp.infAdFisco}) {
        if (!t.trimmed().isEmpty())
            obs << t.trimmed();
    }
    if (d.imp.vTotTrib)
        obs << QStringLiteral("Valor aproximado dos tributos: R$ ") + dinheiro(*d.imp.vTotTrib);
    v[QStringLiteral("OBSERVACOES")] = obs.join(QLatin1Char('\n'));
    v[QStringLiteral("RNTRC")] = d.rodo.RNTRC;
    v[QStringLiteral("QRCODE")] = d.qrCodCTe;
    v[QStringLiteral("COBRANCA")] = cobranca(d.cobr);

    // The row is built in kCampos order so each value lands in the column of its name; v.value
    // gives an empty string for any name never assigned.
    auto pipeline = std::make_shared<frota::report::MemoryPipeline>(kPipeline, kCampos);
    QVariantList linha;
    for (const QString &c : kCampos)
        linha << v.value(c);
    pipeline->addRow(linha);
    return pipeline;
}

std::unique_ptr<frota::report::Report> relatorioDACTE(const CTeDocumento &d, const TDACTe &config, QString *erro)
{
    // CarregarModelo fills *erro on failure; this function passes it through unchanged and returns
    // nullptr.
    auto relatorio = CarregarModelo(kModelo, erro);
    if (!relatorio)
        return nullptr;
    // The pipeline is added before any component is touched, so the template's fields have their
    // data source from the start.
    relatorio->addPipeline(dadosDACTE(d));
    frota::report::Template &t = relatorio->model();
    // Margins come straight from the settings; no check is made on their values here.
    t.page.marginLeft = config.MargemEsquerda;
    t.page.marginTop = config.MargemSuperior;
    t.page.marginRight = config.MargemDireita;
    t.page.marginBottom = config.MargemInferior;
    if (auto *logo = relatorio->component(QStringLiteral("imgLogo"))) {
        // The logo shows only when the trimmed path is non-empty and names an existing file;
        // otherwise the picture is cleared and the component hidden, so a stale path prints
        // nothing.
        const bool temLogo = !config.Logo.trimmed().isEmpty() && QFileInfo::exists(config.Logo.trimmed());
        logo->setPicture(temLogo ? config.Logo.trimmed() : QString());
        logo->setVisible(temLogo);
    }
    // The QR code of infCTeSupl, which the CT-e taxpayer's manual requires on the DACTE since its
    // version 3.00a (Manual de Orientação do Contribuinte do CT-e, Anexo II, DACTE), in the
    // identification block beside the modal.
    for (const char *nome : {"qrCTe", "lblQRCode"})
        if (auto *c = relatorio->component(QString::fromLatin1(nome)))
            c->setVisible(!d.qrCodCTe.isEmpty());
    // The parties' names print whole up to the schema's 60 characters: the font gives way first.
    const auto nomeInteiro = [&](const char *componente, const QString &nome) {
        if (auto *c = relatorio->component(QString::fromLatin1(componente)))
            reduzirFonteParaCaber(*c, nome, 4.5);
    };
    nomeInteiro("txtEmitNome", d.emitente.xNome);
    nomeInteiro("txtRemNome", d.rem ? d.rem->xNome : QString());
    nomeInteiro("txtDestNome", d.dest ? d.dest->xNome : QString());
    if (const CTeParte *toma = tomador(d))
        nomeInteiro("txtTomaNome", toma->xNome);
    // The billing block shows when there is an invoice or at least one instalment, the same cases
    // in which cobranca produces text.
    const bool temCobranca = d.cobr.fat || !d.cobr.dup.empty();
    for (const char *nome : {"shpTitCobranca", "lblTitCobranca", "shpCobranca", "memCobranca"})
        if (auto *c = relatorio->component(QString::fromLatin1(nome)))
            c->setVisible(temCobranca);
    // tpAmb 2 marks the homologation environment.
    if (auto *c = relatorio->component(QStringLiteral("lblMarcaHomologacao")))
        c->setVisible(d.ide.tpAmb == 2);
    // The mark shows for every document that is not authorised; a denied one keeps the mark but
    // with the denial text instead of the template's.
    if (auto *c = relatorio->component(QStringLiteral("lblMarcaNaoAutorizado"))) {
        c->setVisible(!autorizado(d));
        if (denegado(d))
            c->setText(QStringLiteral("USO DENEGADO - SEM VALOR FISCAL"));
    }
    // On a denial the protocol caption changes too, since PROTOCOLO then holds the denial's
    // protocol.
    if (denegado(d))
        if (auto *c = relatorio->component(QStringLiteral("lblCap34")))
            c->setText(QStringLiteral("PROTOCOLO DE DENEGAÇÃO DE USO"));
    // The spooler lists the job by the document's key.
    t.title = QStringLiteral("DACTE ") + d.chave;
    // Printer and dialog choice are only stored on the report; they take effect when imprimirDACTE
    // prints.
    relatorio->setPrinterName(config.Impressora);
    relatorio->setShowPrintDialog(config.MostraSetup);
    return relatorio;
}

// Throws ErroFiscal with the loader's message when the template cannot be loaded.
void imprimirDACTE(const CTeDocumento &d, const TDACTe &config)
{
    QString erro;
    auto relatorio = relatorioDACTE(d, config, &erro);
    if (!relatorio)
        throw ErroFiscal(QStringLiteral("O DACTE não pôde ser montado: %1").arg(erro));
    relatorio->setDeviceType(frota::report::DeviceType::Printer);
    // A false return with an empty errorString raises nothing, which is how a print that ends
    // without an error message is let through.
    if (!relatorio->print() && !relatorio->errorString().isEmpty())
        throw ErroFiscal(QStringLiteral("O DACTE do CT-e %1 não pôde ser impresso: %2").arg(d.ide.nCT).arg(relatorio->errorString()));
}

void gravarPdfDACTE(const CTeDocumento &d, const TDACTe &config, const QString &arquivo)
{
    QString erro;
    auto relatorio = relatorioDACTE(d, config, &erro);
    if (!relatorio)
        throw ErroFiscal(QStringLiteral("O DACTE não pôde ser montado: %1").arg(erro));
    // exportPdf writes straight to the given path; its failure carries the report's errorString
    // into the exception.
    if (!relatorio->exportPdf(arquivo))
        throw ErroFiscal(QStringLiteral("O PDF do DACTE não pôde ser gravado em %1: %2").arg(arquivo, relatorio->errorString()));
}

QByteArray pdfDACTE(const CTeDocumento &d, const TDACTe &config, QString *erro)
{
    auto relatorio = relatorioDACTE(d, config, erro);
    if (!relatorio)
        return QByteArray();
    // Lays the report out and writes the PDF into an in-memory buffer instead of a file; on a
    // writePdf failure *erro is left to writePdf and empty bytes are returned.
    const frota::report::Document documento = relatorio->layout();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!frota::report::writePdf(documento, buffer, erro))
        return QByteArray();
    return buffer.data();
}

} // namespace cte
