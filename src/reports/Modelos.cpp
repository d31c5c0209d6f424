#include "reports/Modelos.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QHash>

#include "platform/db/DbError.h"
#include "platform/report/Report.h"
#include "reports/RecusaImpressao.h"

namespace {

const QString kPastaModelos = QStringLiteral(":/src/reports/templates");

// File name -> path, over every family folder; read once.
const QHash<QString, QString> &arquivos()
{
    static const QHash<QString, QString> todos = [] {
        QHash<QString, QString> h;
        QDirIterator it(kPastaModelos, {QStringLiteral("*.json")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString caminho = it.next();
            h.insert(QFileInfo(caminho).fileName(), caminho);
        }
        return h;
    }();
    return todos;
}

} // namespace

QString ArquivoModelo(const QString &nome)
{
    return arquivos().value(nome);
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
