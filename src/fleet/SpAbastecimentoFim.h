#pragma once
// SP_ABASTECIMENTO_FIM on the embedded database: saves a fuel supply with what it books.
//
// On the company's SQL Server the server's own procedure runs; this is ours for frota.db,
// registered in ServerObjects. Parameters (names as the server's):
//
//   @COD  in/out  entry code, 0 for a new entry; answers the saved entry's code
//   @EMP  company          @CLI  supplier (CLIECODIGO)     @FOR  payment form (FORMPAG)
//   @USU  user             @CVE  vehicle (MAQCOD)          @TIP  fuel type (TIPLAN)
//   @QUA  quantity         @VUN  unit price                @VAL  total
//   @KMR  odometer         @KMU  last reading              @ENT  kilometres driven
//   @MED  average          @VEI  vehicle text ("PLACA - MAQDES")
//   @DAT  date as "YYYYMMDD"
//   @CHE  out  "N" when the entry was refused, "S" when it was saved
//   @MEN  out  a message for the user; empty for none
//
// A new entry goes into CONSUMO_VEICULOS with TIPLAN 'A' and books a cash-desk entry
// (CAIXA_FRENTE with its payment-form row) and a payable (TIT_PAG), whose codes the entry keeps
// in CODCAI and TITPAG. A change rewrites the entry and its two bookings (booking them anew when
// one is missing). Everything happens in one transaction.
//
// Refused, with nothing written: a date that is no date, before 1900 or more than a year ahead;
// unknown company, vehicle, supplier, fuel type or payment form; a quantity or odometer not above
// zero, a negative unit price, total or average; figures that disagree (a total more than one
// cent away from quantity x unit price, a last reading other than the vehicle's previous
// reading, kilometres other than odometer minus last reading); an odometer not above the reading
// of the vehicle's previous entry, or a date before that entry's date (another workstation may
// have saved an entry meanwhile); a change of an entry that no longer exists, or that would move
// it past the vehicle's next entry (its reading not below the next one's, or its date after it).
// The previous and next entries are those of LeituraAnterior / LeituraSeguinte.

// The procedure's name.
inline constexpr const char *NomeSpAbastecimentoFim = "SP_ABASTECIMENTO_FIM";

// Registers the procedure (again harmlessly).
void RegistrarSpAbastecimentoFim();
