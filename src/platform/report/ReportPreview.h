#pragma once
// The preview window: the laid-out pages at page width, with page navigation, zoom, and a
// print button that sends the same document to the printer.

#include <functional>
#include <QDialog>

#include "platform/report/ReportDocument.h"

class QPrintPreviewWidget;
class QPrinter;
class QAction;
class QLabel;

namespace frota::report {

class ReportPreview : public QDialog {
    Q_OBJECT
public:
    // print is called by the print button with the preview as parent.
    ReportPreview(const Document &doc, std::function<void(QWidget *)> print, QWidget *parent = nullptr);
    ~ReportPreview() override;

    int pageCount() const;
    QPrintPreviewWidget *view() const { return m_view; }
    QAction *printAction() const { return m_print; }

private:
    void updatePageLabel();

    const Document &m_doc;
    std::function<void(QWidget *)> m_printFn;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget *m_view = nullptr;
    QAction *m_print = nullptr;
    QLabel *m_pageLabel = nullptr;
};

} // namespace frota::report
