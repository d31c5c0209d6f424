#pragma once
// The report engine's windows: the preview (the laid-out pages at page width, with page
// navigation, zoom, and a print button that sends the same document to the printer) and the
// print dialog.

#include <functional>
#include <QDialog>

#include "platform/report/ReportDocument.h"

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

private:
    void updatePageLabel();

    const report::Document &m_doc;
    std::function<void(QWidget *)> m_printFn;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget *m_view = nullptr;
    QAction *m_print = nullptr;
    QLabel *m_pageLabel = nullptr;
};

// Gives the report engine these windows, shown modally through UiServices: the maximised
// preview, whose print errors go to an error box, and Qt's print dialog.
void installReportWindows();

} // namespace frota::ui
