#pragma once
// The main database's server objects that the sale documents call, implemented for the embedded
// database (on SQL Server the company's own objects answer). Their rules:
//
//   SP_IMPRESS_VENDA_TOTAL @COD, @EMP: the total lines of a sale (DESCR, VAL), one line for each
//     part of the total that is not zero, in the order of the total's formula: "PRODUTOS"
//     (SAIDVALPROD), "FRETE" (VALFRETCOB), "SERVIÇOS" (TOTSERV), "JUROS" (VALJURO), "DESCONTO"
//     (VALDESCADI, negative), "CRÉDITO" (VALHAVER, negative); then "TOTAL", always. A NULL part
//     counts as 0. No lines for a sale that does not exist.
//   SP_VENDA_IMPRIMIR_RODAPE @EMP, @PED, @TXT: one row, MENSAGEM, the company's footer lines
//     (VENDA_RODAPE, in SEGIMP order) joined with line breaks (CR LF); empty without lines. The
//     third argument is accepted and not used.
//   SP_VENDA_IMPRIMIR_RODAPE_LIST @EMP, @PED: the company's footer lines, MENSSG and SEGIMP, in
//     SEGIMP order.
//   CLIENTE_LIST_FONE(customer): the customer's phones (CLIENTE_FONE, in the order they were
//     registered, blanks left out) joined by " / "; empty without phones.
//   FN_TEMPO(start date "YYYYMMDD", end date, start time "hh:mm:ss", end time, mode): the time
//     from start to end as "HH:MM" (hours counted past 24, minutes cut); NULL when a date or
//     time is missing or invalid, or the end comes before the start. The mode ("H") is not read.
//   FN_SERVICO_TECNICO(order, company, service): the names of the service's technicians
//     (SAIDA_SERV_TECNICO with TECNICO, by name) joined by ", "; empty without technicians.

namespace vendas {

// Registers them (once; later calls change nothing). Call before the first connection opens.
void RegistrarObjetosVenda();

} // namespace vendas
