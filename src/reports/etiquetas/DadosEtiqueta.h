#pragma once
// The data of the product labels: one row per label, built here from plain statements (the
// entry's ungraded items by product, one product a given number of times, the entry's graded
// items unfolded over their thirteen slots), the price texts, the barcode each label carries,
// and the nine label layouts. No windows, no print sequence.

#include <memory>
#include <optional>
#include <QString>
#include <vector>

#include "core/Currency.h"

namespace frota::db {
class Query;
}
namespace frota::report {
class MemoryPipeline;
class Report;
}

// What the labels are for (the module's inputs, read).
struct PedidoEtiquetas {
    int Empresa = 0;          // CodEmpresaRelatorio
    int Compra = 0;           // CodCompraEtiqueta: purchase entry ORDCOMP; 0 none
    int Produto = 0;          // ProdutoEtiqueta; 0 none
    int Quantidade = 0;       // QtdEtiquetas: labels of that product
    QString Tamanho;          // TamanhoEtiqueta (up to 5 characters)
    QString Grade;            // GradeEtiqueta (2 characters)
    bool InformaValor = false;  // InformaValor "S"
    int Parcelas = 1;         // ParcelasEtiqueta; below 1 counts as 1
};

struct LinhaEtiqueta {
    int Produto = 0;
    QString CodBarra;         // cod_barra: the product's barcode, or the grade's own
    QString CodGrade;         // cod_grade: cod_barra followed by the grade
    QString Nome;             // nome
    QString Tamanho;          // tamanho
    QString Grade;            // grade: "00" for products without grades
    frota::Currency Qtd;      // qtd: labels of the source row
    std::optional<frota::Currency> Valor;       // valor: none when prices are off
    QString ValorParcelado;   // vlr_par
    std::optional<frota::Currency> ValorAVista; // vlr_av
    QString Cor, Referencia, Marca;
    frota::Currency Volume;
    QString Localizacao;      // locaLiza
};

// The label rows: one per label, ordered by name (the program's collation) and quantity.
// System parameter 356 of the company ("S" when missing) chooses the grade barcode of graded
// items. Throws DbError.
std::vector<LinhaEtiqueta> LinhasEtiqueta(frota::db::Query &q, const PedidoEtiquetas &pedido);

// The instalment price text of a price: the currency text for 1 instalment (or fewer), otherwise
// "<n>X " and the currency text of one instalment ("3X R$ 33,33").
QString TextoParcelado(frota::Currency valor, int parcelas);

// The barcode of one label: EAN-13 for a valid 13-digit code, otherwise Code 128 of the code,
// followed by the grade where the layout asks for it.
struct CodigoEtiqueta {
    bool Ean13 = false;
    QString Dados;
};
CodigoEtiqueta EscolherCodigo(const QString &codBarra, const QString &grade, bool comGrade);

// The label pipeline (user name "ppDBPEtiquetaProduto") holding the rows.
std::shared_ptr<frota::report::MemoryPipeline> PipelineEtiquetas(const std::vector<LinhaEtiqueta> &linhas);

// The layouts: code, template, paper and whether a logo, the company name, the barcode handler
// and the grade in the Code 128 apply.
struct LayoutEtiqueta {
    int Codigo;
    const char *Relatorio;     // the report's name
    const char *Arquivo;       // template file
    bool Logo;
    bool NomeEmpresa;
    bool Codigos;              // barcodes chosen label by label (EAN-13 or Code 128)
    bool CodigoComGrade;
    bool ParcelasOcultas;      // vlr_par hidden for a single instalment
};
// The layout of a code; nullptr for a code outside the table.
const LayoutEtiqueta *LayoutDeEtiqueta(int codigo);
const std::vector<LayoutEtiqueta> &LayoutsEtiqueta();

// The report of a layout bound to the pipeline, with its per-label handler (barcodes, the
// instalment text of layout 30). `logo` is the logo file (empty or missing: no picture),
// `nomeFantasia` the company caption of layout 31. Nullptr with *erro when the template cannot
// be read.
std::unique_ptr<frota::report::Report> RelatorioEtiquetas(const LayoutEtiqueta &modelo,
                                                          std::shared_ptr<frota::report::MemoryPipeline> dados,
                                                          int parcelas, const QString &logo,
                                                          const QString &nomeFantasia, QString *erro = nullptr);
