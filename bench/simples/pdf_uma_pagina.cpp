// The anchor of a one-page document from the command line: a plain Qt program that starts a
// GUI application on the platform without a screen, writes one A4 page of text to a PDF file
// with QPdfWriter and QPainter, and ends. Nothing else is loaded.
//
//     bench_pdf_simples ARQUIVO.pdf [LINHAS]

#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int linhas = argc > 2 ? QByteArray(argv[2]).toInt() : 40;
    QPdfWriter pdf(QString::fromLocal8Bit(argv[1]));
    pdf.setResolution(1200);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                  QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&pdf))
        return 1;
    const double k = 1200 / 25.4;
    QFont titulo(QStringLiteral("DejaVu Sans"), 12, QFont::Bold);
    QFont texto(QStringLiteral("DejaVu Sans"), 8);
    painter.setFont(titulo);
    painter.drawText(QPointF(15 * k, 20 * k), QStringLiteral("Documento de uma página"));
    painter.setFont(texto);
    for (int i = 0; i < linhas; ++i)
        painter.drawText(QPointF(15 * k, (30 + i * 5) * k),
                         QStringLiteral("Linha %1  Produto de exemplo com descrição  12,000 x 5,49 = R$ 65,88").arg(i + 1));
    return painter.end() ? 0 : 1;
}
