#include "reports/Modelos.h"

#include <QDir>
#include <QFileInfo>

#include "platform/db/DbError.h"
#include "platform/report/Report.h"
#include "reports/RecusaImpressao.h"

namespace {

const QString kPastaModelos = QStringLiteral(":/src/reports/templates");

// The family folders; read once.
const QStringList &familias()
{
    static const QStringList pastas = [] {
        QStringList l{kPastaModelos};
        for (const QString &f : QDir(kPastaModelos).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            l << kPastaModelos + QLatin1Char('/') + f;
        return l;
    }();
    return pastas;
}

} // namespace

QString ArquivoModelo(const QString &nome)
{
    // A template's file name is unique over the families: the folder that has it.
    if (nome.isEmpty() || nome.contains(QLatin1Char('/')))
        return QString();
    for (const QString &pasta : familias()) {
        const QString caminho = pasta + QLatin1Char('/') + nome;
        if (QFileInfo(caminho).isFile())
            return caminho;
    }
    return QString();
}

std::unique_ptr<frota::report::Report> CarregarModelo(const QString &nome, QString *erro)
{
    const QString caminho = ArquivoModelo(nome);
    if (caminho.isEmpty()) {
        if (erro)
            *erro = QStringLiteral("Modelo de relatório \"%1\" não encontrado.").arg(nome);
        return nullptr;
    }
    return frota::report::Report::load(caminho, erro);
}

std::unique_ptr<frota::report::Report> ModeloObrigatorio(const QString &nome)
{
    QString erro;
    auto r = CarregarModelo(nome, &erro);
    if (!r)
        throw frota::db::DbError(erro);
    return r;
}

std::unique_ptr<frota::report::Report> ModeloDaImpressao(const QString &nome)
{
    QString erro;
    auto r = CarregarModelo(nome, &erro);
    if (!r)
        throw RecusaImpressao(erro);
    return r;
}

void TextoComponente(frota::report::Report &r, const char *componente, const QString &valor)
{
    if (frota::report::Component *c = r.component(QLatin1String(componente)))
        c->setText(valor);
}

void VisivelComponente(frota::report::Report &r, const char *componente, bool visivel)
{
    if (frota::report::Component *c = r.component(QLatin1String(componente)))
        c->setVisible(visivel);
}
