// notafiscalInutilizar: the number of one document voided at the authorizer.
//
//   settings -> year of today -> inutNFe signed and checked against its schema -> NFeInutilizacao4
//   -> request and answer saved in the voiding folder -> outcome by the answer's status:
//        102 voided                 invoice cancelled, copy "I"
//        563 voiding already asked  invoice cancelled, copy "I"
//        241 number already used    copy "I"; the invoice stays as it is (it exists at the
//                                   authorizer: it must be consulted or cancelled there)
//        any other, or no answer    nothing written; the reason in MensagemInutilizacao
//   An answer that is not the voiding's (another service, another range, a voiding without
//   its protocol number) counts as no answer: "Resposta inesperada da autorizadora: ...", and
//   it is kept as <id>-ret-inu-recusada.xml, not as the voiding's answer.

#include "fiscal/UDMS1.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "Padrao/UDM1.h"
#include "Padrao/UFunctions.h"
#include "platform/db/DbError.h"
#include "platform/fiscal/SchemaValidator.h"
#include "platform/fiscal/Xml.h"
#include "platform/fiscal/XmlSigner.h"

using frota::fiscal::XmlDocument;

namespace {

const QString kJustificativa = QStringLiteral("Cancelamento de emissão de NF-e");

int inteiro(const QString &texto, int minimo, int maximo, const QString &nome)
{
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    if (!ok || v < minimo || v > maximo)
        throw ErroFiscal(QStringLiteral("%1 inválido para a inutilização: \"%2\".").arg(nome, texto));
    return v;
}

bool gravarArquivo(const QString &caminho, const QByteArray &conteudo)
{
    if (!QDir().mkpath(QFileInfo(caminho).absolutePath()))
        return false;
    QSaveFile f(caminho);
    return f.open(QIODevice::WriteOnly) && f.write(conteudo) == conteudo.size() && f.commit();
}

} // namespace

void TDMS1::notafiscalInutilizar()
{
    MensagemInutilizacao.clear();
    NumeroInutilizado = false;
    LerConfiguracao();
    const QDateTime agora = Agora ? Agora() : QDateTime::currentDateTime();
    AnoInutilizacao = agora.date().toString(QStringLiteral("yyyy"));

    NFeServicos::Inutilizacao pedido;
    pedido.tpAmb = ACBrNFe1.WebServices.Ambiente;
    pedido.cUF = CODEST;
    if (pedido.cUF < 11 || pedido.cUF > 53)
        throw ErroFiscal(QStringLiteral("Código de estado (CODEST) da empresa %1 inválido: %2.").arg(EmpresaNF).arg(CODEST));
    pedido.ano = AnoInutilizacao.right(2).toInt();
    pedido.cnpj = SomenteNumeros(EMPCNPJ);
    if (pedido.cnpj.size() != 14)
        throw ErroFiscal(QStringLiteral("O CNPJ da empresa %1 (\"%2\") não tem 14 dígitos.").arg(EmpresaNF, EMPCNPJ));
    pedido.modelo = inteiro(ModeloNF, 55, 65, QStringLiteral("Modelo"));
    if (pedido.modelo != 55 && pedido.modelo != 65)
        throw ErroFiscal(QStringLiteral("Modelo inválido para a inutilização: \"%1\".").arg(ModeloNF));
    pedido.serie = inteiro(SerieNF, 0, 999, QStringLiteral("Série"));
    pedido.numeroInicial = inteiro(NumeroNF, 1, 999999999, QStringLiteral("Número"));
    pedido.numeroFinal = pedido.numeroInicial;
    pedido.justificativa = kJustificativa;
    const int empresa = EmpresaNF.trimmed().toInt();
    const QString id = NFeServicos::idInutilizacao(pedido);

    // Signed and checked before it leaves.
    QString erro;
    XmlDocument doc = XmlDocument::parse(NFeServicos::pedidoInutilizacao(pedido), &erro);
    if (doc.isNull())
        throw ErroFiscal(QStringLiteral("O pedido de inutilização não pôde ser montado: %1").arg(erro));
    if (!assinador().sign(doc, QStringLiteral("infInut"), &erro))   // the certificate checked first
        throw ErroFiscal(QStringLiteral("O pedido de inutilização não pôde ser assinado: %1").arg(erro));
    QStringList mensagens;
    if (!validador().validate(doc, QStringLiteral("inutNFe_v4.00.xsd"), &mensagens))
        throw ErroFiscal(QStringLiteral("O pedido de inutilização foi recusado pelo schema:\r%1").arg(mensagens.join(QLatin1Char('\r'))));
    const QByteArray assinado = doc.toByteArray(false);

    // The voiding folder keeps the request and the answer.
    QString pasta = pastaEmpresa(ACBrNFe1.Arquivos.PathInu);
    if (ACBrNFe1.Arquivos.AdicionarLiteral)
        pasta = QDir(pasta).filePath(QStringLiteral("Inu"));
    const QString nome = id.mid(2);
    if (!gravarArquivo(QDir(pasta).filePath(nome + QStringLiteral("-ped-inu.xml")), XmlDocument::withDeclaration(assinado)))
        mostrarMensagem(QStringLiteral("O pedido de inutilização não pôde ser gravado na pasta %1.").arg(pasta));

    NFeServicos ws = servicos();
    const ResultadoNFe r = ws.inutilizar(assinado, nome);
    // An answer refused by the checks is kept under a name nobody takes for a voiding's.
    const QString arquivoResposta = nome + (r.inesperada ? QStringLiteral("-ret-inu-recusada.xml") : QStringLiteral("-ret-inu.xml"));
    if (!r.retorno.isEmpty()
        && !gravarArquivo(QDir(pasta).filePath(arquivoResposta), XmlDocument::withDeclaration(r.retorno)))
        mostrarMensagem(QStringLiteral("A resposta da inutilização não pôde ser gravada na pasta %1.").arg(pasta));
    if (!r.respondeu) {
        MensagemInutilizacao = r.inesperada ? r.erro + QStringLiteral(" Nada foi gravado.")
                               : r.tempoEsgotado
                                   ? QStringLiteral("A autorizadora não respondeu à inutilização a tempo: %1").arg(r.erro)
                                   : QStringLiteral("A inutilização falhou: %1").arg(r.erro);
        return;
    }
    mostrarMensagem(QStringLiteral("Inutilização %1: %2 - %3").arg(nome).arg(r.cStat).arg(r.xMotivo));

    bool cancelar = false;
    switch (r.cStat) {
    case 102:
        MensagemInutilizacao = QStringLiteral("Faixa inutilizado com sucesso!");
        cancelar = true;
        break;
    case 241:
        MensagemInutilizacao = QStringLiteral("Faixa já foi utilizada! O número %1 está em uso na autorizadora: "
                                              "consulte a nota ou cancele-a.")
                                   .arg(pedido.numeroInicial);
        break;
    case 563:
        MensagemInutilizacao = QStringLiteral("Já existe pedido de inutilização!");
        cancelar = true;
        break;
    default:
        MensagemInutilizacao = QStringLiteral("%1 - %2").arg(r.cStat).arg(r.xMotivo);
        return;
    }

    NumeroInutilizado = cancelar;
    if (cancelar) {
        try {
            frota::db::DisconnectGuard desligar(DM1->ADOCExecut);
            frota::db::Query &q = DM1->ADOQExecut;
            q.clear();
            q.add(QStringLiteral("UPDATE NOTA_FISCAL SET CANCELADA='S' WHERE EMPCODIGO=:EMP AND MODELO=:MOD AND NF=:NF AND "
                                 "SERIE=:SER"));
            q.bind(QStringLiteral("EMP"), empresa);
            q.bind(QStringLiteral("MOD"), ModeloNF);
            q.bind(QStringLiteral("NF"), pedido.numeroInicial);
            q.bind(QStringLiteral("SER"), SerieNF);
            q.execSQL();
        } catch (const frota::db::DbError &e) {
            throw ErroFiscal(QStringLiteral("O número foi inutilizado, mas a nota %1 não pôde ser marcada cancelada: %2")
                                 .arg(pedido.numeroInicial)
                                 .arg(e.message()));
        }
    }

    QByteArray copia = NFeServicos::procInutNFe(assinado, r.retorno);
    if (copia.isEmpty())
        copia = r.retorno;
    gravarCopiaSuporte({empresa, ModeloNF.trimmed(), SerieNF.trimmed(), pedido.numeroInicial}, QStringLiteral("I"), copia);
}
