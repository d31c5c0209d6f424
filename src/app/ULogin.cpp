#include "app/ULogin.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QStyleFactory>
#include <QWindow>

#include "Padrao/ContextoLogin.h"
#include "app/Acesso.h"
#include "app/ErroPadrao.h"
#include "app/LoginUsuario.h"
#include "app/Principal.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/WindowLayout.h"

TFLogin *FLogin = nullptr;

namespace {

using frota::ui::MsgIcon;
using frota::ui::services;

// Shows typed characters of a password box as "#".
class EstiloSenha : public QProxyStyle {
public:
    EstiloSenha() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '#';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Every letter typed or set becomes upper case, keeping the cursor where it was.
void caixaAlta(QLineEdit *edit)
{
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString &text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        const int pos = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(qMin(pos, upper.size()));
    });
}

QFont fonteArial(bool negrito)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(19);
    f.setBold(negrito);
    return f;
}

// The banner across the top of the window: a road at dusk with a small truck and the name of
// the program.
QPixmap desenharBanner(int w, int h)
{
    QPixmap pix(w, h);
    pix.fill(Qt::white);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);

    QPainterPath moldura;
    moldura.addRoundedRect(QRectF(0, 0, w, h), 14, 14);
    p.setClipPath(moldura);

    QLinearGradient ceu(0, 0, 0, h);
    ceu.setColorAt(0.0, QColor(0x0b, 0x3d, 0x91));
    ceu.setColorAt(0.7, QColor(0x3a, 0x7b, 0xd5));
    ceu.setColorAt(1.0, QColor(0x9c, 0xc3, 0xf0));
    p.fillRect(QRectF(0, 0, w, h), ceu);

    // Road.
    const qreal estradaY = h * 0.72;
    p.fillRect(QRectF(0, estradaY, w, h - estradaY), QColor(0x44, 0x48, 0x4f));
    p.setPen(QPen(QColor(0xf2, 0xc9, 0x4c), 4, Qt::DashLine));
    p.drawLine(QPointF(0, estradaY + (h - estradaY) / 2), QPointF(w, estradaY + (h - estradaY) / 2));

    // Truck: trailer, cab, window, wheels.
    const qreal base = estradaY + 6;
    const qreal x0 = w * 0.60;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf5, 0xf5, 0xf5));
    p.drawRoundedRect(QRectF(x0, base - 62, 130, 52), 4, 4);
    p.setBrush(QColor(0xe5, 0x39, 0x35));
    p.drawRoundedRect(QRectF(x0 + 134, base - 48, 50, 38), 6, 6);
    p.setBrush(QColor(0xbb, 0xde, 0xfb));
    p.drawRoundedRect(QRectF(x0 + 158, base - 44, 22, 16), 3, 3);
    p.setBrush(QColor(0x21, 0x21, 0x21));
    for (qreal rx : {x0 + 22, x0 + 104, x0 + 164})
        p.drawEllipse(QPointF(rx, base - 8), 11, 11);
    p.setBrush(QColor(0x9e, 0x9e, 0x9e));
    for (qreal rx : {x0 + 22, x0 + 104, x0 + 164})
        p.drawEllipse(QPointF(rx, base - 8), 4, 4);

    // Fuel pump on the left of the truck.
    const qreal bx = w * 0.47;
    p.setBrush(QColor(0x2e, 0x7d, 0x32));
    p.drawRoundedRect(QRectF(bx, base - 66, 34, 58), 4, 4);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(bx + 6, base - 58, 22, 14));
    p.setPen(QPen(QColor(0x1b, 0x5e, 0x20), 3));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(bx + 26, base - 56, 18, 34), 90 * 16, -180 * 16);

    // Name of the program.
    p.setPen(Qt::white);
    QFont titulo(QStringLiteral("Arial"));
    titulo.setPixelSize(40);
    titulo.setBold(true);
    p.setFont(titulo);
    p.drawText(QRectF(28, 24, w * 0.6, 54), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Frota"));
    QFont sub(QStringLiteral("Arial"));
    sub.setPixelSize(20);
    p.setFont(sub);
    p.drawText(QRectF(30, 78, w * 0.6, 30), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Controle de Frota"));
    return pix;
}

// Small round icons beside the edits: a person and a padlock.
QPixmap desenharIcone(bool cadeado, int lado)
{
    QPixmap pix(lado, lado);
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x0b, 0x3d, 0x91));
    p.drawEllipse(QRectF(0, 0, lado, lado));
    p.setBrush(Qt::white);
    const qreal u = lado / 32.0;
    if (!cadeado) {
        p.drawEllipse(QRectF(11 * u, 6 * u, 10 * u, 10 * u));
        p.drawChord(QRectF(7 * u, 17 * u, 18 * u, 16 * u), 0, 180 * 16);
    } else {
        p.drawRoundedRect(QRectF(9 * u, 14 * u, 14 * u, 11 * u), 2 * u, 2 * u);
        p.setPen(QPen(Qt::white, 2.2 * u));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(11.5 * u, 7 * u, 9 * u, 12 * u), 0, 180 * 16);
        p.drawLine(QPointF(11.5 * u, 13 * u), QPointF(11.5 * u, 14.5 * u));
        p.drawLine(QPointF(20.5 * u, 13 * u), QPointF(20.5 * u, 14.5 * u));
    }
    return pix;
}

} // namespace

TFLogin::TFLogin(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FLogin"));
    setWindowTitle(QStringLiteral("Login do Sistema"));
    setFixedSize(625, 457);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(16, 10, 593, 205);
    Image1->setPixmap(desenharBanner(593, 205));

    Label1 = new QLabel(QStringLiteral("Usuario"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(fonteArial(true));
    Label1->setGeometry(110, 228, 200, 26);

    cxImage1 = new QLabel(this);
    cxImage1->setObjectName(QStringLiteral("cxImage1"));
    cxImage1->setGeometry(68, 258, 34, 34);
    cxImage1->setPixmap(desenharIcone(false, 32));

    EditUsuario = new QLineEdit(this);
    EditUsuario->setObjectName(QStringLiteral("EditUsuario"));
    EditUsuario->setFont(fonteArial(false));
    EditUsuario->setGeometry(110, 256, 420, 36);
    caixaAlta(EditUsuario);

    Label2 = new QLabel(QStringLiteral("Senha"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(fonteArial(true));
    Label2->setGeometry(110, 300, 200, 26);

    cxImage2 = new QLabel(this);
    cxImage2->setObjectName(QStringLiteral("cxImage2"));
    cxImage2->setGeometry(68, 330, 34, 34);
    cxImage2->setPixmap(desenharIcone(true, 32));

    EditSenha = new QLineEdit(this);
    EditSenha->setObjectName(QStringLiteral("EditSenha"));
    EditSenha->setFont(fonteArial(false));
    EditSenha->setGeometry(110, 328, 420, 36);
    auto *estilo = new EstiloSenha;
    estilo->setParent(EditSenha);
    EditSenha->setStyle(estilo);
    EditSenha->setEchoMode(QLineEdit::Password);
    caixaAlta(EditSenha);

    BBLogin = frota::ui::commandButton(this, QStringLiteral("BBLogin"), QStringLiteral("Entrar"));
    BBLogin->setFont(fonteArial(true));
    BBLogin->setGeometry(110, 388, 200, 46);

    BBCancelar = frota::ui::commandButton(this, QStringLiteral("BBCancelar"), QStringLiteral("Sair"));
    BBCancelar->setFont(fonteArial(true));
    BBCancelar->setGeometry(330, 388, 200, 46);

    setTabOrder(EditUsuario, EditSenha);
    setTabOrder(EditSenha, BBLogin);
    setTabOrder(BBLogin, BBCancelar);

    frota::ui::onEnter(EditUsuario, [this] { EditUsuarioKeyPress(QChar(13)); });
    frota::ui::onEnter(EditSenha, [this] { EditSenhaKeyPress(QChar(13)); });
    connect(BBLogin, &QPushButton::clicked, this, &TFLogin::BBLoginClick);
    connect(BBCancelar, &QPushButton::clicked, this, &TFLogin::BBCancelarClick);
}

TFLogin::~TFLogin()
{
    if (FLogin == this)
        FLogin = nullptr;
}

void TFLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    if (QScreen *tela = screen()) {
        const QRect area = tela->availableGeometry();
        move(area.center() - rect().center());
    }
    FormShow();
}

void TFLogin::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFLogin::FormShow()
{
    LoginEfetuado = false;
    TentativasLogin = 0;
    m_encerrando = false;
    EditUsuario->setFocus();
    EditUsuario->clear();
    EditSenha->clear();
}

bool TFLogin::EditUsuarioKeyPress(QChar key)
{
    if (key != QChar(13))
        return false;
    EditSenha->setFocus();
    return true;
}

bool TFLogin::EditSenhaKeyPress(QChar key)
{
    if (key != QChar(13))
        return false;
    BBLoginClick();
    return true;
}

void TFLogin::BBLoginClick()
{
    std::optional<UsuarioLogin> usuario;
    try {
        usuario = VerificarLogin(EditUsuario->text(), EditSenha->text());
    } catch (const std::exception &e) {
        // The attempt is not counted: the user may try again once the database answers.
        MostrarErroPadrao(this, e);
        return;
    }

    if (!usuario) {
        services().message(this, QStringLiteral("Erro: Usuário ou senha invalido!"), MsgIcon::Error);
        EditUsuario->setFocus();
        SBVerifcClick();
        return;
    }

    LoginEfetuado = true;
    CodUsuario = usuario->codigo;
    EsquecerDireitos();
    NomeUsuario = usuario->nome;
    if (FPrincipal)
        FPrincipal->Label1->setText(NomeUsuario);
    accept();
}

void TFLogin::SBVerifcClick()
{
    ++TentativasLogin;
    if (TentativasLogin > 3) {
        services().message(this, QStringLiteral("Cancelada tentativa de Login. O Sistema será Fechado!"),
                           MsgIcon::Error);
        Encerrar();
    }
}

void TFLogin::BBCancelarClick()
{
    Encerrar();
}

void TFLogin::Encerrar()
{
    if (m_encerrando)
        return;
    m_encerrando = true;
    services().terminateApplication();
    if (isVisible())
        QDialog::done(QDialog::Rejected);
}

void TFLogin::FormClose()
{
    if (!LoginEfetuado)
        Encerrar();
}

void TFLogin::done(int r)
{
    if (!m_encerrando)
        FormClose();
    QDialog::done(r);
}

void TFLogin::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QDialog::mousePressEvent(event);
        return;
    }
    // The window manager moves the window when it can; otherwise we follow the pointer.
    if (QWindow *w = windowHandle(); w && w->startSystemMove()) {
        event->accept();
        return;
    }
    m_arrastando = true;
    m_origemArraste = event->globalPosition().toPoint() - frameGeometry().topLeft();
    event->accept();
}

void TFLogin::mouseMoveEvent(QMouseEvent *event)
{
    if (m_arrastando && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - m_origemArraste);
        event->accept();
        return;
    }
    QDialog::mouseMoveEvent(event);
}

void TFLogin::mouseReleaseEvent(QMouseEvent *event)
{
    m_arrastando = false;
    QDialog::mouseReleaseEvent(event);
}
