#pragma once
// The report engine's windows: the preview (the laid-out pages at page width or at their real
// size, as the report asks, opening at the top of the first page; page navigation, zoom, a
// print button that sends the same document to the printer, and a save button that writes it
// as PDF, spreadsheet or RTF) and the print dialog. The preview draws only the page shown and
// its neighbours, asking its page source for them as they come into view, so a report laid out
// on demand is never held whole.

#include <functional>
#include <QDialog>

#include <memory>
#include <set>

#include "platform/report/ReportDocument.h"

namespace frota::report {
class PageSource;
}

class QGraphicsView;
class QPrintPreviewWidget;
class QPrinter;
class QAction;
class QLabel;

namespace frota::ui {

class ReportPreview : public QDialog {
    Q_OBJECT
public:
    // print is called by the print button with the preview as parent.
    ReportPreview(const report::Document &doc, std::function<void(QWidget *)> print, QWidget *parent = nullptr);
    // Pages handed out by `pages` as they are shown; `pages` outlives the preview.
    ReportPreview(report::PageSource &pages, std::function<void(QWidget *)> print, QWidget *parent = nullptr);
    ~ReportPreview() override;

    int pageCount() const;
    // The document shown (its pages when it was laid out whole).
    const report::Document &document() const;
    // The pages shown, handed out one by one.
    report::PageSource &pages() const { return m_source; }
    // The pages drawn by the last drawing of the preview (from 0): the current one and its
    // neighbours.
    const std::set<int> &drawnPages() const { return m_drawn; }
    QPrintPreviewWidget *view() const { return m_view; }
    QAction *printAction() const { return m_print; }
    QAction *saveAction() const { return m_save; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updatePageLabel();
    // "Salvar": asks for the file (PDF proposed, in "Temporario") and writes the pages shown.
    void save();
    // Shows the top of the current page (the first one as the preview opens), where the view
    // would otherwise centre it: the title and the company stand at the top.
    void showTopOfPage();

    void build();
    // Draws the pages near the current one; the others stay blank until they come into view.
    void paintPages(QPrinter *printer);
    void drawCurrentWhenMissing();

    std::unique_ptr<report::PageSource> m_own;   // the whole document given to the first constructor
    report::PageSource &m_source;
    std::set<int> m_drawn;
    bool m_redrawQueued = false;
    std::function<void(QWidget *)> m_printFn;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget *m_view = nullptr;
    QGraphicsView *m_pages = nullptr;   // the view's own scrolling area
    QAction *m_print = nullptr;
    QAction *m_save = nullptr;
    QLabel *m_pageLabel = nullptr;
};

// Gives the report engine these windows, shown modally through UiServices: the maximised
// preview, whose print errors go to an error box, and Qt's print dialog.
void installReportWindows();

} // namespace frota::ui
