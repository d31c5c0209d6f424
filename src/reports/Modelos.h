#pragma once
// The program's report templates, found by file name. They are compiled into the resources, one
// folder per family of reports (":/src/reports/templates/<family>/<name>.json"); a file name is
// unique across the families, so callers name a template without its folder.

#include <memory>
#include <QString>

namespace frota::report {
class Report;
}

// The path of the template file `nome` (such as "abast_combustivel.json"); empty when no family
// has a file of that name.
QString ArquivoModelo(const QString &nome);

// The report of the template file `nome`; nullptr with a Portuguese explanation in *erro when no
// family has it or it cannot be read.
std::unique_ptr<frota::report::Report> CarregarModelo(const QString &nome, QString *erro = nullptr);

// The report of the template file `nome` for a report that cannot go without it: a template that
// cannot be loaded is a fault of the installation, thrown as a frota::db::DbError with
// CarregarModelo's explanation.
std::unique_ptr<frota::report::Report> ModeloObrigatorio(const QString &nome);
// The same for a print procedure: the template that cannot be loaded refuses the print, thrown
// as RecusaImpressao with CarregarModelo's explanation.
std::unique_ptr<frota::report::Report> ModeloDaImpressao(const QString &nome);

// Sets the text of the component `componente` of `r`; nothing when `r` has no such component.
void TextoComponente(frota::report::Report &r, const char *componente, const QString &valor);
// Shows or hides the component `componente` of `r`; nothing when `r` has no such component.
void VisivelComponente(frota::report::Report &r, const char *componente, bool visivel);
