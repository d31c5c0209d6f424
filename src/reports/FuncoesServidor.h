#pragma once
// The server functions the report statements call, on the embedded database our own (on the
// company's SQL Server its own dbo functions):
//   Extenso(valor)            the amount in words ("cento e vinte e três reais e ...")
//   FN_DATAEXTENSO(data)      the date in words ("10 de março de 2024")
// A NULL argument gives NULL. Registered once, before the first connection of the run is opened
// (the report module does it when it is created).
void RegistrarFuncoesServidor();
