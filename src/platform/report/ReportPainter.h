#pragma once
// Draws laid-out pages on any QPainter device: the PDF writer, a printer, the preview.

#include <memory>
#include <QPainter>

#include "platform/report/ReportDocument.h"

namespace frota::report {

// Draws the pages of one document on one device. Keeps the fonts resolved for the device
// between pages, so a long document is drawn without resolving them again for every page.
class PagePainter {
public:
    // dotsPerMm converts the document's millimetres to the device's units; the device's
    // coordinates are taken as starting at the paper's top-left corner.
    PagePainter(const Document &doc, double dotsPerMm);
    // For pages handed over one at a time as they are laid out.
    explicit PagePainter(double dotsPerMm);
    ~PagePainter();
    PagePainter(const PagePainter &) = delete;
    PagePainter &operator=(const PagePainter &) = delete;

    // A page of the document given at construction.
    void paint(QPainter &painter, int pageIndex);
    // A page of `doc` (whose fonts it uses), held apart from it.
    void paint(QPainter &painter, const Page &page, const Document &doc);

private:
    struct Fonts;
    const Document *m_doc = nullptr;
    double m_k;
    std::unique_ptr<Fonts> m_fonts;
};

// Draws page `index` of doc (a PagePainter for a single page).
void paintPage(QPainter &painter, const Document &doc, int index, double dotsPerMm);

} // namespace frota::report
