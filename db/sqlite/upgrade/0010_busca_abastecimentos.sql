-- Step 10: the supplies of a search that matches few of them are found by their register keys.
--
-- A search of the fuel supply list that matches few entries (one vehicle, a rare supplier) finds
-- them through the supplies' key indexes instead of reading the company's whole range of the
-- list index. The vehicle and the fuel type have their indexes already; the payment form and
-- the supplier get theirs. No row changes.
CREATE INDEX CONSUMO_VEICULOS_FORMA_PAGTO ON CONSUMO_VEICULOS (TIPPAG);
CREATE INDEX CONSUMO_VEICULOS_FORNECEDOR ON CONSUMO_VEICULOS (CODCON);
