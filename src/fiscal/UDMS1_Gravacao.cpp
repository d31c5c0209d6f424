// The write-backs of an issue, shared by the NF-e (notafiscalenviar) and the CT-e (CTECarregar),
// and the one reader of a document's stored XML.
//
// Each writer carries its guard: an authorised document (an nfeProc or a cteProc) is never
// replaced, in NOTA_FISCAL_XML or in its file; a stored receipt or protocol is never blanked.
// Every statement takes its values as bound parameters; the upserts are an update followed by an
// insert when no row was updated, in one transaction. A failed write-back is recorded by
// GravarErroSQL and noted in MensagemRetorno.

#include "fiscal/UDMS1.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "Padrao/UDM1.h"
#include "Padrao/UFunctions.h"
#include "fiscal/TextoBanco.h"
#include "platform/db/DbError.h"
#include "platform/fiscal/Xml.h"
#include "reports/UDMPrint.h"

using frota::fiscal::naoNulo;
using frota::fiscal::semDeclaracao;
using frota::fiscal::XmlDocument;

namespace {

// Looks only at the first 200 bytes after any declaration is removed. Example: "<nfeProc
// versao=..." is a proc; a bare "<NFe ..." is not.
bool eProc(const QByteArray &xml)
{
    const QByteArray inicio = XmlDocument::withoutDeclaration(xml).left(200);
    return inicio.contains("<nfeProc") || inicio.contains("<cteProc");
}

// Only model "57" counts as a CT-e; any other model gets the NF-e descriptions.
bool eCTe(const ChaveDocumento &c)
{
    return c.modelo == QLatin1String("57");
}

} // namespace

// DbError and ErroFiscal give their own message; any other exception gives what() decoded as local
// 8-bit text.
QString TDMS1::mensagemDoErro(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const frota::db::DbError *>(&e))
        return db->message();
    if (const auto *f = dynamic_cast<const ErroFiscal *>(&e))
        return f->mensagem();
    return QString::fromLocal8Bit(e.what());
}

void TDMS1::limparSaidasNF()
{
    ChaveNF.clear();
    ArquivoXMLNF.clear();
    ArquivoPDFNF.clear();
    ReciboNF.clear();
    DPECNF.clear();
    NRecNF.clear();
    ProtocoloNF.clear();
}

// Empty text is ignored. Notes are joined by '\r', so "A" then "B" give "A\rB".
void TDMS1::anotar(const QString &texto)
{
    if (texto.isEmpty())
        return;
    if (!MensagemRetorno.isEmpty())
        MensagemRetorno += QLatin1Char('\r');
    MensagemRetorno += texto;
}

// Runs corpo in one transaction on DM1's executor connection and returns true after the commit.
// Any std::exception is logged through GravarErroSQL with the statement, the key text and the
// reason, is noted in MensagemRetorno, and gives false without rethrowing.
bool TDMS1::gravar(const QString &descricao, const QString &chave, const std::function<void(frota::db::Query &)> &corpo)
{
    frota::db::Query &q = DM1->ADOQExecut;
    try {
        frota::db::DisconnectGuard desligar(DM1->ADOCExecut);
        frota::db::Transaction transacao(DM1->ADOCExecut);
        corpo(q);
        transacao.commit();
        return true;
    } catch (const std::exception &e) {
        const QString motivo = mensagemDoErro(e);
        // q.sql() is the statement last put into the query, for example the insert when the update
        // matched no row.
        GravarErroSQL(q.sql() + QStringLiteral("\n-- ") + chave + QStringLiteral("\n-- ") + motivo,
                      QStringLiteral("Faturamento"), QStringLiteral("Nota Fiscal NFe"), descricao);
        anotar(QStringLiteral("Falha ao gravar (%1): %2").arg(descricao, motivo));
        return false;
    }
}

// Upserts one XML of kind tipo into the support database's nota_fiscal_xml, keyed by company,
// number, model, series and kind. An invalid data makes the insert use the database's own current
// time; an update never changes docdat.
bool TDMS1::gravarCopiaSuporte(const ChaveDocumento &c, const QString &tipo, const QByteArray &xml, const QDateTime &data)
{
    frota::db::Query &q = DMPrint->ADOQExcSuporte;
    try {
        frota::db::DisconnectGuard desligar(DMPrint->ADOCSuporte);
        frota::db::Transaction transacao(DMPrint->ADOCSuporte);
        const auto ligar = [&] {
            q.bind(QStringLiteral("EMP"), c.empresa);
            q.bind(QStringLiteral("COD"), c.numero);
            q.bind(QStringLiteral("MOD"), naoNulo(c.modelo));
            q.bind(QStringLiteral("SER"), naoNulo(c.serie));
            q.bind(QStringLiteral("TIP"), tipo);
            q.bind(QStringLiteral("XML"), semDeclaracao(xml));
        };
        q.clear();
        q.add(QStringLiteral("UPDATE nota_fiscal_xml SET docxml=:XML WHERE doccod=:COD AND docemp=:EMP AND docmod=:MOD "
                             "and docser=:SER and doctip=:TIP"));
        ligar();
        // execSQL's result is taken as the count of updated rows; zero or less means no row exists
        // yet, so one is inserted.
        if (q.execSQL() <= 0) {
            q.clear();
            q.add(QStringLiteral("Insert Into nota_fiscal_xml(docemp,docmod,docser,doctip,doccod,docxml,docdat)"
                                 "Values(:EMP,:MOD,:SER,:TIP,:COD,:XML,")
                  + (data.isValid() ? QStringLiteral(":DAT") : DMPrint->ADOCSuporte.dialect().now()) + QLatin1Char(')'));
            ligar();
            if (data.isValid())
                q.bind(QStringLiteral("DAT"), data.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            q.execSQL();
        }
        transacao.commit();
        return true;
    } catch (const std::exception &e) {
        const QString motivo = mensagemDoErro(e);
        GravarErroSQL(q.sql() + QStringLiteral("\n-- EMP=%1 COD=%2 MOD=%3 SER=%4 TIP=%5\n-- ")
                                    .arg(c.empresa)
                                    .arg(c.numero)
                                    .arg(c.modelo, c.serie, tipo)
                          + motivo,
                      QStringLiteral("Faturamento"), QStringLiteral("Cupom NFCe"), QStringLiteral("Envio de cupom para cloud"));
        anotar(QStringLiteral("A cópia do XML no banco de suporte não foi gravada: %1").arg(motivo));
        return false;
    }
}

// Reads the first NOTA_FISCAL_XML row of the key. The 'valido' flag is true when XMLSN is "S" in
// any case, ignoring surrounding spaces. A blank XML returns a default XmlGuardado, whatever the
// flag says.
TDMS1::XmlGuardado TDMS1::lerXmlGuardado(const ChaveDocumento &c)
{
    frota::db::DisconnectGuard desligar(DM1->ADOCExecut);
    frota::db::Query &q = DM1->ADOQExecut;
    q.clear();
    q.add(QStringLiteral("SELECT XMLNFE,XMLSN FROM NOTA_FISCAL_XML WHERE EMPCODIGO=:EMP AND MODELO=:MOD AND SERIE=:SER AND "
                         "CODNF=:NF"));
    c.ligar(q);
    q.open();
    XmlGuardado g;
    if (!q.eof()) {
        g.xml = q.asString(QStringLiteral("XMLNFE")).toUtf8();
        g.valido = q.asString(QStringLiteral("XMLSN")).trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
    }
    q.close();
    if (g.xml.trimmed().isEmpty())
        return XmlGuardado();
    return g;
}

// Any exception becomes an empty result, so a failed read looks the same as no stored nfeProc and
// the writers go ahead.
QByteArray TDMS1::procGuardado(const ChaveDocumento &c)
{
    try {
        const XmlGuardado g = lerXmlGuardado(c);
        return eProc(g.xml) ? g.xml : QByteArray();
    } catch (const std::exception &) {
        return QByteArray();
    }
}

bool TDMS1::gravarXmlDocumento(const ChaveDocumento &c, const QByteArray &xml)
{
    // The call reports success without writing anything.
    if (!procGuardado(c).isEmpty())
        return true;   // an authorised document keeps its XML
    return gravar(eCTe(c) ? QStringLiteral("XML do CT-e") : QStringLiteral("XML da nota"), c.texto(), [&](frota::db::Query &q) {
        const auto ligar = [&] {
            c.ligar(q);
            q.bind(QStringLiteral("XML"), semDeclaracao(xml));
        };
        q.clear();
        q.add(QStringLiteral("UPDATE NOTA_FISCAL_XML SET XMLNFE=:XML WHERE CODNF=:NF AND EMPCODIGO=:EMP AND "
                             "MODELO=:MOD AND SERIE=:SER"));
        ligar();
        if (q.execSQL() <= 0) {
            q.clear();
            q.add(QStringLiteral("Insert Into NOTA_FISCAL_XML(EMPCODIGO,CODNF,MODELO,SERIE,XMLNFE,XMLSN)"
                                 "Values(:EMP,:NF,:MOD,:SER,:XML,'S')"));
            ligar();
            q.execSQL();
        }
    });
}

bool TDMS1::gravarArquivoXml(const QString &caminho, const QByteArray &xml)
{
    const QFileInfo tipo(caminho);
    // Any existing path that is not a regular file, such as a directory, is refused.
    if (tipo.exists() && !tipo.isFile()) {   // a FIFO or a device there would hold the program
        anotar(QStringLiteral("O arquivo %1 não é um arquivo comum e não foi gravado.").arg(caminho));
        return false;
    }
    QFile existente(caminho);
    // Only the first 4096 bytes are checked. An existing file that cannot be opened is not taken
    // for a proc and is written over.
    if (existente.exists() && existente.open(QIODevice::ReadOnly) && eProc(existente.read(4096)))
        return true;   // an authorised document keeps its file
    existente.close();
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    const QByteArray conteudo = XmlDocument::withDeclaration(xml);
    // QSaveFile replaces the file only on commit, so a failed write leaves any earlier file whole.
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(conteudo) != conteudo.size() || !arquivo.commit()) {
        anotar(QStringLiteral("O arquivo %1 não pôde ser gravado: %2").arg(caminho, arquivo.errorString()));
        return false;
    }
    return true;
}

bool TDMS1::marcarNota(const ChaveDocumento &c, const QString &descricao, const QString &campos)
{
    return gravar(descricao, c.texto(), [&](frota::db::Query &q) {
        q.clear();
        // campos is joined into the SQL text, not bound; in this document the callers pass fixed
        // literals.
        q.add(QStringLiteral("UPDATE NOTA_FISCAL SET ") + campos
              + QStringLiteral(" WHERE NF=:NF AND EMPCODIGO=:EMP AND MODELO=:MOD AND SERIE=:SER"));
        c.ligar(q);
        q.execSQL();
    });
}

bool TDMS1::marcarEnvio(const ChaveDocumento &c, const QString &descricao, const QString &campos)
{
    return gravar(descricao, c.texto(), [&](frota::db::Query &q) {
        q.clear();
        // Only a null DATENVIO is set; when it is already filled, the update matches no row and
        // still counts as success.
        q.add(QStringLiteral("UPDATE NOTA_FISCAL SET DATENVIO=") + DM1->ADOCExecut.dialect().now()
              + (campos.isEmpty() ? QString() : QLatin1Char(',') + campos)
              + QStringLiteral(" WHERE NF=:NF AND EMPCODIGO=:EMP AND MODELO=:MOD AND SERIE=:SER AND DATENVIO IS NULL"));
        c.ligar(q);
        q.execSQL();
    });
}

bool TDMS1::gravarRegistro(const ChaveDocumento &c, int tipoEnvio)
{
    return gravar(eCTe(c) ? QStringLiteral("registro do CT-e") : QStringLiteral("registro da NF-e"), c.texto(), [&](frota::db::Query &q) {
        const auto ligar = [&] {
            c.ligar(q);
            q.bind(QStringLiteral("CHAVE"), naoNulo(ChaveNF));
            q.bind(QStringLiteral("ARQXML"), naoNulo(CaminhoGuardado(ArquivoXMLNF)));
            q.bind(QStringLiteral("ARQPDF"), naoNulo(CaminhoGuardado(ArquivoPDFNF)));
            q.bind(QStringLiteral("RECIBO"), naoNulo(ReciboNF));
            q.bind(QStringLiteral("DPEC"), naoNulo(DPECNF));
            q.bind(QStringLiteral("TIPENV"), tipoEnvio);
            q.bind(QStringLiteral("NREC"), naoNulo(NRecNF));
            q.bind(QStringLiteral("PROTOCOLO"), naoNulo(ProtocoloNF));
        };
        q.clear();
        // An empty receipt, NREC or protocol keeps the stored value, while CHAVE, ARQXML, ARQPDF,
        // DPEC and TIPENV are always overwritten. Example: a call that only consults binds an
        // empty ReciboNF, and the earlier receipt stays.
        q.add(QStringLiteral("Update NOTA_FISCAL_NFe set CHAVE=:CHAVE,ARQXML=:ARQXML,ARQPDF=:ARQPDF,"
                             "RECIBO=COALESCE(NULLIF(:RECIBO,''),RECIBO),DPEC=:DPEC,TIPENV=:TIPENV,"
                             "NREC=COALESCE(NULLIF(:NREC,''),NREC),PROTOCOLO=COALESCE(NULLIF(:PROTOCOLO,''),PROTOCOLO) "
                             "Where EMPCODIGO=:EMP and CODNF=:NF and MODELO=:MOD AND SERIE=:SER"));
        ligar();
        if (q.execSQL() <= 0) {
            q.clear();
            q.add(QStringLiteral("Insert Into NOTA_FISCAL_NFe(EMPCODIGO,CODNF,MODELO,SERIE,CHAVE,ARQXML,ARQPDF,RECIBO,DPEC,"
                                 "TIPENV,NREC,PROTOCOLO)Values(:EMP,:NF,:MOD,:SER,:CHAVE,:ARQXML,:ARQPDF,:RECIBO,:DPEC,"
                                 ":TIPENV,:NREC,:PROTOCOLO)"));
            ligar();
            q.execSQL();
        }
    });
}
