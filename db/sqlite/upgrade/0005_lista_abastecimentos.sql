-- Step 5: the fuel supply list's index holds the keys of the registers its search reads.
--
-- The list selects a company's supplies (TIPLAN 'A'), optionally within a period and a search,
-- in code order. The search filters the supplies by the keys of the vehicles, fuel types,
-- payment forms and suppliers whose texts match (CODVEI, CODTIP, TIPPAG, CODCON); with those keys
-- in the list index, next to the period and the figures of the list's footer, the supplies that
-- do not match and the footer's totals are read from the index without touching the table.
-- No row changes.
DROP INDEX CONSUMO_VEICULOS_LISTA;
CREATE INDEX CONSUMO_VEICULOS_LISTA
    ON CONSUMO_VEICULOS (EMPCOD, TIPLAN, CODIGO, CONDAT, CODVEI, CODTIP, TIPPAG, CODCON, QUALTR, VALTOT, ENTREV,
                         MEDKMR);
