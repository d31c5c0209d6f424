#pragma once
// SP_TITULO_REC_BOLETO_ATUALIZAR_TIT on the embedded database: called before a slip run when the
// first installment has no account, is overdue or has a slip due date in the past.
//
// On the company's SQL Server the server's own procedure runs (how an overdue slip is renewed is
// the company's rule); this one, registered in ServerObjects for frota.db, renews nothing: it
// changes no due date and no amount, writes nothing, and only answers whether the title's slips
// can be built. Parameters (names as the server's):
//
//   @EMP  company      @TIT  title      @USU  user      @TIP  "I" (slip run)
//   @CHE  in/out  "S" when every open installment of the title has a registered bank account
//                 and a "nosso número"; "N" otherwise
//   @MEN  in/out  with "N", what is missing: the title (no installment), an open installment
//                 (all are closed, by the rule of reports/ParcelaAberta.h), an installment's
//                 bank account or its "nosso número"; empty with "S"

inline constexpr const char *NomeSpTituloRecBoletoAtualizarTit = "SP_TITULO_REC_BOLETO_ATUALIZAR_TIT";

// Registers the procedure (again harmlessly).
void RegistrarSpTituloRecBoletoAtualizarTit();
