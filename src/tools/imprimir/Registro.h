#pragma once
// What frota-imprimir can reach by name: the module variables a caller sets before a procedure
// (public members of the modules, by their specified names) and the parameterless procedures.
// Each family of procedures adds its entries to the tables of Registro.cpp.

#include <functional>
#include <QString>
#include <vector>

namespace imprimir {

struct Variavel {
    QString nome;   // the specified name ("CodPedido")
    QString tipo;   // what it takes: "texto", "inteiro", "byte (0 a 255)"
    // Sets the variable from the text of the command line; an empty answer when it was set,
    // otherwise why not (in Portuguese) and the variable keeps its value.
    std::function<QString(const QString &valor)> definir;
    // The value as text (--mostrar, after the procedure).
    std::function<QString()> valor;
};

struct Procedimento {
    QString nome;       // the specified name ("ImpressaoLogo")
    QString descricao;  // one line for --lista
    std::function<void()> executar;
};

// Every variable and procedure, in the order --lista shows them. The modules (DMPrint, ...)
// must exist when a setter or a procedure runs.
const std::vector<Variavel> &variaveis();
const std::vector<Procedimento> &procedimentos();

// Look-ups by name, case-insensitive as the original's language is; nullptr when unknown.
const Variavel *variavel(const QString &nome);
const Procedimento *procedimento(const QString &nome);

} // namespace imprimir
