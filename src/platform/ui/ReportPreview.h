#pragma once
// The report engine's windows: the preview (the laid-out pages at page width or at their real
// size, as the report asks, opening at the top of the first page; page navigation, zoom, a
// print button that sends the same document to the printer, and a save button that writes it
// as PDF, spreadsheet or RTF) and the print dialog.

#include <functional>
#include <QDialog>

#include "platform/report/ReportDocument.h"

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
    ~ReportPreview() override;

    int pageCount() const;
    // The laid-out document shown.
    const report::Document &document() const { return m_doc; }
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

    const report::Document &m_doc;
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
