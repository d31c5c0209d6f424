#pragma once
// The program's default error box: what a window shows when a database call fails.

#include <exception>

class QWidget;

// Shows the failure in an error box (OK button) in the words of MensagemErroBanco: "Não foi
// possível acessar o banco de dados." with the database's own message, a refused delete as a
// record in use, other failures by their own message.
void MostrarErroPadrao(QWidget *parent, const std::exception &erro);
