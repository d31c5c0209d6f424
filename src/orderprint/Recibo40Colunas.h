#pragma once
// The 40-column order receipt: one layout, written by three routes (the canvas printer, a raw
// job on the spooler, a printer path) that differ only in a few lines of the totals, the
// signature block and the tail.

#include <QString>
#include <QStringList>
#include <QTime>

#include "orderprint/PedidoDados.h"

enum class Rota40Colunas { Canvas, Spooler, Caminho };

// What the receipt reads besides the order's rows.
struct Ajustes40Colunas {
    QString NomeFantasia;
    QString EnderecoEmpresa;
    QString FoneEmpresa;
    int ClientePadrao = 0;
    QString MensagemPromocional;
    EnderecoDigitado Endereco;      // the address typed for a walk-in customer
    QTime Hora;                     // the time printed beside the order's date
};

// The receipt's lines, in order, for one route.
QStringList Recibo40Colunas(const DadosPedido &d, const Ajustes40Colunas &a, Rota40Colunas rota);
