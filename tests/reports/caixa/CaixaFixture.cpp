#include "CaixaFixture.h"

#include <QFile>
#include <QRegularExpression>

#include "Padrao/ContextoLogin.h"
#include "platform/report/Report.h"
#include "platform/ui/ReportPreview.h"
#include "reports/Unit_Imp_Padrao_Geral.h"
#include "support/ReportReaders.h"

namespace frota::test {

CaixaTest::CaixaTest()
{
    exec(QStringLiteral("INSERT INTO EMPRESA (EMPCODIGO, EMPNOME, EMPFANTASIA, EMPENDERECO, NUMERO, EMPFONE1) VALUES "
                        "(1, 'Loja Centro Ltda', 'Loja Centro', 'Rua Direita', '10', '(11) 3333-4444'), "
                        "(2, 'Loja Norte Ltda', 'Loja Norte', 'Avenida Norte', '200', '(11) 5555-6666')"));
    exec(QStringLiteral("INSERT INTO USUARIO (USUCOD, USUARIO, ATIVO) VALUES (1, 'ANA', 'S'), (2, 'BRUNO', 'S')"));
    exec(QStringLiteral("INSERT INTO FORMA_PAGTO (FORMPAG, FORMPAGTIPO, TIPO) VALUES "
                        "(1, 'Dinheiro', 'A'), (2, 'Cartão', 'C'), (3, 'Cheque', 'A')"));
    exec(QStringLiteral("INSERT INTO PARAMPROG (EMPCODIGO, QGRAU) VALUES (1, 1), (2, 1)"));

    dm = std::make_unique<TDMPrint>();
    CodEmpresa = 1;
    CodUsuario = 1;
    NomeUsuario = QStringLiteral("ANA");
    NomeFantasia = QStringLiteral("Loja Centro");
    dm->CodEmpresaRelatorio = QStringLiteral("1");
    dm->SituacaoCaixa = QStringLiteral("T");
    dm->UsuarioCaixa = QStringLiteral("0");

    // An A4 report in the output dialog is exported to PDF there; a ticket's preview writes its
    // pages to PDF.
    f.ui.onDialog = [this](QDialog *d) {
        if (auto *saida = dynamic_cast<TFrm_Imp_Padrao_Geral *>(d)) {
            if (saida->PP_Relatorio) {
                relatoriosMostrados << saida->PP_Relatorio->name();
                const QString arquivo = f.db.home().file(QStringLiteral("saida%1.pdf").arg(++m_arquivos));
                EXPECT_TRUE(saida->PP_Relatorio->exportPdf(arquivo)) << saida->PP_Relatorio->errorString().toStdString();
                m_textos << pdfText(arquivo);
            }
        }
        return int(QDialog::Rejected);
    };
    frota::report::ReportWindows janelas;
    janelas.preview = [this](const frota::report::Document &doc, const std::function<QString(QWidget *)> &, QWidget *) {
        relatoriosMostrados << doc.title;
        m_textos << pdfDoDocumento(doc);
    };
    frota::report::setReportWindows(janelas);
}

CaixaTest::~CaixaTest()
{
    frota::ui::installReportWindows();
    dm.reset();
}

void CaixaTest::exec(const QString &sql, const QVariantList &valores)
{
    f.db.exec(sql, valores);
}

QVariant CaixaTest::valor(const QString &sql, const QVariantList &valores)
{
    return f.db.value(sql, valores);
}

void CaixaTest::lancamento(int codigo, int empresa, int usuario, const QString &data, const QString &situacao,
                           const std::vector<Forma> &formas, int caixa, int fechamento, const QString &tipo,
                           const QString &historico)
{
    exec(QStringLiteral("INSERT INTO CAIXA_FRENTE (CAICOD, EMPCODIGO, CAIXA, CAITIP, CAIDAT, CAIDOC, HISTORICO, USUCOD, "
                        "SITUA, CODFECH) VALUES (?,?,?,?,?,?,?,?,?,?)"),
         {codigo, empresa, caixa, tipo, data, QStringLiteral("D%1").arg(codigo), historico, usuario, situacao,
          fechamento ? QVariant(fechamento) : QVariant()});
    for (const Forma &fp : formas) {
        const QString credito = QString::fromLatin1(fp.credito);
        const QString debito = QString::fromLatin1(fp.debito);
        exec(QStringLiteral("INSERT INTO CAIXA_FRENTE_FORPAG (CAICOD, EMPCODIGO, FORPAG, VALOR, VALCRED, VALDEBI, QPAR) "
                            "VALUES (?,?,?,?,?,?,?)"),
             {codigo, empresa, fp.forma, credito == QLatin1String("0") ? debito : credito, credito, debito, fp.parcelas});
    }
}

QString CaixaTest::pdfDoDocumento(const frota::report::Document &doc)
{
    const QString arquivo = f.db.home().file(QStringLiteral("ticket%1.pdf").arg(++m_arquivos));
    QFile file(arquivo);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    QString erro;
    EXPECT_TRUE(frota::report::writePdf(doc, file, &erro)) << erro.toStdString();
    file.close();
    return pdfText(arquivo);
}

QStringList CaixaTest::textos()
{
    QStringList t = m_textos;
    m_textos.clear();
    return t;
}

QStringList linhas(frota::db::DataSet &set, const QStringList &colunas)
{
    QStringList out;
    for (; !set.eof(); set.next()) {
        QStringList v;
        for (const QString &c : colunas)
            v << set.field(c).asString();
        out << v.join(QLatin1Char('|'));
    }
    return out;
}

QStringList valoresDe(const QString &texto)
{
    static const QRegularExpression valor(QStringLiteral("-?\\d{1,3}(?:\\.\\d{3})*,\\d{2}"));
    QStringList out;
    for (auto it = valor.globalMatch(texto); it.hasNext();)
        out << it.next().captured();
    return out;
}

QStringList linhasCom(const QString &texto, const QString &trecho)
{
    QStringList out;
    for (const QString &l : texto.split(QLatin1Char('\n')))
        if (l.contains(trecho))
            out << l;
    return out;
}

} // namespace frota::test
