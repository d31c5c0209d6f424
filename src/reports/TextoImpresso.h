#pragma once
// Text measured as the report engine measures it (its resolution, its fonts), for the printed
// documents that must fit a value in a fixed box (the fiscal documents, the booklet, the
// production sheets): lines broken ahead of time to know how many a box holds, a font made
// smaller until a name fits its width.

#include <QString>
#include <QStringList>

#include "platform/report/ReportModel.h"

// The width of the text on one line in the font, in millimetres.
double larguraTextoMm(const QString &texto, const frota::report::FontSpec &fonte);

// The text broken into lines no wider than `largura` millimetres (words kept whole where they fit;
// a word wider than the line is cut), paragraphs at "\n", empty lines dropped.
QStringList quebrarLinhas(const QString &texto, const frota::report::FontSpec &fonte, double largura);

// The component's font made smaller, half a point at a time down to `minimo` points, until the
// text fits: on one line of its width, or, for a component that breaks lines, in the lines its
// height holds.
void reduzirFonteParaCaber(frota::report::Component &componente, const QString &texto, double minimo);

namespace frota::report {
class Report;
}

// Texts that print whole in a band of fixed height: before each printing of `banda`, each of the
// components named (data fields, or captions with their own text) gets its designed font back and
// then, with reduzirFonteParaCaber, the size at which the record's value fits its box (down to
// `minimo` points). A callback the band already has runs first.
void TextosInteirosNaBanda(frota::report::Report &relatorio, const QString &banda, const QStringList &componentes,
                           double minimo);
