#include "reports/Unit_Imp_Padrao_Geral.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QToolButton>

#include "core/AppFolder.h"
#include "core/Formats.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/WindowLayout.h"

using frota::report::DeviceType;

TFrm_Imp_Padrao_Geral *Frm_Imp_Padrao_Geral = nullptr;

namespace {

enum class Picture { Pdf, Xls, Rtf, Mail, Printer, Cancel };

// A drawn picture for a button when the desktop's icon theme has none.
QIcon drawnIcon(Picture kind)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    auto page = [&](const QColor &band, const QString &label) {
        QPainterPath sheet;
        sheet.moveTo(6, 2);
        sheet.lineTo(21, 2);
        sheet.lineTo(27, 8);
        sheet.lineTo(27, 30);
        sheet.lineTo(6, 30);
        sheet.closeSubpath();
        p.setPen(QPen(QColor(90, 90, 90), 1));
        p.setBrush(Qt::white);
        p.drawPath(sheet);
        p.fillRect(QRectF(3, 15, 26, 10), band);
        QFont f = p.font();
        f.setPixelSize(8);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(3, 15, 26, 10), Qt::AlignCenter, label);
    };
    switch (kind) {
    case Picture::Pdf:
        page(QColor(200, 30, 30), QStringLiteral("PDF"));
        break;
    case Picture::Xls:
        page(QColor(30, 130, 60), QStringLiteral("XLS"));
        break;
    case Picture::Rtf:
        page(QColor(40, 80, 180), QStringLiteral("RTF"));
        break;
    case Picture::Mail:
        p.setPen(QPen(QColor(70, 70, 70), 1.5));
        p.setBrush(QColor(250, 240, 200));
        p.drawRect(QRectF(3, 8, 26, 17));
        p.drawLine(QPointF(3, 8), QPointF(16, 18));
        p.drawLine(QPointF(29, 8), QPointF(16, 18));
        break;
    case Picture::Printer:
        p.setPen(QPen(QColor(60, 60, 60), 1.2));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 3, 14, 10));
        p.setBrush(QColor(150, 150, 160));
        p.drawRoundedRect(QRectF(3, 12, 26, 11), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 19, 14, 10));
        break;
    case Picture::Cancel:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 40, 40));
        p.drawEllipse(QRectF(3, 3, 26, 26));
        p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(11, 11), QPointF(21, 21));
        p.drawLine(QPointF(21, 11), QPointF(11, 21));
        break;
    }
    return QIcon(pm);
}

QIcon buttonIcon(Picture kind, std::initializer_list<const char *> themeNames)
{
    for (const char *name : themeNames) {
        const QIcon icon = QIcon::fromTheme(QLatin1String(name));
        if (!icon.isNull() && !icon.availableSizes().isEmpty())
            return icon;
    }
    return drawnIcon(kind);
}

QToolButton *makeButton(QWidget *parent, const char *name, const QString &caption, const QIcon &icon)
{
    // The picture above the caption; a caption wider than the button is broken into lines.
    frota::ui::PictureButtonLook look;
    look.pictureSize = QSize(32, 32);
    look.size = QSize(124, 70);
    look.style = Qt::ToolButtonTextUnderIcon;
    look.autoRaise = false;
    look.wrapCaption = true;
    return frota::ui::pictureButton(parent, QLatin1String(name), icon, caption, look);
}

} // namespace

TFrm_Imp_Padrao_Geral::TFrm_Imp_Padrao_Geral(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Frm_Imp_Padrao_Geral"));
    setWindowTitle(QStringLiteral("Relatório:"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    QFont small = font();
    small.setPointSize(8);
    setFont(small);

    btn1 = makeButton(this, "btn1", QStringLiteral("Acrobat Reader (.PDF)"), buttonIcon(Picture::Pdf, {"application-pdf"}));
    btn2 = makeButton(this, "btn2", QStringLiteral("Excel (.XLS)"),
                      buttonIcon(Picture::Xls, {"x-office-spreadsheet", "application-vnd.ms-excel"}));
    btn5 = makeButton(this, "btn5", QStringLiteral("Word (.RTF)"),
                      buttonIcon(Picture::Rtf, {"x-office-document", "application-rtf"}));
    btn6 = makeButton(this, "btn6", QStringLiteral("e-mail"), buttonIcon(Picture::Mail, {"mail-send", "internet-mail"}));
    btn3 = makeButton(this, "btn3", QStringLiteral("Impressora"), buttonIcon(Picture::Printer, {"document-print", "printer"}));
    btn4 = makeButton(this, "btn4", QStringLiteral("Cancelar"), buttonIcon(Picture::Cancel, {"dialog-cancel", "process-stop"}));

    // Two rows of three 124 x 70 buttons in a client area of 408 x 167.
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(12, 10, 12, 11);
    grid->setSpacing(6);
    grid->addWidget(btn1, 0, 0);
    grid->addWidget(btn2, 0, 1);
    grid->addWidget(btn5, 0, 2);
    grid->addWidget(btn6, 1, 0);
    grid->addWidget(btn3, 1, 1);
    grid->addWidget(btn4, 1, 2);
    setTabOrder(btn1, btn2);
    setTabOrder(btn2, btn5);
    setTabOrder(btn5, btn6);
    setTabOrder(btn6, btn3);
    setTabOrder(btn3, btn4);
    setFixedSize(408, 167);

    connect(btn1, &QToolButton::clicked, this, &TFrm_Imp_Padrao_Geral::btn1Click);
    connect(btn2, &QToolButton::clicked, this, &TFrm_Imp_Padrao_Geral::btn2Click);
    connect(btn5, &QToolButton::clicked, this, &TFrm_Imp_Padrao_Geral::btn5Click);
    connect(btn3, &QToolButton::clicked, this, &TFrm_Imp_Padrao_Geral::btn3Click);
    connect(btn4, &QToolButton::clicked, this, &TFrm_Imp_Padrao_Geral::btn4Click);

    if (!owner) {
        if (QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
}

TFrm_Imp_Padrao_Geral::~TFrm_Imp_Padrao_Geral() = default;

void TFrm_Imp_Padrao_Geral::Executar(QWidget *owner, frota::report::Report *report)
{
    Frm_Imp_Padrao_Geral = new TFrm_Imp_Padrao_Geral(owner);
    Frm_Imp_Padrao_Geral->PP_Relatorio = report;
    if (report)
        report->setShowPrintDialog(true);
    frota::ui::services().execDialog(Frm_Imp_Padrao_Geral);
    delete Frm_Imp_Padrao_Geral;
    Frm_Imp_Padrao_Geral = nullptr;
}

void TFrm_Imp_Padrao_Geral::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFrm_Imp_Padrao_Geral::FormShow()
{
    Pipeline = PP_Relatorio ? PP_Relatorio->dataPipeline() : nullptr;
}

bool TFrm_Imp_Padrao_Geral::VerificarDados()
{
    // A report without a master pipeline (or none bound) has no data to output.
    if (!PP_Relatorio || !Pipeline || Pipeline->isEmpty()) {
        frota::ui::services().message(this, QStringLiteral("Não Existem Dados Para Serem Impresos..."),
                                      frota::ui::MsgIcon::Information);
        return false;
    }
    return true;
}

QString TFrm_Imp_Padrao_Geral::NomeArquivoSaida(const QString &chosen, const QString &upperExtension)
{
    const QString name = QFileInfo(chosen).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot >= 0 ? name.mid(dot).toUpper() : QString();
    return ext == upperExtension ? chosen : chosen + upperExtension.toLower();
}

QString TFrm_Imp_Padrao_Geral::NomeProposto(const QString &prefix, const QString &upperExtension, const QDateTime &moment)
{
    return frota::applicationFolder() + QStringLiteral("/Temporario/") + prefix
           + frota::FormatDateTime(QStringLiteral("DDMMYYYY_HHmm"), moment) + upperExtension;
}

void TFrm_Imp_Padrao_Geral::Exportar(const Formato &formato)
{
    if (!VerificarDados())
        return;
    // The folder exists afterwards even when the user cancels or saves elsewhere.
    QDir().mkpath(frota::applicationFolder() + QStringLiteral("/Temporario"));
    const QString upper = QLatin1String(formato.upper);
    const QString proposed = NomeProposto(QLatin1String(formato.prefix), upper, QDateTime::currentDateTime());
    const QString chosen = frota::ui::services().saveFileName(this, QStringLiteral("Salvar como"), proposed,
                                                              QString::fromUtf8(formato.filter));
    if (chosen.isEmpty())
        return;
    const QString output = NomeArquivoSaida(chosen, upper);

    PP_Relatorio->setTextFileName(output);
    PP_Relatorio->setDeviceType(formato.device);
    PP_Relatorio->setAllowPrintToFile(true);
    PP_Relatorio->setShowPrintDialog(false);
    if (!PP_Relatorio->print(this)) {
        // Nothing was written under the chosen name; the dialog stays open for another try.
        frota::ui::services().message(this, PP_Relatorio->errorString(), frota::ui::MsgIcon::Error);
        return;
    }
    if (frota::ui::services().question(this, QStringLiteral("Deseja Abrir o Arquivo Salvo ?")))
        frota::ui::services().openWithDesktop(output);
}

void TFrm_Imp_Padrao_Geral::btn1Click()
{
    Exportar({"PDF_", ".PDF", "Acrobat Reader (*.pdf)", DeviceType::Pdf});
}

void TFrm_Imp_Padrao_Geral::btn2Click()
{
    Exportar({"XLS_", ".XLS", "Microsoft Excel (*.xls)", DeviceType::XlsData});
}

void TFrm_Imp_Padrao_Geral::btn5Click()
{
    Exportar({"RTF_", ".RTF", "Microsoft Word (*.rtf)", DeviceType::Rtf});
}

void TFrm_Imp_Padrao_Geral::btn3Click()
{
    if (!VerificarDados())
        return;
    PP_Relatorio->setDeviceType(DeviceType::Screen);
    PP_Relatorio->setAllowPrintToFile(false);
    if (!PP_Relatorio->print(this)) {
        frota::ui::services().message(this, PP_Relatorio->errorString(), frota::ui::MsgIcon::Error);
        return;
    }
    close();
}

void TFrm_Imp_Padrao_Geral::btn4Click()
{
    close();
}
