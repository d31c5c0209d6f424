#pragma once
// The program's default error box: what a window shows when a database call fails.

#include <exception>

class QWidget;

// Shows "Não foi possível acessar o banco de dados." with the database's own message (error
// icon, OK button); other failures show their message alone.
void MostrarErroPadrao(QWidget *parent, const std::exception &erro);
