#pragma once
// The cash movement procedures and function of the embedded database. On the company's SQL
// Server these are the server's own objects; on frota.db they are ours, registered in
// ServerObjects by RegistrarObjetosCaixa, with these rules:
//
// A movement is one payment-form row (CAIXA_FRENTE_FORPAG) of a cash-desk entry (CAIXA_FRENTE)
// of the company @EMP whose date CAIDAT lies in [@DT1, @DT2] (whole days, "yyyy-mm-dd"; an
// empty date leaves that end open), of the operator @USU (CAIXA_FRENTE.USUCOD; 0: all) and in
// the situation @SIT (CAIXA_FRENTE.SITUA; "T": all). Its DEBITO is VALDEBI, its CREDITO VALCRED
// and its TOTAL CREDITO - DEBITO (a missing amount counts as 0); FORMA is the payment form's
// FORMPAGTIPO.
//
//   SP_CAIXA_MOVIMENTACAO (@EMP, @USU, @SIT, @DT1, @DT2, in-out @NOM and @MEN): the movements,
//     columns FORMA, DAT, DOC, TIPO, HIST, DEBITO, CREDITO, TOTAL (DAT the entry's date and time,
//     DOC CAIDOC, TIPO CAITIP, HIST HISTORICO), by form, then date and entry. @NOM answers the
//     operator's name ("TODOS" for 0), @MEN an empty text.
//   SP_CAIXA_MOVIMENTACAO_GERAL (the same parameters): one row per entry that has movements,
//     columns CODIDO (CAICOD), DAT, DOC, TIPO, HIST, EMP, by date and entry.
//   SP_CAIXA_MOVIMENTACAO_GERAL_FORPAG (@EMP, @COD, @USU, @SIT, @DT1): the payment forms of the
//     entry @COD when it is a movement of that filter (from @DT1 on), columns FORMA, DEBITO,
//     CREDITO, TOTAL, by form.
//   SP_CAIXA_MOVIMENTACAO_GERAL_TOTAL (@EMP, @USU, @SIT, @DT1, @DT2): one row per payment form,
//     columns FORDES (FORMPAGTIPO), SALINI (for a form of TIPO 'A' the balance of its movements
//     before @DT1, else 0), VALDEB and VALDCRE (the sums of the period's debits and credits),
//     SALTOT = SALINI + VALDCRE - VALDEB; the forms with movements in the period and those of
//     TIPO 'A' with an earlier balance; by FORDES.
//   FN_SAL_CX_FORPAG(EMP, USU, FORPAG, SIT, DT1, DT2): the balance of one payment form for the
//     same filter, equal to its SALTOT: credits less debits of the period, and for a form of TIPO
//     'A' also of every movement before it.
//
// Every amount is added up exactly (in ten-thousandths). Bad inputs (a code that is no number,
// a date that is not "yyyy-mm-dd", a situation that is not one letter) are refused with a
// Portuguese message; nothing is written.

#include <QString>

namespace frota::caixa {

inline constexpr const char *SpMovimentacao = "SP_CAIXA_MOVIMENTACAO";
inline constexpr const char *SpMovimentacaoGeral = "SP_CAIXA_MOVIMENTACAO_GERAL";
inline constexpr const char *SpMovimentacaoGeralForPag = "SP_CAIXA_MOVIMENTACAO_GERAL_FORPAG";
inline constexpr const char *SpMovimentacaoGeralTotal = "SP_CAIXA_MOVIMENTACAO_GERAL_TOTAL";
inline constexpr const char *FnSaldoFormaPagamento = "FN_SAL_CX_FORPAG";

// Registers the four procedures and the function (again harmlessly: they replace themselves).
void RegistrarObjetosCaixa();

// While one lives (on this thread), the embedded procedures keep the statements they prepare and
// run them again when called again with the same text on the same connection, instead of
// preparing them anew: for a caller that calls a procedure once per row of a long list (the
// payment forms of every entry). The statements are finalized when it goes, so it must go before
// the connection closes. Does not nest.
class ReusoComandosCaixa {
public:
    ReusoComandosCaixa();
    ~ReusoComandosCaixa();
    ReusoComandosCaixa(const ReusoComandosCaixa &) = delete;
    ReusoComandosCaixa &operator=(const ReusoComandosCaixa &) = delete;
};

} // namespace frota::caixa
