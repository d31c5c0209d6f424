#pragma once
// Login window: asks for user name and password and checks them against the active users.
// Created hidden at start-up and shown modally by the main window (at start, when there is no
// hand-off, and at every logoff). A successful login writes the user into the login context;
// leaving the window without one, or a fourth failed attempt in one showing, ends the program.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TFLogin : public QDialog {
    Q_OBJECT
public:
    explicit TFLogin(QWidget *parent = nullptr);
    ~TFLogin() override;

    QLabel *Image1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *EditUsuario = nullptr;
    QLineEdit *EditSenha = nullptr;
    QPushButton *BBLogin = nullptr;
    QPushButton *BBCancelar = nullptr;
    QLabel *cxImage1 = nullptr;
    QLabel *cxImage2 = nullptr;

    bool LoginEfetuado = false;        // a login succeeded during this showing
    qint16 TentativasLogin = 0;        // failed attempts during this showing

    void FormShow();
    void BBLoginClick();
    void SBVerifcClick();
    void BBCancelarClick();
    // Called whenever the window closes: ends the program when no login succeeded.
    void FormClose();
    // Enter handling; true when the key was consumed.
    bool EditUsuarioKeyPress(QChar key);
    bool EditSenhaKeyPress(QChar key);

    void done(int r) override;

protected:
    void showEvent(QShowEvent *event) override;
    // Esc does nothing: the window is left only by a login, "Sair", closing it or the fourth
    // failure.
    void keyPressEvent(QKeyEvent *event) override;
    // The borderless window is dragged by any point of its background.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // Ends the program and the modal showing, without running FormClose's check again.
    void Encerrar();

    bool m_encerrando = false;
    bool m_arrastando = false;
    QPoint m_origemArraste;
};

extern TFLogin *FLogin;
